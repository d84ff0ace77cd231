// The colour text: the name table both ways, the "$" form, the number forms and the errors.
#include "Colours.h"

#include "Cp1250.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace velmora::colours;

namespace {

// Each row pairs a colour name with the 32-bit value it must be written from and read back to.
struct Row {
    const char* name;
    std::int32_t value;
};

// The table written out again here, independently of the code under test.
const Row kTable[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clScrollBar", INT32_MIN + 0},
    {"clBackground", INT32_MIN + 1},
    {"clActiveCaption", INT32_MIN + 2},
    {"clInactiveCaption", INT32_MIN + 3},
    {"clMenu", INT32_MIN + 4},
    {"clWindow", INT32_MIN + 5},
    {"clWindowFrame", INT32_MIN + 6},
    {"clMenuText", INT32_MIN + 7},
    {"clWindowText", INT32_MIN + 8},
    {"clCaptionText", INT32_MIN + 9},
    {"clActiveBorder", INT32_MIN + 10},
    {"clInactiveBorder", INT32_MIN + 11},
    {"clAppWorkSpace", INT32_MIN + 12},
    {"clHighlight", INT32_MIN + 13},
    {"clHighlightText", INT32_MIN + 14},
    {"clBtnFace", INT32_MIN + 15},
    {"clBtnShadow", INT32_MIN + 16},
    {"clGrayText", INT32_MIN + 17},
    {"clBtnText", INT32_MIN + 18},
    {"clInactiveCaptionText", INT32_MIN + 19},
    {"clBtnHighlight", INT32_MIN + 20},
    {"cl3DDkShadow", INT32_MIN + 21},
    {"cl3DLight", INT32_MIN + 22},
    {"clInfoText", INT32_MIN + 23},
    {"clInfoBk", INT32_MIN + 24},
    {"clNone", 0x1FFFFFFF},
};

// Only the ASCII letters a to z change, so the result does not depend on the locale and any
// non-ASCII byte passes through unchanged.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// This is the mirror of upper(): only A to Z change, and every other byte is kept as it is.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Runs once for every row of kTable, so each name is checked both for writing and for reading.
class ColourNames : public testing::TestWithParam<Row> {};

TEST_P(ColourNames, ValueIsWrittenAsItsName) {
    EXPECT_EQ(ColourToText(GetParam().value), GetParam().name);
}

// Reading ignores letter case. The name as written, in all capitals and in all small letters must
// each give the same value.
TEST_P(ColourNames, NameIsReadInAnyLetterCase) {
    const std::string name = GetParam().name;
    EXPECT_EQ(TextToColour(name), GetParam().value);
    EXPECT_EQ(TextToColour(upper(name)), GetParam().value);
    EXPECT_EQ(TextToColour(lower(name)), GetParam().value);
}

// The colour name itself becomes the test suffix. Every name is letters and digits only, so it is
// a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Table, ColourNames, testing::ValuesIn(kTable),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// A value that has no name in the table, together with the exact text it must be written as.
struct Unnamed {
    std::int32_t value;
    const char* text;
};

class DollarForm : public testing::TestWithParam<Unnamed> {};

// A value without a name is written as "$" and the eight upper-case hex digits of its 32-bit
// pattern. That is why -1 comes out as $FFFFFFFF and not as a decimal.
TEST_P(DollarForm, ValueWithoutNameIsEightUpperCaseHexDigits) {
    EXPECT_EQ(ColourToText(GetParam().value), GetParam().text);
}

TEST_P(DollarForm, DollarFormReadsBack) {
    EXPECT_EQ(TextToColour(GetParam().text), GetParam().value);
}

// The values sit next to table entries: 0x00C0C0C1 is one above clSilver, 0x1FFFFFFE one below
// clNone, and 0x20000000 one above it.
INSTANTIATE_TEST_SUITE_P(Values, DollarForm,
                         testing::ValuesIn(std::initializer_list<Unnamed>{
                             {0x000080FF, "$000080FF"}, // RGB 255, 128, 0
                             {0x00ABCDEF, "$00ABCDEF"},
                             {0x00C0C0C1, "$00C0C0C1"},
                             {1, "$00000001"},
                             {-1, "$FFFFFFFF"},
                             {INT32_MIN + 25, "$80000019"}, // one past the last system colour
                             {0x7FFFFFFF, "$7FFFFFFF"},
                             {0x1FFFFFFE, "$1FFFFFFE"},
                             {0x20000000, "$20000000"},
                         }));

// A text and the value it must be read as.
struct Readable {
    const char* text;
    std::int32_t value;
};

class Numbers : public testing::TestWithParam<Readable> {};

TEST_P(Numbers, TextIsReadAsWholeNumber) {
    EXPECT_EQ(TextToColour(GetParam().text), GetParam().value);
}

// Accepted forms are decimal with an optional sign and leading zeros, and hex after "$", "0x",
// "0X", "x" or "X" with digits in any case. Hex gives the 32-bit pattern, so "$80000000" reads as
// INT32_MIN. Leading zeros do not count towards the digit limit, so eleven digits of
// "$000000000FF" still read as 255.
INSTANTIATE_TEST_SUITE_P(Forms, Numbers,
                         testing::ValuesIn(std::initializer_list<Readable>{
                             {"255", 255},
                             {"+255", 255},
                             {"-1", -1},
                             {"0", 0},
                             {"-0", 0},
                             {"00012", 12},
                             {"12632256", 0x00C0C0C0},
                             {"2147483647", INT32_MAX},
                             {"-2147483648", INT32_MIN},
                             {"$ff", 255},
                             {"$Ff", 255},
                             {"$FFFFFFFF", -1},
                             {"$80000000", INT32_MIN},
                             {"0x80", 128},
                             {"0XaBc", 0xABC},
                             {"x10", 16},
                             {"X10", 16},
                             {"$0", 0},
                             {"$000000000FF", 255}, // leading zeros are not significant
                             {"0x00000000FFFFFFFF", -1},
                             {"$1FFFFFFF", 0x1FFFFFFF},
                         }));

class Unreadable : public testing::TestWithParam<std::string> {};

// e.text() must hold the rejected text unchanged. e.what() quotes that text converted from
// Windows-1250 to UTF-8.
TEST_P(Unreadable, TextIsAConversionErrorNamingIt) {
    const std::string text = GetParam();
    try {
        TextToColour(text);
        FAIL() << "no error for '" << text << "'";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), text);
        EXPECT_EQ(std::string(e.what()),
                  "'" + velmora::cp1250::toUtf8(text) + "' is not a valid integer value");
    }
}

