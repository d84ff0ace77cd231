// The story map of a game file: its paragraphs as nodes and its labelled choices as arrows.
//
// The graph is read from the file's bytes in one pass and follows the choices as the player does:
//   - nodes are the start screen (section "0", always present, even when the file lacks it) and
//     every other section except "Glowne", in file order; names match as the profile store
//     matches them (letter case and blanks around them ignored), so a section that stands twice
//     is one node;
//   - a choice is an arrow only when its label is not empty (the player neither shows nor
//     accepts a choice without one);
//   - its target is read as the player reads it: the store's integer rule, a missing or
//     unreadable value being 0 (the start screen); -1 ends the game, -2 loads the saved game;
//     any other number leads to the section named by that number in plain decimal, or, when the
//     file has no such section, into a missing paragraph.
// A section whose name the player never writes (a leading zero, a plus sign, letters) is a node
// all the same, marked as out of the player's reach.
//
// Texts (names, excerpts, labels) are Windows-1250 bytes, as in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::story {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// What a choice leads to.
enum class TargetKind {
    Paragraph, // a node of the graph (the start screen included)
    End,       // -1: the game ends
    Load,      // -2: the saved game is loaded
    Missing,   // a number whose section is not in the file
};

// How much a finding on a paragraph weighs; a node shows the heaviest of its findings.
enum class MarkLevel { None, Note, Warning, Error };

struct NodeMark {
    MarkLevel level = MarkLevel::Warning;
    std::string message; // UTF-8
};

struct StoryNode {
    std::string section;   // the section name as written, blanks around it trimmed
    std::string excerpt;   // the first words of the paragraph's "Text", blanks collapsed
    bool start = false;    // the start screen, section "0"
    bool inFile = true;    // false only for a start screen the file lacks
    bool hasText = false;  // whether the section holds a "Text" entry
    bool reachable = true; // whether the player can name the section (plain decimal)
    bool outside = false;  // in a neighbourhood: a target beyond the cut, shown without its choices
    std::vector<NodeMark> marks;

    MarkLevel worstMark() const;
};

struct StoryChoice {
    std::size_t from = 0;    // the node the choice stands in
    int digit = 1;           // 1 to 4
    std::string label;       // the label, never empty
    std::string targetText;  // the target as written
    std::int32_t target = 0; // the target as the player reads it
    TargetKind kind = TargetKind::Paragraph;
    std::size_t to = kNone; // the target node, for TargetKind::Paragraph
};

class StoryGraph {
public:
    // Builds the graph of the game file held in `bytes`. Never fails: text that is no profile
    // file gives a graph of the start screen alone.
    static StoryGraph fromText(std::string_view bytes);
    // The same for a file on disk; nothing when it cannot be read.
    static std::optional<StoryGraph> fromFile(const std::string& path);

    const std::vector<StoryNode>& nodes() const { return m_nodes; }
    const std::vector<StoryChoice>& choices() const { return m_choices; }
    // The game name ("Nazwa" of "Glowne"), empty when missing.
    const std::string& gameName() const { return m_gameName; }

    // The node of a section name, matched as the store matches names.
    std::optional<std::size_t> find(std::string_view section) const;
    // Indices into choices() of the arrows leaving and entering a node, in choice order.
    const std::vector<std::size_t>& outgoing(std::size_t node) const { return m_out[node]; }
    const std::vector<std::size_t>& incoming(std::size_t node) const { return m_in[node]; }
    // The number of paragraphs, the start screen not counted.
    std::size_t paragraphCount() const { return m_nodes.empty() ? 0 : m_nodes.size() - 1; }

    // The part of the graph within `depth` arrows of `centre`, either way along the arrows.
    // Nodes are taken nearest first (ties in node order) until `maxNodes` are in; every arrow
    // that leaves a node taken is kept, and a paragraph it leads to beyond the cut is added as an
    // `outside` node (the extra nodes do not count towards `maxNodes`). The centre is node 0 of
    // the result. `truncated()` tells whether `maxNodes` cut nodes that were within `depth`.
    StoryGraph neighbourhood(std::size_t centre, int depth, std::size_t maxNodes) const;
    bool truncated() const { return m_truncated; }

    // Adds a mark to the node of `section`; false when the graph has no such node.
    bool mark(std::string_view section, NodeMark mark);

private:
    void addNode(StoryNode node);
    void addChoice(StoryChoice choice);

    std::vector<StoryNode> m_nodes;
    std::vector<StoryChoice> m_choices;
    std::vector<std::vector<std::size_t>> m_out;
    std::vector<std::vector<std::size_t>> m_in;
    std::unordered_map<std::string, std::size_t> m_index; // folded name -> node
    std::string m_gameName;
    bool m_truncated = false;
};

// The first words of a text: blanks collapsed, cut on a word boundary to at most `maxBytes`
// (a single longer word is cut inside), with "..." (the Windows-1250 ellipsis byte) after a cut.
std::string excerptOf(std::string_view text, std::size_t maxBytes = 40);

} // namespace velmora::story
