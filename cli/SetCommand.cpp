// velmora set: writes one value of a profile file, in place.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "ProfileStore.h"

#include <algorithm>

namespace velmora::cli {
namespace {

const Command& command();

// The store's refusal of an entry that would change the file's structure, said in Polish: each
// part is put to the store's own rule on its own, so the message names the part.
void checkEntry(const std::string& section, const std::string& key, const std::string& value) {
    const auto refused = [](auto&& check) {
        try {
            check();
            return false;
        } catch (const StructureError&) {
            return true;
        }
    };
    if (refused([&] { profile_text::checkEntry(section, "k", ""); }))
        throw std::runtime_error("niedozwolona nazwa sekcji „" + toTerminal(section) +
                                 "” (pusta, z „]” albo ze znakiem nowego wiersza); nic nie "
                                 "zapisano");
    if (refused([&] { profile_text::checkEntry("s", key, ""); }))
        throw std::runtime_error("niedozwolona nazwa klucza „" + toTerminal(key) +
                                 "” (pusta, z „=”, zaczęta od „[” lub „;” albo ze znakiem "
                                 "nowego wiersza); nic nie zapisano");
    profile_text::checkEntry("s", "k", value);
}

// A value given as the bytes of a file or of standard input: one line, whose line end (LF or
// CR LF), as a script's echo or an editor leaves it, is no part of the value.
std::string valueFrom(const std::string& file) {
    std::string bytes = readInput(file);
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.pop_back();
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
    }
    return bytes;
}

int run(const std::vector<std::string>& args) {
    // WARTOŚĆ, or --value-file in its place.
    const bool fromFile = std::any_of(
        args.begin(), std::find(args.begin(), args.end(), "--"), [](const std::string& arg) {
            return arg == "--value-file" || arg.rfind("--value-file=", 0) == 0;
        });
    const auto a =
        commandArguments(args, fromFile ? "PLIK SEKCJA KLUCZ" : "PLIK SEKCJA KLUCZ WARTOŚĆ",
                         {"--raw"}, {"--value-file"});
    refuseStandardInput(a.positional[0], "wartości");
    const bool raw = a.has("--raw");
    const auto text = [raw](const std::string& argument) {
        return raw ? argument : fromArgument(argument);
    };
    // Every argument is converted before the file is touched, so a refused one writes nothing.
    const auto section = text(a.positional[1]);
    const auto key = text(a.positional[2]);
    const auto valueFile = fromFile ? a.value("--value-file") : std::nullopt;
    if (valueFile && valueFile->empty())
        throw UsageError("--value-file wymaga nazwy pliku");
    const auto value = valueFile                           ? text(valueFrom(*valueFile))
                       : a.positional[3] == kStandardInput ? text(valueFrom(a.positional[3]))
                                                           : text(a.positional[3]);
    try {
        checkEntry(section, key, value);
    } catch (const StructureError&) {
        throw std::runtime_error(
            "wartość nie może zawierać znaku nowego wiersza (jeden wpis to jeden wiersz); nic "
            "nie zapisano");
    }
    ProfileStore(a.positional[0]).WriteString(section, key, value);
    return 0;
}

const Command& command() {
    static const Command c{
        "set", "zapisuje jedną wartość w pliku gry",
        "Użycie: velmora set PLIK SEKCJA KLUCZ WARTOŚĆ [--raw]\n"
        "       velmora set PLIK SEKCJA KLUCZ --value-file PLIK_WARTOŚCI [--raw]\n\n"
        "Zapisuje WARTOŚĆ jako klucz KLUCZ w sekcji SEKCJA. WARTOŚĆ „-” to standardowe wejście;\n"
        "z --value-file wartość jest treścią pliku PLIK_WARTOŚCI. Tak podaje się wartości\n"
        "dłuższe, niż pozwala wiersz poleceń (np. długi paragraf ze skryptu); znak nowego\n"
        "wiersza na końcu (LF albo CR LF) nie należy do wartości. Samą kreskę „-” jako wartość\n"
        "podaje się przez standardowe wejście. Tekst argumentów jest przekładany z\n"
        "kodowania terminala na Windows-1250, kodowanie plików gry; znaku, którego Windows-1250\n"
        "nie ma, polecenie nie zapisuje: odmawia, nazywa go i nie zmienia pliku. Istniejący\n"
        "wpis zostaje zastąpiony w miejscu; nowy klucz trafia za ostatni wpis sekcji, nowa\n"
        "sekcja za ostatnią, a brakujący plik powstaje. Każdy inny bajt pliku zostaje. Zapis\n"
        "jest niepodzielny. Wartość ze znakiem nowego wiersza, klucz z „=” albo zaczęty od „[”\n"
        "lub „;” i nazwa sekcji z „]” zostają odrzucone.\n"
        "Argumenty po „--” są brane dosłownie, nawet gdy zaczynają się od „--”.\n\n"
        "  --raw                 SEKCJA, KLUCZ i WARTOŚĆ jako bajty, bez przekładania\n"
        "  --value-file PLIK     wartość z pliku zamiast argumentu WARTOŚĆ\n\n"
        "Kod wyjścia: 0 zapisano, 1 odmowa albo pliku nie da się zapisać (plik zostaje bez\n"
        "zmian), 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
