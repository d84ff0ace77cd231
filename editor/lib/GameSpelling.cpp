#include "GameSpelling.h"

#include "FieldTable.h"

#include <algorithm>
#include <unordered_set>

namespace velmora::spell {
namespace {

// Whether the programs read the entry as text that a reader or player sees (the field tables).
bool isCheckedField(const ScanSection& section, const ScanEntry& entry) {
    return editor::isReaderText(section.name, entry.key());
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
