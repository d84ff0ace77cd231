// The three-way merge of game files, the conflict blocks it leaves, and the diff text.
#include "Checker.h"
#include "Cp1250.h"
#include "DiffText.h"
#include "Merge.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora;

// Common ancestor of most merge cases: a title block and two paragraphs, with LF line ends and an
// empty `Dodaj=` in paragraph 1 that a case can drop on one side and fill on the other.
const std::string kBase = "[Glowne]\n"
                          "Nazwa=Zamek\n"
                          "Data=1\n"
                          "[1]\n"
                          "Text=Brama.\n"
                          "Dodaj=\n"
                          "PierwszaNr=2\n"
                          "[2]\n"
                          "Text=Koniec.\n";

// Holds one parameterized merge. `ours` and `theirs` are merged against `base`, and both the
// merged bytes and the list of conflict labels must match exactly. A label reads "[section] key"
// when one key clashes and "[section]" when a whole paragraph does.
struct MergeCase {
    std::string name;
    std::string ours;
    std::string theirs;
    std::string expected;
    std::vector<std::string> conflicts;
    // Kept last so that cases can leave it out in aggregate initialisation and merge against
    // kBase; only LineEndsOfOurs supplies its own base.
    std::string base = kBase;
};

// Returns a copy of `text` with only the first occurrence of `from` swapped for `to`. When `from`
// is absent, the EXPECT_NE names it in the failure message.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

class Merge : public testing::TestWithParam<MergeCase> {};

TEST_P(Merge, GivesTheExpectedFile) {
    const auto& c = GetParam();
    // The argument order is base, ours, theirs. Ours is the side whose version opens a conflict
    // block (after "nasza wersja") and whose line ends the result keeps.
    const auto result = merge::mergeGames(c.base, c.ours, c.theirs);
    EXPECT_EQ(result.bytes, c.expected);
    EXPECT_EQ(result.conflicts, c.conflicts);
}

// Ours rewrites paragraph 1's Text. Most cases reuse it, so that a change theirs makes elsewhere
// has to land beside it.
const std::string kOurs1 = replaced(kBase, "Text=Brama.", "Text=Brama nasza.");

// The expected files show how a conflict is written. A clashing key puts only that key's lines
// between the markers, and the rest of the paragraph stays outside. A paragraph removed on one
// side and changed on the other goes whole into the block with an empty opposite side. When ours
// removed it, the block is appended at the end of the file. Clashing title-block values (Data=2
// against Data=3) keep ours and give no conflict. Test names come from `name`, so each must be
// unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    testing::Values(
        MergeCase{"DifferentParagraphs",
                  kOurs1,
                  replaced(kBase, "Text=Koniec.", "Text=Ich koniec."),
                  replaced(kOurs1, "Text=Koniec.", "Text=Ich koniec."),
                  {}},
        MergeCase{"SameChangeOnBothSides", kOurs1, kOurs1, kOurs1, {}},
        MergeCase{"OnlyOursChanged", kOurs1, kBase, kOurs1, {}},
        MergeCase{"SameKeyTwoWays",
                  kOurs1,
                  replaced(kBase, "Text=Brama.", "Text=Brama ich."),
                  replaced(kOurs1, "Text=Brama nasza.\n",
                           "<<<<<<< nasza wersja\nText=Brama nasza.\n=======\nText=Brama ich.\n"
                           ">>>>>>> ich wersja\n"),
                  {"[1] Text"}},
        MergeCase{"TheirsAddedAParagraph",
                  kOurs1,
                  kBase + "[3]\nText=Nowy.\n",
                  kOurs1 + "[3]\nText=Nowy.\n",
                  {}},
        MergeCase{"TheirsAddedAKey",
                  kOurs1,
                  replaced(kBase, "Text=Koniec.\n", "Text=Koniec.\nUsun1=x\n"),
                  kOurs1 + "Usun1=x\n",
                  {}},
        MergeCase{"TheirsRemovedAParagraphOursLeft",
                  kOurs1,
                  replaced(kBase, "[2]\nText=Koniec.\n", ""),
                  replaced(kOurs1, "[2]\nText=Koniec.\n", ""),
                  {}},
        MergeCase{"TheirsRemovedAParagraphOursChanged",
                  replaced(kBase, "Text=Koniec.", "Text=Nasz koniec."),
                  replaced(kBase, "[2]\nText=Koniec.\n", ""),
                  replaced(kBase, "[2]\nText=Koniec.\n",
                           "<<<<<<< nasza wersja\n[2]\nText=Nasz koniec.\n=======\n"
                           ">>>>>>> ich wersja\n"),
                  {"[2]"}},
        MergeCase{"OursRemovedAParagraphTheirsChanged",
                  replaced(kBase, "[2]\nText=Koniec.\n", ""),
                  replaced(kBase, "Text=Koniec.", "Text=Ich koniec."),
                  replaced(kBase, "[2]\nText=Koniec.\n", "") +
                      "<<<<<<< nasza wersja\n=======\n[2]\nText=Ich koniec.\n>>>>>>> ich wersja\n",
                  {"[2]"}},
        MergeCase{"OursRemovedAKeyTheirsChanged",
                  replaced(kBase, "PierwszaNr=2\n", ""),
                  replaced(kBase, "PierwszaNr=2", "PierwszaNr=3"),
                  replaced(kBase, "PierwszaNr=2\n",
                           "<<<<<<< nasza wersja\n=======\nPierwszaNr=3\n>>>>>>> ich wersja\n"),
                  {"[1] PierwszaNr"}},
        // Optimize removed the empty entry on one side, the other gave it a value: keep both.
        MergeCase{"OptimizeAndAValue",
                  replaced(kBase, "Dodaj=\n", ""),
                  replaced(kBase, "Dodaj=", "Dodaj=[miecz]"),
                  replaced(kBase, "Dodaj=\nPierwszaNr=2\n", "PierwszaNr=2\nDodaj=[miecz]\n"),
                  {}},
        MergeCase{"BothSavedTheTitleBlock",
                  replaced(kOurs1, "Data=1", "Data=2"),
                  replaced(kBase, "Data=1", "Data=3"),
                  replaced(kOurs1, "Data=1", "Data=2"),
                  {}},
        MergeCase{"BothAddedTheSameParagraph",
                  kBase + "[5]\nText=Nasz.\n",
                  kBase + "[5]\nText=Ich.\nDodaj=y\n",
                  kBase + "[5]\n<<<<<<< nasza wersja\nText=Nasz.\n=======\nText=Ich.\n>>>>>>> ich "
                          "wersja\nDodaj=y\n",
                  {"[5] Text"}},
        // OURS' line ends (CR LF) and its last line without one are kept; added lines follow.
        MergeCase{"LineEndsOfOurs",
                  "[1]\r\nText=A\r\nDodaj=",
                  "[1]\nText=B\nDodaj=\nUsun1=z\n",
                  "[1]\r\nText=B\r\nDodaj=\r\nUsun1=z\r\n",
                  {},
                  "[1]\nText=A\nDodaj=\n"}),
    [](const auto& info) { return info.param.name; });

