// velmora check: the findings of the game checker, in the form compilers use.
#include "Arguments.h"
#include "Command.h"

#include "Checker.h"
#include "Cp1250.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

// "1 błąd", "2 błędy", "5 błędów".
std::string counted(int n, const char* one, const char* few, const char* many) {
    const int tens = n % 100, units = n % 10;
    const char* word = n == 1                                                   ? one
                       : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few
                                                                                : many;
    return std::to_string(n) + " " + word;
}

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "GAME", {"--strict"}, {"--columns"});
    check::Options options;
    if (const auto n =
            countOption(a, "--columns", 10, 1000, "--columns must be a number from 10 to 1000"))
        options.columns = static_cast<int>(*n);
    const auto& game = a.positional[0];
    const auto findings = check::checkGame(readInput(game), options);
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
        (f.severity == check::Severity::Error ? errors : warnings)++;
        std::cout << game << ':';
        if (f.line > 0)
            std::cout << f.line << ':';
        std::cout << ' ' << check::severityName(f.severity) << ": " << cp1250::toUtf8(f.message)
                  << '\n';
    }
    std::cout << game << ": " << counted(errors, "błąd", "błędy", "błędów") << ", "
              << counted(warnings, "ostrzeżenie", "ostrzeżenia", "ostrzeżeń") << '\n';
    return errors > 0 || (a.has("--strict") && warnings > 0) ? 1 : 0;
}

const Command& command() {
    static const Command c{
        "check", "find what is wrong with a game",
        "Usage: velmora check GAME [--strict] [--columns N]\n\n"
        "Reads the game file once and prints every finding as GAME:LINE: error|warning: message\n"
        "(messages in Polish), then a summary line.\n\n"
        "Errors: a choice that leads to a missing paragraph; a reachable paragraph without a\n"
        "labelled choice; a section the player can never reach because of its name; two\n"
        "sections whose names differ only in letter case; a paragraph text that runs into the\n"
        "choice rows of the player's screen.\n"
        "Warnings: an unreachable paragraph; a label without a target; a target without a\n"
        "label; a target that is not plain decimal; an empty text; a remove-text that no\n"
        "paragraph adds; a header or logo line wider than the screen; a key present twice; a\n"
        "file saved as UTF-8 instead of Windows-1250.\n\n"
        "  --strict     warnings fail the check too\n"
        "  --columns N  the width of the player's screen (default 74)\n\n"
        "Exit status: 0 no error (with --strict: no finding), 1 otherwise or the file cannot\n"
        "be read, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
