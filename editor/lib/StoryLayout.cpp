#include "StoryLayout.h"

#include "StoryLayoutWire.h"

#include <graphviz/gvc.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <istream>
#include <iterator>
#include <ostream>

namespace velmora::story {
namespace {

using namespace wire;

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

// The DOT text read by Graphviz; the caller holds the lock.
GraphPtr parsed(const std::string& dot) {
    context();
    lastMessage().clear();
    GraphPtr g(agmemread(dot.c_str()));
    if (!g)
        throw LayoutError("Graphviz nie przyjął mapy: " + lastMessage());
    return g;
}

// Lays the graph out; the caller holds the lock and frees the layout.
void layOutGraph(Agraph_t* graph, Engine engine) {
    if (engine == Engine::Sfdp)
        agattr(graph, AGRAPH, const_cast<char*>("overlap"), const_cast<char*>("prism"));
    if (gvLayout(context(), graph, engineName(engine)) != 0)
        throw LayoutError("Graphviz nie ułożył mapy: " + lastMessage());
}

} // namespace

LayoutTooLarge::LayoutTooLarge(std::size_t boxes)
    : LayoutError("mapa ma " + std::to_string(boxes) + " pól, a układane są mapy najwyżej " +
                  std::to_string(kLayoutLimit) + " pól; narysuj część mapy wokół paragrafu") {}

Engine engineFor(std::size_t boxes) {
    return boxes <= kDotLimit ? Engine::Dot : Engine::Sfdp;
}

namespace {

// The positions of a graph laid out for `drawing` (whose boxes and arrows it names); frees the
// layout. The caller holds the lock.
Layout placed(Agraph_t* graph, const Drawing& drawing) {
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

// The SVG of a graph laid out; frees the layout. The caller holds the lock.
std::string rendered(Agraph_t* graph) {
    char* data = nullptr;
    unsigned int length = 0;
    const int failed = gvRenderData(context(), graph, "svg", &data, &length);
    std::string svg = data ? std::string(data, length) : std::string();
    gvFreeRenderData(data);
    gvFreeLayout(context(), graph);
    if (failed != 0)
        throw LayoutError("Graphviz nie narysował mapy: " + lastMessage());
    return svg;
}

// The boxes and arrows a DOT text of toDot names: its nodes in order, its arrows by their keys.
Drawing skeletonOf(Agraph_t* graph) {
    Drawing d;
    std::unordered_map<Agnode_t*, std::size_t> index;
    for (Agnode_t* n = agfstnode(graph); n; n = agnxtnode(graph, n)) {
        index.emplace(n, d.boxes.size());
        Box box;
        box.id = agnameof(n);
        d.boxes.push_back(std::move(box));
    }
    for (Agnode_t* n = agfstnode(graph); n; n = agnxtnode(graph, n)) {
        for (Agedge_t* e = agfstout(graph, n); e; e = agnxtout(graph, e)) {
            const char* name = agnameof(e);
            if (!name || name[0] != 'a')
                continue;
            const std::size_t i = std::strtoul(name + 1, nullptr, 10);
            if (i > 4 * kLayoutLimit + 16)
                continue;
            if (i >= d.arrows.size())
                d.arrows.resize(i + 1);
            d.arrows[i].from = index[agtail(e)];
            d.arrows[i].to = index[aghead(e)];
        }
    }
    return d;
}

} // namespace

Layout layOut(const Drawing& drawing, Engine engine) {
    checkSize(drawing);
    std::lock_guard<std::mutex> hold(graphvizLock());
    GraphPtr g = parsed(toDot(drawing));
    layOutGraph(g.get(), engine);
    return placed(g.get(), drawing);
}

std::string renderSvg(const Drawing& drawing, Engine engine) {
    checkSize(drawing);
    std::lock_guard<std::mutex> hold(graphvizLock());
    GraphPtr g = parsed(toDot(drawing));
    layOutGraph(g.get(), engine);
    return rendered(g.get());
}

int runLayoutHelper(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    static constexpr const char* kUsage =
        "Użycie: velmora-layout dot|sfdp layout|svg\n\n"
        "Układa mapę opowieści programem Graphviz (dot albo sfdp) we własnym procesie, tak by\n"
        "edytor mógł przerwać układanie w każdej chwili. Czyta tekst DOT ze standardowego\n"
        "wejścia i pisze na standardowe wyjście „0” i wynik (układ albo SVG) albo „1” i opis\n"
        "błędu. Program uruchamia edytor VelmoraEdit; nie jest przeznaczony do wywoływania\n"
        "ręcznie.\n\n"
        "Kod wyjścia: 0 odpowiedź zapisana, 1 nie da się jej zapisać, 2 błąd użycia.\n";
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return out ? 0 : 1;
    }
    if (args.size() != 2 || (args[0] != "dot" && args[0] != "sfdp") ||
        (args[1] != "layout" && args[1] != "svg")) {
        err << "velmora-layout: oczekiwano dot|sfdp layout|svg; velmora-layout --help opisuje "
               "program\n";
        return 2;
    }
    const Engine engine = args[0] == "dot" ? Engine::Dot : Engine::Sfdp;
    const std::string dot{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string result;
    try {
        std::lock_guard<std::mutex> hold(graphvizLock());
        GraphPtr g = parsed(dot);
        const Drawing skeleton = skeletonOf(g.get());
        checkSize(skeleton);
        layOutGraph(g.get(), engine);
        result =
            "0" + (args[1] == "svg" ? rendered(g.get()) : serialised(placed(g.get(), skeleton)));
    } catch (const std::exception& e) {
        result = std::string("1") + e.what();
    }
    out << result;
    out.flush();
    return out ? 0 : 1;
}

} // namespace velmora::story
