// "velmora play --script": the tool itself, run as a CI would run it, checked against the
// window player's own engine, screen model and saved game for the same moves.
#include "TermTest.h"

#include "Cp1250.h"
#include "Engine.h"
#include "GameFormat.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "SavedGame.h"
#include "TerminalText.h"

#include <csignal>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace velmora::term {
namespace {

using velmora::test::readAll;
using velmora::testing::parseScript;
using velmora::testing::Printed;
using velmora::testing::runVelmora;
using velmora::testing::TempFolder;

const std::string kWyprawa = std::string(VELMORA_EXAMPLES) + "/wyprawa.pgt";
const std::string kMost = std::string(VELMORA_TEST_DATA) + "/term_narrow/most.pgt";

// The window player's side: its engine on the same game file.
struct WindowPlayer {
    explicit WindowPlayer(const std::string& game, int columns = Screen::kDefaultColumns)
        : store(game), engine(store, columns) {
        engine.readTitleBlock();
        engine.LadujParagraf(0);
    }
    void choose(int k) { engine.LadujParagraf(engine.ChoiceTargets[k - 1]); }
    // The screen as the script prints it in a UTF-8 locale.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& line : engine.screen().displayLines())
            out.push_back(Encoder("UTF-8")(line));
        return out;
    }
    ProfileStore store;
    Engine engine;
};

// The shortest way from the start screen to a choice that ends the game (not the start
// screen's own "Koniec"): the choice digits to type, the last one ending the game.
std::vector<int> routeToAnEnding(const std::string& game) {
    const ProfileStore store(game);
    std::map<std::int32_t, std::vector<int>> way{{0, {}}};
    std::deque<std::int32_t> queue{0};
    while (!queue.empty()) {
        const std::int32_t at = queue.front();
        queue.pop_front();
        const std::string section = velmora::game::sectionName(at);
        for (int k = 1; k <= 4; ++k) {
            if (store.ReadString(section, velmora::game::kKeyChoiceLabels[k - 1], "").empty())
                continue;
            const std::int32_t to =
                store.ReadInteger(section, velmora::game::kKeyChoiceTargets[k - 1], 0);
            std::vector<int> next = way[at];
            next.push_back(k);
            if (to == velmora::game::kTargetEnd && at != 0)
                return next;
            if (to >= 0 && !way.count(to)) {
                way[to] = next;
                queue.push_back(to);
            }
        }
    }
    return {};
}

std::string keysOf(const std::vector<int>& choices) {
    std::string keys;
    for (int k : choices)
        keys += std::to_string(k) + "\\n ";
    return keys;
}

// A playthrough of the example game to an ending: every screen the script prints is the one
// the window player's screen model holds after the same moves.
TEST(ScriptTest, PlaysTheExampleToAnEndingShowingTheWindowsScreens) {
    TempFolder folder;
    const auto route = routeToAnEnding(kWyprawa);
    ASSERT_GE(route.size(), 3u) << "the example game has no ending past its start screen";

    const auto run =
        runVelmora({"play", kWyprawa, "--script", keysOf(route), "--side-folder", folder.folder()});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto printed = parseScript(run.out);
    ASSERT_EQ(printed.size(), route.size() + 1) << run.out;

    WindowPlayer window(kWyprawa);
    EXPECT_EQ(printed[0].heading, "start: paragraph 0");
    EXPECT_EQ(printed[0].lines, window.lines());
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        window.choose(route[i]);
        const auto& step = printed[i + 1];
        EXPECT_EQ(step.heading, std::to_string(route[i]) + " Enter: paragraph " +
                                    std::to_string(window.engine.CurrentParagraph));
        EXPECT_EQ(step.lines, window.lines()) << step.heading;
        EXPECT_TRUE(step.errors.empty());
    }
    EXPECT_EQ(printed.back().heading, std::to_string(route.back()) + " Enter: the game ends");
    EXPECT_FALSE(printed.back().hasScreen());
}

// Keys piped in, not on the command line, play the same way.
TEST(ScriptTest, KeysFromAPipedStandardInput) {
    TempFolder folder;
    const std::string keys = "1\n2\n";
    const auto piped = runVelmora({"play", kWyprawa, "--side-folder", folder.folder()}, &keys);
    const auto given =
        runVelmora({"play", kWyprawa, "--script", "1\\n2\\n", "--side-folder", folder.folder()});
    ASSERT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, given.out);
    const auto printed = parseScript(piped.out);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[2].heading, "2 Enter: paragraph 3");
}

