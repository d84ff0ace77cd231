// The reading of Twee 3 text: link forms, headers and the prose a passage leaves.
#include "TweeParse.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora::twee;

struct LinkCase {
    std::string name;
    std::string inner; // between "[[" and "]]"
    std::string label, target, setter;
};
std::ostream& operator<<(std::ostream& os, const LinkCase& c) {
    return os << c.name;
}

class LinkForms : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkForms, GiveLabelTargetAndSetter) {
    const auto link = parseLink(GetParam().inner);
    EXPECT_EQ(link.label, GetParam().label);
    EXPECT_EQ(link.target, GetParam().target);
    EXPECT_EQ(link.setter, GetParam().setter);
}

INSTANTIATE_TEST_SUITE_P(Twee, LinkForms,
                         testing::Values(LinkCase{"TargetAlone", " Wieś ", "Wieś", "Wieś", ""},
                                         LinkCase{"RightmostArrow", "a->b->Cel", "a->b", "Cel", ""},
                                         LinkCase{"LeftmostBackArrow", "Cel<-a<-b", "a<-b", "Cel",
                                                  ""},
                                         LinkCase{"Bar", "Idź|Wieś", "Idź", "Wieś", ""},
                                         LinkCase{"SetterCutOff", "Weź|Wieś][$klucz to 1", "Weź",
                                                  "Wieś", "$klucz to 1"}),
                         [](const auto& info) { return info.param.name; });

TEST(TweeHeader, NameTagsAndMetadata) {
    const auto p = parseHeader(R"( Brama\[1\] [noc mgła] {"position":"1,2"})", 7);
    EXPECT_EQ(p.name, "Brama[1]");
    EXPECT_EQ(p.line, 7);
    EXPECT_EQ(p.tags, (std::vector<std::string>{"noc", "mgła"}));
    ASSERT_TRUE(p.meta.has_value());
    EXPECT_FALSE(p.badMeta);
    EXPECT_FALSE(parseHeader(" X {oops}", 1).meta.has_value());
    EXPECT_TRUE(parseHeader(" X {oops}", 1).badMeta);
    EXPECT_EQ(escapeName("Brama[1]"), R"(Brama\[1\])");
}

// Lines of links alone leave the text; a link inside prose leaves its label; the rest is joined
// into one line.
TEST(TweeContent, ProseAndLinks) {
    std::vector<std::string> report;
    auto passages = parsePassages("\xEF\xBB\xBF:: A\r\nIdziesz do [[bramy->B]].\r\n"
                                  "Dalej las.\r\n[[Wróć->A]]\r\n\r\n:: B\r\n",
                                  report);
    ASSERT_EQ(passages.size(), 2u);
    EXPECT_TRUE(report.empty());
    readContent(passages[0]);
    EXPECT_EQ(passages[0].prose, "Idziesz do bramy. Dalej las.");
    EXPECT_EQ(passages[0].proseLines, 2);
    ASSERT_EQ(passages[0].links.size(), 2u);
    EXPECT_EQ(passages[0].links[1].target, "A");
    readContent(passages[1]);
    EXPECT_TRUE(passages[1].links.empty());
}

} // namespace
