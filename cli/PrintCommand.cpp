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

// The printing program beside the running tool.
std::string printProgram() {
    const std::string self = paths::ownExecutable();
    if (self.empty())
        return {};
    return paths::folderOf(self) + "velmora-print" + paths::executableSuffix();
}

int run(const std::vector<std::string>& args) {
    readPrintArguments(args); // a usage error is the tool's, before anything starts
    const std::string program = printProgram();
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(program, ec))
        throw std::runtime_error("brak programu drukującego velmora-print obok velmora (" +
                                 program + ")");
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
        "print", "składa z gry książkę do druku (PDF)",
        "Użycie: velmora print GRA -o KSIĄŻKA.pdf [--paper A5|A4] [--columns 1|2]\n\n"
        "Składa grę w książkę-grę do wydruku: strona tytułowa (nazwa, nagłówek, logo ekranu\n"
        "startowego, prawa autorskie), wstęp z zasadami czytania i wyborami ekranu startowego,\n"
        "karta postaci na ekwipunek, a potem wszystkie paragrafy w kolejności numerów, każdy z\n"
        "numerem dużą czcionką, treścią, zmianami ekwipunku i wyborami w postaci \"Jeśli\n"
        "wybierasz ..., idź do 214.\". Wybór -1 kończy przygodę, 0 wraca na początek, -2 do\n"
        "paragrafu zapisanego na karcie postaci (zasady są wyjaśnione we wstępie). Tekst w PDF\n"
        "jest tekstem (da się go przeszukiwać), a czcionki są osadzone.\n\n"
        "  -o, --output K  plik PDF (wymagany; zapis atomowy; \"-\" to standardowe wyjście);\n"
        "                  książka nigdy nie zastępuje pliku gry\n"
        "  --paper P       format strony: A5 (domyślnie) albo A4\n"
        "  --columns N     liczba szpalt na stronach paragrafów: 1 (domyślnie) albo 2\n\n"
        "Gdy standardowe wyjście błędów jest terminalem, pokazuje postęp.\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
