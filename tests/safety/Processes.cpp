/*
 * Wraps the POSIX calls the safety tests use to run and watch child processes, plus small file
 * helpers. A child from spawn reports progress through a Pipe. Once every write end is closed and
 * the child has died, receive returns nothing, so end of file marks the child's end. waitFor then
 * reaps the child and folds its signal or exit status into one number.
 */
#include "Processes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::testing {

Pipe::Pipe() {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    m_read = fds[0];
    m_write = fds[1];
}

Pipe::~Pipe() {
    closeRead();
    closeWrite();
}

// Setting -1 makes a second close, such as the destructor's, do nothing.
void Pipe::closeRead() {
    if (m_read >= 0)
        ::close(m_read);
    m_read = -1;
}

void Pipe::closeWrite() {
    if (m_write >= 0)
        ::close(m_write);
    m_write = -1;
}

bool Pipe::send(std::uint32_t value) {
    // Four bytes are below PIPE_BUF, so the write is whole or not at all.
    ssize_t n;
    do
        n = ::write(m_write, &value, sizeof value);
    while (n < 0 && errno == EINTR);
    return n == sizeof value;
}

std::optional<std::uint32_t> Pipe::receive() {
    std::uint32_t value = 0;
    ssize_t n;
    do
        n = ::read(m_read, &value, sizeof value);
    while (n < 0 && errno == EINTR);
    // End of file reads 0 bytes, so it yields nothing here.
    if (n != sizeof value)
        return std::nullopt;
    return value;
}

bool Pipe::readable() {
    pollfd p{m_read, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

pid_t spawn(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Stays 99 when body throws; _exit skips the destructors and exit handlers copied into the
        // child.
        int status = 99;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1000;
    // A signal comes back negated, so a SIGKILL reads as -SIGKILL; a failed waitpid gives -1000.
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

Burners::Burners() {
    // sysconf returns -1 on error, so max keeps at least two burners.
    const long cores = std::max(2L, ::sysconf(_SC_NPROCESSORS_ONLN));
    for (long i = 0; i < cores; ++i)
        m_pids.push_back(spawn([] {
            // volatile keeps the compiler from dropping the loop.
            volatile std::uint64_t spin = 0;
            for (;;)
                spin = spin + 1;
            return 0;
        }));
}

Burners::~Burners() {
    // Kill every child first, then reap each one.
    for (const pid_t pid : m_pids)
        ::kill(pid, SIGKILL);
    for (const pid_t pid : m_pids)
        waitFor(pid);
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string slurp(const std::string& path) {
    // A missing file leaves the stream failed, giving empty bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace velmora::testing
