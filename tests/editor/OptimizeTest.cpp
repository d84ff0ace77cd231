#include "Optimize.h"
#include "FileBytes.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// One folder of tests/data/optimize: input.pgt, optimized into expected.pgt, with the two sizes
// the report gives.
struct OptimizeCase {
    const char* folder;
    std::uint64_t before;
    std::uint64_t after;
};

std::string fixture(const OptimizeCase& c, const char* file) {
    return std::string(VELMORA_TEST_DATA) + "/optimize/" + c.folder + "/" + file;
}

class OptimizeFiles : public ::testing::TestWithParam<OptimizeCase> {};

TEST_P(OptimizeFiles, RewritesTheFileAndCountsLinesPlusTwo) {
    const OptimizeCase& c = GetParam();
    const std::string input = readBytes(fixture(c, "input.pgt"));
    const std::string expected = readBytes(fixture(c, "expected.pgt"));
    TempFolder temp;
    const std::string path = temp.file("gra.pgt");
    writeBytes(path, input);

    const optimize::Outcome outcome = optimize::optimizeFile(path);

    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(outcome.before, c.before);
    EXPECT_EQ(outcome.after, c.after);
    // What was written is what is counted after.
    EXPECT_EQ(outcome.after, fs::file_size(path));
}

const OptimizeCase kCases[] = {
    // CR LF after every line and no empty entry: written back byte for byte, sizes equal to the
    // file's size.
    {"crlf_clean", 87, 87},
    {"crlf_empty_entries", 80, 42},
    // LF-only line ends: two bytes counted for every line end, CR LF written.
    {"lf_only", 60, 44},
    {"no_final_line_end", 31, 23},
    {"lone_cr", 31, 15},
    // "Text=2+2=" and "Usun1==" are values ending in "=", not empty entries.
    {"value_ends_in_equals", 33, 25},
    {"header_kept_when_emptied", 77, 46},
    {"blank_after_equals", 36, 28},
    // Comments and headers (even a broken one) stay; a lone "=" and "   Nazwa   =" go.
    {"comments_and_odd_lines", 70, 53},
    {"empty_file", 0, 0},
    {"only_line_ends", 6, 6},
};

INSTANTIATE_TEST_SUITE_P(Optimize, OptimizeFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.folder); });

TEST(Optimize, CleanCrLfFileKeepsItsSizeOnDisk) {
    TempFolder temp;
    const std::string path = temp.file("gra.pgt");
    const std::string input = readBytes(fixture(kCases[0], "input.pgt"));
    writeBytes(path, input);
    const optimize::Outcome outcome = optimize::optimizeFile(path);
    EXPECT_EQ(outcome.before, input.size());
    EXPECT_EQ(outcome.before, outcome.after);
}

struct LineCase {
    const char* line;
    bool empty;
};

class EmptyEntry : public ::testing::TestWithParam<LineCase> {};

TEST_P(EmptyEntry, OnlyAnEntryWhoseFirstEqualsEndsTheLine) {
    EXPECT_EQ(optimize::isEmptyEntry(GetParam().line), GetParam().empty) << GetParam().line;
}

const LineCase kLines[] = {
    {"Autor=", true},     {"=", true},
    {"  Autor  =", true}, {"Autor= ", false},
    {"Text=a=", false},   {"Text==", false},
    {"", false},          {"   ", false},
    {"[Glowne]", false},  {"[zepsuty=", false},
    {" [7]=", false},     {"; uwaga=", false},
    {"Autor", false},     {"Nazwa=Zamek", false},
    {"\t;x=", false},     {"#x=", true},
};

INSTANTIATE_TEST_SUITE_P(Optimize, EmptyEntry, ::testing::ValuesIn(kLines));

TEST(Optimize, SplitsAtEveryKindOfLineEnd) {
    const std::vector<std::string_view> lines = optimize::splitLines("a\r\nb\rc\nd\n\re");
    // "d\n\re": LF then CR are two line ends with an empty line between them.
    const std::vector<std::string_view> expected = {"a", "b", "c", "d", "", "e"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(optimize::splitLines("").empty());
    EXPECT_EQ(optimize::splitLines("x\r\n").size(), 1u);
}

TEST(Optimize, ReportTextIsExact) {
    const std::string expected = "Opytmalizacja zako\xC5\x84"
                                 "czona.\n\r"
                                 "Rozmiar pliku  przed optymalizacj\xC4\x85: 1234 bajt\xC3\xB3w."
                                 "\n\r"
                                 "Rozmiar pliku po optymalizacji: 987 bajt\xC3\xB3w.";
    EXPECT_EQ(optimize::reportText(1234, 987), expected);
}

// Files Optimize cannot work on: an error that names the file, and the file as it was.
TEST(Optimize, MissingFileIsAnErrorAndStaysMissing) {
    TempFolder temp;
    const std::string path = temp.file("nowa.pgt");
    try {
        optimize::optimizeFile(path);
        FAIL() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(std::string(error.what()), "nie można odczytać pliku " + path);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(Optimize, FolderInsteadOfFileIsAnError) {
    TempFolder temp;
    const std::string path = temp.file("katalog.pgt");
    fs::create_directory(path);
    EXPECT_THROW(optimize::optimizeFile(path), ReadError);
    EXPECT_TRUE(fs::is_directory(path));
}

TEST(Optimize, ReadOnlyFileIsAnErrorAndStaysUnchanged) {
    TempFolder temp;
    const std::string path = temp.file("gra.pgt");
    const std::string input = "[Glowne]\nAutor=\n";
    writeBytes(path, input);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        optimize::optimizeFile(path);
        FAIL() << "no error";
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to write to " + path + ": plik tylko do odczytu");
    }
    EXPECT_EQ(readBytes(path), input);
}

TEST(Optimize, ReadOnlyFolderIsAnErrorAndTheFileStaysUnchanged) {
    TempFolder temp;
    const std::string folder = temp.file("gry");
    fs::create_directory(folder);
    const std::string path = folder + "/gra.pgt";
    const std::string input = "[Glowne]\r\nAutor=\r\n";
    writeBytes(path, input);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(optimize::optimizeFile(path), WriteError);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readBytes(path), input);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1)
        << "a temporary file was left behind";
}

} // namespace
