/*
 * Reads the arguments of the print command into a PrintArguments, checking each value against the
 * typesetting limits and throwing a UsageError whose message names the first problem. The output
 * is required; the format comes from --format or else the output's suffix, and once it is known
 * epub refuses every PDF-only option. number parses a whole string as a double and endsWith tests
 * a suffix.
 */
#include "PrintArguments.h"

#include "Arguments.h"

#include <cstdlib>
#include <sstream>

namespace velmora::cli {
namespace {

// Limits as the typesetting has them (BookPdf.h); the tool itself links no Qt.
constexpr double kMinFontSize = 7, kMaxFontSize = 16, kMinMargin = 5, kMaxMargin = 50;

// strtod must consume the whole text: "12" gives 12, "12pt" nothing. strtod skips leading
// whitespace, so " 12" is accepted.
std::optional<double> number(const std::string& text) {
    // Needed because for an empty text strtod stops at the start, which is also the end, and ""
    // would otherwise read as 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size test comes first so that text.size() - end.size() cannot wrap around for a text
    // shorter than the suffix.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

const char* printUsage() {
    return "Użycie: velmora print GRA -o KSIĄŻKA.pdf [--paper A5|A4] [--columns 1|2]\n"
           "                     [--font-size PT] [--margins MM|W,Z,G,D] [--duplex]\n"
           "       velmora print GRA --format epub -o KSIĄŻKA.epub\n\n"
           "Składa grę w książkę-grę: strona tytułowa (nazwa, nagłówek, logo ekranu startowego,\n"
           "autor), wstęp z zasadami czytania i wyborami ekranu startowego, karta postaci na\n"
           "ekwipunek, a potem wszystkie paragrafy w kolejności numerów, każdy z numerem dużą\n"
           "czcionką, treścią, zmianami ekwipunku i wyborami w postaci \"Jeśli wybierasz ...,\n"
           "idź do 214.\" (numer pogrubiony i zawsze w jednym wierszu z \"idź do\"). Wybór -1\n"
           "kończy przygodę, 0 wraca na początek, -2 do paragrafu zapisanego na karcie postaci\n"
           "(zasady są wyjaśnione we wstępie). Wybór do nieistniejącego paragrafu dostaje "
           "znacznik\n"
           "[BRAK PARAGRAFU N]; takie wybory i puste paragrafy są zgłaszane jako ostrzeżenia.\n\n"
           "PDF: tekst wyjustowany, z przenoszeniem wyrazów (wzorce hyphen-pl), bez wiszących\n"
           "spójników i bez pojedynczych wierszy akapitu na końcu lub początku szpalty; w żywej\n"
           "paginie zakres numerów paragrafów na stronie (w każdej szpalcie). Każde \"idź do N\"\n"
           "jest odsyłaczem do paragrafu N, a zakładki prowadzą co 50 paragrafów. Tekst w PDF\n"
           "jest tekstem (da się go przeszukiwać), a czcionki są osadzone; metadane mają tytuł i\n"
           "autora. EPUB 3: jeden plik na 200 paragrafów, wybory jako odsyłacze, język polski.\n"
           "GRA „-” to standardowe wejście.\n\n"
           "  -o, --output K   plik wynikowy (wymagany; zapis atomowy; \"-\" to standardowe\n"
           "                   wyjście); książka nigdy nie zastępuje pliku gry\n"
           "  --format F       pdf (domyślnie) albo epub; plik .epub wybiera epub\n"
           "  --paper P        format strony: A5 (domyślnie) albo A4\n"
           "  --columns N      liczba szpalt na stronach paragrafów: 1 (domyślnie) albo 2\n"
           "  --font-size PT   wielkość tekstu w punktach, 7-16 (domyślnie 10 dla A5, 11 dla A4)\n"
           "  --margins M      marginesy w mm: jeden na wszystkie albo cztery: wewnętrzny,\n"
           "                   zewnętrzny, górny, dolny (domyślnie A5: 17,13,13,13; A4: "
           "22,18,18,16)\n"
           "  --duplex         druk dwustronny: margines wewnętrzny na stronach parzystych po\n"
           "                   prawej (marginesy lustrzane)\n\n"
           "Gdy standardowe wyjście błędów jest terminalem, pokazuje postęp.\n"
           "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błąd użycia.\n";
}

PrintArguments readPrintArguments(const std::vector<std::string>& args) {
    // "-o" is rewritten to "--output" first, so both spellings reach one valued option; --duplex
    // is the only flag.
    const auto a = commandArguments(
        expandShortOption(args, "-o", "--output"), "GRA", {"--duplex"},
        {"--output", "--paper", "--columns", "--format", "--font-size", "--margins"});
    PrintArguments p;
    p.game = a.positional[0];
    const auto output = outputOption(a);
    // Without an output there is no default: the command refuses before reading the game.
    if (!output)
        throw UsageError("podaj plik wynikowy: -o KSIĄŻKA.pdf albo -o KSIĄŻKA.epub");
    p.output = *output;
    // An explicit --format wins over the suffix; only all-lowercase or all-uppercase spellings are
    // recognised.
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
        // Without --paper, a4 keeps its default, A5.
        if (*paper == "A5" || *paper == "a5")
            p.a4 = false;
        else if (*paper == "A4" || *paper == "a4")
            p.a4 = true;
        else
            throw UsageError("--paper: A5 albo A4");
    }
    // 1 or 2 columns; any other number, or a non-number, is a usage error from countOption.
    if (const auto n = countOption(a, "--columns", 1, 2, "--columns: 1 albo 2"))
        p.columns = static_cast<int>(*n);
    if (const auto size = a.value("--font-size")) {
        const auto value = number(*size);
        // Bounds are inclusive and fractions are allowed: 10.5 passes, 6.9 and 17 fail.
        if (!value || *value < kMinFontSize || *value > kMaxFontSize)
            throw UsageError("--font-size: wielkość czcionki w punktach, od 7 do 16");
        p.fontSize = *value;
    }
    if (const auto margins = a.value("--margins")) {
        std::vector<double> values;
        bool valid = true;
        std::istringstream in(*margins);
        // Stops at the first item that is not a number within 5 to 50 mm. "18,12," yields two
        // items (no empty third), ",12" an empty first item that fails.
        for (std::string item; valid && std::getline(in, item, ',');) {
            const auto value = number(item);
            valid = value && *value >= kMinMargin && *value <= kMaxMargin;
            if (valid)
                values.push_back(*value);
        }
        // One value stands for all four: "15" becomes 15,15,15,15.
        if (valid && values.size() == 1)
            values.assign(4, values[0]);
        // Two or three values are refused, as is a fifth.
        if (!valid || values.size() != 4)
            throw UsageError("--margins: jeden margines albo cztery (wewnętrzny,zewnętrzny,górny,"
                             "dolny) w milimetrach, każdy od 5 do 50, np. 15 albo 18,12,14,14");
        p.margins = values;
    }
    p.duplex = a.has("--duplex");
    // Presence alone counts: even a valid --paper A5 is refused with epub, whether epub came from
    // --format or from the ".epub" suffix.
    if (p.format == BookFormat::epub &&
        (a.value("--paper") || a.value("--columns") || a.value("--font-size") ||
         a.value("--margins") || p.duplex))
        throw UsageError("--paper, --columns, --font-size, --margins i --duplex dotyczą tylko "
                         "PDF; e-book dopasowuje się do czytnika");
    return p;
}

} // namespace velmora::cli
