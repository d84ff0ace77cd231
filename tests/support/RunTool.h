// Runs the built velmora tool and captures what it prints and its exit status: the one way the
// tests run it.
#pragma once

#include "TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::test {

// A table case of a command's exit status: its name, the tool's arguments, the status expected.
struct ExitCase {
    std::string name;
    std::vector<std::string> args;
    int status;
};

inline std::ostream& operator<<(std::ostream& os, const ExitCase& c) {
    return os << c.name;
}

struct ToolResult {
    int status = -1; // exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The environment of this process with the locale set to `locale` (LANG=locale, every LC_*
// variable removed); this environment unchanged when `locale` is empty.
inline std::vector<std::string> environmentWithLocale(const std::string& locale) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!locale.empty() && (entry.rfind("LANG=", 0) == 0 || entry.rfind("LC_", 0) == 0 ||
                                entry.rfind("LANGUAGE=", 0) == 0))
            continue;
        out.push_back(entry);
    }
    if (!locale.empty())
        out.push_back("LANG=" + locale);
    return out;
}

// How runTool runs the tool.
struct ToolRun {
    // The locale (LANG, every LC_* removed); this process's own when empty.
    std::string locale = "C.UTF-8";
    std::string program = std::string(VELMORA_BIN) + "/velmora";
    // Standard input: a pipe that gives these bytes and then ends; without, the test's own.
    const std::string* input = nullptr;
    // A file standard output is appended to (it keeps what it held) instead of a fresh one;
    // ToolResult::out is then that file's content afterwards.
    std::string appendOutputTo;
    // Standard error goes where standard output goes (as "2>&1"), so `out` holds both in order.
    bool errorsInOutput = false;
};

// Runs the tool with `args` as `how` says; its output goes through files in `scratch`. The one
// way the tests run the velmora tool.
inline ToolResult runTool(const std::vector<std::string>& args,
                          const std::filesystem::path& scratch, const ToolRun& how) {
    const auto outPath =
        how.appendOutputTo.empty() ? (scratch / "stdout.txt").string() : how.appendOutputTo;
    const auto errPath = (scratch / "stderr.txt").string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(how.program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 1, outPath.c_str(),
        how.appendOutputTo.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY | O_APPEND, 0644);
    if (how.errorsInOutput)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    auto environment = environmentWithLocale(how.locale);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (how.input && ::pipe(pipeEnds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    }
    pid_t pid = 0;
    ToolResult result;
    const int rc =
        posix_spawn(&pid, how.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[0] >= 0) {
        ::close(pipeEnds[0]);
        // A tool that ends without reading (a usage error) must not end the test by SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        // The tool writes to files, never to a pipe the test reads, so writing all of the input
        // first cannot stall.
        for (std::size_t done = 0; rc == 0 && done < how.input->size();) {
            const ssize_t n =
                ::write(pipeEnds[1], how.input->data() + done, how.input->size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(pipeEnds[1]);
    }
    if (rc != 0)
        return result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    result.out = readAll(outPath);
    if (!how.errorsInOutput)
        result.err = readAll(errPath);
    return result;
}

// runTool in the locale `locale` (C.UTF-8 unless told; this process's own when empty), with
// `input` piped to standard input when given.
inline ToolResult runTool(const std::vector<std::string>& args,
                          const std::filesystem::path& scratch,
                          const std::string& locale = "C.UTF-8",
                          const std::string& program = std::string(VELMORA_BIN) + "/velmora",
                          const std::string* input = nullptr) {
    ToolRun how;
    how.locale = locale;
    how.program = program;
    how.input = input;
    return runTool(args, scratch, how);
}

// runTool with `input` piped to standard input.
inline ToolResult runToolWithInput(const std::vector<std::string>& args,
                                   const std::filesystem::path& scratch, const std::string& input) {
    ToolRun how;
    how.input = &input;
    return runTool(args, scratch, how);
}

} // namespace velmora::test