// Rejected are: empty text, lone signs or prefixes, decimals outside int32, nine significant hex
// digits, blanks before or after, trailing letters, exponent form, a sign combined with a prefix,
// names off by a letter or a blank, and non-ASCII bytes.
INSTANTIATE_TEST_SUITE_P(Texts, Unreadable,
                         testing::Values<std::string>(
                             "", " ", "$", "0x", "x", "X", "+", "-", "--1", "+-1", "2147483648",
                             "-2147483649", "99999999999999999999", "$100000000", "0x123456789",
                             " 255", "255 ", "12a", "1e3", "-$10", "+0x10", "$-1", "$ FF", "0xG",
                             "clRed ", " clRed", "clRedd", "cl Red", "Red", "clGrey", "\xB3\xEA"));

// Built directly, the error shows the empty text as two quotes with nothing between them. Its
// non-ASCII bytes must appear converted rather than copied.
TEST(ColourText, MessageNamesTheTextInUtf8) {
    EXPECT_STREQ(ConversionError("").what(), "'' is not a valid integer value");
    EXPECT_STREQ(ConversionError("\xBF\xF3\xB3ty").what(),
                 "'\xC5\xBC\xC3\xB3\xC5\x82ty' is not a valid integer value");
}

// v is 64-bit, so adding the step past INT32_MAX ends the loop instead of overflowing. Starting at
// INT32_MIN (clScrollBar), 272 values are checked, both named and unnamed.
TEST(ColourText, TextOfEveryValueReadsBackToIt) {
    for (std::int64_t v = INT32_MIN; v <= INT32_MAX; v += 0x00F0F0F1) {
        const auto value = static_cast<std::int32_t>(v);
        EXPECT_EQ(TextToColour(ColourToText(value)), value) << ColourToText(value);
    }
}

// basicColourName returns the same sixteen names in the same order as the start of kTable, and
// throws std::out_of_range just past either end.
TEST(ColourText, BasicColoursAreTheFirstSixteenNamesInOrder) {
    const char* names[] = {"clBlack", "clMaroon",  "clGreen",  "clOlive", "clNavy", "clPurple",
                           "clTeal",  "clGray",    "clSilver", "clRed",   "clLime", "clYellow",
                           "clBlue",  "clFuchsia", "clAqua",   "clWhite"};
    ASSERT_EQ(velmora::colours::kBasicColourCount, 16);
    for (int i = 0; i < velmora::colours::kBasicColourCount; ++i)
        EXPECT_STREQ(velmora::colours::basicColourName(i), names[i]);
    EXPECT_THROW(velmora::colours::basicColourName(16), std::out_of_range);
    EXPECT_THROW(velmora::colours::basicColourName(-1), std::out_of_range);
}

} // namespace
