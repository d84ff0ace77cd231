/*
 * Keeps one recovery copy per game, holding the editor's unsaved pages, in a folder under the
 * user's state folder. makeSnapshot records the game file as it stands: whether it exists, its
 * size, its modification time in nanoseconds, its hash, and each field's saved value. serialize
 * and parse convert a Snapshot to and from an escaped "name=value" line format framed by a header
 * line and an "end" line. write, read, readAll and remove work only in a folder of this user's
 * that others cannot write, and only on this user's regular files. The file's path comes from the
 * game's canonical path. Hold claims a per-game lock byte where open-file-description locks exist.
 */
#include "Recovery.h"

#include "Cp1250.h"
#include "FileNames.h"
#include "FileRead.h"
#include "GameFormat.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora::recovery {
namespace {

// parse rejects text that lacks either the header or the end line, so a copy cut short by a crash
// is not read.
constexpr std::string_view kHeader = "velmora-recovery 1";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kSuffix = ".recovery";
// A single lock file shared by every game; each game locks its own byte of it.
constexpr std::string_view kLockFile = "kopie.lock";
// The most bytes of the game's name kept in a recovery file's name.
constexpr std::size_t kNameBytes = 60;

// A recovery file that cannot be written, with the reason.
class RecoveryWriteError : public WriteError {
public:
    RecoveryWriteError(const std::string& path, const std::string& reason)
        : WriteError(path, "Unable to write to " + path + ": " + reason) {}
};

// Writes the nibbles from the lowest, rightmost first, always 16 lowercase digits: 255 gives
// "00000000000000ff".
std::string hex64(std::uint64_t h) {
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4)
        out[static_cast<std::size_t>(i)] = digits[h & 15];
    return out;
}

std::uint64_t hash64(std::string_view bytes);

// FNV-1a, 64 bits: which version of a file, which path; not a guard against anyone.
std::string hashOf(std::string_view bytes) {
    return hex64(hash64(bytes));
}

// Turns backslash, LF and CR into two-character escapes, so every value fits on one line of the
// copy: "a\nb" becomes "a\\nb". Every other byte passes as is, "=" included; parse splits only at
// a line's first "=", and the names written before it never contain one.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// The inverse of escape. A lone trailing backslash or any escape other than \\, \n and \r gives
// nullopt, which fails the whole parse.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Accepts an optional leading "-" followed by one or more digits, at most 20 characters with the
// sign. "-15" gives -15, while "", "-", "+3" and "1.5" give nullopt.
std::optional<std::int64_t> number(std::string_view text) {
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::int64_t n = 0;
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

#ifndef _WIN32
// Whether `folder` is a folder (not a link) of this user that no one else may write.
bool isPrivateFolder(const std::string& folder) {
    // lstat judges a link itself, never its target. The owner must be the effective user, and the
    // group and others must have no write bit.
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether `path` is a regular file (not a link) of this user.
bool isOwnFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}
#else
// On Windows the check is only that the path is a folder and not a link; an error in reading its
// status counts as not a folder.
bool isPrivateFolder(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(folder, ec));
}
bool isOwnFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}
#endif

// Errors in creating the parents are ignored; the final check decides. mkdir with mode 0700 makes
// a new folder private from the start, and an existing one is accepted here but must still pass
// isPrivateFolder.
void ensurePrivateFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(fs::path(folder).parent_path(), ec);
#ifndef _WIN32
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw RecoveryWriteError(folder, "nie można utworzyć folderu kopii");
#else
    fs::create_directory(folder, ec);
#endif
    if (!isPrivateFolder(folder))
        throw RecoveryWriteError(
            folder, "folder kopii nie jest prywatnym folderem tego użytkownika (dowiązanie, "
                    "cudzy folder albo zapisywalny dla innych)");
}

// FNV-1a of `bytes` as a number.
std::uint64_t hash64(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Returns nullopt when the path is not this user's regular file, cannot be read, or does not
// parse.
std::optional<Snapshot> readSnapshotFile(const std::string& path) {
    if (!isOwnFile(path))
        return std::nullopt;
    const auto content = readFile(path, nullptr, {false});
    if (!content)
        return std::nullopt;
    return parse(content->bytes());
}

std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

} // namespace

// Reads the key from the page's section as the store reads it. The key goes from UTF-8 to
// Windows-1250 and the value comes back as UTF-8. The result is nullopt when there are no bytes or
// no such key.
std::optional<std::string> savedValue(const std::optional<std::string>& bytes, const Page& page,
                                      const std::string& key) {
    if (!bytes)
        return std::nullopt;
    const auto value =
        profile_text::readString(*bytes, sectionOf(page), cp1250::fromUtf8Lossy(key));
    if (!value)
        return std::nullopt;
    return cp1250::toUtf8(*value);
}

