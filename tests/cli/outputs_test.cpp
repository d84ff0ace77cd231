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
// "link.pgt" to the game, a read-only folder "ro", the documents "strona.html", "ksiazka.pdf"
// and "dane.json", and two games without the game's extension: "komentarz" (a comment before its
// title block) and "numer" (a paragraph before it, as `velmora set` makes a game); "{d}" in an
// argument stands for the folder.
struct OutputCase {
    // Each case names the command line, the exit status and a fragment that standard error must
    // contain, and lists the files the refusal must not leave behind.
    std::string name;
    std::vector<std::string> args;
    // The cases use 1 where the command runs but refuses the write and 2 for a usage error such as
    // an empty -o or standard input where a file is required.
    int status;
    std::string says;                // on standard error
    // Names are relative to the case's folder and checked with symlink_status, so even a dangling
    // link of that name counts as made.
    std::vector<std::string> absent; // files the command must not have made
};

// Gives gtest a short name to print for a failing parameter instead of a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << c.name;
}

// The files besides the games that no refused command may change.
const std::vector<std::pair<std::string, std::string>> kBystanders = {
    {"strona.html", "<!DOCTYPE html>\n<p>strona</p>\n"},
    {"ksiazka.pdf", "%PDF-1.4\n%%EOF\n"},
    {"dane.json", "{\"a\": 1}\n"},
    {"komentarz", "; gra autora\r\n\r\n[Glowne]\r\nNazwa=Komentarz\r\n[1]\r\nText=a\r\n"},
    {"numer", "[1]\r\nText=a\r\n[Glowne]\r\nNazwa=Numer\r\n"},
};

class CommandOutput : public ::testing::TestWithParam<OutputCase> {};

// Every case gets a fresh folder, so a refused command in one case cannot leave a file that
// changes the outcome of the next.
TEST_P(CommandOutput, NeverLandsOnAGameAndSaysWhy) {
    TempFolder dir;
    const fs::path d = dir.path() / "w";
    fs::create_directory(d);
    // The example game's bytes are kept so the copy can be compared whole after the run.
    const std::string game = readAll(VELMORA_EXAMPLES "/wyprawa.pgt");
    writeAll(d / "g.pgt", game);
    // A second game with its own fixed bytes; the cases that aim an output at it must leave those
    // bytes as they are.
    writeAll(d / "inna.pgt", "[1]\r\nText=inna\r\n");
    // The target is relative, so the link resolves inside the folder and reaches the game by a
    // second name; the checks later require it to still be a link and the game to be unchanged.
    fs::create_symlink("g.pgt", d / "link.pgt");
    fs::create_directory(d / "ro");
    // Read and execute for the owner only: the folder can be listed and entered but nothing can be
    // created in it, which the "ro" cases rely on to get a failed write.
    fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    for (const auto& [name, bytes] : kBystanders)
        writeAll(d / name, bytes);
    // Replaces each "{d}" with the folder path, so "{d}/ro/g.html" becomes "<temp>/w/ro/g.html";
    // the same expansion is applied to the expected message so quoted paths match.
    const auto inFolder = [&](std::string a) {
        for (std::size_t at; (at = a.find("{d}")) != std::string::npos;)
            a.replace(at, 3, d.string());
        return a;
    };
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(inFolder(a));

    // The tool runs in the parent of the case folder, so a stray file named "-" would appear
    // there, where the check below looks for it.
    const auto r = runTool(args, dir.path());
    // Owner rights come back as soon as the run ends, before any check, so the folder is ordinary
    // again for what follows.
    fs::permissions(d / "ro", fs::perms::owner_all);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    // A substring match: the expected fragment may be the whole message or only its tail, as the
    // cases choose.
    EXPECT_NE(r.err.find(inFolder(GetParam().says)), std::string::npos) << r.err;
    // The message must be the tool's own wording, never raw filesystem exception text.
    EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(d / "g.pgt"), game);
    EXPECT_EQ(readAll(d / "inna.pgt"), "[1]\r\nText=inna\r\n");
    // symlink_status inspects the link itself, so this fails if the link was replaced by a regular
    // file even when that file has the game's bytes.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(d / "link.pgt")));
    for (const auto& [name, bytes] : kBystanders)
        EXPECT_EQ(readAll(d / name), bytes) << name;
    // Neither a file nor a link named "-" may appear in the working folder, whatever the command
    // did with "-".
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "-")));
    // A command refused over one of its outputs must not have written the other, e.g. renumber
    // with an unwritable --map must not leave nowa.pgt.
    for (const auto& name : GetParam().absent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(d / name))) << name;
}

