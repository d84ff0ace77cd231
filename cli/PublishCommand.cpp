// velmora publish: the game as one web page that plays in any browser.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "Cp1250.h"
#include "Exchange.h"
#include "OutputRule.h"
#include "Publish.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

// Builds a copy of args with -o spelled out. Each "-o" after "--" stays as it is, so "-- -o" names
// a game called -o.
int run(const std::vector<std::string>& args) {
    // "-o" is the short form of "--output" (the tool's options otherwise start with "--").
    std::vector<std::string> spelled;
    bool options = true;
    for (const auto& arg : args) {
        if (arg == "--")
            options = false;
        spelled.push_back(options && arg == "-o" ? "--output" : arg);
    }
    // Takes one positional, the game, and only the --output option.
    const auto a = commandArguments(spelled, "GRA", {}, {"--output"});
    const std::string& game = a.positional[0];
    // A game from standard input has no name to derive the page's name from, so -o is required.
    if (!a.value("--output") && game == kStandardInput)
        throw UsageError("stronę gry ze standardowego wejścia zapisuje się do pliku wskazanego "
                         "przez -o");
    // Without -o, the page goes beside the game with .html, for example tale.pgt becomes
    // tale.html.
    const std::string out = outputOption(a).value_or(exchange::withExtension(game, ".html"));
    // Reads the game and discards its bytes. web::publish is given the path from inputPath, not
    // these bytes.
    readInput(game);
    // Prints each warning as GAME:LINE: warning: message. The message is converted lossily from
    // UTF-8 to Windows-1250 and then through toTerminal.
    for (const auto& warning : web::publish(inputPath(game), out))
        std::cerr << game << ':' << warning.line
                  << ": warning: " << toTerminal(cp1250::fromUtf8Lossy(warning.message)) << '\n';
    (isStandardOutput(out) ? std::cerr : std::cout) << "Zapisano stronę gry: " << out << '\n';
    return 0;
}

const Command& command() {
    // Built once, on the first call, as a function-local static.
    static const Command c{
        "publish", "zapisz grę jako jedną stronę WWW, grywalną w każdej przeglądarce",
        "Użycie: velmora publish GRA [-o PLIK.html]\n\n"
        "Zapisuje grę GRA (plik .pgt) jako jedną samodzielną stronę HTML: silnik gracza,\n"
        "strona i treść gry są w jednym pliku, który niczego nie pobiera z sieci. Strona gra\n"
        "tak jak okno gracza (ekran 22 wierszy po 74 kolumny, wybory 1-4 i Enter albo\n"
        "kliknięcie), zapisuje grę i kolory w pamięci przeglądarki i działa na telefonie.\n"
        "Wystarczy ją otworzyć w przeglądarce albo wysłać na dowolny serwer WWW. GRA „-” to\n"
        "standardowe wejście (wtedy -o jest wymagane). Paragraf, którego tekst sięga wierszy\n"
        "wyborów, polecenie zgłasza ostrzeżeniem (GRA:WIERSZ: warning: …): w siatce ekranu\n"
        "wybory zasłonią koniec tekstu, układ do czytania na telefonie pokaże go cały; strona\n"
        "powstaje mimo to.\n\n"
        "  -o, --output PLIK  gdzie zapisać stronę (domyślnie GRA z rozszerzeniem .html);\n"
        "                     \"-\" to standardowe wyjście. Strona nigdy nie zastępuje pliku\n"
        "                     gry.\n\n"
        "Kod wyjścia: 0 gotowe, 1 nie można odczytać gry albo zapisać strony, 2 błąd użycia.\n",
        run};
    return c;
}

// Registers "publish" while namespace-scope objects are initialised.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
