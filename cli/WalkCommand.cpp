// velmora walk: random playthroughs with the player's engine.
#include "Arguments.h"
#include "Command.h"
#include "Json.h"
#include "Terminal.h"

#include "GameWalk.h"
#include "ProfileStore.h"

#include <iostream>
#include <limits>

namespace velmora::cli {
namespace {

const Command& command();

// Paragraph number -> count, as [{"paragraph": N, KEY: count}, ...].
void countsJson(JsonWriter& json, const std::map<std::int32_t, int>& counts, const char* key) {
    // One object per map entry, in ascending paragraph order because std::map iterates sorted by
    // key; an empty map gives [].
    json.beginArray();
    for (const auto& [n, count] : counts)
        json.beginObject().key("paragraph").number(n).key(key).number(count).endObject();
    json.endArray();
}

bool printJson(const std::string& game, const WalkOptions& options, const WalkReport& r) {
    // Writes to rawOut so the locale converter never rewrites the JSON, which the help text
    // promises as UTF-8.
    JsonWriter json(rawOut());
    // The seed is cast to signed 64 bits; run accepts at most the largest long long, so the value
    // is unchanged.
    json.beginObject()
        .key("file")
        .string(game)
        .key("runs")
        .number(r.runs)
        .key("seed")
        .number(static_cast<std::int64_t>(options.seed))
        .key("maxSteps")
        .number(options.maxSteps)
        .key("ended")
        .number(r.ended)
        .key("stuck")
        .number(r.stuck)
        .key("looped")
        .number(r.looped)
        .key("paragraphs")
        .beginArray();
    // at() expects every visited paragraph in runsReaching as well; a missing one throws
    // std::out_of_range, which main reports with exit code 1.
    for (const auto& [n, visits] : r.visits)
        json.beginObject()
            .key("paragraph")
            .number(n)
            .key("visits")
            .number(visits)
            .key("runs")
            .number(r.runsReaching.at(n))
            .endObject();
    json.endArray().key("endings");
    countsJson(json, r.endings, "runs");
    json.key("stuckAt");
    countsJson(json, r.stuckAt, "runs");
    json.key("neverReached").beginArray();
    // Paragraph names are game text, so they go through gameText rather than string.
    for (const auto& name : r.neverReached)
        json.gameText(name);
    json.endArray().key("longestInventory").gameText(r.longestInventory).endObject();
    // A false result from finish makes run report a write failure with exit code 1.
    return json.finish();
}

int run(const std::vector<std::string>& args) {
    // --json is the only flag; the three valued options are each parsed and range-checked by
    // countOption, and an absent option leaves the WalkOptions default in place.
    const auto a = commandArguments(args, "GRA", {"--json"}, {"--runs", "--seed", "--max-steps"});
    WalkOptions options;
    if (const auto n =
            countOption(a, "--runs", 1, 10'000'000, "--runs musi być liczbą od 1 do 10000000"))
        options.runs = static_cast<int>(*n);
    if (const auto n = countOption(a, "--seed", 0, std::numeric_limits<long long>::max(),
                                   "--seed musi być liczbą całkowitą od 0 wzwyż"))
        options.seed = static_cast<std::uint64_t>(*n);
    if (const auto n = countOption(a, "--max-steps", 1, 100'000'000,
                                   "--max-steps musi być liczbą od 1 do 100000000"))
        options.maxSteps = static_cast<int>(*n);
    const auto& game = a.positional[0];
    // The game is read before walkGame starts, so an unreadable input fails through main with exit
    // code 1 before any walk runs.
    readInput(game);
    const auto r = walkGame(inputPath(game), options);
    // With --json the text report below is not printed at all.
    if (a.has("--json"))
        return printJson(game, options, r) ? 0 : fail("walk", "nie można zapisać wyniku");

    // The text report goes to std::cout, so the converter set up by startTerminal adapts its texts
    // to the locale.
    std::cout << "Przejścia: " << r.runs << " (ziarno " << options.seed << ", najwyżej "
              << options.maxSteps << " kroków)\n"
              << "Zakończone: " << r.ended << '\n'
              << "Utknęły: " << r.stuck << '\n'
              << "Zapętlone (limit kroków): " << r.looped << '\n';
    std::cout << "Paragrafy (wejścia, przejścia):\n";
    // Same at() expectation as in the JSON output.
    for (const auto& [n, visits] : r.visits)
        std::cout << "  " << n << ": " << visits << ", " << r.runsReaching.at(n) << '\n';
    std::cout << "Zakończenia (paragraf: przejścia):";
    for (const auto& [n, runs] : r.endings)
        std::cout << ' ' << n << ':' << runs;
    std::cout << '\n' << "Utknięcia (paragraf: przejścia):";
    for (const auto& [n, runs] : r.stuckAt)
        std::cout << ' ' << n << ':' << runs;
    std::cout << '\n' << "Nigdy nieosiągnięte:";
    // Names are game text, so control characters show as "?".
    for (const auto& name : r.neverReached)
        std::cout << ' ' << toTerminal(name);
    // size() counts Windows-1250 bytes, one per character: a 12-character inventory reports 12
    // even though its UTF-8 form can be longer.
    std::cout << '\n'
              << "Najdłuższy ekwipunek (" << r.longestInventory.size() << " znaków): \""
              << toTerminal(r.longestInventory) << "\"\n";
    return 0;
}

const Command& command() {
    // Built once on first call; registry lookups compare against its name, and main prints its
    // usage text for --help.
    static const Command c{
        "walk", "przechodzi grę losowo wiele razy i mówi, dokąd doszła",
        "Użycie: velmora walk GRA [--runs N] [--seed S] [--max-steps M] [--json]\n\n"
        "Przechodzi grę N razy (domyślnie 100) silnikiem gracza, za każdym razem od ekranu\n"
        "startowego, wybierając losowo jeden z oferowanych wyborów, aż gra się skończy (-1),\n"
        "nie będzie żadnego wyboru (utknięcie) albo padnie M wyborów (zapętlenie; domyślnie\n"
        "1000). To samo ziarno S (domyślnie 1) daje te same przejścia. Wybór -2 (wczytanie\n"
        "zapisanej gry) prowadzi do ekranu startowego: przejście nie zapisuje gry.\n\n"
        "Podaje, ile razy i w ilu przejściach wchodzono do każdego paragrafu, paragrafy, których\n"
        "wybór -1 kończył przejście, miejsca utknięć, paragrafy nigdy nieosiągnięte i najdłuższy\n"
        "widziany ekwipunek (znaki sterujące jako \"?\"). GRA „-” to standardowe wejście.\n\n"
        "  --runs N       liczba przejść (domyślnie 100)\n"
        "  --seed S       ziarno losowania (domyślnie 1)\n"
        "  --max-steps M  najwięcej wyborów w jednym przejściu (domyślnie 1000)\n"
        "  --json         jeden dokument JSON (UTF-8) zamiast wierszy: pola opisuje README\n\n"
        "Kod wyjścia: 0 gotowe, 1 pliku nie da się odczytać, 2 błąd użycia.\n",
        run};
    return c;
}

// A namespace-scope object, so it is constructed before main looks up the registry.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
