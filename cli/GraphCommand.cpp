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
    const auto a = commandArguments(args, "GAME", {}, {"--format", "--around", "--depth"});
    const std::string format = a.value("--format").value_or("dot");
    if (format != "dot" && format != "svg")
        throw UsageError("--format must be dot or svg");
    int depth = 2;
    if (const auto n =
            countOption(a, "--depth", 0, 1000, "--depth must be a number from 0 to 1000")) {
        if (!a.value("--around"))
            throw UsageError("--depth needs --around");
        depth = static_cast<int>(*n);
    }

    const auto& game = a.positional[0];
    auto graph = story::storyMapOf(readInput(game));
    if (const auto around = a.value("--around")) {
        const auto bytes = cp1250::fromUtf8(*around);
        const auto node = bytes ? graph.find(*bytes) : std::nullopt;
        if (!node)
            return fail("graph", "no paragraph " + *around + " in " + game);
        graph = graph.neighbourhood(*node, depth, graph.nodes().size());
    }
    // A neighbourhood's centre is its node 0, as the start screen is the whole game's.
    const story::Drawing drawing = story::drawingOf(graph, 0);
    if (format == "svg" && drawing.boxes.size() > story::kLayoutLimit)
        return fail("graph", "the map has " + std::to_string(drawing.boxes.size()) +
                                 " boxes, more than the " + std::to_string(story::kLayoutLimit) +
                                 " that are laid out at once; draw part of it with --around N");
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
        "  --format svg  the map laid out by Graphviz and rendered as SVG (at most 2000 boxes;\n"
        "                a larger map is refused: draw part of it with --around)\n"
        "  --around N    only the paragraphs within D choices of paragraph N, either way\n"
        "  --depth D     the distance for --around (default 2)\n\n"
        "Exit status: 0 done, 1 the file cannot be read or has no paragraph N, 2 usage error.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
