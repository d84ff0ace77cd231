/*
 * Gathers import and export between story files and game files. importStory turns Twee or JSON
 * into game bytes and writes them as a new file. exportGame turns game bytes into Twee or JSON and
 * writes them to a chosen output. Both check the output once before converting, and again inside
 * the callback handed to writeOutputs, so a file that appears in between is still refused. The
 * name helpers pick a format from a file's extension, ignoring case through foldName.
 */
#include "Exchange.h"

#include "GameJson.h"
#include "OutputRule.h"
#include "ProfileLines.h"
#include "ProfileStore.h"
#include "Twee.h"

#include <filesystem>

namespace velmora::exchange {
namespace {

// Whether something stands at `path`; standard output is never a file that exists.
bool exists(const std::string& path) {
    // So a standard-output target never counts as an existing file and is never refused as one.
    if (isStandardOutput(path))
        return false;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing. Errors
    // other than a missing file give file_type::none, which also counts as existing.
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

std::string extensionOf(const std::string& path) {
    // "story.JSON" gives ".JSON", which is folded before comparing. A bare ".json" has no
    // extension for std::filesystem, so it is taken as Twee.
    return foldName(std::filesystem::path(path).extension().string());
}

} // namespace

namespace {
std::string existingText(const std::string& path) {
    std::error_code ec;
    // A folder at the path gets a hint to name a file, instead of the advice to delete it.
    if (std::filesystem::is_directory(path, ec))
        return existingOutput(path) + "; podaj nazwę pliku wynikowego";
    return existingOutput(path) +
           "; wynik nie zastępuje istniejącego pliku: usuń go albo wskaż inny plik";
}
} // namespace

ExistingFile::ExistingFile(const std::string& path) : ExchangeError(existingText(path)) {}

Format formatOfName(const std::string& path) {
    return extensionOf(path) == ".json" ? Format::json : Format::twee;
}

const char* formatName(Format format) {
    return format == Format::json ? "json" : "twee";
}

bool hasExtensionOf(const std::string& path, Format format) {
    const auto extension = extensionOf(path);
    return format == Format::json ? extension == ".json"
                                  : extension == ".twee" || extension == ".tw";
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // With an error_code, a missing path or any failure yields false, so names of a file that does
    // not exist are never one file.
    return std::filesystem::equivalent(a, b, ec);
}

std::string withExtension(const std::string& path, const std::string& extension) {
    std::filesystem::path p(path);
    const auto name = p.filename().string();
    // Appends when there is no extension or when the name's last dot is its first byte. "game"
    // gives "game.pgt", "story.twee" gives "story.pgt", and ".story" gives ".story.pgt".
    if (!p.has_extension() || name.rfind('.') == 0)
        return path + extension;
    return p.replace_extension(extension).string();
}

std::vector<std::string> importStory(std::string_view story, Format format,
                                     const std::string& gamePath, bool replaceUnknown) {
    // Refused before converting, so no conversion runs for a target that is already taken.
    if (exists(gamePath))
        throw ExistingFile(gamePath);
    std::string game;
    std::vector<std::string> report;
    if (format == Format::twee) {
        auto result = twee::importTwee(story, {replaceUnknown});
        game = std::move(result.game);
        report = std::move(result.report);
    } else {
        auto result = gamejson::gameFromJson(story, replaceUnknown);
        // JSON yields content that gameBytes serialises; Twee yields the game's bytes directly.
        game = gameBytes(result.content);
        report = std::move(result.report);
    }
    // Passes no game path, since no game is read. The second exists check runs inside the write,
    // catching a file made while converting.
    writeOutputs({}, {{gamePath, OutputKind::game, [&](const std::string&) {
                           if (exists(gamePath))
                               throw ExistingFile(gamePath);
                           return game;
                       }}});
    return report;
}

std::vector<std::string> exportGame(std::string_view game, const std::string& gamePath,
                                    Format format, const std::string& output, Replace replace) {
    // The general output rule goes first, so the game itself or another game file is refused even
    // when `replace` would allow replacing.
    checkOutputs(gamePath, {{output, OutputKind::document, {}}});
    const bool replacing = exists(output);
    // Replacing needs Replace::sameKind and the format's own extension. Exporting JSON onto an
    // existing "notes.txt" throws; onto an existing "old.json" it proceeds.
    if (replacing && (replace == Replace::never || !hasExtensionOf(output, format)))
        throw ExistingFile(output);
    std::vector<std::string> notes;
    const auto text = format == Format::json ? gamejson::gameFileToJson(game, &notes)
                                             : twee::exportTwee(contentOf(game, &notes), &notes);
    writeOutputs(gamePath, {{output, OutputKind::document, [&](const std::string&) {
                                 // An output absent at the first check but present at write time
                                 // is refused; one that existed and was allowed is replaced.
                                 if (!replacing && exists(output))
                                     throw ExistingFile(output);
                                 return text;
                             }}});
    return notes;
}

} // namespace velmora::exchange
