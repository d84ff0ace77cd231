// The choice rule: which choices a section offers, where each leads and whether its target is
// written as the player writes numbers. Every case is played by the engine on a game file and
// read by the rule through the parsed document, and both must agree with the table.
#include "Choices.h"
#include "Engine.h"
#include "GameFormat.h"
#include "GameLines.h"
#include "ProfileDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using velmora::Engine;
using velmora::ProfileDocument;
using velmora::ProfileStore;
using velmora::testing::TempFolder;
using velmora::testing::writeLines;
namespace game = velmora::game;

namespace {

struct ChoiceCase {
    const char* name;
    std::optional<std::string> label;  // nothing: no "Druga" line
    std::optional<std::string> target; // nothing: no "DrugaNr" line
    bool offered;
    std::int32_t playerTarget;
    bool readable; // the target is a number by the store's integer rule
    bool valid;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class ChoiceRuleTest : public ::testing::TestWithParam<ChoiceCase> {};

// Choice 2 of paragraph 5, between a first and a third choice that must not disturb it.
std::string gameWith(const ChoiceCase& c) {
    std::string game = "[5]\nText=t\nPierwsza=a\nPierwszaNr=1\n";
    if (c.label)
        game += "Druga=" + *c.label + "\n";
    if (c.target)
        game += "DrugaNr=" + *c.target + "\n";
    return game + "Trzecia=c\nTrzeciaNr=3\n";
}

TEST_P(ChoiceRuleTest, TheEngineOffersWhatTheRuleSays) {
    const ChoiceCase& c = GetParam();
    TempFolder folder;
    const ProfileStore store(writeLines(folder, "g.pgt", gameWith(c)));
    Engine engine(store);
    engine.LadujParagraf(5);
    EXPECT_EQ(engine.hasChoice(2), c.offered);
    EXPECT_EQ(engine.ChoiceTargets[1], c.playerTarget);
    EXPECT_EQ(engine.ChoiceLabels[1], c.label.value_or(""));
    EXPECT_TRUE(engine.hasChoice(1) && engine.hasChoice(3) && !engine.hasChoice(4));
    EXPECT_EQ(engine.ChoiceTargets[2], 3);
}

TEST_P(ChoiceRuleTest, TheRuleReadsTheSectionAsWritten) {
    const ChoiceCase& c = GetParam();
    const ProfileDocument doc(gameWith(c));
    const auto choices =
        game::sectionChoices([&](std::string_view key) { return doc.value("5", key); });
    const game::Choice& two = choices[1];
    EXPECT_EQ(two.k, 2);
    EXPECT_EQ(two.offered(), c.offered);
    EXPECT_EQ(two.label, c.label.value_or(""));
    EXPECT_EQ(two.target.has_value(), c.target.has_value());
    if (c.target && two.target) {
        EXPECT_EQ(*two.target, *c.target);
    }
    EXPECT_EQ(two.playerTarget, c.playerTarget);
    EXPECT_EQ(two.targetNumber.has_value(), c.readable);
    if (two.targetNumber) {
        EXPECT_EQ(*two.targetNumber, c.playerTarget);
    }
    EXPECT_EQ(two.validTarget, c.valid);
    EXPECT_TRUE(choices[0].offered() && choices[0].validTarget && choices[0].playerTarget == 1);
    EXPECT_FALSE(choices[3].offered() || choices[3].target || choices[3].validTarget);
    EXPECT_EQ(choices[3].playerTarget, game::kPlayerDefaultTarget);
}

const ChoiceCase kChoiceCases[] = {
    // Offered or not: the label alone decides.
    {"NoLabel", std::nullopt, "7", false, 7, true, true},
    {"EmptyLabel", "", "7", false, 7, true, true},
    {"BlankLabelIsOffered", " ", "7", true, 7, true, true},
    {"Labelled", "Idz", "7", true, 7, true, true},
    // Targets the player reads as 0: the start screen.
    {"MissingTarget", "Idz", std::nullopt, true, 0, false, false},
    {"EmptyTarget", "Idz", "", true, 0, false, false},
    {"Letters", "Idz", "abc", true, 0, false, false},
    {"DigitsThenLetters", "Idz", "12a", true, 0, false, false},
    {"TrailingBlank", "Idz", "5 ", true, 0, false, false},
    {"AboveInt32", "Idz", "2147483648", true, 0, false, false},
    {"BelowInt32", "Idz", "-2147483649", true, 0, false, false},
    // Read as a number, but not written as the player writes it.
    {"LeadingZeros", "Idz", "007", true, 7, true, false},
    {"PlusSign", "Idz", "+3", true, 3, true, false},
    {"LeadingBlank", "Idz", " 5", true, 5, true, false},
    {"MinusZero", "Idz", "-0", true, 0, true, false},
    {"Hexadecimal", "Idz", "$A", true, 10, true, false},
    {"HexadecimalPrefix", "Idz", "0x1A", true, 26, true, false},
    // Written as the player writes it, reserved numbers included.
    {"Start", "Idz", "0", true, 0, true, true},
    {"End", "Idz", "-1", true, -1, true, true},
    {"Load", "Idz", "-2", true, -2, true, true},
    {"Negative", "Idz", "-3", true, -3, true, true},
    {"Int32Max", "Idz", "2147483647", true, 2147483647, true, true},
    {"Int32Min", "Idz", "-2147483648", true, -2147483647 - 1, true, true},
    // A target without a label is read all the same; it is just not offered.
    {"TargetWithoutLabel", std::nullopt, "-1", false, -1, true, true},
};

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceRuleTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
