// The output rule: what a command may write its outputs onto, and all of them or none.
#include "OutputRule.h"
#include "ProfileStore.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <sys/mount.h>

using velmora::Output;
using velmora::OutputKind;
using velmora::WriteError;
using namespace velmora::test;

namespace {

// A minimal game: a title block "[Glowne]" and paragraph 0, with CRLF line ends. Each test writes
// it as "g.pgt" and checks at the end that it is still these bytes, unless a game output was meant
// to replace it.
const std::string kGame = "[Glowne]\r\nNazwa=Gra\r\n[0]\r\nLinia1=a\r\n";

// Builds a document output whose content callback ignores its string argument and gives fixed
// bytes. The bytes are captured by value, so the lambda keeps its own copy after the caller's
// string is gone.
Output document(const std::string& path, const std::string& bytes) {
    return {path, OutputKind::document, [bytes](const std::string&) { return bytes; }};
}

// One case of where an output may go. The setup gives the target path, `kind` tells a document
// from a game output, and the refusal is the Polish reason expected after "Unable to write to
// <path>: ".
struct TargetCase {
    const char* name;
    // Makes what the folder holds besides the game "g.pgt"; gives the output's path.
    std::function<std::string(const fs::path& folder)> make;
    OutputKind kind;
    const char* refusal; // the reason given, or nullptr when the output is written
};

// gtest calls this to print the parameter in failure messages; only the name is printed, since the
// std::function member has no printable form.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputTarget : public ::testing::TestWithParam<TargetCase> {};

// Writes one output onto each target and checks both outcomes. When writeOutputs returns, the
// target holds the new bytes. When it throws WriteError, the message matches and the target is
// unchanged, so a refusal comes before anything is written.
TEST_P(OutputTarget, IsRefusedBeforeAnythingIsWrittenOrWritten) {
    const TargetCase& c = GetParam();
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, kGame);
    const std::string out = c.make(arena.game());
    // get reads a missing file as an empty string, so for a new target `before` is empty.
    const std::string before = get(out);
    try {
        velmora::writeOutputs(game.string(),
                              {{out, c.kind, [](const std::string&) { return "%PDF-1.4"; }}});
        // Comparing with nullptr passes only for the cases expected to be written.
        EXPECT_EQ(c.refusal, nullptr) << "written";
        EXPECT_EQ(get(out), "%PDF-1.4");
    } catch (const WriteError& e) {
        ASSERT_NE(c.refusal, nullptr) << e.what();
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + out + ": " + c.refusal);
        EXPECT_EQ(get(out), before);
    }
    // The game may change only when a game output is written onto its own path. For example,
    // aGameOntoTheGameItRenumbers leaves "%PDF-1.4" in g.pgt; every other case leaves kGame.
    const bool ontoTheGame = c.kind == OutputKind::game && !c.refusal && out == game.string();
    EXPECT_EQ(get(game), ontoTheGame ? "%PDF-1.4" : kGame);
}

// The reason given when an output would land on the game being read, however its path reaches that
// file.
const char* const kTheGame = "to czytany plik gry; wybierz inny plik wynikowy";
// The reason given when a document output would replace a file that is, or reads as, a game.
const char* const kAGame = "to plik gry (.pgt); wynik zapisuje się do innego pliku";

