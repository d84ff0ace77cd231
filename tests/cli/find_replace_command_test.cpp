// velmora find and velmora replace, run as a program: exit statuses as grep's, the output lines,
// the terminal's encoding, --dry-run, and refusals that leave the file as it was.
#include "RunTool.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// The game of every case (Windows-1250 bytes: "ż" is \xBF, "ó" \xF3, "ł" \xB3, "Ł" \xA3).
const std::string kGame = "[Glowne]\r\nNazwa=Smocza g\xF3ra\r\n"
                          "[0]\r\nPierwsza=Wejd\x9F\r\nPierwszaNr=1\r\n"
                          "[1]\r\nText=Tu \x9Cpi smok \xA3UKASZ, a smoki \xB3ukasz.\r\n"
                          "Pierwsza=Obud\x9F smoka\r\nPierwszaNr=2\r\n"
                          "[2]\r\nText=Smok \xBF\x79je.\r\nDodaj=smok\r\n";

// "GAME" in a case's arguments stands for the game copied into the scratch folder.
std::vector<std::string> withGame(std::vector<std::string> args, const std::string& game) {
    // Takes args by value and rewrites the copy, so the shared case table stays as it is; only
    // arguments that are exactly "GAME" change.
    for (auto& a : args)
        if (a == "GAME")
            a = game;
    return args;
}

class FindReplaceExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(FindReplaceExitTest, ExitsAsGrepDoes) {
    TempFolder dir;
    const auto game = (dir.path() / "gra.pgt").string();
    // A fresh game for every case, so ReplaceWrites's change cannot reach another case.
    writeAll(game, kGame);
    const auto r = runTool(withGame(GetParam().args, game), dir.path());
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    // stderr is empty exactly when the status is 0 or 1, as with grep: found and not found are
    // silent there, and every status 2 explains itself.
    EXPECT_EQ(r.err.empty(), r.status < 2) << r.err;
    // A dry run, a refusal and a usage error never touch the file.
    const auto& args = GetParam().args;
    // Only a replace with status 0 and no --dry-run may write. ReplaceHelp also meets this, so its
    // file goes unchecked. Every case starts with its command, so args[0] exists.
    const bool wrote = args[0] == "replace" && r.status == 0 &&
                       std::find(args.begin(), args.end(), "--dry-run") == args.end();
    if (!wrote) {
        EXPECT_EQ(readAll(game), kGame);
    }
}

