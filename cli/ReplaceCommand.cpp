// velmora replace: replaces a text everywhere in a game, in one atomic write.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"
#include "TextSearch.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

// Each change is printed as place, then context before, "→", context after. Both contexts come
// from the same match, converted from Windows-1250 to the terminal.
void list(const findtext::Plan& plan) {
    for (const auto& change : plan.changes)
        std::cout << placeOf(change.match) << ": "
                  << toTerminal(findtext::contextLine(change.match, change.match.found)) << " → "
                  << toTerminal(findtext::contextLine(change.match, change.replacement)) << '\n';
}

int run(const std::vector<std::string>& args) {
    // A copy of the shared search flags with --dry-run added, so the shared set is left unchanged.
    auto flags = kSearchFlags;
    flags.insert("--dry-run");
    const auto a = commandArguments(args, "GRA STARY NOWY", flags, kSearchValued);
    const auto& game = a.positional[0];
    // Only a real write refuses standard input; a dry run reads it and writes nothing back.
    if (!a.has("--dry-run"))
        refuseStandardInput(game, "zamienionego tekstu");
    try {
        // Both texts are converted before the file is touched, so a refused one writes nothing.
        const auto query = searchQuery(a, a.positional[1]);
        const auto replacement = fromArgument(a.positional[2]);
        const auto bytes = readInput(game);
        findtext::Plan plan;
        // The dry run plans on the bytes read above. The real run hands the file name to
        // replaceInFile and uses the plan it returns, leaving `bytes` unused.
        if (a.has("--dry-run"))
            plan = findtext::planReplace(bytes, query, replacement);
        else
            plan = findtext::replaceInFile(game, query, replacement).plan;
        list(plan);
        // Like grep: nothing found gives exit status 1. The empty list has already printed
        // nothing.
        if (plan.changes.empty())
            return 1;
        if (a.has("--dry-run"))
            std::cout << "Zmian do zrobienia: " << plan.changes.size()
                      << " (--dry-run: nic nie zapisano).\n";
        else
            std::cout << "Zamieniono: " << plan.changes.size() << " w " << game << ".\n";
        return 0;
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& e) {
        fail("replace", e.what());
        return 2;
    }
}

const Command& command() {
    static const Command c{
        "replace", "zamienia tekst w całej grze jednym zapisem",
        std::string(
            "Użycie: velmora replace GRA STARY NOWY [--ignore-case] [--word] [--field POLE]\n"
            "                       [--dry-run]\n\n"
            "Zamienia każde wystąpienie STAREGO tekstu na NOWY i wypisuje każdą zmianę:\n"
            "  N:Pole: …otoczenie przed… → …otoczenie po…\n"
            "Wszystkie zmiany trafiają do pliku jednym niepodzielnym zapisem (pod blokadą\n"
            "pliku); każdy inny bajt pliku zostaje. Teksty są w kodowaniu terminala; znaku,\n"
            "którego Windows-1250 nie ma, polecenie nie zapisuje. NOWY tekst ze znakiem nowego\n"
            "wiersza, a także zamiana, która zmieniłaby budowę pliku (nagłówek sekcji, „=”\n"
            "w nazwie klucza), zostają odrzucone i nic nie jest zapisane.\n\n") +
            kSearchHelp +
            "  --dry-run      tylko wypisuje zmiany, niczego nie zapisuje\n\n"
            "Kod wyjścia (jak grep): 0 zamieniono (z --dry-run: jest co zamienić), 1 nie\n"
            "znaleziono (nic nie zapisano), 2 błąd użycia, odmowa albo błąd odczytu lub zapisu\n"
            "(plik zostaje bez zmian).\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
