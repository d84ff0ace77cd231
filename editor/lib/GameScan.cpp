#include "GameScan.h"

#include "GameFormat.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

namespace velmora {

GameScan::GameScan(std::string_view all) {
    int number = 0;
    forEachFileLine(all, [&](std::string_view line, std::string_view) {
        ++number;
        if (const auto name = headerName(line)) {
            ScanSection section;
            section.name = std::string(*name);
            section.line = number;
            section.folded = foldName(section.name);
            section.visible = m_visible.try_emplace(section.folded, m_sections.size()).second;
            m_sections.push_back(std::move(section));
            return;
        }
        const auto key = entryKey(line);
        if (m_sections.empty() || !key)
            return;
        m_sections.back().entries.push_back(
            ScanEntry{std::string(*key), std::string(entryValue(line)), number, foldName(*key)});
    });
}

bool GameScan::sameName(std::string_view a, std::string_view b) {
    return velmora::sameName(a, b);
}

bool GameScan::isMain(const ScanSection& section) {
    return sameName(section.name, game::kSectionMain);
}

const ScanSection* GameScan::find(std::string_view name) const {
    const auto it = m_visible.find(foldName(name));
    return it == m_visible.end() ? nullptr : &m_sections[it->second];
}

const ScanEntry* GameScan::entry(const ScanSection& section, std::string_view key) {
    const auto folded = foldName(key);
    for (const auto& e : section.entries)
        if (e.folded == folded)
            return &e;
    return nullptr;
}

std::optional<std::string_view> GameScan::valueIn(const ScanSection& section,
                                                  std::string_view key) {
    const auto* e = entry(section, key);
    if (!e)
        return std::nullopt;
    return e->value;
}

std::array<game::Choice, game::kChoices> GameScan::choices(const ScanSection& section) {
    return game::sectionChoices([&](std::string_view key) { return valueIn(section, key); });
}

std::optional<std::string> GameScan::value(std::string_view section, std::string_view key) const {
    const auto* s = find(section);
    if (!s)
        return std::nullopt;
    const auto* e = entry(*s, key);
    if (!e)
        return std::nullopt;
    return e->value;
}

std::optional<std::int32_t> playerParagraphNumber(std::string_view sectionName) {
    return game::plainNumber(sectionName);
}

} // namespace velmora