// Statuses follow grep: 0 for found, 1 for nothing found, 2 for errors. --word makes "smo" miss
// "smok", the Nazwa field holds no "smok", and naming PierwszaNr as --field is an error although
// the game has that key. A line break in the new text, a lone "\r" included, is refused like a
// character that Windows-1250 cannot hold.
const std::vector<ExitCase> kCases = {
    {"FindFound", {"find", "GAME", "smok"}, 0},
    {"FindNothing", {"find", "GAME", "jednorożec"}, 1},
    {"FindIgnoreCasePolish", {"find", "GAME", "łukasz", "--ignore-case", "--word"}, 0},
    {"FindWordNothing", {"find", "GAME", "smo", "--word"}, 1},
    {"FindFieldNothing", {"find", "GAME", "smok", "--field", "Nazwa"}, 1},
    {"FindUnknownField", {"find", "GAME", "smok", "--field", "PierwszaNr"}, 2},
    {"FindEmptyText", {"find", "GAME", ""}, 2},
    {"FindNoText", {"find", "GAME"}, 2},
    {"FindMissingFile", {"find", "/nonexistent/gra.pgt", "smok"}, 2},
    {"FindHelp", {"find", "--help"}, 0},
    {"ReplaceDryRun", {"replace", "GAME", "smok", "wąż", "--dry-run"}, 0},
    {"ReplaceWrites", {"replace", "GAME", "smok", "wąż"}, 0},
    {"ReplaceNothing", {"replace", "GAME", "jednorożec", "koń"}, 1},
    {"ReplaceOutsideWindows1250", {"replace", "GAME", "smok", "smok🐉"}, 2},
    {"ReplaceLineBreak", {"replace", "GAME", "smok", "a\nb"}, 2},
    {"ReplaceCarriageReturn", {"replace", "GAME", "smok", "a\r[3]"}, 2},
    {"ReplaceMissingNew", {"replace", "GAME", "smok"}, 2},
    {"ReplaceMissingFile", {"replace", "/nonexistent/gra.pgt", "a", "b"}, 2},
    {"ReplaceHelp", {"replace", "--help"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cli, FindReplaceExitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(FindCommand, PrintsOneGrepLineForEachMatchInTheTerminalsEncoding) {
    TempFolder dir;
    const auto game = (dir.path() / "gra.pgt").string();
    writeAll(game, kGame);
    // With --ignore-case, "SMOK" also matches "Smok", "smoki" and "smoka". Each match gets its own
    // path:section:key: line in UTF-8, so paragraph 1's Text line appears twice, for "smok" and
    // for "smoki".
    const auto r = runTool({"find", game, "SMOK", "--ignore-case"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = ":1:Text: Tu śpi smok ŁUKASZ, a smoki łukasz.\n";
    EXPECT_EQ(r.out, game + text + game + text + game + ":1:Pierwsza: Obudź smoka\n" + game +
                         ":2:Text: Smok żyje.\n" + game + ":2:Dodaj: smok\n");
    // In the C locale, "ukasz" without --ignore-case matches only the lower-case word, so one line
    // is printed, transliterated to ASCII. --field "text" finds the key Text, so field names
    // ignore case.
    const auto ascii = runTool({"find", game, "ukasz", "--field", "text"}, dir.path(), "C");
    ASSERT_EQ(ascii.status, 0) << ascii.err;
    EXPECT_EQ(ascii.out, game + ":1:Text: Tu spi smok LUKASZ, a smoki lukasz.\n");
}

TEST(ReplaceCommand, ListsEveryChangeAndWritesThemAll) {
    TempFolder dir;
    const auto game = (dir.path() / "gra.pgt").string();
    writeAll(game, kGame);
    // With --word and no --ignore-case, only the whole lower-case "smok" counts, so "smoki",
    // "smoka" and "Smok" are left alone.
    const auto dry = runTool({"replace", game, "smok", "wąż", "--word", "--dry-run"}, dir.path());
    ASSERT_EQ(dry.status, 0) << dry.err;
    // Dry-run lines name the section and key without the path and show the whole value before and
    // after the arrow; a count of changes follows.
    EXPECT_EQ(dry.out, "1:Text: Tu śpi smok ŁUKASZ, a smoki łukasz. → Tu śpi wąż ŁUKASZ, a "
                       "smoki łukasz.\n2:Dodaj: smok → wąż\n"
                       "Zmian do zrobienia: 2 (--dry-run: nic nie zapisano).\n");
    EXPECT_EQ(readAll(game), kGame);

    const auto r = runTool({"replace", game, "smok", "wąż", "--word"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = kGame;
    // The "smok" followed by a space and "Ł" is the one in paragraph 1: its 4 bytes become the
    // replacement's 3 Windows-1250 bytes. rfind then finds paragraph 2's 10-byte "Dodaj=smok".
    expected.replace(expected.find("smok \xA3"), 4, "w\xB9\xBF");
    expected.replace(expected.rfind("Dodaj=smok"), 10, "Dodaj=w\xB9\xBF");
    EXPECT_EQ(readAll(game), expected);
}

TEST(ReplaceCommand, RefusesACharacterWindows1250CannotHoldNamingIt) {
    TempFolder dir;
    const auto game = (dir.path() / "gra.pgt").string();
    writeAll(game, kGame);
    // "ñ" has no Windows-1250 byte, so the status is 2, stderr names its code point and the file
    // stays unchanged. find and replace refuse with 2, where set refuses with 1.
    const auto r = runTool({"replace", game, "smok", "ñandú"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("U+00F1"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(game), kGame);
}

} // namespace
} // namespace velmora::test
