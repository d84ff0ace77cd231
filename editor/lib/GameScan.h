// A game file read once, line by line, for the author's tools (checker, statistics).
//
// The scan reads by the file's one grammar (ProfileLines.h): headers, entries, line ends, the
// byte-order mark and name matching are the store's. Of several sections (or keys in one
// section) whose names match only the first is read: that one is "visible". Lines before the
// first header belong to no section.
//
// Unlike the store, the scan keeps the line number (1-based) of every header and entry, so that
// a finding can point at the line an author has to edit.
//
// The tools read a whole game through this scan only (checker, renumbering, find and replace,
// spelling, statistics, outline, book, walk, exchange formats, the story map). The one
// other reader is the store (ProfileStore over ProfileDocument), kept for the player and for
// reads of one section (the editor's pages, `velmora get`): it finds a paragraph by scanning for
// its header alone, about 6 µs a paragraph on a 100,000-paragraph game against about 1 s for a
// scan of the whole file (bench/ReaderBench.cpp), and keeps no line numbers, which the checker's
// findings and the in-place edits of renumbering and replacing need.
#pragma once

#include "Choices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

struct ScanEntry {
    std::string key;   // trimmed, as written
    std::string value; // byte for byte
    int line = 0;
    std::string folded; // the key as names are compared
};

struct ScanSection {
    std::string name; // trimmed, as written
    int line = 0;     // of the header
    bool visible = false;
    std::vector<ScanEntry> entries; // file order, duplicates included
    std::string folded;             // the name as names are compared
};

class GameScan {
public:
    explicit GameScan(std::string_view bytes);

    // Every section with a header, in file order (case twins included).
    const std::vector<ScanSection>& sections() const { return m_sections; }

    // The visible section of that name, as the store finds it; nullptr when missing.
    const ScanSection* find(std::string_view name) const;
    // The first entry of `key` in the section, as the store reads it; nullptr when missing.
    static const ScanEntry* entry(const ScanSection& section, std::string_view key);
    // The value of that entry, as a view into the scan; nothing when missing.
    static std::optional<std::string_view> valueIn(const ScanSection& section,
                                                   std::string_view key);
    // The section's four choices by the choice rule (Choices.h), viewing the scan's values.
    static std::array<game::Choice, game::kChoices> choices(const ScanSection& section);
    // The value the store reads from a visible section, or nothing when section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Whether the section is the title block "Glowne" (in any letter case).
    static bool isMain(const ScanSection& section);
    // Whether two names match as the store matches them.
    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<ScanSection> m_sections;
    std::unordered_map<std::string, std::size_t> m_visible; // folded name -> index
};

// The paragraph number that the player reads a section name as: the name must be the number
// written in decimal without leading zeros or plus sign ("0", "7", "-3"). Nothing otherwise.
std::optional<std::int32_t> playerParagraphNumber(std::string_view sectionName);

} // namespace velmora
