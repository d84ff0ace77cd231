/*
 * Tests ProfileStore as a reader and writer of sectioned key=value files. Each test builds its own
 * file in a TempFolder and checks either the values read back or the exact bytes left on disk. The
 * read tests fix how names match, which entry wins among duplicates, and how integer and boolean
 * text is parsed. The write tests run each case both as single WriteString calls and as one
 * WriteEntries batch, and demand identical bytes from both. Reads go to the file as it is at that
 * moment, so tests change the file between reads of one store, and the failure tests expect
 * StructureError or WriteError to leave the file byte for byte as it was.
 */
#include "ProfileStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using velmora::ProfileEntry;
using velmora::ProfileStore;

namespace {

using velmora::test::TempFolder;

// Writes in binary mode so each \r\n pair reaches the file unchanged; an existing file at the path
// is truncated and overwritten.
void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string get(const std::string& path) {
    return velmora::readFileBytes(path).value_or("<none>");
}

// Covers a comment before the first header, an empty value, a value with edge blanks and quotes,
// and blanks around a key and its '='. It also repeats a key in section "1" and adds a second
// section differing from "Glowne" only in case, so first-match rules can be checked.
const std::string kGame = "; a comment\r\n"
                          "[Glowne]\r\n"
                          "Autor=autor gry\r\n"
                          "Nazwa=\r\n"
                          "Logo=  /\\  \"quoted\"  \r\n"
                          "Dane = z blankami \r\n"
                          "[0]\r\n"
                          "PierwszaNr=0x1A\r\n"
                          "[1]\r\n"
                          "Text=Stoisz przed bram\xB9 zamku. W trawie le\xBFy klucz.\r\n"
                          "Text=drugi wpis tej samej nazwy\r\n"
                          "[glowne]\r\n"
                          "Autor=druga sekcja tej samej nazwy\r\n";

// One ReadString case: the section, key and default passed in, and the text expected back; name
// also becomes the test's name.
struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
};

// Lets gtest show a failing case by its name instead of dumping its fields.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadStringTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadStringTest, ReadsTheValueOrTheDefault) {
    TempFolder dir;
    put(dir.file("g.pgt"), kGame);
    const auto& c = GetParam();
    EXPECT_EQ(ProfileStore(dir.file("g.pgt")).ReadString(c.section, c.key, c.def), c.expected);
}

// The generator turns each name into the test name, so names must be unique and contain only
// letters, digits and underscores. Lookups stop at the first match: "Text" in "1" yields the first
// of its two lines, and "Glowne" yields Autor from the first section, not from "[glowne]". Blanks
// around a key and its '=' are dropped, while everything after the '=' is kept, so "Dane = z
// blankami " reads as " z blankami ".
INSTANTIATE_TEST_SUITE_P(Store, ReadStringTest,
                         ::testing::ValuesIn(std::vector<ReadCase>{
                             {"present", "Glowne", "Autor", "Brak autora", "autor gry"},
                             {"emptyEntryIsEmptyText", "Glowne", "Nazwa", "Gra bez nazwy", ""},
                             {"missingKeyGivesDefault", "Glowne", "EMail", "Brak", "Brak"},
                             {"missingSectionGivesDefault", "7", "Text", "def", "def"},
                             {"namesIgnoreCase", "GLOWNE", "autor", "", "autor gry"},
                             {"namesIgnoreBlanks", " Glowne ", " Autor ", "", "autor gry"},
                             {"valueKeptByteForByte", "Glowne", "Logo", "", "  /\\  \"quoted\"  "},
                             {"blanksAroundKeyIgnoredValueKept", "Glowne", "Dane", "",
                              " z blankami "},
                             {"windows1250Bytes", "1", "Text", "",
                              "Stoisz przed bram\xB9 zamku. W trawie le\xBFy klucz."},
                             {"firstOfTwoEqualKeys", "1", "Text", "",
                              "Stoisz przed bram\xB9 zamku. W trawie le\xBFy klucz."},
                             {"commentIsNoEntry", "Glowne", "; a comment", "d", "d"},
                         }),
                         [](const auto& info) { return info.param.name; });

