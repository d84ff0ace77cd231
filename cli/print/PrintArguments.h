// The arguments of `velmora print`, read alike by the command and by the program that prints
// (velmora-print), so that the command refuses a usage error before it starts that program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

enum class BookFormat { pdf, epub };

struct PrintArguments {
    std::string game;
    std::string output;
    BookFormat format = BookFormat::pdf;
    bool a4 = false;     // the paper: A4, else A5
    int columns = 1;     // on the paragraphs' pages: 1 or 2
    double fontSize = 0; // points; 0: the paper's default
    // Millimetres: inner (left without duplex), outer, top, bottom; nothing: the paper's default.
    std::optional<std::vector<double>> margins;
    bool duplex = false; // mirrored margins
};

// The usage text of `velmora print`, which velmora-print gives for --help as well.
const char* printUsage();

// The arguments after "print"; a UsageError (Arguments.h) when they are not usable: a format
// other than pdf or epub (the format is also taken from an output ending in ".epub"), a font size
// outside 7 to 16 points, margins that are not one number or four separated by commas (each 5 to
// 50 mm), or PDF-only options (--paper, --columns, --font-size, --margins, --duplex) with epub.
PrintArguments readPrintArguments(const std::vector<std::string>& args);

} // namespace velmora::cli
