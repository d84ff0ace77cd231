// The outline of a game: one row per paragraph with its number, the first words of its text, the
// number of its choices and its state, for the editor's "Spis" page.
//
// The rows are the paragraphs the player can load (a section whose name the player reads as a
// number other than 0; the visible section of each name), in file order. A paragraph's states
// come from the checker's findings on its section (Checker.h), so the outline and the
// "Sprawdzanie" list never disagree; "ending" is read from the paragraph itself: a labelled
// choice leads to -1.
#pragma once

#include "Checker.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::outline {

// The states a paragraph can be in; a row holds any number of them.
enum State : unsigned {
    Ending = 1u << 0,        // a labelled choice ends the game (-1)
    Unreachable = 1u << 1,   // check::Rule::Unreachable
    MissingTarget = 1u << 2, // check::Rule::MissingTarget
    Empty = 1u << 3,         // check::Rule::EmptyText
    Overflow = 1u << 4,      // check::Rule::TextOverflow
    Stuck = 1u << 5,         // check::Rule::Stuck
};
inline constexpr unsigned kAllStates[] = {Ending, Unreachable, MissingTarget,
                                          Empty,  Overflow,    Stuck};

struct Row {
    std::int32_t number = 0;
    std::string section;    // as written
    std::string firstWords; // the start of its text, Windows-1250, "…" when cut
    int choices = 0;        // labelled choices
    unsigned states = 0;    // State flags
    int line = 0;           // of its header
};

// The outline of the game's bytes with the checker's findings for the same bytes.
std::vector<Row> outlineOf(std::string_view bytes, const std::vector<check::Finding>& findings);
// The same, checking the bytes first (the work of a refresh, off the UI thread).
std::vector<Row> outlineOf(std::string_view bytes);

// The name of one state, Polish, UTF-8 ("zakończenie", "nieosiągalny", ...).
const char* stateName(State state);
// The names of a row's states joined with ", "; empty when it has none.
std::string statesText(unsigned states);

// The first words of a text: whole words up to `limit` bytes, then "…" (Windows-1250) when cut.
std::string firstWords(std::string_view text, std::size_t limit = 60);

} // namespace velmora::outline
