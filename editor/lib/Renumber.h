// Renumbering a game: new numbers for its paragraphs, every choice target rewritten to match.
//
// A printed gamebook sends its reader to "paragraph 214"; renumbering lets the author close the
// gaps left by deleted paragraphs (compact numbers 1..N in the order a reader first meets them)
// or shuffle the numbers so that the book does not give its structure away.
//
// renumberGame() works on the bytes of a game file and returns the new bytes; it never touches a
// file. Only the lines that change are rewritten: a renamed paragraph's section header and the
// target entries ("PierwszaNr" to "CzwartaNr") whose paragraph got a new number. Every other byte
// (comments, blank lines, line ends, unknown keys, the order of the sections) stays as it was.
//
// What is renumbered: every paragraph the player can show, that is every section whose name is a
// number written as the player writes it ("7", "-3"; no leading zeros or plus sign) other than
// the start screen "0" and the reserved numbers "-1" and "-2". Everything else is left as it is
// and reported:
//   - the start screen "0" keeps its number; its choices' targets are rewritten like any other;
//   - targets 0 (start screen), -1 (end) and -2 (saved game), and every target the player reads
//     as one of them (empty, missing, not a number), are not touched;
//   - a target naming a number without a paragraph (a missing target) stays as it is, and no
//     paragraph is given that number, so the choice still leads nowhere;
//   - a section named "-1" or "-2" (never shown: the numbers are reserved) keeps its name;
//   - a section whose name is no such number ("007", "+5", "abc", an empty name) keeps its name;
//   - a paragraph whose section stands twice: both headers get the same new number, so the
//     player still reads the first one;
//   - a header line without "]" is left alone.
// A target that gets a new number is written in plain decimal, whatever form it had ("0x14",
// " 20"); a target whose paragraph keeps its number is not touched.
// Targets are rewritten in every section but "Glowne" (unreachable ones included), so the whole
// file stays consistent.
//
// New numbers. Paragraphs listed in `keep` keep their number. The others are put in reading
// order: breadth first from the start screen along the labelled choices (choice 1 to 4 of each
// paragraph in turn), then the paragraphs no choice leads to, by their old number. They get the
// smallest positive numbers not kept and not named by a missing target, in that order, or, with
// `shuffle`, the same numbers in a random order drawn from std::mt19937_64 seeded with `seed`
// (Fisher-Yates, each index drawn as the generator's next number modulo the remaining count), so
// a seed gives the same numbers on every platform.
//
// Shuffling as a printed gamebook wants it:
//   - with `keepFirst` (the default) the first paragraph read (the start screen's first choice
//     that leads to a paragraph) gets the first of those numbers, 1 in a game without kept
//     numbers or missing targets, so the reader starts at 1; the rest are shuffled;
//   - then no choice is left leading to a number one above or below its own paragraph's, which
//     would let the reader's eye fall on the next paragraph: each such choice is repaired by
//     swapping the numbers of one of its two paragraphs with another shuffled paragraph's, trying
//     them all in turn from a place drawn from the same generator (so the result is still the
//     seed's); a swap is taken when it clears the choice and leaves fewer such choices around
//     both paragraphs, or, when none does, as many (a step out of a dead end), for at most 30
//     rounds over all choices. What is guaranteed: the result has no such
//     choice unless none of the tried swaps could remove it (in practice only when the kept
//     numbers, the first paragraph or a game of a few paragraphs leave no other order); every
//     choice left so is reported as a NeighbourTarget note. A choice into its own paragraph is
//     no neighbour. Without `shuffle` the numbers follow the reading order and none of this
//     applies.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::renumber {

struct Options {
    bool shuffle = false;
    std::uint64_t seed = 1;
    std::vector<std::int32_t> keep; // paragraph numbers that stay as they are
    bool keepFirst = true;          // with shuffle: the first paragraph read gets the first number
};

enum class NoteKind {
    DuplicateSection,  // a paragraph's section stands again (renamed with the first)
    MissingTarget,     // a target names a number without a paragraph (left as it is)
    ReservedSection,   // a section named "-1" or "-2" (left as it is)
    NonNumericSection, // a section the player never looks up by its name (left as it is)
    NeighbourTarget,   // after shuffling, a choice still leads one number above or below
};

struct Note {
    NoteKind kind = NoteKind::MissingTarget;
    int line = 0;            // 1-based line of the header or entry
    std::string section;     // the section it concerns, as written (Windows-1250)
    std::int32_t number = 0; // MissingTarget: the target's number; NeighbourTarget: its new one
};

struct Result {
    std::string bytes;                        // the renumbered game
    std::map<std::int32_t, std::int32_t> map; // every paragraph: old number -> new number
    std::vector<std::int32_t> readingOrder;   // old numbers in reading order (kept included)
    int headersRenamed = 0;                   // section headers given a new name
    int targetsRewritten = 0;                 // target entries given a new value
    std::vector<Note> notes;                  // by line
};

// A `keep` number that is no paragraph of the game, or one of the reserved numbers; what() is a
// Polish message in UTF-8.
class KeepError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Renumbers the game in `bytes` (see above). Throws KeepError only; any other input is handled.
Result renumberGame(std::string_view bytes, const Options& options);

// A list of paragraph numbers as an author types it for `keep`: numbers written as the player
// writes them ("1", "-3"), separated by commas, blanks around them allowed; an empty text is an
// empty list. Nothing when an item is no such number.
std::optional<std::vector<std::int32_t>> parseNumberList(std::string_view text);

// One note as a Polish sentence in UTF-8 (without the line number).
std::string describe(const Note& note);

// The mapping as CSV in UTF-8: a header line "stary,nowy", then one line per paragraph in the
// order of the old numbers, every line ended by LF.
std::string mappingCsv(const Result& result);

// The file renumber writes when the author names none: beside the game, the game's file name
// with "-przenumerowana" before its extension ("las.pgt" -> "las-przenumerowana.pgt"; a name
// without an extension gets ".pgt" after it).
std::string defaultOutputPath(const std::string& gamePath);

} // namespace velmora::renumber
