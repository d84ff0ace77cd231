// velmora print: the game as a printable book (PDF). The printing itself is the program
// velmora-print beside the tool (cli/print/main.cpp), which this command becomes once the
// arguments are right.
#include "Arguments.h"
#include "Command.h"
#include "Paths.h"
#include "PrintArguments.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

// The printing program: beside the running tool, or the installed kit's helper.
std::string printProgram() {
    const std::string self = paths::ownExecutable();
    if (self.empty())
        return {};
    return paths::helperProgram(self, "velmora-print");
}

int run(const std::vector<std::string>& args) {
    readPrintArguments(args); // a usage error is the tool's, before anything starts
    const std::string program = printProgram();
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(program, ec))
        throw std::runtime_error("brak programu drukującego velmora-print (" + program + ")");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
#ifdef _WIN32
    const intptr_t status = _spawnv(_P_WAIT, program.c_str(), argv.data());
    if (status >= 0)
        return static_cast<int>(status);
#else
    ::execv(program.c_str(), argv.data());
#endif
    throw std::runtime_error("nie można uruchomić " + program);
}

const Command& command() {
    static const Command c{
        "print", "składa z gry książkę do druku (PDF) albo e-book (EPUB)",
        "Użycie: velmora print GRA -o KSIĄŻKA.pdf [--paper A5|A4] [--columns 1|2]\n"
        "                     [--font-size PT] [--margins MM|W,Z,G,D] [--duplex]\n"
        "       velmora print GRA --format epub -o KSIĄŻKA.epub\n\n"
        "Składa grę w książkę-grę: strona tytułowa (nazwa, nagłówek, logo ekranu startowego,\n"
        "autor), wstęp z zasadami czytania i wyborami ekranu startowego, karta postaci na\n"
        "ekwipunek, a potem wszystkie paragrafy w kolejności numerów, każdy z numerem dużą\n"
        "czcionką, treścią, zmianami ekwipunku i wyborami w postaci \"Jeśli wybierasz ...,\n"
        "idź do 214.\" (numer pogrubiony i zawsze w jednym wierszu z \"idź do\"). Wybór -1\n"
        "kończy przygodę, 0 wraca na początek, -2 do paragrafu zapisanego na karcie postaci\n"
        "(zasady są wyjaśnione we wstępie). Wybór do nieistniejącego paragrafu dostaje znacznik\n"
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
        "                   zewnętrzny, górny, dolny (domyślnie A5: 17,13,13,13; A4: 22,18,18,16)\n"
        "  --duplex         druk dwustronny: margines wewnętrzny na stronach parzystych po\n"
        "                   prawej (marginesy lustrzane)\n\n"
        "Gdy standardowe wyjście błędów jest terminalem, pokazuje postęp.\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
