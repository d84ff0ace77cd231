// The book commands of the velmora tool (renumber, print), run as a program; the PDF is read
// back with poppler's pdftotext.
#include "RunTool.h"

#include "Cp1250.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A game shipped in VELMORA_EXAMPLES, named by its file name.
std::string example(const std::string& name) {
    return (fs::path(VELMORA_EXAMPLES) / name).string();
}
// A fixture with faults renumber and print must cope with: a choice leading to a missing paragraph
// 2 and odd numbers such as "007".
std::string messy() {
    return (fs::path(VELMORA_TEST_DATA) / "renumber" / "messy.pgt").string();
}

// Each ExitCase gives the tool's arguments, the status it must end with and the test's name.
class BookCommandExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(BookCommandExitTest, ExitsWithTheDocumentedStatus) {
    TempFolder dir;
    auto args = GetParam().args;
    // An argument starting "OUT/" is moved into the temporary folder, so outputs never land beside
    // the examples: "OUT/z.pdf" becomes <dir>/z.pdf, substr(4) dropping the prefix.
    for (auto& a : args)
        if (a.rfind("OUT/", 0) == 0)
            a = (dir.path() / a.substr(4)).string();
    const auto r = runTool(args, dir.path());
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    // Only a failure is checked for a message; a success's standard error is not looked at, since
    // renumber and print may warn there.
    if (r.status != 0) {
        EXPECT_FALSE(r.err.empty());
    }
}

