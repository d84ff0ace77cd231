// Where the player's files are: its folder and base name, the game file it chooses, the folder
// of its side files.
#include "GameLines.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace velmora::paths;
using velmora::testing::TempFolder;
using velmora::testing::writeLines;

namespace {

// folderOf keeps the trailing slash and gives "./" for a bare name with no slash; baseNameOf keeps
// everything after the last slash, dots included, so "story.v2" keeps its ".v2".
TEST(PathsTest, FolderAndBaseName) {
    EXPECT_EQ(folderOf("/opt/games/story"), "/opt/games/");
    EXPECT_EQ(folderOf("/story"), "/");
    EXPECT_EQ(folderOf("story"), "./");
    EXPECT_EQ(baseNameOf("/opt/games/story"), "story");
    EXPECT_EQ(baseNameOf("/opt/games/story.v2"), "story.v2");
    EXPECT_EQ(baseNameOf("player"), "player");
}

// Which file a player plays, by what exists in its folder and on its command line.
struct ChoiceCase {
    // Printed by PrintTo and also used as the test name.
    const char* name;
    bool ownFile;                       // "<folder>/story.pgt" exists
    std::vector<std::string> arguments; // "@" stands for the test folder
    std::vector<std::string> existing;  // files made in the test folder
    std::string expected;               // "" for nothing; "@" stands for the test folder
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class ChooseGameFileTest : public ::testing::TestWithParam<ChoiceCase> {};

// Only the first '@' is replaced. The folder path ends in a slash, as the concatenations in these
// tests rely on, so "@other.pgt" names a file directly inside the test folder.
std::string expand(std::string text, const std::string& folder) {
    if (const auto at = text.find('@'); at != std::string::npos)
        text.replace(at, 1, folder);
    return text;
}

// The program is "<folder>/bin/story". The folder "dir.pgt" is made in every case so that
// FolderIsNoGameFile can pass an existing path that is a directory.
TEST_P(ChooseGameFileTest, FirstRuleThatAppliesWins) {
    const ChoiceCase& c = GetParam();
    TempFolder folder;
    std::filesystem::create_directories(folder.file("bin"));
    std::filesystem::create_directories(folder.file("dir.pgt"));
    if (c.ownFile)
        writeLines(folder, "bin/story.pgt", "[Glowne]\n");
    for (const auto& name : c.existing)
        writeLines(folder, name, "[Glowne]\n");
    std::vector<std::string> arguments;
    for (const auto& a : c.arguments)
        arguments.push_back(expand(a, folder.folder()));
    const auto chosen = chooseGameFile(folder.file("bin/story"), arguments);
    // The streamed message is evaluated only when the expectation fails, that is when chosen holds
    // a value, so dereferencing it then shows the path that was wrongly chosen.
    if (c.expected.empty())
        EXPECT_FALSE(chosen.has_value()) << *chosen;
    else
        EXPECT_EQ(chosen.value_or("<nothing>"), expand(c.expected, folder.folder()));
}

// Rules in order: "story.pgt" beside the program wins even over an existing argument. Otherwise
// only the first argument counts, and it is taken unchanged, whatever its extension, if it exists
// and is not a folder.
const ChoiceCase kChoiceCases[] = {
    {"OwnNameWinsOverAnArgument", true, {"@other.pgt"}, {"other.pgt"}, "@bin/story.pgt"},
    {"OwnNameWithoutArguments", true, {}, {}, "@bin/story.pgt"},
    {"ExistingArgumentUnchanged", false, {"@other.pgt", "@x.pgt"}, {"other.pgt"}, "@other.pgt"},
    {"AnyExtensionWillDo", false, {"@notes.txt"}, {"notes.txt"}, "@notes.txt"},
    {"MissingArgumentGivesNothing", false, {"@missing.pgt"}, {}, ""},
    {"OnlyTheFirstArgumentCounts", false, {"@missing.pgt", "@other.pgt"}, {"other.pgt"}, ""},
    {"FolderIsNoGameFile", false, {"@dir.pgt"}, {}, ""},
    {"NothingAtAll", false, {}, {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, ChooseGameFileTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare name is resolved against the working directory and returned as written, not made
// absolute. The directory is restored right after the call so later tests run where they started.
TEST(PathsTest, RelativeArgumentStaysRelative) {
    TempFolder folder;
    writeLines(folder, "rel.pgt", "[0]\n");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(folder.folder());
    const auto chosen = chooseGameFile(folder.file("bin/player"), {"rel.pgt"});
    std::filesystem::current_path(before);
    EXPECT_EQ(chosen.value_or("<nothing>"), "rel.pgt");
}

// Each test gets its own per-user data folder through XDG_DATA_HOME, plus a second folder that
// stands in for the folder holding the program.
class SideFolderTest : public ::testing::Test {
protected:
    // The previous value is remembered so TearDown can put it back, or unset the variable if there
    // was none, leaving the environment unchanged for later tests.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_oldXdg = old;
        ::setenv("XDG_DATA_HOME", m_data.folder().c_str(), 1);
    }
    void TearDown() override {
        if (m_oldXdg)
            ::setenv("XDG_DATA_HOME", m_oldXdg->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    TempFolder m_data;
    TempFolder m_bin;

private:
    std::optional<std::string> m_oldXdg;
};

TEST_F(SideFolderTest, WritableExecutableFolderHoldsTheSideFiles) {
    // A folder that holds the program and can be written is used as it is: the side folder of
    // "<bin>/story" is "<bin>/", trailing slash included.
    EXPECT_EQ(sideFolder(m_bin.file("story")), m_bin.folder());
}

TEST_F(SideFolderTest, ReadOnlyExecutableFolderFallsBackToThePerUserFolder) {
    // Mode 0555 takes away write permission. The fallback is "<data>/velmora/<base name>/", and
    // sideFolder creates it, as the is_directory check shows.
    ASSERT_EQ(::chmod(m_bin.folder().c_str(), 0555), 0);
    const std::string side = sideFolder(m_bin.file("story"));
    EXPECT_EQ(side, m_data.folder() + "velmora/story/");
    EXPECT_TRUE(std::filesystem::is_directory(side));
}

TEST_F(SideFolderTest, MissingExecutableFolderFallsBackToThePerUserFolder) {
    // The folder "gone" does not exist, so the base name "player" alone names the per-user folder.
    EXPECT_EQ(sideFolder(m_bin.file("gone/player")), m_data.folder() + "velmora/player/");
}

// An installed kit: "<prefix>/bin/player" with "<prefix>/share/velmora/". Its bin/ is writable
// here (the tests run as root or own the folder), and still nothing goes there.
TEST_F(SideFolderTest, AnInstalledPlayerNeverWritesBesideItself) {
    // bin/ together with share/velmora/ makes an installed kit, and installedDataFolder returns
    // the share folder with its trailing slash.
    std::filesystem::create_directories(m_bin.file("bin"));
    std::filesystem::create_directories(m_bin.file("share/velmora"));
    const std::string player = m_bin.file("bin/player");
    ASSERT_EQ(installedDataFolder(player), m_bin.file("share/velmora/"));
    EXPECT_EQ(sideFolder(player), m_data.folder() + "velmora/player/");
}

// Installed under its package name, the player keeps the side files `velmora play` shares.
TEST_F(SideFolderTest, AnInstalledPlayerKeepsThePlayersFolderUnderItsInstalledName) {
    std::filesystem::create_directories(m_bin.file("bin"));
    std::filesystem::create_directories(m_bin.file("share/velmora"));
    // The per-user folder is "player" here, not the base name "velmora-player" that the read-only
    // fallback above would use.
    EXPECT_EQ(sideFolder(m_bin.file("bin/velmora-player")), m_data.folder() + "velmora/player/");
}

// Order traced: with no kit, the path beside the program is returned even when missing. A libexec
// copy alone is ignored until share/velmora/ exists, and then it wins. A helper found nowhere
// still gets the path beside the program, and a copy beside the program wins over libexec.
TEST_F(SideFolderTest, HelpersAreBesideTheProgramFirstThenInTheInstalledLibexec) {
    std::filesystem::create_directories(m_bin.file("bin"));
    const std::string tool = m_bin.file("bin/velmora");
    // A build folder: beside the program, found or not.
    EXPECT_EQ(helperProgram(tool, "velmora-print"), m_bin.file("bin/velmora-print"));
    writeLines(m_bin, "libexec/velmora/velmora-print", "#!");
    EXPECT_EQ(helperProgram(tool, "velmora-print"), m_bin.file("bin/velmora-print"))
        << "without share/velmora/ the folder is no installed kit";
    writeLines(m_bin, "share/velmora/Pomoc.html", "<html>");
    EXPECT_EQ(helperProgram(tool, "velmora-print"), m_bin.file("libexec/velmora/velmora-print"));
    EXPECT_EQ(helperProgram(tool, "velmora-layout"), m_bin.file("bin/velmora-layout"))
        << "a helper that is nowhere is named beside the program";
    writeLines(m_bin, "bin/velmora-print", "#!");
    EXPECT_EQ(helperProgram(tool, "velmora-print"), m_bin.file("bin/velmora-print"));
}

TEST_F(SideFolderTest, ABinFolderWithoutTheKitsDataIsNoInstallation) {
    std::filesystem::create_directories(m_bin.file("bin"));
    const std::string player = m_bin.file("bin/player");
    // bin/ without share/velmora/ is no kit, so the side files stay in the program's own bin/.
    EXPECT_EQ(installedDataFolder(player), std::nullopt);
    EXPECT_EQ(sideFolder(player), m_bin.file("bin/"));
}

// Data files follow the same order as helpers: beside the program if present, then the kit's
// share/velmora/, and the path beside the program when neither exists.
TEST_F(SideFolderTest, DataFilesAreBesideTheProgramFirstThenInTheInstalledKit) {
    std::filesystem::create_directories(m_bin.file("bin"));
    const std::string editor = m_bin.file("bin/VelmoraEdit");
    EXPECT_EQ(dataFile(editor, "Pomoc.html"), m_bin.file("bin/Pomoc.html")); // missing: beside
    writeLines(m_bin, "share/velmora/Pomoc.html", "<html>");
    EXPECT_EQ(dataFile(editor, "Pomoc.html"), m_bin.file("share/velmora/Pomoc.html"));
    writeLines(m_bin, "bin/Pomoc.html", "<html>");
    EXPECT_EQ(dataFile(editor, "Pomoc.html"), m_bin.file("bin/Pomoc.html"));
}

} // namespace
