// The reader's screen for one paragraph as the author types it: the player's own engine draws it
// from the fields given (nothing is read from the file), so the preview is the screen the player
// shows once the paragraph is saved and entered with the given inventory.
//
// It also says what the reader will not see. The paragraph text is laid out from its row under
// the header; the rows from the first choice row on are the choices' and the inventory's, and
// the player writes them over whatever the text put there (the display-line rule of Screen.h), so
// every text row that reaches them is lost: overwritten, or pushed off the 22 rows. The measure is
// the checker's (its "text-overflow" finding is the same test), so the two always agree.
#pragma once

#include "EditorData.h"
#include "Screen.h"

#include <array>
#include <string>
#include <vector>

namespace velmora::preview {

// What the preview is drawn from: the editor's own models, as the pages hold them; texts are
// Windows-1250, as the file holds them.
struct Input {
    editor::TitleBlock title;    // its header lines and whether the header is shown
    editor::Paragraph paragraph; // its text, choices and what it adds and removes
    std::string inventory;       // what the reader carries on arrival
    int columns = Screen::kDefaultColumns;
};

struct Result {
    std::vector<std::string> rows; // the 22 rows of the player's grid, top to bottom
    std::vector<bool> lost;        // per row: the text reaches a row the player writes over
    int textRows = 0;              // display lines the text takes
    int roomRows = 0;              // display lines it has before the choice rows
    std::string inventory;         // the inventory as the reader then carries it
    // Rows left free under the text (0 when it overflows), and rows lost (0 when it fits).
    int freeRows() const { return roomRows > textRows ? roomRows - textRows : 0; }
    int lostRows() const { return textRows > roomRows ? textRows - roomRows : 0; }
};

Result draw(const Input& input);

// One line about the room: how many rows are left, or how many are lost. Polish, UTF-8.
std::string summary(const Result& result);

} // namespace velmora::preview
