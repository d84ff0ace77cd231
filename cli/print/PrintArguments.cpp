#include "PrintArguments.h"

#include "Arguments.h"

namespace velmora::cli {

PrintArguments readPrintArguments(const std::vector<std::string>& args) {
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "GAME", {},
                                    {"--output", "--paper", "--columns"});
    PrintArguments p;
    p.game = a.positional[0];
    const auto output = a.value("--output");
    if (!output)
        throw UsageError("podaj plik wynikowy: -o KSIĄŻKA.pdf");
    p.output = *output;
    if (const auto paper = a.value("--paper")) {
        if (*paper == "A5" || *paper == "a5")
            p.a4 = false;
        else if (*paper == "A4" || *paper == "a4")
            p.a4 = true;
        else
            throw UsageError("--paper: A5 albo A4");
    }
    if (const auto n = countOption(a, "--columns", 1, 2, "--columns: 1 albo 2"))
        p.columns = static_cast<int>(*n);
    return p;
}

} // namespace velmora::cli
