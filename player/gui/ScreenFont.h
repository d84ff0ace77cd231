// The font of the player's screen and input line: "Courier New" at 12 pixels, any fixed-pitch
// font where it is missing. One home for the window player and for the editor's preview of it.
#pragma once

#include <QFont>

namespace velmora::player {

QFont screenFont();

} // namespace velmora::player
