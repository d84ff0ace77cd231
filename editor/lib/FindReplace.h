// Find and replace over a whole game: the texts an author writes, in every paragraph, the title
// block and the start screen.
//
// What is searched: the texts of the editor's field tables (FieldTable.h), its lines and the
// paragraph's text, each in its model's sections, and only the entries the programs read (the
// visible section of each name and the first entry of each key, as GameScan.h finds them):
//   - section "Glowne" and section "0" (the start screen): the title block's texts (the name,
//     the author, the header lines, the logo lines, the start screen's choices ...);
//   - every paragraph (a section whose name the player reads as a number other than 0): the
//     paragraph's texts (Text, the choices, what it adds and removes).
// Targets, flags and dates are never searched: they are no author's prose. Sections the player
// never looks up are skipped too. Matches are reported section by section in file order; inside
// a section in reading order (what the reader meets first: the game's name, the logo, the
// paragraph's text; then the choices; then the rest, in the order of the field table); leftmost
// first inside a value, never overlapping.
//
// Texts are Windows-1250 bytes (the callers convert at their edge). Matching is byte for byte;
// `ignoreCase` folds letters as the file's names fold (ProfileLines.h: ASCII and the Polish
// letters, Ą/ą, Ł/ł, ...); `wholeWord` accepts a match only when no letter, digit or "_" touches
// either end of it.
//
// A replacement changes the values of the matched entries and nothing else: every other byte of
// the file stays. It is refused (ReplaceError, before anything is written) when the new text holds
// a line break, when the file would come out with another list of sections or keys (a header or
// an "=" in a name), or when the file changed since the matches were listed. The write is one
// atomic write under the writers' lock (SafeSave.h), so a reader or a crash sees the old file or
// the new one. An undo record restores the old bytes, but only while the file still holds exactly
// what the replacement wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::findtext {

// A refusal or failure of a replacement or an undo; what() is Polish, UTF-8. Nothing was written.
class ReplaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Query {
    std::string text; // Windows-1250; an empty text finds nothing
    bool ignoreCase = false;
    bool wholeWord = false;
    std::string field; // a key of searchableFields() (names folded) to search only it; or empty
};

// The keys that can be searched, each once: the paragraph's, then the title block's, each in
// the order matches are reported.
const std::vector<std::string>& searchableFields();
// The key as searchableFields() spells it, or nothing when `name` is none of them.
std::optional<std::string> fieldNamed(std::string_view name);

struct Match {
    std::string section;                      // as written in the file ("Glowne", "0", "12")
    std::optional<std::int32_t> paragraph;    // the number the player reads; nothing for "Glowne"
    std::string field;                        // the key, spelled as searchableFields() spells it
    int line = 0;                             // of the entry in the file, 1-based
    std::size_t offset = 0, length = 0;       // of the match in the value (bytes = characters)
    std::string before, found, after;         // context: up to kContext bytes around, and the match
    bool cutBefore = false, cutAfter = false; // whether the value goes on past the context
};
inline constexpr std::size_t kContext = 30;

// Every match of the query in the game's bytes. Never throws.
std::vector<Match> findInGame(std::string_view bytes, const Query& query);

// One change of a replacement: the match and the context as it will read.
struct Change {
    Match match;
    std::string replacement;
};

struct Plan {
    std::vector<Change> changes; // those chosen, in the order of findInGame
    std::string result;          // the file's bytes with them made
};

// The file's bytes with the chosen matches replaced by `replacement` (Windows-1250). `chosen`,
// when given, holds one flag per match of findInGame(bytes, query); else every match is chosen.
// Throws ReplaceError for a line break in the replacement, a `chosen` of another length, or a
// result whose sections or keys differ from the file's.
Plan planReplace(std::string_view bytes, const Query& query, std::string_view replacement,
                 const std::vector<bool>* chosen = nullptr);

// What undoes one replacement in a file.
struct UndoRecord {
    std::string path;
    std::string before; // the bytes the replacement replaced
    std::string after;  // the bytes it wrote
};

// Replaces in the file at `path` as planReplace() does, reading and writing under the lock. When
// `expected` is given the file must still hold exactly those bytes (the ones the caller showed
// the matches of), else ReplaceError says the file changed. Returns the plan made and, when
// anything was written, the record that undoes it. Throws WriteError (ProfileStore.h) when the
// file cannot be read or written.
struct Replaced {
    Plan plan;
    std::optional<UndoRecord> undo;
};
Replaced replaceInFile(const std::string& path, const Query& query, std::string_view replacement,
                       const std::vector<bool>* chosen = nullptr,
                       const std::string* expected = nullptr);

// Writes record.before back, under the lock, when the file holds exactly record.after; else
// throws ReplaceError saying why (the file was changed since, or is gone). WriteError as above.
void undoReplace(const UndoRecord& record);

// The context of a match for one line of output: "…" where the value was cut, then before,
// `middle` (the match or its replacement) and after. Windows-1250.
std::string contextLine(const Match& match, std::string_view middle);

} // namespace velmora::findtext