// Reading an absent file gives every default and an empty section list, and must not create the
// file.
TEST(Store, MissingFileReadsDefaultsAndCreatesNothing) {
    TempFolder dir;
    ProfileStore store(dir.file("none.pgt"));
    EXPECT_EQ(store.ReadString("Glowne", "Nazwa", "Gra bez nazwy"), "Gra bez nazwy");
    EXPECT_EQ(store.ReadInteger("0", "PierwszaNr", 7), 7);
    EXPECT_TRUE(store.ReadSections().empty());
    EXPECT_FALSE(fs::exists(dir.file("none.pgt")));
}

// One store reads twice with the file changed in between. An entry with nothing after '=' exists
// and gives empty text; only once its line is gone does the default come back.
TEST(Store, EmptyEntryIsEmptyTextAndWithItsLineRemovedTheDefault) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    put(path, "[Glowne]\r\nAutor=\r\n");
    ProfileStore store(path);
    EXPECT_EQ(store.ReadString("Glowne", "Autor", "Brak autora"), "");
    put(path, "[Glowne]\r\n");
    EXPECT_EQ(store.ReadString("Glowne", "Autor", "Brak autora"), "Brak autora");
}

// A 10000-byte value must come back whole, so neither the write nor the read path may stop at a
// fixed buffer size.
TEST(Store, NoReadIsCut) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    const std::string longValue(10000, 'x');
    ProfileStore store(path);
    store.WriteString("1", "Text", longValue);
    EXPECT_EQ(store.ReadString("1", "Text", ""), longValue);
}

// The line before any header belongs to no section and adds no name. The 5000 numbered sections
// plus "Glowne" and "0" give 5002 names. Index 4999 is "5000", then "Glowne", then "0", which
// shows the order follows the file rather than any sorting.
TEST(Store, ReadSectionsListsEveryNameInFileOrder) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    std::string text = "junk before any header\r\n";
    for (int i = 1; i <= 5000; ++i)
        text += "[" + std::to_string(i) + "]\r\nText=x\r\n";
    text += "[Glowne]\r\n[0]\r\n";
    put(path, text);
    const auto names = ProfileStore(path).ReadSections();
    ASSERT_EQ(names.size(), 5002u);
    EXPECT_EQ(names.front(), "1");
    EXPECT_EQ(names[4999], "5000");
    EXPECT_EQ(names[5000], "Glowne");
    EXPECT_EQ(names[5001], "0");
}

// ---------------------------------------------------------------------------------------------

struct IntCase {
    const char* text;
    std::int32_t expected; // with default 77
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ReadIntegerTest : public ::testing::TestWithParam<IntCase> {};

// Each case writes one line k=<text> in section s and reads it with default 77, so an expected 77
// means the text is refused.
TEST_P(ReadIntegerTest, FollowsTheIntegerRule) {
    TempFolder dir;
    const auto path = dir.file("g.ini");
    put(path, std::string("[s]\r\nk=") + GetParam().text + "\r\n");
    EXPECT_EQ(ProfileStore(path).ReadInteger("s", "k", 77), GetParam().expected)
        << "text: '" << GetParam().text << "'";
}

// "0x", "0X", "x", "X" and "$" mark hex, so "$1a" and "0x1A" both give 26 and "x1F" gives 31.
// Leading blanks are skipped (" 12" is 12), but a trailing blank refuses the text ("12 " is 77),
// and "012" is decimal 12. Hex is taken as 32 bits and read as signed, so "$FFFFFFFF" is -1.
// Leading zeros are free ("$000000010" is 16), but a ninth significant digit refuses the text.
// Decimal must fit int32, with one past either end refused.
INSTANTIATE_TEST_SUITE_P(Store, ReadIntegerTest,
                         ::testing::ValuesIn(std::vector<IntCase>{
                             {"0x1A", 26},
                             {"-2", -2},
                             {"12a", 77},
                             {"", 77},
                             {"5", 5},
                             {"+5", 5},
                             {" 12", 12},
                             {"12 ", 77},
                             {"012", 12},
                             {"$1a", 26},
                             {"x1F", 31},
                             {"X10", 16},
                             {"0X10", 16},
                             {"$FFFFFFFF", -1},
                             {"$000000010", 16},
                             {"$1FFFFFFFF", 77},
                             {"$", 77},
                             {"0x", 77},
                             {"-", 77},
                             {"2147483647", 2147483647},
                             {"2147483648", 77},
                             {"-2147483648", INT32_MIN},
                             {"-2147483649", 77},
                             {"99999999999999999999", 77},
                             {"1.5", 77},
                             {"abc", 77},
                         }));

// ReadBool follows ReadInteger: any non-zero integer is true and 0 is false. Text that is no
// integer, empty text or a missing key gives the default, so "tak" reads as whichever default is
// passed.
TEST(Store, ReadBoolIsIntegerNonZero) {
    TempFolder dir;
    const auto path = dir.file("g.ini");
    put(path, "[s]\r\ntwo=2\r\nzero=0\r\nword=tak\r\nempty=\r\n");
    ProfileStore store(path);
    EXPECT_TRUE(store.ReadBool("s", "two", false));
    EXPECT_FALSE(store.ReadBool("s", "zero", true));
    EXPECT_TRUE(store.ReadBool("s", "word", true));
    EXPECT_FALSE(store.ReadBool("s", "word", false));
    EXPECT_TRUE(store.ReadBool("s", "empty", true));
    EXPECT_TRUE(store.ReadBool("s", "missing", true));
}

// ---------------------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string before; // "<none>" for no file
    // Applied in order, each as a section, key and value.
    std::vector<ProfileEntry> writes;
    // The exact bytes the file must hold afterwards, whether the writes were made one by one or as
    // a batch.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

// Each entry goes through its own WriteString call, so each write starts from the file the
// previous one left.
TEST_P(WriteTest, SingleWritesLeaveTheseBytes) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    const auto& c = GetParam();
    if (c.before != "<none>")
        put(path, c.before);
    ProfileStore store(path);
    for (const auto& w : c.writes)
        store.WriteString(w.section, w.key, w.value);
    EXPECT_EQ(get(path), c.after);
}

