#include "SafeSave.h"

#include "DocumentCache.h"
#include "FileRead.h"
#include "ProfileStore.h"
#include "WriterLock.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {
namespace {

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

SafeSave::SafeSave(std::string path, LinkPolicy links) : m_path(std::move(path)), m_links(links) {}

std::string SafeSave::temporaryPrefix(const std::string& fileName) {
    return sideNames(fileName).tempPrefix;
}

#ifdef _WIN32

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

std::string utf8(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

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
    const WriterLock lock(folder / fs::u8path(names.lock), path);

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

bool lockTemporary(int, const std::string&) {
    return true;
}

void removeStaleTemporaries(const std::string&, const std::string&) {}

// Puts the new file at the name only when no file stands there; EEXIST when one does.
int placeNew(const std::string& temp, const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

#else

// Puts the new file at the name only when no file stands there, in one step (a writer that
// made the file meanwhile is never replaced): 0, EEXIST when a file stands there, or the errno
// value. File systems without that rename get a hard link and the temporary's removal; those
// without links, the plain rename.
int placeNew(const std::string& temp, const std::string& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// The byte of a temporary that its writer keeps locked while the temporary is live: far from
// the writers' lock (WriterLock.h: the file's first byte), since the temporary becomes the file
// at its rename, still open, and must not hold the next writer off then.
constexpr off_t kLiveByte = off_t{1} << 40;

// Locks a temporary file of ours while it is written, so that a writer cleaning up sees it is
// live. False when the name no longer names the descriptor's file (removed as stale in the
// moment between its creation and the lock).
bool lockTemporary(int fd, const std::string& name) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kLiveByte;
    l.l_len = 1;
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
        l.l_start = kLiveByte;
        l.l_len = 1;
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

// Writes `bytes` to a fresh temporary beside the file, flushed to disk, and puts it at the
// name: over the locked file (`locked`: its status), or where none stands. 0, or the errno
// value of the failure (EEXIST: a file appeared where none stood); the temporary never stays.
// On success `placed` is the new file, still open and holding its writers' lock
// (WriterLock::holdNewFile), for the caller to close once it has let the old file's lock go.
int writeNew(const std::string& shown, const std::string& folderName, const std::string& targetName,
             const std::string& prefix, std::string_view bytes, const struct stat* locked,
             int& placed) {
    removeStaleTemporaries(folderName, prefix);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (fs::path(folderName) / (prefix + randomTag() + ".tmp")).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            failWith(shown, errno);
        if (fd >= 0 && !lockTemporary(fd, temp)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return EBUSY;
    // The mode is set before any byte is written, so no other user reads a file that will be
    // private; for root the owner is given back too (best effort: content and mode matter).
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno ? errno : EIO;
        return done;
    };
    bool ok = step(::fchmod(fd, locked ? (locked->st_mode & 07777) : newFileMode()) == 0);
    if (ok && locked && ::geteuid() == 0) {
        [[maybe_unused]] const int owned = ::fchown(fd, locked->st_uid, locked->st_gid);
    }
    ok = ok && step(writeAll(fd, bytes));
    ok = ok && step(::fsync(fd) == 0);
    if (ok)
        WriterLock::holdNewFile(fd);
    // Renamed while still open, so the temporary stays locked (live) until it has its name.
    if (ok && locked) {
        ok = step(::rename(temp.c_str(), targetName.c_str()) == 0);
    } else if (ok) {
        error = placeNew(temp, targetName);
        ok = error == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        ::close(fd);
        return error;
    }
    writer_lock_detail::renamed();
    placed = fd;
    return 0;
}

} // namespace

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
    const SideNames names = sideNames(target.filename().string());

    struct stat folderStat {};
    if (::stat(folderName.c_str(), &folderStat) != 0)
        failWith(path, errno);
    if (!S_ISDIR(folderStat.st_mode))
        failWith(path, ENOTDIR);
    if (const int refused = writeRefusal(folderStat, folderName))
        throw WriteError(path, refused == EROFS ? writeFailureReason(EROFS)
                                                : std::string("folder tylko do odczytu"));

    // Until the new file stands: a missing file that another writer creates first sends us
    // round again, to its lock and its content.
    int placed = -1; // the new file, holding its lock until the old file's lock has gone
    for (;;) {
        struct stat fileStat {};
        if (::lstat(targetName.c_str(), &fileStat) != 0) {
            if (errno != ENOENT)
                failWith(path, errno);
        } else if (S_ISLNK(fileStat.st_mode)) {
            // `follow` resolved every link it could, so this one loops; `replace` replaces it.
            // Neither reads or writes what it points at.
            if (m_links == LinkPolicy::follow)
                failWith(path, ELOOP);
            if (::unlink(targetName.c_str()) != 0 && errno != ENOENT)
                failWith(path, errno);
            continue;
        } else if (S_ISDIR(fileStat.st_mode)) {
            failWith(path, EISDIR);
        } else if (!S_ISREG(fileStat.st_mode)) {
            throw WriteError(path, "to nie jest zwykły plik");
        } else if (const int refused = writeRefusal(fileStat, targetName)) {
            throw WriteError(path, refused == EROFS ? writeFailureReason(EROFS)
                                                    : std::string("plik tylko do odczytu"));
        }

        const WriterLock lock(targetName, path, names.tempPrefix);
        const struct stat* locked = lock.file();
        if (locked) {
            if (const int refused = writeRefusal(*locked, targetName))
                throw WriteError(path, refused == EROFS ? writeFailureReason(EROFS)
                                                        : std::string("plik tylko do odczytu"));
        }
        std::string current;
        if (locked) {
            ReadFailure why = ReadFailure::cannotRead;
            const auto content = readFile(targetName, &why, {false});
            if (!content)
                throw WriteError(path, why == ReadFailure::tooLarge
                                           ? "plik jest większy niż " +
                                                 std::to_string(kMaxFileSize >> 20) + " MiB"
                                           : std::string("nie można odczytać pliku"));
            current.assign(content->bytes());
        }
        const std::optional<std::string> next = change(std::move(current));
        if (!next)
            return false;
        const int error =
            writeNew(path, folderName, targetName, names.tempPrefix, *next, locked, placed);
        if (error == EEXIST && !locked)
            continue;
        if (error != 0) {
            document_cache::forget(path);
            failWith(path, error);
        }
        break; // lets the old file's lock go
    }
    // Flush the folder so the rename itself survives a power cut. A folder we may write but
    // not read (mode 0333) cannot be opened for that; the rename still stands.
    const int dirFd = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    ::close(placed); // the next writer's turn
    document_cache::forget(path);
    return true;
}

#endif

} // namespace velmora
