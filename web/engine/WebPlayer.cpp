// The web edition's engine: the terminal player's session (the player's engine, screen model,
// saved game and colour scheme) compiled to WebAssembly, with a small set of plain C exports for
// the page (no binding library: it would double the module's size and cost a call per line).
//
// The page writes the game file and the side files it keeps in the browser's storage into the
// module's in-memory file system before vm_start(): the game at kGamePath, the saved games and
// "Opcje.ini" in kSideFolder, the reader's place (a saved game of its own) in kPlaceFolder.
// After a save, a change of colours or a move it reads the side file back and keeps it.
// Everything else (the paragraph loads, the inventory, the display-line rule, the reserved
// targets, the saved game's rules) is the player's own code.
//
// Texts come out as UTF-8 decoded from Windows-1250 by the player's one table, one column for
// every byte as the terminal player shows them (Screen::printable). A returned pointer stays
// valid until the next call that returns text; vm_text_size() is its length in bytes.
#include "Choices.h"
#include "Colours.h"
#include "Cp1250.h"
#include "ErrorText.h"
#include "GameFormat.h"
#include "Place.h"
#include "ProfileLines.h"
#include "ProfileStore.h"
#include "ReaderText.h"
#include "SavedGame.h"
#include "Screen.h"
#include "Session.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

constexpr const char* kGamePath = "/game/game.pgt";
constexpr const char* kSideFolder = "/side/";
constexpr const char* kPlaceFolder = "/place/";

std::unique_ptr<term::Session> g_session;
colours::Scheme g_scheme; // as read at start and after every change
std::string g_text;       // the text last returned

const char* give(std::string text) {
    g_text = std::move(text);
    return g_text.c_str();
}

std::string forPage(std::string_view bytes) {
    return cp1250::toUtf8(Screen::printable(bytes));
}

// A colour value as the page's 0xRRGGBB, or -1 for a value with no RGB of its own (a system
// colour, no colour): the page then keeps its default.
int cssColour(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    if (v & 0xFF000000u)
        return -1;
    const unsigned r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    return static_cast<int>((r << 16) | (g << 8) | b);
}

// For every display line, what the player wrote there, one character a line: 'p' a header or logo
// line (a drawing to keep as it is), '1' to '4' the row of that choice, 'e' the inventory row, '.'
// the paragraph text and anything else. A row's mark covers the display lines its wrapped text
// still takes; a later write counts display lines as they then stand, as the screen's rule does.
std::string lineKinds(const term::Session& session) {
    const Screen& screen = session.screen();
    const Engine& engine = session.engine();
    const std::size_t count = screen.displayLines().size();
    std::string kinds(count, '.');
    const auto mark = [&](int row, char kind) {
        const auto first = static_cast<std::size_t>(row);
        if (first >= count)
            return;
        const std::size_t hard = screen.hardLineOf(first);
        for (std::size_t r = first; r < count && screen.hardLineOf(r) == hard; ++r)
            kinds[r] = kind;
    };
    if (engine.CurrentParagraph == game::kTargetStart) {
        for (int r = 0; r < game::kLogoLines; ++r)
            mark(Screen::kLogoRow + r, 'p');
    } else if (engine.HeaderShown) {
        for (int r = 0; r < Screen::kHeaderLines; ++r)
            mark(Screen::kHeaderRow + r, 'p');
    }
    for (int k = 1; k <= game::kChoices; ++k)
        if (engine.hasChoice(k))
            mark(Screen::choiceRow(k), static_cast<char>('0' + k));
    if (!engine.Inventory.empty())
        mark(Screen::kInventoryRow, 'e');
    // A "+" before the mark of a display line that continues the hard line of the one above.
    std::string out;
    out.reserve(count * 2);
    for (std::size_t r = 0; r < count; ++r) {
        if (r > 0 && screen.hardLineOf(r) == screen.hardLineOf(r - 1))
            out += '+';
        out += kinds[r];
    }
    return out;
}

