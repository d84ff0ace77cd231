// velmora export: a game as Twee 3 or as JSON.
#include "Arguments.h"
#include "Command.h"

#include "Exchange.h"
#include "OutputRule.h"

#include <iostream>

namespace velmora::cli {
namespace {

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "GRA", {},
                                    {"--output", "--format"});
    const auto& game = a.positional[0];
    const auto named = outputOption(a);
    if (!named && game == kStandardInput)
        throw UsageError(
            "grę ze standardowego wejścia eksportuje się do pliku wskazanego przez -o");
    auto format = named ? exchange::formatOfName(*named) : exchange::Format::twee;
    if (const auto f = a.value("--format")) {
        if (*f != "twee" && *f != "json")
            throw UsageError("--format musi być twee albo json");
        format = *f == "json" ? exchange::Format::json : exchange::Format::twee;
    }
    const auto output =
        named ? *named
              : exchange::withExtension(game, format == exchange::Format::json ? ".json" : ".twee");
    // The default output is never an existing file; one named with -o may be replaced when it is
    // an earlier export of the same kind.
    const auto notes =
        exchange::exportGame(readInput(game), game, format, output,
                             named ? exchange::Replace::sameKind : exchange::Replace::never);
    for (const auto& note : notes)
        std::cerr << game << ": uwaga: " << note << '\n';
    // With the data on standard output, the report goes to standard error.
    (isStandardOutput(output) ? std::cerr : std::cout) << "Zapisano " << output << ".\n";
    return 0;
}

const Command& command() {
    static const Command c{
        "export", "zapisuje grę jako opowieść Twee 3 albo jako JSON",
        "Użycie: velmora export GRA [--format twee|json] [-o PLIK]\n\n"
        "Zapisuje grę w formacie Twee 3 (domyślnie) albo JSON, oba w UTF-8.\n"
        "Twee: StoryTitle, StoryData i jeden fragment na paragraf (nazwany numerem), wybory\n"
        "jako [[Etykieta->N]], ekwipunek i blok tytułowy w metadanych fragmentów, tak że\n"
        "velmora import daje z powrotem tę samą grę. JSON: sekcje i wpisy gry pod nazwami\n"
        "z pliku; schemat w docs/velmora-game.schema.json.\n\n"
        "  --format F      twee albo json (domyślnie z rozszerzenia -o, inaczej twee)\n"
        "  -o, --output P  plik wynikowy (domyślnie GRA z rozszerzeniem .twee albo .json\n"
        "                  obok; istniejącego nie zastępuje). Istniejący plik tego samego\n"
        "                  rodzaju (.twee, .tw, .json) podany w -o jest zastępowany; pliku\n"
        "                  gry (.pgt) nie zapisuje się nigdy.\n\n"
        "Wpisy, których programy nie czytają (powtórzone sekcje i klucze), są pomijane i\n"
        "wypisane na standardowym wyjściu błędów.\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
