// The story map: the graph of a game file as the player follows it, its neighbourhoods, and the
// DOT text of small games against golden files.
#include "StoryDot.h"
#include "StoryGraph.h"
#include "StoryLayout.h"
#include "StoryMap.h"

#include "Cp1250.h"
#include "GameFormat.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

namespace velmora::story {
namespace {

namespace fs = std::filesystem;

fs::path mapData(const std::string& name) {
    return fs::path(VELMORA_TEST_DATA) / "map" / name;
}

std::string bytes(std::string_view utf8) {
    return *cp1250::fromUtf8(utf8);
}

const StoryGraph& specials() {
    static const StoryGraph g = *loadStoryMap((mapData("specials") / "game.pgt").string());
    return g;
}

std::string sectionOf(const StoryGraph& g, std::size_t node) {
    return g.nodes().at(node).section;
}

TEST(StoryGraph, NodesAreTheStartScreenAndEveryParagraphSectionOnce) {
    const auto& g = specials();
    std::vector<std::string> names;
    for (const auto& n : g.nodes())
        names.push_back(n.section);
    // "Glowne" is no node; "  12 " names the same section as "12" and is not a second node.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "12", "007", "3"}));
    EXPECT_EQ(g.paragraphCount(), 4u);
    EXPECT_EQ(g.gameName(), bytes("Próba mapy"));

    const auto& start = g.nodes()[0];
    EXPECT_TRUE(start.start);
    EXPECT_TRUE(start.inFile);
    EXPECT_FALSE(g.nodes()[1].start);

    EXPECT_FALSE(g.nodes()[*g.find("007")].reachable);
    EXPECT_TRUE(g.nodes()[*g.find("12")].reachable);
    EXPECT_FALSE(g.nodes()[*g.find("3")].hasText);
    EXPECT_EQ(g.nodes()[*g.find("12")].excerpt, "Most.");
    // Blanks around a name are ignored when looking it up, as the store ignores them.
    EXPECT_EQ(g.find(" 12  "), g.find("12"));
}

TEST(StoryGraph, ExcerptIsTheFirstWordsCutOnAWordBoundary) {
    EXPECT_EQ(sectionOf(specials(), 1), "1");
    EXPECT_EQ(specials().nodes()[1].excerpt,
              bytes("Stoisz na \"rozstaju\" dróg \\ wiatr") + "\x85");
    EXPECT_EQ(excerptOf(bytes("  dwa \t  słowa  ")), bytes("dwa słowa"));
    EXPECT_EQ(excerptOf("abcdefghij", 4), "abcd\x85");
    EXPECT_EQ(excerptOf("ab cd ef", 5), "ab cd\x85");
    EXPECT_EQ(excerptOf(""), "");
}

struct ChoiceCase {
    std::string from;
    int digit;
    TargetKind kind;
    std::int32_t target;
    std::string to; // the target section for TargetKind::Paragraph
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) {
    return os << c.from << '/' << c.digit;
}

class StoryChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(StoryChoices, TargetIsReadAsThePlayerReadsIt) {
    const auto& c = GetParam();
    const auto& g = specials();
    const auto from = g.find(c.from);
    ASSERT_TRUE(from);
    const StoryChoice* found = nullptr;
    for (const std::size_t i : g.outgoing(*from))
        if (g.choices()[i].digit == c.digit)
            found = &g.choices()[i];
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->target, c.target);
    EXPECT_FALSE(found->label.empty());
    if (c.kind == TargetKind::Paragraph) {
        ASSERT_NE(found->to, kNone);
        EXPECT_EQ(sectionOf(g, found->to), c.to);
        const auto& in = g.incoming(found->to);
        EXPECT_NE(std::find(in.begin(), in.end(), found - g.choices().data()), in.end());
    } else {
        EXPECT_EQ(found->to, kNone);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Specials, StoryChoices,
    ::testing::ValuesIn(std::vector<ChoiceCase>{
        {"0", 1, TargetKind::Paragraph, 1, "1"},
        {"0", 2, TargetKind::Load, -2, ""},
        {"0", 3, TargetKind::End, -1, ""},
        {"1", 1, TargetKind::Paragraph, 12, "12"}, // "012": the leading zero is read away
        {"1", 2, TargetKind::Missing, 57, ""},     // no section 57
        {"1", 3, TargetKind::Paragraph, 0, "0"},   // "abc" reads as 0: the start screen
        {"1", 4, TargetKind::Paragraph, 0, "0"},   // an empty target too
        {"12", 1, TargetKind::Missing, 57, ""},
        {"12", 2, TargetKind::Missing, 7, ""}, // "007" is 7, and section "007" is not "7"
        {"007", 1, TargetKind::End, -1, ""},
        {"3", 1, TargetKind::Paragraph, 12, "12"}, // "  $C": blanks, then hexadecimal
    }));

TEST(StoryGraph, AChoiceWithoutALabelIsNoArrow) {
    const auto& g = specials();
    // The start screen's fourth choice has the target 3 but no label.
    EXPECT_EQ(g.outgoing(0).size(), 3u);
    EXPECT_TRUE(g.incoming(*g.find("3")).empty());
    EXPECT_EQ(g.choices().size(), 11u);
}

TEST(StoryGraph, FindingsAreMarkedOnTheirParagraphs) {
    const auto& g = specials();
    const auto worst = [&](const char* s) { return g.nodes()[*g.find(s)].worstMark(); };
    EXPECT_EQ(worst("1"), MarkLevel::Error);   // a choice into 57
    EXPECT_EQ(worst("12"), MarkLevel::Error);  // into 57 and into 7
    EXPECT_EQ(worst("007"), MarkLevel::Error); // a name the player never writes
    EXPECT_EQ(worst("3"), MarkLevel::Warning); // no text, nothing leads to it
    EXPECT_EQ(worst("0"), MarkLevel::Warning); // a target without a label

    const auto& marks = g.nodes()[*g.find("3")].marks;
    ASSERT_FALSE(marks.empty());
    bool saysNoText = false;
    for (const auto& m : marks)
        saysNoText |= m.message.find("nie ma wpisu Text") != std::string::npos;
    EXPECT_TRUE(saysNoText) << "messages are UTF-8 text of the checker";
}

TEST(StoryGraph, AFileWithoutSectionsIsTheStartScreenAlone) {
    const auto g = StoryGraph::fromText("no profile here\r\n=\r\n");
    ASSERT_EQ(g.nodes().size(), 1u);
    EXPECT_TRUE(g.nodes()[0].start);
    EXPECT_FALSE(g.nodes()[0].inFile);
    EXPECT_TRUE(g.choices().empty());
    EXPECT_FALSE(StoryGraph::fromFile((mapData("nothing") / "none.pgt").string()));
}

// --- neighbourhoods ---

// A ring of `n` paragraphs 1..n where paragraph i leads to i+1 and i+2 (wrapping round), and the
// start screen leads to paragraph 1.
std::string ringGame(int n) {
    std::string text = "[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n";
    const auto wrap = [n](int i) { return (i - 1) % n + 1; };
    for (int i = 1; i <= n; ++i)
        text += "[" + std::to_string(i) + "]\r\nText=Paragraf " + std::to_string(i) +
                "\r\nPierwsza=Dalej\r\nDruga=Skok\r\nPierwszaNr=" + std::to_string(wrap(i + 1)) +
                "\r\nDrugaNr=" + std::to_string(wrap(i + 2)) + "\r\n";
    return text;
}

std::set<std::string> sectionsOf(const StoryGraph& g, bool outside) {
    std::set<std::string> out;
    for (const auto& n : g.nodes())
        if (n.outside == outside)
            out.insert(n.section);
    return out;
}

TEST(StoryNeighbourhood, TakesParagraphsWithinTheDepthEitherWayAndShowsWhereArrowsLeave) {
    const auto g = StoryGraph::fromText(ringGame(10000));
    ASSERT_EQ(g.paragraphCount(), 10000u);
    const auto cut = g.neighbourhood(*g.find("5000"), 2, 100);
    EXPECT_FALSE(cut.truncated());
    EXPECT_EQ(cut.nodes()[0].section, "5000");
    EXPECT_EQ(sectionsOf(cut, false), (std::set<std::string>{"4996", "4997", "4998", "4999", "5000",
                                                             "5001", "5002", "5003", "5004"}));
    // 5003 and 5004 lead beyond the cut: their targets are shown, without their own choices.
    EXPECT_EQ(sectionsOf(cut, true), (std::set<std::string>{"5005", "5006"}));
    for (std::size_t n = 0; n < cut.nodes().size(); ++n)
        EXPECT_EQ(cut.outgoing(n).size(), cut.nodes()[n].outside ? 0u : 2u)
            << cut.nodes()[n].section;
    EXPECT_EQ(cut.choices().size(), 9u * 2);
}

TEST(StoryNeighbourhood, TheLimitTakesTheNearestFirst) {
    const auto g = StoryGraph::fromText(ringGame(50));
    const auto cut = g.neighbourhood(*g.find("20"), 3, 5);
    EXPECT_TRUE(cut.truncated());
    EXPECT_EQ(sectionsOf(cut, false), (std::set<std::string>{"18", "19", "20", "21", "22"}));
}

TEST(StoryNeighbourhood, ALargeGeneratedGameIsCutToTheLimitWithinTheDepth) {
    // 10,000 paragraphs, four choices each to pseudo-random paragraphs, some endings.
    std::string text = "[Glowne]\r\nNazwa=Duza\r\n[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n";
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % 10000) + 1;
    };
    for (int i = 1; i <= 10000; ++i) {
        text += "[" + std::to_string(i) + "]\r\nText=Tekst\r\n";
        for (int c = 0; c < game::kChoices; ++c) {
            const int t = next();
            text += std::string(game::kKeyChoiceLabels[c]) + "=x\r\n" + game::kKeyChoiceTargets[c] +
                    "=" + std::to_string(t % 97 == 0 ? -1 : t) + "\r\n";
        }
    }
    const auto g = StoryGraph::fromText(text);
    ASSERT_EQ(g.paragraphCount(), 10000u);
    const std::size_t centre = *g.find("777");
    const auto cut = g.neighbourhood(centre, kAroundDepth, kAroundNodes);
    EXPECT_TRUE(cut.truncated());
    EXPECT_EQ(sectionsOf(cut, false).size(), kAroundNodes);

