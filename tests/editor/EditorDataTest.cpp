// The editor's toolkit-free data: the lists, the two write batches, the reads with their defaults
// and the line-break rule.
#include "EditorData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using velmora::ProfileEntry;
using velmora::ProfileStore;
namespace ed = velmora::editor;

namespace {

struct ListCase {
    const char* name;
    std::vector<std::string> sections;
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const ListCase& c) {
    return os << c.name;
}

class ParagraphListTest : public ::testing::TestWithParam<ListCase> {};

// Each case runs paragraphList on one section list. The reserved names "Glowne" and "0" are
// dropped whatever their case and surrounding blanks. One spelling of each name is kept, ignoring
// case, and it is the first one given. The rest sort as text, so "10" comes before "2" because '1'
// < '2'.
TEST_P(ParagraphListTest, SortsAsTextWithoutStartAndTitle) {
    EXPECT_EQ(ed::paragraphList(GetParam().sections), GetParam().expected);
}

// The name lambda turns each case name into the test's name, so every name must stay letters,
// digits and underscores. In zero_with_leading_zero_stays only an exact "0" is reserved, so "00"
// stays, and "+1" sorts before "-1" because '+' (0x2B) < '-' (0x2D).
INSTANTIATE_TEST_SUITE_P(
    Cases, ParagraphListTest,
    ::testing::ValuesIn(std::vector<ListCase>{
        {"numbers_as_text", {"Glowne", "0", "2", "10", "1", "11"}, {"1", "10", "11", "2"}},
        {"only_title_and_start", {"Glowne", "0"}, {}},
        {"empty_file", {}, {}},
        {"odd_names",
         {"glowne", "007", "abc", "10", "2", "GLOWNE", "0"},
         {"007", "10", "2", "abc"}},
        {"case_does_not_order", {"b", "A", "a2", "C"}, {"A", "a2", "b", "C"}},
        {"same_name_twice_kept_once", {"5", "abc", "ABC", "5"}, {"5", "abc"}},
        {"blanks_around_reserved_names", {" 0", "Glowne ", "3"}, {"3"}},
        {"zero_with_leading_zero_stays", {"00", "-1", "+1"}, {"+1", "-1", "00"}},
        // Ł (0xA3) and ł (0xB3) are one letter; Polish letters come after the ASCII ones.
        {"windows1250_letters_fold",
         {"\xA3\xF3"
          "d\xBC",
          "\xB3"
          "a",
          "z"},
         {"z",
          "\xB3"
          "a",
          "\xA3\xF3"
          "d\xBC"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Shuffling with the fixed seed 7 makes the run repeat exactly. After the two reserved names are
// dropped, exactly 10000 remain. As text "1" is smallest and "9999" largest, since "9999" >
// "10000" at the first byte. std::is_sorted compares bytes, which agrees with the list's order
// here because every name is digits.
TEST(ParagraphList, ListsTenThousandParagraphs) {
    std::vector<std::string> sections{"Glowne", "0"};
    for (int i = 10000; i >= 1; --i)
        sections.push_back(std::to_string(i));
    std::shuffle(sections.begin(), sections.end(), std::mt19937(7));
    const auto list = ed::paragraphList(sections);
    ASSERT_EQ(list.size(), 10000u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(list.front(), "1");
    EXPECT_EQ(list.back(), "9999");
}

struct LineCase {
    const char* name;
    std::string in;
    std::string out;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) {
    return os << c.name;
}

class OneLineTest : public ::testing::TestWithParam<LineCase> {};

// Each line break becomes one blank. CR LF counts as one break, and a lone CR or a lone LF counts
// as one. So "\n\r" is two breaks and gives two blanks. Every other byte, blanks and high bytes
// included, passes through unchanged.
TEST_P(OneLineTest, EveryBreakIsOneBlank) {
    EXPECT_EQ(ed::oneLine(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneLineTest,
                         ::testing::ValuesIn(std::vector<LineCase>{
                             {"plain", "abc", "abc"},
                             {"crlf", "a\r\nb", "a b"},
                             {"lf", "a\nb", "a b"},
                             {"cr", "a\rb", "a b"},
                             {"lf_cr_is_two", "a\n\rb", "a  b"},
                             {"crlf_twice", "a\r\n\r\nb", "a  b"},
                             {"leading_trailing", "\r\nx\n", " x "},
                             {"blanks_kept", "  x  ", "  x  "},
                             {"high_bytes_kept", "\xB9\xEA\x81", "\xB9\xEA\x81"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Flattens each entry into "section/key=value". One vector comparison then shows a wrong order,
// section, key or value together.
std::vector<std::string> keysOf(const std::vector<ProfileEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.section + "/" + e.key + "=" + e.value);
    return out;
}

// 27 entries in all: 8 in "Glowne" (four fields, three header lines and the flag), then 10 logo
// lines, 4 labels and 4 targets in "0", then the stamp last. That is 8+10+4+4+1.
TEST(TitleBlockEntries, TwentySevenInSaveOrderWithStampLast) {
    ed::TitleBlock t;
    t.author = "a";
    t.name = "n";
    t.page = "p";
    t.mail = "m";
    t.header = {"h1", "h2", "h3"};
    t.headerShown = false;
    for (int i = 0; i < 10; ++i)
        t.logo[i] = "l" + std::to_string(i + 1);
    t.labels = {"c1", "c2", "c3", "c4"};
    t.targets = {"1", "", "-1", "x"};
    // Overwrites the fifth logo line (Linia5) after the loop, so its CR LF must come out of the
    // line-break rule as one blank.
    t.logo[4] = "two\r\nlines";
    const std::vector<std::string> expected = {
        "Glowne/Autor=a",      "Glowne/Nazwa=n",      "Glowne/StronaWWW=p",
        "Glowne/EMail=m",      "Glowne/Naglowek1=h1", "Glowne/Naglowek2=h2",
        "Glowne/Naglowek3=h3", "Glowne/Naglowek=0",   "0/Linia1=l1",
        "0/Linia2=l2",         "0/Linia3=l3",         "0/Linia4=l4",
        "0/Linia5=two lines",  "0/Linia6=l6",         "0/Linia7=l7",
        "0/Linia8=l8",         "0/Linia9=l9",         "0/Linia10=l10",
        "0/Pierwsza=c1",       "0/Druga=c2",          "0/Trzecia=c3",
        "0/Czwarta=c4",        "0/PierwszaNr=1",      "0/DrugaNr=",
        "0/TrzeciaNr=-1",      "0/CzwartaNr=x",       "Glowne/Data=14 marca 2002 18:05:41"};
    const auto entries = ed::titleBlockEntries(t, "14 marca 2002 18:05:41");
    EXPECT_EQ(entries.size(), ed::kTitleBlockEntries);
    EXPECT_EQ(keysOf(entries), expected);
    // Index 7 is the Naglowek flag. It is written "0" when headerShown is false and "1" when it is
    // true; the stamp plays no part, so it is left empty here.
    t.headerShown = true;
    EXPECT_EQ(ed::titleBlockEntries(t, "")[7].value, "1");
}

// All 12 entries go into the section named by the first argument. Text passes through the
// line-break rule ("t\nx" becomes "t x"). Empty fields are still written as empty values, so the
// count stays 12.
TEST(ParagraphEntries, TwelveInOrderIntoTheNamedSection) {
    ed::Paragraph p;
    p.text = "t\nx";
    p.add = "[klucz]";
    p.remove1 = "u1";
    p.remove2 = "";
    p.labels = {"a", "b", "", ""};
    p.targets = {"2", "0", "", ""};
    const std::vector<std::string> expected = {
        "12/Text=t x",     "12/Dodaj=[klucz]", "12/Usun1=u1",   "12/Usun2=",
        "12/Pierwsza=a",   "12/Druga=b",       "12/Trzecia=",   "12/Czwarta=",
        "12/PierwszaNr=2", "12/DrugaNr=0",     "12/TrzeciaNr=", "12/CzwartaNr="};
    const auto entries = ed::paragraphEntries("12", p);
    EXPECT_EQ(entries.size(), ed::kParagraphEntries);
    EXPECT_EQ(keysOf(entries), expected);
}

// Names match after trimming blanks and tabs and ignoring case. They are not compared as numbers
// ("012" is not "12"), and a blank inside a name counts.
TEST(SameName, CaseAndSurroundingBlanksDoNotCount) {
    EXPECT_TRUE(ed::hasSection({"Glowne", "0", "Abc"}, "aBC"));
    EXPECT_TRUE(ed::hasSection({" 12\t"}, "12"));
    EXPECT_FALSE(ed::hasSection({"012"}, "12"));
    EXPECT_FALSE(ed::hasSection({"1 2"}, "12"));
    EXPECT_FALSE(ed::hasSection({"Glowne", "0"}, "1"));
}

// Reads through the store: a file per case.
class EditorReads : public ::testing::Test {
protected:
    // The folder name joins the random seed and the test's name, so each test gets its own file.
    // create_directories also builds intermediate folders, which a parameterized test's name needs
    // because it holds a '/'.
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() /
            ("velmora_editor_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "gra.pgt").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // Binary mode writes the bytes with no line-end translation. The temporary stream closes at
    // the end of the statement, so the file is complete before the next read.
    void write(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }
    std::filesystem::path m_dir;
    std::string m_path;
};

// With no file at all, author and name read their default texts, headerShown reads true, and the
// other fields read empty.
TEST_F(EditorReads, MissingFileGivesTheEditorDefaults) {
    const auto t = ed::readTitleBlock(ProfileStore(m_path));
    EXPECT_EQ(t.author, "Brak autora");
    EXPECT_EQ(t.name, "Gra bez nazwy");
    EXPECT_EQ(t.page, "");
    EXPECT_EQ(t.mail, "");
    EXPECT_TRUE(t.headerShown);
    EXPECT_EQ(t.logo[9], "");
    EXPECT_EQ(t.targets[3], "");
}

// An entry that is present but empty reads empty, not its default, so a default applies only to an
// absent key. Values keep their surrounding blanks, and targets stay text ("007" is not made into
// 7).
TEST_F(EditorReads, EmptyEntriesReadEmptyAndTargetsAsText) {
    write("[Glowne]\nAutor=\nNazwa=\nNaglowek=0\n[0]\nLinia10=  logo  \nCzwartaNr=007\n");
    const auto t = ed::readTitleBlock(ProfileStore(m_path));
    EXPECT_EQ(t.author, "");
    EXPECT_EQ(t.name, "");
    EXPECT_FALSE(t.headerShown);
    EXPECT_EQ(t.logo[9], "  logo  ");
    EXPECT_EQ(t.targets[3], "007");
}

// Reads only the asked section's twelve keys from a CR LF file; section "6" has its own Text,
// which must not leak in. A section that is absent gives all fields empty.
TEST_F(EditorReads, ParagraphReadsTwelveKeysOfItsSection) {
    write("[5]\r\nText=Tekst\r\nDodaj=[a]\r\nUsun1=[b]\r\nUsun2=[c]\r\nPierwsza=p\r\nDruga=d\r\n"
          "Trzecia=t\r\nCzwarta=c\r\nPierwszaNr=1\r\nDrugaNr=2\r\nTrzeciaNr=3\r\nCzwartaNr=4\r\n"
          "[6]\r\nText=inny\r\n");
    const auto p = ed::readParagraph(ProfileStore(m_path), "5");
    EXPECT_EQ(p.text, "Tekst");
    EXPECT_EQ(p.add, "[a]");
    EXPECT_EQ(p.remove1, "[b]");
    EXPECT_EQ(p.remove2, "[c]");
    EXPECT_EQ(p.labels, (std::array<std::string, 4>{"p", "d", "t", "c"}));
    EXPECT_EQ(p.targets, (std::array<std::string, 4>{"1", "2", "3", "4"}));
    const auto missing = ed::readParagraph(ProfileStore(m_path), "7");
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.targets[0], "");
}

// The flag reads false only for "0" and "0x0". "1", "2", "tak", an empty value and a missing key
// all read true. Each pass rewrites the whole file, and the line goes into the failure message.
TEST_F(EditorReads, HeaderFlagTicksUnlessZero) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Naglowek=0\n", false},  {"Naglowek=1\n", true},    {"Naglowek=2\n", true}, {"", true},
        {"Naglowek=tak\n", true}, {"Naglowek=0x0\n", false}, {"Naglowek=\n", true}};
    for (const auto& [line, ticked] : cases) {
        write("[Glowne]\n" + line);
        EXPECT_EQ(ed::readTitleBlock(ProfileStore(m_path)).headerShown, ticked) << line;
    }
}

// Add paragraph on a paragraph that exists in another letter case keeps its text and writes
// nothing, for every Polish letter (and the other Windows-1250 letters the store folds).
struct AddCase {
    const char* name;
    std::string stored; // the section as the file holds it
    std::string typed;  // what the author asks Add for
};

std::ostream& operator<<(std::ostream& os, const AddCase& c) {
    return os << c.name;
}

// Reuses EditorReads's per-test folder and file, and adds the case as the parameter.
class AddExisting : public EditorReads, public ::testing::WithParamInterface<AddCase> {};

// addParagraph returns false when a section of the same name already exists, ignoring case and
// blanks. The file is compared byte for byte with what was written, so nothing was saved. Reading
// by the typed spelling finds the stored text, and the list holds only the stored spelling.
TEST_P(AddExisting, SelectsTheParagraphAndWritesNothing) {
    const auto& c = GetParam();
    const std::string bytes =
        "[Glowne]\r\nAutor=a\r\n[" + c.stored + "]\r\nText=Tekst akapitu\r\nPierwszaNr=2\r\n";
    write(bytes);
    ProfileStore store(m_path);
    EXPECT_FALSE(ed::addParagraph(store, c.typed));
    std::ifstream in(m_path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(ed::readParagraph(store, c.typed).text, "Tekst akapitu");
    EXPECT_EQ(ed::paragraphList(store.ReadSections()), std::vector<std::string>{c.stored});
}

// Each letter case stores one spelling and asks Add for its other-case twin; the last case shows
// ASCII folding and blank trimming (" LAS " finds "las").
INSTANTIATE_TEST_SUITE_P(Letters, AddExisting,
                         ::testing::ValuesIn(std::vector<AddCase>{
                             {"a_ogonek",
                              "\xB9"
                              "1",
                              "\xA5"
                              "1"},
                             {"a_ogonek_upper_stored",
                              "\xA5"
                              "1",
                              "\xB9"
                              "1"},
                             {"c_acute",
                              "\xE6"
                              "1",
                              "\xC6"
                              "1"},
                             {"e_ogonek",
                              "\xEA"
                              "1",
                              "\xCA"
                              "1"},
                             {"l_stroke",
                              "\xB3"
                              "1",
                              "\xA3"
                              "1"},
                             {"n_acute",
                              "\xF1"
                              "1",
                              "\xD1"
                              "1"},
                             {"o_acute",
                              "\xF3"
                              "1",
                              "\xD3"
                              "1"},
                             {"s_acute",
                              "\x9C"
                              "1",
                              "\x8C"
                              "1"},
                             {"z_acute",
                              "\x9F"
                              "1",
                              "\x8F"
                              "1"},
                             {"z_dot",
                              "\xBF"
                              "1",
                              "\xAF"
                              "1"},
                             {"s_caron",
                              "\x9A"
                              "1",
                              "\x8A"
                              "1"},
                             {"ascii_and_blanks", "las", " LAS "},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// The new name's first byte folds with the existing section's first byte, but its digit differs,
// so it is a new name and addParagraph returns true. The list keeps both spellings as given,
// ordered by '1' < '2' once the first bytes fold together.
TEST_F(EditorReads, AddOfANewParagraphWritesItsEmptyText) {
    write("[\xB9"
          "1]\r\nText=x\r\n");
    ProfileStore store(m_path);
    EXPECT_TRUE(ed::addParagraph(store, "\xA5"
                                        "2"));
    EXPECT_EQ(ed::paragraphList(store.ReadSections()), (std::vector<std::string>{"\xB9"
                                                                                 "1",
                                                                                 "\xA5"
                                                                                 "2"}));
}

} // namespace