// A narrow terminal wraps by the display-line rule: the long text pushes the lines below it
// down, and a long choice label runs onto the next display line.
TEST(ScriptTest, ANarrowScreenWrapsByTheDisplayLineRule) {
    TempFolder folder;
    const auto run = runVelmora(
        {"play", kMost, "--script", "1\n", "--columns", "12", "--side-folder", folder.folder()});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto printed = parseScript(run.out);
    ASSERT_EQ(printed.size(), 2u) << run.out;

    std::vector<std::string> expected(26);
    expected[0] = "Stary most ";
    expected[1] = "skrzypi pod ";
    expected[2] = "nogami.";
    expected[16] = "1 > Przejdź ";
    expected[17] = "przez most";
    expected[18] = "3 > Wróć";
    expected[20] = "Ekwipunek: ";
    expected[21] = "[kij] ";
    EXPECT_EQ(printed[1].lines, expected);

    WindowPlayer window(kMost, 12);
    window.choose(1);
    EXPECT_EQ(printed[1].lines, window.lines());
}

// The terminal's save is the window player's saved game, and the other way round.
TEST(ScriptTest, TheTerminalsSaveLoadsInTheWindowPlayer) {
    TempFolder folder;
    const auto run = runVelmora(
        {"play", kWyprawa, "--script", "1\n1\n1\n s 1\n", "--side-folder", folder.folder()});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto printed = parseScript(run.out);
    ASSERT_EQ(printed.size(), 6u);
    EXPECT_EQ(printed[4].heading,
              "save: paragraph 4 saved to " + saved::path(folder.folder(), "Wyprawa"));

    WindowPlayer window(kWyprawa);
    saved::load(window.engine, folder.folder());
    EXPECT_EQ(window.engine.CurrentParagraph, 4);
    EXPECT_EQ(window.engine.Inventory, "[lina] [latarnia] ");
    // The screen the window shows after its Load is the one the terminal showed when it saved.
    EXPECT_EQ(window.lines(), printed[3].lines);
}

struct LoadCase {
    const char* name;
    const char* keys;
    const char* heading;
};

class WindowSaveTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(WindowSaveTest, LoadsInTheTerminal) {
    TempFolder folder;
    WindowPlayer window(kWyprawa);
    for (int k : {1, 1, 1}) // the shop, then the lantern: "[lina] [latarnia] "
        window.choose(k);
    saved::save(window.engine, folder.folder());

