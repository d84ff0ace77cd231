// velmora merge: a three-way merge of game files, as git's merge driver.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "Exchange.h"
#include "Merge.h"
#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "BAZA NASZA ICH", {},
                                    {"--output"});
    const auto& base = a.positional[0];
    const auto& ours = a.positional[1];
    const auto& theirs = a.positional[2];
    const auto output = a.value("--output");
    if (output && output->empty())
        throw UsageError("-o wymaga nazwy pliku");
    if (output && (exchange::sameFile(*output, base) || exchange::sameFile(*output, theirs)))
        return fail("merge", "plik wynikowy " + *output +
                                 " to BAZA albo ICH; wynik idzie do "
                                 "NASZEJ albo do nowego pliku");
    const auto baseBytes = readInput(base);
    const auto theirsBytes = readInput(theirs);
    merge::Result result;
    if (output && !exchange::sameFile(*output, ours)) {
        result = merge::mergeGames(baseBytes, readInput(ours), theirsBytes);
        writeFileAtomic(*output, result.bytes);
    } else {
        // Onto OURS: merged from what OURS holds under the writers' lock, so that no save made
        // meanwhile is lost.
        readInput(ours);
        rewriteFileAtomic(ours, [&](std::string current) -> std::optional<std::string> {
            result = merge::mergeGames(baseBytes, current, theirsBytes);
            return result.bytes;
        });
    }
    for (const auto& c : result.conflicts)
        std::cerr << "velmora merge: konflikt: " << toTerminal(c) << '\n';
    if (!result.conflicts.empty())
        std::cerr << "velmora merge: konfliktów: " << result.conflicts.size()
                  << "; obie wersje stoją w pliku między znacznikami <<<<<<< i >>>>>>> "
                     "(velmora check je wskaże)\n";
    return result.conflicts.empty() ? 0 : 1;
}

const Command& command() {
    static const Command c{
        "merge", "scala trzy wersje gry według sekcji i kluczy (sterownik scalania gita)",
        "Użycie: velmora merge BAZA NASZA ICH [-o WYNIK]\n\n"
        "Scala zmiany dwóch autorów: NASZA i ICH to dwie wersje gry, BAZA ich wspólny\n"
        "przodek. Wynik zaczyna się od NASZEJ; to, co ICH zmienili względem BAZY (wpisy,\n"
        "nowe i usunięte sekcje), przechodzi do niej. Zmiany różnych kluczy łączą się bez\n"
        "konfliktu. Ten sam klucz zmieniony na dwa sposoby to konflikt: obie wersje zostają\n"
        "w pliku między znacznikami gita (<<<<<<< nasza wersja, =======, >>>>>>> ich wersja);\n"
        "gra czyta pierwszą, a velmora check i edytor zgłaszają konflikt, dopóki autor nie\n"
        "wybierze. Data ostatniego zapisu (Glowne, Data) zostaje NASZA.\n\n"
        "Wynik trafia atomowo do pliku NASZA (tak działa sterownik scalania gita) albo do\n"
        "WYNIKU podanego w -o. Dla gita:\n\n"
        "  .gitattributes:  *.pgt diff=velmora merge=velmora\n"
        "  git config merge.velmora.name \"scalanie gier Velmora\"\n"
        "  git config merge.velmora.driver \"velmora merge %O %A %B\"\n\n"
        "  -o, --output W  plik wynikowy zamiast NASZEJ\n\n"
        "Kod wyjścia: 0 scalone bez konfliktów, 1 są konflikty (albo błąd odczytu lub\n"
        "zapisu), 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
