// Helpers of the terminal player's tests: a fresh folder per test, running the velmora tool, and
// reading its script output back as screens.
#pragma once

#include "RunTool.h"
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmora::testing {

using velmora::test::TempFolder;

// Runs `program` (default: the velmora tool, through runTool, RunTool.h) with `args` in a UTF-8
// locale; `input` goes to its standard input (empty when not given: standard input is never a
// terminal). Standard error is dropped unless `errToOut`, which puts it into `out` in order.
inline velmora::test::ToolResult
runVelmora(const std::vector<std::string>& args, const std::string* input = nullptr,
           const std::string& program = std::string(VELMORA_BIN) + "/velmora",
           bool errToOut = false) {
    static const std::string none;
    const TempFolder scratch("term");
    velmora::test::ToolRun how;
    how.program = program;
    how.input = input ? input : &none;
    how.errorsInOutput = errToOut;
    return velmora::test::runTool(args, scratch.path(), how);
}

// One part of the script output: its heading, the screen printed after it, and the errors.
struct Printed {
    std::string heading;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    bool hasScreen() const { return !lines.empty(); }
};

inline std::vector<Printed> parseScript(const std::string& out) {
    std::vector<Printed> parts;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0 && line.size() >= 8 &&
            line.compare(line.size() - 4, 4, " ===") == 0) {
            parts.push_back({line.substr(4, line.size() - 8), {}, {}});
        } else if (!parts.empty() && line.rfind("|", 0) == 0) {
            parts.back().lines.push_back(line.substr(1));
        } else if (!parts.empty() && line.rfind("! ", 0) == 0) {
            parts.back().errors.push_back(line.substr(2));
        } else {
            parts.push_back({"<unexpected> " + line, {}, {}});
        }
    }
    return parts;
}

} // namespace velmora::testing
