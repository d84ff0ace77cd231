// velmora check: the findings of the game checker, in the form compilers use.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "Checker.h"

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
    const auto a = commandArguments(args, "GRA", {"--strict"}, {"--columns"});
    check::Options options;
    if (const auto n =
            countOption(a, "--columns", 10, 1000, "--columns musi być liczbą od 10 do 1000"))
        options.columns = static_cast<int>(*n);
    const auto& game = a.positional[0];
    const auto findings = check::checkGame(readInput(game), options);
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
        (f.severity == check::Severity::Error ? errors : warnings)++;
        std::cout << game << ':';
        if (f.line > 0)
            std::cout << f.line << ':';
        std::cout << ' ' << check::severityName(f.severity) << ": " << toTerminal(f.message)
                  << '\n';
    }
    std::cout << game << ": " << counted(errors, "błąd", "błędy", "błędów") << ", "
              << counted(warnings, "ostrzeżenie", "ostrzeżenia", "ostrzeżeń") << '\n';
    return errors > 0 || (a.has("--strict") && warnings > 0) ? 1 : 0;
}

const Command& command() {
    static const Command c{
        "check", "szuka błędów w grze",
        "Użycie: velmora check GRA [--strict] [--columns N]\n\n"
        "Czyta plik gry raz i wypisuje każde znalezisko w postaci, jakiej używają kompilatory:\n"
        "GRA:WIERSZ: error|warning: opis (słowa error i warning zostają po angielsku, by\n"
        "edytory rozpoznawały te wiersze), a na końcu wiersz podsumowania.\n\n"
        "Błędy (error): wybór prowadzący do brakującego paragrafu; osiągalny paragraf bez\n"
        "opisanego wyboru; sekcja, do której gracz nigdy nie dojdzie przez jej nazwę; dwie\n"
        "sekcje, których nazwy różnią się tylko wielkością liter; treść paragrafu wchodząca\n"
        "na wiersze wyborów ekranu gracza.\n"
        "Ostrzeżenia (warning): nieosiągalny paragraf; opis wyboru bez celu; cel bez opisu;\n"
        "cel, który nie jest zwykłą liczbą dziesiętną; pusta treść; tekst do usunięcia, którego\n"
        "żaden paragraf nie dodaje; wiersz nagłówka lub logo szerszy niż ekran; klucz podany\n"
        "dwa razy; plik zapisany w UTF-8 zamiast Windows-1250.\n\n"
        "  --strict     ostrzeżenia też oznaczają niepowodzenie\n"
        "  --columns N  szerokość ekranu gracza (domyślnie 74)\n\n"
        "Kod wyjścia: 0 bez błędów (z --strict: bez znalezisk), 1 w przeciwnym razie albo gdy\n"
        "pliku nie da się odczytać, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
