// Game text in the terminal's character set, scheme colours as terminal colours, and the key
// syntax of the script mode.
#include "Script.h"
#include "TerminalText.h"

#include "Colours.h"

#include <gtest/gtest.h>
#include <sstream>

namespace velmora::term {
namespace {

struct EncodeCase {
    const char* name;
    const char* codeset;
    std::string cp1250;
    std::string shown;
};

class EncoderTest : public ::testing::TestWithParam<EncodeCase> {};

// Every byte stays one character, so the screen's columns are the terminal's.
TEST_P(EncoderTest, OneCharacterPerByte) {
    EXPECT_EQ(Encoder(GetParam().codeset)(GetParam().cp1250), GetParam().shown);
}

// "Zażółć gęślą" in Windows-1250.
const std::string kPolish = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9";

INSTANTIATE_TEST_SUITE_P(Codesets, EncoderTest,
                         ::testing::ValuesIn(std::vector<EncodeCase>{
                             {"Utf8", "UTF-8", kPolish, "Zażółć gęślą"},
                             {"Utf8LowerCase", "utf8", kPolish, "Zażółć gęślą"},
                             {"Cp1250Unchanged", "CP1250", kPolish, kPolish},
                             {"AsciiTransliterated", "ANSI_X3.4-1968", kPolish, "Zazolc gesla"},
                             {"Latin2", "ISO-8859-2", kPolish, "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1"},
                             {"ControlsShowAsQuestionMarks", "UTF-8",
                              std::string("a\x01"
                                          "b\x7F"
                                          "c\x1B",
                                          6),
                              "a?b?c?"},
                             {"UndefinedBytes", "UTF-8", "\x81\x83\x88\x90\x98", "?????"},
                             {"TabIsABlank", "UTF-8", "a\tb", "a b"},
                             {"QuotesTransliterated", "ANSI_X3.4-1968",
                              "\x84"
                              "a\x94",
                              "\"a\""},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourCase {
    const char* name;
    std::int32_t colour;
    int palette;
    int index;
};

class TerminalColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColourTest, NearestOfThePalette) {
    EXPECT_EQ(nearestTerminalColour(GetParam().colour, GetParam().palette), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, TerminalColourTest,
    ::testing::ValuesIn(std::vector<ColourCase>{
        {"BlackOf8", colours::kBlack, 8, 0},
        {"SilverOf8IsWhite", colours::kSilver, 8, 7},
        {"RedIsTheLowByte", 0x000000FF, 8, 1},
        {"BlueIsTheHighByte", 0x00FF0000, 8, 4},
        {"NavyOf16", 0x00800000, 16, 4},
        {"BrightRedOf16", 0x000000FF, 16, 9},
        {"BlackOf256FromTheCube", colours::kBlack, 256, 16},
        {"SilverOf256IsAGrey", colours::kSilver, 256, 250},
        {"RedOf256", 0x000000FF, 256, 196},
        {"OrangeOf256", 0x000080FF, 256, 208},
        {"SystemButtonFace", static_cast<std::int32_t>(colours::kSystemBase + 15), 256, 255},
        {"SystemWindowText", static_cast<std::int32_t>(colours::kSystemBase + 8), 8, 0},
        {"NoneIsTheTerminalsOwn", colours::kNone, 256, -1},
        {"UnknownSystemColour", static_cast<std::int32_t>(colours::kSystemBase + 40), 256, -1},
        {"NoColours", colours::kSilver, 2, -1},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct ScriptCase {
    const char* name;
    const char* keys;
    std::vector<Command> commands;
};

class ScriptKeysTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptKeysTest, ReadsTheKeys) {
    std::istringstream in(GetParam().keys);
    ScriptKeys reader(in);
    std::vector<Command> commands;
    while (const auto key = reader.next())
        commands.push_back(key->command);
    EXPECT_EQ(commands, GetParam().commands);
}

using C = Command;
INSTANTIATE_TEST_SUITE_P(
    Syntax, ScriptKeysTest,
    ::testing::ValuesIn(std::vector<ScriptCase>{
        {"LineBreaks", "1\n2\r", {C::Digit, C::Enter, C::Digit, C::Enter}},
        {"EscapedEnter", "1\\n 2\\n", {C::Digit, C::Enter, C::Digit, C::Enter}},
        {"SaveAndLoadLetters",
         "szSZlwLW",
         {C::Save, C::Save, C::Save, C::Save, C::Load, C::Load, C::Load, C::Load}},
        {"Quit", "q", {C::Quit}},
        {"FilteredDigitsAndSeparators", "0 5,9\t", {}},
        {"Empty", "", {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptKeysTest, AnUnknownCharacterIsAnError) {
    for (const char* keys : {"1x", "1\\t", "\\"}) {
        std::istringstream in(keys);
        ScriptKeys reader(in);
        EXPECT_THROW(
            {
                while (reader.next()) {
                }
            },
            ScriptError)
            << keys;
    }
}

} // namespace
} // namespace velmora::term
