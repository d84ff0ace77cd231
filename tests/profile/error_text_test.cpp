// The text an error is shown with, in both programs' message boxes and the terminal's status line.
#include "ErrorText.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace velmora {
namespace {

struct TextCase {
    const char* name;
    const char* message;
    const char* shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextTest, AppendsADotAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ErrorBoxTextTest,
    ::testing::Values(
        TextCase{"Letter", "Unable to write to /x/a.ini", "Unable to write to /x/a.ini."},
        TextCase{"Quote", "'x' is not a valid integer value", "'x' is not a valid integer value."},
        TextCase{"DotAlready", "Done.", "Done."}, TextCase{"SortsBeforeDot", "Stop!", "Stop!"},
        TextCase{"Comma", "a,", "a,"}, TextCase{"Hyphen", "a-", "a-"},
        TextCase{"Blank", "a ", "a "}, TextCase{"SlashSortsAfter", "/tmp/", "/tmp/."},
        TextCase{"Digit", "code 5", "code 5."},
        // The last byte of a UTF-8 letter and a Windows-1250 letter both sort after ".".
        TextCase{"PolishLetterUtf8", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87",
                 "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87."},
        TextCase{"PolishLetterCp1250", "\xBF\xF3\xB3\xE6", "\xBF\xF3\xB3\xE6."},
        TextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The text of what a handler threw, as the guards of both windows and the terminal get it.
std::string shownFor(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        return currentErrorText();
    }
    return "(nothing thrown)";
}

TEST(CurrentErrorTextTest, IsTheMessageOfAStdException) {
    EXPECT_EQ(shownFor([] { throw std::runtime_error("Unable to write to /x/gra.pgt"); }),
              "Unable to write to /x/gra.pgt.");
    EXPECT_EQ(shownFor([] { throw std::invalid_argument("'x' is not a valid integer value."); }),
              "'x' is not a valid integer value.");
}

TEST(CurrentErrorTextTest, AnythingElseIsAnUnknownErrorInPolish) {
    EXPECT_EQ(shownFor([] { throw 42; }), "Nieznany b\xC5\x82\xC4\x85"
                                          "d.");
    EXPECT_EQ(shownFor([] { throw "text"; }), "Nieznany b\xC5\x82\xC4\x85"
                                              "d.");
}

} // namespace
} // namespace velmora
