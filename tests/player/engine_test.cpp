// The paragraph engine: the inventory rules, the screen rows of every kind of paragraph, the
// reserved targets and the defaults of a broken game file.
#include "Engine.h"
#include "GameFormat.h"
#include "GameLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using velmora::Engine;
using velmora::ProfileStore;
using velmora::Screen;
using velmora::testing::TempFolder;
using velmora::testing::writeLines;

namespace {

// The text the engine shows in place of a paragraph that is missing or has no Text entry. It is
// taken from the game format, so the expectations follow it.
const std::string kBad = velmora::game::kBadParagraphText;

// ---------------------------------------------------------------------------------------------
// DeleteSubstring

struct DeleteCase {
    // Each case has a name for test output, the inventory text, the part to remove, and the text
    // that must remain.
    const char* name;
    std::string text;
    std::string part;
    std::string expected;
    // On failure gtest prints only the case name, not the raw bytes of the strings.
    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
};

class DeleteSubstringTest : public ::testing::TestWithParam<DeleteCase> {};

// Removal repeats until no occurrence is left, including occurrences that an earlier removal
// brings together.
TEST_P(DeleteSubstringTest, RemovesEveryOccurrence) {
    const DeleteCase& c = GetParam();
    EXPECT_EQ(Engine::DeleteSubstring(c.text, c.part), c.expected);
}

// Worked cases: "aabb" loses the middle "ab" and leaves "ab", which goes too. In "aaa", the "aa"
// at position 0 is removed and the lone "a" no longer matches. Non-ASCII bytes are compared byte
// for byte. An empty part returns the text unchanged.
const DeleteCase kDeleteCases[] = {
    {"OneOccurrence", "lamp, rope", "lamp", ", rope"},
    {"EveryOccurrence", "[key][lamp][key]", "[key]", "[lamp]"},
    {"OccurrenceFormedByADeletion", "aabb", "ab", ""},
    {"FormedTwiceOver", "aaabbb", "ab", ""},
    {"FormedInTheMiddle", "xaabbby", "ab", "xby"},
    {"NestedWord", "abcabcabc", "abc", ""},
    {"OverlappingTakesTheLeftmost", "aaa", "aa", "a"},
    {"CaseSensitive", "lamp", "Lamp", "lamp"},
    {"CaseSensitivePolishLetters",
     "\xA5"
     "a",
     "\xB9"
     "a",
     "\xA5"
     "a"},
    {"IgnoresWordBoundaries", "lamps", "lamp", "s"},
    {"NotPresent", "rope", "lamp", "rope"},
    {"PartLongerThanText", "ab", "abc", "ab"},
    {"WholeText", "lamp", "lamp", ""},
    {"EmptyText", "", "lamp", ""},
    {"EmptyPartChangesNothing", "lamp", "", "lamp"},
};

INSTANTIATE_TEST_SUITE_P(Engine, DeleteSubstringTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The removal rule word for word: delete the leftmost occurrence, search again from the start.
std::string deleteByTheRule(std::string text, const std::string& part) {
    // The search restarts from the start every time. An empty part would be found at 0 forever and
    // erase nothing, so the callers here never pass one.
    for (std::size_t at; (at = text.find(part)) != std::string::npos;)
        text.erase(at, part.size());
    return text;
}

// Eight parts times every text of length 0 to 10 gives 8 × 2047 comparisons with the reference.
TEST(DeleteSubstring, AgreesWithTheRuleOnEveryShortText) {
    // Every text of up to 10 letters over "ab", against parts that overlap themselves or not.
    for (const std::string part : {"a", "ab", "aa", "aba", "abab", "aab", "abba", "baa"}) {
        for (std::size_t length = 0; length <= 10; ++length) {
            // Bit i of bits picks letter i. For example, length 3 with bits 5 (binary 101) builds
            // "bab".
            for (std::size_t bits = 0; bits < (std::size_t{1} << length); ++bits) {
                std::string text;
                for (std::size_t i = 0; i < length; ++i)
                    text += (bits >> i & 1) ? 'b' : 'a';
                // ASSERT stops at the first mismatch and names that text and part.
                ASSERT_EQ(Engine::DeleteSubstring(text, part), deleteByTheRule(text, part))
                    << "text " << text << ", part " << part;
            }
        }
    }
}

// The work grows with the inventory, not with its square: doubling the inventory at most about
// doubles the byte comparisons, and there are a few per byte. The texts are those that made the
// old removal slow (every byte removed, or removals that form new occurrences all the way).
struct GrowthCase {
    // The generator builds a text of about the given size, and part is what is removed from it.
    const char* name;
    std::string (*text)(std::size_t bytes);
    std::string part;
};

class DeleteSubstringGrowth : public ::testing::TestWithParam<GrowthCase> {};

// The three-argument overload reports its count through the last argument. Going from 1 MiB to 2
// MiB may at most double it, with slack of twice the part length, and each count may be at most
// three per byte of text and part.
TEST_P(DeleteSubstringGrowth, IsLinearInTheInventory) {
    const GrowthCase& c = GetParam();
    // 1 << 20 is 1048576 bytes.
    constexpr std::size_t kMegabyte = 1 << 20;
    std::size_t once = 0;
    std::size_t twice = 0;
    const std::string small = c.text(kMegabyte);
    const std::string large = c.text(2 * kMegabyte);
    Engine::DeleteSubstring(small, c.part, once);
    Engine::DeleteSubstring(large, c.part, twice);
    EXPECT_LE(twice, 2 * once + 2 * c.part.size());
    EXPECT_LE(once, 3 * (small.size() + c.part.size()));
    EXPECT_LE(twice, 3 * (large.size() + c.part.size()));
}

// "nested_pairs" removes the middle "ab" each time and forms the next one, until the text is
// empty. The 999 "a" then "c" blocks almost match the 1000-byte part but never do. "aaab" overlaps
// itself but never occurs in a run of "a".
const GrowthCase kGrowthCases[] = {
    {"every_byte_removed", [](std::size_t n) { return std::string(n, 'a'); }, "a"},
    {"nested_pairs",
     [](std::size_t n) { return std::string(n / 2, 'a') + std::string(n / 2, 'b'); }, "ab"},
    {"long_part_almost_matching",
     [](std::size_t n) {
         std::string t;
         // Whole 1000-byte blocks are appended, so the text can overshoot n by up to 999 bytes.
         // The bounds use small.size() and large.size(), not the requested size.
         while (t.size() < n)
             t += std::string(999, 'a') + "c";
         return t;
     },
     std::string(1000, 'a')},
    {"self_overlapping_part", [](std::size_t n) { return std::string(n, 'a'); }, "aaab"},
};

INSTANTIATE_TEST_SUITE_P(Engine, DeleteSubstringGrowth, ::testing::ValuesIn(kGrowthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A game in a temporary folder and an engine on it.

class EngineFixture {
public:
    // Members are initialised in declaration order, m_folder then m_store then engine. The file
    // therefore exists before the store opens it, and the engine gets a live store. The title
    // block is read before any test step.
    explicit EngineFixture(std::string_view game, int columns = Screen::kDefaultColumns)
        : m_store(writeLines(m_folder, "game.pgt", game)), engine(m_store, columns) {
        engine.readTitleBlock();
    }

    // Collects every one of the Screen::kRows rows, empty ones included, for whole-grid
    // comparison.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int r = 0; r < Screen::kRows; ++r)
            out.push_back(engine.screen().row(r));
        return out;
    }

private:
    TempFolder m_folder;
    ProfileStore m_store;

public:
    Engine engine;
};

// ---------------------------------------------------------------------------------------------
// Inventory update

struct InventoryCase {
    // before is the inventory going in. add, remove1 and remove2 become the paragraph's Dodaj,
    // Usun1 and Usun2. after is the expected inventory.
    const char* name;
    std::string before;
    std::string add, remove1, remove2;
    std::string after;
    friend void PrintTo(const InventoryCase& c, std::ostream* os) { *os << c.name; }
};

class InventoryTest : public ::testing::TestWithParam<InventoryCase> {};

TEST_P(InventoryTest, AddsThenRemoves) {
    const InventoryCase& c = GetParam();
    // All three entries are always written, empty ones included, so the case for empty entries is
    // an actual empty value rather than an absent key.
    EngineFixture f("[5]\nText=t\nDodaj=" + c.add + "\nUsun1=" + c.remove1 +
                    "\nUsun2=" + c.remove2 + "\n");
    f.engine.Inventory = c.before;
    f.engine.LadujParagraf(5);
    EXPECT_EQ(f.engine.Inventory, c.after);
}

// Dodaj is appended verbatim, with no separator added. Adding comes first, so "[key]" is added and
// then removed. Usun1 runs before Usun2: "abc" minus "b" is "ac", and then "ac" goes.
const InventoryCase kInventoryCases[] = {
    {"AppendsWithItsOwnSeparator", "lamp", ", rope", "", "", "lamp, rope"},
    {"AppendsWithoutASeparator", "lamp", "rope", "", "", "lamprope"},
    {"AddBeforeRemove", "", "[key]", "[key]", "", ""},
    {"Remove1BeforeRemove2", "abc", "", "b", "ac", ""},
    {"RemoveFormedByDeletion", "aabb", "", "ab", "", ""},
    {"RemoveIsCaseSensitive", "lamp", "", "Lamp", "", "lamp"},
    {"EmptyEntriesChangeNothing", "lamp", "", "", "", "lamp"},
    {"RemoveOfAbsentText", "lamp", "", "rope", "rope", "lamp"},
};

INSTANTIATE_TEST_SUITE_P(Engine, InventoryTest, ::testing::ValuesIn(kInventoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine keeps no record of visited paragraphs, so every entry applies Dodaj again.
TEST(EngineTest, EnteringTheSameParagraphTwiceAddsTwice) {
    EngineFixture f("[1]\nText=t\nDodaj=[k]\n");
    f.engine.LadujParagraf(1);
    f.engine.LadujParagraf(1);
    EXPECT_EQ(f.engine.Inventory, "[k][k]");
}

// Paragraph 0 first clears the "[lamp]" from paragraph 1. It then adds "[map]" and removes "map",
// which leaves "[]".
TEST(EngineTest, StartScreenEmptiesTheInventoryThenAppliesItsOwnTexts) {
    EngineFixture f("[0]\nDodaj=[map]\nUsun1=map\n[1]\nText=t\nDodaj=[lamp]\n");
    f.engine.LadujParagraf(1);
    f.engine.LadujParagraf(0);
    EXPECT_EQ(f.engine.Inventory, "[]");
}

// With an empty inventory, row 20 stays blank instead of showing the "Ekwipunek: " label.
TEST(EngineTest, InventoryEmptiedByARemoveLeavesRow20Blank) {
    EngineFixture f("[1]\nText=t\nUsun1=ab\n");
    f.engine.Inventory = "aabb";
    f.engine.LadujParagraf(1);
    EXPECT_EQ(f.engine.Inventory, "");
    EXPECT_EQ(f.engine.screen().row(20), "");
}

// ---------------------------------------------------------------------------------------------
// Screen rows

const char* const kTitle = "[Glowne]\nNazwa=Gra\nNaglowek1=H1\nNaglowek2=H2\nNaglowek3=H3\n";

struct RowsCase {
    const char* name;
    std::string game;
    std::int32_t paragraph;
    std::string inventory;                         // set before the load (paragraph 0 empties it)
    // Rows are listed as (row, text) pairs so that each case names only the rows it fills.
    std::vector<std::pair<int, std::string>> rows; // every other row of 0..21 is empty
    friend void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
};

class RowsTest : public ::testing::TestWithParam<RowsCase> {};

// Rows a case does not list are expected to be empty, and the screen must hold exactly kRows
// display lines.
TEST_P(RowsTest, DrawsTheGrid) {
    const RowsCase& c = GetParam();
    EngineFixture f(c.game);
    f.engine.Inventory = c.inventory;
    f.engine.LadujParagraf(c.paragraph);
    std::vector<std::string> expected(Screen::kRows);
    for (const auto& [row, text] : c.rows)
        expected[row] = text;
    EXPECT_EQ(f.rows(), expected);
    EXPECT_EQ(f.engine.screen().displayLines().size(), static_cast<std::size_t>(Screen::kRows));
}

// With the header on, H1 to H3 fill rows 0 to 2 and the text starts on row 4. With it off, the
// text starts on row 0. A non-numeric Naglowek, or no title block at all, keeps the header on.
// Choice k goes on row 15+k, and an empty or absent label leaves its row blank even when a target
// exists. The inventory goes on row 20. The start screen shows LiniaN on row N-1, hides Text and
// empties the inventory.
const RowsCase kRowsCases[] = {
    {"HeaderOn",
     std::string(kTitle) + "Naglowek=1\n[7]\nText=Body\nPierwsza=Go\nPierwszaNr=1\n",
     7,
     "",
     {{0, "H1"}, {1, "H2"}, {2, "H3"}, {4, "Body"}, {16, "1 > Go"}}},
    {"HeaderOff",
     std::string(kTitle) + "Naglowek=0\n[7]\nText=Body\nPierwsza=Go\n",
     7,
     "",
     {{0, "Body"}, {16, "1 > Go"}}},
    {"HeaderNonNumericCountsAsOn",
     std::string(kTitle) + "Naglowek=tak\n[7]\nText=Body\n",
     7,
     "",
     {{0, "H1"}, {1, "H2"}, {2, "H3"}, {4, "Body"}}},
    {"NoTitleBlockHasTheHeaderOnWithBlankRows", "[7]\nText=Body\n", 7, "", {{4, "Body"}}},
    {"StartScreenShowsTheLogoOnly",
     std::string(kTitle) + "[0]\nLinia1=L1\nLinia2= L2\nLinia10=L10\nText=hidden\n"
                           "Pierwsza=Nowa gra\nTrzecia=Koniec\n",
     0,
     "old",
     {{0, "L1"}, {1, " L2"}, {9, "L10"}, {16, "1 > Nowa gra"}, {18, "3 > Koniec"}}},
    {"ChoiceRowsKeepTheirPlaces",
     "[3]\nText=t\nPierwsza=One\nDruga=\nTrzecia=Three\nCzwartaNr=9\n",
     3,
     "",
     {{4, "t"}, {16, "1 > One"}, {18, "3 > Three"}}},
    {"FourthChoiceOnRow19", "[3]\nText=t\nCzwarta=Four\n", 3, "", {{4, "t"}, {19, "4 > Four"}}},
    {"InventoryRow",
     "[3]\nText=t\nDodaj=, rope\n",
     3,
     "lamp",
     {{4, "t"}, {20, "Ekwipunek: lamp, rope"}}},
    {"MissingParagraphShowsTheErrorText",
     std::string(kTitle),
     42,
     "lamp",
     {{0, "H1"}, {1, "H2"}, {2, "H3"}, {4, kBad}, {20, "Ekwipunek: lamp"}}},
    {"MissingTextWithLabelsShowsTheErrorTextAndTheLabels",
     "[3]\nPierwsza=One\n",
     3,
     "",
     {{4, kBad}, {16, "1 > One"}}},
    {"EmptyTextIsEmpty", "[3]\nText=\n", 3, "", {}},
    {"NegativeParagraphNumber", "[-5]\nText=minus\n", -5, "", {{4, "minus"}}},
};

INSTANTIATE_TEST_SUITE_P(Engine, RowsTest, ::testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineTest, TextLongerThanTwelveDisplayLinesRunsUnderTheChoices) {
    // Fourteen words of nine letters and a blank, one word per display line at ten columns:
    // the text takes display lines 4 to 17. Choice 1 replaces what stands on display line 16
    // (the word "m") and joins the rest of the text, which wraps again below it; choice 3 and
    // the inventory then land on the empty rows as they stand after that.
    std::string text;
    // Each word is nine copies of the letter 'a'+i and a blank, ten bytes, which exactly fills a
    // ten-column display line.
    for (int i = 0; i < 14; ++i)
        text += std::string(9, static_cast<char>('a' + i)) + " ";
    EngineFixture f("[1]\nText=" + text + "\nPierwsza=x\nTrzecia=y\nDodaj=k\n", 10);
    f.engine.LadujParagraf(1);
    const Screen& s = f.engine.screen();
    // The first twelve words stand unchanged on rows 4 to 15.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s.row(4 + i), std::string(9, static_cast<char>('a' + i)) + " ") << i;
    EXPECT_EQ(s.row(16), "1 > ");
    EXPECT_EQ(s.row(17), "xnnnnnnnnn ");
    EXPECT_EQ(s.row(18), "3 > y");
    EXPECT_EQ(s.row(19), "");
    EXPECT_EQ(s.row(20), "Ekwipunek: ");
    EXPECT_EQ(s.row(21), "k");
    EXPECT_EQ(s.text().find("mmmm"), std::string::npos);
}

// Twelve ten-byte words fill rows 4 to 15 exactly, so rows 16 to 21 are free for the choices and
// the inventory.
TEST(EngineTest, TextOfTwelveDisplayLinesLeavesTheChoicesInPlace) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += std::string(9, static_cast<char>('a' + i)) + " ";
    EngineFixture f("[1]\nText=" + text + "\nPierwsza=x\nCzwarta=y\nDodaj=k\n", 10);
    f.engine.LadujParagraf(1);
    const Screen& s = f.engine.screen();
    EXPECT_EQ(s.row(15), "lllllllll ");
    EXPECT_EQ(s.row(16), "1 > x");
    EXPECT_EQ(s.row(19), "4 > y");
    EXPECT_EQ(s.row(20), "Ekwipunek: ");
    EXPECT_EQ(s.row(21), "k");
}

TEST(EngineTest, TextFarWiderThanTheScreenWrapsWithoutLimit) {
    // A paragraph of 200 000 characters without a blank is cut at every 74th; each row written
    // over it replaces one display line of it and joins the rest, which wraps after the row's
    // last blank.
    const std::string text(200000, 'x');
    EngineFixture f("[1]\nText=" + text + "\nPierwsza=a\nDodaj=k\n");
    f.engine.LadujParagraf(1);
    const Screen& s = f.engine.screen();
    // Rows 4 to 15 hold full 74-byte cuts of the text.
    EXPECT_EQ(s.row(4), std::string(74, 'x'));
    EXPECT_EQ(s.row(15), std::string(74, 'x'));
    EXPECT_EQ(s.row(16), "1 > ");
    EXPECT_EQ(s.row(17), "a" + std::string(73, 'x'));
    EXPECT_EQ(s.row(20), "Ekwipunek: ");
    EXPECT_EQ(s.row(21), "k" + std::string(73, 'x'));
    const std::string all = s.text();
    // Rows 16 and 20 each replaced one 74-byte display line of "x", so exactly two such lines are
    // lost from the text.
    EXPECT_EQ(std::count(all.begin(), all.end(), 'x'), 200000 - 2 * 74);
}

// At ten columns the first header line wraps to "aaaa bbbb " and "cccc". Row 1 then receives
// Naglowek2, so "cccc" is overwritten, not pushed down.
TEST(EngineTest, WrappedHeaderLineHasItsContinuationReplaced) {
    EngineFixture f("[Glowne]\nNaglowek1=aaaa bbbb cccc\nNaglowek2=H2\n[1]\nText=t\n", 10);
    f.engine.LadujParagraf(1);
    EXPECT_EQ(f.engine.screen().row(0), "aaaa bbbb ");
    EXPECT_EQ(f.engine.screen().row(1), "H2");
    EXPECT_EQ(f.engine.screen().row(4), "t");
}

// ---------------------------------------------------------------------------------------------
// Title block, paragraph state and reserved targets

TEST(EngineTest, TitleBlockDefaults) {
    // Without a [Glowne] section every title entry takes its default and the header is on.
    EngineFixture f("[0]\nLinia1=x\n");
    EXPECT_EQ(f.engine.GameName, "Gra bez nazwy");
    EXPECT_EQ(f.engine.AuthorPage, "Brak");
    EXPECT_EQ(f.engine.AuthorMail, "Brak");
    EXPECT_EQ(f.engine.AuthorText, "Brak autora");
    EXPECT_TRUE(f.engine.HeaderShown);
}

TEST(EngineTest, EmptyTitleEntriesAreEmptyNotDefaults) {
    // Entries that are present but empty give empty strings, not the defaults, and Naglowek=0
    // turns the header off.
    EngineFixture f("[Glowne]\nNazwa=\nStronaWWW=\nEMail=\nAutor=\nNaglowek=0\n");
    EXPECT_EQ(f.engine.GameName, "");
    EXPECT_EQ(f.engine.AuthorPage, "");
    EXPECT_EQ(f.engine.AuthorMail, "");
    EXPECT_EQ(f.engine.AuthorText, "");
    EXPECT_FALSE(f.engine.HeaderShown);
}

TEST(EngineTest, FileThatIsNoProfileFilePlaysAsAnEmptyGame) {
    // The length 24 is given explicitly so the embedded NUL bytes are kept in the file instead of
    // ending the string.
    EngineFixture f(std::string("\x7F"
                                "ELF\x02\x01\x01\0\0binary junk ] = [",
                                24));
    EXPECT_EQ(f.engine.GameName, "Gra bez nazwy");
    f.engine.LadujParagraf(0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(f.engine.hasChoice(k));
    // All 22 rows are empty, joined by 21 newlines.
    EXPECT_EQ(f.engine.screen().text(), std::string(21, '\n'));
}

// "12a" and the empty text read as 0, the "0x" prefix is accepted so "0x1A" is 26, and "-2" is
// kept as written.
TEST(EngineTest, TargetsThatAreNoIntegersReadAsZero) {
    EngineFixture f("[1]\nText=t\nPierwsza=a\nPierwszaNr=12a\nDruga=b\nDrugaNr=\nTrzecia=c\n"
                    "TrzeciaNr=0x1A\nCzwarta=d\nCzwartaNr=-2\n");
    f.engine.LadujParagraf(1);
    EXPECT_EQ(f.engine.ChoiceTargets, (std::array<std::int32_t, 4>{0, 0, 26, -2}));
}

// Paragraph 2 has no entries, so every field resets to empty or 0. The inventory keeps the "z"
// added by paragraph 1, because nothing removes it.
TEST(EngineTest, EveryFieldIsReplacedAtTheNextLoad) {
    EngineFixture f("[1]\nText=one\nPierwsza=a\nPierwszaNr=2\nUsun1=x\nUsun2=y\nDodaj=z\n[2]\n");
    f.engine.LadujParagraf(1);
    f.engine.LadujParagraf(2);
    EXPECT_EQ(f.engine.ParagraphText, kBad);
    EXPECT_EQ(f.engine.ChoiceLabels, (std::array<std::string, 4>{}));
    EXPECT_EQ(f.engine.ChoiceTargets, (std::array<std::int32_t, 4>{}));
    EXPECT_EQ(f.engine.RemoveText1, "");
    EXPECT_EQ(f.engine.RemoveText2, "");
    EXPECT_EQ(f.engine.AddText, "");
    EXPECT_EQ(f.engine.CurrentParagraph, 2);
    EXPECT_EQ(f.engine.Inventory, "z");
}

// The hook sees CurrentParagraph still 0, since nothing was loaded before. The section [-1] is
// then loaded like any other.
TEST(EngineTest, EndCallsTheHookAndStillLoadsSectionMinusOne) {
    EngineFixture f("[-1]\nText=Koniec\nDodaj=!\n");
    int ended = 0;
    f.engine.onEnd = [&] {
        ++ended;
        EXPECT_EQ(f.engine.CurrentParagraph, 0); // the hook comes first
    };
    f.engine.LadujParagraf(-1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(f.engine.CurrentParagraph, -1);
    EXPECT_EQ(f.engine.Inventory, "!");
    EXPECT_EQ(f.engine.screen().row(4), "Koniec");
}

// Target -2 only calls onLoad. The paragraph, its fields, the inventory and the screen all stay as
// paragraph 1 left them.
TEST(EngineTest, LoadTargetOnlyCallsTheHook) {
    EngineFixture f("[1]\nText=one\nDodaj=x\n[-2]\nText=never\nDodaj=y\n");
    f.engine.LadujParagraf(1);
    const std::string screen = f.engine.screen().text();
    int loads = 0;
    f.engine.onLoad = [&] { ++loads; };
    f.engine.LadujParagraf(-2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(f.engine.CurrentParagraph, 1);
    EXPECT_EQ(f.engine.Inventory, "x");
    EXPECT_EQ(f.engine.ParagraphText, "one");
    EXPECT_EQ(f.engine.screen().text(), screen);
}

// With neither hook set, -2 does nothing and -1 still loads the section.
TEST(EngineTest, UnsetHooksDoNothing) {
    EngineFixture f("[-1]\nText=end\n");
    f.engine.LadujParagraf(-2);
    f.engine.LadujParagraf(-1);
    EXPECT_EQ(f.engine.CurrentParagraph, -1);
}

// The file is rewritten between the two loads, so the second load must read the file again. The
// longer text also shows it does not reuse the first read.
TEST(EngineTest, EachParagraphIsReadWhenItIsEntered) {
    TempFolder folder;
    const std::string path = writeLines(folder, "g.pgt", "[1]\nText=before\n");
    ProfileStore store(path);
    Engine engine(store);
    engine.LadujParagraf(1);
    writeLines(folder, "g.pgt", "[1]\nText=after, longer\n");
    engine.LadujParagraf(1);
    EXPECT_EQ(engine.screen().row(4), "after, longer");
}

// ---------------------------------------------------------------------------------------------
// The number typed into the input line

struct IntCase {
    std::string text;
    std::int32_t value;
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.text; }
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

// The input line accepts plain decimals, including negatives.
TEST_P(StrToIntTest, Converts) {
    EXPECT_EQ(velmora::StrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Engine, StrToIntTest,
                         ::testing::Values(IntCase{"1", 1}, IntCase{"4", 4}, IntCase{"0", 0},
                                           IntCase{"9", 9}, IntCase{"-7", -7}));

class StrToIntErrorTest : public ::testing::TestWithParam<std::string> {};

// The error is a std::invalid_argument whose message quotes the text as given, with no conversion
// to UTF-8.
TEST_P(StrToIntErrorTest, ThrowsTheConversionError) {
    try {
        velmora::StrToInt(GetParam());
        FAIL() << "no error for '" << GetParam() << "'";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "'" + GetParam() + "' is not a valid integer value");
    }
}

// Rejected are: letters, a blank, a lone minus, empty input, a digit followed by a letter, and a
// non-ASCII byte.
INSTANTIATE_TEST_SUITE_P(Engine, StrToIntErrorTest,
                         ::testing::Values("a", " ", "-", "", "1a", "\xB1"));

} // namespace
