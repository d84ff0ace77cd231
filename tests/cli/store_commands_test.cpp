// The store commands of the velmora tool (get, set, erase, sections), run as a program.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The example game every test starts from. Each test copies it into its own temporary folder, so
// no run can change it and every test begins from the same bytes.
const fs::path kZamek = fs::path(VELMORA_EXAMPLES) / "zamek.pgt";

// One row of the parameterized table: the arguments passed to the tool, and the status, standard
// output and presence of error text the run must produce.
struct CommandCase {
    std::string name;
    std::vector<std::string> args; // "{game}" stands for a copy of zamek.pgt
    int status;
    std::optional<std::string> out; // expected standard output, when it matters
    bool errorText;                 // whether something is printed on standard error
};

// Lets gtest print a failing row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
    return os << c.name;
}

class StoreCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Copies the game, puts the copy's path in place of each "{game}", and runs the tool in the
// temporary folder. Standard output is compared only when the row gives one, so the help rows
// (nullopt) are checked just for status and an empty standard error.
TEST_P(StoreCommandTest, PrintsAndExitsAsDocumented) {
    const auto& c = GetParam();
    TempFolder dir;
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    // The snapshot taken before the run, against which a failed run is checked for leaving the
    // file untouched.
    const auto before = readAll(game);
    std::vector<std::string> args;
    // Only an argument equal to "{game}" as a whole is replaced. A longer argument that contains
    // it is passed as written.
    for (const auto& a : c.args)
        args.push_back(a == "{game}" ? game.string() : a);

    const auto r = runTool(args, dir.path());

    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out) {
        EXPECT_EQ(r.out, *c.out);
    }
    // Only the presence of error text is compared, not its wording. For example, a missing key
    // must exit with 1 and print nothing on either stream.
    EXPECT_EQ(!r.err.empty(), c.errorText) << r.err;
    // Only failing runs are held to an unchanged file. A successful set or erase may change it,
    // and the byte-exact tests below check what it leaves.
    if (c.status != 0) {
        EXPECT_EQ(readAll(game), before) << "a failed command changed the file";
    }
}

// The rows keep one status convention: 0 for success, 1 for a missing entry, missing file or
// refused value, and 2 for a usage error such as too few arguments, both --int and --bool, an
// --int default that is not a number, or an unknown option or command.
const std::vector<CommandCase> kCases = {
    {"GetString", {"get", "{game}", "Glowne", "Nazwa"}, 0, "Zamek\n", false},
    {"GetMatchesAnyCase", {"get", "{game}", "GLOWNE", "nazwa"}, 0, "Zamek\n", false},
    {"GetRawKeepsWindows1250Bytes",
     {"get", "{game}", "0", "Druga", "--raw"},
     0,
     "Wczytaj zapisan\xB9 gr\xEA\n",
     false},
    {"GetMissingKeyFailsSilently", {"get", "{game}", "1", "Usun1"}, 1, "", false},
    {"GetMissingSectionFailsSilently", {"get", "{game}", "7", "Text"}, 1, "", false},
    {"GetMissingGivesDefault",
     {"get", "{game}", "1", "Usun1", "--default", "nic"},
     0,
     "nic\n",
     false},
    {"GetDefaultWithEquals", {"get", "{game}", "9", "Text", "--default=a=b"}, 0, "a=b\n", false},
    {"GetIntNegative", {"get", "{game}", "0", "DrugaNr", "--int"}, 0, "-2\n", false},
    {"GetIntOfTextGivesDefault",
     {"get", "{game}", "Glowne", "Nazwa", "--int", "--default", "7"},
     0,
     "7\n",
     false},
    {"GetBool", {"get", "{game}", "Glowne", "Naglowek", "--bool"}, 0, "1\n", false},
    {"GetBoolMissingFails", {"get", "{game}", "Glowne", "Brak", "--bool"}, 1, "", false},
    {"GetBoolMissingGivesDefault",
     {"get", "{game}", "Glowne", "Brak", "--bool", "--default", "0"},
     0,
     "0\n",
     false},
    {"GetMissingFileFails", {"get", "/nonexistent/x.pgt", "Glowne", "Nazwa"}, 1, "", true},
    {"GetTooFewArguments", {"get", "{game}", "Glowne"}, 2, "", true},
    {"GetIntAndBool", {"get", "{game}", "Glowne", "Naglowek", "--int", "--bool"}, 2, "", true},
    {"GetIntWithTextDefault",
     {"get", "{game}", "0", "DrugaNr", "--int", "--default", "x"},
     2,
     "",
     true},
    {"GetUnknownOption", {"get", "{game}", "Glowne", "Nazwa", "--verbose"}, 2, "", true},
    {"GetDefaultWithoutValue", {"get", "{game}", "Glowne", "Nazwa", "--default"}, 2, "", true},
    {"GetHelp", {"get", "--help"}, 0, std::nullopt, false},
    {"SetTooFewArguments", {"set", "{game}", "1", "Text"}, 2, "", true},
    {"SetRefusesLineBreak", {"set", "{game}", "1", "Text", "a\nb"}, 1, "", true},
    {"SetRefusesKeyWithEquals", {"set", "{game}", "1", "a=b", "x"}, 1, "", true},
    {"SetRefusesSectionWithBracket", {"set", "{game}", "1]", "Text", "x"}, 1, "", true},
    {"SetHelp", {"set", "--help"}, 0, std::nullopt, false},
    {"EraseMissingFileFails", {"erase", "/nonexistent/x.pgt", "1"}, 1, "", true},
    {"EraseTooManyArguments", {"erase", "{game}", "1", "2"}, 2, "", true},
    {"EraseHelp", {"erase", "--help"}, 0, std::nullopt, false},
    {"Sections", {"sections", "{game}"}, 0, "Glowne\n0\n1\n2\n", false},
    {"SectionsMissingFileFails", {"sections", "/nonexistent/x.pgt"}, 1, "", true},
    {"SectionsWithoutFile", {"sections"}, 2, "", true},
    {"SectionsHelp", {"sections", "--help"}, 0, std::nullopt, false},
    {"UnknownCommand", {"frobnicate"}, 2, "", true},
};

