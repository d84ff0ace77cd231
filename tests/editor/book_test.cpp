// The printed book's content: what the player would show, read from the game file.
#include "Book.h"
#include "BookEpub.h"
#include "Cp1250.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        SentenceCase{"Paragraph", 214, "Jeśli wybierasz „Otwórz bramę”, idź\u00A0do\u00A0214."},
        SentenceCase{"Negative", -7, "Jeśli wybierasz „Otwórz bramę”, idź\u00A0do\u00A0-7."},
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
                             "[3]\r\nPierwsza=Zapis\r\nPierwszaNr=-2\r\n[5]\r\nText= \r\n"
                             "[007]\r\nText=Nigdy\r\n[-1]\r\nText=Nigdy\r\n";
    const auto book = readBook(game);
    EXPECT_EQ(book.name, "Gra bez nazwy");
    EXPECT_EQ(book.author, "Brak autora");
    EXPECT_TRUE(book.headerLines.empty()) << "Naglowek=0 hides the header";
    EXPECT_EQ(book.logo, std::vector<std::string>{"  LOGO"});
    EXPECT_EQ(book.start.add, "[mapa]");
    ASSERT_EQ(book.start.choices.size(), 1u);
    EXPECT_EQ(book.start.choices[0].target, 2);

    ASSERT_EQ(book.paragraphs.size(), 3u) << "2, 3 and 5; nothing made up for 9";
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
    // 9 is a target without a section: the choice is marked, no paragraph is made up for it.
    EXPECT_TRUE(two.choices[1].missing);
    EXPECT_FALSE(two.choices[0].missing);
    EXPECT_EQ(choiceSentence(two.choices[1]),
              "Jeśli wybierasz „Brak”, idź\u00A0do\u00A09\u00A0[BRAK PARAGRAFU 9].");
    EXPECT_FALSE(choiceParts(two.choices[1]).linked());
    EXPECT_TRUE(choiceParts(two.choices[0]).linked());
    EXPECT_EQ(book.paragraphs[2].number, 5) << "paragraph 5: the empty one";
    EXPECT_TRUE(book.usesStart);
    EXPECT_TRUE(book.usesLoad);
    // 007 and -1 left out, 3 without text, 5 empty, the missing 9.
    ASSERT_EQ(book.notes.size(), 5u);
    for (const auto* expected :
         {"paragraf 3 nie ma tekstu", "paragraf 5 jest pusty", "[BRAK PARAGRAFU 9]", "\"007\""}) {
        const bool found = std::any_of(book.notes.begin(), book.notes.end(), [&](const auto& n) {
            return n.find(expected) != std::string::npos;
        });
        EXPECT_TRUE(found) << expected;
    }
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

struct BindCase {
    std::string name, text, expected;
};
std::ostream& operator<<(std::ostream& os, const BindCase& c) {
    return os << c.name;
}

class BindShortWords : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindShortWords, KeepsAOneLetterWordWithTheNext) {
    EXPECT_EQ(bindShortWords(GetParam().text), GetParam().expected);
}

#define NB "\u00A0"
INSTANTIATE_TEST_SUITE_P(
    Book, BindShortWords,
    ::testing::Values(
        BindCase{"Conjunctions", "las i rzeka a góry", "las i" NB "rzeka a" NB "góry"},
        BindCase{"Chain", "w i z domu", "w" NB "i" NB "z" NB "domu"},
        BindCase{"Capital", "W lesie. Z góry", "W" NB "lesie. Z" NB "góry"},
        BindCase{"PolishLetter", "ó ś", "ó" NB "ś"},
        BindCase{"AfterQuote", "„w drogę” (a potem)", "„w" NB "drogę” (a" NB "potem)"},
        BindCase{"NotInAWord", "kot w", "kot w"}, BindCase{"NotALongerWord", "ta os", "ta os"},
        BindCase{"DigitsStay", "3 konie", "3 konie"}, BindCase{"AtTheEnd", "idę w", "idę w"},
        // Two typed blanks: a break at the second would still end a line with the letter.
        BindCase{"EveryBlankOfARun", "las w  górach i   dom",
                 "las w" NB NB "górach i" NB NB NB "dom"},
        BindCase{"AfterAnyMark", "[z drogi] »a potem« …i dalej—o tak",
                 "[z" NB "drogi] »a" NB "potem« …i" NB "dalej—o" NB "tak"},
        BindCase{"AfterABoundWord", "w" NB "i las", "w" NB "i" NB "las"},
        BindCase{"NotAfterADigit", "pokój 3a obok", "pokój 3a obok"}),
    [](const auto& info) { return info.param.name; });

// The e-book's title page binds one-letter words in the name and the author as its text does:
// a reader's screen wraps the title as it wraps any line.
TEST(BookEpub, TitlePageBindsOneLetterWords) {
    Book book;
    book.name = "Wyprawa w góry z przyjacielem";
    book.author = "Jan z Lasu i syn";
    const auto epub = writeEpub(book); // entries are stored, so the page is in the bytes
    EXPECT_NE(epub.find("<h1>Wyprawa w" NB "góry z" NB "przyjacielem</h1>"), std::string::npos);
    EXPECT_NE(epub.find("<p class=\"autor\">Jan z" NB "Lasu i" NB "syn</p>"), std::string::npos);
}
#undef NB

struct KeyLineCase {
    std::string line;
    bool instruction;
};
std::ostream& operator<<(std::ostream& os, const KeyLineCase& c) {
    return os << c.line;
}

class KeyInstruction : public ::testing::TestWithParam<KeyLineCase> {};

// A start screen's line that tells the screen's reader which key to press; the book leaves it
// out of its logo, and only it.
TEST_P(KeyInstruction, IsALineThatSpeaksOfKeys) {
    EXPECT_EQ(isKeyInstruction(GetParam().line), GetParam().instruction);
    const auto book =
        readBook("[0]\r\nLinia1=ZAMEK\r\nLinia2=" + cp1250::fromUtf8(GetParam().line).value() +
                 "\r\nLinia3=***\r\n");
    EXPECT_EQ(book.logo, (std::vector<std::string>{
                             "ZAMEK", GetParam().instruction ? "" : GetParam().line, "***"}));
}

INSTANTIATE_TEST_SUITE_P(
    Book, KeyInstruction,
    ::testing::Values(KeyLineCase{"    Wybierz 1, 2 lub 3 i naciśnij Enter.", true},
                      KeyLineCase{"Naciśnij dowolny klawisz", true}, KeyLineCase{"ENTER", true},
                      KeyLineCase{"wciśnij 1", true},
                      KeyLineCase{"Wyprawa na Szczyt Zapomnianych", false},
                      KeyLineCase{"Enterprise", false}, KeyLineCase{"  /\\  /\\", false}));

} // namespace
} // namespace velmora::book
