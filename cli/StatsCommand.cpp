// velmora stats: how big a game is and what it names.
#include "Arguments.h"
#include "Command.h"
#include "Json.h"
#include "Terminal.h"

#include "GameStats.h"
#include "ProfileStore.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "GRA", {"--json"});
    // The game is read and counted once, and both output forms below print the same `s`.
    const auto s = gameStats(readInput(a.positional[0]));
    if (a.has("--json")) {
        JsonWriter json(rawOut());
        // JSON fields follow a fixed order, with counts as numbers and game texts through
        // gameText.
        json.beginObject()
            .key("file")
            .string(a.positional[0])
            .key("paragraphs")
            .number(s.paragraphs)
            .key("choices")
            .number(s.choices)
            .key("endings")
            .number(s.endings)
            .key("words")
            .number(s.words)
            .key("characters")
            .number(s.characters)
            .key("longestTextLines")
            .number(s.longestTextLines)
            .key("longestTextParagraph");
        // An empty paragraph name means there is no longest text, and it is written as JSON null
        // rather than "".
        if (s.longestTextParagraph.empty())
            json.null();
        else
            json.gameText(s.longestTextParagraph);
        json.key("items").beginArray();
        for (const auto& item : s.items)
            json.gameText(item);
        json.endArray().endObject();
        // A failed write of the JSON document is reported through fail and its exit status.
        return json.finish() ? 0 : fail("stats", "nie można zapisać wyniku");
    }
    std::cout << "Paragrafy: " << s.paragraphs << '\n'
              << "Wybory: " << s.choices << '\n'
              << "Zakończenia (cel -1): " << s.endings << '\n'
              << "Słowa w treściach: " << s.words << '\n'
              << "Znaki w treściach: " << s.characters << '\n'
              << "Najdłuższa treść (wiersze ekranu): " << s.longestTextLines;
    // In text mode, the paragraph name appears only when there is one.
    if (!s.longestTextParagraph.empty())
        std::cout << " (paragraf " << toTerminal(s.longestTextParagraph) << ')';
    // The item count comes first, then each item quoted on the same line, e.g. Przedmioty (2):
    // "miecz" "klucz".
    std::cout << '\n' << "Przedmioty (" << s.items.size() << "):";
    for (const auto& item : s.items)
        std::cout << " \"" << toTerminal(item) << '"';
    std::cout << '\n';
    return 0;
}

const Command& command() {
    static const Command c{
        "stats", "liczy paragrafy, wybory, zakończenia i słowa gry",
        "Użycie: velmora stats GRA [--json]\n\n"
        "Wypisuje liczbę paragrafów, opisanych wyborów i zakończeń (wyborów z celem -1), słów\n"
        "i znaków w treściach paragrafów, najdłuższą treść w wierszach ekranu gracza oraz\n"
        "przedmioty, które gra dodaje do ekwipunku (znaki sterujące jako \"?\"). GRA „-” to\n"
        "standardowe wejście.\n\n"
        "  --json  jeden dokument JSON (UTF-8) zamiast wierszy: pola opisuje README\n\n"
        "Kod wyjścia: 0 gotowe, 1 pliku nie da się odczytać, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
