#include "Distribution.h"

#include "Paths.h"

#include <cctype>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace velmora::distribution {

namespace {

#ifdef _WIN32
constexpr char kSearchPathSeparator = ';';
#else
constexpr char kSearchPathSeparator = ':';
#endif

bool isSeparator(char c) {
    return c == '/' || c == paths::separator();
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The system's reason in Polish for the errors a copy meets in practice; the system's own text
// for the rest.
std::string reasonOf(const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory)
        return "nie ma takiego pliku ani katalogu";
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return "brak uprawnień";
    if (ec == std::errc::read_only_file_system)
        return "system plików jest tylko do odczytu";
    if (ec == std::errc::no_space_on_device)
        return "brak miejsca na dysku";
    if (ec == std::errc::is_a_directory)
        return "pod tą nazwą jest katalog";
    if (ec == std::errc::not_a_directory)
        return "część ścieżki nie jest katalogiem";
    if (ec == std::errc::filename_too_long)
        return "za długa nazwa pliku";
    if (ec == std::errc::text_file_busy || ec == std::errc::device_or_resource_busy)
        return "plik jest w użyciu";
    if (ec == std::errc::invalid_argument)
        return "nieprawidłowa nazwa pliku";
    return ec.message();
}

// A name for the temporary copy beside `target`, not in use at the moment.
std::string temporaryBeside(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    for (;;) {
        std::string candidate = target + ".velmora-" + std::to_string(random() % 1000000000);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

bool endsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[text.size() - end.size() + i]);
        const auto b = static_cast<unsigned char>(end[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// Whether two paths name one existing file (the same file reached by two names, a link to it,
// or the same name).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Why the pair of copies cannot be made as named, in Polish; empty when it can. Checked before
// anything is written, so a refused build leaves every file as it was.
std::string collisionOf(const BuildResult& planned, std::string_view name) {
    // With no executable suffix, a name ending in ".pgt" gives the player copy a game file's
    // name: it would replace the game of that name (or the open game itself).
    if (endsWithNoCase(planned.player.target, ".pgt"))
        return "nazwa gry „" + std::string(name) +
               "” daje programowi gracza nazwę pliku gry (.pgt); usuń z nazwy końcówkę .pgt";
    if (planned.player.target == planned.game.target ||
        sameFile(planned.player.target, planned.game.target))
        return "program gracza i plik gry dostałyby tę samą nazwę";
    if (sameFile(planned.player.target, planned.game.source))
        return "program gracza zastąpiłby otwarty plik gry „" + planned.game.source + "”";
    if (sameFile(planned.game.target, planned.player.source))
        return "plik gry zastąpiłby program gracza „" + planned.player.source + "”";
    return {};
}

// Whether a copy is in place: a regular file of the size of what was copied.
bool inPlace(const Copy& copy, std::uintmax_t size) {
    std::error_code ec;
    return fs::is_regular_file(copy.target, ec) && fs::file_size(copy.target, ec) == size && !ec;
}

bool nameFitsFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || isSeparator(static_cast<char>(c)))
            return false;
    return true;
}

} // namespace

std::string playerFileName() {
    return std::string("player") + paths::executableSuffix();
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || !isSeparator(folder.back()))
        folder += paths::separator();
    return folder;
}

namespace {

// The name the package installs the player under, where "player" would be too generic a command.
std::string installedPlayerFileName() {
    return std::string("velmora-player") + paths::executableSuffix();
}

// The player program in the editor's folder: "player" in a build folder, "velmora-player" beside
// an installed editor; nothing when neither is there.
std::optional<std::string> playerBeside(const std::string& editorFolder) {
    if (editorFolder.empty())
        return std::nullopt;
    for (const std::string& name : {playerFileName(), installedPlayerFileName()})
        if (isRegularFile(editorFolder + name))
            return editorFolder + name;
    return std::nullopt;
}

} // namespace

std::optional<std::string> findPlayer(const std::string& editorFolder,
                                      std::string_view searchPath) {
    if (auto beside = playerBeside(editorFolder))
        return beside;
    const std::string name = playerFileName();
    while (!searchPath.empty()) {
        const std::size_t end = searchPath.find(kSearchPathSeparator);
        const std::string_view folder = searchPath.substr(0, end);
        searchPath =
            end == std::string_view::npos ? std::string_view{} : searchPath.substr(end + 1);
        if (folder.empty())
            continue;
        const std::string candidate = withSeparator(std::string(folder)) + name;
        if (isRegularFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

Copy copyReplacing(const std::string& source, const std::string& target) {
    Copy copy{source, target, false, {}};
    std::error_code ec;
    if (fs::equivalent(source, target, ec)) {
        copy.ok = true;
        return copy;
    }
    if (!fs::exists(source, ec)) {
        copy.reason =
            reasonOf(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
        return copy;
    }
    if (fs::is_directory(source, ec)) {
        copy.reason = reasonOf(std::make_error_code(std::errc::is_a_directory));
        return copy;
    }
    const std::string temporary = temporaryBeside(target);
    // copy_file gives the new file the source's permissions, the run bit included.
    if (!fs::copy_file(source, temporary, fs::copy_options::none, ec)) {
        copy.reason = reasonOf(ec);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return copy;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        copy.reason = reasonOf(ec);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return copy;
    }
    copy.ok = true;
    return copy;
}

BuildResult build(const std::string& editorFolder, const std::string& gameFile,
                  const std::string& folder, const std::string& name) {
    const std::string target = withSeparator(folder) + name;
    BuildResult result;
    result.player = {playerBeside(editorFolder).value_or(editorFolder + playerFileName()),
                     target + paths::executableSuffix(),
                     false,
                     {}};
    result.game = {gameFile, target + ".pgt", false, {}};
    if (!nameFitsFileName(name)) {
        const std::string reason = "nazwa gry „" + name + "” nie może być nazwą pliku";
        result.player.reason = reason;
        result.game.reason = reason;
        return result;
    }
    if (const std::string collision = collisionOf(result, name); !collision.empty()) {
        result.player.reason = collision;
        result.game.reason = collision;
        return result;
    }
    std::error_code ec;
    const std::uintmax_t playerSize = fs::file_size(result.player.source, ec);
    const std::uintmax_t gameSize = fs::file_size(result.game.source, ec);
    result.player = copyReplacing(result.player.source, result.player.target);
    result.game = copyReplacing(result.game.source, result.game.target);
    // Success is told only when both files stand there as copied, whatever happened meanwhile.
    for (auto [copy, size] : {std::pair{&result.player, playerSize}, {&result.game, gameSize}}) {
        if (copy->ok && !inPlace(*copy, size)) {
            copy->ok = false;
            copy->reason = "po skopiowaniu pliku nie ma na miejscu";
        }
    }
    return result;
}

std::string buildMessage(const BuildResult& result) {
    if (result.ok())
        return "Gra zapisana poprawnie.";
    std::string text = "Gra nie została zapisana poprawnie.";
    auto describe = [&text](const Copy& copy, const char* what) {
        if (copy.ok)
            return;
        text += "\nNie udało się skopiować ";
        text += what;
        text += " „" + copy.source + "” do „" + copy.target + "”: " + copy.reason + ".";
    };
    describe(result.player, "programu gracza");
    describe(result.game, "pliku gry");
    return text;
}

} // namespace velmora::distribution