    // Every paragraph taken is within the depth of the centre in the whole graph, either way.
    std::vector<int> distance(g.nodes().size(), -1);
    std::deque<std::size_t> queue{centre};
    distance[centre] = 0;
    while (!queue.empty()) {
        const auto n = queue.front();
        queue.pop_front();
        std::vector<std::size_t> next;
        for (const auto c : g.outgoing(n))
            if (g.choices()[c].kind == TargetKind::Paragraph)
                next.push_back(g.choices()[c].to);
        for (const auto c : g.incoming(n))
            next.push_back(g.choices()[c].from);
        for (const auto m : next)
            if (distance[m] < 0) {
                distance[m] = distance[n] + 1;
                queue.push_back(m);
            }
    }
    int farthest = 0;
    for (const auto& node : cut.nodes()) {
        if (node.outside)
            continue;
        const int d = distance[*g.find(node.section)];
        ASSERT_GE(d, 0);
        EXPECT_LE(d, kAroundDepth);
        farthest = std::max(farthest, d);
    }
    // Every choice of a paragraph taken is kept.
    for (std::size_t n = 0; n < cut.nodes().size(); ++n) {
        if (!cut.nodes()[n].outside) {
            EXPECT_EQ(cut.outgoing(n).size(), g.outgoing(*g.find(cut.nodes()[n].section)).size());
        }
    }
    // Nearest first: a paragraph at distance d is taken only when all nearer ones are.
    std::size_t nearer = 0;
    for (std::size_t n = 0; n < g.nodes().size(); ++n)
        if (distance[n] >= 0 && distance[n] < farthest)
            ++nearer;
    std::size_t takenNearer = 0;
    for (const auto& node : cut.nodes())
        if (!node.outside && distance[*g.find(node.section)] < farthest)
            ++takenNearer;
    EXPECT_EQ(takenNearer, nearer);