// The rows the player writes below the paragraph text: the offered choices and the inventory,
// each with its kind ('1' to '4', 'e'), in UTF-8.
std::vector<std::pair<char, std::string>> rowsBelowText(const Engine& engine) {
    std::vector<std::pair<char, std::string>> rows;
    for (int k = 1; k <= game::kChoices; ++k)
        if (engine.hasChoice(k))
            rows.emplace_back(static_cast<char>('0' + k),
                              forPage(Screen::choiceLine(k, engine.ChoiceLabels[k - 1])));
    if (!engine.Inventory.empty())
        rows.emplace_back('e', forPage(Screen::inventoryLine(engine.Inventory)));
    return rows;
}

// How much of a paragraph's text the live region reads out: a longer text is cut and marked
// with "…", and the reader reads on in the screen.
constexpr std::size_t kAnnouncedText = 1000;

// What a screen reader is told after a move (ReaderText.h), one a line.
std::string announcement(const Engine& engine) {
    std::string out;
    for (const std::string& line : readerLines(engine, kAnnouncedText)) {
        if (!out.empty())
            out += '\n';
        out += forPage(line);
    }
    return out;
}

// The screen of a paragraph for the reading layout, which has no fixed rows: the whole text, then
// the rows below it, one a line, each as "K\t" and its text ("t" the text, "1" to "4" a choice,
// "e" the inventory). Nothing on the start screen, whose logo the display lines hold.
std::string reading(const Engine& engine) {
    if (engine.CurrentParagraph == game::kTargetStart)
        return {};
    std::string out = "t\t" + forPage(engine.ParagraphText);
    for (const auto& [kind, row] : rowsBelowText(engine))
        out += "\n" + std::string(1, kind) + "\t" + row;
    return out;
}

// How many hashes a structure sketch keeps: enough to tell "most paragraphs shared" from "almost
// none" within a few percent, about a kilobyte of the browser's storage whatever the game's size.
constexpr std::size_t kSketchHashes = 64;

// 64 bits of a text, mixed so that every bit depends on every byte (the sketch keeps the least).
std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// What the saves refer to, in brief: every paragraph (a section named by a number as the player
// writes it, the start screen aside, which most games share) with the targets of its offered
// choices, hashed; the sketch is their count and the kSketchHashes least hashes, 16 hex digits
// each, as "count:hash,hash,…". Two sketches tell about how many paragraphs two games share with
// the same choices (the page compares them), which the texts do not enter: a new edition that
// mends the texts is the same game.
std::string structureSketch() {
    std::vector<std::uint64_t> hashes;
    // One pass over the file's lines by the store's grammar: the store's reads look through a
    // section again for every key, three times as long (a third of a second in the browser for a
    // game of 20,000 paragraphs). A section or key written twice counts once, the first, as the
    // store reads it.
    const std::optional<std::string> bytes = readFileBytes(kGamePath);
    const std::string_view text = bytes ? std::string_view(*bytes) : std::string_view();
    std::optional<std::string_view> paragraph; // the name of the paragraph's section being read
    std::array<std::optional<std::string_view>, game::kChoices> labels, targets;
    std::unordered_set<std::string_view> seen;
    const auto endOfParagraph = [&] {
        if (!paragraph)
            return;
        std::string element(*paragraph);
        for (int k = 0; k < game::kChoices; ++k) {
            const game::Choice choice = game::choiceOf(k + 1, labels[k], targets[k]);
            element += '>';
            if (choice.offered())
                element += std::to_string(choice.playerTarget);
        }
        hashes.push_back(hashOf(element));
    };
    for (std::size_t at = byteOrderMarkSize(text); at < text.size();) {
        const std::size_t end = lineEndAt(text, at);
        const std::string_view line = text.substr(at, end - at);
        at = nextLineAt(text, end);
        if (const auto header = headerName(line)) {
            endOfParagraph();
            const auto number = game::plainNumber(*header);
            const bool counted =
                number && *number != game::kTargetStart && seen.insert(*header).second;
            paragraph = counted ? header : std::nullopt;
            labels = {};
            targets = {};
            continue;
        }
        const auto key = paragraph ? entryKey(line) : std::nullopt;
        for (int k = 0; key && k < game::kChoices; ++k) {
            if (!labels[k] && sameName(*key, game::kKeyChoiceLabels[k]))
                labels[k] = entryValue(line);
            if (!targets[k] && sameName(*key, game::kKeyChoiceTargets[k]))
                targets[k] = entryValue(line);
        }
    }
    endOfParagraph();
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    std::string out = std::to_string(hashes.size()) + ":";
    for (std::size_t i = 0; i < hashes.size() && i < kSketchHashes; ++i) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hashes[i]));
        out += (i ? "," : "") + std::string(hex);
    }
    return out;
}

