#include "StoryDot.h"

#include "Cp1250.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <map>

namespace velmora::story {
namespace {

// Counted in Windows-1250 bytes, one byte per character, because wrap measures lines before they
// are converted to UTF-8.
constexpr std::size_t kLineBytes = 22; // the width of an excerpt line, in characters
// The rank of a node that no pass of rankNodes has reached yet; it lies below any rank a pass can
// give.
constexpr int kUnranked = INT_MIN;

// The longest game text a drawing shows in one piece: section names, labels and targets, the
// game's name. A longer one is cut for drawing (the file keeps it whole), so that one huge value
// cannot make the layout measure megabytes of label text.
constexpr std::size_t kShownBytes = 60;
// The longest finding message a tooltip shows, in bytes of UTF-8.
constexpr std::size_t kShownMessage = 300;

std::string utf8(std::string_view cp1250Bytes) {
    return cp1250::toUtf8(cp1250Bytes);
}

// Game text (Windows-1250) as UTF-8, cut to kShownBytes with "…" after a cut.
std::string shown(std::string_view cp1250Bytes) {
    // Windows-1250 takes one byte per character, so cutting here never splits a letter; after
    // conversion a Polish letter would take two bytes.
    if (cp1250Bytes.size() <= kShownBytes)
        return utf8(cp1250Bytes);
    return utf8(cp1250Bytes.substr(0, kShownBytes)) + "…";
}

// A UTF-8 text cut at a character boundary to at most `maxBytes`, with "…" after a cut.
std::string cutUtf8(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls just before a lead
    // byte; text[end] exists because the text is longer than maxBytes. Example: with maxBytes 300
    // and "ł" in bytes 299 and 300, end moves to 299 and 299 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text + "…";
}

// Wraps a Windows-1250 text on blanks into lines of at most `width` characters, as UTF-8.
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    // Each word is the run up to the next blank, and i = end + 1 consumes that blank; for the last
    // word end equals the size, so i passes it and the loop stops.
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(i, end - i);
        // A line breaks only when it already holds a word, so a word longer than width stands
        // alone on an overlong line and is not split. Example at width 22: "Wchodzisz do ciemnej"
        // is 20 bytes and adding " sali" would make 25, so the line is pushed and "sali" starts
        // the next one.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(utf8(line));
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += word;
        i = end + 1;
    }
    if (!line.empty())
        lines.push_back(utf8(line));
    return lines;
}

// The level of a mark as a Polish word for tooltips; Note and None share the last word.
const char* markWord(MarkLevel level) {
    switch (level) {
    case MarkLevel::Error:
        return "błąd";
    case MarkLevel::Warning:
        return "ostrzeżenie";
    default:
        return "uwaga";
    }
}

// A DOT quoted string: quotes and backslashes escaped, a line break written as DOT's "\n". Other
// control bytes (a game file may hold NUL, which would end the text for Graphviz, and none may
// stand in the SVG's XML) become blanks. "&" is written as "&amp;": Graphviz reads character
// references in labels ("&#0;", "&#xD800;") into characters that XML does not allow, so no text
// of the game may reach it as one.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Replaced first and unconditionally, so any "&#...;" in game text reaches Graphviz as
        // literal characters.
        if (c == '&') {
            out += "&amp;";
            continue;
        }
        // Tested before the control-byte rule below, which would otherwise turn the line break,
        // byte 0x0A, into a blank.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // Tab, carriage return and DEL each become one blank as well, so a quoted string never
        // spans lines in the DOT text.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            out += ' ';
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Joins the label lines with line breaks, which quoted writes as DOT's "\n", a centred line break.
std::string dotLabel(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    return quoted(joined);
}

