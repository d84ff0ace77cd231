// Twee 3 and JSON in and out of a game, and their round trips.
#include "Checker.h"
#include "Cp1250.h"
#include "GameContent.h"
#include "GameJson.h"
#include "Twee.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace velmora;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string value(const std::string& game, const std::string& section, const std::string& key) {
    const auto content = exchange::contentOf(game);
    const auto* s = content.find(section);
    const auto* e = s ? s->find(key) : nullptr;
    return e ? cp1250::toUtf8(e->value) : "<brak>";
}

// The games of the round trips: the shipped examples, and one with every corner export has to
// carry in metadata (missing and empty entries, gaps between choices, targets that are no
// numbers, labels and texts a link would change, names Twee must escape, unknown keys).
const std::vector<std::string> kGames = {
    std::string(VELMORA_EXAMPLES) + "/zamek.pgt",
    std::string(VELMORA_EXAMPLES) + "/wyprawa.pgt",
    std::string(VELMORA_TEST_DATA) + "/exchange/tricky.pgt",
};

class RoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, TweeGivesBackTheSameGame) {
    const auto original = exchange::contentOf(fileBytes(GetParam()));
    const auto twee = twee::exportTwee(original);
    const auto back = twee::importTwee(twee);
    EXPECT_TRUE(exchange::sameGame(original, exchange::contentOf(back.game)))
        << twee << "\n---\n"
        << cp1250::toUtf8(back.game);
    // Export is repeatable: the same game gives the same text (IFID included), and a game that
    // came back from Twee (its keys in the editor's order) goes round again unchanged.
    EXPECT_EQ(twee::exportTwee(original), twee);
    const auto again = twee::exportTwee(exchange::contentOf(back.game));
    EXPECT_EQ(twee::exportTwee(exchange::contentOf(twee::importTwee(again).game)), again);
}

TEST_P(RoundTrip, JsonGivesBackTheSameGame) {
    const auto original = exchange::contentOf(fileBytes(GetParam()));
    const auto json = gamejson::gameToJson(original);
    const auto back = gamejson::gameFromJson(json);
    EXPECT_TRUE(back.report.empty());
    EXPECT_TRUE(exchange::sameGame(original, back.content)) << json;
    EXPECT_EQ(gamejson::gameToJson(back.content), json);
}

INSTANTIATE_TEST_SUITE_P(Games, RoundTrip, testing::ValuesIn(kGames), [](const auto& info) {
    const auto name = info.param.substr(info.param.rfind('/') + 1);
    return name.substr(0, name.find('.'));
});

TEST(RoundTrip, ContentLeavesOutWhatNoReaderSees) {
    std::vector<std::string> leftOut;
    const auto content = exchange::contentOf(
        fileBytes(std::string(VELMORA_TEST_DATA) + "/exchange/tricky.pgt"), &leftOut);
    ASSERT_EQ(leftOut.size(), 2u);
    EXPECT_EQ(leftOut[0], "wiersz 40: sekcja [1] stoi drugi raz; programy czytają tylko "
                          "pierwszą, więc jej wpisy pominięto");
    EXPECT_EQ(leftOut[1], "wiersz 44: klucz „Text” stoi w sekcji [4] drugi raz; czytany jest "
                          "tylko pierwszy, więc ten pominięto");
    EXPECT_EQ(content.find("1")->find("Text")->value, "Tekst z [[nawiasami]] i  dwiema spacjami");
}

TEST(TweeExport, ChoicesAreLinksAndTheRestMetadata) {
    const auto twee = twee::exportTwee(
        exchange::contentOf(fileBytes(std::string(VELMORA_EXAMPLES) + "/zamek.pgt")));
    const auto lines = linesOf(twee);
    EXPECT_EQ(lines[0], ":: StoryTitle");
    EXPECT_EQ(lines[1], "Zamek");
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(":: 1 {\"velmora\":{\"Dodaj\":\"[klucz]\"}}"));
    EXPECT_TRUE(has("Stoisz przed bramą zamku. W trawie leży klucz."));
    EXPECT_TRUE(has("[[Otwórz bramę->2]]"));
    EXPECT_TRUE(has("[[Wróć na początek->0]]"));
    EXPECT_TRUE(has("[[Wczytaj zapisaną grę->-2]]"));
    EXPECT_TRUE(has("  \"start\": \"0\""));
}

// The hand-written story with every link form and every case that does not fit: the report,
// line by line, and the game it becomes.
class EveryLinkForm : public testing::Test {
protected:
    std::string twee = fileBytes(std::string(VELMORA_TEST_DATA) + "/twee/every_link_form.twee");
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
        linesOf(fileBytes(std::string(VELMORA_TEST_DATA) + "/twee/every_link_form.report"));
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
        exchange::contentOf(fileBytes(std::string(VELMORA_EXAMPLES) + "/zamek.pgt")));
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

struct JsonError {
    std::string name;
    std::string json;
    std::string message;
};

class JsonImportRefuses : public testing::TestWithParam<JsonError> {};

TEST_P(JsonImportRefuses, WithAMessageNamingThePlace) {
    try {
        gamejson::gameFromJson(GetParam().json);
        FAIL() << "imported";
    } catch (const exchange::ExchangeError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonImportRefuses,
    testing::Values(
        JsonError{"NotJson", "{", "to nie jest poprawny JSON"},
        JsonError{"OtherFormat", R"({"format":"x","version":1,"sections":[]})",
                  "to nie jest gra w JSON-ie: brak \"format\": \"velmora-game\""},
        JsonError{"NewerVersion", R"({"format":"velmora-game","version":2,"sections":[]})",
                  "nieznana wersja formatu (\"version\"); ta wersja czyta wersję 1"},
        JsonError{"RepeatedSection",
                  R"({"format":"velmora-game","version":1,"sections":[{"name":"A"},{"name":"a"}]})",
                  "sekcja [a] stoi drugi raz"},
        JsonError{
            "LineBreak",
            R"({"format":"velmora-game","version":1,"sections":[{"name":"1","entries":{"Text":"a\nb"}}]})",
            "sekcja [1], klucz „Text”: tego wpisu nie da się zapisać w pliku gry (podział "
            "wiersza, „=” w kluczu, „]” w nazwie sekcji albo pusta nazwa)"},
        JsonError{
            "NotText",
            R"({"format":"velmora-game","version":1,"sections":[{"name":"1","entries":{"PierwszaNr":2}}]})",
            "sekcja [1], klucz „PierwszaNr”: wartość musi być tekstem"},
        JsonError{
            "Emoji",
            R"({"format":"velmora-game","version":1,"sections":[{"name":"1","entries":{"Text":"😀"}}]})",
            "sekcja [1]: znak „😀” (U+1F600) nie ma odpowiednika w Windows-1250; popraw "
            "tekst albo użyj --replace-unknown, aby zamienić takie znaki na „?”"}),
    [](const auto& info) { return info.param.name; });

TEST(JsonImport, ReplaceUnknownTurnsCharactersIntoQuestionMarks) {
    const auto result = gamejson::gameFromJson(
        R"({"format":"velmora-game","version":1,"sections":[{"name":"1","entries":{"Text":"a😀b"}}]})",
        true);
    EXPECT_EQ(result.content.find("1")->find("Text")->value, "a?b");
    EXPECT_EQ(result.report,
              std::vector<std::string>{"sekcja [1]: znaki spoza Windows-1250 zamienione na „?”"});
}

} // namespace
