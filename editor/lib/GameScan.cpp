#include "GameScan.h"

#include "GameFormat.h"
#include "Memory.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <bit>
#include <limits>
#include <unordered_set>

namespace velmora {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// FNV-1a over the name as names are compared (trimmed, folded), without building that name.
std::size_t foldedHash(std::string_view name) {
    name = trimBlanks(name);
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= foldByte(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    // The finaliser of MurmurHash3: every bit of the state reaches the low bits the table uses
    // (FNV's low bits alone cluster numbered names into long runs of a linear probe).
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

// sameName() for names already trimmed (every name and key the scan yields is): most pairs
// differ in length or in the first letter, and equal ones are mostly equal byte for byte.
bool sameTrimmed(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldByte(static_cast<unsigned char>(a[i])) !=
            foldByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::uint32_t size32(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

} // namespace

GameScan::GameScan(std::string_view all) {
    // A paragraph the editor writes holds a dozen entries in about 600 bytes: reserving for that
    // saves the copies of growing, and trimming afterwards returns what a sparser file left.
    m_entries.reserve(all.size() / 48 + 16);
    preferLargePages(m_entries.data(), m_entries.capacity() * sizeof(ScanEntry));
    m_sections.reserve(all.size() / 512 + 16);
    std::vector<std::size_t> firstEntry;
    firstEntry.reserve(m_sections.capacity());
    std::uint32_t number = 0;
    forEachFileLine(all, [&](std::string_view line, std::string_view) {
        ++number;
        if (const auto name = headerName(line)) {
            ScanSection section;
            section.name = *name;
            section.line = static_cast<int>(number);
            m_sections.push_back(section);
            firstEntry.push_back(m_entries.size());
            return;
        }
        if (m_sections.empty())
            return;
        const auto key = entryKey(line);
        if (!key)
            return;
        const auto value = entryValue(line);
        ScanEntry e;
        e.m_key = key->data();
        e.m_keySize = size32(key->size());
        e.m_value = value.data();
        e.m_valueSize = size32(value.size());
        e.m_line = number;
        m_entries.push_back(e);
    });
    if (m_entries.capacity() > m_entries.size() + m_entries.size() / 4 + 64)
        m_entries.shrink_to_fit();
    if (m_sections.capacity() > m_sections.size() + m_sections.size() / 4 + 64)
        m_sections.shrink_to_fit();
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const std::size_t end = i + 1 < m_sections.size() ? firstEntry[i + 1] : m_entries.size();
        m_sections[i].m_entries = m_entries.data() + firstEntry[i];
        m_sections[i].m_count = end - firstEntry[i];
    }

    // The first section of every name is the visible one.
    m_visible.assign(std::bit_ceil(2 * m_sections.size() + 2), kNone);
    const std::size_t mask = m_visible.size() - 1;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        auto& s = m_sections[i];
        for (std::size_t slot = foldedHash(s.name) & mask;; slot = (slot + 1) & mask) {
            if (m_visible[slot] == kNone) {
                m_visible[slot] = size32(i);
                s.visible = true;
                break;
            }
            if (sameTrimmed(m_sections[m_visible[slot]].name, s.name))
                break;
        }
    }
}

bool GameScan::sameName(std::string_view a, std::string_view b) {
    return velmora::sameName(a, b);
}

bool GameScan::isMain(const ScanSection& section) {
    return sameTrimmed(section.name, game::kSectionMain);
}

const ScanSection* GameScan::find(std::string_view name) const {
    name = trimBlanks(name);
    const std::size_t mask = m_visible.size() - 1;
    for (std::size_t slot = foldedHash(name) & mask;; slot = (slot + 1) & mask) {
        if (m_visible[slot] == kNone)
            return nullptr;
        const auto& s = m_sections[m_visible[slot]];
        if (sameTrimmed(s.name, name))
            return &s;
    }
}

const ScanEntry* GameScan::entry(const ScanSection& section, std::string_view key) {
    key = trimBlanks(key);
    for (const auto& e : section.entries())
        if (sameTrimmed(e.key(), key))
            return &e;
    return nullptr;
}

void GameScan::markFirstOfEachKey(const ScanSection& section, std::vector<std::uint8_t>& first) {
    const auto entries = section.entries();
    first.assign(entries.size(), 1);
    // A paragraph's dozen keys are compared pairwise; a longer section's go through a table.
    constexpr std::size_t kPairwise = 32;
    if (entries.size() <= kPairwise) {
        for (std::size_t i = 1; i < entries.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (sameTrimmed(entries[j].key(), entries[i].key())) {
                    first[i] = 0;
                    break;
                }
        return;
    }
    std::unordered_set<std::string> seen;
    seen.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        first[i] = seen.insert(foldName(entries[i].key())).second;
}

std::optional<std::string_view> GameScan::valueIn(const ScanSection& section,
                                                  std::string_view key) {
    const auto* e = entry(section, key);
    if (!e)
        return std::nullopt;
    return e->value();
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
    return std::string(e->value());
}

std::optional<std::int32_t> playerParagraphNumber(std::string_view sectionName) {
    return game::plainNumber(sectionName);
}

} // namespace velmora
