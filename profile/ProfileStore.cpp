#include "ProfileStore.h"

#include "ProfileDocument.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#ifdef _WIN32
#include <fstream>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {

WriteError::WriteError(const std::string& path) : ProfileError("Unable to write to " + path) {}

// ---------------------------------------------------------------------------------------------
// The integer rule.

std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const auto rest = text.substr(i);
    std::size_t digits = 0;
    int base = 10;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        digits = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        digits = 2;
    }
    const auto body = rest.substr(digits);
    if (body.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    int significant = 0;
    for (char c : body) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        if (value != 0 || d != 0)
            ++significant;
        if (base == 16 && significant > 8)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (base == 10 && value > 0x80000000ull)
            return std::nullopt;
    }
    if (base == 16) {
        const auto pattern = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(pattern))
                        : pattern;
    }
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    if (value > static_cast<std::uint64_t>(INT32_MAX))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// ---------------------------------------------------------------------------------------------
// In-memory operations.

namespace profile_text {

void checkEntry(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasBreak = [](std::string_view s) {
        return s.find_first_of("\r\n") != std::string_view::npos;
    };
    const auto name = trimBlanks(section);
    if (name.empty() || hasBreak(section) || section.find(']') != std::string_view::npos)
        throw StructureError("Invalid section name '" + std::string(section) + "'");
    const auto k = trimBlanks(key);
    if (k.empty() || hasBreak(key) || key.find('=') != std::string_view::npos || k.front() == '[' ||
        k.front() == ';')
        throw StructureError("Invalid key name '" + std::string(key) + "'");
    if (hasBreak(value))
        throw StructureError("A value cannot hold a line break (key '" + std::string(key) + "')");
}

std::optional<std::string> readString(std::string_view text, std::string_view section,
                                      std::string_view key) {
    const ProfileDocument doc{std::string(text)};
    const auto v = doc.value(section, key);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

std::vector<std::string> sections(std::string_view text) {
    return ProfileDocument{std::string(text)}.sectionNames();
}

std::string writeEntries(std::string text, const std::vector<ProfileEntry>& entries) {
    for (const auto& e : entries)
        checkEntry(e.section, e.key, e.value);
    ProfileDocument doc{std::move(text)};
    for (const auto& e : entries)
        doc.set(e.section, e.key, e.value);
    return doc.serialize();
}

std::string eraseSection(std::string_view text, std::string_view section, bool* changed) {
    ProfileDocument doc{std::string(text)};
    const bool erased = doc.erase(section);
    if (changed)
        *changed = erased;
    return erased ? doc.serialize() : std::string(text);
}

} // namespace profile_text

// ---------------------------------------------------------------------------------------------
// Files.

namespace {

// What identifies one version of a file: a write replaces the file by rename, so the inode
// changes with every write of ours; size and time catch writers that rewrite in place.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FileContent {
    std::string bytes;
    FileStamp stamp;
};

std::optional<FileContent> readFile(const std::string& path) {
#ifdef _WIN32
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    FileContent c;
    c.bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::error_code ec;
    c.stamp.size = c.bytes.size();
    c.stamp.mtimeSec = fs::last_write_time(fs::u8path(path), ec).time_since_epoch().count();
    return c;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    FileContent c;
    c.stamp = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
               static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    c.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (true) {
        ssize_t n;
        if (got < c.bytes.size()) {
            n = ::read(fd, c.bytes.data() + got, c.bytes.size() - got);
        } else {
            // The size stat gave is read; only a file that grew since has more. Probe with a
            // small buffer so the common case copies the bytes once.
            char more[4096];
            n = ::read(fd, more, sizeof more);
            if (n > 0)
                c.bytes.append(more, static_cast<std::size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    c.bytes.resize(got);
    return c;
#endif
}

std::optional<FileStamp> stampOf(const std::string& path) {
#ifdef _WIN32
    std::error_code ec;
    const auto p = fs::u8path(path);
    const auto size = fs::file_size(p, ec);
    if (ec)
        return std::nullopt;
    FileStamp s;
    s.size = size;
    s.mtimeSec = fs::last_write_time(p, ec).time_since_epoch().count();
    return s;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
#endif
}

// The parsed file last seen at a path, kept while the file's stamp stays the same, so that the
// reads of one paragraph parse the file once.
struct CachedDocument {
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> doc;
};

std::mutex g_cacheMutex;
std::unordered_map<std::string, CachedDocument>& cache() {
    static std::unordered_map<std::string, CachedDocument> c;
    return c;
}

void remember(const std::string& path, const FileStamp& stamp,
              std::shared_ptr<const ProfileDocument> doc) {
    std::lock_guard lock(g_cacheMutex);
    auto& c = cache();
    if (c.size() > 16)
        c.clear();
    c[path] = CachedDocument{stamp, std::move(doc)};
}

void forget(const std::string& path) {
    std::lock_guard lock(g_cacheMutex);
    cache().erase(path);
}

// The document of the file as it is now; nothing when there is no readable file.
std::shared_ptr<const ProfileDocument> currentDocument(const std::string& path) {
    if (path.empty())
        return nullptr;
    const auto stamp = stampOf(path);
    if (!stamp) {
        forget(path);
        return nullptr;
    }
    {
        std::lock_guard lock(g_cacheMutex);
        const auto it = cache().find(path);
        if (it != cache().end() && it->second.stamp == *stamp)
            return it->second.doc;
    }
    auto content = readFile(path);
    if (!content)
        return nullptr;
    auto doc = std::make_shared<const ProfileDocument>(std::move(content->bytes));
    remember(path, content->stamp, doc);
    return doc;
}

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

// Runs `change` on the file's current bytes under the writers' lock and, when it returns new
// bytes, replaces the file with them atomically. Throws WriteError when it cannot.
template <typename Change> void rewrite(const std::string& path, Change&& change) {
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
        return;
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
    forget(path);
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
        return;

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
        forget(path);
        throw WriteError(path);
    }
    ::fsync(lock.fd());
    forget(path);
#endif
}

} // namespace

std::optional<std::string> readFileBytes(const std::string& path) {
    auto c = readFile(path);
    return c ? std::optional<std::string>(std::move(c->bytes)) : std::nullopt;
}

void writeFileAtomic(const std::string& path, std::string_view bytes) {
    rewrite(path, [&](std::string&&) { return std::optional<std::string>(std::string(bytes)); });
}

void rewriteFileAtomic(const std::string& path,
                       const std::function<std::optional<std::string>(std::string)>& change) {
    rewrite(path, [&](std::string&& bytes) { return change(std::move(bytes)); });
}

// ---------------------------------------------------------------------------------------------
// The store.

std::string ProfileStore::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) const {
    const auto doc = currentDocument(m_path);
    if (!doc)
        return std::string(def);
    const auto v = doc->value(section, key);
    return std::string(v ? *v : def);
}

std::int32_t ProfileStore::ReadInteger(std::string_view section, std::string_view key,
                                       std::int32_t def) const {
    const auto doc = currentDocument(m_path);
    if (!doc)
        return def;
    const auto v = doc->value(section, key);
    if (!v)
        return def;
    return parseInt32(*v).value_or(def);
}

bool ProfileStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> ProfileStore::ReadSections() const {
    const auto doc = currentDocument(m_path);
    return doc ? doc->sectionNames() : std::vector<std::string>{};
}

void ProfileStore::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    WriteEntries({ProfileEntry{std::string(section), std::string(key), std::string(value)}});
}

void ProfileStore::WriteInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileStore::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void ProfileStore::WriteEntries(const std::vector<ProfileEntry>& entries) {
    for (const auto& e : entries)
        profile_text::checkEntry(e.section, e.key, e.value);
    if (entries.empty())
        return;
    rewrite(m_path, [&](std::string&& bytes) {
        ProfileDocument doc{std::move(bytes)};
        for (const auto& e : entries)
            doc.set(e.section, e.key, e.value);
        return std::optional<std::string>(doc.serialize());
    });
}

void ProfileStore::EraseSection(std::string_view section) {
    if (m_path.empty())
        throw WriteError(m_path);
    const auto name = std::string(section);
    rewrite(m_path, [&](std::string&& bytes) -> std::optional<std::string> {
        ProfileDocument doc{std::move(bytes)};
        if (!doc.erase(name))
            return std::nullopt;
        return doc.serialize();
    });
}

} // namespace velmora
