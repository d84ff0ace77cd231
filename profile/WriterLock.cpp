#include "WriterLock.h"

#include "ProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {
namespace {

constexpr std::chrono::milliseconds kDefaultLockWait{5000};
std::chrono::milliseconds g_lockWait = kDefaultLockWait;
void (*g_waitingHook)() = nullptr;
void (*g_renamedHook)() = nullptr;

} // namespace

LockError::LockError(const std::string& path)
    : WriteError(path, "inny program zapisuje ten plik i od " +
                           std::to_string((g_lockWait.count() + 999) / 1000) +
                           " s nie robi postępu") {}

namespace safe_save_testing {
void setLockWait(std::chrono::milliseconds wait) {
    g_lockWait = wait;
}
void setWaitingHook(void (*hook)()) {
    g_waitingHook = hook;
}
void setRenamedHook(void (*hook)()) {
    g_renamedHook = hook;
}
} // namespace safe_save_testing

namespace writer_lock_detail {
std::chrono::milliseconds lockWait() {
    return g_lockWait;
}
void renamed() {
    if (g_renamedHook)
        g_renamedHook();
}
} // namespace writer_lock_detail

#ifdef _WIN32

namespace safe_save_testing {
void setLockCall(int (*)(int, int, struct flock*)) {}
} // namespace safe_save_testing

WriterLock::WriterLock(const std::filesystem::path& lockPath, const std::string& shown) {
    HANDLE handle =
        ::CreateFileW(lockPath.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw WriteError(shown);
    const auto deadline = std::chrono::steady_clock::now() + g_lockWait;
    for (int round = 0;; ++round) {
        OVERLAPPED at{};
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                         &at)) {
            m_handle = handle;
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            ::CloseHandle(handle);
            throw WriteError(shown);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::CloseHandle(handle);
            throw LockError(shown);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::min(20000, 500 << std::min(round, 6))));
    }
}

bool WriterLock::holdNewFile(int fd) {
    return lockByte(fd, kTurn, F_WRLCK, false) == 0;
}

WriterLock::~WriterLock() {
    OVERLAPPED at{};
    ::UnlockFileEx(static_cast<HANDLE>(m_handle), 0, 1, 0, &at);
    ::CloseHandle(static_cast<HANDLE>(m_handle));
}

#else

namespace {

int defaultLockCall(int fd, int command, struct flock* lock) {
    return ::fcntl(fd, command, lock);
}
int (*g_lockCall)(int, int, struct flock*) = defaultLockCall;

[[noreturn]] void failWith(const std::string& shown, int error) {
    throw WriteError(shown, writeFailureReason(error ? error : EIO));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open as `fd`.
bool namesFile(const std::string& path, int fd) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(held, named);
}

// The lock's two bytes. The writer whose turn it is holds kTurn; the next writer in line holds
// kGate while it waits for kTurn. Every writer takes kGate before kTurn, so a writer that has
// just let kTurn go cannot take it again ahead of the one waiting: waiters are served in the
// order the kernel queued them on kGate.
constexpr off_t kTurn = 0;
constexpr off_t kGate = 1;

#ifdef __EMSCRIPTEN__

// One program runs in a page, on a file system of its own: there is no other writer to wait for.
int lockByte(int, off_t, short, bool) {
    return 0;
}

#else

// Locks (F_WRLCK) or unlocks (F_UNLCK) one byte of the file open as `fd` with an
// open-file-description lock, which belongs to the descriptor, not the process: two threads of
// one program exclude each other too. 0, or the errno value; EAGAIN when `wait` is false and
// another holds it.
int lockByte(int fd, off_t byte, short type, bool wait) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = byte;
    l.l_len = 1;
    while (g_lockCall(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l) != 0) {
        if (errno != EINTR)
            return errno == EACCES ? EAGAIN : errno;
    }
    return 0;
}

#endif

// What a waiter watches for progress: the file at the name and the temporaries its writers
// write beside it (name, size, time of the last change).
using Stamp = std::vector<std::tuple<std::string, off_t, long long, ino_t>>;

long long changedAt(const struct stat& st) {
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

Stamp progressStamp(const std::string& path, const std::string& prefix) {
    Stamp stamp;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        stamp.emplace_back(std::string(), st.st_size, changedAt(st), st.st_ino);
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return stamp;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (prefix.empty() || name.substr(0, prefix.size()) != prefix)
            continue;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            stamp.emplace_back(std::string(name), st.st_size, changedAt(st), st.st_ino);
    }
    ::closedir(dir);
    std::sort(stamp.begin(), stamp.end());
    return stamp;
}

