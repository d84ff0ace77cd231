/*
 * Counts an author's statistics from one GameScan of the bytes, reading only the visible section
 * of each name and skipping the title block. Choices, endings and add-texts include the start
 * screen; paragraphs, words, characters and the longest wrapped text leave it out.
 */
#include "GameStats.h"

#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileStore.h"

#include <algorithm>
#include <unordered_set>

namespace velmora {
namespace {

// Only space and tab separate words: "a  b\t" counts 2, and an empty text counts 0.
int countWords(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

// Equality of two add-texts that counts how often it is asked.
struct CountedEqual {
    std::size_t* count;
    bool operator()(std::string_view a, std::string_view b) const {
        ++*count;
        return a == b;
    }
};

} // namespace

GameStats gameStats(std::string_view bytes, int columns, std::size_t* itemComparisons) {
    const GameScan scan(bytes);
    GameStats stats;
    std::size_t comparisons = 0;
    // The set keeps views into `bytes`, which outlive it, and its equality adds each call it
    // answers to `comparisons`.
    std::unordered_set<std::string_view, std::hash<std::string_view>, CountedEqual> seen(
        0, std::hash<std::string_view>{}, CountedEqual{&comparisons});
    for (const auto& s : scan.sections()) {
        if (!s.visible || GameScan::isMain(s))
            continue;
        for (const auto& c : GameScan::choices(s)) {
            if (!c.offered())
                continue;
            ++stats.choices;
            if (c.playerTarget == game::kTargetEnd)
                ++stats.endings;
        }
        if (const auto* add = GameScan::entry(s, game::kKeyAdd);
            add && !add->value().empty() && seen.insert(add->value()).second)
            stats.items.emplace_back(add->value());
        if (s.name == game::kSectionStart)
            continue;
        ++stats.paragraphs;
        const auto* text = GameScan::entry(s, game::kKeyText);
        if (!text)
            continue;
        stats.words += countWords(text->value());
        stats.characters += static_cast<int>(text->value().size());
        // At least one column, so a zero or negative width still wraps.
        const int lines =
            static_cast<int>(Screen::wrap(text->value(), std::max(1, columns)).size());
        // Strictly greater, so of equally long texts the first one keeps the title.
        if (lines > stats.longestTextLines) {
            stats.longestTextLines = lines;
            stats.longestTextParagraph = std::string(s.name);
        }
    }
    if (itemComparisons)
        *itemComparisons = comparisons;
    return stats;
}

} // namespace velmora
