#include "StoryLayout.h"

#include <graphviz/gvc.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Paths.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

#ifndef _WIN32
#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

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

// The DOT text read by Graphviz; the caller holds the lock.
GraphPtr parsed(const std::string& dot) {
    context();
    lastMessage().clear();
    GraphPtr g(agmemread(dot.c_str()));
    if (!g)
        throw LayoutError("Graphviz nie przyjął mapy: " + lastMessage());
    return g;
}

const char* engineName(Engine engine) {
    return engine == Engine::Dot ? "dot" : "sfdp";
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

void checkSize(const Drawing& drawing) {
    if (drawing.boxes.size() > kLayoutLimit)
        throw LayoutTooLarge(drawing.boxes.size());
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

// The layout as bytes for the pipe from the helper, and back. Both ends are this build, so the
// numbers go as they are in memory.
void put(std::string& out, double value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
void put(std::string& out, Point p) {
    put(out, p.x);
    put(out, p.y);
}

std::string serialised(const Layout& layout) {
    std::string out;
    put(out, layout.width);
    put(out, layout.height);
    put(out, static_cast<double>(layout.boxes.size()));
    for (const PlacedBox& b : layout.boxes) {
        put(out, b.centre);
        put(out, b.width);
        put(out, b.height);
    }
    put(out, static_cast<double>(layout.arrows.size()));
    for (const PlacedArrow& a : layout.arrows) {
        put(out, static_cast<double>(a.path.size()));
        for (const Point& p : a.path)
            put(out, p);
        put(out, a.tip);
        put(out, a.label);
    }
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    double number() {
        double value = 0;
        if (m_bytes.size() < sizeof value)
            throw LayoutError("Graphviz nie ułożył mapy: niepełny wynik");
        std::memcpy(&value, m_bytes.data(), sizeof value);
        m_bytes.remove_prefix(sizeof value);
        return value;
    }
    std::size_t count() {
        const double value = number();
        if (!(value >= 0) || value > static_cast<double>(m_bytes.size()))
            throw LayoutError("Graphviz nie ułożył mapy: niepełny wynik");
        return static_cast<std::size_t>(value);
    }
    Point point() {
        const double x = number();
        return {x, number()};
    }

private:
    std::string_view m_bytes;
};

Layout deserialised(std::string_view bytes) {
    Reader in(bytes);
    Layout layout;
    layout.width = in.number();
    layout.height = in.number();
    layout.boxes.resize(in.count());
    for (PlacedBox& b : layout.boxes) {
        b.centre = in.point();
        b.width = in.number();
        b.height = in.number();
    }
    layout.arrows.resize(in.count());
    for (PlacedArrow& a : layout.arrows) {
        a.path.resize(in.count());
        for (Point& p : a.path)
            p = in.point();
        a.tip = in.point();
        a.label = in.point();
    }
    return layout;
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

LayoutCancelled::LayoutCancelled() : LayoutError("układanie mapy przerwane") {}

bool LayoutCancel::cancelled() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_cancelled;
}

void LayoutCancel::cancel() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_cancelled = true;
#ifndef _WIN32
    // The helper is reaped only after it is forgotten here, so this id is still ours.
    if (m_child > 0)
        ::kill(static_cast<pid_t>(m_child), SIGKILL);
#endif
}

namespace {

std::string& helperOverride() {
    static std::string path;
    return path;
}

} // namespace

void setLayoutHelper(const std::string& path) {
    helperOverride() = path;
}

std::string layoutHelper() {
    if (!helperOverride().empty())
        return helperOverride();
#ifdef _WIN32
    return {};
#else
    const std::string self = paths::ownExecutable();
    if (self.empty())
        return {};
    return paths::helperProgram(self, "velmora-layout");
#endif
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

// Runs one piece of Graphviz work in the helper program and hands its bytes back.
class LayoutChild {
public:
    // The helper's answer for `dot`, or nothing when there is no helper to run.
    static std::optional<std::string> run(LayoutCancel& cancel, const std::string& dot,
                                          Engine engine, const char* what) {
#ifdef _WIN32
        (void)cancel, (void)dot, (void)engine, (void)what;
        return std::nullopt;
#else
        const std::string helper = layoutHelper();
        if (helper.empty() || ::access(helper.c_str(), X_OK) != 0)
            return std::nullopt;
        // One socket both ways: the helper reads the DOT text to its end, then answers. A socket
        // rather than a pipe, so that writing to a helper that was killed fails instead of
        // raising SIGPIPE.
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw LayoutError("Graphviz nie ułożył mapy: brak gniazda");
        pid_t child = -1;
        {
            std::lock_guard<std::mutex> holdCancel(cancel.m_lock);
            if (cancel.m_cancelled) {
                ::close(ends[0]);
                ::close(ends[1]);
                throw LayoutCancelled();
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
            posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
            std::string engineArg = engineName(engine);
            std::string whatArg = what;
            std::string program = helper;
            char* argv[] = {program.data(), engineArg.data(), whatArg.data(), nullptr};
            const int failed =
                ::posix_spawn(&child, helper.c_str(), &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(ends[1]);
            if (failed != 0) {
                ::close(ends[0]);
                return std::nullopt;
            }
            cancel.m_child = child;
        }
        sendAll(ends[0], dot);
        ::shutdown(ends[0], SHUT_WR);
        std::string bytes = readAll(ends[0]);
        ::close(ends[0]);
        {
            std::lock_guard<std::mutex> holdCancel(cancel.m_lock);
            cancel.m_child = 0;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (cancel.cancelled())
            throw LayoutCancelled();
        if (!WIFEXITED(status) || bytes.empty())
            throw LayoutError("Graphviz nie ułożył mapy: program układający mapę przerwał pracę");
        if (bytes[0] != '0')
            throw LayoutError(bytes.substr(1));
        bytes.erase(0, 1);
        return bytes;
#endif
    }

private:
#ifndef _WIN32
    static void sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the helper is gone; reading its answer says so
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    static std::string readAll(int fd) {
        std::string out;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return out;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
#endif
};

Layout layOut(const Drawing& drawing, Engine engine, LayoutCancel& cancel) {
    checkSize(drawing);
    if (auto bytes = LayoutChild::run(cancel, toDot(drawing), engine, "layout")) {
        Layout out = deserialised(*bytes);
        if (out.boxes.size() != drawing.boxes.size() || out.arrows.size() != drawing.arrows.size())
            throw LayoutError("Graphviz nie ułożył mapy: niepełny wynik");
        return out;
    }
    if (cancel.cancelled())
        throw LayoutCancelled();
    return layOut(drawing, engine);
}

std::string renderSvg(const Drawing& drawing, Engine engine, LayoutCancel& cancel) {
    checkSize(drawing);
    if (auto bytes = LayoutChild::run(cancel, toDot(drawing), engine, "svg"))
        return std::move(*bytes);
    if (cancel.cancelled())
        throw LayoutCancelled();
    return renderSvg(drawing, engine);
}

} // namespace velmora::story
