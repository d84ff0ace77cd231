// Child processes for the crash and concurrency tests: fork a body, talk to it through pipes,
// kill it, collect its status. A child never returns into the test framework: it ends with
// _exit, with its body's result as the exit status (99 when the body threw).
#pragma once

#include "TempFolder.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velmora::testing {

// One pipe; each end is closed by its owner's destructor.
class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void closeRead();
    void closeWrite();
    // Writes one 32-bit number; false when the other side is gone.
    bool send(std::uint32_t value);
    // Blocks for one number; nothing at end of file.
    std::optional<std::uint32_t> receive();
    // Whether the write end was closed (or a number is waiting); does not block.
    bool readable();

private:
    int m_read = -1;
    int m_write = -1;
};

// Runs `body` in a forked child.
pid_t spawn(const std::function<int()>& body);
// Waits for the child; its exit status, or -(signal) when a signal ended it.
int waitFor(pid_t pid);

// Processes that keep every core busy while they live (one per core of this machine, at least
// two), so that what a test checks holds on a loaded machine too. Killed on destruction.
class Burners {
public:
    Burners();
    ~Burners();
    Burners(const Burners&) = delete;
    Burners& operator=(const Burners&) = delete;

private:
    std::vector<pid_t> m_pids;
};

// The names in a folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

// The tests' temporary folder (TempFolder.h).
using velmora::test::TempFolder;

// Whole bytes of a file ("" when missing), and a plain (non-atomic) write for fixtures.
std::string slurp(const std::string& path);
void spit(const std::string& path, const std::string& bytes);

} // namespace velmora::testing
