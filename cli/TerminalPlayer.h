// The full-screen terminal player: draws a Session with ncurses and feeds it the keys.
#pragma once

#include "Session.h"

#include <string>

namespace velmora::term {

// Plays a started session (first offering to go on from the kept place, when the session keeps
// one and it is not the start screen) on the terminal of standard input and output until the game
// ends or the player quits. Returns 0; on a terminal that ncurses cannot drive, returns 1 with the
// reason in `error`.
int playInTerminal(Session& session, std::string& error);

} // namespace velmora::term
