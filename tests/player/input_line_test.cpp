// The input line's rule, which the window, the terminal and the web page share: what a typed
// character puts in, and which choice Enter takes.
#include "Engine.h"
#include "GameLines.h"
#include "InputLine.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace velmora {
namespace {

using testing::TempFolder;
using testing::writeLines;

// Every 7-bit character code is tried and the accepted ones are joined in order, so any extra
// accepted character, control codes included, would show up in the string.
TEST(InputLine, TakesTheDigitsOneToFourOnly) {
    std::string taken;
    for (int c = 0; c < 128; ++c)
        if (input::takes(static_cast<char>(c)))
            taken += static_cast<char>(c);
    EXPECT_EQ(taken, "1234");
}

// One case for Enter: a name that labels the test, the typed line, and the choice
// input::choiceOnEnter should give, with nullopt where Enter takes nothing.
struct EnterCase {
    const char* name;
    std::string line;
    std::optional<int> choice;
    // Lets a failing case be reported by its name instead of its raw bytes.
    friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }
};

class EnterTest : public ::testing::TestWithParam<EnterCase> {};

// Paragraph 5 offers choices 1 and 3 (2 has a target but no label, 4 nothing).
TEST_P(EnterTest, TakesAnOfferedChoiceOnly) {
    TempFolder folder;
    ProfileStore store(writeLines(folder, "game.pgt",
                                  "[5]\nText=t\nPierwsza=a\nPierwszaNr=7\n"
                                  "DrugaNr=8\nTrzecia=c\nTrzeciaNr=9\n"));
    Engine engine(store);
    // Loading paragraph 5 fills the engine's choice labels and targets, which choiceOnEnter checks
    // the typed line against.
    engine.LadujParagraf(5);
    // A choice counts as offered only when it has a label, so "2" gives nothing even though
    // DrugaNr=8 gives it a target.
    EXPECT_EQ(input::choiceOnEnter(engine, GetParam().line), GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(Lines, EnterTest,
                         ::testing::Values(EnterCase{"empty", "", std::nullopt},
                                           EnterCase{"first", "1", 1}, EnterCase{"third", "3", 3},
                                           EnterCase{"a target without a label", "2", std::nullopt},
                                           EnterCase{"nothing there", "4", std::nullopt},
                                           EnterCase{"zero", "0", std::nullopt},
                                           EnterCase{"two digits", "11", std::nullopt},
                                           EnterCase{"a letter", "x", std::nullopt}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character in a case name becomes an underscore; "a target
                             // without a label" becomes "a_target_without_a_label".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace velmora
