// velmora erase: removes a section from a profile file.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "ProfileStore.h"

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "PLIK SEKCJA");
    const auto& file = a.positional[0];
    refuseStandardInput(file, "zmiany");
    const auto section = fromArgument(a.positional[1]);
    readInput(file);
    ProfileStore(file).EraseSection(section);
    return 0;
}

const Command& command() {
    static const Command c{
        "erase", "usuwa sekcję (paragraf) z pliku gry",
        "Użycie: velmora erase PLIK SEKCJA\n\n"
        "Usuwa nagłówek i każdy wpis sekcji SEKCJA (każdej sekcji tej nazwy, bez względu na\n"
        "wielkość liter). Nazwa jest przekładana z kodowania terminala na Windows-1250.\n"
        "Brak takiej sekcji nie jest błędem i niczego nie zapisuje.\n\n"
        "Kod wyjścia: 0 gotowe, 1 pliku nie da się odczytać ani zapisać, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
