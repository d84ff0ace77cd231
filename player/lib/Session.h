// A player without a window: one game played through the player's engine, its saved game and its
// options file, driven by keys and read back as rows of text.
//
// The front ends of "velmora play" sit on this class (the full-screen one draws frame() with
// ncurses, the script one prints the screen model), and so does the web page's engine. So whatever
// a script shows is what the full-screen player and the page do with the same keys.
//
// Nothing here throws out of press() or start(): an error of the store (a saved game that cannot
// be written) or of the options file is kept as error(), in the player's error-box wording, and
// play goes on, as in the window.
#pragma once

#include "Colours.h"
#include "Engine.h"
#include "Place.h"
#include "ProfileStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::term {

// What a key asks of the player.
enum class Command {
    None,  // a key the input line filters out
    Digit, // "1" to "4" into the input line
    Enter, // take the choice in the input line
    Erase, // empty the input line
    Save,  // the window's "Zapisz"
    Load,  // the window's "Wczytaj"
    Undo,  // the window's "Cofnij": take back the last move
    Quit,  // leave the player (the window's close box)
};

struct Key {
    Command command = Command::None;
    char digit = 0; // for Command::Digit
};

// The key that a typed character stands for, the same in every front end: "1" to "4" are
// digits; line feed and carriage return are Enter; "s"/"z" save, "l"/"w" load, "c"/"u" undo
// (either case); "q", "Q" and Escape (27) quit. Everything else, the digits 0 and 5 to 9 included,
// is Command::None, which the input line filters out as the window's does.
Key keyForChar(int ch);

// What one key did.
enum class Outcome {
    Nothing,  // filtered, or Enter on an empty line
    Typed,    // the input line changed
    Moved,    // a choice was taken and its paragraph shown
    NoChoice, // Enter on a digit whose choice is not offered: nothing loaded, line emptied
    Saved,
    Loaded,
    Ended, // a target of -1 (or a saved -1) ended the game
    Quit,
    Failed, // see error()
    Undone, // the last move was taken back
    NoUndo, // undo with no move to take back: nothing changed
};

class Session {
public:
    // `sideFolder` is the folder of the options file and the saved games, ending in a
    // separator (paths::sideFolder of the window player). Opens nothing yet.
    Session(std::string gamePath, std::string sideFolder, int columns);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads the colour scheme (an unreadable colour text is reported through error() and the
    // default colours are used), the title block, and shows the start screen.
    void start();
    // Runs one key. After Ended or Quit the session takes no more keys (Nothing).
    Outcome press(const Key& key);
    // Whether the session keeps the reader's place (Place.h) in its side folder after every
    // move, undo and load, and forgets it when the game ends. Off unless set (the web page keeps
    // the place itself). A place that cannot be written is reported through error(); play goes on.
    void setKeepsPlace(bool keeps) { m_keepsPlace = keeps; }
    // The place file of this game in the side folder (known after start()).
    std::string placePath() const;
    // The place kept for this game that a start offers to go on from (place::offered), if any
    // (read after start()).
    std::optional<place::Kept> keptPlace() const;
    // Goes on from `kept`: its paragraph, inventory and history. Moved, or Failed (error()).
    Outcome resume(const place::Kept& kept);

    // Changes the width: the screen is drawn again at `columns` as a load of the current
    // paragraph with the current inventory draws it.
    void resize(int columns);

    bool ended() const { return m_ended; }
    bool quit() const { return m_quit; }
    bool finished() const { return m_ended || m_quit; }

    // The input line: empty or one of the digits 1 to 4.
    const std::string& input() const { return m_input; }
    // The error of the last key (or of start()), as the error box words it (ErrorText.h), in
    // Windows-1250 like the rest of the frame; empty when none.
    const std::string& error() const { return m_error; }
    const colours::Scheme& scheme() const { return m_scheme; }
    const std::string& sideFolder() const { return m_sideFolder; }
    // The saved-game file of this game.
    std::string savedGamePath() const;

    Engine& engine() { return m_engine; }
    const Engine& engine() const { return m_engine; }
    const Screen& screen() const { return m_engine.screen(); }

    // The rows of a terminal `rows` lines high, top to bottom, in Windows-1250: the screen's
    // display lines that fit, blank rows down to the input line ("> " and the digit typed), and
    // the status line (the error when there is one, else the keys). Rows are not cut to the
    // width; the front end does that.
    std::vector<std::string> frame(int rows) const;
    // Where the cursor stands on the input line (its column).
    int inputColumn() const { return static_cast<int>(kPrompt.size() + m_input.size()); }

    // The status line's list of keys (Windows-1250).
    static const std::string& keysHelp();
    static constexpr std::string_view kPrompt = "> ";

private:
    Outcome enter();
    // After a key: keeps the place (or forgets it at the end) when the session keeps it.
    Outcome keepPlace(Outcome outcome);
    template <class F> Outcome guarded(Outcome success, F&& action);

    ProfileStore m_gameFile;
    Engine m_engine;
    std::string m_sideFolder;
    colours::Scheme m_scheme;
    std::string m_input;
    std::string m_error;
    bool m_started = false;
    bool m_ended = false;
    bool m_quit = false;
    bool m_keepsPlace = false;
};

} // namespace velmora::term
