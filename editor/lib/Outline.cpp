/*
 * Builds the rows of the "Spis" page in two passes. The first pass walks the game's sections once.
 * It keeps each visible section the player loads as a paragraph other than the start, takes its
 * first words, counts its offered choices and marks Ending when one of them leads to the end
 * target. The second pass ORs each checker finding's State flag into the row of its section,
 * matched through foldName. stateName and statesText turn the flags into Polish names in
 * kAllStates order.
 */
#include "Outline.h"

#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <unordered_map>

namespace velmora::outline {
namespace {

// Only the five rules that have a State flag map to one; every other rule gives 0, which outlineOf
// skips.
unsigned stateOf(check::Rule rule) {
    switch (rule) {
    case check::Rule::Unreachable:
        return Unreachable;
    case check::Rule::MissingTarget:
        return MissingTarget;
    case check::Rule::EmptyText:
        return Empty;
    case check::Rule::TextOverflow:
        return Overflow;
    case check::Rule::Stuck:
        return Stuck;
    default:
        return 0;
    }
}

} // namespace

// Whole words only: when the byte just past the cut is not a blank, the cut falls inside a word,
// so it backs up to the last blank. If there is no blank, or it is at position 0, the word is cut
// mid-way. With "ala ma kota", limit 6 gives "ala ma…" because text[6] is a blank, and limit 5
// backs up from "ala m" to "ala…". Text within the limit comes back whole with no mark.
std::string firstWords(std::string_view text, std::size_t limit) {
    text = trimBlanks(text);
    if (text.size() <= limit)
        return std::string(text);
    std::string_view cut = text.substr(0, limit);
    if (text[limit] != ' ') {
        const auto blank = cut.find_last_of(' ');
        if (blank != std::string_view::npos && blank > 0)
            cut = cut.substr(0, blank);
    }
    // Trimming drops blanks left at the end of the cut before the Windows-1250 "…" byte is added.
    return std::string(trimBlanks(cut)) + '\x85';
}

std::vector<Row> outlineOf(std::string_view bytes, const std::vector<check::Finding>& findings) {
    std::vector<Row> rows;
    // Lets the second pass reach a row from a finding's section name in one lookup.
    std::unordered_map<std::string, std::size_t> byName; // folded section name -> row
    const GameScan scan(bytes);
    for (const auto& s : scan.sections()) {
        if (!s.visible || GameScan::isMain(s))
            continue;
        const auto number = playerParagraphNumber(s.name);
        // Skips names the player does not read as a number, and the start paragraph.
        if (!number || *number == game::kTargetStart)
            continue;
        Row row;
        row.number = *number;
        row.section = std::string(s.name);
        row.line = s.line;
        if (const auto* text = GameScan::entry(s, game::kKeyText))
            row.firstWords = firstWords(text->value());
        for (const auto& c : GameScan::choices(s)) {
            if (!c.offered())
                continue;
            ++row.choices;
            if (c.playerTarget == game::kTargetEnd)
                row.states |= Ending;
        }
        // emplace keeps the first row for a folded name, so findings go to the first such
        // paragraph.
        byName.emplace(foldName(s.name), rows.size());
        rows.push_back(std::move(row));
    }
    for (const auto& f : findings) {
        const unsigned state = stateOf(f.rule);
        if (state == 0)
            continue;
        if (const auto it = byName.find(foldName(f.section)); it != byName.end())
            rows[it->second].states |= state;
    }
    return rows;
}

std::vector<Row> outlineOf(std::string_view bytes) {
    return outlineOf(bytes, check::checkGame(bytes));
}

const char* stateName(State state) {
    switch (state) {
    case Ending:
        return "zakończenie";
    case Unreachable:
        return "nieosiągalny";
    case MissingTarget:
        return "brak celu";
    case Empty:
        return "pusty";
    case Overflow:
        return "za długi";
    case Stuck:
        return "bez wyjścia";
    }
    // Reached for a value that is not a single enumerator, such as a combination of flags.
    return "?";
}

std::string statesText(unsigned states) {
    std::string out;
    for (const unsigned s : kAllStates)
        if (states & s) {
            if (!out.empty())
                out += ", ";
            out += stateName(static_cast<State>(s));
        }
    return out;
}

} // namespace velmora::outline
