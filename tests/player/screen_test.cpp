// The screen model: how a hard line wraps into display lines, and how a row write replaces what a
// display line shows and pushes the lines below it down.
#include "Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using velmora::Screen;

namespace {

// One hard line, the width in columns, and the display lines it should wrap into.
struct WrapCase {
    const char* name;
    std::string line;
    int columns;
    std::vector<std::string> display;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAsAWordWrappingControl) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(Screen::wrap(c.line, c.columns), c.display);
}

// Traced rules: a line breaks after the last blank that fits. Blanks past the edge hang on the
// upper line instead of starting the next. A word wider than the line is cut at exactly the width.
// Every byte counts as one column.
const WrapCase kWrapCases[] = {
    {"EmptyLineIsOneEmptyDisplayLine", "", 10, {""}},
    {"ExactlyTheWidthStaysOnOneLine", "abcde fghi", 10, {"abcde fghi"}},
    {"BreaksAfterTheLastBlankThatFits", "abc def ghi jkl", 10, {"abc def ", "ghi jkl"}},
    {"BlankInTheFirstColumnPastTheEdgeHangs", "abcdefghij klm", 10, {"abcdefghij ", "klm"}},
    {"BlankAtTheVeryEndHangsWithoutANewLine", "abcdefghij ", 10, {"abcdefghij "}},
    {"WordLongerThanTheLineIsCut",
     "abcdefghijklmnopqrstuvw",
     10,
     {"abcdefghij", "klmnopqrst", "uvw"}},
    {"LongWordAfterAShortOneMovesDown", "ab cdefghijklmno", 10, {"ab ", "cdefghijkl", "mno"}},
    {"LeadingBlankBeforeALongWord", " abcdefghijkl", 10, {" ", "abcdefghij", "kl"}},
    {"SeveralBlanksStayOnTheUpperLine", "abc    defghij", 10, {"abc    ", "defghij"}},
    {"PolishBytesCountOneColumnEach",
     "\xB1\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA3 x",
     10,
     {"\xB1\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA3 ", "x"}},
};

INSTANTIATE_TEST_SUITE_P(Screen, WrapTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows 0 to 2 are padded in as empty lines before "x" lands on row 3.
TEST(ScreenTest, WritingPastTheEndAppendsEmptyRows) {
    Screen screen(10);
    screen.writeRow(3, "x");
    EXPECT_EQ(screen.displayLines(), (std::vector<std::string>{"", "", "", "x"}));
}

TEST(ScreenTest, LongRowPushesTheRowsBelowDown) {
    Screen screen(10);
    screen.appendEmptyRows(4);
    // At width 10 this row wraps into "aaaa bbbb " and "cccc", so the rows below move down one
    // display line.
    screen.writeRow(1, "aaaa bbbb cccc");
    screen.writeRow(3, "z"); // display line 3 is now the old row 2
    EXPECT_EQ(screen.displayLines(), (std::vector<std::string>{"", "aaaa bbbb ", "cccc", "z", ""}));
}

TEST(ScreenTest, WritingAContinuationReplacesOnlyThatDisplayLine) {
    // A header line that wraps has its continuation replaced by the next header row.
    Screen screen(10);
    screen.appendEmptyRows(3);
    // The 19 characters wrap into "aaaa bbbb " and "cccc dddd", giving four display lines with the
    // two empty rows.
    screen.writeRow(0, "aaaa bbbb cccc dddd");
    screen.writeRow(1, "second");
    // Writing display row 1 replaces only the continuation, so the hard line becomes "aaaa bbbb
    // second". That still wraps into two lines, keeping the count at 4.
    EXPECT_EQ(screen.hardLines()[0], "aaaa bbbb second");
    EXPECT_EQ(screen.row(0), "aaaa bbbb ");
    EXPECT_EQ(screen.row(1), "second");
    EXPECT_EQ(screen.displayLines().size(), 4u);
}

TEST(ScreenTest, ClearEmptiesTheText) {
    Screen screen(10);
    screen.appendEmptyRows(22);
    screen.writeRow(5, "x");
    screen.clear();
    // After clear no display line is left, and reading a row that does not exist gives an empty
    // string.
    EXPECT_TRUE(screen.displayLines().empty());
    EXPECT_EQ(screen.row(0), "");
}

TEST(ScreenTest, NarrowerColumnsWrapTheTextAgain) {
    Screen screen(20);
    screen.writeRow(0, "one two three four");
    ASSERT_EQ(screen.displayLines().size(), 1u);
    screen.setColumns(9);
    // setColumns wraps the stored hard lines again: at 9 columns "one two " fits at 8, "three
    // four" would take 10, so "three " hangs its blank and "four" goes below.
    EXPECT_EQ(screen.displayLines(), (std::vector<std::string>{"one two ", "three ", "four"}));
}

} // namespace

namespace {

struct PrintableCase {
    const char* name;
    std::string text;
    std::string shown;
    friend void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }
};

class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

// Each input byte becomes exactly one output byte, so column counts survive: tab becomes a blank,
// control codes and bytes the encoding leaves undefined become '?', and letters are kept.
TEST_P(PrintableTest, EveryByteTakesOneColumn) {
    EXPECT_EQ(Screen::printable(GetParam().text), GetParam().shown);
}

// In the control case the literal is split after \x7F, because a "b" written straight after it
// would be read as one more hex digit of the escape.
const PrintableCase kPrintableCases[] = {
    {"TabIsABlank", "a\tb", "a b"},
    {"ControlIsAQuestionMark",
     std::string("a\x01\x7F"
                 "b"),
     "a??b"},
    {"UndefinedByteIsAQuestionMark", "\x81\x98", "??"},
    {"LettersStay", "\xB9\xEA\xB3", "\xB9\xEA\xB3"},
    {"LineEndsAreControls", "a\r\nb", "a??b"},
};
INSTANTIATE_TEST_SUITE_P(Screen, PrintableTest, ::testing::ValuesIn(kPrintableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(ScreenTest, HardLineOfEveryDisplayLine) {
    Screen screen(10);
    screen.appendEmptyRows(3);
    screen.writeRow(1, "one two three four five"); // three display lines
    ASSERT_EQ(screen.displayLines().size(), 5u);
    const std::vector<std::size_t> hard = {0, 1, 1, 1, 2};
    for (std::size_t r = 0; r < hard.size(); ++r)
        EXPECT_EQ(screen.hardLineOf(r), hard[r]) << "display line " << r;
    EXPECT_THROW(screen.hardLineOf(5), std::out_of_range);
}
