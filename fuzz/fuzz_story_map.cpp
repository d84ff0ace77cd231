// The story map of any file: the graph, the checker's findings on it, a neighbourhood cut, and the
// DOT text written for Graphviz, which must read back as exactly the drawing's boxes and arrows
// (a label or tooltip that broke out of its quotes would add or lose nodes, or fail to parse).
#include "FuzzInput.h"
#include "StoryDot.h"
#include "StoryMap.h"

#include <graphviz/cgraph.h>

using namespace velmora;

namespace {

void checkDot(const story::Drawing& drawing) {
    const std::string dot = story::toDot(drawing);
    Agraph_t* g = agmemread(dot.c_str());
    fuzz::check(g != nullptr, "Graphviz cannot read the DOT text");
    fuzz::check(static_cast<std::size_t>(agnnodes(g)) == drawing.boxes.size(),
                "the DOT text has other nodes than the drawing's boxes");
    fuzz::check(static_cast<std::size_t>(agnedges(g)) == drawing.arrows.size(),
                "the DOT text has other edges than the drawing's arrows");
    for (const auto& box : drawing.boxes)
        fuzz::check(agnode(g, const_cast<char*>(box.id.c_str()), 0) != nullptr,
                    "a box is missing from the DOT text");
    agclose(g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const unsigned centre = in.byte();
    const int depth = static_cast<int>(in.byte() % 4);
    const story::StoryGraph graph = story::storyMapOf(in.rest());
    if (graph.nodes().size() <= 64)
        checkDot(story::drawingOf(graph));
    if (!graph.nodes().empty()) {
        const auto cut = graph.neighbourhood(centre % graph.nodes().size(), depth, 40);
        std::size_t taken = 0;
        for (const auto& node : cut.nodes())
            taken += !node.outside;
        fuzz::check(taken <= 40, "the neighbourhood took more nodes than asked");
        checkDot(story::drawingOf(cut, 0));
    }
    return 0;
}
