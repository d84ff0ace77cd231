// velmora check: the findings of the game checker, in the form compilers use.
#include "Arguments.h"
#include "Command.h"
#include "Json.h"
#include "Terminal.h"

#include "Checker.h"
#include "Counted.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

// The findings of one game, or why it could not be read.
struct Report {
    std::string game;
    std::vector<check::Finding> findings;
    int errors = 0, warnings = 0;
    std::string readError; // UTF-8; empty when the game was read
};

Report checkOne(const std::string& game, const check::Options& options) {
    Report r{game, {}, 0, 0, {}};
    try {
        r.findings = check::checkGame(readInput(game), options);
    } catch (const std::runtime_error& e) {
        r.readError = e.what();
        return r;
    }
    for (const auto& f : r.findings)
        (f.severity == check::Severity::Error ? r.errors : r.warnings)++;
    return r;
}

void printText(const Report& r) {
    for (const auto& f : r.findings) {
        std::cout << r.game << ':';
        if (f.line > 0)
            std::cout << f.line << ':';
        std::cout << ' ' << check::severityName(f.severity) << ": " << toTerminal(f.message)
                  << '\n';
    }
    std::cout << r.game << ": " << counted(r.errors, "błąd", "błędy", "błędów") << ", "
              << counted(r.warnings, "ostrzeżenie", "ostrzeżenia", "ostrzeżeń") << '\n';
}

bool printJson(const std::vector<Report>& reports) {
    JsonWriter json(rawOut());
    int errors = 0, warnings = 0;
    json.beginObject().key("games").beginArray();
    for (const auto& r : reports) {
        errors += r.errors;
        warnings += r.warnings;
        json.beginObject().key("file").string(r.game).key("readError");
        if (r.readError.empty())
            json.null();
        else
            json.string(r.readError);
        json.key("errors").number(r.errors).key("warnings").number(r.warnings);
        json.key("findings").beginArray();
        for (const auto& f : r.findings) {
            json.beginObject()
                .key("severity")
                .string(check::severityName(f.severity))
                .key("rule")
                .string(check::ruleName(f.rule))
                .key("line");
            if (f.line > 0)
                json.number(f.line);
            else
                json.null();
            json.key("section").gameText(f.section).key("message").gameText(f.message);
            json.endObject();
        }
        json.endArray().endObject();
    }
    json.endArray().key("errors").number(errors).key("warnings").number(warnings).endObject();
    return json.finish();
}

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(expandShortOption(args, "-q", "--quiet"), "GRA...",
                                    {"--strict", "--json", "--quiet"}, {"--columns"});
    if (a.has("--json") && a.has("--quiet"))
        throw UsageError("-q i --json wykluczają się");
    check::Options options;
    if (const auto n =
            countOption(a, "--columns", 10, 1000, "--columns musi być liczbą od 10 do 1000"))
        options.columns = static_cast<int>(*n);
    std::vector<Report> reports;
    bool failed = false;
    for (const auto& game : a.positional) {
        reports.push_back(checkOne(game, options));
        const auto& r = reports.back();
        if (!r.readError.empty())
            std::cerr << "velmora check: " << r.readError << '\n';
        else if (!a.has("--json") && !a.has("--quiet"))
            printText(r);
        failed =
            failed || !r.readError.empty() || r.errors > 0 || (a.has("--strict") && r.warnings > 0);
    }
    if (a.has("--json") && !printJson(reports))
        return fail("check", "nie można zapisać wyniku");
    return failed ? 1 : 0;
}

const Command& command() {
    static const Command c{
        "check", "szuka błędów w grze",
        "Użycie: velmora check GRA... [--strict] [-q | --json] [--columns N]\n\n"
        "Czyta każdy plik gry raz i wypisuje każde znalezisko w postaci, jakiej używają\n"
        "kompilatory: GRA:WIERSZ: error|warning: opis (słowa error i warning zostają po\n"
        "angielsku, by edytory rozpoznawały te wiersze), a po każdej grze wiersz podsumowania.\n"
        "GRA „-” to standardowe wejście.\n\n"
        "Błędy (error): wybór prowadzący do brakującego paragrafu; osiągalny paragraf bez\n"
        "opisanego wyboru; sekcja, do której gracz nigdy nie dojdzie przez jej nazwę; dwie\n"
        "sekcje, których nazwy różnią się tylko wielkością liter; treść paragrafu wchodząca\n"
        "na wiersze wyborów ekranu gracza.\n"
        "Ostrzeżenia (warning): nieosiągalny paragraf; opis wyboru bez celu; cel bez opisu;\n"
        "cel, który nie jest zwykłą liczbą dziesiętną; pusta treść; tekst do usunięcia, którego\n"
        "żaden paragraf nie dodaje; wiersz nagłówka lub logo szerszy niż ekran; klucz podany\n"
        "dwa razy; plik zapisany w UTF-8 zamiast Windows-1250.\n\n"
        "  --strict       ostrzeżenia też oznaczają niepowodzenie\n"
        "  -q, --quiet    nic nie wypisuje; wynik mówi tylko kod wyjścia\n"
        "  --json         jeden dokument JSON (UTF-8) zamiast wierszy: pola opisuje README\n"
        "  --columns N    szerokość ekranu gracza (domyślnie 74)\n\n"
        "Kod wyjścia: 0 bez błędów we wszystkich grach (z --strict: bez znalezisk), 1 w\n"
        "przeciwnym razie albo gdy którejś gry nie da się odczytać (pozostałe są sprawdzane),\n"
        "2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
