// velmora find: every place of a text in a game, one line each, as grep prints them.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"
#include "TextSearch.h"

#include <iostream>

namespace velmora::cli {
namespace {

// Declared before run although run never calls it; the definition below builds the command that
// the registrar registers.
const Command& command();

int run(const std::vector<std::string>& args) {
    // Parses with the flags and valued options shared by the search commands. The first positional
    // is the game and the second is the text to look for.
    const auto a = commandArguments(args, "GRA TEKST", kSearchFlags, kSearchValued);
    const auto& game = a.positional[0];
    try {
        const auto query = searchQuery(a, a.positional[1]);
        // Collects every match before printing anything. A file that cannot be read throws, so it
        // never prints a partial list.
        const auto matches = findtext::findInGame(readInput(game), query);
        // Prints each match as GAME:PLACE: context. Only the context line goes through toTerminal;
        // the game name is printed as given.
        for (const auto& m : matches)
            std::cout << game << ':' << placeOf(m) << ": "
                      << toTerminal(findtext::contextLine(m, m.found)) << '\n';
        // An empty result is exit code 1, not an error, as grep does.
        return matches.empty() ? 1 : 0;
    } catch (const UsageError&) {
        // Rethrown so that a usage error is reported by the caller as usage (exit 2), not by fail
        // below.
        throw;
    } catch (const std::exception& e) {
        // As grep: 1 means only "nothing found", so an error is 2.
        fail("find", e.what());
        return 2;
    }
}

const Command& command() {
    // Built once, on the first call, because it is a function-local static.
    static const Command c{
        "find", "znajduje tekst w całej grze (jak grep)",
        std::string("Użycie: velmora find GRA TEKST [--ignore-case] [--word] [--field POLE]\n\n"
                    "Wypisuje każde wystąpienie TEKSTU w grze, jedno w wierszu:\n"
                    "  GRA:N:Pole: …otoczenie…\n"
                    "gdzie N to numer paragrafu (0 to ekran startowy) albo nazwa sekcji (Glowne).\n"
                    "TEKST jest w kodowaniu terminala, wynik także.\n\n") +
            kSearchHelp +
            "\nKod wyjścia (jak grep): 0 znaleziono, 1 nie znaleziono, 2 błąd użycia albo\n"
            "pliku nie da się odczytać.\n",
        run};
    return c;
}

// Registers the command while namespace-scope objects are initialised; command() builds the
// Command on demand, so it exists however the files' initialisers are ordered.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
