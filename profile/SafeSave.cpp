#include "SafeSave.h"

#include "DocumentCache.h"
#include "FileRead.h"
#include "ProfileStore.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {
namespace {

constexpr std::chrono::milliseconds kDefaultLockWait{5000};
std::chrono::milliseconds g_lockWait = kDefaultLockWait;

// FNV-1a: a short stable tag of the file's name for the names of its lock and temporary files.
std::string nameTag(std::string_view name, int digits) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char hex[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, h >>= 4)
        out[static_cast<std::size_t>(i)] = hex[h & 15];
    return out;
}

std::string randomTag() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static const char hex[] = "0123456789abcdef";
    std::uint64_t r = random() ^ std::random_device{}();
    std::string out(12, '0');
    for (auto& c : out) {
        c = hex[r & 15];
        r >>= 4;
    }
    return out;
}

// Lock and temporary names of a file, beside it.
struct SideNames {
    std::string lock;       // ".velmora-<hash16>.lock"
    std::string tempPrefix; // ".velmora-<hash16>-", then 12 random hex digits and ".tmp"
};

SideNames sideNames(const std::string& fileName) {
    const std::string tag = ".velmora-" + nameTag(fileName, 16);
    return {tag + ".lock", tag + "-"};
}

} // namespace

LockError::LockError(const std::string& path)
    : WriteError(path, "inny program zapisuje ten plik i od " +
                           std::to_string((g_lockWait.count() + 999) / 1000) +
                           " s nie robi postępu") {}

namespace safe_save_testing {
void setLockWait(std::chrono::milliseconds wait) {
    g_lockWait = wait;
}
} // namespace safe_save_testing

SafeSave::SafeSave(std::string path, LinkPolicy links) : m_path(std::move(path)), m_links(links) {}

std::string SafeSave::lockFileName(const std::string& fileName) {
    return sideNames(fileName).lock;
}

std::string SafeSave::temporaryPrefix(const std::string& fileName) {
    return sideNames(fileName).tempPrefix;
}

#ifdef _WIN32

namespace safe_save_testing {
void setLockCall(int (*)(int, int, struct flock*)) {}
} // namespace safe_save_testing

namespace {

// Follows symbolic links to the file they name (which need not exist yet).
fs::path resolveLinks(const std::string& path) {
    fs::path p = fs::u8path(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec))
            return p;
        const auto target = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

// Sleeps a little longer each time, up to 20 ms, while waiting for a lock.
void pause(int round) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::min(20000, 500 << std::min(round, 6))));
}

