// velmora get: one value of a profile file, as text of the terminal or bytes unchanged.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "ProfileStore.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a =
        commandArguments(args, "PLIK SEKCJA KLUCZ", {"--int", "--bool", "--raw"}, {"--default"});
    if (a.has("--int") && a.has("--bool"))
        throw UsageError("--int i --bool wykluczają się");
    const bool raw = a.has("--raw");
    const auto text = [raw](const std::string& argument) {
        return raw ? argument : fromArgument(argument);
    };
    const auto& file = a.positional[0];
    const auto section = text(a.positional[1]);
    const auto key = text(a.positional[2]);
    const auto def = a.value("--default");
    std::int32_t fallback = 0;
    if (def && (a.has("--int") || a.has("--bool"))) {
        const auto n = parseInt32(*def);
        if (!n)
            throw UsageError("--default musi być liczbą całkowitą przy --int i --bool");
        fallback = *n;
    }
    const std::string fallbackText = def ? text(*def) : std::string();

    // A file that does not exist reads as empty, as the store's readers read it, when a
    // default is given; without one it is an error, so a mistyped name does not pass unseen.
    std::error_code ec;
    const bool missingFile =
        file != kStandardInput &&
        std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found;
    std::optional<std::string> value;
    if (!(missingFile && def)) {
        const ProfileStore store(inputPath(file));
        requireReadable(store);
        // The section of the file the store has just read and keeps: read once, not copied.
        const auto read = store.ReadSection(section);
        if (const auto v = read.value(key))
            value = std::string(*v);
    }
    // A missing entry without a default prints nothing and fails, as `git config` does.
    if (!value && !def)
        return 1;
    if (a.has("--int") || a.has("--bool")) {
        const auto n = value ? parseInt32(*value).value_or(fallback) : fallback;
        if (a.has("--int"))
            std::cout << n << '\n';
        else
            std::cout << (n != 0 ? 1 : 0) << '\n';
    } else if (raw) {
        rawOut() << value.value_or(fallbackText) << '\n';
    } else {
        std::cout << toTerminal(value.value_or(fallbackText)) << '\n';
    }
    return 0;
}

const Command& command() {
    static const Command c{
        "get", "wypisuje jedną wartość pliku gry",
        "Użycie: velmora get PLIK SEKCJA KLUCZ [--default TEKST] [--int] [--bool] [--raw]\n\n"
        "Wypisuje wartość klucza KLUCZ w sekcji SEKCJA i znak nowego wiersza. Nazwy pasują bez\n"
        "względu na wielkość liter. Wartość jest przekładana z Windows-1250 (kodowania plików\n"
        "gry) na kodowanie terminala; znaki sterujące pokazuje się jako \"?\". Brakujący wpis\n"
        "wypisuje TEKST z --default, a bez niego nic i kończy się kodem 1 (jak git config);\n"
        "pusta wartość to pusty wiersz i kod 0. Brakujący PLIK z --default też wypisuje TEKST.\n"
        "PLIK „-” to standardowe wejście.\n\n"
        "  --default TEKST  to, co wypisać, gdy wpisu (albo pliku) nie ma\n"
        "  --int            odczyt jako liczba całkowita: dziesiętna albo szesnastkowa po $, x\n"
        "                   lub 0x; brak wartości albo nieczytelna wartość daje domyślną (0)\n"
        "  --bool           odczyt jako liczba; wypisuje 1, gdy nie jest zerem, inaczej 0\n"
        "  --raw            SEKCJA, KLUCZ, TEKST i wartość jako bajty, bez przekładania\n\n"
        "Kod wyjścia: 0 gotowe (także pusta wartość), 1 nie ma takiego wpisu (bez --default),\n"
        "pliku nie da się odczytać albo argumentu zapisać w Windows-1250, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