// One WriteEntries call with the same entries must give byte-identical output, so batching may not
// change where entries land or how lines end.
TEST_P(WriteTest, ABatchLeavesTheSameBytes) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    const auto& c = GetParam();
    if (c.before != "<none>")
        put(path, c.before);
    ProfileStore(path).WriteEntries(c.writes);
    EXPECT_EQ(get(path), c.after);
}

// A new or empty file gets \r\n, while added lines in an existing file copy its line ending, and a
// missing final line end is added before appending. A new key goes right after the last entry of
// its section, or after its header, ahead of trailing comments and blank lines. A new section goes
// at the end, so sections stand in the order first written. Matching ignores case and keeps the
// stored spelling, the first of duplicate sections is the one written, and "[" without "]" starts
// no section.
INSTANTIATE_TEST_SUITE_P(
    Store, WriteTest,
    ::testing::ValuesIn(std::vector<WriteCase>{
        {"createsFileSectionAndKey",
         "<none>",
         {{"Glowne", "Autor", "a"}},
         "[Glowne]\r\nAutor=a\r\n"},
        {"firstSaveOfANewGame",
         "<none>",
         {{"Glowne", "Autor", ""},
          {"Glowne", "Naglowek", "1"},
          {"0", "Linia1", "+--+"},
          {"0", "PierwszaNr", ""},
          {"Glowne", "Data", "2002-03-14 18:05:41"}},
         "[Glowne]\r\nAutor=\r\nNaglowek=1\r\nData=2002-03-14 18:05:41\r\n[0]\r\nLinia1=+--+\r\n"
         "PierwszaNr=\r\n"},
        {"paragraphAddedBeforeTheFirstSaveStandsFirst",
         "<none>",
         {{"5", "Text", ""}, {"Glowne", "Autor", "a"}},
         "[5]\r\nText=\r\n[Glowne]\r\nAutor=a\r\n"},
        {"replacesInPlaceKeepingEverythingElse",
         "; c\r\n[a]\r\nk=old\r\n\r\nx=1\r\n[b]\r\nk=2\r\n",
         {{"a", "k", "new"}},
         "; c\r\n[a]\r\nk=new\r\n\r\nx=1\r\n[b]\r\nk=2\r\n"},
        {"newKeyAfterLastEntryOfItsSection",
         "[a]\r\nk=1\r\n; note\r\n\r\n[b]\r\nk=2\r\n",
         {{"a", "n", "3"}},
         "[a]\r\nk=1\r\nn=3\r\n; note\r\n\r\n[b]\r\nk=2\r\n"},
        {"newKeyInSectionWithoutEntriesFollowsTheHeader",
         "[a]\r\n\r\n[b]\r\n",
         {{"a", "n", "3"}},
         "[a]\r\nn=3\r\n\r\n[b]\r\n"},
        {"matchingIgnoresCaseAndKeepsTheStoredSpelling",
         "[glowne]\r\nAUTOR=x\r\n",
         {{"Glowne", "Autor", "y"}},
         "[glowne]\r\nAUTOR=y\r\n"},
        {"lfOnlyLinesStayLf",
         "[a]\nk=1\n[b]\nk=2\n",
         {{"a", "k", "9"}, {"b", "n", "3"}},
         "[a]\nk=9\n[b]\nk=2\nn=3\n"},
        {"noFinalLineEndBeforeANewSection",
         "[a]\r\nk=1",
         {{"b", "k", "2"}},
         "[a]\r\nk=1\r\n[b]\r\nk=2\r\n"},
        {"noFinalLineEndBeforeANewKey", "[a]\r\nk=1", {{"a", "n", "2"}}, "[a]\r\nk=1\r\nn=2\r\n"},
        {"windows1250BytesRoundTrip",
         "[1]\r\nText=\x81\x83\x88\x90\x98 \xA3\xF3"
         "d\xBC\r\n",
         {{"1", "Dodaj", "\xB3\xF3\xBF\x9C\xE6"}},
         "[1]\r\nText=\x81\x83\x88\x90\x98 \xA3\xF3"
         "d\xBC\r\nDodaj=\xB3\xF3\xBF\x9C\xE6\r\n"},
        {"valueWithEqualsAndBlanksKept",
         "<none>",
         {{"a", "k", " x = y= "}},
         "[a]\r\nk= x = y= \r\n"},
        {"duplicateSectionWritesTheFirst",
         "[a]\r\nk=1\r\n[A]\r\nk=2\r\n",
         {{"a", "k", "3"}},
         "[a]\r\nk=3\r\n[A]\r\nk=2\r\n"},
        {"emptyFileGetsASection", "", {{"a", "k", ""}}, "[a]\r\nk=\r\n"},
        {"byteOrderMarkBeforeTheFirstHeaderIsSkipped",
         "\xEF\xBB\xBF[S]\r\nk=1\r\n",
         {{"S", "k", "2"}, {"s", "n", "3"}},
         "\xEF\xBB\xBF[S]\r\nk=2\r\nn=3\r\n"},
        {"bracketWithoutCloseIsNoHeader",
         "[a]\r\nk=1\r\n[broken\r\nk=2\r\n",
         {{"broken", "k", "9"}},
         "[a]\r\nk=1\r\n[broken\r\nk=2\r\n[broken]\r\nk=9\r\n"},
        {"lfFileGetsLfSection", "[a]\nk=1\n", {{"b", "k", "2"}}, "[a]\nk=1\n[b]\nk=2\n"},
        {"lfFileWithoutFinalLineEnd", "[a]\nk=1", {{"a", "n", "2"}}, "[a]\nk=1\nn=2\n"},
        {"polishLettersFoldInSectionsAndKeys",
         "[\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF]\r\n\xBF\xF3\xB3w=1\r\n",
         {{"\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", "\xAF\xD3\xA3W", "2"}},
         "[\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF]\r\n\xBF\xF3\xB3w=2\r\n"},
    }),
    [](const auto& info) { return info.param.name; });

