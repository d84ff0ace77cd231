// The printed book's content: what the player would show, read from the game file.
#include "Book.h"

#include <gtest/gtest.h>

namespace velmora::book {
namespace {

struct SentenceCase {
    std::string name;
    std::int32_t target;
    std::string expected;
};
std::ostream& operator<<(std::ostream& os, const SentenceCase& c) {
    return os << c.name;
}

class ChoiceSentence : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(ChoiceSentence, NamesTheTargetAsTheBookDoes) {
    EXPECT_EQ(choiceSentence({"Otwórz bramę", GetParam().target}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Book, ChoiceSentence,
    ::testing::Values(
        SentenceCase{"Paragraph", 214, "Jeśli wybierasz „Otwórz bramę”, idź do 214."},
        SentenceCase{"Negative", -7, "Jeśli wybierasz „Otwórz bramę”, idź do -7."},
        SentenceCase{"End", -1, "Jeśli wybierasz „Otwórz bramę”, to koniec przygody."},
        SentenceCase{"Start", 0,
                     "Jeśli wybierasz „Otwórz bramę”, wróć na początek (wymaż ekwipunek z karty "
                     "postaci)."},
        SentenceCase{"Load", -2,
                     "Jeśli wybierasz „Otwórz bramę”, wróć do paragrafu zapisanego na karcie "
                     "postaci."}),
    [](const auto& info) { return info.param.name; });

TEST(Book, ReadsAsThePlayerReads) {
    // Windows-1250: "\xB3" is "ł", "\xEA" is "ę".
    const std::string game = "[Glowne]\r\nNaglowek=0\r\n"
                             "[0]\r\nLinia1=  LOGO\r\nLinia3=\r\nPierwsza=Start\r\nPierwszaNr=2\r\n"
                             "Dodaj=[mapa]\r\n"
                             "[2]\r\nText=Dwa\xB3\r\nDodaj=[klucz] \r\nUsun2=[mapa]\r\n"
                             "Pierwsza=Dalej\r\nPierwszaNr=0x3\r\nDruga=\r\nDrugaNr=5\r\n"
                             "Trzecia=Brak\r\nTrzeciaNr=9\r\nCzwarta=Wr\xF3\xE6\r\nCzwartaNr=x\r\n"
                             "[3]\r\nPierwsza=Zapis\r\nPierwszaNr=-2\r\n"
                             "[007]\r\nText=Nigdy\r\n[-1]\r\nText=Nigdy\r\n";
    const auto book = readBook(game);
    EXPECT_EQ(book.name, "Gra bez nazwy");
    EXPECT_EQ(book.author, "Brak autora");
    EXPECT_TRUE(book.headerLines.empty()) << "Naglowek=0 hides the header";
    EXPECT_EQ(book.logo, std::vector<std::string>{"  LOGO"});
    EXPECT_EQ(book.start.add, "[mapa]");
    ASSERT_EQ(book.start.choices.size(), 1u);
    EXPECT_EQ(book.start.choices[0].target, 2);

    ASSERT_EQ(book.paragraphs.size(), 3u);
    const auto& two = book.paragraphs[0];
    EXPECT_EQ(two.number, 2);
    EXPECT_EQ(two.text, "Dwał");
    EXPECT_EQ(addSentence(two.add), "Zapisz na karcie postaci: [klucz]");
    EXPECT_EQ(two.removes, std::vector<std::string>{"[mapa]"});
    // Labelled choices only, targets read as integers (hexadecimal, not a number: 0).
    ASSERT_EQ(two.choices.size(), 3u);
    EXPECT_EQ(two.choices[0].target, 3);
    EXPECT_EQ(two.choices[1].target, 9);
    EXPECT_EQ(two.choices[2].label, "Wróć");
    EXPECT_EQ(two.choices[2].target, 0);
    // Paragraph 3 has no "Text": the player's error text.
    EXPECT_EQ(book.paragraphs[1].text, "Błędny numer paragrafu lub część gry w budowie !!!");
    EXPECT_FALSE(book.paragraphs[1].missing);
    // 9 is a target without a section: printed as the player shows it, and reported.
    EXPECT_EQ(book.paragraphs[2].number, 9);
    EXPECT_TRUE(book.paragraphs[2].missing);
    EXPECT_TRUE(book.paragraphs[2].choices.empty());
    EXPECT_TRUE(book.usesStart);
    EXPECT_TRUE(book.usesLoad);
    EXPECT_EQ(book.notes.size(), 3u) << "007, -1 and the missing 9";
    EXPECT_EQ(conventions(book).size(), 5u);
}

TEST(Book, ExplainsOnlyTheConventionsTheGameUses) {
    const auto book = readBook("[0]\r\nPierwsza=a\r\nPierwszaNr=1\r\n[1]\r\nText=t\r\n"
                               "Pierwsza=b\r\nPierwszaNr=-1\r\n");
    EXPECT_FALSE(book.usesStart);
    EXPECT_FALSE(book.usesLoad);
    EXPECT_EQ(conventions(book).size(), 3u);
    EXPECT_TRUE(book.notes.empty());
    EXPECT_EQ(book.headerLines.size(), 3u) << "the header is shown by default";
}

TEST(Book, AnythingReadsAsABook) {
    for (const std::string& bytes : {std::string(), std::string("\0\xFF[", 3), std::string("[")}) {
        const auto book = readBook(bytes);
        EXPECT_EQ(book.name, "Gra bez nazwy");
        EXPECT_TRUE(book.paragraphs.empty());
    }
}

} // namespace
} // namespace velmora::book