INSTANTIATE_TEST_SUITE_P(
    OutputRule, OutputTarget,
    ::testing::Values(
        TargetCase{"theGame", [](const fs::path& f) { return (f / "g.pgt").string(); },
                   OutputKind::document, kTheGame},
        TargetCase{"theGameSpelledOtherwise",
                   [](const fs::path& f) { return (f / "." / "g.pgt").string(); },
                   OutputKind::document, kTheGame},
        TargetCase{"aLinkToTheGame",
                   [](const fs::path& f) {
                       // The relative link resolves to g.pgt in the same folder, so the check goes
                       // by the file reached and not by the spelling of the path.
                       fs::create_symlink("g.pgt", f / "book.pdf");
                       return (f / "book.pdf").string();
                   },
                   OutputKind::document, kTheGame},
        TargetCase{"anotherGame",
                   [](const fs::path& f) {
                       // A different game with no title block still counts as a game for a
                       // document output.
                       put(f / "inna.pgt", "[1]\r\nText=x\r\n");
                       return (f / "inna.pgt").string();
                   },
                   OutputKind::document, kAGame},
        TargetCase{"aNewNameOfAGame", [](const fs::path& f) { return (f / "nowa.PGT").string(); },
                   OutputKind::document, kAGame},
        TargetCase{"aGameByItsContent",
                   [](const fs::path& f) {
                       // A UTF-8 byte order mark, a blank line and a line of spaces come first,
                       // and the header is lowercase with blanks inside the brackets. It is still
                       // refused as a game despite its ".txt" name, so the decision rests on
                       // content.
                       put(f / "kopia.txt", "\xEF\xBB\xBF\r\n  \r\n[ glowne ]\r\nNazwa=x\r\n");
                       return (f / "kopia.txt").string();
                   },
                   OutputKind::document, kAGame},
        TargetCase{"anOutputOfTheSameKind",
                   [](const fs::path& f) {
                       // An existing PDF may be replaced by a document output.
                       put(f / "book.pdf", "%PDF-1.3 old");
                       return (f / "book.pdf").string();
                   },
                   OutputKind::document, nullptr},
        TargetCase{"aTextMentioningAGame",
                   [](const fs::path& f) {
                       // A header after a line of plain text does not make a game; the
                       // textBeforeAnyHeader content case below gives the same answer.
                       put(f / "notes.txt", "Notes\r\n[Glowne]\r\n");
                       return (f / "notes.txt").string();
                   },
                   OutputKind::document, nullptr},
        TargetCase{"aNewFile", [](const fs::path& f) { return (f / "book.pdf").string(); },
                   OutputKind::document, nullptr},
        TargetCase{"aGameOntoAnotherGame",
                   [](const fs::path& f) {
                       // A game output may replace another game file.
                       put(f / "inna.pgt", "[1]\r\nText=x\r\n");
                       return (f / "inna.pgt").string();
                   },
                   OutputKind::game, nullptr},
        TargetCase{"aGameOntoTheGameItRenumbers",
                   [](const fs::path& f) { return (f / "g.pgt").string(); }, OutputKind::game,
                   nullptr},
        TargetCase{"aGameWithACommentBeforeItsTitleBlock",
                   [](const fs::path& f) {
                       // No extension, and a comment and a blank line before the title block, yet
                       // it still reads as a game for a document output.
                       put(f / "gra", "; moja gra\r\n\r\n[Glowne]\r\nNazwa=x\r\n");
                       return (f / "gra").string();
                   },
                   OutputKind::document, kAGame},
        TargetCase{"aGameWithAParagraphBeforeItsTitleBlock",
                   [](const fs::path& f) {
                       // A paragraph before the title block does not stop the file reading as a
                       // game.
                       put(f / "gra.txt", "[1]\r\nText=a\r\n[Glowne]\r\nNazwa=x\r\n");
                       return (f / "gra.txt").string();
                   },
                   OutputKind::document, kAGame},
        TargetCase{"aGameOntoAPage",
                   [](const fs::path& f) {
                       // A game output refuses a file that does not read as a game, and gives its
                       // own reason for it.
                       put(f / "strona.html", "<!DOCTYPE html>\n");
                       return (f / "strona.html").string();
                   },
                   OutputKind::game, "to nie jest plik gry; gra zastępuje tylko plik gry"},
        TargetCase{"aGameOntoAnEmptyFile",
                   [](const fs::path& f) {
                       // An empty file reads as no game (see the "empty" content case), yet a game
                       // output may still replace it.
                       put(f / "pusty", "");
                       return (f / "pusty").string();
                   },
                   OutputKind::game, nullptr},
        TargetCase{"aGameOntoAGameWithoutTheExtension",
                   [](const fs::path& f) {
                       // A comment followed by a paragraph, with no extension, is enough for a
                       // game output to replace the file.
                       put(f / "stara", "; kopia\r\n[7]\r\nText=a\r\n");
                       return (f / "stara").string();
                   },
                   OutputKind::game, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// `head` is the start of a file as readsAsGame gets it; `game` is the answer expected.
struct ContentCase {
    const char* name;
    const char* head;
    bool game;
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

class GameContent : public ::testing::TestWithParam<ContentCase> {};

// A file is a game when the store would read it as one, whatever stands first.
TEST_P(GameContent, IsAGameExactlyWhenTheStoreReadsOne) {
    EXPECT_EQ(velmora::readsAsGame(GetParam().head), GetParam().game);
}

// Byte order marks, blank lines and ";" comments are passed over, and numbered and unknown
// sections both count. Text before any header, HTML, PDF, JSON and twee do not count, even when a
// bracketed name follows. "[Opcje]" alone, an empty file, and headers such as "[1a]" and "[-1]"
// make no game either.
INSTANTIATE_TEST_SUITE_P(
    OutputRule, GameContent,
    ::testing::Values(
        ContentCase{"titleBlockFirst", "[Glowne]\r\nNazwa=x\r\n", true},
        ContentCase{"afterAByteOrderMarkAndBlanks", "\xEF\xBB\xBF\r\n  \r\n[Glowne]\r\n", true},
        ContentCase{"afterComments", "; gra\n;; autor\n\n[Glowne]\nNazwa=x\n", true},
        ContentCase{"aParagraphFirst", "[1]\r\nText=a\r\n[Glowne]\r\n", true},
        ContentCase{"onlyParagraphs", "[0]\r\nLinia1=a\r\n[12]\r\nText=b\r\n", true},
        ContentCase{"anUnknownSectionFirst", "[Notatki]\r\nx=1\r\n[ 3 ]\r\nText=a\r\n", true},
        ContentCase{"settingsOfThePlayer", "[Opcje]\r\nKolory=1\r\n", false},
        ContentCase{"aPage", "<!DOCTYPE html>\n<p>[Glowne]</p>\n", false},
        ContentCase{"aBook", "%PDF-1.4\n[1]\n", false},
        ContentCase{"json", "{\"Glowne\": {}}\n", false},
        ContentCase{"twee", ":: StoryTitle\nGra\n", false},
        ContentCase{"textBeforeAnyHeader", "Notes\r\n[Glowne]\r\n", false},
        ContentCase{"notANumber", "[1a]\r\n[-1]\r\n", false}, ContentCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The outputs of one command must name distinct files. The second output is refused whether it
// repeats the first path, reaches it through a link, or spells it with "/./".
TEST(OutputRule, TwoOutputsOfOneCommandMayNotBeOneFile) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, kGame);
    const auto out = arena.game() / "out.csv";
    fs::create_symlink("out.csv", arena.game() / "link.csv");
    for (const auto& second : {out, arena.game() / "link.csv", arena.game() / "." / "out.csv"}) {
        try {
            velmora::writeOutputs(game.string(), {{out.string(), OutputKind::game,
                                                   [](const std::string&) { return "[1]\r\n"; }},
                                                  document(second.string(), "1,1\r\n")});
            ADD_FAILURE() << second << " written";
        } catch (const WriteError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unable to write to " + second.string() +
                          ": ten sam plik jest już innym wynikiem tego polecenia");
        }
        // out never existed before, so it being still absent shows that the first output was not
        // written before the second was checked.
        EXPECT_FALSE(fs::exists(out));
    }
    // checkOutputs applies the same test without writing anything; the pair "-" and "/dev/stdout"
    // is refused as well.
    EXPECT_THROW(
        velmora::checkOutputs(game.string(), {document("-", ""), document("/dev/stdout", "")}),
        WriteError);
}

// A second output that fails in one way or another, built from the game's folder.
struct SecondFails {
    const char* name;
    std::function<Output(const fs::path& folder)> second;
};

void PrintTo(const SecondFails& c, std::ostream* os) {
    *os << c.name;
}

class BothOrNeither : public ::testing::TestWithParam<SecondFails> {};

// The check is run both for a first target that already exists and for a new one. Afterwards
// `first` holds its old bytes, `fresh` was never created, and the game is untouched.
TEST_P(BothOrNeither, ASecondOutputThatFailsLeavesTheFirstAsItWas) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, kGame);
    const auto first = arena.game() / "first.pgt";
    const auto fresh = arena.game() / "fresh.pgt";
    put(first, "[old]\r\n");
    for (const auto& target : {first, fresh}) {
        EXPECT_ANY_THROW(velmora::writeOutputs(
            game.string(),
            {{target.string(), OutputKind::game, [](const std::string&) { return "[new]\r\n"; }},
             GetParam().second(arena.game())}));
    }
    EXPECT_EQ(get(first), "[old]\r\n");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(get(game), kGame);
}

INSTANTIATE_TEST_SUITE_P(
    OutputRule, BothOrNeither,
    ::testing::Values(SecondFails{"folderMissing",
                                  [](const fs::path& f) {
                                      // The folder "nie-ma" does not exist, so this output cannot
                                      // be written.
                                      return document((f / "nie-ma" / "m.csv").string(), "x");
                                  }},
                      SecondFails{
                          "ontoTheGame",
                          [](const fs::path& f) { return document((f / "g.pgt").string(), "x"); }},
                      SecondFails{"itsContentFails",
                                  [](const fs::path& f) {
                                      return Output{(f / "m.csv").string(), OutputKind::document,
                                                    [](const std::string&) -> std::string {
                                                        // The callback throws a plain runtime_error rather
                                                        // than WriteError, which is why the test expects any
                                                        // exception.
                                                        throw std::runtime_error("no list");
                                                    }};
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The first output is written last, after the second stands: when it fails then (a full disk
// here), the second is put back as it was.
TEST(OutputRule, AFirstOutputThatFailsLastPutsTheSecondBack) {
    // Mounting tmpfs needs root; elsewhere the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, kGame);
    const auto second = arena.game() / "m.csv";
    put(second, "old list");
    const auto disk = arena.game() / "dysk";
    fs::create_directory(disk);
    // A 64 KiB tmpfs holds the first output, whose 200 KiB content cannot fit. Where the mount
    // fails, the test is skipped.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const auto first = disk / "first.pgt";
    std::string message;
    try {
        velmora::writeOutputs(game.string(),
                              {{first.string(), OutputKind::game,
                                [](const std::string&) { return std::string(200 * 1024, 'x'); }},
                               document(second.string(), "new list")});
    } catch (const WriteError& e) {
        message = e.what();
    }
    // Checked before unmounting, because afterwards the path shows the mount point folder without
    // the tmpfs contents.
    const bool firstThere = fs::exists(first);
    ::umount(disk.c_str());
    // "brak miejsca na dysku" is the reason given for a full disk.
    EXPECT_EQ(message, "Unable to write to " + first.string() + ": brak miejsca na dysku");
    EXPECT_FALSE(firstThere);
    // "old list" shows that the second output, already replaced by then, was restored.
    EXPECT_EQ(get(second), "old list");
}

} // namespace
