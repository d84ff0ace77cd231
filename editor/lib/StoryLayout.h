// Graphviz for the story map: positions for a drawing, and the drawing rendered as SVG.
//
// Both go through Graphviz's gvc library in this process (no program is started). Graphviz keeps
// global state, so every call here holds one lock: calls from several threads run one at a time.
// A call throws LayoutError, with Graphviz's own message, when Graphviz refuses the drawing.
#pragma once

#include "StoryDot.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::story {

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Engine {
    Dot,  // layers from the centre downwards; for maps of up to a few hundred boxes
    Sfdp, // force-directed, for whole maps beyond that
};

// The engine for a drawing of that many boxes.
Engine engineFor(std::size_t boxes);
inline constexpr std::size_t kDotLimit = 600;

struct Point {
    double x = 0;
    double y = 0;
};

// Coordinates are points (1/72 inch), origin at the top left of the map, y downwards.
struct PlacedBox {
    Point centre;
    double width = 0;
    double height = 0;
};

struct PlacedArrow {
    // A cubic Bézier path: the start point, then three points per segment. Never empty.
    std::vector<Point> path;
    // The tip of the arrowhead; the head runs from the path's last point to it.
    Point tip;
    // Where the digit stands.
    Point label;
};

struct Layout {
    double width = 0;
    double height = 0;
    std::vector<PlacedBox> boxes;    // parallel to Drawing::boxes
    std::vector<PlacedArrow> arrows; // parallel to Drawing::arrows
};

Layout layOut(const Drawing& drawing, Engine engine);
// The SVG document (UTF-8) of the drawing.
std::string renderSvg(const Drawing& drawing, Engine engine);

} // namespace velmora::story
