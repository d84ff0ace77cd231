// velmora sections: the section names of a profile file.
#include "Arguments.h"
#include "Command.h"
#include "Json.h"
#include "Terminal.h"

#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "PLIK", {"--raw", "--json"});
    // JSON is always UTF-8, so raw bytes cannot be combined with it.
    if (a.has("--raw") && a.has("--json"))
        throw UsageError("--raw i --json wykluczają się (JSON jest w UTF-8)");
    const auto& file = a.positional[0];
    const ProfileStore store(inputPath(file));
    // An unreadable file is stopped here, before any output is started.
    requireReadable(store);
    if (a.has("--json")) {
        JsonWriter json(rawOut());
        // The document is {"file": PLIK, "sections": [names…]}. The file name is written as given,
        // and each section name through gameText.
        json.beginObject().key("file").string(file).key("sections").beginArray();
        for (const auto& name : store.ReadSections())
            json.gameText(name);
        json.endArray().endObject();
        // finish reports whether the whole document reached the stream; a failed write turns into
        // fail's exit status.
        return json.finish() ? 0 : fail("sections", "nie można zapisać wyniku");
    }
    for (const auto& name : store.ReadSections()) {
        // --raw writes the stored bytes through rawOut, bypassing the terminal conversion that
        // std::cout would apply.
        if (a.has("--raw"))
            rawOut() << name << '\n';
        else
            std::cout << toTerminal(name) << '\n';
    }
    return 0;
}

const Command& command() {
    static const Command c{
        "sections", "wypisuje nazwy sekcji pliku gry",
        "Użycie: velmora sections PLIK [--raw | --json]\n\n"
        "Wypisuje nazwę każdej sekcji, jedną w wierszu, w kolejności z pliku, przełożoną z\n"
        "Windows-1250 na kodowanie terminala (znaki sterujące jako \"?\"). PLIK „-” to\n"
        "standardowe wejście.\n\n"
        "  --raw   nazwy jako bajty, bez przekładania\n"
        "  --json  jeden dokument JSON (UTF-8): pola opisuje README\n\n"
        "Kod wyjścia: 0 gotowe, 1 pliku nie da się odczytać, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