// A file that cannot be read yields a default GameState. Otherwise the time is seconds times 10^9
// plus nanoseconds: 2 s and 5 ns give 2000000005.
std::optional<std::string> readGame(const std::string& path, GameState* state) {
    const auto content = readFile(path);
    if (!content) {
        if (state)
            *state = GameState{};
        return std::nullopt;
    }
    std::string bytes(content->bytes());
    if (state)
        *state = GameState{true, content->stamp.size,
                           content->stamp.mtimeSec * 1000000000 + content->stamp.mtimeNsec,
                           hashOf(bytes)};
    return bytes;
}

// Different spellings of one game's path lead to one path, and so to one recovery file. If the
// absolute path fails, the path comes back as given. If weakly_canonical fails, the lexically
// normal absolute path is used.
std::string canonicalGamePath(const std::string& gamePath) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(gamePath, ec);
    if (ec)
        return gamePath;
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : canonical).string();
}

std::string recoveryFolder() {
    return paths::userStateFolder() + "/velmora";
}

// The name is the game file's safe name, at most 60 bytes, followed by the hash of the whole
// canonical path. Two games with the same file name in different folders therefore get different
// copies.
std::string recoveryFilePath(const std::string& gamePath) {
    const std::string canonical = canonicalGamePath(gamePath);
    std::string name = filenames::safeName(fileName(canonical));
    if (name.size() > kNameBytes)
        name.resize(kNameBytes);
    return recoveryFolder() + "/" + name + "-" + hashOf(canonical) + std::string(kSuffix);
}

// Settings and Start pages use fixed sections; a paragraph page uses its own name, converted to
// Windows-1250.
std::string sectionOf(const Page& page) {
    switch (page.kind) {
    case PageKind::Settings:
        return game::kSectionMain;
    case PageKind::Start:
        return game::kSectionStart;
    case PageKind::Paragraph:
        break;
    }
    return cp1250::fromUtf8Lossy(page.paragraph);
}

GameState gameState(const std::string& gamePath) {
    GameState state;
    readGame(gamePath, &state);
    return state;
}

// The saved values and the game's stamp come from the same read. When the game cannot be read, or
// a key is absent, a field's saved value is nullopt. madeAt is in whole seconds since the epoch.
Snapshot makeSnapshot(const std::string& gamePath, std::vector<Page> pages) {
    Snapshot s;
    s.gamePath = canonicalGamePath(gamePath);
    const auto bytes = readGame(s.gamePath, &s.game);
    s.madeAt = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    for (auto& page : pages)
        for (auto& field : page.fields)
            field.saved = savedValue(bytes, page, field.key);
    s.pages = std::move(pages);
    return s;
}

// The "saved" line is written only when a saved value exists, so parse can tell an absent value
// from an empty one.
std::string serialize(const Snapshot& s) {
    std::string out;
    out += kHeader;
    out += "\ngame=" + escape(s.gamePath);
    out += "\ngame-exists=" + std::string(s.game.exists ? "1" : "0");
    out += "\ngame-size=" + std::to_string(s.game.size);
    out += "\ngame-modified=" + std::to_string(s.game.modifiedNs);
    out += "\ngame-hash=" + s.game.hash;
    out += "\nmade=" + std::to_string(s.madeAt);
    for (const auto& page : s.pages) {
        out += "\npage=";
        out += page.kind == PageKind::Settings ? "settings"
               : page.kind == PageKind::Start  ? "start"
                                               : "paragraph " + escape(page.paragraph);
        for (const auto& field : page.fields) {
            out += "\nfield=" + escape(field.key);
            out += "\nvalue=" + escape(field.value);
            if (field.saved)
                out += "\nsaved=" + escape(*field.saved);
        }
    }
    out += "\n";
    out += kEnd;
    out += "\n";
    return out;
}

// Splits only at LF, and a final LF starts no further line. Every line between the header and
// "end" must be "name=value" with a known name and a valid escape. "field" attaches to the last
// page, and "value" or "saved" to that page's last field. Anything out of this order, any unknown
// name and any bad number fails the whole parse.
std::optional<Snapshot> parse(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // Needs at least the header and the end line.
    if (lines.size() < 2 || lines.front() != kHeader || lines.back() != kEnd)
        return std::nullopt;
    Snapshot s;
    bool sawGame = false;
    // Skips the header and the end line.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const auto line = lines[i];
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const auto name = line.substr(0, eq);
        const auto raw = line.substr(eq + 1);
        const auto value = unescape(raw);
        if (!value)
            return std::nullopt;
        if (name == "game") {
            s.gamePath = *value;
            sawGame = true;
        } else if (name == "game-exists") {
            // Any value other than "1" counts as no game file.
            s.game.exists = *value == "1";
        } else if (name == "game-size" || name == "game-modified" || name == "made") {
            const auto n = number(*value);
            if (!n)
                return std::nullopt;
            if (name == "game-size")
                s.game.size = static_cast<std::uint64_t>(*n);
            else if (name == "game-modified")
                s.game.modifiedNs = *n;
            else
                s.madeAt = *n;
        } else if (name == "game-hash") {
            s.game.hash = *value;
        } else if (name == "page") {
            Page page;
            if (*value == "settings")
                page.kind = PageKind::Settings;
            else if (*value == "start")
                page.kind = PageKind::Start;
            else if (value->rfind("paragraph ", 0) == 0)
                page.paragraph = value->substr(10);
            else
                return std::nullopt;
            s.pages.push_back(std::move(page));
        } else if (name == "field") {
            if (s.pages.empty())
                return std::nullopt;
            s.pages.back().fields.push_back(Field{*value, {}, {}});
        } else if (name == "value" || name == "saved") {
            if (s.pages.empty() || s.pages.back().fields.empty())
                return std::nullopt;
            Field& field = s.pages.back().fields.back();
            (name == "value" ? field.value : field.saved.emplace()) = *value;
        } else {
            return std::nullopt;
        }
    }
    if (!sawGame)
        return std::nullopt;
    return s;
}

