// The parsed form of a profile file, shared by the store's reads and writes.
//
// The document keeps the file's bytes and a table of its lines grouped by section; edits replace
// or insert lines without touching any other byte, and serialize() joins the lines again. Lines
// before the first header form a section without a header, which no read or write names.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class ProfileDocument {
public:
    explicit ProfileDocument(std::string bytes);
    ProfileDocument(const ProfileDocument&) = delete;
    ProfileDocument& operator=(const ProfileDocument&) = delete;

    // The value of the first entry `key` in the first section `section`, names folded.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Every section name in file order, as written between the brackets (blanks trimmed).
    std::vector<std::string> sectionNames() const;

    // Replaces the value in place, or inserts "key=value" after the last entry of the section,
    // or appends the section at the end. The caller has checked the names.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every section of that name; whether one was there.
    bool erase(std::string_view section);

    std::string serialize() const;

private:
    struct Line {
        std::string_view text; // without its line end
        std::string_view eol;  // "\r\n", "\n", "\r" or empty at the end of the file
    };
    // A section is the run of bytes from its header to the next header. Its lines are split
    // out only when an edit needs them, so reading a large file costs one scan for headers.
    struct Section {
        std::string_view name; // trimmed; empty for the lines before the first header
        bool hasHeader = false;
        bool erased = false;
        std::string_view raw;    // the section's bytes, while it is unedited
        std::vector<Line> lines; // after the first edit; lines[0] is the header
        bool split = false;
    };

    Section* find(std::string_view name);
    const Section* find(std::string_view name) const;
    std::string_view keep(std::string text);
    void splitLines(Section& s);
    void endLastLine();

    std::string m_bytes;
    std::deque<std::string> m_arena; // text of the lines the edits made
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t> m_first; // folded name -> first section
};

// Names compare without regard to letter case (ASCII and the Windows-1250 letters) and with
// blanks around them ignored.
std::string foldName(std::string_view name);
std::string_view trimBlanks(std::string_view text);

} // namespace velmora
