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
// Nothing is copied: names, keys and values are views into the bytes the scan was given, which
// must outlive it unchanged. An entry takes 24 bytes and a section 40, so the scan of a game
// costs about half the file's size on top of the file (a paragraph holds a dozen entries in some
// 600 bytes). Text is decoded from Windows-1250 only where a tool shows or compares it.
//
// The tools read a whole game through this scan only (checker, renumbering, find and replace,
// spelling, statistics, outline, book, walk, exchange formats, the story map). The one
// other reader is the store (ProfileStore over ProfileDocument), kept for the player and for
// reads of one section (the editor's pages, `velmora get`): it finds a paragraph by scanning for
// its header alone, and keeps no line numbers, which the checker's findings and the in-place
// edits of renumbering and replacing need.
#pragma once

#include "Choices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class ScanEntry {
public:
    std::string_view key() const { return {m_key, m_keySize}; }       // trimmed, as written
    std::string_view value() const { return {m_value, m_valueSize}; } // byte for byte
    int line() const { return static_cast<int>(m_line); }

private:
    friend class GameScan;
    const char* m_key = nullptr;
    const char* m_value = nullptr;
    std::uint32_t m_keySize = 0, m_valueSize = 0;
    std::uint32_t m_line = 0;
};

struct ScanSection {
    std::string_view name; // trimmed, as written
    int line = 0;          // of the header
    bool visible = false;
    // file order, duplicates included
    std::span<const ScanEntry> entries() const { return {m_entries, m_count}; }

private:
    friend class GameScan;
    const ScanEntry* m_entries = nullptr;
    std::size_t m_count = 0;
};

class GameScan {
public:
    // `bytes` must outlive the scan unchanged: everything it yields points into them.
    explicit GameScan(std::string_view bytes);
    GameScan(const GameScan&) = delete;
    GameScan& operator=(const GameScan&) = delete;
    GameScan(GameScan&&) = default;
    GameScan& operator=(GameScan&&) = default;

    // Every section with a header, in file order (case twins included).
    const std::vector<ScanSection>& sections() const { return m_sections; }

    // The visible section of that name, as the store finds it; nullptr when missing.
    const ScanSection* find(std::string_view name) const;
    // The first entry of `key` in the section, as the store reads it; nullptr when missing.
    static const ScanEntry* entry(const ScanSection& section, std::string_view key);
    // Which of the section's entries are the first of their key, as the store reads them:
    // first[i] for entries()[i] (`first` is resized; reuse it across sections).
    static void markFirstOfEachKey(const ScanSection& section, std::vector<std::uint8_t>& first);
    // The value of that entry, as a view into the scanned bytes; nothing when missing.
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
    std::vector<ScanEntry> m_entries;
    std::vector<ScanSection> m_sections;
    // The visible sections by name: an open-addressed table of section indexes (empty slots hold
    // kNone), hashed on the folded name, so that no name is copied.
    std::vector<std::uint32_t> m_visible;
};

// The paragraph number that the player reads a section name as: the name must be the number
// written in decimal without leading zeros or plus sign ("0", "7", "-3"). Nothing otherwise.
std::optional<std::int32_t> playerParagraphNumber(std::string_view sectionName);

} // namespace velmora
