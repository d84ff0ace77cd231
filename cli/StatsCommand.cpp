// velmora stats: how big a game is and what it names.
#include "Arguments.h"
#include "Command.h"

#include "Cp1250.h"
#include "GameStats.h"
#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "GAME");
    const auto s = gameStats(readInput(a.positional[0]));
    std::cout << "Paragrafy: " << s.paragraphs << '\n'
              << "Wybory: " << s.choices << '\n'
              << "Zakończenia (cel -1): " << s.endings << '\n'
              << "Słowa w treściach: " << s.words << '\n'
              << "Znaki w treściach: " << s.characters << '\n'
              << "Najdłuższa treść (wiersze ekranu): " << s.longestTextLines;
    if (!s.longestTextParagraph.empty())
        std::cout << " (paragraf " << cp1250::toUtf8(s.longestTextParagraph) << ')';
    std::cout << '\n' << "Przedmioty (" << s.items.size() << "):";
    for (const auto& item : s.items)
        std::cout << " \"" << cp1250::toUtf8(item) << '"';
    std::cout << '\n';
    return 0;
}

const Command& command() {
    static const Command c{
        "stats", "count the paragraphs, choices, endings and words of a game",
        "Usage: velmora stats GAME\n\n"
        "Prints the number of paragraphs, of labelled choices and of endings (choices with the\n"
        "target -1), the words and characters of the paragraph texts, the longest text in\n"
        "display lines of the player's screen, and the inventory items the game adds.\n\n"
        "Exit status: 0 done, 1 the file cannot be read, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
