// Twee 3 into a game: numbering, links into choices, endings, and the report of what did not fit.
#include "Checker.h"
#include "ExchangeGames.h"
#include "Twee.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace velmora;

// The hand-written story with every link form and every case that does not fit: the report,
// line by line, and the game it becomes.
class EveryLinkForm : public testing::Test {
protected:
    std::string twee = readBytes(std::string(VELMORA_TEST_DATA) + "/twee/every_link_form.twee");
};

TEST_F(EveryLinkForm, ACharacterOutsideWindows1250StopsTheImportNamingThePassage) {
    try {
        twee::importTwee(twee);
        FAIL() << "imported";
    } catch (const exchange::UnknownCharacter& e) {
        // The editor asks with these two; the tool prints the whole message.
        EXPECT_EQ(e.place, "fragment „Morze”");
        EXPECT_EQ(e.character, "„😀” (U+1F600)");
        EXPECT_STREQ(e.what(), "fragment „Morze”: znak „😀” (U+1F600) nie ma odpowiednika w "
                               "Windows-1250; popraw tekst albo użyj --replace-unknown, aby "
                               "zamienić takie znaki na „?”");
    }
}

TEST_F(EveryLinkForm, TheReportSaysEveryCaseThatDoesNotFit) {
    const auto result = twee::importTwee(twee, {true});
    const auto expected =
        linesOf(readBytes(std::string(VELMORA_TEST_DATA) + "/twee/every_link_form.report"));
    EXPECT_EQ(result.report, expected);
}

