// The author's commands of the velmora tool (check, stats, walk), run as a program.
#include "RunTool.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Builds the path of a fixture's game under VELMORA_TEST_DATA, one folder per fixture: "clean"
// gives <data>/check/clean/game.pgt.
std::string checkFixture(const std::string& name) {
    return (fs::path(VELMORA_TEST_DATA) / "check" / name / "game.pgt").string();
}
// A game shipped in VELMORA_EXAMPLES, named by its file name.
std::string example(const std::string& name) {
    return (fs::path(VELMORA_EXAMPLES) / name).string();
}

// Each ExitCase gives the tool's arguments, the status it must end with and the name the
// instantiation below gives the test.
class AuthorCommandExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(AuthorCommandExitTest, ExitsWithTheDocumentedStatus) {
    TempFolder dir;
    // The tool runs in a fresh temporary folder, so no run sees another's files.
    const auto r = runTool(GetParam().args, dir.path());
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    // Usage errors and failures explain themselves on standard error; findings are no failure.
    const bool finding = GetParam().args[0] == "check" && r.status == 1 && !r.out.empty();
    // Standard error must be empty exactly when the run succeeded or ended 1 with findings on
    // standard output. CheckError (status 1, findings printed) may leave it empty;
    // CheckMissingFile (status 1, nothing printed) and every status 2 must write to it.
    EXPECT_EQ(r.err.empty(), r.status == 0 || finding) << r.err;
}

// Going by these cases: 0 is success (warnings alone still give 0 unless --strict), 1 a failure or
// a game with errors, 2 a usage error such as a missing game, an unknown option, a bad value or -q
// with --json.
const std::vector<ExitCase> kExitCases = {
    {"CheckClean", {"check", checkFixture("clean")}, 0},
    {"CheckError", {"check", checkFixture("missing_target")}, 1},
    {"CheckWarningOnly", {"check", checkFixture("unreachable")}, 0},
    {"CheckWarningStrict", {"check", checkFixture("unreachable"), "--strict"}, 1},
    {"CheckCleanStrict", {"check", checkFixture("clean"), "--strict"}, 0},
    {"CheckZamekStrict", {"check", example("zamek.pgt"), "--strict"}, 0},
    {"CheckWyprawaStrict", {"check", example("wyprawa.pgt"), "--strict"}, 0},
    {"CheckMissingFile", {"check", "/nonexistent/game.pgt"}, 1},
    {"CheckNoGame", {"check"}, 2},
    {"CheckTwoGamesOneWithErrors", {"check", checkFixture("clean"), checkFixture("stuck")}, 1},
    {"CheckTwoCleanGames", {"check", checkFixture("clean"), checkFixture("clean")}, 0},
    {"CheckQuietAndJson", {"check", checkFixture("clean"), "-q", "--json"}, 2},
    {"CheckUnknownOption", {"check", checkFixture("clean"), "--pedantic"}, 2},
    {"CheckBadColumns", {"check", checkFixture("clean"), "--columns", "x"}, 2},
    {"CheckHelp", {"check", "--help"}, 0},
    {"StatsExample", {"stats", example("wyprawa.pgt")}, 0},
    {"StatsMissingFile", {"stats", "/nonexistent/game.pgt"}, 1},
    {"StatsNoGame", {"stats"}, 2},
    {"StatsHelp", {"stats", "--help"}, 0},
    {"WalkExample", {"walk", example("wyprawa.pgt"), "--runs", "20"}, 0},
    {"WalkMissingFile", {"walk", "/nonexistent/game.pgt"}, 1},
    {"WalkZeroRuns", {"walk", example("zamek.pgt"), "--runs", "0"}, 2},
    {"WalkBadSeed", {"walk", example("zamek.pgt"), "--seed", "-1"}, 2},
    {"WalkStepsWithoutValue", {"walk", example("zamek.pgt"), "--max-steps"}, 2},
    {"WalkHelp", {"walk", "--help"}, 0},
};

// The test's name is the case's name, so each name must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Cli, AuthorCommandExitTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return info.param.name; });

// The whole output is compared: "GAME:LINE: error: message" for each finding, then a summary line
// with the counts, Polish text in UTF-8.
TEST(CheckCommand, PrintsFindingsAsCompilersDoInUtf8) {
    TempFolder dir;
    const auto game = checkFixture("missing_target");
    const auto r = runTool({"check", game}, dir.path());
    EXPECT_EQ(r.out, game +
                         ":24: error: wybór 1 („Idź dalej”) prowadzi do paragrafu 7, którego "
                         "nie ma: gracz pokaże „Błędny numer paragrafu lub część gry w budowie "
                         "!!!”\n" +
                         game + ": 1 błąd, 0 ostrzeżeń\n");
}

TEST(CheckCommand, AFileWideFindingHasNoLineNumber) {
    TempFolder dir;
    const auto game = checkFixture("no_start");
    const auto r = runTool({"check", game}, dir.path());
    // rfind(…, 0) == 0 means the output begins with this finding: a file-wide one has no line
    // number between the file's name and "error".
    EXPECT_EQ(r.out.rfind(game + ": error: brak sekcji [0]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(game + ":5: warning: paragraf 1 jest nieosi"), std::string::npos);
    EXPECT_NE(r.out.find(game + ": 1 błąd, 3 ostrzeżenia\n"), std::string::npos) << r.out;
}

TEST(CheckCommand, ACleanGamePrintsOnlyTheSummary) {
    TempFolder dir;
    const auto game = example("wyprawa.pgt");
    EXPECT_EQ(runTool({"check", game}, dir.path()).out, game + ": 0 błędów, 0 ostrzeżeń\n");
}

// Every count of the clean fixture, in the order and words the command prints them.
TEST(StatsCommand, CountsTheCleanGame) {
    TempFolder dir;
    const auto r = runTool({"stats", checkFixture("clean")}, dir.path());
    EXPECT_EQ(r.out, "Paragrafy: 3\n"
                     "Wybory: 8\n"
                     "Zakończenia (cel -1): 2\n"
                     "Słowa w treściach: 19\n"
                     "Znaki w treściach: 114\n"
                     "Najdłuższa treść (wiersze ekranu): 1 (paragraf 1)\n"
                     "Przedmioty (1): \"[lina] \"\n");
}

TEST(WalkCommand, TheSameSeedPrintsTheSameReport) {
    TempFolder dir;
    const std::vector<std::string> args = {"walk", example("wyprawa.pgt"), "--runs", "30", "--seed",
                                           "42",   "--max-steps",          "60"};
    const auto first = runTool(args, dir.path());
    // A second run with the same arguments must print the same bytes: the seed alone decides the
    // walk.
    const auto second = runTool(args, dir.path());
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // The report's header repeats the runs, the seed and the step bound that were asked for.
    EXPECT_NE(first.out.find("Przejścia: 30 (ziarno 42, najwyżej 60 kroków)"), std::string::npos)
        << first.out;
}

} // namespace
} // namespace velmora::test
