// velmora play: the player in a terminal, or played from a script.
#include "Arguments.h"
#include "Command.h"
#include "Paths.h"
#include "Screen.h"
#include "Script.h"
#include "Session.h"
#include "TerminalPlayer.h"
#include "TerminalText.h"

#include <clocale>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace velmora::cli {

namespace {

const char* const kUsage =
    R"(Usage: velmora play GAME [--script KEYS] [--columns N] [--side-folder DIR]

Plays GAME (a .pgt file) in the terminal: the window player's screen at the
terminal's width, the same saved game and the same colours ("Opcje.ini").

Keys:  1 to 4, then Enter   take that choice
       F2 or z (or s)       save the game ("Zapisz")
       F3 or w (or l)       load the saved game ("Wczytaj")
       Delete               empty the input line
       q or Esc             leave the player
Resizing the terminal draws the screen again at the new width.

Script mode (--script KEYS, or keys piped to standard input): plays without a
screen and prints each screen as text.
  KEYS:   "1" to "4" type a digit; a line break or the two characters \n press
          Enter; "s"/"z" save, "l"/"w" load, "q" quits. Blanks, commas and the
          digits 0, 5 to 9 change nothing; any other character is an error.
  Output: "=== start: paragraph 0 ===" and the start screen, then a heading
          "=== ... ===" for every Enter, save, load and quit, followed by the
          screen whenever it is drawn anew. Every display line is printed after
          "|" exactly as the player holds it; an error the window would show in
          its error box is printed as "! " and the message.
  Example: velmora play game.pgt --script '1\n 2\n s'

Options:
  --script KEYS      play KEYS instead of the keyboard
  --columns N        width of the screen in the script mode (default 74, the
                     window player's); the terminal's own width otherwise
  --side-folder DIR  folder of the saved games and of "Opcje.ini" (default: that
                     of the window player "player" beside velmora)

Exit status: 0; 1 when an error was shown or GAME cannot be read; 2 for a usage
error or a key the script syntax does not know.
)";

// The folder of the running velmora, where the window player is installed beside it.
std::string ownFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return paths::folderOf(std::filesystem::current_path(ec).string() + "/velmora");
    return paths::folderOf(self.string());
}

int play(const std::vector<std::string>& args);

const Command& command() {
    static const Command c{"play", "play a game in the terminal, or from a script of keys", kUsage,
                           play};
    return c;
}

int play(const std::vector<std::string>& args) {
    const auto a = parseArguments(args, {}, {"--script", "--columns", "--side-folder"});
    if (!a.error.empty())
        return usageError(command(), a.error);
    if (a.positional.empty())
        return usageError(command(), "which game? Give a .pgt file");
    if (a.positional.size() > 1)
        return usageError(command(), "one game file only");
    const std::string& game = a.positional[0];
    const std::optional<std::string> script = a.value("--script");
    const std::optional<std::string> sideFolder = a.value("--side-folder");
    if (sideFolder && sideFolder->empty())
        return usageError(command(), "--side-folder needs a folder");
    std::optional<int> columns;
    if (const auto text = a.value("--columns")) {
        const auto n = parseCount(*text, 1, 1000);
        if (!n)
            return usageError(command(), "--columns must be a number from 1 to 1000");
        columns = static_cast<int>(*n);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(game, ec))
        return fail("play", "no such game file: " + game);

    std::string folder;
    if (sideFolder) {
        folder = *sideFolder;
        if (folder.back() != paths::separator())
            folder += paths::separator();
    } else {
        folder = paths::sideFolder(ownFolder() + "player" + paths::executableSuffix());
    }

    std::setlocale(LC_ALL, "");
    const bool fromStdin = !script && !isatty(STDIN_FILENO);
    if (script || fromStdin) {
        term::Session session(game, folder, columns.value_or(Screen::kDefaultColumns));
        session.start();
        std::istringstream keys(script.value_or(std::string()));
        return term::playScript(session, fromStdin ? std::cin : static_cast<std::istream&>(keys),
                                std::cout, std::cerr, term::Encoder::forLocale());
    }
    if (!isatty(STDOUT_FILENO))
        return fail("play", "standard output is not a terminal; use --script KEYS");
    term::Session session(game, folder, Screen::kDefaultColumns);
    session.start();
    std::string error;
    if (term::playInTerminal(session, error) != 0)
        return fail("play", error);
    return 0;
}

const Registrar registrar{command()};

} // namespace

} // namespace velmora::cli