    // The cut lays out with dot.
    const auto drawing = drawingOf(cut);
    const auto layout = layOut(drawing, engineFor(drawing.boxes.size()));
    EXPECT_EQ(layout.boxes.size(), drawing.boxes.size());
    EXPECT_GT(layout.width, 0);
}

// --- drawing, DOT and layout ---

std::string readText(const fs::path& path) {
    return readFileBytes(path.string()).value_or("");
}

class StoryDotGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(StoryDotGolden, MatchesTheGoldenFile) {
    const fs::path folder = mapData(GetParam());
    const auto g = loadStoryMap((folder / "game.pgt").string());
    ASSERT_TRUE(g);
    const std::string dot = toDot(drawingOf(*g));
    const std::string expected = readText(folder / "graph.dot");
    if (dot != expected && std::getenv("VELMORA_UPDATE_GOLDEN"))
        writeFileAtomic((folder / "graph.dot").string(), dot);
    EXPECT_EQ(dot, expected);
}

INSTANTIATE_TEST_SUITE_P(Games, StoryDotGolden, ::testing::Values("zamek", "specials"));

TEST(StoryDrawing, SpecialTargetsGetTheirOwnBoxes) {
    const auto d = drawingOf(specials());
    std::map<BoxKind, int> count;
    for (const auto& b : d.boxes)
        ++count[b.kind];
    EXPECT_EQ(count[BoxKind::Start], 1);
    EXPECT_EQ(count[BoxKind::Paragraph], 4);
    EXPECT_EQ(count[BoxKind::End], 2); // one per -1 choice
    EXPECT_EQ(count[BoxKind::Load], 1);
    EXPECT_EQ(count[BoxKind::Missing], 2); // 57 once for its two choices, and 7
    ASSERT_EQ(d.arrows.size(), specials().choices().size());
    for (const auto& a : d.arrows) {
        EXPECT_EQ(a.digit, specials().choices()[a.choice].digit);
        EXPECT_EQ(d.boxes[a.from].node, specials().choices()[a.choice].from);
    }
}