// WriteInteger writes plain decimal with its sign, and WriteBool writes 1 or 0. Sections are
// appended in call order, and the integer reads back unchanged.
TEST(Store, WriteIntegerAndBoolWriteDecimalText) {
    TempFolder dir;
    const auto path = dir.file("s.ini");
    ProfileStore store(path);
    store.WriteInteger("save", "paragraf", -17);
    store.WriteBool("Glowne", "Naglowek", true);
    store.WriteBool("Glowne", "Inny", false);
    EXPECT_EQ(get(path), "[save]\r\nparagraf=-17\r\n[Glowne]\r\nNaglowek=1\r\nInny=0\r\n");
    EXPECT_EQ(store.ReadInteger("save", "paragraf", 0), -17);
}

// Both "[7]" blocks go, each from its header up to the next header, including the blank line
// inside the first; all other lines keep their order.
TEST(Store, EraseSectionRemovesHeaderAndEntriesOfEveryOccurrence) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    put(path, "[0]\r\na=1\r\n[7]\r\nText=x\r\n\r\n[Glowne]\r\nb=2\r\n[7]\r\nc=3\r\n");
    ProfileStore store(path);
    store.EraseSection("7");
    EXPECT_EQ(get(path), "[0]\r\na=1\r\n[Glowne]\r\nb=2\r\n");
    EXPECT_EQ(store.ReadString("7", "Text", "gone"), "gone");
}

