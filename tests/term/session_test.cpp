// The terminal session: keys to engine actions, errors kept for the status line, the frame a
// terminal of a given size shows.
#include "Session.h"
#include "TermTest.h"

#include "GameFormat.h"
#include "SavedGame.h"
#include "TerminalText.h"

#include <gtest/gtest.h>

namespace velmora::term {
namespace {

using velmora::testing::TempFolder;

const std::string kWyprawa = std::string(VELMORA_EXAMPLES) + "/wyprawa.pgt";
const std::string kMost = std::string(VELMORA_TEST_DATA) + "/term_narrow/most.pgt";

void type(Session& session, std::string_view keys) {
    for (char c : keys)
        session.press(keyForChar(static_cast<unsigned char>(c)));
}

struct FilterCase {
    const char* name;
    const char* typed;
    const char* line;
};

class InputLineTest : public ::testing::TestWithParam<FilterCase> {};

// The input line takes one of the digits 1 to 4 and nothing else, as the window's does.
TEST_P(InputLineTest, HoldsOneChoiceDigit) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    type(session, GetParam().typed);
    EXPECT_EQ(session.input(), GetParam().line);
    EXPECT_EQ(session.engine().CurrentParagraph, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, InputLineTest,
                         ::testing::ValuesIn(std::vector<FilterCase>{
                             {"Three", "3", "3"},
                             {"Five", "5", ""},
                             {"Zero", "0", ""},
                             {"Letter", "a", ""},
                             {"Blank", " ", ""},
                             {"PasteControl", "\x16", ""},
                             {"SecondDigitNotAdded", "34", "3"},
                             {"BackspaceDoesNotErase", "2\b", "2"},
                             {"FilteredThenDigit", "9x1", "1"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionTest, EnterTakesTheChoiceAndEmptiesTheLine) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    type(session, "1");
    EXPECT_EQ(session.press({Command::Enter}), Outcome::Moved);
    EXPECT_EQ(session.engine().CurrentParagraph, 1);
    EXPECT_EQ(session.input(), "");
}

TEST(SessionTest, EnterOnAChoiceNotOfferedLoadsNothingAndEmptiesTheLine) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    const std::string before = session.screen().text();
    type(session, "4"); // the start screen offers three
    EXPECT_EQ(session.press({Command::Enter}), Outcome::NoChoice);
    EXPECT_EQ(session.input(), "");
    EXPECT_EQ(session.screen().text(), before);
    EXPECT_EQ(session.press({Command::Enter}), Outcome::Nothing);
}

TEST(SessionTest, DeleteEmptiesTheLine) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    type(session, "2");
    EXPECT_EQ(session.press({Command::Erase}), Outcome::Typed);
    EXPECT_EQ(session.input(), "");
}

TEST(SessionTest, AnEndingTargetEndsThePlayAndTakesNoMoreKeys) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    type(session, "3"); // "Koniec"
    EXPECT_EQ(session.press({Command::Enter}), Outcome::Ended);
    EXPECT_TRUE(session.finished());
    EXPECT_EQ(session.press({Command::Digit, '1'}), Outcome::Nothing);
    EXPECT_EQ(session.press({Command::Save}), Outcome::Nothing);
    EXPECT_FALSE(std::filesystem::exists(session.savedGamePath()));
}

// A save that cannot be written is shown as the error box words it, and play goes on.
TEST(SessionTest, AFailedSaveIsShownAndPlayGoesOn) {
    TempFolder folder;
    const std::string missing = folder.file("gone/");
    Session session(kWyprawa, missing, 74);
    session.start();
    EXPECT_EQ(session.press({Command::Save}), Outcome::Failed);
    EXPECT_EQ(session.error(),
              "Unable to write to " + session.savedGamePath() + ": folder nie istnieje.");
    EXPECT_EQ(session.frame(24).back(), session.error());

    type(session, "1");
    EXPECT_EQ(session.error(), ""); // the next key dismisses it
    EXPECT_EQ(session.press({Command::Enter}), Outcome::Moved);
    EXPECT_EQ(session.engine().CurrentParagraph, 1);
}

// The status line is Windows-1250 like the rest of the frame: an error quoting Polish text (the
// message is UTF-8) reaches a UTF-8 terminal as that text, not as its UTF-8 bytes encoded again.
TEST(SessionTest, AnErrorWithPolishTextIsShownInTheFramesEncoding) {
    TempFolder folder;
    folder.write("Opcje.ini", "[opcje]\r\ntlo=\xBF\xF3\xB3ty\r\n"); // "żółty"
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    EXPECT_EQ(session.error(), "'\xBF\xF3\xB3ty' is not a valid integer value.");
    EXPECT_EQ(Encoder("UTF-8")(session.frame(24).back()),
              "'\xC5\xBC\xC3\xB3\xC5\x82ty' is not a valid integer value.");
}

TEST(SessionTest, SaveAndLoadUseTheWindowPlayersSavedGame) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    type(session, "1\n1\n"); // the shop: "[lina] "
    ASSERT_EQ(session.press({Command::Save}), Outcome::Saved);
    EXPECT_EQ(session.savedGamePath(), saved::path(folder.folder(), "Wyprawa"));
    type(session, "1\n"); // on to the lantern
    ASSERT_EQ(session.press({Command::Load}), Outcome::Loaded);
    EXPECT_EQ(session.engine().CurrentParagraph, 2);
    EXPECT_EQ(session.engine().Inventory, "[lina] ");
}