TEST(StoryLayout, EveryBoxAndArrowIsPlacedInsideTheMap) {
    const auto d = drawingOf(specials());
    const auto layout = layOut(d, Engine::Dot);
    ASSERT_EQ(layout.boxes.size(), d.boxes.size());
    ASSERT_EQ(layout.arrows.size(), d.arrows.size());
    for (const auto& b : layout.boxes) {
        EXPECT_GT(b.width, 0);
        EXPECT_GE(b.centre.x, 0);
        EXPECT_LE(b.centre.x, layout.width);
        EXPECT_GE(b.centre.y, 0);
        EXPECT_LE(b.centre.y, layout.height);
    }
    // Each arrow starts at its tail box and ends at its head box.
    for (std::size_t i = 0; i < d.arrows.size(); ++i) {
        const auto& a = layout.arrows[i];
        ASSERT_GE(a.path.size(), 4u);
        EXPECT_EQ((a.path.size() - 1) % 3, 0u);
        const auto near = [](Point p, const PlacedBox& b) {
            return std::abs(p.x - b.centre.x) <= b.width / 2 + 12 &&
                   std::abs(p.y - b.centre.y) <= b.height / 2 + 12;
        };
        EXPECT_TRUE(near(a.path.front(), layout.boxes[d.arrows[i].from])) << i;
        EXPECT_TRUE(near(a.tip, layout.boxes[d.arrows[i].to])) << i;
    }
    // The start screen stands above the paragraph its first choice leads to.
    EXPECT_LT(layout.boxes[0].centre.y, layout.boxes[1].centre.y);
}

TEST(StoryLayout, SvgNamesEveryParagraph) {
    const std::string svg = renderSvg(drawingOf(specials()), Engine::Dot);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    for (const char* text : {">007<", ">brak paragrafu<", ">wczytaj grę<", ">koniec<",
                             ">ekran startowy<", "&quot;rozstaju&quot;"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
}

// Texts from a game file are any bytes: NUL, other control bytes, quotes and backslashes in
// labels and tooltips still give DOT text Graphviz reads and an SVG with no control bytes.
TEST(StoryLayout, AnyBytesInTextsLayOutAndRender) {
    using namespace std::string_literals;
    const std::string game = "[0]\r\nPierwsza=Wr\x00\x01\"\\N\r\nPierwszaNr=1\r\n"
                             "[1]\r\nText=a\x00b \x1b[31m \"c\" \\ \x7f koniec\r\n"
                             "Pierwsza=\\G\\\r\nPierwszaNr=-1\r\n"s;
    const auto d = drawingOf(storyMapOf(game));
    ASSERT_EQ(d.arrows.size(), 2u);
    const auto layout = layOut(d, Engine::Dot);
    EXPECT_EQ(layout.boxes.size(), d.boxes.size());
    const std::string svg = renderSvg(d, Engine::Dot);
    for (const char c : svg)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
            << "control byte " << static_cast<int>(c);
    EXPECT_NE(svg.find("&quot;c&quot;"), std::string::npos);
}

} // namespace
} // namespace velmora::story
