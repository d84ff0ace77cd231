// The tool's Unix habits, run as a program: "-" as the game reads standard input, a usage error
// is one line naming the command's --help, get's exit status tells a missing entry, check takes
// several games and -q.
#include "RunTool.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Full path of a shipped example game, as a string ready for an argument list.
std::string example(const std::string& name) {
    return (fs::path(VELMORA_EXAMPLES) / name).string();
}
// Each check fixture is a folder holding a single game.pgt, named after what the game contains,
// such as "clean" or "missing_target".
std::string checkFixture(const std::string& name) {
    return (fs::path(VELMORA_TEST_DATA) / "check" / name / "game.pgt").string();
}

// A usage error: the arguments and the message the one line must carry.
struct UsageCase {
    std::string name;
    std::vector<std::string> args;
    std::string command; // whose --help the line names; empty for the tool's own
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& c) {
    return os << c.name;
}

class UsageErrorLineTest : public ::testing::TestWithParam<UsageCase> {};

// Runs with the C.UTF-8 locale and the velmora binary under VELMORA_BIN. For the MissingKey row,
// the expected standard error is "velmora get: brak argumentu KLUCZ (oczekiwano: PLIK SEKCJA
// KLUCZ); velmora get --help opisuje polecenie" followed by one "\n".
TEST_P(UsageErrorLineTest, IsOneLineNamingTheCommandsHelp) {
    const auto& c = GetParam();
    TempFolder dir;
    const std::string empty;
    const auto r =
        runTool(c.args, dir.path(), "C.UTF-8", std::string(VELMORA_BIN) + "/velmora", &empty);
    // Every usage error exits with 2 and writes nothing to standard output.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // An empty command stands for the tool's own errors. The line then names "velmora --help" and
    // ends in "polecenia" instead of "polecenie".
    const std::string name = c.command.empty() ? "velmora" : "velmora " + c.command;
    const std::string help =
        name + " --help opisuje " + (c.command.empty() ? "polecenia" : "polecenie");
    EXPECT_EQ(r.err, name + ": " + c.message + "; " + help + "\n");
}

// The rows cover missing, extra and malformed arguments, options that exclude each other, and "-"
// where a command has to write a file or needs -o or --script.
const std::vector<UsageCase> kUsageCases = {
    {"NoCommand", {}, "", "brak polecenia"},
    {"UnknownCommand", {"frobnicate"}, "", "nieznane polecenie „frobnicate”"},
    {"UnknownOption",
     {"stats", example("zamek.pgt"), "--verbose"},
     "stats",
     "nieznana opcja --verbose"},
    {"MissingGame", {"check"}, "check", "brak argumentu GRA... (oczekiwano: GRA...)"},
    {"MissingKey",
     {"get", example("zamek.pgt"), "Glowne"},
     "get",
     "brak argumentu KLUCZ (oczekiwano: PLIK SEKCJA KLUCZ)"},
    {"ExtraArgument",
     {"sections", example("zamek.pgt"), "nadmiar"},
     "sections",
     "nadmiarowy argument „nadmiar” (oczekiwano: PLIK)"},
    {"MissingValue",
     {"walk", example("zamek.pgt"), "--runs"},
     "walk",
     "opcja --runs wymaga wartości"},
    {"BadNumber",
     {"walk", example("zamek.pgt"), "--runs", "0"},
     "walk",
     "--runs musi być liczbą od 1 do 10000000"},
    {"QuietAndJson",
     {"check", example("zamek.pgt"), "-q", "--json"},
     "check",
     "-q i --json wykluczają się"},
    {"RawAndJson",
     {"sections", example("zamek.pgt"), "--raw", "--json"},
     "sections",
     "--raw i --json wykluczają się (JSON jest w UTF-8)"},
    {"PlayWithoutGame", {"play"}, "play", "którą grę? Podaj plik .pgt"},
    {"SetOnStandardInput",
     {"set", "-", "1", "Text", "x"},
     "set",
     "„-” (standardowe wejście) nie jest plikiem, do którego można zapisać wartości"},
    {"EraseOnStandardInput",
     {"erase", "-", "1"},
     "erase",
     "„-” (standardowe wejście) nie jest plikiem, do którego można zapisać zmiany"},
    {"RenumberStandardInputWithoutOutput",
     {"renumber", "-"},
     "renumber",
     "grę ze standardowego wejścia zapisuje się do pliku wskazanego przez -o"},
    {"PublishStandardInputWithoutOutput",
     {"publish", "-"},
     "publish",
     "stronę gry ze standardowego wejścia zapisuje się do pliku wskazanego przez -o"},
    {"PlayStandardInputWithoutScript",
     {"play", "-"},
     "play",
     "gra ze standardowego wejścia wymaga --script KLAWISZE"},
};

