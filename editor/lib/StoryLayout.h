// Graphviz for the story map: positions for a drawing, and the drawing rendered as SVG.
//
// Both go through Graphviz's gvc library (no program is started). Graphviz keeps global state, so
// every call here holds one lock: calls from several threads run one at a time. A call throws
// LayoutError, with Graphviz's own message, when Graphviz refuses the drawing.
//
// Graphviz cannot be stopped once it runs, so the calls that take a LayoutCancel run it in the
// helper program `velmora-layout` beside the running program (a process of its own, started
// fresh, which answers through a socket): another thread can end such a call at once, and a
// window that closes need not wait for a layout.
#pragma once

#include "StoryDot.h"

#include <iosfwd>
#include <mutex>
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

// The most boxes laid out at once. Graphviz's time grows faster than the map (sfdp needs about
// a minute for 20,000 boxes, dot minutes for a long chain), so a larger drawing is refused with
// LayoutTooLarge before Graphviz sees it; draw a neighbourhood of it instead.
inline constexpr std::size_t kLayoutLimit = 2000;

class LayoutTooLarge : public LayoutError {
public:
    explicit LayoutTooLarge(std::size_t boxes);
};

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

// Both throw LayoutTooLarge for a drawing of more than kLayoutLimit boxes.
Layout layOut(const Drawing& drawing, Engine engine);
// The SVG document (UTF-8) of the drawing.
std::string renderSvg(const Drawing& drawing, Engine engine);

// Thrown by a call whose LayoutCancel was cancelled.
class LayoutCancelled : public LayoutError {
public:
    LayoutCancelled();
};

// Ends the calls below that are given it, from any thread.
class LayoutCancel {
public:
    // Ends the call running now (its child process is killed) and fails every later one with
    // LayoutCancelled at once. Safe to call any number of times.
    void cancel();
    bool cancelled() const;

private:
    friend class LayoutChild;
    // The lock is held while the helper is started, so a cancel never misses it.
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    long m_child = 0; // the process id of the running layout, 0 when none
};

// layOut and renderSvg in the helper program, which `cancel` can end; the same results and
// errors, and LayoutCancelled once cancelled. Where the helper cannot be started (it is missing,
// or on Windows) they run in this process, and only a cancel before the start takes effect.
Layout layOut(const Drawing& drawing, Engine engine, LayoutCancel& cancel);
std::string renderSvg(const Drawing& drawing, Engine engine, LayoutCancel& cancel);

// The helper program: "velmora-layout" as paths::helperProgram finds it (the running program's
// folder, or the installed kit's libexec/velmora/), unless set otherwise (tests set it; an empty
// path means "the default").
std::string layoutHelper();
void setLayoutHelper(const std::string& path);

// The helper's whole work: `args` are the engine ("dot" or "sfdp") and "layout" or "svg"; reads
// the DOT text of toDot from `in` to its end and writes "0" and the result (the layout in the
// helper's own byte form, or the SVG) or "1" and the error's text to `out`. "--help" alone writes
// the usage to `out`; other arguments write one line to `err`. Returns the exit status: 0, 1 when
// `out` fails, or 2 for wrong arguments.
int runLayoutHelper(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);

} // namespace velmora::story
