// Files for the tests of saving: a scratch folder with room for what an attacker aims at, whole
// reads and writes of fixtures, and a body run as another user.
#pragma once

#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora::test {

// A fresh folder with a subfolder "game" (where the saves happen) and, beside it, the files an
// attacker aims at, so "nothing outside the folder changes" can be checked.
class Arena {
public:
    Arena() : m_root("safe") { fs::create_directory(game()); }
    fs::path game() const { return m_root.path() / "game"; }
    fs::path outside(const std::string& name) const { return m_root.path() / name; }

private:
    TempFolder m_root;
};

inline void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `body` in a child process as an unprivileged user (when the test runs as root), and
// gives its exit status.
template <typename Body> int asUser(uid_t uid, Body&& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(90);
        try {
            ::_exit(body());
        } catch (const std::exception&) {
            ::_exit(91);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace velmora::test
