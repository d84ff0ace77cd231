// Outputs of the tool's commands played against the author's games: no output lands on the game
// being read, on another game file or on the command's other output; two outputs come together
// or not at all; "-" and /dev/stdout are standard output; a failed write says why, in Polish.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A command played in a folder holding the game "g.pgt", another game "inna.pgt", a link
// "link.pgt" to the game and a read-only folder "ro"; "{d}" in an argument stands for the folder.
struct OutputCase {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string says;                // on standard error
    std::vector<std::string> absent; // files the command must not have made
};

std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << c.name;
}

class CommandOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CommandOutput, NeverLandsOnAGameAndSaysWhy) {
    TempFolder dir;
    const fs::path d = dir.path() / "w";
    fs::create_directory(d);
    const std::string game = readAll(VELMORA_EXAMPLES "/wyprawa.pgt");
    writeAll(d / "g.pgt", game);
    writeAll(d / "inna.pgt", "[1]\r\nText=inna\r\n");
    fs::create_symlink("g.pgt", d / "link.pgt");
    fs::create_directory(d / "ro");
    fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const auto inFolder = [&](std::string a) {
        for (std::size_t at; (at = a.find("{d}")) != std::string::npos;)
            a.replace(at, 3, d.string());
        return a;
    };
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(inFolder(a));

