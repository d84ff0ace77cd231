#include "GameScan.h"

#include "GameFormat.h"
#include "ProfileDocument.h"
#include "ProfileStore.h"

namespace velmora {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view line) {
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

} // namespace

GameScan::GameScan(std::string_view all) {
    std::size_t pos = 0;
    int number = 0;
    while (pos < all.size()) {
        std::size_t end = pos;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n')
            ++end;
        std::size_t next = end;
        if (next < all.size())
            next += (all[next] == '\r' && next + 1 < all.size() && all[next + 1] == '\n') ? 2 : 1;
        const std::string_view line = all.substr(pos, end - pos);
        pos = next;
        ++number;

        const auto text = skipBlanks(line);
        if (!text.empty() && text.front() == '[') {
            const auto rest = text.substr(1);
            ScanSection section;
            section.name = std::string(trimBlanks(rest.substr(0, rest.find(']'))));
            section.line = number;
            section.folded = foldName(section.name);
            section.visible = m_visible.try_emplace(section.folded, m_sections.size()).second;
            m_sections.push_back(std::move(section));
            continue;
        }
        if (m_sections.empty() || text.empty() || text.front() == ';')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const auto key = trimBlanks(line.substr(0, eq));
        m_sections.back().entries.push_back(
            ScanEntry{std::string(key), std::string(line.substr(eq + 1)), number, foldName(key)});
    }
}

bool GameScan::sameName(std::string_view a, std::string_view b) {
    return foldName(a) == foldName(b);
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
    const auto n = parseInt32(sectionName);
    if (!n || game::sectionName(*n) != sectionName)
        return std::nullopt;
    return n;
}

} // namespace velmora
