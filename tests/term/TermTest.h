// Helpers of the terminal player's tests: a fresh folder per test, running the velmora tool, and
// reading its script output back as screens.
#pragma once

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

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-term-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // With a trailing "/".
    std::string path() const { return m_path + "/"; }
    std::string file(std::string_view name) const { return path() + std::string(name); }
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string where = file(name);
        std::ofstream(where, std::ios::binary) << bytes;
        return where;
    }

private:
    std::string m_path;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string shellQuote(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

struct Run {
    int status = -1;
    std::string out;
};

// Runs `program` (default: the velmora tool) with `args` in a UTF-8 locale; `input` goes to its
// standard input through a file (so standard input is no terminal). Standard error is dropped
// unless `errToOut`.
inline Run runVelmora(const std::vector<std::string>& args, const std::string* input = nullptr,
                      const std::string& program = std::string(VELMORA_BIN) + "/velmora",
                      bool errToOut = false) {
    std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 " + shellQuote(program);
    for (const auto& a : args)
        command += " " + shellQuote(a);
    std::string inputFile;
    if (input) {
        char pattern[] = "/tmp/velmora-keys-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        inputFile = pattern;
        std::ofstream(inputFile, std::ios::binary) << *input;
        command += " <" + shellQuote(inputFile);
    } else {
        command += " </dev/null";
    }
    command += errToOut ? " 2>&1" : " 2>/dev/null";
    Run run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (!inputFile.empty())
        std::filesystem::remove(inputFile);
    return run;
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