// The texts vm_text() gives.
enum Text {
    GameName = 0,
    AuthorText = 1,
    AuthorMail = 2,
    AuthorPage = 3,
    Input = 4,
    Error = 5,
    SavedGamePath = 6,
    OptionsPath = 7,
    Announcement = 8,
    Identity = 9,
    PlacePath = 10,
    Lines = 11,   // the display lines, top to bottom, each ended by "\n"
    Kinds = 12,   // lineKinds()
    Reading = 13, // reading()
    Sketch = 14,  // structureSketch(), of the game file (no session needed)
};

} // namespace

extern "C" {

// Starts (or starts again) the game at the start screen, at the window player's width.
EMSCRIPTEN_KEEPALIVE void vm_start() {
    g_session.reset(); // the old session lets go of the game file first
    g_session = std::make_unique<term::Session>(kGamePath, kSideFolder, Screen::kDefaultColumns);
    g_session->start();
    g_scheme = g_session->scheme();
}

// One key, by the character it types (term::keyForChar: "1" to "4", Enter, "s" save, "l" load,
// "q" quit); 0 empties the input line. Returns the outcome as a number (term::Outcome).
EMSCRIPTEN_KEEPALIVE int vm_press(int ch) {
    const term::Key key = ch == 0 ? term::Key{term::Command::Erase} : term::keyForChar(ch);
    return static_cast<int>(g_session->press(key));
}

// The width of the screen the engine draws (and the page shows on a wide screen).
EMSCRIPTEN_KEEPALIVE int vm_columns() {
    return Screen::kDefaultColumns;
}
EMSCRIPTEN_KEEPALIVE int vm_ended() {
    return g_session->ended() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int vm_paragraph() {
    return g_session->engine().CurrentParagraph;
}
// Whether there is a move to take back ("c" undoes it).
EMSCRIPTEN_KEEPALIVE int vm_can_undo() {
    return g_session->engine().canUndo() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vm_text(int which) {
    if (which == OptionsPath)
        return give(colours::optionsPath(kSideFolder));
    if (which == Sketch)
        return give(structureSketch());
    const Engine& engine = g_session->engine();
    switch (which) {
    case GameName:
        return give(forPage(engine.GameName));
    case AuthorText:
        return give(forPage(engine.AuthorText));
    case AuthorMail:
        return give(forPage(engine.AuthorMail));
    case AuthorPage:
        return give(forPage(engine.AuthorPage));
    case Input:
        return give(g_session->input());
    case Error:
        return give(forPage(g_session->error()));
    case SavedGamePath:
        return give(g_session->savedGamePath());
    case Announcement:
        return give(announcement(engine));
    case Identity:
        return give(place::gameIdentity(engine));
    case PlacePath:
        return give(saved::path(kPlaceFolder, engine.GameName));
    case Lines: {
        // Made printable and decoded once for the whole screen (a very long paragraph has
        // thousands of lines); printable() turns the line ends into "?", which are put back.
        const std::vector<std::string>& lines = g_session->screen().displayLines();
        std::size_t size = 0;
        for (const std::string& line : lines)
            size += line.size() + 1;
        std::string all;
        all.reserve(size);
        for (const std::string& line : lines) {
            all += line;
            all += '\n';
        }
        all = Screen::printable(all);
        std::size_t end = 0;
        for (const std::string& line : lines) {
            end += line.size();
            all[end++] = '\n';
        }
        return give(cp1250::toUtf8(all));
    }
    case Kinds:
        return give(lineKinds(*g_session));
    case Reading:
        return give(reading(engine));
    default:
        return give({});
    }
}

// The length in bytes of the text last returned (the page decodes it without looking for its end).
EMSCRIPTEN_KEEPALIVE int vm_text_size() {
    return static_cast<int>(g_text.size());
}

// Keeps the reader's place (the paragraph, the inventory and the moves to take back, Place.h) in
// kPlaceFolder. Returns the error box's text, or empty text.
EMSCRIPTEN_KEEPALIVE const char* vm_keep_place() {
    try {
        const Engine& engine = g_session->engine();
        place::keep(engine, saved::path(kPlaceFolder, engine.GameName));
    } catch (const std::exception& e) {
        return give(cp1250::toUtf8(cp1250::fromUtf8Lossy(errorBoxText(e.what()))));
    }
    return give({});
}

// Puts the reader back on the kept place with its moves to take back (without a readable kept
// place: nothing changes). Returns the error box's text, or empty text.
EMSCRIPTEN_KEEPALIVE const char* vm_restore_place() {
    try {
        Engine& engine = g_session->engine();
        const auto kept = place::read(saved::path(kPlaceFolder, engine.GameName));
        if (kept && g_session->resume(*kept) == term::Outcome::Failed)
            return give(forPage(g_session->error()));
    } catch (const std::exception& e) {
        return give(cp1250::toUtf8(cp1250::fromUtf8Lossy(errorBoxText(e.what()))));
    }
    return give({});
}

EMSCRIPTEN_KEEPALIVE int vm_background() {
    return cssColour(g_scheme.background);
}
EMSCRIPTEN_KEEPALIVE int vm_text_colour() {
    return cssColour(g_scheme.text);
}

// Stores the scheme in the options file in its text form; the page applies it and keeps the
// file. Returns the error box's text, or empty text.
EMSCRIPTEN_KEEPALIVE const char* vm_set_scheme(int background, int text) {
    const std::string path = colours::optionsPath(kSideFolder);
    try {
        colours::writeScheme(path, {background, text});
        g_scheme = colours::readScheme(path);
    } catch (const std::exception& e) {
        return give(cp1250::toUtf8(cp1250::fromUtf8Lossy(errorBoxText(e.what()))));
    }
    return give({});
}

// Stores the high-contrast scheme (Colours.h), as vm_set_scheme does.
EMSCRIPTEN_KEEPALIVE const char* vm_high_contrast() {
    const colours::Scheme scheme = colours::highContrast();
    return vm_set_scheme(scheme.background, scheme.text);
}

// The colours the page offers, by index 0 to vm_basic_colours() - 1: the name ("clNavy"), its
// 0xRRGGBB and its colour value.
EMSCRIPTEN_KEEPALIVE int vm_basic_colours() {
    return colours::kBasicColourCount;
}
EMSCRIPTEN_KEEPALIVE const char* vm_basic_colour_name(int index) {
    return give(colours::basicColourName(index));
}
EMSCRIPTEN_KEEPALIVE int vm_basic_colour_value(int index) {
    return colours::TextToColour(colours::basicColourName(index));
}
EMSCRIPTEN_KEEPALIVE int vm_basic_colour_rgb(int index) {
    return cssColour(vm_basic_colour_value(index));
}

} // extern "C"
