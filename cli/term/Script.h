// The script mode of the terminal player: keys read as text, each screen printed as text.
//
// Key syntax: "1" to "4" type a digit into the input line; a line break or the two characters
// "\n" press Enter; "s" or "z" save, "l" or "w" load, "c" or "u" take back the last move, "q"
// quits (either letter case). Blanks, commas and the digits the input line filters (0, 5 to 9)
// are read and change nothing. Any other character is an error. So "1\n 2\n s" takes choice 1,
// then choice 2, then saves.
//
// Output: the start screen, then for every Enter, save, load, undo and quit a heading line that
// starts with "=== " and says what happened, followed by the screen whenever it was drawn anew. A
// screen is its display lines (22 or more), each printed after "|" exactly as the screen model
// holds it, trailing blanks included. An error the window would show in its error box is a line
// "! " and the message. The text is in the character set of the terminal's locale.
#pragma once

#include "Session.h"
#include "TerminalText.h"

#include <iosfwd>
#include <optional>
#include <stdexcept>

namespace velmora::term {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pulls keys one at a time, so keys piped in are played as they arrive.
class ScriptKeys {
public:
    explicit ScriptKeys(std::istream& in) : m_in(in) {}
    // The next key; nothing at the end. Throws ScriptError for a character that is no key.
    std::optional<Key> next();

private:
    std::istream& m_in;
    long m_position = 0;
};

// Plays `keys` on a started session, printing to `out` as above, until the keys run out, the
// game ends or "q". Returns 0; 1 when an error was shown; 2 after a ScriptError (its message on
// `err`).
int playScript(Session& session, std::istream& keys, std::ostream& out, std::ostream& err,
               const Encoder& encode);

// Prints one screen as the script mode does.
void printScreen(const Screen& screen, std::ostream& out, const Encoder& encode);

} // namespace velmora::term
