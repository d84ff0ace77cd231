// The game checker on fixture games: each plants the findings its folder name says.
#include "Checker.h"
#include "Cp1250.h"
#include "GameStats.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace velmora::check {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
    return (fs::path(VELMORA_TEST_DATA) / "check" / name / "game.pgt").string();
}

struct Expected {
    int line;
    Rule rule;
    bool operator<(const Expected& o) const {
        return std::tie(line, rule) < std::tie(o.line, o.rule);
    }
    bool operator==(const Expected& o) const { return line == o.line && rule == o.rule; }
};

std::ostream& operator<<(std::ostream& os, const Expected& e) {
    return os << e.line << ':' << ruleName(e.rule);
}

struct CheckCase {
    std::string folder;
    std::vector<Expected> findings;
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c) {
    return os << c.folder;
}

class CheckerFixtureTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckerFixtureTest, ReportsExactlyThePlantedFindings) {
    const auto& c = GetParam();
    const auto findings = checkFile(fixture(c.folder));
    ASSERT_TRUE(findings) << "fixture missing: " << fixture(c.folder);

    std::vector<Expected> got;
    for (const auto& f : *findings) {
        got.push_back({f.line, f.rule});
        EXPECT_EQ(f.severity, severityOf(f.rule));
        EXPECT_FALSE(f.message.empty());
        EXPECT_TRUE(cp1250::fromUtf8(cp1250::toUtf8(f.message))) << f.message;
    }
    EXPECT_TRUE(std::is_sorted(findings->begin(), findings->end(),
                               [](const auto& a, const auto& b) { return a.line < b.line; }));
    auto want = c.findings;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

const std::vector<CheckCase> kCases = {
    {"clean", {}},
    {"missing_target", {{24, Rule::MissingTarget}}},
    {"stuck", {{20, Rule::Stuck}}},
    {"stuck_start",
     {{5, Rule::Stuck}, {7, Rule::Unreachable}, {14, Rule::Unreachable}, {19, Rule::Unreachable}}},
    {"no_start",
     {{0, Rule::Stuck}, {5, Rule::Unreachable}, {12, Rule::Unreachable}, {17, Rule::Unreachable}}},
    {"bad_names",
     {{31, Rule::UnreachableName},
      {33, Rule::UnreachableName},
      {35, Rule::UnreachableName},
      {37, Rule::UnreachableName},
      {39, Rule::UnreachableName},
      {41, Rule::UnreachableName},
      {43, Rule::UnreachableName}}},
    // "[glowne]" hides behind "[Glowne]"; "[ż]" behind "[Ż]" (Windows-1250 letters fold too).
    {"case_twin", {{31, Rule::CaseTwin}, {33, Rule::UnreachableName}, {35, Rule::CaseTwin}}},
    {"text_overflow", {{26, Rule::TextOverflow}}},
    // The same text fits the sixteen rows above the choices when the header is off.
    {"overflow_header_off", {}},
    // A wrapped header line is covered by the next header row: the text does not move down.
    {"overflow_wide_header", {{3, Rule::WideLine}}},
    {"unreachable", {{31, Rule::Unreachable}}},
    {"empty_target", {{30, Rule::EmptyTarget}}},
    {"target_without_label", {{31, Rule::TargetWithoutLabel}}},
    {"non_decimal_target",
     {{18, Rule::NonDecimalTarget},
      {19, Rule::NonDecimalTarget},
      {24, Rule::NonDecimalTarget},
      {30, Rule::NonDecimalTarget}}},
    {"empty_text", {{26, Rule::EmptyText}, {31, Rule::EmptyText}, {31, Rule::Unreachable}}},
    {"remove_never_added", {{23, Rule::RemoveNeverAdded}}},
    {"wide_line", {{3, Rule::WideLine}, {6, Rule::WideLine}}},
    {"wide_header_hidden", {}},
    {"duplicate_key", {{16, Rule::DuplicateKey}}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, CheckerFixtureTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.folder; });

class ExampleGameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleGameTest, ReportsNothing) {
    const auto findings = checkFile((fs::path(VELMORA_EXAMPLES) / GetParam()).string());
    ASSERT_TRUE(findings);
    for (const auto& f : *findings)
        ADD_FAILURE() << f.line << ": " << cp1250::toUtf8(f.message);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleGameTest, ::testing::Values("zamek.pgt", "wyprawa.pgt"),
                         [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

// A file saved as UTF-8 instead of Windows-1250: one warning, on the line of the byte-order mark
// or of the first UTF-8 letter; a Windows-1250 file (or one that is no UTF-8) gets none.
struct EncodingCase {
    const char* name;
    std::string bytes;
    int line; // 0: no warning
    bool mark;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, WarnsOnceOnTheLineOfTheFirstSign) {
    const EncodingCase& c = GetParam();
    const std::string game = c.bytes + "[0]\r\nPierwsza=Dalej\r\nPierwszaNr=0\r\n";
    std::vector<Finding> warnings;
    for (const auto& f : checkGame(game))
        if (f.rule == Rule::Utf8File)
            warnings.push_back(f);
    if (c.line == 0) {
        EXPECT_TRUE(warnings.empty()) << cp1250::toUtf8(warnings.front().message);
        return;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].line, c.line);
    EXPECT_EQ(warnings[0].severity, Severity::Warning);
    const std::string message = cp1250::toUtf8(warnings[0].message);
    EXPECT_NE(message.find("UTF-8"), std::string::npos) << message;
    EXPECT_NE(message.find("Windows-1250"), std::string::npos) << message;
    EXPECT_EQ(message.find("BOM") != std::string::npos, c.mark) << message;
}

const EncodingCase kEncodingCases[] = {
    {"bom_and_ascii", "\xEF\xBB\xBF[Glowne]\r\nNazwa=Gra\r\n", 1, true},
    {"bom_and_polish", "\xEF\xBB\xBF[Glowne]\r\nNazwa=Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n", 1,
     true},
    {"utf8_on_line_3", "[Glowne]\r\nAutor=Jan\r\nNazwa=G\xC4\x99\xC5\x9Bl\r\n", 3, false},
    {"utf8_after_lone_lf_and_cr", "[Glowne]\nAutor=Jan\rNazwa=\xE2\x80\x9Eg\xE2\x80\x9D\n", 3,
     false},
    {"windows_1250_polish", "[Glowne]\r\nNazwa=Za\xBF\xF3\xB3\xE6 g\xEA\x9C\xB9 ja\xBC\xF1\r\n", 0,
     false},
    {"utf8_and_windows_1250_mixed", "[Glowne]\r\nNazwa=G\xC4\x99\xC5\x9Bl\r\nAutor=\xB3\r\n", 0,
     false},
    {"ascii_only", "[Glowne]\r\nNazwa=Gra\r\n", 0, false},
    {"overlong_sequence", "[Glowne]\r\nNazwa=\xC0\xAF\r\n", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Checker, EncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Remove-texts found inside add-texts, each sought together with the others in one pass: parts
// that share beginnings and ends, and one that stands only across two add-texts (never added).
TEST(Checker, RemoveTextsAreFoundInsideAddTexts) {
    const std::string game =
        "[0]\r\nPierwsza=a\r\nPierwszaNr=1\r\n"
        "[1]\r\nText=t\r\nDodaj=[klucz][lampa]\r\nPierwsza=a\r\nPierwszaNr=2\r\n"
        "[2]\r\nText=t\r\nDodaj=[miecz]\r\nPierwsza=a\r\nPierwszaNr=3\r\n"
        "[3]\r\nText=t\r\nUsun1=klucz\r\nUsun2=lampa][m\r\nPierwsza=a\r\nPierwszaNr=4\r\n"
        "[4]\r\nText=t\r\nUsun1=ampa]\r\nUsun2=[mieczyk\r\nPierwsza=a\r\nPierwszaNr=5\r\n"
        "[5]\r\nText=t\r\nUsun1=cz]\r\nUsun2=z]\r\nPierwsza=a\r\nPierwszaNr=0\r\n";
    std::vector<std::string> never;
    for (const auto& f : checkGame(game))
        if (f.rule == Rule::RemoveNeverAdded)
            never.push_back(f.section + ":" + std::to_string(f.line));
    EXPECT_EQ(never, (std::vector<std::string>{"3:17", "4:23"}));
}

// A huge name or value is quoted cut, so no message grows with it.
TEST(Checker, MessagesQuoteHugeTextsCut) {
    const std::string huge(100000, 'x');
    const std::string game = "[0]\r\nPierwsza=" + huge + "\r\nPierwszaNr=" + huge +
                             "\r\nUsun1=" + huge + "\r\n[" + huge + "]\r\nText=t\r\n";
    const auto findings = checkGame(game);
    ASSERT_GE(findings.size(), 3u);
    for (const auto& f : findings) {
        EXPECT_LT(f.message.size(), 400u) << ruleName(f.rule);
        EXPECT_EQ(f.message.find(huge.substr(0, 100)), std::string::npos) << ruleName(f.rule);
    }
}

TEST(Checker, MessageNamesTheTargetAndLabelInWindows1250) {
    const auto findings = checkFile(fixture("missing_target"));
    ASSERT_TRUE(findings);
    ASSERT_EQ(findings->size(), 1u);
    const auto& f = findings->front();
    EXPECT_EQ(f.section, "2");
    EXPECT_NE(f.message.find("paragrafu 7"), std::string::npos) << f.message;
    EXPECT_NE(f.message.find("Id\x9F dalej"), std::string::npos) << f.message;
}

// A section the programs never read because an earlier one has the same name: the message says
// whether the names differ in letter case or not at all (blanks around a name do not count).
class ShadowedSectionTest
    : public ::testing::TestWithParam<std::tuple<const char*, const char*, const char*>> {};

TEST_P(ShadowedSectionTest, MessageSaysHowTheNamesDiffer) {
    const auto& [first, second, expected] = GetParam();
    const std::string game = std::string("[0]\r\nPierwsza=Dalej\r\nPierwszaNr=5\r\n[") + first +
                             "]\r\nText=a\r\n[" + second + "]\r\nText=b\r\n";
    const auto findings = checkGame(game);
    const auto twin = std::find_if(findings.begin(), findings.end(),
                                   [](const Finding& f) { return f.rule == Rule::CaseTwin; });
    ASSERT_NE(twin, findings.end());
    EXPECT_EQ(twin->line, 6);
    EXPECT_EQ(cp1250::toUtf8(twin->message), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShadowedSectionTest,
    ::testing::Values(
        std::make_tuple("x", "X",
                        "sekcja [X] różni się od [x] z wiersza 4 tylko wielkością liter: programy "
                        "czytają tylko pierwszą z nich"),
        std::make_tuple(
            "5", " 5 ",
            "sekcja [5] powtarza [5] z wiersza 4: programy czytają tylko pierwszą z nich"),
        std::make_tuple(
            "5", "5",
            "sekcja [5] powtarza [5] z wiersza 4: programy czytają tylko pierwszą z nich")));

TEST(Checker, CountsDisplayLinesOnTheScreenWidthGiven) {
    // "Text" of 30 words of 9 characters: 5 display lines at 74 columns, 30 at 10.
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "abcdefgh ";
    const std::string game = "[0]\r\nPierwsza=a\r\nPierwszaNr=1\r\n[1]\r\nText=" + text +
                             "\r\nPierwsza=b\r\nPierwszaNr=-1\r\n";
    EXPECT_TRUE(checkGame(game).empty());
    const auto narrow = checkGame(game, Options{10});
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].rule, Rule::TextOverflow);
    EXPECT_EQ(narrow[0].line, 5);
}

TEST(Checker, AnythingThatIsNoGameChecksAsAnEmptyOne) {
    for (const std::string& bytes :
         {std::string(), std::string("\0\xFF[\r=\n", 6), std::string("no profile at all")}) {
        const auto findings = checkGame(bytes);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].rule, Rule::Stuck);
        EXPECT_EQ(findings[0].line, 0);
    }
    EXPECT_FALSE(checkFile("/nonexistent/game.pgt"));
}

TEST(GameStats, CountsTheCleanGame) {
    const auto bytes = readFileBytes(fixture("clean"));
    ASSERT_TRUE(bytes);
    const auto s = gameStats(*bytes);
    EXPECT_EQ(s.paragraphs, 3);
    EXPECT_EQ(s.choices, 8);
    EXPECT_EQ(s.endings, 2);
    EXPECT_EQ(s.words, 7 + 9 + 3);
    EXPECT_EQ(s.longestTextLines, 1);
    EXPECT_EQ(s.longestTextParagraph, "1") << "the first of the texts of one line";
    EXPECT_EQ(s.items, std::vector<std::string>{"[lina] "});
}

} // namespace
} // namespace velmora::check
