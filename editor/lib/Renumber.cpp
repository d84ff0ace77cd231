#include "Renumber.h"

#include "Choices.h"
#include "Cp1250.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <random>
#include <set>

namespace velmora::renumber {
namespace {

bool isReserved(std::int32_t n) {
    return n == game::kTargetStart || n == game::kTargetEnd || n == game::kTargetLoad;
}

// The target the player reads from an entry's value.
std::int32_t targetOf(std::string_view value) {
    return game::playerTargetOf(value);
}

bool isTargetKey(const ScanEntry& e) {
    for (const char* key : game::kKeyChoiceTargets)
        if (sameName(e.key(), key))
            return true;
    return false;
}

// The paragraph numbers the labelled choices of a section lead to, choice 1 to 4 in turn.
std::vector<std::int32_t> offeredTargets(const ScanSection& section) {
    std::vector<std::int32_t> targets;
    for (const auto& c : GameScan::choices(section))
        if (c.offered())
            targets.push_back(c.playerTarget);
    return targets;
}

// One in-place edit of the file: the bytes from `begin` to `end` become the number.
struct Edit {
    std::size_t begin = 0, end = 0;
    std::int32_t number = 0;
};

// The edit of a header line: everything between its "[" and the first "]" after it becomes the
// new name (blanks inside the brackets go with the old one).
Edit renamedHeader(std::string_view bytes, const ScanSection& s, std::int32_t number) {
    auto open = static_cast<std::size_t>(s.name.data() - bytes.data());
    while (bytes[open - 1] != '[')
        --open;
    const auto close = bytes.find(']', open);
    return {open, close, number};
}

// The edit of an entry line: everything after its first "=" becomes the number.
Edit rewrittenEntry(std::string_view bytes, const ScanEntry& e, std::int32_t number) {
    const auto begin = static_cast<std::size_t>(e.value().data() - bytes.data());
    return {begin, begin + e.value().size(), number};
}

// The numbers in reading order: breadth first from the start screen, then the rest by number.
std::vector<std::int32_t>
readingOrder(const GameScan& scan, const std::map<std::int32_t, const ScanSection*>& paragraphs) {
    std::vector<std::int32_t> order;
    std::set<std::int32_t> seen;
    std::deque<const ScanSection*> queue;
    if (const auto* start = scan.find(game::kSectionStart))
        queue.push_back(start);
    while (!queue.empty()) {
        const auto* section = queue.front();
        queue.pop_front();
        for (const auto n : offeredTargets(*section)) {
            const auto it = paragraphs.find(n);
            if (it == paragraphs.end() || !seen.insert(n).second)
                continue;
            order.push_back(n);
            queue.push_back(it->second);
        }
    }
    for (const auto& [n, section] : paragraphs)
        if (seen.insert(n).second)
            order.push_back(n);
    return order;
}

// Whether two new numbers stand next to each other.
bool adjacent(std::int32_t a, std::int32_t b) {
    return a - b == 1 || b - a == 1;
}

// Repairs choices into a neighbouring number by swapping numbers among the paragraphs not in
// `fixed` (see the header); notes what is left.
void separateNeighbours(const std::map<std::int32_t, const ScanSection*>& paragraphs,
                        const std::set<std::int32_t>& fixed, std::mt19937_64& random,
                        Result& result) {
    auto& number = result.map;
    // Both ends of every choice between two different paragraphs, as the paragraphs' old numbers.
    std::map<std::int32_t, std::vector<std::int32_t>> linked;
    std::vector<std::pair<std::int32_t, std::int32_t>> choices;
    for (const auto& [n, section] : paragraphs)
        for (const auto t : offeredTargets(*section))
            if (t != n && paragraphs.count(t)) {
                linked[n].push_back(t);
                linked[t].push_back(n);
                choices.emplace_back(n, t);
            }
    std::vector<std::int32_t> movable;
    for (const auto& [n, section] : paragraphs)
        if (!fixed.count(n))
            movable.push_back(n);
    const auto around = [&](std::int32_t p) {
        int count = 0;
        const auto it = linked.find(p);
        if (it != linked.end())
            for (const auto q : it->second)
                count += adjacent(number[p], number[q]);
        return count;
    };
    // A swap of p's number with q's, kept when it clears the choice and leaves fewer such
    // choices around both (or, when no swap does, as many: a step out of a dead end).
    const auto trySwap = [&](std::int32_t p, std::int32_t q, std::int32_t from, std::int32_t to,
                             bool sideways) {
        if (p == q)
            return false;
        const int before = around(p) + around(q);
        std::swap(number[p], number[q]);
        const int after = around(p) + around(q);
        if (!adjacent(number[from], number[to]) &&
            (after < before || (sideways && after == before)))
            return true;
        std::swap(number[p], number[q]);
        return false;
    };
    constexpr int kPasses = 30;
    for (int pass = 0; pass < kPasses && movable.size() > 1; ++pass) {
        bool left = false;
        for (const auto& [from, to] : choices) {
            if (!adjacent(number[from], number[to]))
                continue;
            std::vector<std::int32_t> ends;
            for (const auto p : {from, to})
                if (!fixed.count(p))
                    ends.push_back(p);
            if (ends.empty())
                continue;
            bool repaired = false;
            // Every other paragraph in turn, from a place the generator draws.
            for (int sideways = 0; sideways < 2 && !repaired; ++sideways)
                for (const auto p : ends) {
                    const std::size_t offset = random() % movable.size();
                    for (std::size_t k = 0; k < movable.size() && !repaired; ++k)
                        repaired = trySwap(p, movable[(offset + k) % movable.size()], from, to,
                                           sideways == 1);
                    if (repaired)
                        break;
                }
            left |= !repaired;
        }
        // A step sideways may have moved a neighbour elsewhere: look again.
        for (const auto& [from, to] : choices)
            left |= adjacent(number[from], number[to]) && !(fixed.count(from) && fixed.count(to));
        if (!left)
            break;
    }
    for (const auto& [from, to] : choices)
        if (adjacent(number[from], number[to])) {
            const auto* section = paragraphs.at(from);
            result.notes.push_back(
                {NoteKind::NeighbourTarget, section->line, std::string(section->name), number[to]});
        }
}

} // namespace

Result renumberGame(std::string_view bytes, const Options& options) {
    const GameScan scan(bytes);

    Result result;
    // The paragraphs, by number: their visible sections.
    std::map<std::int32_t, const ScanSection*> paragraphs;
    for (const auto& s : scan.sections()) {
        if (GameScan::isMain(s))
            continue;
        const auto n = playerParagraphNumber(s.name);
        if (!n) {
            result.notes.push_back({NoteKind::NonNumericSection, s.line, std::string(s.name), 0});
        } else if (*n == game::kTargetEnd || *n == game::kTargetLoad) {
            result.notes.push_back({NoteKind::ReservedSection, s.line, std::string(s.name), *n});
        } else if (*n != game::kTargetStart) {
            if (s.visible)
                paragraphs.emplace(*n, &s);
            else
                result.notes.push_back(
                    {NoteKind::DuplicateSection, s.line, std::string(s.name), *n});
        }
    }

    std::set<std::int32_t> kept;
    for (const auto n : options.keep) {
        if (isReserved(n))
            throw KeepError("numer " + std::to_string(n) +
                            " jest zastrzeżony (0, -1 i -2 nie są paragrafami) i nie może być "
                            "zachowany");
        if (!paragraphs.count(n))
            throw KeepError("nie ma paragrafu " + std::to_string(n) + " do zachowania");
        kept.insert(n);
    }

    // Targets into missing paragraphs: their numbers stay free.
    std::set<std::int32_t> taken = kept;
    for (const auto& s : scan.sections()) {
        if (GameScan::isMain(s))
            continue;
        for (const auto& e : s.entries()) {
            if (!isTargetKey(e))
                continue;
            const auto n = targetOf(e.value());
            if (isReserved(n) || paragraphs.count(n))
                continue;
            taken.insert(n);
            result.notes.push_back({NoteKind::MissingTarget, e.line(), std::string(s.name), n});
        }
    }

    result.readingOrder = readingOrder(scan, paragraphs);
    std::vector<std::int32_t> pool;
    const std::size_t wanted = paragraphs.size() - kept.size();
    for (std::int32_t n = 1; pool.size() < wanted; ++n)
        if (!taken.count(n))
            pool.push_back(n);
    // With keepFirst the first paragraph read takes the first number and stays out of the shuffle.
    const bool pinFirst = options.shuffle && options.keepFirst && !result.readingOrder.empty() &&
                          !kept.count(result.readingOrder.front()) && !pool.empty();
    std::mt19937_64 random(options.seed);
    if (options.shuffle) {
        const std::size_t from = pinFirst ? 1 : 0;
        for (std::size_t i = pool.size(); i > from + 1; --i)
            std::swap(pool[i - 1], pool[from + random() % (i - from)]);
    }
    auto next = pool.begin();
    for (const auto n : result.readingOrder)
        result.map[n] = kept.count(n) ? n : *next++;
    if (options.shuffle) {
        std::set<std::int32_t> fixed = kept;
        if (pinFirst)
            fixed.insert(result.readingOrder.front());
        separateNeighbours(paragraphs, fixed, random, result);
    }

    // The edits, in file order (a header stands before its entries): the new bytes are the old
    // ones with each edit's range replaced.
    std::vector<Edit> edits;
    std::size_t grown = 0;
    const auto edit = [&](const Edit& e) {
        edits.push_back(e);
        grown += game::sectionName(e.number).size();
    };
    for (const auto& s : scan.sections()) {
        if (GameScan::isMain(s))
            continue;
        if (const auto n = playerParagraphNumber(s.name)) {
            const auto it = result.map.find(*n);
            if (it != result.map.end() && it->second != *n) {
                edit(renamedHeader(bytes, s, it->second));
                ++result.headersRenamed;
            }
        }
        for (const auto& e : s.entries()) {
            if (!isTargetKey(e))
                continue;
            const auto it = result.map.find(targetOf(e.value()));
            if (it == result.map.end() || it->second == it->first)
                continue;
            edit(rewrittenEntry(bytes, e, it->second));
            ++result.targetsRewritten;
        }
    }
    result.bytes.reserve(bytes.size() + grown);
    std::size_t done = 0;
    for (const auto& e : edits) {
        result.bytes += bytes.substr(done, e.begin - done);
        result.bytes += game::sectionName(e.number);
        done = e.end;
    }
    result.bytes += bytes.substr(done);
    std::stable_sort(result.notes.begin(), result.notes.end(),
                     [](const Note& a, const Note& b) { return a.line < b.line; });
    return result;
}

std::optional<std::vector<std::int32_t>> parseNumberList(std::string_view text) {
    std::vector<std::int32_t> numbers;
    if (trimBlanks(text).empty())
        return numbers;
    for (;;) {
        const auto comma = text.find(',');
        const auto n = playerParagraphNumber(trimBlanks(text.substr(0, comma)));
        if (!n)
            return std::nullopt;
        numbers.push_back(*n);
        if (comma == std::string_view::npos)
            return numbers;
        text.remove_prefix(comma + 1);
    }
}

std::string describe(const Note& note) {
    const auto name = "\"" + cp1250::toUtf8(note.section) + "\"";
    switch (note.kind) {
    case NoteKind::DuplicateSection:
        return "sekcja " + name +
               " występuje ponownie (gracz czyta tylko pierwszą); dostaje ten sam nowy numer";
    case NoteKind::MissingTarget:
        return "wybór w sekcji " + name + " prowadzi do nieistniejącego paragrafu " +
               std::to_string(note.number) + "; cel zostaje, a numer " +
               std::to_string(note.number) + " pozostaje wolny";
    case NoteKind::ReservedSection:
        return "sekcja " + name + " nosi numer zastrzeżony (" + std::to_string(note.number) +
               "), gracz jej nie pokazuje; zostaje bez zmian";
    case NoteKind::NeighbourTarget:
        return "po przetasowaniu wybór w sekcji " + name +
               " (numer sprzed zmiany) nadal prowadzi do sąsiedniego numeru " +
               std::to_string(note.number) + ": żadna z wypróbowanych zamian tego nie usunęła";
    case NoteKind::NonNumericSection:
        return "sekcja " + name +
               " nie jest numerem paragrafu, który gracz odczyta; zostaje bez zmian";
    }
    return {};
}

std::string mappingCsv(const Result& result) {
    std::string csv = "stary,nowy\n";
    for (const auto& [from, to] : result.map)
        csv += std::to_string(from) + "," + std::to_string(to) + "\n";
    return csv;
}

std::string defaultOutputPath(const std::string& gamePath) {
    std::filesystem::path path(gamePath);
    const auto extension =
        path.has_extension() ? path.extension().string() : std::string(".") + game::kExtension;
    path.replace_filename(path.stem().string() + "-przenumerowana" + extension);
    return path.string();
}

} // namespace velmora::renumber
