/*
 * Reads and writes the editor's title block and paragraphs by walking the field tables row by row,
 * reaching each model member through the row's accessor instead of naming it. Reading asks the
 * ProfileStore for each key with the row's default. Writing flattens each value with oneLine, and
 * for the title block appends the date stamp. Section names are matched the store's way (sameName,
 * foldName), both when adding a paragraph and when building the drop-down list.
 */
#include "EditorData.h"

#include "FieldTable.h"
#include "ProfileLines.h"

#include <algorithm>

namespace velmora::editor {

TitleBlock readTitleBlock(const ProfileStore& store) {
    TitleBlock t;
    for (const TitleBlockField& row : titleBlockFields()) {
        // A row with a flag accessor is a check box. It is read as a bool, with the member's
        // initial value in TitleBlock as the fallback. Any other row is text, falling back to the
        // row's def, or to the editor's default text when def is nullptr.
        if (row.flag)
            row.flag(t) = store.ReadBool(row.section, row.key, row.flag(t));
        else
            row.text(t) = store.ReadString(row.section, row.key,
                                           row.def ? row.def : game::kEditorDefaultText);
    }
    return t;
}

std::vector<ProfileEntry> titleBlockEntries(const TitleBlock& fields, std::string_view stamp) {
    std::vector<ProfileEntry> out;
    // The reserve fits exactly while the table has 26 rows plus the stamp; another count still
    // works, only with a reallocation.
    out.reserve(kTitleBlockEntries);
    TitleBlock f = fields; // the members are reached through the table's accessors
    for (const TitleBlockField& row : titleBlockFields())
        out.push_back(
            {row.section, row.key, oneLine(row.flag ? flagText(row.flag(f)) : row.text(f))});
    // The stamp goes last, after every field row, and is flattened like the fields.
    out.push_back({game::kSectionMain, game::kKeyDate, oneLine(stamp)});
    return out;
}

Paragraph readParagraph(const ProfileStore& store, std::string_view section) {
    Paragraph p;
    for (const ParagraphField& row : paragraphFields())
        row.text(p) = store.ReadString(section, row.key, game::kEditorDefaultText);
    return p;
}

std::vector<ProfileEntry> paragraphEntries(std::string_view section, const Paragraph& fields) {
    std::vector<ProfileEntry> out;
    out.reserve(kParagraphEntries);
    // Copied because the accessors take a non-const model.
    Paragraph f = fields;
    for (const ParagraphField& row : paragraphFields())
        out.push_back({std::string(section), row.key, oneLine(row.text(f))});
    return out;
}

bool hasSection(const std::vector<std::string>& sections, std::string_view name) {
    return std::any_of(sections.begin(), sections.end(),
                       [name](const std::string& s) { return sameName(s, name); });
}

bool addParagraph(ProfileStore& store, std::string_view section) {
    // On a match nothing is written and false is returned, so the existing paragraph's text
    // survives.
    if (hasSection(store.ReadSections(), section))
        return false;
    // Only Text is written; readParagraph supplies empty text for the other eleven keys while they
    // are missing.
    store.WriteString(section, game::kKeyText, "");
    return true;
}

std::vector<std::string> paragraphList(const std::vector<std::string>& sections) {
    // Keeps the folded name as the sort key and points back into `sections` for the original
    // spelling. The pointers stay valid because `sections` is not changed during the call.
    struct Item {
        std::string key;
        const std::string* name;
    };
    std::vector<Item> items;
    items.reserve(sections.size());
    for (const std::string& s : sections)
        if (!sameName(s, game::kSectionStart) && !sameName(s, game::kSectionMain))
            items.push_back({foldName(s), &s});
    // Stable, so of names that differ only in case the first in the file is the one kept.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.key < b.key; });
    std::vector<std::string> out;
    out.reserve(items.size());
    // After sorting, names equal when folded sit side by side, so comparing with the previous key
    // drops every later spelling. Sections "0", "A2", "a2", "1" give "1", "A2".
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i == 0 || items[i].key != items[i - 1].key)
            out.push_back(*items[i].name);
    return out;
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR directly followed by LF is one break: the LF is skipped, so "a\r\nb" gives "a b",
        // not "a  b". A lone CR gives one blank too.
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace velmora::editor