// The message tails are matched on their own where the path may be spelt differently, such as
// "{d}/./g.pgt" or the link, and appended to "Unable to write to" plus the path where the spelling
// is known.
const std::string kTheGame = ": to czytany plik gry; wybierz inny plik wynikowy";
const std::string kAGame = ": to plik gry (.pgt); wynik zapisuje się do innego pliku";
const std::string kTwice = ": ten sam plik jest już innym wynikiem tego polecenia";
const std::string kNotAGame = ": to nie jest plik gry; gra zastępuje tylko plik gry";
// Ends at "velmora " so only the start of the usage hint is matched, whatever command name follows
// it in each case.
const std::string kNoName = "-o wymaga nazwy pliku; velmora ";

// Status 1 covers outputs aimed at the read game (directly, via "./" or via the link), at another
// game, at an earlier output of the same command, at non-game files, at a folder, into a read-only
// or missing folder, at an overlong name or at standard output twice; status 2 covers an empty -o,
// merging OURS from standard input without -o and replace on "-".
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
        OutputCase{"renumberToNoName", {"renumber", "{d}/g.pgt", "-o", ""}, 2, kNoName, {}},
        OutputCase{"printToNoName", {"print", "{d}/g.pgt", "-o", ""}, 2, kNoName, {}},
        OutputCase{"publishToNoName", {"publish", "{d}/g.pgt", "-o", ""}, 2, kNoName, {}},
        OutputCase{"exportToNoName", {"export", "{d}/g.pgt", "-o", ""}, 2, kNoName, {}},
        OutputCase{"importToNoName", {"import", "{d}/dane.json", "-o", ""}, 2, kNoName, {}},
        OutputCase{"mergeToNoName",
                   {"merge", "{d}/g.pgt", "{d}/g.pgt", "{d}/inna.pgt", "-o", ""},
                   2,
                   kNoName,
                   {}},
        OutputCase{"mergeOntoAPage",
                   {"merge", "{d}/g.pgt", "{d}/g.pgt", "{d}/inna.pgt", "-o", "{d}/strona.html"},
                   1,
                   "Unable to write to {d}/strona.html" + kNotAGame,
                   {}},
        OutputCase{"mergeOntoABook",
                   {"merge", "{d}/g.pgt", "{d}/g.pgt", "{d}/inna.pgt", "-o", "{d}/ksiazka.pdf"},
                   1,
                   kNotAGame,
                   {}},
        OutputCase{"mergeOntoItsBase",
                   {"merge", "{d}/inna.pgt", "{d}/g.pgt", "{d}/g.pgt", "-o", "{d}/inna.pgt"},
                   1,
                   "to BAZA albo ICH",
                   {}},
        OutputCase{"mergeOursFromStandardInputWithNoOutput",
                   {"merge", "{d}/g.pgt", "-", "{d}/inna.pgt"},
                   2,
                   "NASZĄ ze standardowego wejścia scala się do pliku wskazanego przez -o",
                   {}},
        OutputCase{"renumberOntoAPage",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/strona.html"},
                   1,
                   "Unable to write to {d}/strona.html" + kNotAGame,
                   {}},
        OutputCase{"renumberOntoABook",
                   {"renumber", "{d}/g.pgt", "-o", "{d}/ksiazka.pdf"},
                   1,
                   kNotAGame,
                   {}},
        OutputCase{
            "renumberOntoJson", {"renumber", "{d}/g.pgt", "-o", "{d}/dane.json"}, 1, kNotAGame, {}},
        OutputCase{"printOntoAGameWithACommentFirst",
                   {"print", "{d}/g.pgt", "-o", "{d}/komentarz"},
                   1,
                   "Unable to write to {d}/komentarz" + kAGame,
                   {}},
        OutputCase{"printOntoAGameWithAParagraphFirst",
                   {"print", "{d}/g.pgt", "-o", "{d}/numer"},
                   1,
                   "Unable to write to {d}/numer" + kAGame,
                   {}},
        OutputCase{"publishOntoAGameWithACommentFirst",
                   {"publish", "{d}/g.pgt", "-o", "{d}/komentarz"},
                   1,
                   kAGame,
                   {}},
        OutputCase{"publishOntoAGameWithAParagraphFirst",
                   {"publish", "{d}/g.pgt", "-o", "{d}/numer"},
                   1,
                   kAGame,
                   {}},
        OutputCase{"exportOntoAFolder",
                   {"export", "{d}/g.pgt", "-o", "{d}/ro"},
                   1,
                   "{d}/ro to folder, nie plik; podaj nazwę pliku wynikowego",
                   {}},
        OutputCase{"replaceInStandardInput",
                   {"replace", "-", "a", "b"},
                   2,
                   "„-” (standardowe wejście) nie jest plikiem",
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
    // Changing to another user id requires root, so without it the test is skipped rather than
    // failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user of the machine";
    TempFolder dir;
    // Opens the temporary folder to everyone so the other user can reach the shared folder inside
    // it.
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
    const fs::path shared = dir.path() / "tmp";
    fs::create_directory(shared);
    // World-writable with the sticky bit: any user may create entries, but only an entry's owner
    // may remove or rename it, so the link planted below cannot simply be deleted by the tool.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    // The game lives in the shared folder, so publish without -o picks its default page name
    // there.
    fs::copy_file(VELMORA_EXAMPLES "/wyprawa.pgt", shared / "g.pgt");
    const fs::path victim = dir.path() / "bashrc";
    writeAll(victim, "# private\n");
    // The child process plants a link as another user; the parent only waits for it.
    const pid_t attacker = ::fork();
    if (attacker == 0) {
        // The group id is changed first, because once the user id is dropped the process may no
        // longer change its group.
        if (::setgid(65533) != 0 || ::setuid(65533) != 0)
            ::_exit(90);
        ::_exit(::symlink(victim.c_str(), (shared / "g.html").c_str()) == 0 ? 0 : 91);
    }
    int status = 0;
    ::waitpid(attacker, &status, 0);
    // Anything but a normal exit with 0 means the setup never happened, so the test stops instead
    // of passing by accident.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // No -o, so the default page name in the shared folder is used, which is the planted link.
    const auto r = runTool({"publish", (shared / "g.pgt").string()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("dowiązanie symboliczne " + (shared / "g.html").string() +
                         " należy do innego użytkownika"),
              std::string::npos)
        << r.err;
    // The private file still holding its one line shows that nothing was written through the link.
    EXPECT_EQ(readAll(victim), "# private\n");
}

// The case's arguments are followed by the game, "-o" and the output name taken from the second
// test parameter.
struct StandardCase {
    std::string name;
    std::vector<std::string> args; // the game and the output follow
    // Compared with the bytes that follow the file's earlier "before\n" line.
    std::string startsWith;        // of what the command writes
};

std::ostream& operator<<(std::ostream& os, const StandardCase& c) {
    return os << c.name;
}

// The second parameter is the output name, "-" or "/dev/stdout", so every command runs with both
// spellings.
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
    // The inode is recorded to show afterwards that the same file was written to and not swapped
    // for a new one.
    struct stat before {};
    ASSERT_EQ(::stat(into.c_str(), &before), 0);
    std::vector<std::string> args = c.args;
    args.push_back(game.string());
    args.push_back("-o");
    args.push_back(name);
    ToolRun how;
    // Standard output is opened for appending to this file; r.out then begins with the file's old
    // contents, which the check below relies on.
    how.appendOutputTo = into.string(); // it keeps what it held
    const auto r = runTool(args, dir.path(), how);
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind from position 0 only tests whether r.out starts with "before\n".
    ASSERT_EQ(r.out.rfind("before\n", 0), 0u) << "the file behind standard output was replaced";
    // substr(7) skips the 7 bytes of "before\n", so for print the next bytes must be "%PDF".
    EXPECT_EQ(r.out.substr(7, c.startsWith.size()), c.startsWith);
    struct stat after {};
    ASSERT_EQ(::stat(into.c_str(), &after), 0);
    // A file replaced by renaming a new one over it would have a different inode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(fs::exists(dir.path() / "-"));
    // The report line goes to standard error, since standard output carries the data.
    EXPECT_NE(r.err.find("Zapisano"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, StandardOutput,
    ::testing::Combine(::testing::Values(StandardCase{"print", {"print"}, "%PDF"},
                                         StandardCase{"publish", {"publish"}, "<!DOCTYPE html>"},
                                         StandardCase{"renumber", {"renumber"}, "[Glowne]"}),
                       ::testing::Values("-", "/dev/stdout")),
    [](const auto& info) {
        // Names come out as "print_dash", "publish_devStdout" and so on.
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == "-" ? "_dash" : "_devStdout");
    });

// Every command that writes a file writes the same bytes to standard output with "-o -", and
// nothing else goes there: its report goes to standard error. A file named "-" in the folder is
// neither written nor in the way.
struct DataCase {
    std::string name;
    // "{g}": the game, "{t}": a Twee story, "{o}": the output, "{n}": a game beside them
    std::vector<std::string> args;
    // print's PDF carries a time, so two runs differ in the middle and only the start and end are
    // compared.
    bool exact; // false: the bytes carry a time (a PDF), compared in part
};

std::ostream& operator<<(std::ostream& os, const DataCase& c) {
    return os << c.name;
}

class DataOnStandardOutput : public ::testing::TestWithParam<DataCase> {};

// Each command runs twice, once into a file and once with "-o -", and standard output must match
// what the file got.
TEST_P(DataOnStandardOutput, IsExactlyWhatTheFileWouldHold) {
    const DataCase& c = GetParam();
    TempFolder dir;
    const fs::path game = dir.path() / "g.pgt";
    fs::copy_file(VELMORA_EXAMPLES "/wyprawa.pgt", game);
    const fs::path story = dir.path() / "s.twee";
    // A short Twee story with a title, a start passage and a link to a second passage, used only
    // by import.
    writeAll(story, ":: StoryTitle\nOpowieść\n\n:: Start\nWejdź [[Dalej->Koniec]]\n\n"
                    ":: Koniec\nTo już koniec.\n");
    // A real file named "-" in the working folder, which "-o -" must neither write nor be blocked
    // by.
    writeAll(dir.path() / "-", "not mine\n");
    // Builds the arguments for one run, with "{o}" set to the given output; in renumberMap the
    // game goes to n.pgt and only the map to "{o}".
    const auto spelled = [&](const std::string& output) {
        std::vector<std::string> args;
        for (std::string a : c.args) {
            if (a == "{g}")
                a = game.string();
            else if (a == "{t}")
                a = story.string();
            else if (a == "{o}")
                a = output;
            else if (a == "{n}")
                a = (dir.path() / "n.pgt").string();
            args.push_back(a);
        }
        return args;
    };
    const fs::path file = dir.path() / "wynik";
    // ASSERT stops the test here, since without a written file there is nothing to compare
    // standard output with.
    const auto toFile = runTool(spelled(file.string()), dir.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const auto toStandard = runTool(spelled("-"), dir.path());
    EXPECT_EQ(toStandard.status, 0) << toStandard.err;
    const std::string bytes = readAll(file);
    // An empty file would make the comparison below pass without proving anything.
    ASSERT_FALSE(bytes.empty());
    if (c.exact) {
        EXPECT_EQ(toStandard.out, bytes);
    } else {
        // The first 5 and last 6 bytes are compared, the start and end of the file around the part
        // that carries the time.
        EXPECT_EQ(toStandard.out.substr(0, 5), bytes.substr(0, 5));
        EXPECT_EQ(toStandard.out.substr(toStandard.out.size() - 6), bytes.substr(bytes.size() - 6));
    }
    // Both runs use the same folder, so this also shows that the run to a file did not touch "-".
    EXPECT_EQ(readAll(dir.path() / "-"), "not mine\n");
    // The game read, three times over in the merge case, must stay as it was.
    EXPECT_EQ(readAll(game), readAll(VELMORA_EXAMPLES "/wyprawa.pgt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, DataOnStandardOutput,
    ::testing::Values(
        DataCase{"print", {"print", "{g}", "-o", "{o}"}, false},
        DataCase{"publish", {"publish", "{g}", "-o", "{o}"}, true},
        DataCase{"renumber", {"renumber", "{g}", "-o", "{o}"}, true},
        DataCase{"renumberMap", {"renumber", "{g}", "-o", "{n}", "--map", "{o}"}, true},
        DataCase{"exportTwee", {"export", "{g}", "--format", "twee", "-o", "{o}"}, true},
        DataCase{"exportJson", {"export", "{g}", "--format", "json", "-o", "{o}"}, true},
        DataCase{"import", {"import", "{t}", "-o", "{o}"}, true},
        DataCase{"merge", {"merge", "{g}", "{g}", "{g}", "-o", "{o}"}, true}),
    [](const auto& info) { return info.param.name; });

// git's merge driver with OURS on standard input: the merged game goes to standard output.
TEST(MergeCommand, OursFromStandardInputToStandardOutput) {
    TempFolder dir;
    const fs::path base = dir.path() / "base.pgt";
    // BASE has a title block and paragraph 1.
    writeAll(base, "[Glowne]\r\nNazwa=G\r\n[1]\r\nText=a\r\n");
    const fs::path theirs = dir.path() / "ich.pgt";
    // THEIRS adds paragraph 2 to BASE.
    writeAll(theirs, "[Glowne]\r\nNazwa=G\r\n[1]\r\nText=a\r\n[2]\r\nText=ich\r\n");
    // OURS changes only the title, so the merge takes the title from OURS and paragraph 2 from
    // THEIRS.
    const std::string ours = "[Glowne]\r\nNazwa=Nasza\r\n[1]\r\nText=a\r\n";
    ToolRun how;
    // The string is fed to the tool's standard input, so the "-" in the OURS position reads it.
    how.input = &ours;
    const auto r =
        runTool({"merge", base.string(), "-", theirs.string(), "-o", "-"}, dir.path(), how);
    EXPECT_EQ(r.status, 0) << r.err;
    // Byte for byte, CRLF line ends included, the merged game is OURS's title block, paragraph 1
    // and THEIRS's paragraph 2.
    EXPECT_EQ(r.out, "[Glowne]\r\nNazwa=Nasza\r\n[1]\r\nText=a\r\n[2]\r\nText=ich\r\n");
    // "-o -" means standard output, never a file of that name.
    EXPECT_FALSE(fs::exists(dir.path() / "-"));
}

// Another user plants a link at the default output name of renumber and of import in a shared
// sticky folder: the refusal names the link, not "already exists".
TEST(CliAttack, APlantedLinkAtADefaultGameNameIsNamed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user of the machine";
    TempFolder dir;
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
    const fs::path shared = dir.path() / "tmp";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    // renumber of g.pgt and import of s.twee each pick a default output name in the shared folder,
    // which the loop below pairs with the planted links.
    fs::copy_file(VELMORA_EXAMPLES "/wyprawa.pgt", shared / "g.pgt");
    writeAll(shared / "s.twee", ":: Start\nWitaj\n");
    const fs::path victim = dir.path() / "bashrc";
    writeAll(victim, "# private\n");
    const pid_t attacker = ::fork();
    if (attacker == 0) {
        if (::setgid(65533) != 0 || ::setuid(65533) != 0)
            ::_exit(90);
        // Both links must be made; && stops at the first failed symlink, and the child exits with
        // 91.
        const bool planted =
            ::symlink(victim.c_str(), (shared / "g-przenumerowana.pgt").c_str()) == 0 &&
            ::symlink(victim.c_str(), (shared / "s.pgt").c_str()) == 0;
        ::_exit(planted ? 0 : 91);
    }
    int status = 0;
    ::waitpid(attacker, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Each pair is a command without -o and the link at its default output name.
    for (const auto& [args, link] : std::vector<std::pair<std::vector<std::string>, fs::path>>{
             {{"renumber", (shared / "g.pgt").string()}, shared / "g-przenumerowana.pgt"},
             {{"import", (shared / "s.twee").string()}, shared / "s.pgt"}}) {
        const auto r = runTool(args, dir.path());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(
            r.err.find("dowiązanie symboliczne " + link.string() + " należy do innego użytkownika"),
            std::string::npos)
            << r.err;
        // Being refused is not enough: the message must name the foreign link instead of reporting
        // that the file exists.
        EXPECT_EQ(r.err.find("już istnieje"), std::string::npos) << r.err;
    }
    // Neither command wrote through its link.
    EXPECT_EQ(readAll(victim), "# private\n");
}

} // namespace
} // namespace velmora::test
