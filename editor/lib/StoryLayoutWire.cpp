#include "StoryLayoutWire.h"

#include <cstring>

namespace velmora::story::wire {

const char* engineName(Engine engine) {
    return engine == Engine::Dot ? "dot" : "sfdp";
}

void checkSize(const Drawing& drawing) {
    if (drawing.boxes.size() > kLayoutLimit)
        throw LayoutTooLarge(drawing.boxes.size());
}

namespace {

void put(std::string& out, double value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
void put(std::string& out, Point p) {
    put(out, p.x);
    put(out, p.y);
}

} // namespace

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

namespace {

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

} // namespace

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

} // namespace velmora::story::wire