// Ranks every node: forward from the centre, then backward from it, then forward from the
// first node of each part still unranked.
std::vector<int> rankNodes(const StoryGraph& graph, std::size_t centre) {
    const auto& choices = graph.choices();
    std::vector<int> rank(graph.nodes().size(), kUnranked);
    // Breadth first along paragraph arrows only. A node already ranked keeps its rank, so a later
    // pass never moves an earlier one, and within a pass each node gets its shortest distance from
    // the root.
    const auto forward = [&](std::size_t root, int base) {
        std::deque<std::size_t> queue{root};
        rank[root] = base;
        while (!queue.empty()) {
            const std::size_t n = queue.front();
            queue.pop_front();
            for (const std::size_t c : graph.outgoing(n)) {
                const std::size_t to = choices[c].to;
                if (choices[c].kind == TargetKind::Paragraph && rank[to] == kUnranked) {
                    rank[to] = rank[n] + 1;
                    queue.push_back(to);
                }
            }
        }
    };
    // An out-of-range centre leaves every rank at kUnranked.
    if (centre >= rank.size())
        return rank;
    forward(centre, 0);
    // Backward pass: incoming lists only paragraph arrows, and each predecessor gets one rank
    // less, so nodes that lead to the centre sit above it with negative ranks. Only nodes ranked
    // in this pass are expanded, so a node that merely leads into the forward region stays
    // unranked here.
    std::deque<std::size_t> queue{centre};
    while (!queue.empty()) {
        const std::size_t n = queue.front();
        queue.pop_front();
        for (const std::size_t c : graph.incoming(n)) {
            const std::size_t from = choices[c].from;
            if (rank[from] == kUnranked) {
                rank[from] = rank[n] - 1;
                queue.push_back(from);
            }
        }
    }
    // Whatever is still unranked is rooted at rank 0, lowest index first. Example: with centre 0
    // leading to A and a separate B leading to A, the forward pass gives A rank 1 and the backward
    // pass skips B; here B gets rank 0 while A keeps rank 1.
    for (std::size_t n = 0; n < rank.size(); ++n)
        if (rank[n] == kUnranked)
            forward(n, 0);
    return rank;
}

} // namespace

// Builds the style in layers, each later one overriding: the kind's colours, grey text for a
// paragraph without text, dashes for an unreachable node, the centre's blue, and then a finding's
// border.
BoxStyle styleOf(const Box& box) {
    BoxStyle s{"#ffffff", "#56636e", "#1d2327", false, 1.0};
    switch (box.kind) {
    case BoxKind::Paragraph:
        break;
    case BoxKind::Start:
        s = {"#fff1b8", "#b7892b", "#1d2327", false, 2.0};
        break;
    case BoxKind::Outside:
        s = {"#eef0f2", "#9aa4ad", "#5f6b75", true, 1.0};
        break;
    case BoxKind::End:
        s = {"#dcefdc", "#3f7f3f", "#1e4d1e", false, 1.0};
        break;
    case BoxKind::Load:
        s = {"#dde8f6", "#3d6aa8", "#1c3d6b", false, 1.0};
        break;
    case BoxKind::Missing:
        s = {"#fbe3e3", "#c0392b", "#8e1f16", true, 1.0};
        break;
    }
    if (box.noText && box.kind == BoxKind::Paragraph)
        s.text = "#6b7780";
    if (box.unreachable)
        s.dashed = true;
    // The centre keeps the kind's dashes and text colour but takes a blue fill and border and a
    // 2.5 pen.
    if (box.centre) {
        s.fill = "#e3eefc";
        s.border = "#1f5fbf";
        s.penWidth = 2.5;
    }
    // Applied last, so a finding's border and pen replace the centre's, while the centre's fill
    // stays. A Note sets the pen to 2.0 even on the centre.
    switch (box.mark) {
    case MarkLevel::Error:
        s.border = "#d0312d";
        s.penWidth = 3.0;
        break;
    case MarkLevel::Warning:
        s.border = "#e08e0b";
        s.penWidth = 3.0;
        break;
    case MarkLevel::Note:
        s.border = "#3d6aa8";
        s.penWidth = 2.0;
        break;
    case MarkLevel::None:
        break;
    }
    return s;
}

const char* arrowColour(TargetKind kind) {
    switch (kind) {
    case TargetKind::End:
        return "#3f7f3f";
    case TargetKind::Load:
        return "#3d6aa8";
    case TargetKind::Missing:
        return "#c0392b";
    case TargetKind::Paragraph:
        break;
    }
    return "#56636e";
}

