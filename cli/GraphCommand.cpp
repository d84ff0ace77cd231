// velmora graph: the story map of a game as Graphviz DOT text or as SVG.
#include "Arguments.h"
#include "Command.h"

#include "Cp1250.h"
#include "StoryLayout.h"
#include "StoryMap.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = parseArguments(args, {}, {"--format", "--around", "--depth"});
    if (!a.error.empty())
        return usageError(command(), a.error);
    if (a.positional.size() != 1)
        return usageError(command(), "expected GAME");
    const std::string format = a.value("--format").value_or("dot");
    if (format != "dot" && format != "svg")
        return usageError(command(), "--format must be dot or svg");
    int depth = 2;
    if (const auto d = a.value("--depth")) {
        const auto n = parseCount(*d, 0, 1000);
        if (!n)
            return usageError(command(), "--depth must be a number from 0 to 1000");
        if (!a.value("--around"))
            return usageError(command(), "--depth needs --around");
        depth = static_cast<int>(*n);
    }

    const auto& game = a.positional[0];
    auto graph = story::loadStoryMap(game);
    if (!graph)
        return fail("graph", "cannot read " + game);
    std::size_t centre = 0;
    if (const auto around = a.value("--around")) {
        const auto bytes = cp1250::fromUtf8(*around);
        const auto node = bytes ? graph->find(*bytes) : std::nullopt;
        if (!node)
            return fail("graph", "no paragraph " + *around + " in " + game);
        *graph = graph->neighbourhood(*node, depth, graph->nodes().size());
        centre = 0;
    }
    const story::Drawing drawing = story::drawingOf(*graph, centre);
    if (format == "dot")
        std::cout << story::toDot(drawing);
    else
        std::cout << story::renderSvg(drawing, story::engineFor(drawing.boxes.size()));
    return std::cout.flush() ? 0 : fail("graph", "cannot write the output");
}

const Command& command() {
    static const Command c{
        "graph", "draw the story map of a game (DOT or SVG)",
        "Usage: velmora graph GAME [--format dot|svg] [--around N [--depth D]]\n\n"
        "Prints the map of the game: every paragraph a box with its number and the first words\n"
        "of its text (the start screen marked), every labelled choice an arrow with its digit,\n"
        "endings (-1), saved-game loads (-2) and choices into missing paragraphs drawn apart,\n"
        "and the checker's findings marked on their paragraphs.\n\n"
        "  --format dot  Graphviz DOT text (the default)\n"
        "  --format svg  the map laid out by Graphviz and rendered as SVG\n"
        "  --around N    only the paragraphs within D choices of paragraph N, either way\n"
        "  --depth D     the distance for --around (default 2)\n\n"
        "Exit status: 0 done, 1 the file cannot be read or has no paragraph N, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
