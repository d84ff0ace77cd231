// The parsed form of a profile file, shared by the store's reads and writes.
//
// The document keeps the file's bytes and, once an edit or a list of names needs it, a table of
// its sections; edits replace or insert lines without touching any other byte, and serialize()
// joins the lines again. Lines before the first header form a section without a header, which
// no read or write names. The grammar (headers, entries, names) is ProfileLines.h's.
//
// A read of one section does not index the file: it scans for that section's header and keeps
// what it found, so the reads of one paragraph scan the file once.
#pragma once

#include "ProfileLines.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class ProfileDocument {
public:
    explicit ProfileDocument(std::string bytes);
    // A document over bytes someone else keeps alive: `owner` holds them as long as it lives.
    ProfileDocument(std::string_view bytes, std::shared_ptr<const void> owner);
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
    // out only when an edit needs them.
    struct Section {
        std::string_view name; // trimmed; empty for the lines before the first header
        bool hasHeader = false;
        bool erased = false;
        std::string_view raw;    // the section's bytes, while it is unedited
        std::vector<Line> lines; // after the first edit; lines[0] is the header
        bool split = false;
    };

    void index() const;
    Section* find(std::string_view name);
    std::optional<std::string_view> scanFor(std::string_view name) const;
    std::string_view keep(std::string text);
    void splitLines(Section& s);
    void endLastLine();

    std::string m_owned;
    std::shared_ptr<const void> m_owner;
    std::string_view m_bytes;
    std::string_view m_newLine;      // for the lines an edit adds
    std::deque<std::string> m_arena; // text of the lines the edits made

    // The index, built by the first call that needs every section.
    mutable bool m_indexed = false;
    mutable std::vector<Section> m_sections;
    mutable std::unordered_map<std::string, std::size_t> m_first; // folded name -> first section

    // Before the index: the sections reads asked for (folded name -> the bytes from the header
    // line to the next header, or nothing when missing), a few at most.
    mutable std::unordered_map<std::string, std::optional<std::string_view>> m_found;
    mutable std::mutex m_lazy; // guards the index and the last read, which const reads fill
};

} // namespace velmora
