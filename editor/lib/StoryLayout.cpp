#include "StoryLayout.h"

#include <graphviz/gvc.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace velmora::story {
namespace {

std::mutex& graphvizLock() {
    static std::mutex lock;
    return lock;
}

std::string& lastMessage() {
    static std::string text;
    return text;
}

// Graphviz reports through a callback; keep the text for the error instead of printing it.
int keepMessage(char* text) {
    lastMessage() += text;
    return 0;
}

// One context for the life of the process: creating one loads the plugin configuration.
GVC_t* context() {
    static GVC_t* gvc = [] {
        agseterrf(keepMessage);
        agseterr(AGERR);
        return gvContext();
    }();
    return gvc;
}

struct GraphCloser {
    void operator()(Agraph_t* g) const { agclose(g); }
};
using GraphPtr = std::unique_ptr<Agraph_t, GraphCloser>;

// The DOT text laid out by the engine; the caller holds the lock and frees the layout.
GraphPtr laidOut(const Drawing& drawing, Engine engine) {
    GVC_t* gvc = context();
    lastMessage().clear();
    std::string dot = toDot(drawing);
    GraphPtr g(agmemread(dot.c_str()));
    if (!g)
        throw LayoutError("Graphviz nie przyjął mapy: " + lastMessage());
    if (engine == Engine::Sfdp)
        agattr(g.get(), AGRAPH, const_cast<char*>("overlap"), const_cast<char*>("prism"));
    if (gvLayout(gvc, g.get(), engine == Engine::Dot ? "dot" : "sfdp") != 0)
        throw LayoutError("Graphviz nie ułożył mapy: " + lastMessage());
    return g;
}

} // namespace

Engine engineFor(std::size_t boxes) {
    return boxes <= kDotLimit ? Engine::Dot : Engine::Sfdp;
}

Layout layOut(const Drawing& drawing, Engine engine) {
    std::lock_guard<std::mutex> hold(graphvizLock());
    GraphPtr g = laidOut(drawing, engine);
    Agraph_t* graph = g.get();

    const boxf bb = GD_bb(graph);
    const auto place = [&](pointf p) { return Point{p.x - bb.LL.x, bb.UR.y - p.y}; };
    Layout out;
    out.width = bb.UR.x - bb.LL.x;
    out.height = bb.UR.y - bb.LL.y;

    out.boxes.resize(drawing.boxes.size());
    std::unordered_map<Agnode_t*, std::size_t> boxOf;
    for (std::size_t i = 0; i < drawing.boxes.size(); ++i) {
        Agnode_t* n = agnode(graph, const_cast<char*>(drawing.boxes[i].id.c_str()), 0);
        if (!n)
            continue;
        boxOf.emplace(n, i);
        out.boxes[i] = {place(ND_coord(n)), ND_width(n) * 72.0, ND_height(n) * 72.0};
    }

    out.arrows.resize(drawing.arrows.size());
    for (Agnode_t* n = agfstnode(graph); n; n = agnxtnode(graph, n)) {
        for (Agedge_t* e = agfstout(graph, n); e; e = agnxtout(graph, e)) {
            const char* name = agnameof(e);
            if (!name || name[0] != 'a')
                continue;
            const std::size_t index = std::strtoul(name + 1, nullptr, 10);
            if (index >= out.arrows.size())
                continue;
            PlacedArrow& arrow = out.arrows[index];
            const Point from = out.boxes[drawing.arrows[index].from].centre;
            const Point to = out.boxes[drawing.arrows[index].to].centre;
            const splines* spl = ED_spl(e);
            if (spl && spl->size > 0 && spl->list[0].size > 0) {
                const bezier& bz = spl->list[0];
                for (int k = 0; k < bz.size; ++k)
                    arrow.path.push_back(place(bz.list[k]));
                arrow.tip = bz.eflag ? place(bz.ep) : arrow.path.back();
            } else {
                arrow.path = {from, from, to, to};
                arrow.tip = to;
            }
            const textlabel_t* label = ED_tail_label(e);
            if (label && label->set)
                arrow.label = place(label->pos);
            else
                arrow.label = arrow.path.size() > 1 ? arrow.path[1] : arrow.path[0];
        }
    }
    // Arrows Graphviz dropped (it never should) still get a straight path.
    for (std::size_t i = 0; i < out.arrows.size(); ++i) {
        if (!out.arrows[i].path.empty())
            continue;
        const Point from = out.boxes[drawing.arrows[i].from].centre;
        const Point to = out.boxes[drawing.arrows[i].to].centre;
        out.arrows[i] = {{from, from, to, to}, to, from};
    }
    gvFreeLayout(context(), graph);
    return out;
}

std::string renderSvg(const Drawing& drawing, Engine engine) {
    std::lock_guard<std::mutex> hold(graphvizLock());
    GraphPtr g = laidOut(drawing, engine);
    char* data = nullptr;
    unsigned int length = 0;
    const int failed = gvRenderData(context(), g.get(), "svg", &data, &length);
    std::string svg = data ? std::string(data, length) : std::string();
    gvFreeRenderData(data);
    gvFreeLayout(context(), g.get());
    if (failed != 0)
        throw LayoutError("Graphviz nie narysował mapy: " + lastMessage());
    return svg;
}

} // namespace velmora::story
