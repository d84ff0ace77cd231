// velmora diff-text: the game as UTF-8 text for git's textconv.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "DiffText.h"

namespace velmora::cli {
namespace {

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "GRA");
    // A file format for git, UTF-8 whatever the locale, as graph writes DOT.
    auto& out = rawOut();
    out << difftext::diffText(readInput(a.positional[0]));
    out.flush();
    return out ? 0 : 1;
}

const Command& command() {
    static const Command c{
        "diff-text", "wypisuje grę jako tekst UTF-8 do porównań (textconv gita)",
        "Użycie: velmora diff-text GRA\n\n"
        "Wypisuje grę w UTF-8, sekcja po sekcji w stałej kolejności: Glowne, 0, paragrafy\n"
        "według numerów, potem inne sekcje. Każda sekcja to jej nagłówek i wiersze, jak stoją\n"
        "w pliku, i pusty wiersz. Znaki sterujące są pokazane jako „?”. Dla gita:\n\n"
        "  .gitattributes:  *.pgt diff=velmora merge=velmora\n"
        "  git config diff.velmora.textconv \"velmora diff-text\"\n\n"
        "Kod wyjścia: 0 gotowe, 1 nie można odczytać gry, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