// Erasing an absent section must leave the bytes and mode bits as they were, and must not create
// the file when it is absent.
TEST(Store, EraseOfAMissingSectionWritesNothing) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    put(path, "[0]\na=1");
    const auto inode = fs::status(path).permissions();
    ProfileStore(path).EraseSection("9");
    EXPECT_EQ(get(path), "[0]\na=1");
    EXPECT_EQ(fs::status(path).permissions(), inode);
    ProfileStore(dir.file("none.pgt")).EraseSection("9");
    EXPECT_FALSE(fs::exists(dir.file("none.pgt")));
}

// Both stores exist before the file does. The reader must see the outside put, then the other
// store's write, then the removal, so no read may serve a value kept from an earlier read.
TEST(Store, SeesChangesMadeByOthersBetweenReads) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    ProfileStore reader(path);
    ProfileStore writer(path);
    put(path, "[1]\r\nText=a\r\n");
    EXPECT_EQ(reader.ReadString("1", "Text", ""), "a");
    writer.WriteString("1", "Text", "b");
    EXPECT_EQ(reader.ReadString("1", "Text", ""), "b");
    fs::remove(path);
    EXPECT_EQ(reader.ReadString("1", "Text", "none"), "none");
}

// A file rewritten in place with the same size, its old modification time put back (as
// "touch -d" or a restoring copy does): only the change time shows it, and the reads must.
TEST(Store, SeesARewriteOfTheSameSizeWithItsOldModificationTimePutBack) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    put(path, "[1]\r\nText=a\r\n");
    ProfileStore reader(path);
    EXPECT_EQ(reader.ReadString("1", "Text", ""), "a");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // The kernel stamps times from a clock that moves in ticks: wait (without sleeping) until it
    // has moved past the file's change time, so the rewrite gets another one.
    for (timespec now{};;) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > before.st_ctim.tv_sec ||
            (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec > before.st_ctim.tv_nsec))
            break;
    }
    {
        // Opens for update without truncation and overwrites byte 10, the 'a' in
        // "[1]\r\nText=a\r\n". The size stays 13 bytes and the inode stays the same.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(10);
        f.put('b');
    }
    // Puts back the old access and modification times; the change time was moved by the write and
    // by this call, and it cannot be set this way.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Inode, size and modification time all match the first read, so the read below can only
    // notice the change through the change time or the bytes themselves.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(reader.ReadString("1", "Text", ""), "b");
}

// ---------------------------------------------------------------------------------------------
// Failures.

struct BadEntry {
    const char* name;
    // A key, section or value that cannot be stored, named for the shape that makes it so.
    ProfileEntry entry;
};

void PrintTo(const BadEntry& c, std::ostream* os) {
    *os << c.name;
}

class StructureTest : public ::testing::TestWithParam<BadEntry> {};

// Each bad entry is refused both alone and as the second entry of a batch whose first entry is
// valid. The file must stay unchanged, so a batch is checked whole before any byte is written.
TEST_P(StructureTest, IsRefusedWithoutTouchingTheFile) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    put(path, "[a]\r\nk=1\r\n");
    ProfileStore store(path);
    const auto& e = GetParam().entry;
    EXPECT_THROW(store.WriteString(e.section, e.key, e.value), velmora::StructureError);
    EXPECT_THROW(store.WriteEntries({{"a", "ok", "1"}, e}), velmora::StructureError);
    EXPECT_EQ(get(path), "[a]\r\nk=1\r\n");
}