    const auto run = runVelmora(
        {"play", kWyprawa, "--script", GetParam().keys, "--side-folder", folder.folder()});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto printed = parseScript(run.out);
    ASSERT_EQ(printed.size(), 2u) << run.out;
    EXPECT_EQ(printed[1].heading, GetParam().heading);
    EXPECT_EQ(printed[1].lines, window.lines());
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowSaveTest,
                         ::testing::ValuesIn(std::vector<LoadCase>{
                             {"LoadKey", "l", "load: paragraph 4"},
                             {"PolishLoadKey", "w", "load: paragraph 4"},
                             // The start screen's "Wczytaj zapisaną grę" leads to -2.
                             {"LoadTarget", "2\n", "2 Enter: paragraph 4"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Without --side-folder the saved game goes where the window player installed beside velmora
// keeps its side files.
TEST(ScriptTest, TheSideFolderIsTheWindowPlayersBesideVelmora) {
    TempFolder folder;
    const std::string bin = folder.file("bin");
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(std::string(VELMORA_BIN) + "/velmora", bin + "/velmora");
    std::filesystem::permissions(bin + "/velmora", std::filesystem::perms::owner_all);

    const auto run = runVelmora({"play", kWyprawa, "--script", "1\ns"}, nullptr, bin + "/velmora");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string side = paths::sideFolder(bin + "/player" + paths::executableSuffix());
    EXPECT_EQ(side, bin + "/");
    const ProfileStore savedGame(saved::path(side, "Wyprawa"));
    EXPECT_EQ(savedGame.ReadInteger(saved::kSection, saved::kKeyParagraph, -5), 1);
}

TEST(ScriptTest, AFailedSaveIsPrintedAndPlayGoesOn) {
    TempFolder folder;
    const std::string missing = folder.file("gone");
    const auto run = runVelmora({"play", kWyprawa, "--script", "s1\n", "--side-folder", missing});
    EXPECT_EQ(run.status, 1);
    const auto printed = parseScript(run.out);
    ASSERT_EQ(printed.size(), 3u) << run.out;
    EXPECT_EQ(printed[1].heading, "save: failed");
    ASSERT_EQ(printed[1].errors.size(), 1u);
    EXPECT_EQ(printed[1].errors[0], "Unable to write to " + saved::path(missing + "/", "Wyprawa") +
                                        ": folder nie istnieje.");
    EXPECT_EQ(printed[2].heading, "1 Enter: paragraph 1");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
};

class PlayUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(PlayUsageTest, RefusesWithAReason) {
    const auto run =
        runVelmora(GetParam().args, nullptr, std::string(VELMORA_BIN) + "/velmora", true);
    EXPECT_EQ(run.status, GetParam().status) << run.out;
    EXPECT_NE(run.out.find(GetParam().says), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PlayUsageTest,
    ::testing::ValuesIn(std::vector<UsageCase>{
        {"NoGame", {"play"}, 2, "którą grę?"},
        {"MissingGame",
         {"play", "/nonexistent/x.pgt", "--script", "1"},
         1,
         "nie można odczytać pliku /nonexistent/x.pgt"},
        {"UnknownKey",
         {"play", kWyprawa, "--script", "1x", "--side-folder", "/tmp"},
         2,
         "nieznany klawisz „x” na znaku 2"},
        {"BadColumns", {"play", kWyprawa, "--columns", "0"}, 2, "--columns"},
        {"UnknownOption", {"play", kWyprawa, "--fast"}, 2, "nieznana opcja --fast"},
        {"NotATerminal", {"play", kWyprawa}, 0, "=== start: paragraph 0 ==="},
        {"Help", {"play", "--help"}, 0, "--script KLAWISZE"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora::term

namespace velmora::term {
namespace {

// The undo key in a script: its heading and the screen before the move taken back; with
// nothing to take back, a heading and no screen.
TEST(ScriptUndoTest, TheUndoKeyTakesBackTheLastMove) {
    TempFolder folder;
    const auto run = runVelmora(
        {"play", kWyprawa, "--script", "c 1\\n 1\\n c c", "--side-folder", folder.folder()});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto printed = parseScript(run.out);
    ASSERT_EQ(printed.size(), 6u) << run.out;
    EXPECT_EQ(printed[1].heading, "undo: no move to take back");
    EXPECT_FALSE(printed[1].hasScreen());
    EXPECT_EQ(printed[4].heading, "undo: paragraph 1");
    EXPECT_EQ(printed[4].lines, printed[2].lines);
    EXPECT_EQ(printed[5].heading, "undo: paragraph 0");
    EXPECT_EQ(printed[5].lines, printed[0].lines);
}

// A player process killed in the middle of the game (no clean exit) leaves its place: the next
// run with --resume goes on from it, with its moves to take back.
TEST(ScriptUndoTest, APlaceSurvivesAKilledPlayer) {
    TempFolder folder;
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const std::string velmora = std::string(VELMORA_BIN) + "/velmora";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        execl(velmora.c_str(), "velmora", "play", kWyprawa.c_str(), "--side-folder",
              folder.folder().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    const std::string keys = "1\n1\n";
    ASSERT_EQ(write(toChild[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // Waits for the second move's screen to be printed: its place is kept before that.
    std::string out;
    char buffer[4096];
    while (out.find("=== 1 Enter: paragraph", out.find("=== 1 Enter: paragraph") + 1) ==
           std::string::npos) {
        const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << out;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(toChild[1]);
    close(fromChild[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The screens of the same moves, from a run that was not killed.
    TempFolder elsewhere;
    const auto printed = parseScript(
        runVelmora({"play", kWyprawa, "--script", keys, "--side-folder", elsewhere.folder()}).out);
    ASSERT_EQ(printed.size(), 3u);
    const auto resumed = runVelmora(
        {"play", kWyprawa, "--script", "c", "--resume", "--side-folder", folder.folder()});
    ASSERT_EQ(resumed.status, 0) << resumed.out;
    const auto again = parseScript(resumed.out);
    ASSERT_EQ(again.size(), 2u) << resumed.out;
    EXPECT_EQ(again[0].lines, printed[2].lines);
    EXPECT_EQ(again[1].lines, printed[1].lines);
}

} // namespace
} // namespace velmora::term