Drawing drawingOf(const StoryGraph& graph, std::size_t centre) {
    Drawing d;
    // A graph with no game name is titled "mapa".
    d.title = graph.gameName().empty() ? std::string("mapa") : shown(graph.gameName());
    const auto& nodes = graph.nodes();
    const std::vector<int> rank = rankNodes(graph, centre);
    // Whether this graph is a neighbourhood's cut; only then is the centre highlighted, because
    // the full map's centre is the start screen, already drawn as its own kind.
    const bool cut = graph.truncated() || std::any_of(nodes.begin(), nodes.end(),
                                                      [](const auto& n) { return n.outside; });

    // Node boxes come first and in node order, so box n is node n; the arrow loop below uses
    // choice.from and choice.to directly as box indices.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const StoryNode& node = nodes[n];
        Box box;
        // Node ids start with "p" and End, Load and Missing boxes with "e", "l" and "m", so no two
        // kinds share an id.
        box.id = "p" + std::to_string(n);
        box.node = n;
        box.rank = rank[n];
        box.kind = node.outside ? BoxKind::Outside
                   : node.start ? BoxKind::Start
                                : BoxKind::Paragraph;
        box.centre = cut && n == centre;
        box.unreachable = !node.reachable;
        // The start screen and outside nodes carry other labels, so only a plain paragraph is
        // flagged as lacking text.
        box.noText = !node.start && !node.outside && !node.hasText;
        box.mark = node.worstMark();
        box.lines.push_back(shown(node.section));
        std::string tip = shown(node.section);
        if (node.outside) {
            tip += ": poza wycinkiem mapy";
        } else if (node.start) {
            box.lines.push_back("ekran startowy");
            tip += ": ekran startowy";
        } else {
            if (!node.hasText) {
                box.lines.push_back("(brak treści)");
                tip += ": brak treści";
            } else {
                // The excerpt is wrapped into label lines of at most 22 characters; the tooltip
                // below gets it unwrapped.
                for (auto& l : wrap(node.excerpt, kLineBytes))
                    box.lines.push_back(std::move(l));
                tip += ": " + utf8(node.excerpt);
            }
        }
        if (!node.reachable)
            tip += "\nGracz nie trafi do tego paragrafu: jego numer nie jest liczbą dziesiętną";
        // Each finding goes on its own tooltip line, with its message cut to 300 bytes at a
        // character boundary.
        for (const auto& m : node.marks)
            tip += std::string("\n") + markWord(m.level) + ": " + cutUtf8(m.message, kShownMessage);
        box.tooltip = std::move(tip);
        d.boxes.push_back(std::move(box));
    }

    // Maps a missing number to the index of its box, so every choice to the same missing number
    // points at one box, made at the first such choice.
    std::map<std::int32_t, std::size_t> missing;
    const auto& choices = graph.choices();
    for (std::size_t c = 0; c < choices.size(); ++c) {
        const StoryChoice& choice = choices[c];
        Arrow a;
        a.from = choice.from;
        a.choice = c;
        a.digit = choice.digit;
        a.kind = choice.kind;
        a.tooltip = std::to_string(choice.digit) + ": " + shown(choice.label) + " → " +
                    (choice.targetText.empty() ? std::string("(pusty)") : shown(choice.targetText));
        // The rank of the tail box; the head's rank decides whether the arrow constrains the
        // layout.
        const int tailRank = rank[choice.from];
        switch (choice.kind) {
        case TargetKind::Paragraph:
            a.to = choice.to;
            // Only an arrow exactly one rank down constrains the layout; back arrows, self-loops
            // and jumps are laid out freely. Example: from rank 2, an arrow to rank 3 constrains,
            // while one to rank 5 or rank 1 does not.
            a.constraint = rank[choice.to] == tailRank + 1;
            break;
        case TargetKind::End:
        case TargetKind::Load: {
            Box box;
            const bool end = choice.kind == TargetKind::End;
            // Each End or Load choice gets its own box, named by the choice index and placed one
            // rank below its tail, so its arrow keeps the default constraint.
            box.id = (end ? "e" : "l") + std::to_string(c);
            box.kind = end ? BoxKind::End : BoxKind::Load;
            box.number = choice.target;
            box.rank = tailRank + 1;
            box.lines = {end ? "koniec" : "wczytaj grę"};
            box.tooltip = end ? "-1: koniec gry" : "-2: wczytanie zapisanej gry";
            // The head is the box just appended, after all the node boxes.
            a.to = d.boxes.size();
            d.boxes.push_back(std::move(box));
            break;
        }
        case TargetKind::Missing: {
            auto [it, added] = missing.try_emplace(choice.target, d.boxes.size());
            if (added) {
                Box box;
                box.id = "m" + std::to_string(choice.target);
                box.kind = BoxKind::Missing;
                box.number = choice.target;
                // The shared box takes its rank from the first choice that reaches it.
                box.rank = tailRank + 1;
                box.lines = {std::to_string(choice.target), "brak paragrafu"};
                box.tooltip = std::to_string(choice.target) + ": brak takiego paragrafu w pliku";
                d.boxes.push_back(std::move(box));
            }
            a.to = it->second;
            // Later choices to the same box constrain only when their tail lies exactly one rank
            // above that box.
            a.constraint = d.boxes[it->second].rank == tailRank + 1;
            break;
        }
        }
        d.arrows.push_back(std::move(a));
    }
    return d;
}