    const auto r = runTool(args, dir.path());
    fs::permissions(d / "ro", fs::perms::owner_all);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_NE(r.err.find(inFolder(GetParam().says)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(d / "g.pgt"), game);
    EXPECT_EQ(readAll(d / "inna.pgt"), "[1]\r\nText=inna\r\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(d / "link.pgt")));
    for (const auto& name : GetParam().absent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(d / name))) << name;
}

const std::string kTheGame = ": to czytany plik gry; wybierz inny plik wynikowy";
const std::string kAGame = ": to plik gry (.pgt); wynik zapisuje się do innego pliku";
const std::string kTwice = ": ten sam plik jest już innym wynikiem tego polecenia";

INSTANTIATE_TEST_SUITE_P(
    Cli, CommandOutput,
    ::testing::Values(
        OutputCase{"printOntoTheGame",
                   {"print", "{d}/g.pgt", "-o", "{d}/g.pgt"},
                   1,
                   "Unable to write to {d}/g.pgt" + kTheGame,
                   {}},
        OutputCase{"printOntoTheGameSpelledOtherwise",
                   {"print", "{d}/g.pgt", "-o", "{d}/./g.pgt"},
                   1,
                   kTheGame,
                   {}},
        OutputCase{"printOntoALinkToTheGame",
                   {"print", "{d}/g.pgt", "-o", "{d}/link.pgt"},
                   1,
                   kTheGame,
                   {}},
        OutputCase{
            "printOntoAnotherGame", {"print", "{d}/g.pgt", "-o", "{d}/inna.pgt"}, 1, kAGame, {}},
        OutputCase{
            "publishOntoTheGame", {"publish", "{d}/g.pgt", "-o", "{d}/g.pgt"}, 1, kTheGame, {}},
        OutputCase{"publishOntoAnotherGame",
                   {"publish", "{d}/g.pgt", "-o", "{d}/inna.pgt"},
                   1,
                   kAGame,
                   {}},
        OutputCase{"publishIntoAReadOnlyFolder",
                   {"publish", "{d}/g.pgt", "-o", "{d}/ro/g.html"},
                   1,
                   "Unable to write to {d}/ro/g.html: folder tylko do odczytu",
                   {}},
        OutputCase{"renumberMapOntoTheGame",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/nowa.pgt", "--map", "{d}/g.pgt"},
                   1,
                   kTheGame,
                   {"nowa.pgt"}},
        OutputCase{"renumberMapOntoAnotherGame",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/nowa.pgt", "--map", "{d}/inna.pgt"},
                   1,
                   kAGame,
                   {"nowa.pgt"}},
        OutputCase{"renumberMapOntoItsOutput",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/nowa.pgt", "--map", "{d}/nowa.pgt"},
                   1,
                   kTwice,
                   {"nowa.pgt"}},
        OutputCase{"renumberMapThatCannotBeWritten",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/nowa.pgt", "--map", "{d}/ro/m.csv"},
                   1,
                   "Unable to write to {d}/ro/m.csv: folder tylko do odczytu",
                   {"nowa.pgt"}},
        OutputCase{"renumberMapIntoAMissingFolder",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/nowa.pgt", "--map", "{d}/brak/m.csv"},
                   1,
                   ": folder nie istnieje",
                   {"nowa.pgt"}},
        OutputCase{"renumberToNoName",
                   {"renumber", "{d}/g.pgt", "-o", ""},
                   1,
                   "Unable to write to : nie podano nazwy pliku",
                   {}},
        OutputCase{"renumberToANameTooLong",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/" + std::string(255, 'n') + ".pgt"},
                   1,
                   ": za długa nazwa pliku",
                   {}},
        OutputCase{"renumberBothToStandardOutput",
                   {"renumber", "{d}/g.pgt", "-o", "-", "--map", "/dev/stdout"},
                   1,
                   "standardowe wyjście",
                   {}}),
    [](const auto& info) { return info.param.name; });

// Another user plants a link at the page's default name in a shared sticky folder (like /tmp):
// the page is not written through it, and the message names the link.
TEST(CliAttack, APlantedLinkAtTheDefaultOutputIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user of the machine";
    TempFolder dir;
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
    const fs::path shared = dir.path() / "tmp";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::copy_file(VELMORA_EXAMPLES "/wyprawa.pgt", shared / "g.pgt");
    const fs::path victim = dir.path() / "bashrc";
    writeAll(victim, "# private\n");
    const pid_t attacker = ::fork();
    if (attacker == 0) {
        if (::setgid(65533) != 0 || ::setuid(65533) != 0)
            ::_exit(90);
        ::_exit(::symlink(victim.c_str(), (shared / "g.html").c_str()) == 0 ? 0 : 91);
    }
    int status = 0;
    ::waitpid(attacker, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const auto r = runTool({"publish", (shared / "g.pgt").string()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("dowiązanie symboliczne " + (shared / "g.html").string() +
                         " należy do innego użytkownika"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readAll(victim), "# private\n");
}

struct StandardCase {
    std::string name;
    std::vector<std::string> args; // the game and the output follow
    std::string startsWith;        // of what the command writes
};

std::ostream& operator<<(std::ostream& os, const StandardCase& c) {
    return os << c.name;
}

class StandardOutput : public ::testing::TestWithParam<std::tuple<StandardCase, std::string>> {};

// Standard output is written, never the file behind it replaced: a file that standard output
// appends to keeps what it held and is the same file afterwards.
TEST_P(StandardOutput, IsWrittenNotReplaced) {
    const auto& [c, name] = GetParam();
    TempFolder dir;
    const fs::path game = dir.path() / "g.pgt";
    fs::copy_file(VELMORA_EXAMPLES "/wyprawa.pgt", game);
    const fs::path into = dir.path() / "wynik";
    writeAll(into, "before\n");
    struct stat before {};
    ASSERT_EQ(::stat(into.c_str(), &before), 0);
    std::vector<std::string> args = c.args;
    args.push_back(game.string());
    args.push_back("-o");
    args.push_back(name);
    ToolRun how;
    how.appendOutputTo = into.string(); // it keeps what it held
    const auto r = runTool(args, dir.path(), how);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.rfind("before\n", 0), 0u) << "the file behind standard output was replaced";
    EXPECT_EQ(r.out.substr(7, c.startsWith.size()), c.startsWith);
    struct stat after {};
    ASSERT_EQ(::stat(into.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(fs::exists(dir.path() / "-"));
    EXPECT_NE(r.err.find("Zapisano"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, StandardOutput,
    ::testing::Combine(::testing::Values(StandardCase{"print", {"print"}, "%PDF"},
                                         StandardCase{"publish", {"publish"}, "<!DOCTYPE html>"},
                                         StandardCase{"renumber", {"renumber"}, "[Glowne]"}),
                       ::testing::Values("-", "/dev/stdout")),
    [](const auto& info) {
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == "-" ? "_dash" : "_devStdout");
    });

} // namespace
} // namespace velmora::test