// Two independent conflicts, in paragraphs 1 and 2, with four distinct texts. Each find proves
// that one particular side's line survived the merge.
TEST(MergeLosesNothing, BothVersionsOfEveryConflictStandInTheFile) {
    const auto ours = replaced(replaced(kBase, "Text=Brama.", "Text=Ą"), "Text=Koniec.", "Text=Ć");
    const auto theirs =
        replaced(replaced(kBase, "Text=Brama.", "Text=Ę"), "Text=Koniec.", "Text=Ł");
    const auto result = merge::mergeGames(kBase, ours, theirs);
    // The trailing newline is part of each pattern, so a line only matches when it is whole and
    // ends where it should.
    for (const char* text : {"Text=Ą\n", "Text=Ć\n", "Text=Ę\n", "Text=Ł\n"})
        EXPECT_NE(result.bytes.find(text), std::string::npos) << text;
    // Each clashing paragraph gives one conflict label: one for [1] Text and one for [2] Text.
    EXPECT_EQ(result.conflicts.size(), 2u);
}

TEST(CheckerAndConflicts, EachBlockIsOneErrorAndNoDuplicateKey) {
    const auto ours = replaced(replaced(kBase, "Text=Brama.", "Text=A"), "Text=Koniec.", "Text=C");
    const auto theirs =
        replaced(replaced(kBase, "Text=Brama.", "Text=B"), "Text=Koniec.", "Text=D");
    const auto merged = merge::mergeGames(kBase, ours, theirs).bytes;
    std::vector<int> lines;
    // Inside a block both sides carry a `Text=` line, and the checker must not report that pair as
    // a duplicate key.
    for (const auto& f : check::checkGame(merged)) {
        EXPECT_NE(f.rule, check::Rule::DuplicateKey) << f.line;
        if (f.rule == check::Rule::MergeConflict) {
            EXPECT_EQ(f.severity, check::Severity::Error);
            lines.push_back(f.line);
        }
    }
    EXPECT_EQ(lines, (std::vector<int>{5, 13}));
    EXPECT_STREQ(check::ruleName(check::Rule::MergeConflict), "merge-conflict");
    // Without markers, the same repeated key is what it always was.
    bool duplicate = false;
    // This control shows that the no-duplicate rule above comes from the markers alone.
    for (const auto& f : check::checkGame("[1]\nText=a\nText=b\n"))
        duplicate = duplicate || f.rule == check::Rule::DuplicateKey;
    EXPECT_TRUE(duplicate);
}

// The expected text shows the rules of diffText. The leading comment comes first, then [Glowne],
// then numbered sections in numeric order (0, 2, 10, although "10" sorts before "2" as text), then
// other names. CR LF becomes LF, a blank line separates sections, and the blank line inside [10]
// is dropped. The cp1250 byte \xB9 comes out as UTF-8 "ą", and the control byte \x1B comes out as
// "?".
TEST(DiffText, SectionsInAStableOrderAsUtf8) {
    const std::string game = "; komentarz\r\n"
                             "[10]\r\nText=Dziesi\xB9ty\r\n\r\n"
                             "[2]\r\nText=Drugi\x1B[31m\r\n"
                             "[abc]\r\nText=x\r\n"
                             "[0]\r\nLinia1=logo\r\n"
                             "[Glowne]\r\nNazwa=Gra\r\n";
    EXPECT_EQ(difftext::diffText(game), "; komentarz\n\n"
                                        "[Glowne]\nNazwa=Gra\n\n"
                                        "[0]\nLinia1=logo\n\n"
                                        "[2]\nText=Drugi?[31m\n\n"
                                        "[10]\nText=Dziesiąty\n\n"
                                        "[abc]\nText=x\n\n");
}

} // namespace