// The name generator turns each row's name into the instance name, so every row name must be
// unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Cli, StoreCommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// What set and erase leave in the file, byte for byte.
TEST(StoreCommandWrites, SetReplacesInPlaceAndAddsAfterTheLastEntry) {
    TempFolder dir;
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    const auto before = readAll(game);

    // The key already exists in section 2, so its line is rewritten where it stands.
    ASSERT_EQ(runTool({"set", game.string(), "2", "PierwszaNr", "-2"}, dir.path()).status, 0);
    // --raw stores the value's bytes as given: a Windows-1250 byte, the brackets and the trailing
    // space all reach the file.
    ASSERT_EQ(
        runTool({"set", game.string(), "2", "Dodaj", "[z\xB3oto] ", "--raw"}, dir.path()).status,
        0);
    // "--" ends option parsing, so "--help" is taken as the value, and section 3, which the file
    // lacks, is created.
    ASSERT_EQ(runTool({"set", game.string(), "3", "Text", "--", "--help"}, dir.path()).status, 0);

    // Builds the expected file from the snapshot. "PierwszaNr=-1" is 13 characters long and is
    // replaced in place. The new key in the last section, then the new section header and its
    // entry, are appended with CRLF line ends.
    auto expected = before;
    expected.replace(expected.find("PierwszaNr=-1"), 13, "PierwszaNr=-2");
    expected += "Dodaj=[z\xB3oto] \r\n[3]\r\nText=--help\r\n";
    EXPECT_EQ(readAll(game), expected);
}

// A value longer than the system lets one argument be (128 KiB on Linux) comes from standard
// input ("-") or from a file (--value-file), converted from the terminal's encoding like an
// argument; the line end a script leaves is no part of it, a line break inside it is refused.
TEST(StoreCommandWrites, SetTakesALongValueFromStandardInputOrAFile) {
    TempFolder dir;
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    // 10000 copies of a sentence of about 30 bytes give roughly 300 KiB, more than one argument
    // may hold. The second string is the same text in the Windows-1250 form the file must end up
    // with.
    std::string paragraph, cp1250Paragraph; // 300 KiB and more
    for (int i = 0; i < 10000; ++i) {
        paragraph += "Idziesz dalej przez żółte łąki. ";
        cp1250Paragraph += "Idziesz dalej przez \xBF\xF3\xB3te \xB3\xB9ki. ";
    }
    const auto valueFile = dir.path() / "tekst.txt";
    // The value file ends in CRLF, and the check below expects the stored value without it.
    writeAll(valueFile, "Drugi akapit z pliku.\r\n");

    // The trailing "\n" a script leaves on standard input must not become part of the value.
    const auto input = paragraph + "\n";
    auto r = runToolWithInput({"set", game.string(), "1", "Text", "-"}, dir.path(), input);
    ASSERT_EQ(r.status, 0) << r.err;
    r = runTool({"set", game.string(), "2", "Text", "--value-file", valueFile.string()},
                dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto text = readAll(game);
    // Searching for "\r\nText=" plus the converted paragraph plus "\r\n" shows the whole value
    // landed on one line, converted, with nothing added.
    EXPECT_NE(text.find("\r\nText=" + cp1250Paragraph + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nText=Drugi akapit z pliku.\r\n"), std::string::npos);

    // From here on every call must fail, and the file must still equal this snapshot at the end.
    const auto before = readAll(game);
    const std::string twoLines = "jeden\ndwa\n";
    // Two lines on standard input are refused with status 1, because a value cannot span lines.
    r = runToolWithInput({"set", game.string(), "1", "Text", "-"}, dir.path(), twoLines);
    EXPECT_EQ(r.status, 1);
    // A value file that does not exist gives status 1, and the error names it.
    r = runTool({"set", game.string(), "1", "Text", "--value-file", (dir.path() / "brak").string()},
                dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("brak"), std::string::npos) << r.err;
    // A value given both as an argument and with --value-file is a usage error, status 2.
    r = runTool({"set", game.string(), "1", "Text", "x", "--value-file", valueFile.string()},
                dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(readAll(game), before);
}

TEST(StoreCommandWrites, EraseRemovesTheWholeSectionOnly) {
    TempFolder dir;
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    // Expected result: the snapshot minus everything from the "[1]" header up to, but not
    // including, the "[2]" header. This assumes section 1 directly precedes section 2 in the
    // example.
    auto expected = readAll(game);
    const auto start = expected.find("[1]\r\n");
    expected.erase(start, expected.find("[2]\r\n") - start);

    const auto r = runTool({"erase", game.string(), "1"}, dir.path());

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readAll(game), expected);
    // The section list afterwards confirms that only section 1 is gone.
    EXPECT_EQ(runTool({"sections", game.string()}, dir.path()).out, "Glowne\n0\n2\n");
}

} // namespace
} // namespace velmora::test
