// How a story graph is drawn: the boxes and arrows of the map, and their Graphviz DOT text.
//
// One drawing serves the three outputs (the DOT text of `velmora graph`, the SVG rendered from it,
// and the editor's map, which draws the same boxes at the positions Graphviz gives them):
//   - every node of the graph is a box labelled with its section name and the first words of its
//     text; the start screen, a paragraph the player cannot name, one without text, a node
//     beyond a neighbourhood's cut and the heaviest finding on a node each look different;
//   - every -1 choice gets its own "koniec" box and every -2 choice its own "wczytaj grę" box;
//     a number with no section gets one "brak paragrafu" box for all choices that lead to it;
//   - every choice is an arrow with its digit at its tail.
// The layered layout ranks nodes by their distance from the centre (the start screen, or a
// neighbourhood's centre) along the arrows, the nodes that lead to the centre above it, and the
// rest from the first node of each part not yet ranked. Only arrows one rank down constrain the
// layout: with every arrow constraining it, dot needs minutes for a hundred paragraphs whose
// choices jump anywhere; this way it needs a fraction of a second for three hundred.
//
// Texts here are UTF-8. The DOT text is deterministic: nodes and arrows in graph order.
#pragma once

#include "StoryGraph.h"

#include <string>
#include <vector>

namespace velmora::story {

enum class BoxKind { Paragraph, Start, Outside, End, Load, Missing };

struct Box {
    std::string id; // the DOT node name
    BoxKind kind = BoxKind::Paragraph;
    std::size_t node = kNone;       // the graph node (Paragraph, Start, Outside)
    std::int32_t number = 0;        // the missing number (Missing)
    std::vector<std::string> lines; // the label, line by line
    std::string tooltip;
    MarkLevel mark = MarkLevel::None;
    bool unreachable = false; // the player cannot name the section
    bool noText = false;      // the section has no "Text" entry
    bool centre = false;      // a neighbourhood's centre
    int rank = 0; // the layer: distance from the centre along the arrows, negative before it
};

struct Arrow {
    std::size_t from = 0; // index into boxes
    std::size_t to = 0;
    std::size_t choice = 0; // index into the graph's choices
    int digit = 1;
    TargetKind kind = TargetKind::Paragraph;
    bool constraint = true; // whether the arrow ranks its head below its tail
    std::string tooltip;
};

struct Drawing {
    std::string title;
    std::vector<Box> boxes;
    std::vector<Arrow> arrows;
};

// The colours of the map, shared by the DOT text and the editor's drawing ("#rrggbb").
struct BoxStyle {
    const char* fill;
    const char* border;
    const char* text;
    bool dashed;
    double penWidth;
};
BoxStyle styleOf(const Box& box);
const char* arrowColour(TargetKind kind);

// The drawing of a graph. `centre` is the node ranks count from (the start screen by default).
Drawing drawingOf(const StoryGraph& graph, std::size_t centre = 0);

// The DOT text of a drawing.
std::string toDot(const Drawing& drawing);

} // namespace velmora::story
