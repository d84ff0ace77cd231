/*
 * Builds the story graph from the bytes of a game file, cuts neighbourhoods out of it and attaches
 * findings to nodes. fromText adds the start screen as node 0 first, then one node per visible
 * section in file order. Only after all nodes exist does it read each section's text and offered
 * choices, so a choice can resolve a target anywhere in the file. addNode and addChoice keep the
 * node, outgoing, incoming and name-index tables in step, and a choice must be added after both of
 * its nodes. neighbourhood walks the arrows both ways from a centre and rebuilds a smaller graph
 * with renumbered nodes.
 */
#include "StoryGraph.h"

#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <algorithm>
#include <deque>

namespace velmora::story {
namespace {

// A single byte, so an excerpt ending in it stays plain Windows-1250.
constexpr char kEllipsis = '\x85'; // Windows-1250 "…"

// The blanks that separate excerpt words; a run of them collapses to one space.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Relies on the enumerators being declared from lightest to heaviest; a node with no marks gives
// None.
MarkLevel StoryNode::worstMark() const {
    MarkLevel worst = MarkLevel::None;
    for (const auto& m : marks)
        worst = std::max(worst, m.level);
    return worst;
}

std::string excerptOf(std::string_view text, std::size_t maxBytes) {
    std::string out;
    bool cut = false;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !isSpace(text[end]))
            ++end;
        // Only trailing blanks leave an empty word, and that ends the excerpt.
        if (end == i)
            break;
        const std::string_view word = text.substr(i, end - i);
        // The word plus the blank before it, except for the first word.
        const std::size_t need = word.size() + (out.empty() ? 0 : 1);
        // Stops at the first word that does not fit. Example with 40: after 36 bytes, "drzwi"
        // needs 6, and 42 exceeds 40, so the excerpt ends there with the ellipsis at 37 bytes.
        if (out.size() + need > maxBytes) {
            // A first word longer than maxBytes is cut inside it, giving maxBytes bytes plus the
            // ellipsis.
            if (out.empty())
                out = word.substr(0, maxBytes);
            cut = true;
            break;
        }
        if (!out.empty())
            out += ' ';
        out += word;
        i = end;
    }
    if (cut)
        out += kEllipsis;
    return out;
}

void StoryGraph::addNode(StoryNode node) {
    // try_emplace keeps the first node for a folded name, so find returns the earliest of any
    // sections whose names fold alike.
    m_index.try_emplace(foldName(node.section), m_nodes.size());
    m_nodes.push_back(std::move(node));
    // Empty arrow lists keep m_out and m_in indexed like m_nodes.
    m_out.emplace_back();
    m_in.emplace_back();
}

void StoryGraph::addChoice(StoryChoice choice) {
    const std::size_t index = m_choices.size();
    // from must already be a node; only paragraph arrows are recorded as incoming, so incoming
    // never lists End, Load or Missing choices.
    m_out[choice.from].push_back(index);
    if (choice.kind == TargetKind::Paragraph)
        m_in[choice.to].push_back(index);
    m_choices.push_back(std::move(choice));
}

std::optional<std::size_t> StoryGraph::find(std::string_view section) const {
    const auto it = m_index.find(foldName(section));
    if (it == m_index.end())
        return std::nullopt;
    return it->second;
}

StoryGraph StoryGraph::fromText(std::string_view bytes) {
    const GameScan scan(bytes);
    StoryGraph g;
    g.m_gameName = scan.value(game::kSectionMain, game::kKeyName).value_or("");

    // Added before any section is read, so node 0 is the start screen even when the file holds no
    // sections.
    StoryNode start;
    start.section = game::kSectionStart;
    start.start = true;
    start.inFile = false;
    g.addNode(std::move(start));

    // The node of every visible section, in file order; the nodes' sections.
    std::vector<const ScanSection*> sections{scan.find(game::kSectionStart)};
    // sections[n] is the scan section behind node n, null for a start screen the file lacks.
    g.m_nodes[0].inFile = sections[0] != nullptr;
    for (const auto& s : scan.sections()) {
        // The start section is skipped because node 0 already stands for it.
        if (!s.visible || GameScan::isMain(s) || &s == sections[0])
            continue;
        StoryNode node;
        node.section = std::string(s.name);
        // A section whose name the player cannot read as a paragraph number stays a node but is
        // marked unreachable.
        node.reachable = playerParagraphNumber(s.name).has_value();
        g.addNode(std::move(node));
        sections.push_back(&s);
    }

    // A second pass, run after every node exists, so that targets later in the file resolve.
    for (std::size_t n = 0; n < g.m_nodes.size(); ++n) {
        if (!sections[n])
            continue;
        StoryNode& node = g.m_nodes[n];
        if (const auto text = GameScan::valueIn(*sections[n], game::kKeyText)) {
            node.hasText = true;
            node.excerpt = excerptOf(*text);
        }
        for (const auto& c : GameScan::choices(*sections[n])) {
            // Choices the player does not offer get no arrow.
            if (!c.offered())
                continue;
            StoryChoice choice;
            choice.from = n;
            choice.digit = c.k;
            choice.label = std::string(c.label);
            choice.targetText = std::string(c.target.value_or(""));
            choice.target = c.playerTarget;
            if (choice.target == game::kTargetEnd) {
                choice.kind = TargetKind::End;
            } else if (choice.target == game::kTargetLoad) {
                choice.kind = TargetKind::Load;
            } else if (const auto to = g.find(game::sectionName(choice.target))) {
                choice.kind = TargetKind::Paragraph;
                choice.to = *to;
            } else {
                choice.kind = TargetKind::Missing;
            }
            g.addChoice(std::move(choice));
        }
    }
    return g;
}

