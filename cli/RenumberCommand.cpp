// velmora renumber: new paragraph numbers for a game, written to a new file.
#include "Arguments.h"
#include "Command.h"

#include "OutputRule.h"
#include "ProfileStore.h"
#include "Renumber.h"

#include <filesystem>
#include <iostream>
#include <limits>

namespace velmora::cli {
namespace {

// Declared ahead of `run`, and defined after it.
const Command& command();

// Compares by filesystem identity, not by spelling, so "./g.pgt" and "g.pgt" (or a hard link)
// count as the same file. With the error_code overload, a path that does not exist yet makes
// `equivalent` return false instead of throwing, so a new output file is never treated as in
// place.
bool samePlace(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

int run(const std::vector<std::string>& args) {
    // "-o" is rewritten to "--output" before parsing. The command takes one positional (GRA), two
    // flags, and four options that carry a value.
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "GRA",
                                    {"--shuffle", "--shuffle-first"},
                                    {"--seed", "--keep", "--output", "--map"});
    const auto& game = a.positional[0];
    renumber::Options options;
    options.shuffle = a.has("--shuffle");
    // The seed and --shuffle-first only matter when shuffling, so they are refused without
    // --shuffle rather than silently ignored.
    if (!options.shuffle && a.value("--seed"))
        throw UsageError("--seed działa tylko z --shuffle (bez losowania numery idą po kolei)");
    if (!options.shuffle && a.has("--shuffle-first"))
        throw UsageError("--shuffle-first działa tylko z --shuffle");
    // Inverted flag: with no options, or with plain --shuffle, keepFirst is true. Only "--shuffle
    // --shuffle-first" makes it false.
    options.keepFirst = !a.has("--shuffle-first");
    // The range 0..LLONG_MAX means the cast to uint64 can never wrap a negative number; "--seed
    // 42" gives seed 42. Without --seed, options.seed is left as renumber::Options sets it.
    if (const auto n = countOption(a, "--seed", 0, std::numeric_limits<long long>::max(),
                                   "--seed musi być liczbą całkowitą od 0 w górę"))
        options.seed = static_cast<std::uint64_t>(*n);
    if (const auto keep = a.value("--keep")) {
        // A list that fails to parse and a list that parses to no numbers are both refused with
        // the same usage message.
        const auto numbers = renumber::parseNumberList(*keep);
        if (!numbers || numbers->empty())
            throw UsageError("--keep: podaj numery paragrafów rozdzielone przecinkami, np. 1,25");
        options.keep = *numbers;
    }

    const auto named = outputOption(a);
    // A game read from standard input has no path beside which a default output could be made, so
    // -o is required.
    if (!named && game == kStandardInput)
        throw UsageError("grę ze standardowego wejścia zapisuje się do pliku wskazanego przez -o");
    const auto output = named ? *named : renumber::defaultOutputPath(game);
    std::error_code ec;
    // The existing-file check runs only for the default path; naming a file with -o is how the
    // author allows replacing it. symlink_status means even a dangling link at that path counts as
    // existing, so nothing is written through it.
    if (!named && std::filesystem::exists(std::filesystem::symlink_status(output, ec)))
        return fail("renumber",
                    existingOutput(output) + "; wskaż plik wynikowy opcją -o, aby go zastąpić");
    const auto map = a.value("--map");

    // The game, a file of the same kind, may be replaced by its renumbered self; the list is a
    // document and lands on no game. Both are written or neither.
    renumber::Result result;
    // Decided before anything is read, since it picks which of the two renumbering sites below
    // runs.
    const bool inPlace = samePlace(game, output);
    std::vector<Output> outputs;
    outputs.push_back({output, OutputKind::game, [&](std::string current) {
                           // The author named the game itself: renumber what is in the file
                           // under its lock.
                           if (inPlace)
                               result = renumber::renumberGame(current, options);
                           return result.bytes;
                       }});
    if (map)
        outputs.push_back({*map, OutputKind::document,
                           [&](const std::string&) { return renumber::mappingCsv(result); }});
    try {
        // The outputs are checked before the game is read or anything is renumbered.
        checkOutputs(game, outputs);
        const std::string bytes = readInput(game);
        if (!inPlace)
            result = renumber::renumberGame(bytes, options);
        writeOutputs(game, outputs);
    } catch (const renumber::KeepError& e) {
        throw UsageError(std::string("--keep: ") + e.what());
    }

    // What the command says goes to standard error when standard output carries a result.
    std::ostream& say =
        isStandardOutput(output) || (map && isStandardOutput(*map)) ? std::cerr : std::cout;
    // Warnings go to standard error whatever `say` is, in the form GRA:line: warning: text.
    for (const auto& note : result.notes)
        std::cerr << game << ':' << note.line << ": warning: " << renumber::describe(note) << '\n';
    say << "Numery paragrafów (stary → nowy):\n";
    for (const auto& [from, to] : result.map)
        say << "  " << from << " → " << to << '\n';
    // The number of mapped paragraphs doubles as the paragraph count.
    say << "Zapisano " << output << " (paragrafów: " << result.map.size()
        << ", zmienionych nagłówków: " << result.headersRenamed
        << ", zmienionych celów wyborów: " << result.targetsRewritten << ").\n";
    return 0;
}

const Command& command() {
    // A function-local static, built on its first call, so the registrar below and any later
    // caller share one Command.
    static const Command c{
        "renumber", "nadaje paragrafom nowe numery (po kolei albo losowo)",
        "Użycie: velmora renumber GRA [--shuffle [--seed S] [--shuffle-first]] [--keep N,M,...]\n"
        "                        [-o WYNIK] [--map PLIK.csv]\n\n"
        "Nadaje paragrafom gry nowe numery i poprawia cele wszystkich wyborów. Bez --shuffle\n"
        "numery idą po kolei od 1, w kolejności pierwszego czytania (wszerz od ekranu\n"
        "startowego, wybory 1-4 po kolei; paragrafy, do których nic nie prowadzi, na końcu).\n"
        "Z --shuffle numery są rozlosowane; to samo ziarno S (domyślnie 1) daje ten sam plik.\n"
        "Pierwszy czytany paragraf dostaje wtedy numer 1 (chyba że --shuffle-first), a żaden\n"
        "wybór nie prowadzi do numeru o jeden większego ani mniejszego od numeru jego\n"
        "paragrafu; gdy żadna zamiana numerów tego nie usuwa (np. przez --keep), wybór jest\n"
        "zgłaszany jako ostrzeżenie.\n"
        "Paragrafy z --keep zachowują swoje numery. Ekran startowy (0) i cele zastrzeżone\n"
        "(0, -1, -2) zostają bez zmian. Cel prowadzący do nieistniejącego paragrafu zostaje,\n"
        "a jego numeru nie dostaje żaden paragraf; sekcje o nazwach, których gracz nie\n"
        "odczyta, i powtórzone sekcje są zgłaszane na standardowym wyjściu błędów.\n\n"
        "Wynik trafia do nowego pliku: domyślnie GRA-przenumerowana.pgt obok gry (gdy już\n"
        "istnieje, polecenie odmawia; podaj -o, aby go zastąpić). Plik gry zostaje nietknięty,\n"
        "chyba że -o wskazuje właśnie jego. Zapis jest atomowy; z --map powstają oba pliki\n"
        "albo żaden. Lista --map nigdy nie zastępuje pliku gry ani wyniku -o. \"-\" jako plik\n"
        "to standardowe wyjście (wtedy komunikaty idą na standardowe wyjście błędów). GRA „-” to\n"
        "standardowe wejście (wtedy -o jest wymagane).\n\n"
        "  --shuffle       losowa kolejność numerów\n"
        "  --seed S        ziarno losowania (liczba od 0; tylko z --shuffle)\n"
        "  --shuffle-first losuje też numer pierwszego czytanego paragrafu\n"
        "  --keep N,M,...  numery paragrafów, które zostają na miejscu\n"
        "  -o, --output W  plik wynikowy\n"
        "  --map PLIK      zapisuje też przyporządkowanie jako CSV (stary,nowy)\n\n"
        "Wypisuje przyporządkowanie stary → nowy.\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błąd użycia.\n",
        run};
    return c;
}

// Runs during static initialisation of this file. Because it goes through command(), the Command
// is constructed on demand, before registration uses it.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
