// The velmora tool's text at the terminal: the locale's encoding in and out, Windows-1250 in the
// file, --raw byte for byte, and no control character of a game reaching the terminal.
#include "RunTool.h"
#include "VelmoraVersion.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The example game that the print, write and round-trip tests copy into a scratch folder; the
// round trip's last check compares its copy against this file, so the file itself must stay
// unchanged.
const fs::path kZamek = fs::path(VELMORA_EXAMPLES) / "zamek.pgt";
// The control cases read this game in place rather than copying it.
const fs::path kControls = fs::path(VELMORA_TEST_DATA) / "cli" / "controls.pgt";
// Locale names passed as runTool's third argument; the write test checks stderr for ASCII only
// when a case's locale equals kC.
const std::string kUtf8 = "C.UTF-8";
const std::string kC = "C";

// "Zażółć gęślą jaźń" in Windows-1250.
const std::string kZazolcCp1250 = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

// Replaces each argument that is exactly "{game}" with the path and keeps every other argument and
// their order, so {"get", "{game}", "0", "Druga"} becomes {"get", "<folder>/zamek.pgt", "0",
// "Druga"}; an argument that only contains "{game}" is left as it is.
std::vector<std::string> withGame(const std::vector<std::string>& args, const fs::path& game) {
    std::vector<std::string> out;
    for (const auto& a : args)
        out.push_back(a == "{game}" ? game.string() : a);
    return out;
}

// --- What the tool prints ----------------------------------------------------------------

struct PrintCase {
    // The instantiation's lambda also uses this as the gtest parameter name, so it must be unique
    // among the cases and made only of letters, digits and underscores.
    std::string name;
    std::string locale;
    std::vector<std::string> args; // "{game}" stands for a copy of zamek.pgt
    // The whole of stdout, compared byte for byte, final newline included.
    std::string out;
};

// gtest prints a parameter through this in failure messages, so a failing case shows only its
// name.
std::ostream& operator<<(std::ostream& os, const PrintCase& c) {
    return os << c.name;
}

class PrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintTest, PrintsInTheLocalesEncoding) {
    const auto& c = GetParam();
    TempFolder dir;
    // Each case works on its own copy in a fresh folder, so a command cannot change the example or
    // another case's file.
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    const auto r = runTool(withGame(c.args, game), dir.path(), c.locale);
    EXPECT_EQ(r.status, 0) << r.err;
    // Exact equality: an extra line or one byte changed by the encoding conversion fails the case.
    EXPECT_EQ(r.out, c.out);
}

// The two Raw cases expect the same bytes under both locales, so --raw passes the file's bytes
// through whatever the locale is, while the C case without --raw expects the Polish letters
// replaced by plain ones. The missing-file cases expect only the --default value on stdout. The
// Stats cases expect the same counts under both locales and differ only in the letters of the
// labels.
const std::vector<PrintCase> kPrintCases = {
    {"Utf8Value", kUtf8, {"get", "{game}", "0", "Druga"}, "Wczytaj zapisaną grę\n"},
    {"CValueAsNearestAscii", kC, {"get", "{game}", "0", "Druga"}, "Wczytaj zapisana gre\n"},
    {"Utf8RawValue",
     kUtf8,
     {"get", "{game}", "0", "Druga", "--raw"},
     "Wczytaj zapisan\xB9 gr\xEA\n"},
    {"CRawValue", kC, {"get", "{game}", "0", "Druga", "--raw"}, "Wczytaj zapisan\xB9 gr\xEA\n"},
    {"Utf8PolishKeyArgument", kUtf8, {"get", "{game}", "1", "Usuń", "--default", "żółw"}, "żółw\n"},
    {"CDefaultAscii", kC, {"get", "{game}", "1", "Brak", "--default", "nic"}, "nic\n"},
    {"Utf8MissingFileWithDefault",
     kUtf8,
     {"get", "/nonexistent/x.pgt", "Glowne", "Nazwa", "--default", "Zażółć"},
     "Zażółć\n"},
    {"MissingFileWithIntDefault",
     kUtf8,
     {"get", "/nonexistent/x.pgt", "0", "DrugaNr", "--int", "--default", "7"},
     "7\n"},
    {"Utf8Sections", kUtf8, {"sections", "{game}"}, "Glowne\n0\n1\n2\n"},
    {"Utf8Stats",
     kUtf8,
     {"stats", "{game}"},
     "Paragrafy: 2\nWybory: 6\nZakończenia (cel -1): 2\nSłowa w treściach: 13\n"
     "Znaki w treściach: 81\nNajdłuższa treść (wiersze ekranu): 1 (paragraf 1)\n"
     "Przedmioty (1): \"[klucz]\"\n"},
    {"CStats",
     kC,
     {"stats", "{game}"},
     "Paragrafy: 2\nWybory: 6\nZakonczenia (cel -1): 2\nSlowa w tresciach: 13\n"
     "Znaki w tresciach: 81\nNajdluzsza tresc (wiersze ekranu): 1 (paragraf 1)\n"
     "Przedmioty (1): \"[klucz]\"\n"},
};

