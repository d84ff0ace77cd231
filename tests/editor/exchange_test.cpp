// Twee 3 and JSON round trips of a game, and JSON in.
#include "Cp1250.h"
#include "GameContent.h"
#include "GameJson.h"
#include "Twee.h"

#include "ExchangeGames.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora;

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
    const auto original = exchange::contentOf(readBytes(GetParam()));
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
    const auto original = exchange::contentOf(readBytes(GetParam()));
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
        readBytes(std::string(VELMORA_TEST_DATA) + "/exchange/tricky.pgt"), &leftOut);
    ASSERT_EQ(leftOut.size(), 2u);
    EXPECT_EQ(leftOut[0], "wiersz 40: sekcja [1] stoi drugi raz; programy czytają tylko "
                          "pierwszą, więc jej wpisy pominięto");
    EXPECT_EQ(leftOut[1], "wiersz 44: klucz „Text” stoi w sekcji [4] drugi raz; czytany jest "
                          "tylko pierwszy, więc ten pominięto");
    EXPECT_EQ(content.find("1")->find("Text")->value, "Tekst z [[nawiasami]] i  dwiema spacjami");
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