std::string toDot(const Drawing& d) {
    std::string out;
    out += "digraph " + quoted(d.title) + " {\n";
    // mclimit, nslimit and nslimit1 cap dot's crossing-minimisation and network-simplex
    // iterations, and remincross=false skips a second crossing pass, trading layout quality for
    // speed on large maps.
    out += "  graph [rankdir=TB, nodesep=0.25, ranksep=0.5, fontname=\"DejaVu Sans\", "
           "bgcolor=\"#ffffff\", mclimit=0.2, nslimit=2, nslimit1=2, remincross=false];\n";
    out += "  node [shape=box, style=\"rounded,filled\", fontname=\"DejaVu Sans\", fontsize=10, "
           "margin=\"0.08,0.04\", height=0.3];\n";
    out += "  edge [fontname=\"DejaVu Sans\", fontsize=9, arrowsize=0.7, labeldistance=1.6, "
           "labelangle=30];\n";
    for (const Box& b : d.boxes) {
        const BoxStyle s = styleOf(b);
        out += "  " + quoted(b.id) + " [label=" + dotLabel(b.lines);
        out += std::string(", fillcolor=\"") + s.fill + "\", color=\"" + s.border +
               "\", fontcolor=\"" + s.text + "\"";
        // Writing style again replaces the node default, so "rounded" and "filled" are repeated
        // along with "dashed".
        if (s.dashed)
            out += ", style=\"rounded,filled,dashed\"";
        // The default pen of 1.0 is left out; other widths are written with one decimal, so 2.5
        // becomes "2.5".
        if (s.penWidth != 1.0) {
            char pen[16];
            std::snprintf(pen, sizeof pen, "%.1f", s.penWidth);
            out += std::string(", penwidth=") + pen;
        }
        out += ", tooltip=" + quoted(b.tooltip) + "];\n";
    }
    // An arrow's key names it, so that the layout finds each of several arrows between two boxes.
    for (std::size_t i = 0; i < d.arrows.size(); ++i) {
        const Arrow& a = d.arrows[i];
        // a.from and a.to are box indices, and taillabel puts the choice digit at the arrow's
        // tail.
        out += "  " + quoted(d.boxes[a.from].id) + " -> " + quoted(d.boxes[a.to].id) + " [key=\"a" +
               std::to_string(i) + "\", taillabel=\"" + std::to_string(a.digit) + "\"";
        // Paragraph arrows keep the edge default colour; the other kinds colour both line and
        // digit.
        if (a.kind != TargetKind::Paragraph)
            out += std::string(", color=\"") + arrowColour(a.kind) + "\", fontcolor=\"" +
                   arrowColour(a.kind) + "\"";
        // Ranking is switched off for every arrow that does not go exactly one rank down.
        if (!a.constraint)
            out += ", constraint=false";
        out += ", tooltip=" + quoted(a.tooltip) + "];\n";
    }
    out += "}\n";
    return out;
}

} // namespace velmora::story
