#include "GameStats.h"

#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileStore.h"

#include <algorithm>

namespace velmora {
namespace {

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

} // namespace

GameStats gameStats(std::string_view bytes, int columns) {
    const GameScan scan(bytes);
    GameStats stats;
    for (const auto& s : scan.sections()) {
        if (!s.visible || GameScan::isMain(s))
            continue;
        for (int k = 0; k < game::kChoices; ++k) {
            const auto* label = GameScan::entry(s, game::kKeyChoiceLabels[k]);
            if (!label || label->value.empty())
                continue;
            ++stats.choices;
            const auto* target = GameScan::entry(s, game::kKeyChoiceTargets[k]);
            if (target && parseInt32(target->value) == game::kTargetEnd)
                ++stats.endings;
        }
        if (const auto* add = GameScan::entry(s, game::kKeyAdd);
            add && !add->value.empty() &&
            std::find(stats.items.begin(), stats.items.end(), add->value) == stats.items.end())
            stats.items.push_back(add->value);
        if (s.name == game::kSectionStart)
            continue;
        ++stats.paragraphs;
        const auto* text = GameScan::entry(s, game::kKeyText);
        if (!text)
            continue;
        stats.words += countWords(text->value);
        stats.characters += static_cast<int>(text->value.size());
        const int lines = static_cast<int>(Screen::wrap(text->value, std::max(1, columns)).size());
        if (lines > stats.longestTextLines) {
            stats.longestTextLines = lines;
            stats.longestTextParagraph = s.name;
        }
    }
    return stats;
}

} // namespace velmora
