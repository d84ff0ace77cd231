#include "PrintArguments.h"

#include "Arguments.h"

#include <cstdlib>
#include <sstream>

namespace velmora::cli {
namespace {

// Limits as the typesetting has them (BookPdf.h); the tool itself links no Qt.
constexpr double kMinFontSize = 7, kMaxFontSize = 16, kMinMargin = 5, kMaxMargin = 50;

std::optional<double> number(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

PrintArguments readPrintArguments(const std::vector<std::string>& args) {
    const auto a = commandArguments(
        expandShortOption(args, "-o", "--output"), "GAME", {"--duplex"},
        {"--output", "--paper", "--columns", "--format", "--font-size", "--margins"});
    PrintArguments p;
    p.game = a.positional[0];
    const auto output = outputOption(a);
    if (!output)
        throw UsageError("podaj plik wynikowy: -o KSIĄŻKA.pdf albo -o KSIĄŻKA.epub");
    p.output = *output;
    if (const auto format = a.value("--format")) {
        if (*format == "pdf" || *format == "PDF")
            p.format = BookFormat::pdf;
        else if (*format == "epub" || *format == "EPUB")
            p.format = BookFormat::epub;
        else
            throw UsageError("--format: pdf albo epub");
    } else if (endsWith(p.output, ".epub") || endsWith(p.output, ".EPUB")) {
        p.format = BookFormat::epub;
    }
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
    if (const auto size = a.value("--font-size")) {
        const auto value = number(*size);
        if (!value || *value < kMinFontSize || *value > kMaxFontSize)
            throw UsageError("--font-size: wielkość czcionki w punktach, od 7 do 16");
        p.fontSize = *value;
    }
    if (const auto margins = a.value("--margins")) {
        std::vector<double> values;
        bool valid = true;
        std::istringstream in(*margins);
        for (std::string item; valid && std::getline(in, item, ',');) {
            const auto value = number(item);
            valid = value && *value >= kMinMargin && *value <= kMaxMargin;
            if (valid)
                values.push_back(*value);
        }
        if (valid && values.size() == 1)
            values.assign(4, values[0]);
        if (!valid || values.size() != 4)
            throw UsageError("--margins: jeden margines albo cztery (wewnętrzny,zewnętrzny,górny,"
                             "dolny) w milimetrach, każdy od 5 do 50, np. 15 albo 18,12,14,14");
        p.margins = values;
    }
    p.duplex = a.has("--duplex");
    if (p.format == BookFormat::epub &&
        (a.value("--paper") || a.value("--columns") || a.value("--font-size") ||
         a.value("--margins") || p.duplex))
        throw UsageError("--paper, --columns, --font-size, --margins i --duplex dotyczą tylko "
                         "PDF; e-book dopasowuje się do czytnika");
    return p;
}

} // namespace velmora::cli