std::string utf8(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

// The lock file beside the file, locked with LockFileEx; released and closed on destruction.
class FileLock {
public:
    FileLock(const fs::path& lockPath, const std::string& shownPath) {
        m_handle = ::CreateFileW(lockPath.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            throw WriteError(shownPath);
        const auto deadline = std::chrono::steady_clock::now() + g_lockWait;
        for (int round = 0;; ++round) {
            OVERLAPPED at{};
            if (::LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                             &at))
                return;
            const DWORD error = ::GetLastError();
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
                ::CloseHandle(m_handle);
                throw WriteError(shownPath);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::CloseHandle(m_handle);
                throw LockError(shownPath);
            }
            pause(round);
        }
    }
    ~FileLock() {
        OVERLAPPED at{};
        ::UnlockFileEx(m_handle, 0, 1, 0, &at);
        ::CloseHandle(m_handle);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

} // namespace

std::string SafeSave::target(const std::string& path, LinkPolicy links) {
    return links == LinkPolicy::follow ? utf8(resolveLinks(path)) : path;
}

bool SafeSave::save(const Change& change) {
    const std::string& path = m_path;
    if (path.empty())
        throw WriteError(path, "nie podano nazwy pliku");
    const fs::path target = m_links == LinkPolicy::follow ? resolveLinks(path) : fs::u8path(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const SideNames names = sideNames(utf8(target.filename()));
    FileLock lock(folder / fs::u8path(names.lock), path);

    std::error_code ec;
    const auto status = fs::symlink_status(target, ec);
    const bool link = fs::is_symlink(status);
    const bool exists = !ec && fs::exists(status) && !link;
    if (exists && !fs::is_regular_file(status))
        throw WriteError(path);
    std::string current;
    if (exists) {
        const auto content = readFile(utf8(target), nullptr, {false});
        if (!content)
            throw WriteError(path);
        current.assign(content->bytes());
    }
    std::optional<std::string> next = change(std::move(current));
    if (!next)
        return false;

    HANDLE temp = INVALID_HANDLE_VALUE;
    fs::path tempPath;
    for (int i = 0; i < 100 && temp == INVALID_HANDLE_VALUE; ++i) {
        tempPath = folder / fs::u8path(names.tempPrefix + randomTag() + ".tmp");
        temp = ::CreateFileW(tempPath.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (temp == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            throw WriteError(path);
    }
    if (temp == INVALID_HANDLE_VALUE)
        throw WriteError(path);
    bool ok = true;
    for (std::size_t done = 0; ok && done < next->size();) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(next->size() - done, 1 << 30));
        ok = ::WriteFile(temp, next->data() + done, chunk, &wrote, nullptr) && wrote > 0;
        done += wrote;
    }
    ok = ok && ::FlushFileBuffers(temp);
    ::CloseHandle(temp);
    ok = ok && ::MoveFileExW(tempPath.wstring().c_str(), target.wstring().c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        ::DeleteFileW(tempPath.wstring().c_str());
        document_cache::forget(path);
        throw WriteError(path);
    }
    document_cache::forget(path);
    return true;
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

// 0 when this process may write the file or folder, the errno value of the refusal otherwise.
int writeRefusal(const struct stat& st, const std::string& path) {
    // Root passes every permission test, so a file or folder without any write bit counts as
    // read-only for root as well.
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A folder like /tmp: sticky, and everyone may write in it.
bool sharedSticky(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

std::string folderOf(const fs::path& p) {
    const fs::path folder = p.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Follows symbolic links to the file they name (which need not exist yet). We resolve the last
// part ourselves, so the kernel's rule for links in shared sticky folders (protected_symlinks)
// does not apply by itself: it is applied here. In a sticky folder everyone may write, a link
// is followed only when it belongs to us or to the folder's owner; any other link there may have
// been planted by another user to steer our write somewhere of their choosing.
fs::path resolveLinks(const std::string& path, const std::string& shown) {
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(p.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return p;
        struct stat folder {};
        if (::stat(folderOf(p).c_str(), &folder) == 0 && sharedSticky(folder) &&
            link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
            throw WriteError(shown, "dowiązanie symboliczne " + p.string() +
                                        " należy do innego użytkownika, a leży w folderze, do "
                                        "którego każdy może pisać; zapis przez nie jest "
                                        "zablokowany");
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

// The mode a new file gets: 0666 less the process's umask.
mode_t newFileMode() {
    // umask() can only be read by setting it; a file created for the purpose would cost more.
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    // The owner keeps reading and writing what it saved, whatever the mask: a mask that takes
    // that away (emscripten's in-memory file system starts with 0777) would leave a file that no
    // later read of ours can open.
    return (0666 & ~mask) | 0600;
}

#ifdef __EMSCRIPTEN__

// One program runs in a page, on a file system of its own: there is no other writer to wait for.
class FileLock {
public:
    FileLock(const std::string&, const std::string&, const struct stat*, const std::string&) {}
};

bool lockTemporary(int, const std::string&) {
    return true;
}

void removeStaleTemporaries(const std::string&, const std::string&) {}

#else

// The lock file's mode: read and write for its owner, and for the group and others exactly when
// they may write the file. A lock is a write lock, which needs a descriptor open for writing,
// so only someone who may write the file can hold its lock.
mode_t lockMode(const struct stat* file) {
    const mode_t bits = file ? file->st_mode : newFileMode();
    return S_IRUSR | S_IWUSR | ((bits & S_IWGRP) ? S_IRGRP | S_IWGRP : 0) |
           ((bits & S_IWOTH) ? S_IROTH | S_IWOTH : 0);
}

// Whether a lock file someone else made may be used: its owner may write the file (root, the
// file's owner, the file's group when that may write it, anyone when everyone may), and it lets
// no one else open it (a read lock, which a descriptor open for reading may take, would hold
// writers off as well).
bool trustedLock(const struct stat& lock, const struct stat* file) {
    if ((lock.st_mode & 077 & ~lockMode(file)) != 0)
        return false;
    if (lock.st_uid == ::geteuid() || lock.st_uid == 0)
        return true;
    if (!file)
        return false;
    return lock.st_uid == file->st_uid || (file->st_mode & S_IWOTH) != 0 ||
           ((file->st_mode & S_IWGRP) != 0 && lock.st_gid == file->st_gid);
}

// The lock's three bytes. The writer whose turn it is holds kTurn; the next writer in line holds
// kGate while it waits for kTurn. Every writer takes kGate before kTurn, so a writer that has
// just let kTurn go cannot take it again ahead of the one waiting: turns alternate, and waiters
// queue in the kernel on kGate in the order they came. Every writer that has the file open holds
// a shared lock on kInterest; the last one to let go (the only one that can lock kInterest for
// itself alone) removes the lock file, so no file is left beside the game and no waiter ever
// queues on a removed one.
constexpr off_t kTurn = 0;
constexpr off_t kGate = 1;
constexpr off_t kInterest = 2;

// Locks (F_WRLCK, F_RDLCK) or unlocks (F_UNLCK) one byte of the lock file as an
// open-file-description lock, which belongs to the descriptor, not the process: two threads of one
// program exclude each other too. 0, or the errno value; EAGAIN when `wait` is false and another
// holds it.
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

// A waiter's state, shared by the saving thread and the thread that waits in the kernel.
struct Waiting {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false; // the save gave up: the waiting thread closes the descriptor
    int error = 0;
};

// The writers' lock of one file: a lock file beside it, there while a writer has it open.
class FileLock {
public:
    // `file`: the file's status when it exists, for the lock file's mode and whom to trust.
    FileLock(const std::string& lockPath, const std::string& shownPath, const struct stat* file,
             const std::string& target)
        : m_path(lockPath) {
        for (int round = 0;; ++round) {
            open(shownPath, file);
            const int error = lockByte(m_fd, kInterest, F_RDLCK, false);
            if (error != 0 && error != EAGAIN) {
                close();
                failWith(shownPath, error);
            }
            // EAGAIN: the last holder is removing the file; the name then names another file.
            if (error == 0 && namesOurFile() && take(shownPath, target) && namesOurFile())
                return;
            close();
            if (round == 100)
                failWith(shownPath, EBUSY);
        }
    }
    ~FileLock() {
        if (m_fd < 0)
            return;
        if (lockByte(m_fd, kInterest, F_WRLCK, false) == 0)
            ::unlink(m_path.c_str()); // may fail (a sticky folder, another user's file): harmless
        ::close(m_fd);                // lets the lock go
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    // Opens the lock file for writing, making it when missing. Something another user left at
    // its name (a link, a file they could hold against us) is removed when the folder lets us,
    // and otherwise stops the save with a message that names it.
    void open(const std::string& shown, const struct stat* file) {
        const mode_t mode = lockMode(file);
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_fd = ::open(m_path.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (m_fd < 0 && errno == EEXIST)
                m_fd = ::open(m_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (m_fd < 0 && errno == ENOENT)
                continue; // removed between the two calls
            if (m_fd < 0 && (errno == ELOOP || errno == EACCES || errno == EPERM)) {
                removeForeign(shown);
                continue;
            }
            if (m_fd < 0)
                failWith(shown, errno);
            struct stat held {};
            if (::fstat(m_fd, &held) != 0) {
                const int error = errno;
                close();
                failWith(shown, error);
            }
            if (S_ISREG(held.st_mode) && held.st_uid == ::geteuid()) {
                if ((held.st_mode & 07777) != mode && ::fchmod(m_fd, mode) != 0) {
                    const int error = errno;
                    close();
                    failWith(shown, error);
                }
                return;
            }
            if (S_ISREG(held.st_mode) && trustedLock(held, file))
                return;
            close();
            removeForeign(shown);
        }
        failWith(shown, EBUSY);
    }

    void removeForeign(const std::string& shown) {
        if (::unlink(m_path.c_str()) == 0 || errno == ENOENT)
            return;
        throw WriteError(shown, "plik blokady " + m_path +
                                    " założył inny użytkownik i nie da się go usunąć");
    }

    // Takes the lock in turn; false when the wait ended without it (the caller starts again).
    // The wait is in the kernel's queue; it is given up only when the holder makes no progress:
    // when the file has not changed for the whole bound.
    bool take(const std::string& shown, const std::string& target) {
        int error = lockByte(m_fd, kGate, F_WRLCK, false);
        const bool haveGate = error == 0;
        if (haveGate) {
            error = lockByte(m_fd, kTurn, F_WRLCK, false);
            if (error == 0) {
                lockByte(m_fd, kGate, F_UNLCK, false);
                return true;
            }
        }
        if (error != EAGAIN) {
            close();
            failWith(shown, error);
        }
        auto waiting = std::make_shared<Waiting>();
        const int fd = m_fd;
        std::thread([waiting, fd, haveGate] {
            int error = haveGate ? 0 : lockByte(fd, kGate, F_WRLCK, true);
            if (error == 0) {
                error = lockByte(fd, kTurn, F_WRLCK, true);
                lockByte(fd, kGate, F_UNLCK, false);
            }
            std::lock_guard lock(waiting->mutex);
            if (waiting->abandoned) {
                ::close(fd);
                return;
            }
            waiting->done = true;
            waiting->error = error;
            waiting->ready.notify_one();
        }).detach();

        auto seen = stampOf(target);
        auto deadline = std::chrono::steady_clock::now() + g_lockWait;
        std::unique_lock lock(waiting->mutex);
        while (!waiting->done) {
            const auto now = std::chrono::steady_clock::now();
            const auto look = std::min(deadline, now + std::chrono::milliseconds(50));
            if (waiting->ready.wait_until(lock, look, [&] { return waiting->done; }))
                break;
            const auto stamp = stampOf(target);
            if (stamp != seen) {
                seen = stamp;
                deadline = std::chrono::steady_clock::now() + g_lockWait;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                waiting->abandoned = true;
                m_fd = -1; // the waiting thread closes it
                throw LockError(shown);
            }
        }
        if (waiting->error != 0) {
            close();
            failWith(shown, waiting->error);
        }
        return true;
    }

    // Whether the lock file's name still names the file we hold open (a writer that found the
    // file foreign may have removed it).
    bool namesOurFile() const {
        struct stat held {
        }, named{};
        return ::fstat(m_fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 &&
               sameFile(held, named);
    }

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::string m_path;
    int m_fd = -1;
};

// Locks a temporary file of ours while it is written, so that a writer cleaning up sees it is
// live. False when the name no longer names the descriptor's file (removed as stale in the
// moment between its creation and the lock).
bool lockTemporary(int fd, const std::string& name) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    struct stat held {
    }, named{};
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 && ::fstat(fd, &held) == 0 &&
           ::lstat(name.c_str(), &named) == 0 && sameFile(held, named);
}

// Removes the temporary files of this file that killed writers left: names with our prefix
// that are regular files owned by us and that no live writer holds locked. A folder that cannot
// be listed is left as it is.
void removeStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) != prefix || name.size() < 4 ||
            name.substr(name.size() - 4) != ".tmp")
            continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const int fd =
            ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        struct stat opened {};
        if (::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_UNLCK && ::fstat(fd, &opened) == 0 &&
            sameFile(opened, st))
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

#endif

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

namespace safe_save_testing {
void setLockCall(int (*call)(int, int, struct flock*)) {
    g_lockCall = call ? call : defaultLockCall;
}
} // namespace safe_save_testing

std::string SafeSave::target(const std::string& path, LinkPolicy links) {
    return links == LinkPolicy::follow ? resolveLinks(path, path).string() : path;
}

bool SafeSave::save(const Change& change) {
    const std::string& path = m_path;
    if (path.empty())
        throw WriteError(path, "nie podano nazwy pliku");
    const fs::path target =
        m_links == LinkPolicy::follow ? resolveLinks(path, path) : fs::path(path);
    const std::string folderName = folderOf(target);
    const std::string targetName = target.string();

    struct stat folderStat {};
    if (::stat(folderName.c_str(), &folderStat) != 0)
        failWith(path, errno);
    if (!S_ISDIR(folderStat.st_mode))
        failWith(path, ENOTDIR);
    if (const int refused = writeRefusal(folderStat, folderName))
        throw WriteError(path, refused == EROFS ? writeFailureReason(EROFS)
                                                : std::string("folder tylko do odczytu"));

    // In a sticky folder everyone may write, no other user may replace our file (nor we theirs),
    // and a lock file of a shared name could be held against us by anyone: each user locks a
    // name of their own there.
    std::string lockName = sideNames(target.filename().string()).lock;
    if (sharedSticky(folderStat))
        lockName.insert(lockName.size() - 5, "-" + std::to_string(::geteuid()));
    struct stat before {};
    const bool existedBefore = ::stat(targetName.c_str(), &before) == 0;
    const FileLock lock((fs::path(folderName) / lockName).string(), path,
                        existedBefore ? &before : nullptr, targetName);

    struct stat fileStat {};
    bool exists = ::lstat(targetName.c_str(), &fileStat) == 0;
    if (!exists && errno != ENOENT)
        failWith(path, errno);
    if (exists && S_ISLNK(fileStat.st_mode)) {
        // `follow` resolved every link it could, so this one loops; `replace` replaces it.
        // Neither reads or writes what it points at.
        if (m_links == LinkPolicy::follow)
            failWith(path, ELOOP);
        exists = false;
    }
    if (exists && S_ISDIR(fileStat.st_mode))
        failWith(path, EISDIR);
    if (exists && !S_ISREG(fileStat.st_mode))
        throw WriteError(path, "to nie jest zwykły plik");
    if (exists) {
        if (const int refused = writeRefusal(fileStat, targetName))
            throw WriteError(path, refused == EROFS ? writeFailureReason(EROFS)
                                                    : std::string("plik tylko do odczytu"));
    }

    std::string current;
    if (exists) {
        ReadFailure why = ReadFailure::cannotRead;
        const auto content = readFile(targetName, &why, {false});
        if (!content)
            throw WriteError(path, why == ReadFailure::tooLarge
                                       ? "plik jest większy niż " +
                                             std::to_string(kMaxFileSize >> 20) + " MiB"
                                       : std::string("nie można odczytać pliku"));
        current.assign(content->bytes());
    }
    std::optional<std::string> next = change(std::move(current));
    if (!next)
        return false;

    const SideNames names = sideNames(target.filename().string());
    removeStaleTemporaries(folderName, names.tempPrefix);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (fs::path(folderName) / (names.tempPrefix + randomTag() + ".tmp")).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            failWith(path, errno);
        if (fd >= 0 && !lockTemporary(fd, temp)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        failWith(path, EEXIST);
    // The mode is set before any byte is written, so no other user reads a file that will be
    // private; for root the owner is given back too (best effort: content and mode matter).
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno ? errno : EIO;
        return done;
    };
    bool ok = step(::fchmod(fd, exists ? (fileStat.st_mode & 07777) : newFileMode()) == 0);
    if (ok && exists && ::geteuid() == 0) {
        [[maybe_unused]] const int owned = ::fchown(fd, fileStat.st_uid, fileStat.st_gid);
    }
    ok = ok && step(writeAll(fd, *next));
    ok = ok && step(::fsync(fd) == 0);
    // Renamed while still open, so the temporary stays locked (live) until it has its name.
    ok = ok && step(::rename(temp.c_str(), targetName.c_str()) == 0);
    if (!ok)
        ::unlink(temp.c_str());
    ::close(fd);
    if (!ok) {
        document_cache::forget(path);
        failWith(path, error);
    }
    // Flush the folder so the rename itself survives a power cut. A folder we may write but
    // not read (mode 0333) cannot be opened for that; the rename still stands.
    const int dirFd = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    document_cache::forget(path);
    return true;
}

#endif

} // namespace velmora