TEST_F(EveryLinkForm, PassagesBecomeNumberedParagraphs) {
    const auto game = twee::importTwee(twee, {true}).game;
    struct Expect {
        const char* section;
        const char* key;
        const char* value;
    };
    const Expect table[] = {
        {"Glowne", "Nazwa", "Latarnia"},
        {"0", "Linia1", "Latarnia"},
        {"0", "Pierwsza", "Nowa gra"},
        {"0", "PierwszaNr", "1"},
        {"0", "DrugaNr", "-2"},
        {"0", "TrzeciaNr", "-1"},
        // The start passage is paragraph 1; a link inside prose leaves its text there.
        {"1", "Text", "Stoisz na brzegu. Widzisz latarnię i drogę."},
        {"1", "Pierwsza", "latarnię"},     // [[Text->Target]]
        {"1", "PierwszaNr", "2"},          // Latarnia, first reached
        {"1", "Druga", "Idź do wsi"},      // [[Text->Target]]
        {"1", "DrugaNr", "3"},             // the first passage named Wieś
        {"1", "Trzecia", "Popłyń łodzią"}, // [[Target<-Text]]
        {"1", "TrzeciaNr", "4"},
        {"1", "Czwarta", "Wróć"}, // [[Text|Target]]
        {"1", "CzwartaNr", "1"},
        {"2", "Text", "<<set $klucz to true>>Drzwi latarni są ''zamknięte''. [[ ]]"},
        {"2", "Pierwsza", "Weź klucz"}, // the setter cut off
        {"2", "PierwszaNr", "3"},
        {"2", "Druga", "Jaskinia"}, // [[Target]] into a missing passage: a number of its own
        {"2", "DrugaNr", "9"},
        {"3", "Text", "Wieś śpi. Tylko w karczmie pali się światło."},
        {"3", "Pierwsza", "Karczma"},
        {"3", "PierwszaNr", "5"},
        {"4", "Text", "Fale niosą łódź ? daleko."},
        {"4", "Pierwsza", "7"},
        {"4", "PierwszaNr", "7"}, // a passage named by a number keeps it
        {"7", "Text", "Siódmy paragraf, nazwany numerem."},
        {"7", "PierwszaNr", "-1"},
        {"6", "Text", "Druga wieś o tej samej nazwie."},
        {"8", "Text", "Do tego fragmentu nic nie prowadzi."},
        // A passage without links ends the story: its paragraph ends the game.
        {"6", "Pierwsza", "Koniec"},
        {"6", "PierwszaNr", "-1"},
        {"8", "PierwszaNr", "-1"},
        {"4", "Dodaj", ""}, // every field written, as the editor writes it
    };
    for (const auto& e : table)
        EXPECT_EQ(value(game, e.section, e.key), e.value) << e.section << " " << e.key;
    EXPECT_EQ(value(game, "9", "Text"), "<brak>");
    // The checker sees what the report said: the missing paragraph and the unreachable ones.
    int missing = 0, unreachable = 0;
    for (const auto& f : check::checkGame(game)) {
        missing += f.rule == check::Rule::MissingTarget;
        unreachable += f.rule == check::Rule::Unreachable;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(unreachable, 2);
}

// A story whose passages without links are its endings: the game passes the checker, every
// ending a paragraph whose one choice ends the game, each said in the report.
TEST(TweeImport, APassageWithoutLinksBecomesAnEndingTheCheckerAccepts) {
    const auto result = twee::importTwee(":: StoryTitle\nLas\n\n:: Start\nStoisz w lesie.\n"
                                         "[[W lewo->Polana]]\n[[W prawo->Bagno]]\n\n"
                                         ":: Polana\nOdpoczywasz. Koniec drogi.\n\n"
                                         ":: Bagno\nToniesz.\n[[ ]]\n");
    EXPECT_EQ(value(result.game, "2", "Pierwsza"), "Koniec");
    EXPECT_EQ(value(result.game, "2", "PierwszaNr"), "-1");
    EXPECT_EQ(value(result.game, "3", "PierwszaNr"), "-1");
    EXPECT_EQ(value(result.game, "1", "Druga"), "W prawo"); // a passage with links is as it was
    EXPECT_EQ(value(result.game, "1", "Trzecia"), "");
    const std::vector<std::string> endings = {
        "fragment „Polana” (paragraf 2): nie ma odsyłaczy, więc kończy opowieść: dodano wybór "
        "„Koniec” → -1 (koniec gry)",
        "fragment „Bagno” (paragraf 3): nie ma odsyłaczy, więc kończy opowieść: dodano wybór "
        "„Koniec” → -1 (koniec gry)"};
    for (const auto& line : endings)
        EXPECT_NE(std::find(result.report.begin(), result.report.end(), line), result.report.end())
            << line;
    const auto findings = check::checkGame(result.game);
    for (const auto& f : findings)
        ADD_FAILURE() << check::ruleName(f.rule) << ": " << cp1250::toUtf8(f.message);
}

TEST(TweeImport, StartFallsBackToStartThenTheFirstPassage) {
    const auto named = twee::importTwee(":: Wstęp\nA\n[[Dalej->Start]]\n\n:: Start\nB\n");
    EXPECT_EQ(value(named.game, "1", "Text"), "B");
    const auto first = twee::importTwee(":: Pierwszy\nA\n:: Drugi\nB\n");
    EXPECT_EQ(value(first.game, "1", "Text"), "A");
    ASSERT_FALSE(first.report.empty());
    EXPECT_EQ(first.report[0], "brak „start” w StoryData i fragmentu „Start”: grę zaczyna "
                               "pierwszy fragment, „Pierwszy”");
}

TEST(TweeImport, AnExportedStartScreenStaysWhenAnotherPassageStarts) {
    auto twee = twee::exportTwee(
        exchange::contentOf(readBytes(std::string(VELMORA_EXAMPLES) + "/zamek.pgt")));
    const auto at = twee.find("\"start\": \"0\"");
    ASSERT_NE(at, std::string::npos);
    twee.replace(at, 12, "\"start\": \"1\"");
    const auto game = twee::importTwee(twee).game;
    EXPECT_EQ(value(game, "0", "Linia2"), "|   ZAMEK   |");
    EXPECT_EQ(value(game, "1", "Text"), "Stoisz przed bramą zamku. W trawie leży klucz.");
}

TEST(TweeImport, AFileWithoutPassagesIsRefused) {
    EXPECT_THROW(twee::importTwee("tylko tekst\n"), exchange::ExchangeError);
    EXPECT_THROW(twee::importTwee(":: StoryTitle\nX\n"), exchange::ExchangeError);
}

// A broken byte is no character "?" could stand for: refused even with the replacement on, and
// not as a character the editor would offer to replace.
TEST(TweeImport, MalformedUtf8IsRefusedAsSuch) {
    try {
        twee::importTwee(":: Start\nab\xFF\n", {true});
        FAIL() << "imported";
    } catch (const exchange::UnknownCharacter& e) {
        FAIL() << "an unknown character: " << e.what();
    } catch (const exchange::ExchangeError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("fragment „Start”: nieprawidłowy bajt UTF-8", 0), 0u)
            << e.what();
    }
}

} // namespace
