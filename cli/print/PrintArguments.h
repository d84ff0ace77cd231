// The arguments of `velmora print`, read alike by the command and by the program that prints
// (velmora-print), so that the command refuses a usage error before it starts that program.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

struct PrintArguments {
    std::string game;
    std::string output;
    bool a4 = false; // the paper: A4, else A5
    int columns = 1; // on the paragraphs' pages: 1 or 2
};

// The arguments after "print"; a UsageError (Arguments.h) when they are not usable.
PrintArguments readPrintArguments(const std::vector<std::string>& args);

} // namespace velmora::cli
