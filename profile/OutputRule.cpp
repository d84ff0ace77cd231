#include "OutputRule.h"

#include "FileRead.h"
#include "GameFormat.h"
#include "ProfileLines.h"
#include "ProfileStore.h"
#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {
namespace {

constexpr std::size_t kLookAhead =
    65536; // the first lines of a file, where its first sections stand

// What a name reaches: the file's identity when it exists, its absolute path otherwise.
struct Place {
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::string path;
    bool operator==(const Place& o) const {
        return exists == o.exists &&
               (exists ? device == o.device && inode == o.inode : path == o.path);
    }
};

Place placeOf(const std::string& resolved) {
    Place p;
    std::error_code ec;
    p.path = fs::weakly_canonical(fs::absolute(fs::u8path(resolved), ec), ec).string();
#ifndef _WIN32
    struct stat st {};
    if (::stat(resolved.c_str(), &st) == 0) {
        p.exists = true;
        p.device = static_cast<std::uint64_t>(st.st_dev);
        p.inode = static_cast<std::uint64_t>(st.st_ino);
    }
#else
    p.exists = fs::exists(fs::u8path(resolved), ec);
    if (p.exists)
        p.inode = std::hash<std::string>{}(p.path);
#endif
    return p;
}

bool hasGameExtension(const std::string& path) {
    const std::string ext = fs::u8path(path).extension().string();
    return ext.size() == 4 && ext[0] == '.' && sameName(ext.substr(1), game::kExtension);
}

// Whether a paragraph's section name: a number.
bool paragraphName(std::string_view name) {
    name = trimBlanks(name);
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool readsAsGame(std::string_view head) {
    // Lines before the first header that are neither blank nor comments are no profile file's;
    // from the first header on, any title block or paragraph section makes it a game.
    bool decided = false, game = false, inSections = false;
    forEachFileLine(head, [&](std::string_view line, std::string_view) {
        if (decided)
            return;
        const std::string_view text = trimBlanks(line);
        if (text.empty() || text.front() == ';')
            return;
        const auto name = headerName(line);
        if (!name) {
            decided = !inSections;
            return;
        }
        inSections = true;
        if (sameName(*name, game::kSectionMain) || paragraphName(*name)) {
            game = true;
            decided = true;
        }
    });
    return game;
}

namespace {

// Whether the file's content reads as a game's (see readsAsGame): its first kLookAhead bytes.
bool startsAsGame(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string head(kLookAhead, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return readsAsGame(head);
}

bool isGameFile(const std::string& given, const std::string& resolved) {
    if (hasGameExtension(given) || hasGameExtension(resolved))
        return true;
    std::error_code ec;
    return fs::is_regular_file(fs::u8path(resolved), ec) && startsAsGame(resolved);
}

bool standardOutputIs(const Place& game) {
#ifndef _WIN32
    struct stat st {};
    return game.exists && ::fstat(STDOUT_FILENO, &st) == 0 &&
           static_cast<std::uint64_t>(st.st_dev) == game.device &&
           static_cast<std::uint64_t>(st.st_ino) == game.inode;
#else
    (void)game;
    return false;
#endif
}

void writeStandardOutput(const std::string& bytes) {
    std::fflush(stdout);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
        throw WriteError("-", writeFailureReason(errno ? errno : EIO));
}

// What a file held before we replaced it, to put it back.
struct Before {
    std::string path;
    bool existed = false;
    std::string bytes;
};

void putBack(const Before& b) {
    try {
        if (b.existed)
            writeFileAtomic(b.path, b.bytes);
        else
            fs::remove(fs::u8path(SafeSave::target(b.path)));
    } catch (const std::exception&) {
        // The first failure is the one to report; this one leaves the file as the write made it.
    }
}

// Writes files[i..] inside the lock of files[i - 1], so a later output that cannot be made
// stops the earlier ones before they replace anything; `written` lists what was replaced.
void writeFrom(const std::vector<const Output*>& files, std::size_t i,
               std::vector<Before>& written) {
    if (i == files.size())
        return;
    const Output& out = *files[i];
    Before before{out.path, false, {}};
    // A save that finds its file made meanwhile by another writer calls the change again; the
    // later outputs were then written once already, and what they held first is what goes back.
    SafeSave(out.path).save([&](std::string current) -> std::optional<std::string> {
        std::error_code ec;
        before.existed = !current.empty() || fs::exists(fs::u8path(SafeSave::target(out.path)), ec);
        std::string next = out.content(current);
        before.bytes = std::move(current);
        writeFrom(files, i + 1, written);
        return next;
    });
    written.push_back(std::move(before));
}

// The first record of each file: what it held before this command wrote it.
void keepFirst(std::vector<Before>& written) {
    std::vector<Before> first;
    for (Before& b : written) {
        if (std::none_of(first.begin(), first.end(),
                         [&](const Before& f) { return f.path == b.path; }))
            first.push_back(std::move(b));
    }
    written = std::move(first);
}

} // namespace

bool isStandardOutput(std::string_view path) {
    return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

std::string existingOutput(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(fs::u8path(path), ec);
    if (fs::is_symlink(status)) {
        try {
            const std::string target = SafeSave::target(path);
            if (fs::is_directory(fs::u8path(target), ec))
                return path + " to dowiązanie do folderu, nie plik";
        } catch (const WriteError& e) {
            return e.reason();
        }
        return "dowiązanie symboliczne " + path + " już istnieje";
    }
    if (fs::is_directory(status))
        return path + " to folder, nie plik";
    return "plik " + path + " już istnieje";
}

void checkOutputs(const std::string& game, const std::vector<Output>& outputs) {
    const std::optional<Place> read =
        game.empty() ? std::nullopt : std::optional<Place>(placeOf(game));
    std::vector<Place> seen;
    bool standard = false;
    for (const Output& out : outputs) {
        if (isStandardOutput(out.path)) {
            if (standard)
                throw WriteError(out.path, "dwa wyniki polecenia nie mogą iść na standardowe "
                                           "wyjście naraz");
            if (read && standardOutputIs(*read))
                throw WriteError(out.path, "standardowe wyjście jest czytanym plikiem gry");
            standard = true;
            continue;
        }
        if (out.path.empty())
            throw WriteError(out.path, "nie podano nazwy pliku");
        const std::string resolved = SafeSave::target(out.path);
        const Place place = placeOf(resolved);
        if (std::find(seen.begin(), seen.end(), place) != seen.end())
            throw WriteError(out.path, "ten sam plik jest już innym wynikiem tego polecenia");
        seen.push_back(place);
        const bool theGame = read && place == *read;
        if (out.kind == OutputKind::game) {
            // An empty file holds nothing to lose (a name made by mktemp for the result).
            std::error_code ec;
            const auto size = fs::file_size(fs::u8path(resolved), ec);
            const bool holdsSomething = !ec ? size > 0 : fs::exists(fs::u8path(resolved), ec);
            if (!theGame && holdsSomething && !isGameFile(out.path, resolved))
                throw WriteError(out.path, "to nie jest plik gry; gra zastępuje tylko plik gry");
            continue;
        }
        if (theGame)
            throw WriteError(out.path, "to czytany plik gry; wybierz inny plik wynikowy");
        if (isGameFile(out.path, resolved))
            throw WriteError(out.path, "to plik gry (.pgt); wynik zapisuje się do innego pliku");
    }
}

void writeOutputs(const std::string& game, const std::vector<Output>& outputs) {
    checkOutputs(game, outputs);
    std::vector<const Output*> files;
    const Output* standard = nullptr;
    for (const Output& out : outputs) {
        if (isStandardOutput(out.path))
            standard = &out;
        else
            files.push_back(&out);
    }
    std::vector<Before> written;
    try {
        writeFrom(files, 0, written);
    } catch (...) {
        keepFirst(written);
        for (const Before& b : written)
            putBack(b);
        throw;
    }
    keepFirst(written);
    if (standard) {
        try {
            writeStandardOutput(standard->content({}));
        } catch (...) {
            for (const Before& b : written)
                putBack(b);
            throw;
        }
    }
}

void writeDocument(const std::string& game, const std::string& path, std::string_view bytes) {
    writeOutputs(game, {{path, OutputKind::document,
                         [bytes](const std::string&) { return std::string(bytes); }}});
}

} // namespace velmora