// A waiter's state, shared by the saving thread and the thread that waits in the kernel.
struct Waiting {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false; // the save stopped waiting: the waiting thread closes the descriptor
    int error = 0;
};

enum class Wait { granted, moved };

// Waits in the kernel's queue for the lock of the file open as `fd` (holding its gate already
// when `haveGate`). `moved` when the name came
// to name another file meanwhile (the holder replaced it: the descriptor is then handed to the
// waiting thread, which closes it). The wait is given up with LockError only when nothing moves
// for the whole bound.
Wait waitForLock(int fd, bool haveGate, const std::string& path, const std::string& shown,
                 const std::string& prefix) {
    auto waiting = std::make_shared<Waiting>();
    std::thread([waiting, fd, haveGate] {
        int error = haveGate ? 0 : lockByte(fd, kGate, F_WRLCK, true);
        if (error == 0) {
            error = lockByte(fd, kTurn, F_WRLCK, true);
            lockByte(fd, kGate, F_UNLCK, false);
        }
        std::lock_guard lock(waiting->mutex);
        if (waiting->abandoned) {
            ::close(fd); // lets the lock go, if it came
            return;
        }
        waiting->done = true;
        waiting->error = error;
        waiting->ready.notify_one();
    }).detach();
    if (g_waitingHook)
        g_waitingHook();

    const auto abandon = [&](std::unique_lock<std::mutex>&) { waiting->abandoned = true; };
    auto seen = progressStamp(path, prefix);
    auto deadline = std::chrono::steady_clock::now() + g_lockWait;
    std::unique_lock lock(waiting->mutex);
    while (!waiting->done) {
        const auto now = std::chrono::steady_clock::now();
        const auto look = std::min(deadline, now + std::chrono::milliseconds(20));
        if (waiting->ready.wait_until(lock, look, [&] { return waiting->done; }))
            break;
        if (!namesFile(path, fd)) {
            abandon(lock);
            return Wait::moved;
        }
        auto stamp = progressStamp(path, prefix);
        if (stamp != seen) {
            seen = std::move(stamp);
            deadline = std::chrono::steady_clock::now() + g_lockWait;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            abandon(lock);
            throw LockError(shown);
        }
    }
    if (waiting->error != 0) {
        ::close(fd);
        failWith(shown, waiting->error);
    }
    return Wait::granted;
}

} // namespace

namespace safe_save_testing {
void setLockCall(int (*call)(int, int, struct flock*)) {
    g_lockCall = call ? call : defaultLockCall;
}
} // namespace safe_save_testing

WriterLock::WriterLock(const std::string& path, const std::string& shown,
                       const std::string& temporaryPrefix) {
    for (;;) {
        // Opened for writing, never through a link, never waiting on a FIFO or a device.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return; // nothing to lock: the writer creates the file
        if (fd < 0 && errno == ELOOP)
            throw WriteError(shown, writeFailureReason(ELOOP));
        if (fd < 0)
            failWith(shown, errno);
        if (::fstat(fd, &m_file) != 0 || !S_ISREG(m_file.st_mode)) {
            const int error = errno;
            const bool regular = S_ISREG(m_file.st_mode);
            ::close(fd);
            if (!regular)
                throw WriteError(shown, "to nie jest zwykły plik");
            failWith(shown, error);
        }
        int error = lockByte(fd, kGate, F_WRLCK, false);
        const bool haveGate = error == 0;
        if (haveGate) {
            error = lockByte(fd, kTurn, F_WRLCK, false);
            if (error == 0)
                lockByte(fd, kGate, F_UNLCK, false);
        }
        if (error == EAGAIN) {
            if (waitForLock(fd, haveGate, path, shown, temporaryPrefix) == Wait::moved)
                continue; // the descriptor went to the waiting thread
            error = 0;
        }
        if (error != 0) {
            ::close(fd);
            failWith(shown, error);
        }
        // Granted: the name must still name this file; a writer may have replaced it meanwhile.
        if (namesFile(path, fd)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

bool WriterLock::holdNewFile(int fd) {
    return lockByte(fd, kTurn, F_WRLCK, false) == 0;
}

WriterLock::~WriterLock() {
    release();
}

void WriterLock::release() {
    if (m_fd >= 0)
        ::close(m_fd); // lets the lock go
    m_fd = -1;
}

#endif

} // namespace velmora
