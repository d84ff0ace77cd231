// What a screen reader is given of the player's screen: the paragraph's text (the game's name on
// the start screen), its offered choices as the screen shows them ("1 > ...") and the inventory
// row, one a line; not the header or logo drawings, nor the empty rows. Every front end that
// speaks a move (the window's accessible console, the web page's live region) reads this.
#pragma once

#include "Engine.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

// The lines above, in Windows-1250 as the engine holds them (not made printable). A paragraph
// text longer than `textLimit` bytes is cut at the last blank before the limit (at the limit
// when there is none) and ends in "\x85" (the ellipsis); the reader reads on in the screen.
std::vector<std::string> readerLines(const Engine& engine,
                                     std::size_t textLimit = std::string::npos);

} // namespace velmora