// Each instance takes its row's name, so the names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cli, UsageErrorLineTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return info.param.name; });

// A reading command given "-" prints what it prints for the file itself.
struct StandardInputCase {
    std::string name;
    std::vector<std::string> args; // "{game}": "-" or the file; "{dir}": the test's folder
};

std::ostream& operator<<(std::ostream& os, const StandardInputCase& c) {
    return os << c.name;
}

class StandardInputTest : public ::testing::TestWithParam<StandardInputCase> {};

// Runs each command twice: once naming the example file, once with "-" and the file's bytes piped
// in. Both must succeed, the piped run must stay silent on standard error, and the two outputs
// must match.
TEST_P(StandardInputTest, ReadsTheGameFromAPipe) {
    TempFolder dir;
    const auto game = example("wyprawa.pgt");
    // Builds one run's arguments, with "{game}" replaced by the given name and "{dir}" by the test
    // folder.
    const auto with = [&](const std::string& name) {
        std::vector<std::string> args;
        for (const auto& a : GetParam().args)
            args.push_back(a == "{game}" ? name : a == "{dir}" ? dir.path().string() : a);
        return args;
    };
    const auto fromFile = runTool(with(game), dir.path());
    const auto fromPipe = runToolWithInput(with("-"), dir.path(), readAll(game));
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.err, "");
    // Without this, two empty outputs would match and prove nothing.
    ASSERT_FALSE(fromFile.out.empty());
    // Only check names its input in its lines.
    std::string expected = fromFile.out;
    // Every occurrence of the file's path in the file run's output becomes "-", the name the piped
    // run reports. Output that never names its input stays as it is.
    for (std::size_t at; (at = expected.find(game)) != std::string::npos;)
        expected.replace(at, game.size(), "-");
    EXPECT_EQ(fromPipe.out, expected);
}

const std::vector<StandardInputCase> kStandardInputCases = {
    {"Sections", {"sections", "{game}"}},
    {"SectionsJson", {"sections", "{game}", "--json"}},
    {"Get", {"get", "{game}", "Glowne", "Nazwa"}},
    {"GetInt", {"get", "{game}", "0", "PierwszaNr", "--int"}},
    {"Check", {"check", "{game}", "--columns", "40"}},
    {"CheckJson", {"check", "{game}", "--json"}},
    {"Stats", {"stats", "{game}"}},
    {"Walk", {"walk", "{game}", "--runs", "20", "--seed", "5"}},
    {"WalkJson", {"walk", "{game}", "--runs", "20", "--json"}},
    {"GraphDot", {"graph", "{game}"}},
    {"PlayScript", {"play", "{game}", "--script", "1\\n", "--side-folder", "{dir}"}},
};

INSTANTIATE_TEST_SUITE_P(Cli, StandardInputTest, ::testing::ValuesIn(kStandardInputCases),
                         [](const auto& info) { return info.param.name; });

TEST(StandardInput, IsReadOnceForEveryDashOfOneCommand) {
    TempFolder dir;
    const auto r =
        runToolWithInput({"check", "-", "-"}, dir.path(), readAll(checkFixture("missing_target")));
    EXPECT_EQ(r.status, 1);
    // Cutting the output at its midpoint separates the two reports only because they must be
    // identical and therefore of equal length.
    const auto first = r.out.substr(0, r.out.size() / 2), second = r.out.substr(r.out.size() / 2);
    EXPECT_EQ(first, second) << "the second \"-\" did not see the same game:\n" << r.out;
    EXPECT_NE(first.find("-: 1 błąd"), std::string::npos) << r.out;
}

