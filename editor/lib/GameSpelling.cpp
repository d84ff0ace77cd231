#include "GameSpelling.h"

#include "FieldTable.h"

#include <algorithm>
#include <unordered_set>

namespace velmora::spell {
namespace {

// Whether the programs read the entry as text that a reader or player sees (the field tables).
bool isCheckedField(const ScanSection& section, const ScanEntry& entry) {
    return editor::isReaderText(section.name, entry.key);
}

} // namespace

std::vector<Misspelling> misspellingsOf(const GameScan& game, const Spelling& spelling) {
    std::vector<Misspelling> out;
    for (const auto& section : game.sections()) {
        if (!section.visible)
            continue;
        for (const auto& entry : section.entries) {
            // Of a key written twice the programs read the first.
            if (GameScan::entry(section, entry.key) != &entry || !isCheckedField(section, entry))
                continue;
            std::unordered_set<std::string> listed;
            for (const WordSpan& w : spelling.misspelt(entry.value)) {
                std::string word = entry.value.substr(w.offset, w.length);
                if (listed.insert(word).second)
                    out.push_back({section.name, entry.key, entry.line, std::move(word)});
            }
        }
    }
    return out;
}

} // namespace velmora::spell
