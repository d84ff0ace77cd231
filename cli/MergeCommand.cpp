// velmora merge: a three-way merge of game files, as git's merge driver.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "Exchange.h"
#include "Merge.h"
#include "OutputRule.h"
#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

int run(const std::vector<std::string>& args) {
    // Takes three positionals, base, ours and theirs, and -o is rewritten to --output before
    // parsing.
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "BAZA NASZA ICH", {},
                                    {"--output"});
    const auto& base = a.positional[0];
    const auto& ours = a.positional[1];
    const auto& theirs = a.positional[2];
    const auto named = outputOption(a);
    // OURS read from standard input has no file to write back to, so the result needs -o ("-o -"
    // for standard output).
    if (!named && ours == kStandardInput)
        throw UsageError("NASZĄ ze standardowego wejścia scala się do pliku wskazanego przez -o "
                         "(„-o -”: na standardowe wyjście)");
    // Without -o the result replaces OURS. This is the file that git passes as %A and expects to
    // hold the merge.
    const std::string output = named.value_or(ours);
    // sameFile compares the files themselves, so the result is refused on BASE or THEIRS under any
    // other spelling of their paths too.
    if (!isStandardOutput(output) &&
        (exchange::sameFile(output, base) || exchange::sameFile(output, theirs)))
        return fail("merge", "plik wynikowy " + output +
                                 " to BAZA albo ICH; wynik idzie do "
                                 "NASZEJ albo do nowego pliku");
    // Onto OURS: merged from what OURS holds under the writers' lock, so that no save made
    // meanwhile is lost. Anywhere else: through the output rule, as every command's output.
    const bool inPlace = !isStandardOutput(output) && ours != kStandardInput &&
                         (output == ours || exchange::sameFile(output, ours));
    // The game the output may not land on unawares: OURS, when it is a file.
    const std::string read = ours == kStandardInput ? std::string() : ours;
    // Checks the output before any input is read. read names OURS, the one game the output may
    // replace.
    checkOutputs(read, {{output, OutputKind::game, {}}});
    // All three inputs are read before anything is written. A read failure therefore leaves the
    // output untouched.
    const auto baseBytes = readInput(base);
    const auto theirsBytes = readInput(theirs);
    const auto oursBytes = readInput(ours);
    merge::Result result;
    // For a separate output the merge is done now, from the bytes just read. For the in-place case
    // it waits for the write.
    if (!inPlace)
        result = merge::mergeGames(baseBytes, oursBytes, theirsBytes);
    // writeOutputs hands the lambda the output's current contents. When merging in place, those
    // contents stand in for oursBytes read at 512.
    writeOutputs(read, {{output, OutputKind::game, [&](const std::string& current) {
                             if (inPlace)
                                 result = merge::mergeGames(baseBytes, current, theirsBytes);
                             // Returns the bytes to write. result also holds the conflicts
                             // reported below, so it must be set before the lambda returns.
                             return result.bytes;
                         }}});
    // Each conflict is printed on its own line through toTerminal, then a count with a hint
    // follows.
    for (const auto& c : result.conflicts)
        std::cerr << "velmora merge: konflikt: " << toTerminal(c) << '\n';
    if (!result.conflicts.empty())
        std::cerr << "velmora merge: konfliktów: " << result.conflicts.size()
                  << "; obie wersje stoją w pliku między znacznikami <<<<<<< i >>>>>>> "
                     "(velmora check je wskaże)\n";
    // Conflicts give exit code 1, which git's merge driver takes as an unresolved merge; the file
    // is still written.
    return result.conflicts.empty() ? 0 : 1;
}

// Built once, on the first call, as a function-local static.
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
        "WYNIKU podanego w -o; WYNIK może zastąpić plik gry, nigdy innego pliku. „-” jako\n"
        "WYNIK to standardowe wyjście, NASZA „-” to standardowe wejście (wtedy -o jest\n"
        "wymagane). Dla gita:\n\n"
        "  .gitattributes:  *.pgt diff=velmora merge=velmora\n"
        "  git config merge.velmora.name \"scalanie gier Velmora\"\n"
        "  git config merge.velmora.driver \"velmora merge %O %A %B\"\n\n"
        "  -o, --output W  plik wynikowy zamiast NASZEJ\n\n"
        "Kod wyjścia: 0 scalone bez konfliktów, 1 są konflikty (albo błąd odczytu lub\n"
        "zapisu), 2 błąd użycia.\n",
        run};
    return c;
}

// Registers "merge" while namespace-scope objects are initialised.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
