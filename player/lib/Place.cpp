/*
 * Keeps the reader's place between runs: the current paragraph, the inventory and the move history
 * go to a per-game file and are offered back later. The file is named by a hash of the game file's
 * resolved path and its title block, so different games, or one game at two paths, keep separate
 * places. keep builds the whole INI text and saves it in one write; read parses it back, dropping
 * reserved targets; offered checks the paragraphs against the game file as it now stands, and
 * restore puts the result into the engine.
 */
#include "Place.h"

#include "GameFormat.h"
#include "ProfileStore.h"
#include "SafeSave.h"
#include "SavedGame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace velmora::place {

namespace {

// 16 hex digits of the FNV-1a hash of `fields`, each closed by a byte no field holds, so that
// "ab"+"c" differs from "a"+"bc".
std::string identityOf(std::initializer_list<const std::string*> fields) {
    // The 64-bit FNV offset basis; each byte is XORed in, then multiplied by the FNV prime.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const std::string* field : fields) {
        for (const char c : *field) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
        h ^= 0xFF;
        h *= 0x100000001b3ull;
    }
    char hex[17];
    // Zero-padded to 16 hex digits, which with the terminating NUL fill the 17-byte buffer
    // exactly.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string canonicalPath(const std::string& file) {
    std::error_code error;
    // Resolves links, "." and ".." as far as the path exists, so one game opened by different
    // relative paths gives one identity; failing that the absolute path, failing both the text as
    // given.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    if (error)
        resolved = std::filesystem::absolute(file, error);
    return error ? file : resolved.string();
}

} // namespace

std::string gameIdentity(const Engine& engine) {
    return identityOf(
        {&engine.GameName, &engine.AuthorText, &engine.AuthorPage, &engine.AuthorMail});
}

std::string placeIdentity(const Engine& engine) {
    const std::string file = canonicalPath(engine.gameFile().path());
    return identityOf(
        {&file, &engine.GameName, &engine.AuthorText, &engine.AuthorPage, &engine.AuthorMail});
}

std::string path(const std::string& folder, const Engine& engine) {
    // folder must end in a separator, as sideFolder's result does.
    return folder + placeIdentity(engine) + kExtension;
}

namespace {

bool isPlace(std::int32_t paragraph) {
    // The reserved targets -1 and -2 are no place a reader can be kept on.
    return paragraph != game::kTargetEnd && paragraph != game::kTargetLoad;
}

void entry(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\r\n");
}

} // namespace

void keep(const Engine& engine, const std::string& file) {
    // An inventory is made of one-line values, so it never holds a line end; one that did would
    // change the file's structure, and is refused rather than written.
    const auto oneLine = [&](const std::string& inventory) {
        if (inventory.find_first_of("\r\n") != std::string::npos)
            throw WriteError(file, "ekwipunek zawiera koniec wiersza");
    };
    // Every inventory is checked before anything is written, so a refused one leaves the file as
    // it was.
    oneLine(engine.Inventory);
    for (const Engine::Move& move : engine.history())
        oneLine(move.inventory);
    std::string text;
    text += "[" + std::string(saved::kSection) + "]\r\n";
    entry(text, saved::kKeyParagraph, std::to_string(engine.CurrentParagraph));
    entry(text, saved::kKeyInventory, engine.Inventory);
    text += "[" + std::string(kHistorySection) + "]\r\n";
    // Moves are numbered from 1, oldest first, in the deque's order.
    entry(text, kKeyCount, std::to_string(engine.history().size()));
    std::size_t i = 0;
    for (const Engine::Move& move : engine.history()) {
        ++i;
        entry(text, saved::kKeyParagraph + std::to_string(i), std::to_string(move.paragraph));
        entry(text, saved::kKeyInventory + std::to_string(i), move.inventory);
    }
    // The whole text is the file's new content; the callback's string argument is not used.
    SafeSave(file, LinkPolicy::replace).save([&](std::string) { return text; });
}

std::optional<Kept> read(const std::string& file) {
    const ProfileStore store(file);
    const ProfileSection place = store.ReadSection(saved::kSection);
    const auto paragraph = place.value(saved::kKeyParagraph);
    if (!paragraph)
        return std::nullopt;
    const auto number = parseInt32(*paragraph);
    // A paragraph that does not parse, or is -1 or -2, makes the whole file count as no place.
    if (!number || !isPlace(*number))
        return std::nullopt;
    Kept kept;
    kept.paragraph = *number;
    kept.inventory = place.ReadString(saved::kKeyInventory, "");
    const ProfileSection history = store.ReadSection(kHistorySection);
    const std::int32_t count = history.ReadInteger(kKeyCount, 0);
    for (std::int32_t i = 1; i <= count; ++i) {
        const auto at = history.value(saved::kKeyParagraph + std::to_string(i));
        const auto move = at ? parseInt32(*at) : std::nullopt;
        // A bad move is skipped alone: with Count=3 and entry 2 unreadable, moves 1 and 3 are
        // kept.
        if (!move || !isPlace(*move))
            continue;
        kept.history.push_back(
            {*move, history.ReadString(saved::kKeyInventory + std::to_string(i), "")});
        if (kept.history.size() > Engine::kHistoryLimit)
            kept.history.pop_front();
    }
    return kept;
}

bool worthOffering(const Kept& kept) {
    return kept.paragraph != game::kTargetStart;
}

std::optional<Kept> offered(const Engine& engine, const std::string& file) {
    std::optional<Kept> kept = read(file);
    // The game file may have changed since the place was kept, so the paragraph must still be
    // found in it.
    if (!kept || !worthOffering(*kept) || !engine.hasParagraph(kept->paragraph))
        return std::nullopt;
    auto& history = kept->history;
    const auto gone = std::find_if(history.rbegin(), history.rend(), [&](const Engine::Move& m) {
        return !engine.hasParagraph(m.paragraph);
    });
    // The last move whose paragraph is gone, and every move before it, are dropped: history 5, 9,
    // 12 with 9 gone keeps 12 only; with none gone, gone.base() is begin() and nothing is erased.
    history.erase(history.begin(), gone.base());
    return kept;
}

std::string question(const Kept& kept) {
    return "Kontynuowa\xE6 od paragrafu " + std::to_string(kept.paragraph) + "?";
}

void restore(Engine& engine, const Kept& kept) {
    // The history is set only after enterPlace returns, so when it throws the engine's history is
    // left untouched.
    engine.enterPlace(kept.paragraph, kept.inventory);
    engine.setHistory(kept.history);
}

void forget(const std::string& file) {
    std::error_code ignored;
    // Errors are ignored, so forgetting a place that was never kept does nothing.
    std::filesystem::remove(file, ignored);
}

} // namespace velmora::place
