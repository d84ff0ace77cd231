// The preview of the reader's screen (ScreenPreview.h) against the player's own screen for the
// same paragraph and inventory, its marked rows for a text that overflows, and the outline's
// states (Outline.h) against the checker's findings.
#include "ScreenPreview.h"

#include "Checker.h"
#include "Cp1250.h"
#include "Engine.h"
#include "FileBytes.h"
#include "Outline.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

namespace {

// Turns a UTF-8 source literal into the cp1250 bytes that the preview, the engine and the checker
// all work on. Every literal passed here uses only letters that cp1250 has.
std::string w(std::string_view utf8) {
    return *cp1250::fromUtf8(utf8);
}

// `lines` display lines of text at 74 columns: seven ten-byte words make one.
std::string textOfLines(int lines) {
    std::string out;
    // Each "abcdefghi " is 10 bytes, so seven make 70 columns and an eighth would reach 80, past
    // 74. Every display line therefore wraps after exactly seven words.
    for (int i = 0; i < lines * 7; ++i)
        out += "abcdefghi ";
    return out;
}

// One preview case: the input and how many text rows the choices should cover.
struct PreviewCase {
    std::string name;
    preview::Input input;
    int lostRows;
};
// Lets gtest print a failing parameter by its name.
std::ostream& operator<<(std::ostream& os, const PreviewCase& c) {
    return os << c.name;
}

// The header has a title, a rule of dashes and an empty third line. Choices 1 and 3 have labels,
// and 2 and 4 are empty.
preview::Input input(std::string text, bool headerShown = true) {
    preview::Input in;
    in.title.header = {w("Wyprawa po złote runo"), "--------------------", ""};
    in.title.headerShown = headerShown;
    in.paragraph.text = std::move(text);
    in.paragraph.labels = {w("Idź na północ"), "", w("Wróć"), ""};
    return in;
}

// The expected losses follow from 12 rows of room with the header shown: 15 lines lose 3 and 25
// lose 13. With the header hidden, 17 lines lose 1, which gives 16 rows of room. Without any
// choice labels, 14 lines still lose 2. A 90-byte header line wider than 74 columns costs no text
// row.
std::vector<PreviewCase> previewCases() {
    std::vector<PreviewCase> cases;
    cases.push_back({"short_text", input(w("Stoisz przed bramą zamku.")), 0});
    auto inventory = input(w("Podnosisz miecz."));
    inventory.inventory = w("lina, mapa, ");
    inventory.paragraph.add = w("miecz, ");
    inventory.paragraph.remove1 = w("mapa, ");
    cases.push_back({"inventory_added_and_removed", inventory, 0});
    cases.push_back({"fills_the_room", input(textOfLines(12)), 0});
    cases.push_back({"three_rows_lost", input(textOfLines(15)), 3});
    cases.push_back({"past_the_last_row", input(textOfLines(25)), 13});
    cases.push_back({"header_hidden", input(textOfLines(17), false), 1});
    auto noChoices = input(textOfLines(14));
    noChoices.paragraph.labels = {"", "", "", ""};
    noChoices.inventory = "klucz";
    cases.push_back({"no_choices", noChoices, 2});
    auto wide = input(w("Krótko."));
    wide.title.header[0] = std::string(90, '=');
    cases.push_back({"wide_header_line", wide, 0});
    return cases;
}

// The same paragraph saved as paragraph 5 of a game, with its header.
std::string gameOf(const preview::Input& in) {
    // Writes the game the way a saved file looks, with CR LF line ends. [0] leads straight to
    // paragraph 5, and every choice target is -1, so the engine shows exactly this paragraph.
    std::string g =
        "[Glowne]\r\nNaglowek=" + std::string(in.title.headerShown ? "1" : "0") + "\r\n";
    for (int i = 0; i < 3; ++i)
        g += "Naglowek" + std::to_string(i + 1) + "=" + in.title.header[i] + "\r\n";
    g += "[0]\r\nPierwsza=Start\r\nPierwszaNr=5\r\n[5]\r\nText=" + in.paragraph.text + "\r\n";
    // The keys follow the order of labels[0..3]. Each one is written even when its label is empty,
    // with a `Nr=-1` target.
    const char* keys[] = {"Pierwsza", "Druga", "Trzecia", "Czwarta"};
    for (int k = 0; k < 4; ++k)
        g += std::string(keys[k]) + "=" + in.paragraph.labels[k] + "\r\n" + keys[k] + "Nr=-1\r\n";
    g += "Dodaj=" + in.paragraph.add + "\r\nUsun1=" + in.paragraph.remove1 +
         "\r\nUsun2=" + in.paragraph.remove2 + "\r\n";
    return g;
}

class PreviewTable : public ::testing::TestWithParam<PreviewCase> {};

// Loads the same game from a real file into the player's engine and compares every one of
// Screen::kRows rows and the resulting inventory.
TEST_P(PreviewTable, rowsAreThePlayersScreenForTheSameParagraphAndInventory) {
    const auto& c = GetParam();
    TempFolder folder;
    const auto path = folder.file("gra.pgt");
    writeFileAtomic(path, gameOf(c.input));
    const ProfileStore store(path);
    Engine engine(store);
    // The title block is read first, so the header settings are in force when the paragraph is
    // drawn.
    engine.readTitleBlock();
    // The starting inventory is set before the paragraph loads, so that the paragraph's Dodaj and
    // Usun1 act on it.
    engine.Inventory = c.input.inventory;
    engine.LadujParagraf(5);

    const auto result = preview::draw(c.input);
    ASSERT_EQ(result.rows.size(), std::size_t(Screen::kRows));
    for (int r = 0; r < Screen::kRows; ++r)
        EXPECT_EQ(result.rows[r], engine.screen().row(r)) << "row " << r;
    EXPECT_EQ(result.inventory, engine.Inventory);
}

// Ties two separate computations together: the checker reports TextOverflow on section "5" exactly
// when the preview loses rows.
TEST_P(PreviewTable, lostRowsAgreeWithTheCheckersOverflowFinding) {
    const auto& c = GetParam();
    const auto result = preview::draw(c.input);
    EXPECT_EQ(result.lostRows(), c.lostRows);
    const auto findings = check::checkGame(gameOf(c.input));
    const bool overflow = std::any_of(findings.begin(), findings.end(), [](const auto& f) {
        return f.rule == check::Rule::TextOverflow && f.section == "5";
    });
    EXPECT_EQ(overflow, result.lostRows() > 0);
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, PreviewTable, ::testing::ValuesIn(previewCases()),
                         [](const auto& info) { return info.param.name; });

// Fifteen lines in 12 rows lose 3. The marked rows are 16, 17 and 18, where the choices are
// written over the text.
TEST(Preview, marksTheRowsTheChoicesWriteOverAndSaysHowManyAreLost) {
    const auto result = preview::draw(input(textOfLines(15)));
    EXPECT_EQ(result.textRows, 15);
    EXPECT_EQ(result.roomRows, 12);
    std::vector<int> marked;
    for (int r = 0; r < Screen::kRows; ++r)
        if (result.lost[r])
            marked.push_back(r);
    EXPECT_EQ(marked, (std::vector<int>{16, 17, 18}));
    // The choice the player writes on row 16 lands inside the text and is wrapped with it: the
    // reader sees neither the text's rows nor the choice's row as written.
    const auto whole = Screen::choiceLine(1, w("Idź na północ"));
    // The first choice is never seen as the player writes it, because it merges into the wrapped
    // text instead.
    EXPECT_EQ(std::count(result.rows.begin(), result.rows.end(), whole), 0);
    EXPECT_NE(result.rows[16], textOfLines(1));
    EXPECT_NE(result.rows[16].find(w("Idź")), std::string::npos);
    EXPECT_EQ(preview::summary(result),
              "Tekst zajmuje 15 z 12 wierszy; utracone wiersze: 3 (zasłonięte przez wybory, "
              "zaznaczone).");
}

// Ten lines in 12 rows leave freeRows = 12 − 10 = 2, and no row is marked.
TEST(Preview, aTextThatFitsMarksNothingAndSaysWhatIsLeft) {
    const auto result = preview::draw(input(textOfLines(10)));
    EXPECT_EQ(std::count(result.lost.begin(), result.lost.end(), true), 0);
    EXPECT_EQ(result.freeRows(), 2);
    EXPECT_EQ(preview::summary(result), "Tekst zajmuje 10 z 12 wierszy; wolne wiersze: 2.");
}

// A game with one paragraph in each state.
std::string outlineGame() {
    // One paragraph per state. Paragraph 1 ends the game through Druga=-1, 2 has no way in, 3
    // points to the absent 99, 4 has empty text, 5 runs 17 lines, and 6 has no choices. Paragraph
    // 1's long text exercises the cut of its first words.
    return w("[Glowne]\r\nNaglowek=0\r\n"
             "[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n"
             "[1]\r\nText=Początek drogi, która wiedzie daleko przez góry i lasy aż do morza "
             "i jeszcze dalej\r\n"
             "Pierwsza=Dalej\r\nPierwszaNr=3\r\nDruga=Koniec\r\nDrugaNr=-1\r\n"
             "Trzecia=Pusty\r\nTrzeciaNr=4\r\nCzwarta=Długi\r\nCzwartaNr=5\r\n"
             "[2]\r\nText=Nikt tu nie trafi\r\nPierwsza=Wróć\r\nPierwszaNr=1\r\n"
             "[3]\r\nText=Most\r\nPierwsza=Skok\r\nPierwszaNr=99\r\nDruga=Do 6\r\nDrugaNr=6\r\n"
             "[4]\r\nText=\r\nPierwsza=Wróć\r\nPierwszaNr=1\r\n"
             "[5]\r\nText=") +
           textOfLines(17) +
           w("\r\nPierwsza=Wróć\r\nPierwszaNr=1\r\n"
             "[6]\r\nText=Ślepy zaułek\r\n");
}

// Rows come out in paragraph order, with [Glowne] and [0] left out.
TEST(Outline, rowsNumbersWordsChoicesAndStates) {
    const auto rows = outline::outlineOf(outlineGame());
    ASSERT_EQ(rows.size(), 6u);
    std::vector<std::int32_t> numbers;
    for (const auto& r : rows)
        numbers.push_back(r.number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rows[0].choices, 4);
    // The text is cut at a word boundary after "do", before "morza", and one byte is appended to
    // mark the cut.
    EXPECT_EQ(rows[0].firstWords,
              w("Początek drogi, która wiedzie daleko przez góry i lasy aż do") + "\x85");
    // These checks use == rather than a bit test, so each paragraph must carry exactly one state
    // and no extra bits.
    EXPECT_EQ(rows[0].states, unsigned(outline::Ending));
    EXPECT_EQ(rows[1].states, unsigned(outline::Unreachable));
    EXPECT_EQ(rows[2].states, unsigned(outline::MissingTarget));
    EXPECT_EQ(rows[3].states, unsigned(outline::Empty));
    EXPECT_EQ(rows[4].states, unsigned(outline::Overflow));
    EXPECT_EQ(rows[5].states, unsigned(outline::Stuck));
    EXPECT_EQ(rows[5].choices, 0);
    // statesText joins the names of the set bits with ", ".
    EXPECT_EQ(outline::statesText(outline::Ending | outline::Empty), "zakończenie, pusty");
}

// For every row and every mapped rule, the checker has a finding on that section exactly when the
// row's matching state bit is set. Ending has no checker rule, so it is not in the map.
TEST(Outline, statesAreTheCheckersFindingsOnEachParagraph) {
    const auto bytes = outlineGame();
    const auto findings = check::checkGame(bytes);
    const auto rows = outline::outlineOf(bytes, findings);
    const std::pair<check::Rule, outline::State> map[] = {
        {check::Rule::Unreachable, outline::Unreachable},
        {check::Rule::MissingTarget, outline::MissingTarget},
        {check::Rule::EmptyText, outline::Empty},
        {check::Rule::TextOverflow, outline::Overflow},
        {check::Rule::Stuck, outline::Stuck},
    };
    for (const auto& row : rows)
        for (const auto& [rule, state] : map) {
            const bool found =
                std::any_of(findings.begin(), findings.end(), [&, rule = rule](const auto& f) {
                    return f.rule == rule && f.section == row.section;
                });
            EXPECT_EQ(found, (row.states & state) != 0)
                << "paragraph " << row.number << ", " << check::ruleName(rule);
        }
}

} // namespace
