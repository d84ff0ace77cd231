// velmora graph: the story map of a game as Graphviz DOT text or as SVG.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "StoryLayout.h"
#include "StoryMap.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    // Takes one positional, the game. There are no plain flags, only the three valued options.
    const auto a = commandArguments(args, "GRA", {}, {"--format", "--around", "--depth"});
    const std::string format = a.value("--format").value_or("dot");
    if (format != "dot" && format != "svg")
        throw UsageError("--format musi być dot albo svg");
    // The default radius of --around when --depth is not given.
    int depth = 2;
    // --depth is read only when present and only within 0 to 1000. It needs --around, so for
    // example "--depth 3" alone is a usage error, while "--around 5 --depth 0" keeps paragraph 5
    // alone.
    if (const auto n = countOption(a, "--depth", 0, 1000, "--depth musi być liczbą od 0 do 1000")) {
        if (!a.value("--around"))
            throw UsageError("--depth wymaga --around");
        depth = static_cast<int>(*n);
    }

    const auto& game = a.positional[0];
    // Builds the whole game's map first; --around then narrows this same map.
    auto graph = story::storyMapOf(readInput(game));
    if (const auto around = a.value("--around")) {
        // The paragraph named by --around is converted by fromArgument before the lookup. A name
        // the map does not hold ends with fail, not a usage error.
        const auto node = graph.find(fromArgument(*around));
        if (!node)
            return fail("graph", "nie ma paragrafu " + *around + " w " + game);
        // Replaces the map with the part within depth choices of the node, in both directions.
        graph = graph.neighbourhood(*node, depth, graph.nodes().size());
    }
    // A neighbourhood's centre is its node 0, as the start screen is the whole game's.
    const story::Drawing drawing = story::drawingOf(graph, 0);
    // The limit applies to SVG only: DOT text of any size is written, since layout is left to
    // whoever reads it.
    if (format == "svg" && drawing.boxes.size() > story::kLayoutLimit)
        return fail("graph", "mapa ma " + std::to_string(drawing.boxes.size()) +
                                 " ramek, więcej niż " + std::to_string(story::kLayoutLimit) +
                                 " układanych naraz; narysuj jej część z --around N");
    // DOT and SVG are UTF-8 by their own definition, whatever the terminal's locale.
    auto& out = rawOut();
    // Both formats go to rawOut, unconverted.
    if (format == "dot")
        out << story::toDot(drawing);
    else
        out << story::renderSvg(drawing, story::engineFor(drawing.boxes.size()));
    // Flushing and then checking the stream turns a failed write into fail's exit code instead of
    // 0.
    return out.flush() ? 0 : fail("graph", "nie można zapisać wyniku");
}

const Command& command() {
    // Built once, on the first call, as a function-local static.
    static const Command c{
        "graph", "rysuje mapę fabuły gry (DOT albo SVG)",
        "Użycie: velmora graph GRA [--format dot|svg] [--around N [--depth D]]\n\n"
        "Wypisuje mapę gry: każdy paragraf jako ramkę z numerem i pierwszymi słowami treści\n"
        "(ekran startowy wyróżniony), każdy opisany wybór jako strzałkę z cyfrą; zakończenia\n"
        "(-1), wczytania zapisanej gry (-2) i wybory do brakujących paragrafów osobno; uwagi\n"
        "sprawdzania zaznaczone przy paragrafach. DOT i SVG są zawsze w UTF-8. GRA „-” to\n"
        "standardowe wejście.\n\n"
        "  --format dot  tekst DOT programu Graphviz (domyślnie)\n"
        "  --format svg  mapa ułożona przez Graphviz jako SVG (najwyżej 2000 ramek; większą\n"
        "                mapę rysuj częściami z --around)\n"
        "  --around N    tylko paragrafy o najwyżej D wyborów od paragrafu N, w obie strony\n"
        "  --depth D     odległość dla --around (domyślnie 2)\n\n"
        "Kod wyjścia: 0 gotowe, 1 pliku nie da się odczytać albo nie ma paragrafu N, 2 błąd\n"
        "użycia.\n",
        run};
    return c;
}

// Registers "import" while namespace-scope objects are initialised.
const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