// 0 is success, 1 a failure to read the game or write the output, 2 a usage error: a bad option
// value, a missing -o for print, or options that do not go together.
const std::vector<ExitCase> kExitCases = {
    {"RenumberHelp", {"renumber", "--help"}, 0},
    {"RenumberExample", {"renumber", example("zamek.pgt"), "-o", "OUT/z.pgt"}, 0},
    {"RenumberMissingFile", {"renumber", "/nonexistent/game.pgt", "-o", "OUT/z.pgt"}, 1},
    {"RenumberNoGame", {"renumber"}, 2},
    {"RenumberBadKeep", {"renumber", example("zamek.pgt"), "--keep", "1,x", "-o", "OUT/z.pgt"}, 2},
    {"RenumberKeepNoParagraph",
     {"renumber", example("zamek.pgt"), "--keep", "99", "-o", "OUT/z.pgt"},
     2},
    {"RenumberKeepReserved",
     {"renumber", example("zamek.pgt"), "--keep", "-1", "-o", "OUT/z.pgt"},
     2},
    {"RenumberBadSeed",
     {"renumber", example("zamek.pgt"), "--shuffle", "--seed", "x", "-o", "OUT/z.pgt"},
     2},
    {"RenumberSeedWithoutShuffle",
     {"renumber", example("zamek.pgt"), "--seed", "3", "-o", "OUT/z.pgt"},
     2},
    {"RenumberShuffleFirstWithoutShuffle",
     {"renumber", example("zamek.pgt"), "--shuffle-first", "-o", "OUT/z.pgt"},
     2},
    {"RenumberUnwritable", {"renumber", example("zamek.pgt"), "-o", "/nonexistent/z.pgt"}, 1},
    {"PrintHelp", {"print", "--help"}, 0},
    {"PrintNoOutput", {"print", example("zamek.pgt")}, 2},
    {"PrintBadPaper", {"print", example("zamek.pgt"), "--paper", "B5", "-o", "OUT/z.pdf"}, 2},
    {"PrintBadColumns", {"print", example("zamek.pgt"), "--columns", "3", "-o", "OUT/z.pdf"}, 2},
    {"PrintMissingFile", {"print", "/nonexistent/game.pgt", "-o", "OUT/z.pdf"}, 1},
    {"PrintBadFormat", {"print", example("zamek.pgt"), "--format", "mobi", "-o", "OUT/z"}, 2},
    {"PrintFontTooLarge",
     {"print", example("zamek.pgt"), "--font-size", "30", "-o", "OUT/z.pdf"},
     2},
    {"PrintFontNoNumber",
     {"print", example("zamek.pgt"), "--font-size", "x", "-o", "OUT/z.pdf"},
     2},
    {"PrintThreeMargins",
     {"print", example("zamek.pgt"), "--margins", "10,10,10", "-o", "OUT/z.pdf"},
     2},
    {"PrintMarginTooSmall",
     {"print", example("zamek.pgt"), "--margins", "1", "-o", "OUT/z.pdf"},
     2},
    {"PrintEpubWithPaper",
     {"print", example("zamek.pgt"), "--format", "epub", "--paper", "A4", "-o", "OUT/z.epub"},
     2},
    {"PrintEpubWithDuplex", {"print", example("zamek.pgt"), "--duplex", "-o", "OUT/z.epub"}, 2},
    {"PrintPdfOptions",
     {"print", example("zamek.pgt"), "--font-size", "12", "--margins", "20,10,15,15", "--duplex",
      "-o", "OUT/z.pdf"},
     0},
    {"PrintEpub", {"print", example("zamek.pgt"), "--format", "epub", "-o", "OUT/z.epub"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cli, BookCommandExitTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return info.param.name; });

// The printing is a program of its own beside the tool; a tool copied away from it says so and
// writes nothing.
TEST(PrintCommand, WithoutThePrintingProgramBesideItFailsClearly) {
    // Only the velmora program is copied into the temporary folder and run from there, so no
    // velmora-print stands beside it.
    TempFolder dir;
    const auto tool = dir.path() / "velmora";
    fs::copy_file(fs::path(VELMORA_BIN) / "velmora", tool);
    const auto pdf = dir.path() / "z.pdf";
    const auto r = runTool({"print", example("zamek.pgt"), "-o", pdf.string()}, dir.path(),
                           "C.UTF-8", tool.string());
    // The run must end 1 and name the missing program on standard error.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("velmora-print"), std::string::npos) << r.err;
    // Nothing is written when the printing program cannot be run.
    EXPECT_FALSE(fs::exists(pdf));
}

// The printing program answers --help itself with the command's usage, and a usage error names
// the game as every other command does ("GRA").
TEST(PrintCommand, ThePrintingProgramsHelpIsTheCommandsAndTheUsageSaysGra) {
    TempFolder dir;
    const auto command = runTool({"print", "--help"}, dir.path());
    ASSERT_EQ(command.status, 0) << command.err;
    EXPECT_EQ(command.out.rfind("Użycie: velmora print GRA -o", 0), 0u) << command.out;
    // velmora-print is run on its own, and its help must be byte for byte the command's.
    const auto program = runTool({"--help"}, dir.path(), "C.UTF-8",
                                 (fs::path(VELMORA_BIN) / "velmora-print").string());
    EXPECT_EQ(program.status, 0) << program.err;
    EXPECT_EQ(program.out, command.out);
    EXPECT_EQ(program.err, "");
    // A print without a game is a usage error (2), and the message names the game "GRA" and never
    // "GAME".
    const auto missing = runTool({"print", "-o", (dir.path() / "z.pdf").string()}, dir.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("GRA"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find("GAME"), std::string::npos) << missing.err;
}

// "GAME:LINE: error|warning: " of every finding, and the summary, without the file's name and
// with every number in the messages left out.
std::vector<std::string> findingsUpToNumbers(const std::string& out, const std::string& game) {
    // Traced: "<game>:14: error: wybór 1 …" loses the file's name, giving ":14: error: wybór 1 …".
    // The first ": " after position 0 ends the line number, the next ends "error", and only the
    // text after it has its numbers turned to N: ":14: error: wybór N …". Line numbers stay, so a
    // renumbered game must have its findings on the same lines. The summary ": 0 błędów, …" has no
    // second ": ", so message is 0 and the line is kept as it is, counts included.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(game, 0) == 0)
            line = line.substr(game.size());
        const auto colon = line.find(": ", 1);
        const auto message = colon == std::string::npos ? 0 : line.find(": ", colon + 2);
        if (message != std::string::npos && message > 0)
            line = line.substr(0, message) +
                   std::regex_replace(line.substr(message), std::regex("-?[0-9]+"), "N");
        lines.push_back(line);
    }
    return lines;
}

// Reads the map written by renumber --map: the header must be "stary,nowy", and each following row
// is split at its first comma into old number → new number; a repeated old number keeps its last
// row.
std::map<std::string, std::string> mappingOf(const std::string& csv) {
    std::map<std::string, std::string> map;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "stary,nowy");
    while (std::getline(in, line))
        map[line.substr(0, line.find(','))] = line.substr(line.find(',') + 1);
    return map;
}