// Makes sure the folder is private before anything is written. It refuses when the copy's path
// would be the game file itself. The copy's path is formed from the canonical folder and the bare
// file name, so a link at that name is judged as a name. SafeSave then writes the file whole,
// replacing such a link.
void write(const Snapshot& snapshot) {
    const std::string folder = recoveryFolder();
    const std::string path = recoveryFilePath(snapshot.gamePath);
    ensurePrivateFolder(folder);
    // The name itself, not what a link there points at (a link is replaced, never followed).
    const fs::path named = fs::path(canonicalGamePath(folder)) / fs::path(path).filename();
    if (named.string() == canonicalGamePath(snapshot.gamePath))
        throw RecoveryWriteError(path, "kopia nie może zastąpić pliku gry");
    SafeSave(path, LinkPolicy::replace).save([&](std::string) { return serialize(snapshot); });
}

// A copy whose stored game differs from this game's canonical path is rejected, even if it sits at
// the path this game leads to.
std::optional<Snapshot> read(const std::string& gamePath) {
    if (!isPrivateFolder(recoveryFolder()))
        return std::nullopt;
    auto snapshot = readSnapshotFile(recoveryFilePath(gamePath));
    if (!snapshot || snapshot->gamePath != canonicalGamePath(gamePath))
        return std::nullopt;
    return snapshot;
}

// Returns false when the folder is not private, the file is not this user's regular file, or the
// removal fails.
bool remove(const std::string& gamePath) {
    const std::string path = recoveryFilePath(gamePath);
    if (!isPrivateFolder(recoveryFolder()) || !isOwnFile(path))
        return false;
    std::error_code ec;
    return fs::remove(path, ec);
}

// Reads only ".recovery" files, newest first; stable_sort keeps folder order among copies made in
// the same second. The walk stops at the first error of the iterator.
std::vector<Snapshot> readAll() {
    std::vector<Snapshot> out;
    const std::string folder = recoveryFolder();
    if (!isPrivateFolder(folder))
        return out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        if (it->path().extension() != kSuffix)
            continue;
        // A file that is not the one its own game's name leads to is someone's copy: left out.
        if (auto s = readSnapshotFile(path); s && recoveryFilePath(s->gamePath) == path)
            out.push_back(std::move(*s));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.madeAt > b.madeAt; });
    return out;
}

// Where OFD locks exist, this locks one byte of the shared lock file at an offset derived from the
// hash of the copy's file name. Shifting by 2 keeps the offset non-negative in a signed 64-bit
// off_t. Success sets m_held. A byte another holder has sets m_busy. Any other failure, including
// a folder that cannot be made, sets neither. O_NOFOLLOW refuses a link at the lock file's name.
// Without OFD locks, every Hold counts as held.
Hold::Hold(const std::string& gamePath) {
#if defined(F_OFD_SETLK)
    const std::string folder = recoveryFolder();
    try {
        ensurePrivateFolder(folder);
    } catch (const WriteError&) {
        return;
    }
    const std::string lockFile = folder + "/" + std::string(kLockFile);
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A byte of the copy's own: every game one byte, far apart in a file that stays empty.
    lock.l_start =
        static_cast<off_t>(hash64(fs::path(recoveryFilePath(gamePath)).filename().string()) >> 2);
    lock.l_len = 1;
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) == 0) {
        m_held = true;
        return;
    }
    m_busy = errno == EAGAIN || errno == EACCES;
    ::close(m_fd);
    m_fd = -1;
#else
    (void)gamePath;
    m_held = true;
#endif
}

// Closing the descriptor releases the byte lock.
Hold::~Hold() {
#ifndef _WIN32
    if (m_fd >= 0)
        ::close(m_fd); // the kernel drops the lock with the last descriptor of its file
#endif
}

} // namespace velmora::recovery
