// Statistics of a game file for its author: how big the game is and what it names.
#pragma once

#include "Screen.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct GameStats {
    int paragraphs = 0;       // sections other than "Glowne" and "0" (as the editor lists them)
    int choices = 0;          // labelled choices, the start screen's included
    int endings = 0;          // labelled choices with the target -1
    int words = 0;            // in the paragraph texts, split at blanks
    int characters = 0;       // of the paragraph texts (one byte is one character)
    int longestTextLines = 0; // display lines of the longest text on the player's screen
    std::string longestTextParagraph; // its section name (the first of equals)
    std::vector<std::string> items;   // distinct non-empty add-texts, in file order (Windows-1250)
};

// Reads the bytes of a game file as the store reads them (first of each name only). The work is
// linear in the size of the file: each add-text is looked up once among those already seen, by
// hash. `itemComparisons`, when given, counts the comparisons of two add-texts that lookup made.
GameStats gameStats(std::string_view bytes, int columns = Screen::kDefaultColumns,
                    std::size_t* itemComparisons = nullptr);

} // namespace velmora
