#include "SafeSave.h"

#include "DocumentCache.h"
#include "FileRead.h"
#include "ProfileStore.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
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
    std::string tempPrefix; // ".velmora-<hash8>-", then 12 random hex digits and ".tmp"
};

SideNames sideNames(const std::string& fileName) {
    return {".velmora-" + nameTag(fileName, 16) + ".lock",
            ".velmora-" + nameTag(fileName, 8) + "-"};
}

// Sleeps a little longer each time, up to 20 ms, while waiting for a lock.
void pause(int round) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::min(20000, 500 << std::min(round, 6))));
}

} // namespace

LockError::LockError(const std::string& path)
    : WriteError(path, "Unable to write to " + path +
                           ": another program is saving it and did not finish within " +
                           std::to_string((g_lockWait.count() + 999) / 1000) + " s") {}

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
void setLockCall(int (*)(int, int)) {}
} // namespace safe_save_testing

namespace {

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

bool SafeSave::save(const Change& change) {
    const std::string& path = m_path;
    if (path.empty())
        throw WriteError(path);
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

int (*g_lockCall)(int, int) = ::flock;

bool lacksWriteAccess(const struct stat& st, const std::string& path) {
    // Root passes every permission test, so a file or folder without any write bit counts as
    // read-only for root as well.
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::access(path.c_str(), W_OK) != 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The writers' lock of one file: an exclusive flock on the lock file beside it. The holder
// removes the lock file before it lets go, so a waiter that then gets the lock of a removed
// file sees that the name now names another file (or none), and starts again.
class FileLock {
public:
    FileLock(const std::string& lockPath, const std::string& shownPath) : m_path(lockPath) {
        const auto deadline = std::chrono::steady_clock::now() + g_lockWait;
        for (int round = 0;; ++round) {
            m_fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (m_fd < 0 && errno == ENOENT) {
                m_fd =
                    ::open(lockPath.c_str(),
                           O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
                if (m_fd >= 0)
                    ::fchmod(m_fd, 0644); // others' writers must open it too, whatever the umask
                else if (errno == EEXIST)
                    continue;
            }
            if (m_fd < 0 && errno == ELOOP) {
                // Something planted a link at our lock's name: remove the link (never what it
                // points at) and make our own.
                struct stat planted {};
                if (::lstat(lockPath.c_str(), &planted) == 0 && S_ISLNK(planted.st_mode) &&
                    ::unlink(lockPath.c_str()) == 0)
                    continue;
            }
            if (m_fd < 0)
                throw WriteError(shownPath);
            struct stat held {};
            if (::fstat(m_fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                release(false);
                throw WriteError(shownPath);
            }
            while (true) {
                if (g_lockCall(m_fd, LOCK_EX | LOCK_NB) == 0)
                    break;
                if (errno == EINTR)
                    continue;
                if (errno != EWOULDBLOCK) {
                    release(false);
                    throw WriteError(shownPath);
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    release(false);
                    throw LockError(shownPath);
                }
                pause(round++);
            }
            struct stat named {};
            if (::lstat(lockPath.c_str(), &named) == 0 && sameFile(named, held))
                return;
            release(false); // the holder before us removed it: take the one there now
            if (std::chrono::steady_clock::now() >= deadline)
                throw LockError(shownPath);
        }
    }
    ~FileLock() { release(true); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    void release(bool remove) {
        if (m_fd < 0)
            return;
        if (remove)
            ::unlink(m_path.c_str()); // may fail (a sticky folder, another user's file): harmless
        ::close(m_fd);
        m_fd = -1;
    }

    std::string m_path;
    int m_fd = -1;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Removes the temporary files of this file that killed writers left: names with our prefix
// that are regular files owned by us. A folder that cannot be listed is left as it is.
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
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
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

} // namespace

namespace safe_save_testing {
void setLockCall(int (*call)(int, int)) {
    g_lockCall = call ? call : ::flock;
}
} // namespace safe_save_testing

bool SafeSave::save(const Change& change) {
    const std::string& path = m_path;
    if (path.empty())
        throw WriteError(path);
    const fs::path target = m_links == LinkPolicy::follow ? resolveLinks(path) : fs::path(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string folderName = folder.string();
    const std::string targetName = target.string();
    const SideNames names = sideNames(target.filename().string());

    struct stat folderStat {};
    if (::stat(folderName.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) ||
        lacksWriteAccess(folderStat, folderName))
        throw WriteError(path);
    const FileLock lock((folder / names.lock).string(), path);

    struct stat fileStat {};
    bool exists = ::lstat(targetName.c_str(), &fileStat) == 0;
    if (exists && S_ISLNK(fileStat.st_mode)) {
        // `follow` resolved every link it could, so this one dangles or loops; `replace`
        // replaces it. Neither reads or writes what it points at.
        if (m_links == LinkPolicy::follow)
            throw WriteError(path);
        exists = false;
    }
    if (exists && (!S_ISREG(fileStat.st_mode) || lacksWriteAccess(fileStat, targetName)))
        throw WriteError(path);

    std::string current;
    if (exists) {
        const auto content = readFile(targetName, nullptr, {false});
        if (!content)
            throw WriteError(path);
        current.assign(content->bytes());
    }
    std::optional<std::string> next = change(std::move(current));
    if (!next)
        return false;

    removeStaleTemporaries(folderName, names.tempPrefix);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (folder / (names.tempPrefix + randomTag() + ".tmp")).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            throw WriteError(path);
    }
    if (fd < 0)
        throw WriteError(path);
    // The mode is set before any byte is written, so no other user reads a file that will be
    // private; for root the owner is given back too (best effort: content and mode matter).
    bool ok = ::fchmod(fd, exists ? (fileStat.st_mode & 07777) : newFileMode()) == 0;
    if (ok && exists && ::geteuid() == 0) {
        [[maybe_unused]] const int owned = ::fchown(fd, fileStat.st_uid, fileStat.st_gid);
    }
    ok = ok && writeAll(fd, *next);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), targetName.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        document_cache::forget(path);
        throw WriteError(path);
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