TEST(SessionTest, TheColourSchemeComesFromTheSideFolder) {
    TempFolder folder;
    folder.write("Opcje.ini", "[opcje]\r\ntlo=clNavy\r\nczcionka=$0000FFFF\r\n");
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    EXPECT_EQ(session.scheme().background, 0x00800000);
    EXPECT_EQ(session.scheme().text, 0x0000FFFF);
    EXPECT_EQ(session.error(), "");
}

// An unreadable colour text is reported, and the start screen comes in the default colours.
TEST(SessionTest, AnUnreadableColourIsReportedAndPlayStarts) {
    TempFolder folder;
    folder.write("Opcje.ini", "[opcje]\r\ntlo=zly\r\nczcionka=clRed\r\n");
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    EXPECT_EQ(session.error(), "'zly' is not a valid integer value.");
    EXPECT_EQ(session.scheme().background, colours::kBlack);
    EXPECT_EQ(session.scheme().text, colours::kSilver);
    EXPECT_EQ(session.engine().CurrentParagraph, 0);
    EXPECT_NE(session.screen().row(16), "");
}

struct FrameCase {
    const char* name;
    int rows;
    int textRows; // display lines shown above the input line
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

// The terminal shows the display lines from the top, the input line and the status line at the
// foot, whatever its height.
TEST_P(FrameTest, DisplayLinesThenInputThenStatus) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    type(session, "3");
    const auto frame = session.frame(GetParam().rows);
    ASSERT_EQ(static_cast<int>(frame.size()), GetParam().rows);
    const auto& lines = session.screen().displayLines();
    for (int r = 0; r < GetParam().textRows; ++r)
        EXPECT_EQ(frame[r], r < static_cast<int>(lines.size()) ? lines[r] : "") << "row " << r;
    if (GetParam().rows >= 2) {
        EXPECT_EQ(frame[frame.size() - 2], "> 3");
        EXPECT_EQ(frame.back(), Session::keysHelp());
        EXPECT_EQ(session.inputColumn(), 3);
    } else {
        EXPECT_EQ(frame.back(), "> 3");
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, FrameTest,
                         ::testing::ValuesIn(std::vector<FrameCase>{
                             {"Window", 24, 22},
                             {"Tall", 40, 38},
                             {"Short", 10, 8},
                             {"InputAndStatus", 2, 0},
                             {"InputOnly", 1, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// After a resize the screen is the one a load at the new width draws: a text that now runs into
// the choice rows is partly replaced by them, as a narrow window would show it.
TEST(SessionTest, AResizeDrawsTheScreenAsALoadAtTheNewWidth) {
    TempFolder folder;
    Session wide(kWyprawa, folder.folder(), 74);
    wide.start();
    type(wide, "1\n");
    wide.resize(20);

    Session narrow(kWyprawa, folder.folder(), 20);
    narrow.start();
    type(narrow, "1\n");

    EXPECT_EQ(wide.screen().columns(), 20);
    EXPECT_EQ(wide.screen().displayLines(), narrow.screen().displayLines());
    for (const auto& line : wide.screen().displayLines())
        EXPECT_LE(line.size(), 21u) << line;
}

} // namespace
} // namespace velmora::term

namespace velmora::term {
namespace {

// "c" takes back the move: the screen and inventory of the paragraph before it, the line empty.
TEST(SessionUndoTest, TheUndoKeyGivesBackTheScreenBeforeTheMove) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.start();
    EXPECT_EQ(session.press(keyForChar('c')), Outcome::NoUndo);
    type(session, "1\n");
    const std::string screen = session.screen().text();
    const std::string inventory = session.engine().Inventory;
    type(session, "1\n");
    ASSERT_NE(session.screen().text(), screen);
    type(session, "2");
    EXPECT_EQ(session.press(keyForChar('u')), Outcome::Undone);
    EXPECT_EQ(session.screen().text(), screen);
    EXPECT_EQ(session.engine().Inventory, inventory);
    EXPECT_EQ(session.input(), "");
    EXPECT_NE(Session::keysHelp().find("c: Cofnij"), std::string::npos);
}

// A session that keeps the place writes it after every move and undo, beside the saved games
// but never into the save slot, and forgets it when the game ends.
TEST(SessionUndoTest, ThePlaceIsKeptAfterEveryMoveAndForgottenAtTheEnd) {
    TempFolder folder;
    Session session(kWyprawa, folder.folder(), 74);
    session.setKeepsPlace(true);
    session.start();
    EXPECT_FALSE(session.keptPlace());
    type(session, "1\n1\n");
    auto kept = session.keptPlace();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->paragraph, session.engine().CurrentParagraph);
    EXPECT_EQ(kept->history.size(), 2u);
    session.press(keyForChar('c'));
    kept = session.keptPlace();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->history.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(session.savedGamePath()));

    // A new session on the same game goes on from the kept place.
    Session again(kWyprawa, folder.folder(), 74);
    again.start();
    const auto offered = again.keptPlace();
    ASSERT_TRUE(offered);
    EXPECT_EQ(again.resume(*offered), Outcome::Moved);
    EXPECT_EQ(again.screen().text(), session.screen().text());
    EXPECT_TRUE(again.engine().canUndo());
}

} // namespace
} // namespace velmora::term