std::optional<StoryGraph> StoryGraph::fromFile(const std::string& path) {
    const auto bytes = readFileBytes(path);
    // Only a failed read gives nothing; any bytes that are read give a graph.
    if (!bytes)
        return std::nullopt;
    return fromText(*bytes);
}

StoryGraph StoryGraph::neighbourhood(std::size_t centre, int depth, std::size_t maxNodes) const {
    std::vector<int> distance(m_nodes.size(), -1);
    std::vector<std::size_t> taken;
    std::deque<std::size_t> queue;
    bool truncated = false;
    // An out-of-range centre or a maxNodes of 0 leaves the queue empty and gives a graph with no
    // nodes.
    if (centre < m_nodes.size() && maxNodes > 0) {
        distance[centre] = 0;
        queue.push_back(centre);
    }
    // Breadth first: a node is taken when it leaves the queue, so nodes are taken nearest first.
    // Within one distance, the neighbours of earlier nodes come first; each node's neighbours
    // are sorted by node order, so the cut does not depend on the order of the choices.
    while (!queue.empty()) {
        const std::size_t n = queue.front();
        queue.pop_front();
        // Tested as a node leaves the queue, so truncated is set only when a node within depth is
        // left out. Example with maxNodes 3: once the centre, A and B are taken, a queued C sets
        // it.
        if (taken.size() == maxNodes) {
            truncated = true;
            break;
        }
        taken.push_back(n);
        // A node at the depth limit is taken but not expanded, so nothing beyond depth is queued.
        if (distance[n] == depth)
            continue;
        std::vector<std::size_t> next;
        for (const std::size_t c : m_out[n])
            if (m_choices[c].kind == TargetKind::Paragraph)
                next.push_back(m_choices[c].to);
        for (const std::size_t c : m_in[n])
            next.push_back(m_choices[c].from);
        // next may hold a node twice; the distance test skips repeats and nodes already queued.
        std::sort(next.begin(), next.end());
        for (const std::size_t m : next) {
            if (distance[m] >= 0)
                continue;
            distance[m] = distance[n] + 1;
            queue.push_back(m);
        }
    }

    StoryGraph cut;
    cut.m_gameName = m_gameName;
    cut.m_truncated = truncated;
    std::vector<std::size_t> map(m_nodes.size(), kNone);
    // Taken nodes are added in the order they were taken, so the centre becomes node 0 and the
    // rest follow by distance.
    for (const std::size_t n : taken) {
        map[n] = cut.m_nodes.size();
        cut.addNode(m_nodes[n]);
    }
    // Only arrows that leave taken nodes are copied; an arrow from an untaken node into a taken
    // one is dropped.
    for (const std::size_t n : taken) {
        for (const std::size_t c : m_out[n]) {
            StoryChoice choice = m_choices[c];
            choice.from = map[n];
            if (choice.kind == TargetKind::Paragraph) {
                // A paragraph target beyond the cut is added once as an outside copy, marks
                // included, and it gets no choices of its own.
                if (map[choice.to] == kNone) {
                    map[choice.to] = cut.m_nodes.size();
                    StoryNode ghost = m_nodes[choice.to];
                    ghost.outside = true;
                    cut.addNode(std::move(ghost));
                }
                // Only paragraph targets are renumbered; End, Load and Missing choices have no
                // target node.
                choice.to = map[choice.to];
            }
            cut.addChoice(std::move(choice));
        }
    }
    return cut;
}

// Marks the node that find returns for the name.
bool StoryGraph::mark(std::string_view section, NodeMark mark) {
    const auto n = find(section);
    if (!n)
        return false;
    m_nodes[*n].marks.push_back(std::move(mark));
    return true;
}

} // namespace velmora::story
