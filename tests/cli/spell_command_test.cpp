// velmora spell, run as a program: its lines, its word lists and its exit statuses.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The spelling fixture game, copied with its word list into the scratch folder, and the user's
// word list pointed into it too ($XDG_DATA_HOME), so no real list is read.
class SpellCommandTest : public ::testing::Test {
protected:
    // The word list is copied beside the game with the same base name; $XDG_DATA_HOME points at a
    // "data" folder that does not exist until a test makes it, so by default no user word list is
    // found.
    SpellCommandTest() {
        const fs::path data = fs::path(VELMORA_TEST_DATA) / "spell";
        fs::copy_file(data / "wyprawa.pgt", m_dir.path() / "wyprawa.pgt");
        fs::copy_file(data / "wyprawa.dic", m_dir.path() / "wyprawa.dic");
        m_old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", (m_dir.path() / "data").c_str(), 1);
    }
    // An empty saved value counts as unset, so a variable that was set but empty ends up removed.
    ~SpellCommandTest() override {
        if (m_old.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    }
    std::string game() const { return (m_dir.path() / "wyprawa.pgt").string(); }
    // Runs in a second folder, so the game's word list is found beside the game and not in the
    // working folder.
    ToolResult spell(std::vector<std::string> more = {}) {
        std::vector<std::string> args{"spell", game()};
        args.insert(args.end(), more.begin(), more.end());
        return runTool(args, m_scratch.path());
    }

    TempFolder m_dir;
    TempFolder m_scratch;
    std::string m_old;
};

// One line per misspelt word in each field, as path:paragraph:field: word, title block first;
// status 1 means some were found and standard error stays empty.
TEST_F(SpellCommandTest, ListsEveryMisspeltWordWithItsParagraphAndField) {
    const auto r = spell({"--no-suggestions"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string g = game();
    EXPECT_EQ(r.out, g + ":Glowne:Naglowek1: ZAMKKU\n" + g + ":0:Linia3: smokk\n" + g +
                         ":1:Text: kluczz\n" + g + ":1:Dodaj: kluczz\n" + g + ":2:Usun1: kluczz\n");
    EXPECT_EQ(r.err, "");
}

// Without --no-suggestions a suggestion follows the word after an arrow.
TEST_F(SpellCommandTest, SuggestsAfterAnArrow) {
    const auto r = spell();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(game() + ":0:Linia3: smokk → smok"), std::string::npos) << r.out;
}

// The game's list must sit beside the game with the same base name; the user's list lives at
// $XDG_DATA_HOME/velmora/slowa.dic, and between them every word is silenced, so status is 0 with
// no output.
TEST_F(SpellCommandTest, GameAndUserWordListsSilenceWords) {
    writeAll(m_dir.path() / "wyprawa.dic", "Mrokwiec\nZAMKKU\nkluczz\n");
    fs::create_directories(m_dir.path() / "data" / "velmora");
    writeAll(m_dir.path() / "data" / "velmora" / "slowa.dic", "smokk\n");
    const auto r = spell({"--no-suggestions"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    // Without the game's list its own name is a misspelling too.
    fs::remove(m_dir.path() / "wyprawa.dic");
    EXPECT_NE(spell({"--no-suggestions"}).out.find(":0:Linia2: Mrokwiec"), std::string::npos);
}

// An unknown dictionary ends with status 1, names the dictionary on standard error and prints no
// lines.
TEST_F(SpellCommandTest, MissingDictionarySaysWhichPackage) {
    const auto r = spell({"--dictionary", "xx_YY"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("xx_YY"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// Reuses the fixture's game copy and environment, so "GAME" in a case resolves to the copied game.
class SpellCommandExitTest : public SpellCommandTest,
                             public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SpellCommandExitTest, ExitsWithTheDocumentedStatus) {
    std::vector<std::string> args;
    for (const auto& a : GetParam().args)
        args.push_back(a == "GAME" ? game() : a);
    const auto r = runTool(args, m_scratch.path());
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
}

// 0 for no misspellings or help, 1 for misspellings or an unreadable game, 2 for usage errors such
// as a missing or doubled game, an option without a value or an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cli, SpellCommandExitTest,
    ::testing::ValuesIn(std::vector<ExitCase>{
        {"Misspelt", {"spell", "GAME", "--no-suggestions"}, 1},
        {"Clean", {"spell", std::string(VELMORA_EXAMPLES) + "/zamek.pgt", "--no-suggestions"}, 0},
        {"PolishDictionaryByLanguage",
         {"spell", "GAME", "--dictionary", "pl", "--no-suggestions"},
         1},
        {"MissingFile", {"spell", "/nonexistent/game.pgt"}, 1},
        {"NoGame", {"spell"}, 2},
        {"TwoGames", {"spell", "GAME", "GAME"}, 2},
        {"DictionaryWithoutValue", {"spell", "GAME", "--dictionary"}, 2},
        {"EmptyDictionary", {"spell", "GAME", "--dictionary="}, 2},
        {"UnknownOption", {"spell", "GAME", "--fix"}, 2},
        {"Help", {"spell", "--help"}, 0},
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::test
