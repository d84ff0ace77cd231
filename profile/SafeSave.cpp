#include "SafeSave.h"

#include "DocumentCache.h"
#include "FileRead.h"
#include "ProfileStore.h"

#include <cerrno>
#include <filesystem>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {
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

#ifndef _WIN32
bool lacksWriteAccess(const struct stat& st, const std::string& path) {
    // Root passes every permission test, so a file or folder without any write bit counts as
    // read-only for root as well.
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::access(path.c_str(), W_OK) != 0;
}

// Holds an exclusive advisory lock on the folder of a file while it lives; every writer of the
// store takes it before it reads the file it is about to change.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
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
#endif

} // namespace

SafeSave::SafeSave(std::string path) : m_path(std::move(path)) {}

bool SafeSave::save(const Change& change) {
    const std::string& path = m_path;
    if (path.empty())
        throw WriteError(path);
    const fs::path target = resolveLinks(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
#ifdef _WIN32
    std::error_code ec;
    auto content = readFile(target.u8string());
    std::optional<std::string> next = change(content ? content->bytes : std::string());
    if (!next)
        return false;
    const fs::path temp = folder / ("." + target.filename().u8string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(next->data(), static_cast<std::streamsize>(next->size()));
        out.flush();
        if (!out)
            throw WriteError(path);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw WriteError(path);
    }
    document_cache::forget(path);
    return true;
#else
    const std::string folderName = folder.string();
    const std::string targetName = target.string();
    FolderLock lock(folderName);
    if (!lock.ok())
        throw WriteError(path);
    struct stat folderStat {};
    if (::fstat(lock.fd(), &folderStat) != 0 || lacksWriteAccess(folderStat, folderName))
        throw WriteError(path);

    struct stat fileStat {};
    const bool exists = ::stat(targetName.c_str(), &fileStat) == 0;
    if (exists && (!S_ISREG(fileStat.st_mode) || lacksWriteAccess(fileStat, targetName)))
        throw WriteError(path);

    auto content = exists ? readFile(targetName) : std::optional<FileContent>(FileContent{});
    if (!content)
        throw WriteError(path);
    std::optional<std::string> next = change(std::move(content->bytes));
    if (!next)
        return false;

    // One temporary name per file is enough: writers hold the lock, so a temporary file found
    // here was left by a writer that died, and is simply overwritten.
    const std::string temp =
        (folder / ("." + target.filename().string() + ".velmora-tmp")).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw WriteError(path);
    bool ok = writeAll(fd, *next);
    if (ok && exists) {
        ok = ::fchmod(fd, fileStat.st_mode & 07777) == 0;
        if (ok && ::geteuid() == 0 && ::fchown(fd, fileStat.st_uid, fileStat.st_gid) != 0) {
            // Keeping the owner is best effort; the content and the mode matter.
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), targetName.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        document_cache::forget(path);
        throw WriteError(path);
    }
    ::fsync(lock.fd());
    document_cache::forget(path);
#endif
    return true;
}

} // namespace velmora