TEST(StandardInput, RenumberAndPublishWriteOnlyTheNamedOutput) {
    TempFolder dir;
    const auto game = readAll(example("zamek.pgt"));
    const auto renumbered = dir.path() / "nowa.pgt";
    auto r = runToolWithInput({"renumber", "-", "-o", renumbered.string()}, dir.path(), game);
    EXPECT_EQ(r.status, 0) << r.err;
    // Renumbering this game writes identical bytes, since its sections are already numbered in
    // reading order.
    EXPECT_EQ(readAll(renumbered), game) << "zamek is numbered in reading order already";
    const auto page = dir.path() / "zamek.html";
    r = runToolWithInput({"publish", "-", "-o", page.string()}, dir.path(), game);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readAll(page).find("<html"), std::string::npos);
    // Nothing named "-" or derived from it appears in the working folder; the only files written
    // are the ones given with -o.
    EXPECT_FALSE(fs::exists(dir.path() / "-"));
    EXPECT_FALSE(fs::exists(dir.path() / "--przenumerowana.pgt"));
}

TEST(StandardInput, AnEmptyPipeIsAnEmptyGame) {
    TempFolder dir;
    // An empty pipe is read as a game with no sections: status 0 and no output.
    const auto r = runToolWithInput({"sections", "-"}, dir.path(), "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// get: 0 for a value (an empty one too), 1 for a missing entry, as git config does.
TEST(GetExitStatus, TellsAMissingEntryFromAnEmptyValue) {
    TempFolder dir;
    // A game whose only key has an empty value.
    const std::string game = "[Glowne]\r\nNazwa=\r\n";
    auto r = runToolWithInput({"get", "-", "Glowne", "Nazwa"}, dir.path(), game);
    EXPECT_EQ(r.status, 0);
    // An empty value prints as a bare newline with status 0. This is what tells it apart from the
    // missing key below.
    EXPECT_EQ(r.out, "\n");
    r = runToolWithInput({"get", "-", "Glowne", "Autor"}, dir.path(), game);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    r = runToolWithInput({"get", "-", "Glowne", "Autor", "--default", "nikt"}, dir.path(), game);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "nikt\n");
    // --int on a missing key without --default still fails with status 1.
    r = runToolWithInput({"get", "-", "Glowne", "Autor", "--int"}, dir.path(), game);
    EXPECT_EQ(r.status, 1);
}

TEST(CheckSeveralGames, ReportsEachAndFailsWhenAnyFails) {
    TempFolder dir;
    const auto clean = checkFixture("clean"), broken = checkFixture("missing_target");
    // A clean game, a broken one, a path that does not exist, and the clean game again. One
    // failure is enough for status 1.
    const auto r = runTool({"check", clean, broken, "/nonexistent/gra.pgt", clean}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(clean + ": 0 błędów, 0 ostrzeżeń\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(broken + ": 1 błąd"), std::string::npos) << r.out;
    // The broken game's report comes before the last clean report, so reports follow the order the
    // games were named.
    EXPECT_LT(r.out.find(broken + ":"), r.out.rfind(clean + ":")) << "the order named is kept";
    // The unreadable path is reported on standard error, not among the reports.
    EXPECT_NE(r.err.find("/nonexistent/gra.pgt"), std::string::npos) << r.err;
}

TEST(CheckQuiet, PrintsNothingAndKeepsTheStatus) {
    TempFolder dir;
    // Each fixture with its status under -q. The unreachable fixture passes by default, but it
    // fails under --strict, as the run below shows.
    for (const auto& [game, status] :
         std::vector<std::pair<std::string, int>>{{checkFixture("clean"), 0},
                                                  {checkFixture("missing_target"), 1},
                                                  {checkFixture("unreachable"), 0}}) {
        const auto r = runTool({"check", "-q", game}, dir.path());
        EXPECT_EQ(r.status, status) << game;
        EXPECT_EQ(r.out + r.err, "") << game;
    }
    // The long form --quiet, combined with --strict, keeps output empty while the status turns to
    // 1.
    const auto strict =
        runTool({"check", "--quiet", "--strict", checkFixture("unreachable")}, dir.path());
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");
}

} // namespace
} // namespace velmora::test