// Refused shapes are a line break anywhere, an '=' in the key, and a key that starts with '[' or
// ';' after its blanks. A key or section that is empty or only blanks is refused too, and so is a
// ']' in a section name. Each of these would make the written line read back as something else.
INSTANTIATE_TEST_SUITE_P(Store, StructureTest,
                         ::testing::ValuesIn(std::vector<BadEntry>{
                             {"lineFeedInValue", {"a", "k", "x\ny"}},
                             {"carriageReturnInValue", {"a", "k", "x\ry"}},
                             {"equalsInKey", {"a", "k=x", "1"}},
                             {"keyStartingWithBracket", {"a", " [k", "1"}},
                             {"keyStartingWithSemicolon", {"a", ";k", "1"}},
                             {"emptyKey", {"a", "  ", "1"}},
                             {"lineBreakInKey", {"a", "k\n", "1"}},
                             {"bracketInSection", {"a]b", "k", "1"}},
                             {"emptySection", {"", "k", "1"}},
                             {"lineBreakInSection", {"a\r\nb", "k", "1"}},
                         }),
                         [](const auto& info) { return info.param.name; });

// With write permission gone, both a write and an erase throw WriteError. The message is "Unable
// to write to ", the path, a colon, a blank and the store's reason text.
TEST(Store, ReadOnlyFileFailsWithTheMessageAndStaysAsItWas) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    put(path, "[a]\r\nk=1\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    ProfileStore store(path);
    try {
        store.WriteString("a", "k", "2");
        FAIL() << "the write went through";
    } catch (const velmora::WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + ": plik tylko do odczytu");
    }
    EXPECT_THROW(store.EraseSection("a"), velmora::WriteError);
    EXPECT_EQ(get(path), "[a]\r\nk=1\r\n");
}

// The file itself stays writable and only the folder loses write, so the expected WriteError shows
// that a write needs to change the folder, not just the file.
TEST(Store, ReadOnlyFolderFails) {
    TempFolder dir;
    const auto folder = dir.path() / "ro";
    fs::create_directory(folder);
    const auto path = (folder / "g.pgt").string();
    put(path, "[a]\r\nk=1\r\n");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(ProfileStore(path).WriteString("a", "k", "2"), velmora::WriteError);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(get(path), "[a]\r\nk=1\r\n");
}

// The folder in the path was never made; the message keeps the same "Unable to write to <path>: "
// prefix.
TEST(Store, VanishedFolderFailsWithTheMessage) {
    TempFolder dir;
    const auto path = (dir.path() / "gone" / "g.pgt").string();
    try {
        ProfileStore(path).WriteString("a", "k", "1");
        FAIL();
    } catch (const velmora::WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + ": folder nie istnieje");
    }
    EXPECT_THROW(ProfileStore("").WriteString("a", "k", "1"), velmora::WriteError);
}

// The store gets a relative symlink. The write must land in the target, keep the link a link and
// keep the target's mode bits. Afterwards only the two names may remain in the folder, so no
// helper file survives a successful write.
TEST(Store, KeepsPermissionsFollowsLinksAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const auto target = dir.file("real.pgt");
    const auto link = dir.file("link.pgt");
    put(target, "[a]\r\nk=1\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.pgt", link);
    ProfileStore(link).WriteString("a", "k", "2");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(get(target), "[a]\r\nk=2\r\n");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.pgt", "real.pgt"}));
}

// Two forked children write one file at the same time, 150 entries each. The first writes into
// section "a" as k<i>=<i>, the second into sections "<i>" as k<i>=<1000+i>. All 300 must be
// readable afterwards, so no write may put back a copy of the file that lacks the other child's
// latest entries.
TEST(Store, TwoProcessesWritingDifferentKeysLoseNothing) {
    TempFolder dir;
    const auto path = dir.file("g.pgt");
    constexpr int kWrites = 150;
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // In the child, _exit skips stack unwinding and exit handlers, so the child leaves the
        // parent's TempFolder and test run alone. Its exit status is the only result the parent
        // checks.
        if (pid == 0) {
            ProfileStore store(path);
            for (int i = 0; i < kWrites; ++i)
                store.WriteString(w == 0 ? "a" : std::to_string(i), "k" + std::to_string(i),
                                  std::to_string(w * 1000 + i));
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Each child must have ended normally with status 0; a crash or an uncaught write error
        // shows up here instead.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ProfileStore store(path);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(store.ReadString("a", "k" + std::to_string(i), "lost"), std::to_string(i));
        EXPECT_EQ(store.ReadString(std::to_string(i), "k" + std::to_string(i), "lost"),
                  std::to_string(1000 + i));
    }
}

} // namespace