// Each instance is named after its case, e.g. Cli/PrintTest.PrintsInTheLocalesEncoding/Utf8Value.
INSTANTIATE_TEST_SUITE_P(Cli, PrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return info.param.name; });

// --- What set writes ----------------------------------------------------------------------

struct WriteCase {
    std::string name;
    std::string locale;
    // The cases put --raw both before and after the positional arguments, so both orders must be
    // accepted.
    std::vector<std::string> args;       // after "set {game}"
    std::optional<std::string> written;  // the line added to the file; nothing: refused
    std::vector<std::string> errorNames; // what the refusal must name
};

std::ostream& operator<<(std::ostream& os, const WriteCase& c) {
    return os << c.name;
}

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, WritesWindows1250OrRefusesWithoutWriting) {
    const auto& c = GetParam();
    TempFolder dir;
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    // The file's bytes before the run. A success must leave exactly these plus the written text,
    // so set may only append here, and a refusal must leave exactly these.
    const auto before = readAll(game);
    std::vector<std::string> args = {"set", game.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const auto r = runTool(args, dir.path(), c.locale);

    // A successful case returns here, so the refusal checks below never run for it.
    if (c.written) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readAll(game), before + *c.written);
        return;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readAll(game), before) << "a refused value changed the file";
    // Each name only has to appear somewhere in stderr; the wording around it is free.
    for (const auto& name : c.errorNames)
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    // In the C locale even a message about a non-ASCII character must come out as ASCII. ASSERT_LT
    // stops at the first byte of 0x80 or more instead of reporting every byte.
    if (c.locale == kC) {
        for (const unsigned char b : r.err)
            ASSERT_LT(b, 0x80) << "not ASCII in the C locale: " << r.err;
    }
}

// Section 3 is not among the example's sections (the Sections case lists Glowne, 0, 1, 2), so each
// accepted case expects a new "[3]" header and its entry appended with CRLF line ends. Refusals
// name both the character as typed and its U+ code point; the lone \xB3 in "a\xB3z" is not valid
// UTF-8, so that refusal names the encoding instead. With --raw the argument's bytes are written
// unconverted, UTF-8 or not, and in the C locale only --raw lets non-ASCII bytes in.
const std::vector<WriteCase> kWriteCases = {
    {"Utf8Polish",
     kUtf8,
     {"3", "Text", "Zażółć gęślą jaźń"},
     "[3]\r\nText=" + kZazolcCp1250 + "\r\n",
     {}},
    {"Utf8PolishSectionAndKey",
     kUtf8,
     {"Łąka", "Żółw", "x"},
     "[\xA3\xB9ka]\r\n\xAF\xF3\xB3w=x\r\n",
     {}},
    {"Utf8QuotesAndDashes",
     kUtf8,
     {"3", "Text", "„Tak” – rzekł…"},
     "[3]\r\nText=\x84Tak\x94 \x96 rzek\xB3\x85\r\n",
     {}},
    {"Utf8OutsideWindows1250", kUtf8, {"3", "Text", "Señor"}, std::nullopt, {"ñ", "U+00F1"}},
    {"Utf8EmojiInKey", kUtf8, {"3", "K🙂", "x"}, std::nullopt, {"🙂", "U+1F642"}},
    {"Utf8Malformed", kUtf8, {"3", "Text", "a\xB3z"}, std::nullopt, {"UTF-8"}},
    {"Utf8RawBytes",
     kUtf8,
     {"3", "Text", kZazolcCp1250, "--raw"},
     "[3]\r\nText=" + kZazolcCp1250 + "\r\n",
     {}},
    {"Utf8RawKeepsUtf8Bytes",
     kUtf8,
     {"--raw", "3", "Text", "Zażółć"},
     "[3]\r\nText=Zażółć\r\n",
     {}},
    {"CAscii", kC, {"3", "Text", "Zamek"}, "[3]\r\nText=Zamek\r\n", {}},
    {"CRefusesWhatItCannotRead", kC, {"3", "Text", "Zażółć"}, std::nullopt, {"LANG=C.UTF-8"}},
    {"CRawBytes",
     kC,
     {"--raw", "3", "Text", kZazolcCp1250},
     "[3]\r\nText=" + kZazolcCp1250 + "\r\n",
     {}},
    {"LineBreakRefused", kUtf8, {"3", "Text", "a\nb"}, std::nullopt, {"nowego wiersza"}},
    {"BadKeyNamed", kUtf8, {"3", "a=ż", "x"}, std::nullopt, {"„a=ż”"}},
};

