#include "GameSpelling.h"

#include "GameFormat.h"

#include <algorithm>
#include <unordered_set>

namespace velmora::spell {
namespace {

// Whether the programs read `key` of `section` as text that a reader or player sees.
bool isCheckedField(const ScanSection& section, const ScanEntry& entry) {
    const auto is = [&entry](std::string_view key) { return GameScan::sameName(entry.key(), key); };
    if (GameScan::isMain(section)) {
        return is(game::kKeyAuthor) || is(game::kKeyName) ||
               std::any_of(game::kKeyHeaderLines.begin(), game::kKeyHeaderLines.end(), is);
    }
    if (section.name == game::kSectionStart)
        for (int i = 1; i <= game::kLogoLines; ++i)
            if (is(game::logoKey(i)))
                return true;
    return is(game::kKeyText) || is(game::kKeyAdd) || is(game::kKeyRemove1) ||
           is(game::kKeyRemove2) ||
           std::any_of(game::kKeyChoiceLabels.begin(), game::kKeyChoiceLabels.end(), is);
}

} // namespace

std::vector<Misspelling> misspellingsOf(const GameScan& game, const Spelling& spelling) {
    std::vector<Misspelling> out;
    std::vector<std::uint8_t> first;
    for (const auto& section : game.sections()) {
        if (!section.visible)
            continue;
        GameScan::markFirstOfEachKey(section, first);
        for (std::size_t i = 0; i < section.entries().size(); ++i) {
            const ScanEntry& entry = section.entries()[i];
            // Of a key written twice the programs read the first.
            if (!first[i] || !isCheckedField(section, entry))
                continue;
            std::unordered_set<std::string> listed;
            for (const WordSpan& w : spelling.misspelt(entry.value())) {
                std::string word(entry.value().substr(w.offset, w.length));
                if (listed.insert(word).second)
                    out.push_back({std::string(section.name), std::string(entry.key()),
                                   entry.line(), std::move(word)});
            }
        }
    }
    return out;
}

} // namespace velmora::spell
