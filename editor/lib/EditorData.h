// The editor's game-file data that needs no widgets: the title block and start screen that Open
// reads and Save writes, the twelve entries of a paragraph, the paragraph-number lists, and the
// rule that turns a field's line breaks into blanks.
//
// Every text here is Windows-1250 bytes, as in the game file; the windows convert at their edge.
#pragma once

#include "GameFormat.h"
#include "ProfileStore.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::editor {

// The fields of the first two tabs: section "Glowne" (without "Data") and section "0".
struct TitleBlock {
    std::string author;                              // Autor
    std::string name;                                // Nazwa
    std::string page;                                // StronaWWW
    std::string mail;                                // EMail
    std::array<std::string, 3> header;               // Naglowek1 to Naglowek3
    bool headerShown = game::kDefaultHeaderShown;    // Naglowek
    std::array<std::string, game::kLogoLines> logo;  // Linia1 to Linia10
    std::array<std::string, game::kChoices> labels;  // Pierwsza to Czwarta
    std::array<std::string, game::kChoices> targets; // PierwszaNr to CzwartaNr
};

// The twelve entries of a paragraph section, in the order the editor reads and writes them.
struct Paragraph {
    std::string text;                                // Text
    std::string add;                                 // Dodaj
    std::string remove1;                             // Usun1
    std::string remove2;                             // Usun2
    std::array<std::string, game::kChoices> labels;  // Pierwsza to Czwarta
    std::array<std::string, game::kChoices> targets; // PierwszaNr to CzwartaNr
};

inline constexpr std::size_t kTitleBlockEntries = 27; // Save: 26 fields and the "Data" stamp
inline constexpr std::size_t kParagraphEntries = 12;  // Save paragraph

// Open's 26 reads of the title block's field table (FieldTable.h), each with the editor's default
// ("Brak autora", "Gra bez nazwy", true for "Naglowek", empty text for the rest). Never fails.
TitleBlock readTitleBlock(const ProfileStore& store);

// Save's 27 entries: the title block's 26 fields in the table's order (a flag as "1" or "0"),
// last "Data" in "Glowne" with `stamp`. Every value passes through oneLine().
std::vector<ProfileEntry> titleBlockEntries(const TitleBlock& fields, std::string_view stamp);

// The load step's twelve reads of `section` (the paragraph's field table), each with empty text
// as default. Never fails.
Paragraph readParagraph(const ProfileStore& store, std::string_view section);

// Save paragraph's twelve entries of `section` in the table's order. Every value passes through
// oneLine().
std::vector<ProfileEntry> paragraphEntries(std::string_view section, const Paragraph& fields);

// Whether `name` is among `sections` as the store matches names (velmora::sameName: blanks
// around them and the letter case of ASCII and the Windows-1250 letters do not count). Add
// paragraph asks it before writing, so "Ą1" finds "[ą1]" and its text is kept.
bool hasSection(const std::vector<std::string>& sections, std::string_view name);

// Add paragraph's write: the empty "Text" of a new paragraph `section`, unless a section of that
// name exists (by hasSection()), whose entries are then left as they are. Whether it wrote.
// Throws the store's WriteError as WriteString does.
bool addParagraph(ProfileStore& store, std::string_view section);

// The paragraph-number list of the editor's drop-downs, from the game file's section names:
// sorted as text without regard to letter case (ASCII and the Windows-1250 letters), a name
// that stands twice kept once (its first spelling), and without "0" and "Glowne" (matched by
// velmora::sameName()). "1", "10", "11", "2": numbers are not compared as numbers.
std::vector<std::string> paragraphList(const std::vector<std::string>& sections);

// A field's text as one line of the game file: every line break (CR LF, lone CR or lone LF)
// becomes one blank.
std::string oneLine(std::string_view text);

} // namespace velmora::editor