// The line of the walk report that starts with `start`.
std::string reportLine(const std::string& out, const std::string& start) {
    // From `start` to the end of its line, or to the end of the output when no newline follows;
    // empty when `start` is not there.
    const auto at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The text after the first "):" of the line, or empty when it has none.
std::string afterColon(const std::string& line) {
    const auto at = line.find("):");
    return at == std::string::npos ? std::string() : line.substr(at + 2);
}

TEST(RenumberCommand, ShuffledExampleChecksAndWalksAsTheOriginal) {
    TempFolder dir;
    // The example is copied so the run can be checked to leave its input untouched.
    const auto original = (dir.path() / "wyprawa.pgt").string();
    fs::copy_file(example("wyprawa.pgt"), original);
    const auto w2 = (dir.path() / "w2.pgt").string();
    const auto csv = (dir.path() / "map.csv").string();
    const auto r = runTool(
        {"renumber", original, "--shuffle", "--seed", "7", "--keep", "1", "-o", w2, "--map", csv},
        dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The tool reports each old → new number, and --keep 1 must keep paragraph 1 as 1.
    EXPECT_NE(r.out.find("1 → 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(readAll(original), readAll(example("wyprawa.pgt"))) << "the original was changed";
    const auto map = mappingOf(readAll(csv));
    // All 25 paragraphs of the example appear in the map.
    EXPECT_EQ(map.size(), 25u);
    EXPECT_EQ(map.at("1"), "1");

    const auto before = runTool({"check", original}, dir.path());
    const auto after = runTool({"check", w2}, dir.path());
    // The renumbered game must have the same status and the same findings, line by line, with only
    // the numbers in their messages allowed to differ.
    EXPECT_EQ(before.status, after.status);
    EXPECT_EQ(findingsUpToNumbers(after.out, w2), findingsUpToNumbers(before.out, original));

    // Both walks use the same seed and runs, and their summary lines must be identical.
    const auto walkBefore = runTool({"walk", original, "--runs", "200", "--seed", "3"}, dir.path());
    const auto walkAfter = runTool({"walk", w2, "--runs", "200", "--seed", "3"}, dir.path());
    for (const auto* start : {"Zakończone:", "Utknęły:", "Zapętlone", "Najdłuższy ekwipunek"})
        EXPECT_EQ(reportLine(walkAfter.out, start), reportLine(walkBefore.out, start)) << start;
    // The endings, paragraph by paragraph, under their new numbers.
    std::set<std::string> expected, actual;
    std::istringstream endingsBefore(afterColon(reportLine(walkBefore.out, "Zakończenia")));
    // Each ending "number:rest" is moved to its new number, the rest kept: with 5 → 17 in the map,
    // "5:…" is expected as "17:…". A number missing from the map, such as the start screen's 0,
    // stays.
    for (std::string item; endingsBefore >> item;) {
        // The start screen (0) keeps its number.
        const auto number = item.substr(0, item.find(':'));
        expected.insert((map.count(number) ? map.at(number) : number) +
                        item.substr(item.find(':')));
    }
    std::istringstream endingsAfter(afterColon(reportLine(walkAfter.out, "Zakończenia")));
    for (std::string item; endingsAfter >> item;)
        actual.insert(item);
    // Without this an empty report on both sides would pass the comparison.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(actual, expected);
}

TEST(RenumberCommand, WritesBesideTheGameAndNeverOverwritesWithoutBeingTold) {
    TempFolder dir;
    const auto game = (dir.path() / "las.pgt").string();
    fs::copy_file(messy(), game);
    const auto bytes = readAll(game);
    const auto out = (dir.path() / "las-przenumerowana.pgt").string();

    // Without -o the output goes beside the game, named after it: las.pgt gives
    // las-przenumerowana.pgt.
    auto r = runTool({"renumber", game}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The game itself is left unchanged.
    EXPECT_EQ(readAll(game), bytes);
    const auto first = readAll(out);
    EXPECT_NE(first, bytes);
    // What was left alone is reported as warnings with its line.
    EXPECT_NE(r.err.find(game + ":14: warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nieistniejącego paragrafu 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"007\""), std::string::npos) << r.err;

    // The default output exists now: refused, nothing touched.
    r = runTool({"renumber", game, "--shuffle"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readAll(out), first);

    // Named with -o, the game itself is renumbered in place.
    r = runTool({"renumber", game, "-o", game}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The game still holds its first bytes, so renumbering it again without --shuffle gives what
    // the first run wrote.
    EXPECT_EQ(readAll(game), first);
}

// pdftotext's text of a PDF in the order it was drawn (-raw: the columns one after the other, as
// the reader reads them), whitespace collapsed to single blanks, and a word hyphenated at a
// line's end joined again.
std::string pdfText(const std::string& pdf, const fs::path& dir) {
    // A line ending in '-' after a letter is glued to the next line without the newline: "Wy-"
    // then "prawa" give "Wyprawa". A lone "-" or one after a blank or another '-' is kept as is.
    // The stream's >> then collapses all whitespace into single blanks.
    const auto txt = (dir / "book.txt").string();
    const std::string command = "pdftotext -raw -enc UTF-8 '" + pdf + "' '" + txt + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "pdftotext (Debian package poppler-utils) is needed: " << command;
    std::string joined;
    std::istringstream lines(readAll(txt));
    for (std::string line; std::getline(lines, line);) {
        const bool hyphenated = line.size() > 1 && line.back() == '-' &&
                                line[line.size() - 2] != ' ' && line[line.size() - 2] != '-';
        joined += hyphenated ? line.substr(0, line.size() - 1) : line + "\n";
    }
    std::string text, word;
    std::istringstream in(joined);
    while (in >> word)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Each parameter is extra arguments for print; the game, -o and the PDF come first.
class PrintCommandTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(PrintCommandTest, PrintsEveryParagraphInOrderAsSearchableText) {
    TempFolder dir;
    const auto game = example("wyprawa.pgt");
    const auto pdf = (dir.path() / "wyprawa.pdf").string();
    auto args = std::vector<std::string>{"print", game, "-o", pdf};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    const auto r = runTool(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The output must begin with the PDF header, before its text is read at all.
    ASSERT_EQ(readAll(pdf).rfind("%PDF-", 0), 0u);
    const auto text = pdfText(pdf, dir.path());

    const auto bytes = readAll(game);
    std::set<int> numbers;
    // Every section except "Glowne" and the start screen "0" is a paragraph, named by its number.
    for (const auto& name : profile_text::sections(bytes))
        if (name != "Glowne" && name != "0")
            numbers.insert(std::stoi(name));
    ASSERT_EQ(numbers.size(), 25u);
    // The paragraphs start after the character sheet; each number, then its text, in order.
    // A text may run over a page break, where the page's number stands between its words.
    std::vector<std::string> words;
    {
        std::istringstream in(text.substr(text.find("Karta postaci")));
        for (std::string word; in >> word;)
            words.push_back(word);
    }
    // Digits only, so a page number counts but "-1" does not.
    const auto isNumber = [](const std::string& w) {
        return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
    };
    // A cursor that only moves forward: since the set gives the numbers in ascending order, the
    // paragraphs must appear in the book in that order.
    std::size_t at = 0;
    for (const int n : numbers) {
        const auto paragraph =
            cp1250::toUtf8(*profile_text::readString(bytes, std::to_string(n), "Text"));
        const auto first = paragraph.substr(0, paragraph.find(' '));
        // The heading: the number, then the first word of the text.
        while (at + 1 < words.size() && (words[at] != std::to_string(n) || words[at + 1] != first))
            ++at;
        ASSERT_LT(at + 1, words.size()) << "no number " << n;
        std::istringstream in(paragraph);
        for (std::string word; in >> word;) {
            ++at;
            // Between two words of the paragraph only a number that is not the next word may
            // stand, as a page number at a page break: in "… lasu 7 drogą", 7 is skipped.
            while (at < words.size() && isNumber(words[at]) && words[at] != word)
                ++at;
            ASSERT_LT(at, words.size()) << "paragraph " << n;
            ASSERT_EQ(words[at], word) << "paragraph " << n;
        }
    }
    // Every "idź do N" names a paragraph of the book.
    const std::regex go("idź do (-?[0-9]+)\\.");
    int gos = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), go); it != std::sregex_iterator();
         ++it, ++gos)
        EXPECT_TRUE(numbers.count(std::stoi((*it)[1]))) << (*it)[0];
    EXPECT_GT(gos, 25);
    // Polish letters as themselves, the front matter and the inventory lines.
    for (const auto* expected :
         {"Jak czytać tę książkę", "Wyprawa", "Zespół Velmora",
          "Jeśli wybierasz „Nowa gra”, idź do 1.", "Zapisz na karcie postaci: [lina]",
          "Skreśl z karty postaci:", "to koniec przygody."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

// Once with the defaults, once on A4 in two columns, where -raw must still give the columns in
// reading order.
INSTANTIATE_TEST_SUITE_P(Cli, PrintCommandTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--paper", "A4", "--columns",
                                                                    "2"}));

TEST(PrintCommand, MarksAMissingTargetAndMakesUpNoParagraph) {
    TempFolder dir;
    const auto pdf = (dir.path() / "messy.pdf").string();
    // Paragraph 2 is missing from the game: print still succeeds, warns about it and marks each
    // choice that leads there.
    const auto r = runTool({"print", messy(), "-o", pdf}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("paragraf 2 nie istnieje"), std::string::npos) << r.err;
    const auto text = pdfText(pdf, dir.path());
    EXPECT_NE(text.find("idź do 2 [BRAK PARAGRAFU 2]."), std::string::npos) << text;
    // No text the player shows for a bad number may be printed as if it were a paragraph.
    EXPECT_EQ(text.find("Błędny numer paragrafu"), std::string::npos) << "a made-up paragraph";
    // The sections the player never shows are not printed.
    EXPECT_EQ(text.find("Z zerem."), std::string::npos);
    EXPECT_EQ(text.find("Zastrzeżony."), std::string::npos);
    // The load choice of the start screen is printed as an instruction to go back to the saved
    // paragraph.
    EXPECT_NE(text.find("Jeśli wybierasz „Wczytaj”, wróć do paragrafu zapisanego na karcie "
                        "postaci."),
              std::string::npos);
    EXPECT_NE(text.find("wróć na początek"), std::string::npos);
}

} // namespace
} // namespace velmora::test