INSTANTIATE_TEST_SUITE_P(Cli, WriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return info.param.name; });

TEST(EncodingRoundTrip, WhatSetWritesGetPrintsBack) {
    TempFolder dir;
    const auto game = dir.path() / "zamek.pgt";
    fs::copy_file(kZamek, game);
    // The Utf8QuotesAndDashes case shows that Windows-1250 holds these letters, dash and quotation
    // marks, so one value exercises every conversion that set and get make.
    const std::string text = "Zażółć gęślą jaźń – „cytat”";
    // ASSERT, because the get and erase below depend on the new section existing.
    ASSERT_EQ(runTool({"set", game.string(), "Łąka", "Żółw", text}, dir.path(), kUtf8).status, 0);
    // get names the section and key in lower case and still finds them, so lookup ignores the case
    // of Polish letters.
    EXPECT_EQ(runTool({"get", game.string(), "łąka", "żółw"}, dir.path(), kUtf8).out, text + "\n");
    // erase, given the name in capitals, removes the whole section that set created.
    EXPECT_EQ(runTool({"erase", game.string(), "ŁĄKA"}, dir.path(), kUtf8).status, 0);
    // The file ends identical to the example, so set added nothing outside its section and erase
    // removed all of it.
    EXPECT_EQ(readAll(game), readAll(kZamek));
}

// --- The tool's own language ----------------------------------------------------------------

TEST(ToolLanguage, HelpIsPolishAndAsciiInTheCLocale) {
    TempFolder dir;
    // Under UTF-8 the general help keeps its Polish letters.
    const auto utf8 = runTool({"--help"}, dir.path(), kUtf8);
    EXPECT_EQ(utf8.status, 0);
    EXPECT_NE(utf8.out.find("Użycie: velmora POLECENIE"), std::string::npos) << utf8.out;
    // In the C locale the help of a subcommand shows the same kind of text without diacritics, and
    // every byte of it must be below 0x80.
    const auto c = runTool({"set", "--help"}, dir.path(), kC);
    EXPECT_NE(c.out.find("Uzycie: velmora set PLIK SEKCJA KLUCZ WARTOSC"), std::string::npos)
        << c.out;
    for (const unsigned char b : c.out)
        ASSERT_LT(b, 0x80) << c.out;
}

TEST(ToolLanguage, VersionIsTheProjects) {
    TempFolder dir;
    // Called without a locale argument.
    const auto r = runTool({"--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // The expected text is built from kVersion, so it follows the version constant with no edit
    // here.
    EXPECT_EQ(r.out, std::string("velmora ") + velmora::kVersion + "\n");
}

// --- Control characters of a game never reach the terminal ----------------------------------

struct ControlCase {
    std::string name;
    std::vector<std::string> args; // "{game}" stands for controls.pgt
    std::string shows;             // a piece of the output with its controls as "?"
};

std::ostream& operator<<(std::ostream& os, const ControlCase& c) {
    return os << c.name;
}

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTest, ShowsControlsAsQuestionMarks) {
    const auto& c = GetParam();
    TempFolder dir;
    const auto r = runTool(withGame(c.args, kControls), dir.path(), kUtf8);
    // Any status other than -1 passes, so commands that report errors about this game still count;
    // only what they print is checked.
    EXPECT_NE(r.status, -1);
    // stdout and stderr together may hold only newlines and bytes of 0x20 and above other than DEL
    // (0x7F), so a tab or carriage return also fails. UTF-8 letters, whose bytes are all 0x80 or
    // above, pass.
    for (const unsigned char b : r.out + r.err)
        ASSERT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F))
            << "control " << int(b) << " printed by " << c.name << ":\n"
            << r.out << r.err;
    EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
}

// Only the control byte itself becomes "?": an escape sequence keeps its printable tail, as in
// "?[31m", and the bell and DEL each show as a single "?" in the Get case. The Walk case's count
// of 12 characters for "[klucz?[5m] " counts the control as one.
const std::vector<ControlCase> kControlCases = {
    {"Check", {"check", "{game}"}, "sekcji [9?[1m] gracz nigdy nie odczyta"},
    {"Stats", {"stats", "{game}"}, "\"[klucz?[5m] \""},
    {"Walk", {"walk", "{game}", "--runs", "3"}, "ekwipunek (12 znaków): \"[klucz?[5m] \""},
    {"Get", {"get", "{game}", "1", "Text"}, "Tekst ?[31mczerwony?[0m i dzwonek? i DEL?."},
    {"Sections", {"sections", "{game}"}, "9?[1m\n"},
    {"Play",
     {"play", "{game}", "--script", "1\n", "--side-folder", "/nonexistent"},
     "Tekst ?[31mczerwony"},
};

INSTANTIATE_TEST_SUITE_P(Cli, ControlTest, ::testing::ValuesIn(kControlCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::test
