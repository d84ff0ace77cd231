// velmora import: a Twee 3 story (or a game's JSON form) as a new game file.
#include "Arguments.h"
#include "Command.h"

#include "Exchange.h"
#include "OutputRule.h"

#include <iostream>

namespace velmora::cli {
namespace {

int run(const std::vector<std::string>& args) {
    // "-o" is rewritten to "--output" before parsing, so both spellings reach outputOption the
    // same way.
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "PLIK",
                                    {"--replace-unknown"}, {"--output", "--format"});
    const auto& input = a.positional[0];
    // The format is first taken from the input's name. --format then overrides it, so for example
    // "story.txt --format json" is read as JSON.
    auto format = exchange::formatOfName(input);
    if (const auto named = a.value("--format")) {
        // Only the two names are accepted; any other value is a usage error before anything is
        // read.
        if (*named != "twee" && *named != "json")
            throw UsageError("--format musi być twee albo json");
        format = *named == "json" ? exchange::Format::json : exchange::Format::twee;
    }
    const auto named = outputOption(a);
    // Standard input has no name to derive a game name from, so -o is required there.
    if (!named && input == kStandardInput)
        throw UsageError("grę z opowieści ze standardowego wejścia zapisuje się do pliku "
                         "wskazanego przez -o");
    // Without -o, the game goes beside the input with the .pgt extension, for example tales.twee
    // becomes tales.pgt.
    const auto output = named.value_or(exchange::withExtension(input, ".pgt"));
    std::vector<std::string> report;
    // importStory returns the lines of the report, one per thing that did not fit.
    try {
        report =
            exchange::importStory(readInput(input), format, output, a.has("--replace-unknown"));
    } catch (const exchange::ExchangeError& e) {
        // Only ExchangeError is reported here, with the input name and a note that nothing was
        // saved. Any other exception leaves run.
        return fail("import", input + ": " + e.what() + "; nic nie zapisano");
    }
    // With the game on standard output, the report goes to standard error.
    std::ostream& say = isStandardOutput(output) ? std::cerr : std::cout;
    for (const auto& line : report)
        say << line << '\n';
    // The closing line counts the report's lines; 0 means that everything fitted.
    say << "Zapisano " << output << " (uwag: " << report.size() << ").\n";
    return 0;
}

const Command& command() {
    // Built once, on the first call, as a function-local static.
    static const Command c{
        "import", "tworzy grę z opowieści Twee 3 (albo z gry w JSON-ie)",
        "Użycie: velmora import PLIK [-o GRA.pgt] [--replace-unknown] [--format twee|json]\n\n"
        "Tworzy nowy plik gry z opowieści w formacie Twee 3 (PLIK.twee, PLIK.tw) albo z gry\n"
        "zapisanej przez velmora export --format json (PLIK.json; rozpoznaje się po\n"
        "rozszerzeniu albo z --format). Fragmenty stają się paragrafami (fragment startowy\n"
        "pierwszy, potem w kolejności czytania; fragment nazwany numerem zachowuje go, gdy\n"
        "jest wolny), odsyłacze [[Cel]], [[Tekst->Cel]], [[Cel<-Tekst]] i [[Tekst|Cel]]\n"
        "wyborami, StoryTitle nazwą gry; dochodzi ekran startowy. Gra z velmora export\n"
        "wraca taka sama.\n\n"
        "Co nie pasuje, jest wypisane, po jednym wierszu: więcej niż cztery odsyłacze\n"
        "(zostają pierwsze cztery), makra i znaczniki (zostają w tekście), złączone wiersze,\n"
        "odsyłacze do nieistniejących fragmentów, fragmenty, do których nic nie prowadzi.\n"
        "Znak, którego nie ma w Windows-1250, przerywa import (z nazwą fragmentu), chyba że\n"
        "podano --replace-unknown: wtedy staje się „?”.\n\n"
        "  -o, --output GRA   plik gry (domyślnie PLIK z rozszerzeniem .pgt obok); nigdy\n"
        "                     istniejący plik\n"
        "  --replace-unknown  znaki spoza Windows-1250 zamienia na „?”\n"
        "  --format F         twee albo json\n\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu, treści lub zapisu (nic nie zapisano),\n"
        "2 błąd użycia.\n",
        run};
    return c;
}

// Registers "import" while namespace-scope objects are initialised.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
