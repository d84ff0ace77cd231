// velmora graph, run as a program: the map as DOT and SVG, a neighbourhood, and its usage errors.
#include "RunTool.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string mapFixture(const std::string& name, const std::string& file = "game.pgt") {
    return (fs::path(VELMORA_TEST_DATA) / "map" / name / file).string();
}

class GraphCommandExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(GraphCommandExitTest, ExitsWithTheDocumentedStatus) {
    TempFolder dir;
    const auto r = runTool(GetParam().args, dir.path());
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    EXPECT_EQ(r.err.empty(), r.status == 0) << r.err;
    EXPECT_EQ(r.out.empty(), r.status != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Graph, GraphCommandExitTest,
    ::testing::ValuesIn(std::vector<ExitCase>{
        {"Dot", {"graph", mapFixture("zamek")}, 0},
        {"Svg", {"graph", mapFixture("specials"), "--format", "svg"}, 0},
        {"Around", {"graph", mapFixture("specials"), "--around", "12", "--depth", "1"}, 0},
        {"UnknownParagraph", {"graph", mapFixture("specials"), "--around", "99"}, 1},
        {"Unreadable", {"graph", mapFixture("specials", "none.pgt")}, 1},
        {"BadFormat", {"graph", mapFixture("zamek"), "--format", "png"}, 2},
        {"DepthWithoutAround", {"graph", mapFixture("zamek"), "--depth", "2"}, 2},
        {"NoGame", {"graph"}, 2},
    }),
    [](const auto& info) { return info.param.name; });

TEST(GraphCommand, DotIsTheGoldenMap) {
    TempFolder dir;
    const auto r = runTool({"graph", mapFixture("specials")}, dir.path());
    EXPECT_EQ(r.out, readAll(mapFixture("specials", "graph.dot")));
}

TEST(GraphCommand, AroundKeepsTheNeighbourhoodOnly) {
    TempFolder dir;
    // 12 is reached from 1 and from 3; at depth 1 the start screen is beyond the cut.
    const auto r =
        runTool({"graph", mapFixture("specials"), "--around", "12", "--depth", "1"}, dir.path());
    EXPECT_NE(r.out.find("label=\"12\\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("label=\"1\\n"), std::string::npos);
    EXPECT_NE(r.out.find("label=\"3\\n"), std::string::npos);
    EXPECT_EQ(r.out.find("label=\"0\\nekran startowy\""), std::string::npos);
    // The start screen is a target of 1 beyond the cut: a box with its number alone.
    EXPECT_NE(r.out.find("label=\"0\""), std::string::npos);
}

} // namespace
} // namespace velmora::test
