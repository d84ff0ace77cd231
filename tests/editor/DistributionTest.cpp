/*
 * Tests the editor's distribution step, which copies the player program and the open game file
 * into a chosen folder as a pair sharing one base name, and the search for that player program.
 * Build tests start from BuildSetup's temporary layout: an executable player beside the editor,
 * the game under work/, and an empty dist folder. The result reports each copy separately (ok,
 * target, reason), result.ok() needs both to succeed, and buildMessage turns the result into the
 * text the user sees. Refusal tests count the regular files under the temporary root to prove that
 * nothing extra was written.
 */
#include "Distribution.h"
#include "FileBytes.h"
#include "FileNames.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// The suffix added to every program name. Where it is empty, some collision cases become possible;
// elsewhere they are skipped.
const std::string kSuffix = paths::executableSuffix();
// The literal is split so that "\x7F" cannot swallow the hex digit "E" after it. The explicit
// length 17 (1 + 10 + 1 + 5) keeps the embedded NUL and the bytes after it, so copies are checked
// byte for byte.
const std::string kPlayerBytes = std::string("\x7F"
                                             "ELF player\0bytes",
                                             17);
const std::string kGameBytes = "[Glowne]\r\nNazwa=Zamek\r\n";

// Tests only the owner's execute bit.
bool runnable(const std::string& path) {
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// An editor folder with a runnable player, a game file elsewhere and an empty target folder.
struct BuildSetup {
    // Declared first so it is constructed before the paths derived from it, since members are
    // initialized in declaration order.
    TempFolder temp;
    std::string editorFolder = temp.folder() + "editor/";
    std::string gameFile = temp.file("work/Moja gra.pgt");
    std::string target = temp.file("dist");

    BuildSetup() {
        fs::create_directories(editorFolder);
        fs::create_directories(temp.file("work"));
        fs::create_directories(target);
        writeBytes(editorFolder + "player" + kSuffix, kPlayerBytes);
        // The player is made executable, so tests can check that each copy stays executable.
        fs::permissions(editorFolder + "player" + kSuffix,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        writeBytes(gameFile, kGameBytes);
    }
};

TEST(Build, BothFilesLandWithTheGameNameAndTheirBytes) {
    BuildSetup s;
    const distribution::BuildResult result = distribution::build(
        s.editorFolder, s.gameFile, s.target, "Zamek \xC5\xBC\xC3\xB3\xC5\x82w");
    ASSERT_TRUE(result.ok()) << distribution::buildMessage(result);
    const std::string base = s.target + "/Zamek \xC5\xBC\xC3\xB3\xC5\x82w";
    EXPECT_EQ(result.player.target, base + kSuffix);
    EXPECT_EQ(result.game.target, base + ".pgt");
    EXPECT_EQ(readBytes(base + kSuffix), kPlayerBytes);
    EXPECT_EQ(readBytes(base + ".pgt"), kGameBytes);
    EXPECT_TRUE(runnable(base + kSuffix));
    EXPECT_EQ(distribution::buildMessage(result), "Gra zapisana poprawnie.");
    // Nothing but the pair is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.target), fs::directory_iterator{}), 2);
}

TEST(Build, ExistingPairIsReplacedAndThePlayerMadeRunnable) {
    BuildSetup s;
    const std::string base = s.target + "/Zamek";
    // The old player is longer than the new one, so the byte comparison below also shows that none
    // of the old tail survives.
    writeBytes(base + kSuffix, "old player, much longer than the new one ......................");
    writeBytes(base + ".pgt", "old game");
    // The old copy is not executable, and the build must leave it executable.
    fs::permissions(base + kSuffix, fs::perms::owner_read | fs::perms::owner_write);
    // The target is given with a trailing slash, and the resulting paths must equal those built
    // without one.
    const auto result = distribution::build(s.editorFolder, s.gameFile, s.target + "/", "Zamek");
    ASSERT_TRUE(result.ok()) << distribution::buildMessage(result);
    EXPECT_EQ(readBytes(base + kSuffix), kPlayerBytes);
    EXPECT_EQ(readBytes(base + ".pgt"), kGameBytes);
    EXPECT_TRUE(runnable(base + kSuffix));
}

TEST(Build, EmptyNameGivesGra) {
    BuildSetup s;
    // gameFileBase("") supplies "Gra" as the base for an empty name.
    const auto result =
        distribution::build(s.editorFolder, s.gameFile, s.target, filenames::gameFileBase(""));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(readBytes(s.target + "/Gra" + kSuffix), kPlayerBytes);
    EXPECT_EQ(readBytes(s.target + "/Gra.pgt"), kGameBytes);
}

// A build that fails: which copy, and that the other one was still made.
struct FailureCase {
    const char* name;
    bool removePlayer;
    bool removeGame;
    bool removeTarget;
    bool playerOk;
    bool gameOk;
    // A fragment the message must contain.
    const char* reason;
};

class BuildFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BuildFailure, SaysWhichCopyFailedAndWhy) {
    const FailureCase& c = GetParam();
    BuildSetup s;
    if (c.removePlayer)
        fs::remove(s.editorFolder + "player" + kSuffix);
    if (c.removeGame)
        fs::remove(s.gameFile);
    // Removing the target folder makes both copies fail.
    if (c.removeTarget)
        fs::remove(s.target);
    const auto result = distribution::build(s.editorFolder, s.gameFile, s.target, "Zamek");
    EXPECT_EQ(result.player.ok, c.playerOk);
    EXPECT_EQ(result.game.ok, c.gameOk);
    EXPECT_FALSE(result.ok());
    // A failed copy leaves no file, while a successful one stays even though the other failed.
    EXPECT_EQ(fs::exists(s.target + "/Zamek" + kSuffix), c.playerOk);
    EXPECT_EQ(fs::exists(s.target + "/Zamek.pgt"), c.gameOk);

    const std::string message = distribution::buildMessage(result);
    EXPECT_EQ(message.find("Gra zapisana poprawnie."), std::string::npos);
    // The message names each failed copy and never a successful one.
    EXPECT_EQ(message.find("programu gracza") != std::string::npos, !c.playerOk) << message;
    EXPECT_EQ(message.find("pliku gry") != std::string::npos, !c.gameOk) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
}

const FailureCase kFailures[] = {
    {"no_player", true, false, false, false, true, "nie ma takiego pliku ani katalogu"},
    {"no_game_file", false, true, false, true, false, "nie ma takiego pliku ani katalogu"},
    {"no_target_folder", false, false, true, false, false, "nie ma takiego pliku ani katalogu"},
};

INSTANTIATE_TEST_SUITE_P(Build, BuildFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Build, MessageNamesSourceTargetAndReason) {
    BuildSetup s;
    fs::remove(s.editorFolder + "player" + kSuffix);
    const auto result = distribution::build(s.editorFolder, s.gameFile, s.target, "Zamek");
    // The full text: a headline, then, for the failed copy, its source and target paths, each
    // quoted, and the reason, ending in a period.
    EXPECT_EQ(distribution::buildMessage(result),
              "Gra nie zosta\xC5\x82"
              "a zapisana poprawnie.\n"
              "Nie uda\xC5\x82o si\xC4\x99 skopiowa\xC4\x87 programu gracza \xE2\x80\x9E" +
                  s.editorFolder + "player" + kSuffix + "\xE2\x80\x9D do \xE2\x80\x9E" + s.target +
                  "/Zamek" + kSuffix + "\xE2\x80\x9D: nie ma takiego pliku ani katalogu.");
}

TEST(Build, ReadOnlyTargetFolderLeavesTheOldPair) {
    BuildSetup s;
    writeBytes(s.target + "/Zamek.pgt", "old game");
    fs::permissions(s.target, fs::perms::owner_read | fs::perms::owner_exec);
    // If the process can still write into the folder despite these permissions, the case cannot be
    // produced, so it is skipped.
    if (::access(s.target.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with the right to write into read-only folders";
    const auto result = distribution::build(s.editorFolder, s.gameFile, s.target, "Zamek");
    EXPECT_FALSE(result.player.ok);
    EXPECT_FALSE(result.game.ok);
    EXPECT_NE(distribution::buildMessage(result).find("brak uprawnie\xC5\x84"), std::string::npos);
    // Write permission is restored before checking that the old game file survived byte for byte.
    fs::permissions(s.target, fs::perms::owner_all);
    EXPECT_EQ(readBytes(s.target + "/Zamek.pgt"), "old game");
}

// Names that would put a file outside the chosen folder, or cannot be a file name, handed to
// Build without the file-name rule: nothing is written and both copies say why.
class BadName : public ::testing::TestWithParam<const char*> {};

TEST_P(BadName, FailsBothCopiesAndWritesNothing) {
    BuildSetup s;
    // The build goes into dist/sub, so a name such as "../Zamek" would land inside dist, where the
    // file count below would catch it.
    fs::create_directories(s.target + "/sub");
    const auto result =
        distribution::build(s.editorFolder, s.gameFile, s.target + "/sub", GetParam());
    EXPECT_FALSE(result.player.ok);
    EXPECT_FALSE(result.game.ok);
    EXPECT_NE(result.game.reason.find("nie mo\xC5\xBC"
                                      "e by\xC4\x87 nazw\xC4\x85 pliku"),
              std::string::npos);
    // Counts every regular file under the temporary root. Only the editor's player and the game
    // may be there.
    std::size_t files = 0;
    for (auto& entry : fs::recursive_directory_iterator(s.temp.folder()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "only the player and the game file";
}

// Parent and nested paths, the dot names, and names containing a newline or a tab.
INSTANTIATE_TEST_SUITE_P(Build, BadName,
                         ::testing::Values("../Zamek", "a/b", ".", "..", "Za\nmek", "Za\tmek"));

// A game name no file may take builds under its file base, and the copied player still finds its
// game by its own name.
TEST(Build, NameWithRefusedCharactersBuildsAPairThatPlays) {
    BuildSetup s;
    const std::string base = filenames::gameFileBase("Wojna 1939/45: \xAF\xF3\xB3w?");
    // gameFileBase turns the refused "/", ":" and "?" into "_" and re-encodes the non-ASCII bytes,
    // as the expected value shows.
    ASSERT_EQ(base, "Wojna 1939_45_ \xC5\xBB\xC3\xB3\xC5\x82w_");
    const auto result = distribution::build(s.editorFolder, s.gameFile, s.target, base);
    ASSERT_TRUE(result.ok()) << distribution::buildMessage(result);
    // Given the player copy's path and no arguments, chooseGameFile must pick the .pgt of the same
    // base beside it.
    EXPECT_EQ(paths::chooseGameFile(s.target + "/" + base + kSuffix, {}).value_or("<none>"),
              s.target + "/" + base + ".pgt");
    EXPECT_EQ(readBytes(s.target + "/" + base + ".pgt"), kGameBytes);
}

TEST(Build, GameFileAlreadyInPlaceCountsAsCopied) {
    BuildSetup s;
    // The target is the game's own folder, and the name is its base, so the game copy would be the
    // file itself. This counts as success and leaves the file's bytes as they were.
    const auto result =
        distribution::build(s.editorFolder, s.gameFile, s.temp.file("work"), "Moja gra");
    EXPECT_TRUE(result.ok()) << distribution::buildMessage(result);
    EXPECT_EQ(readBytes(s.gameFile), kGameBytes);
}

// Names and folders whose two copies would collide with each other, with the open game file or
// with the player program: nothing is written, every file keeps its bytes, and both copies say
// why instead of "Gra zapisana poprawnie.".
struct CollisionCase {
    const char* name;
    const char* gameName;     // the name field
    bool intoGameFolder;      // build beside the open game file instead of into "dist"
    const char* linkAtTarget; // a link planted at "dist/<this>" ...
    bool linkToPlayer;        // ... to the player program (else to the open game file)
    bool onlyWithoutSuffix;   // the collision needs an empty executable suffix
    // A fragment the message must contain.
    const char* reason;
};

class BuildCollision : public ::testing::TestWithParam<CollisionCase> {};

TEST_P(BuildCollision, RefusesAndWritesNothing) {
    const CollisionCase& c = GetParam();
    // With an empty suffix, a name such as "przygoda.pgt" would give the player copy a .pgt name.
    // In the game's own folder, that name is the open game's path.
    if (c.onlyWithoutSuffix && !kSuffix.empty())
        GTEST_SKIP() << "the player copy has a suffix of its own here";
    BuildSetup s;
    const std::string game = s.temp.file("work/przygoda.pgt");
    // Renamed so that the game's base, przygoda, matches the names under test.
    fs::rename(s.gameFile, game);
    // An empty linkAtTarget plants no link.
    if (*c.linkAtTarget)
        fs::create_symlink(c.linkToPlayer ? s.editorFolder + "player" + kSuffix : game,
                           s.target + "/" + c.linkAtTarget);
    const std::string folder = c.intoGameFolder ? s.temp.file("work") : s.target;

    const auto result = distribution::build(s.editorFolder, game, folder, c.gameName);

    EXPECT_FALSE(result.player.ok);
    EXPECT_FALSE(result.game.ok);
    const std::string message = distribution::buildMessage(result);
    EXPECT_EQ(message.find("Gra zapisana poprawnie."), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(readBytes(game), kGameBytes);
    EXPECT_EQ(readBytes(s.editorFolder + "player" + kSuffix), kPlayerBytes);
    std::size_t files = 0;
    for (auto& entry : fs::recursive_directory_iterator(s.temp.folder()))
        files += entry.is_regular_file() && !entry.is_symlink();
    EXPECT_EQ(files, 2u) << "only the player and the game file";
}

const CollisionCase kCollisions[] = {
    {"game_name_with_pgt_into_its_folder", "przygoda.pgt", true, "", false, true, "końcówkę .pgt"},
    {"game_name_with_pgt_elsewhere", "przygoda.pgt", false, "", false, true, "końcówkę .pgt"},
    {"pgt_in_capitals", "Zamek.PGT", false, "", false, true, "końcówkę .pgt"},
    {"player_copy_is_a_link_to_the_game", "Zamek", false, "Zamek", false, false,
     "zastąpiłby otwarty plik gry"},
    {"game_copy_is_a_link_to_the_player", "Zamek", false, "Zamek.pgt", true, false,
     "zastąpiłby program gracza"},
};

INSTANTIATE_TEST_SUITE_P(Build, BuildCollision, ::testing::ValuesIn(kCollisions),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a full ".pgt" ending is refused. "Zamek.pg" builds, with ".pgt" appended after it for the
// game copy.
TEST(Build, NameEndingLikeAGameButNotInPgtStillBuilds) {
    BuildSetup s;
    const auto result = distribution::build(s.editorFolder, s.gameFile, s.target, "Zamek.pg");
    ASSERT_TRUE(result.ok()) << distribution::buildMessage(result);
    EXPECT_EQ(readBytes(s.target + "/Zamek.pg" + kSuffix), kPlayerBytes);
    EXPECT_EQ(readBytes(s.target + "/Zamek.pg.pgt"), kGameBytes);
}

// Test's choice of the player program.
TEST(TestCommand, PlayerBesideTheEditorComesFirst) {
    BuildSetup s;
    TempFolder onPath;
    // A player on the search path is ignored when one sits beside the editor.
    writeBytes(onPath.file("player" + kSuffix), "other");
    EXPECT_EQ(distribution::findPlayer(s.editorFolder, onPath.folder()),
              s.editorFolder + "player" + kSuffix);
}

TEST(TestCommand, ElseTheFirstPlayerOnThePath) {
    TempFolder editor, first, second, third;
    writeBytes(second.file("player" + kSuffix), "second");
    writeBytes(third.file("player" + kSuffix), "third");
    fs::create_directory(first.file("player" + kSuffix)); // a folder is no program
    // Two empty entries come first, then a folder where "player" is a directory, then the second
    // folder written with a trailing slash, then the third. The second folder's player must be
    // chosen.
    const std::string searchPath =
        "::" + first.folder() + ":" + second.file("") + ":" + third.folder();
    EXPECT_EQ(distribution::findPlayer(editor.folder(), searchPath),
              second.file("player" + kSuffix));
}

// An installed editor: the player beside it is the package's velmora-player.
TEST(TestCommand, TheInstalledPlayerBesideTheEditor) {
    TempFolder editor, onPath;
    writeBytes(editor.file("velmora-player" + kSuffix), "installed");
    writeBytes(onPath.file("player" + kSuffix), "other");
    EXPECT_EQ(distribution::findPlayer(editor.folder(), onPath.folder()),
              editor.file("velmora-player" + kSuffix));
    // Once a plain player also sits beside the editor, it wins over velmora-player.
    writeBytes(editor.file("player" + kSuffix), "built");
    EXPECT_EQ(distribution::findPlayer(editor.folder(), onPath.folder()),
              editor.file("player" + kSuffix))
        << "a build folder's player comes first";
}

TEST(Build, CopiesTheInstalledPlayerUnderTheGamesName) {
    TempFolder editor, target, games;
    writeBytes(editor.file("velmora-player" + kSuffix), kPlayerBytes);
    writeBytes(games.file("gra.pgt"), kGameBytes);
    const auto result =
        distribution::build(editor.folder(), games.file("gra.pgt"), target.folder(), "Zamek");
    ASSERT_TRUE(result.ok()) << distribution::buildMessage(result);
    EXPECT_EQ(readBytes(target.file("Zamek" + kSuffix)), kPlayerBytes);
    EXPECT_EQ(readBytes(target.file("Zamek.pgt")), kGameBytes);
}

TEST(TestCommand, NoPlayerAnywhereGivesNothing) {
    TempFolder editor, empty;
    // Neither a path holding one empty folder and an empty entry, nor an empty path, finds a
    // player.
    EXPECT_EQ(distribution::findPlayer(editor.folder(), empty.folder() + ":"), std::nullopt);
    EXPECT_EQ(distribution::findPlayer(editor.folder(), ""), std::nullopt);
}

} // namespace
