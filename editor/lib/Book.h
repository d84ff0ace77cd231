// The printed edition of a game: what a reader of the book sees, without any page layout.
//
// readBook() takes the bytes of a game file and returns its content as the player would show it,
// in UTF-8: the title block, the start screen, and every paragraph the player can show, in number
// order. Values are read as the player reads them: a missing "Nazwa" is "Gra bez nazwy", a
// missing "Autor" "Brak autora", a missing paragraph "Text" the player's error text; a choice is
// offered only when its label is not empty, and its target is read as the player's integer read
// does (empty or not a number: 0).
//
// The book's conventions for the reserved targets (told once, in the introduction):
//   -1  the adventure ends;
//    0  back to the start: the inventory on the character sheet is wiped and the reader begins
//       again with the introduction's choices;
//   -2  the saved game: the reader goes back to the paragraph noted on the character sheet, with
//       the inventory noted beside it.
// A choice that leads to a number without a paragraph gets a paragraph of its own in the book,
// holding the player's error text and no choices, as the player shows it; it is reported.
// Sections the player never shows (names that are no plain number, "-1", "-2") are left out and
// reported. Nothing here throws for any input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::book {

struct Choice {
    std::string label;       // UTF-8, not empty
    std::int32_t target = 0; // as the player reads it
};

struct Paragraph {
    std::int32_t number = 0;
    std::string text;                 // UTF-8
    std::string add;                  // "Dodaj", UTF-8; may be empty
    std::vector<std::string> removes; // the non-empty of "Usun1", "Usun2", UTF-8
    std::vector<Choice> choices;      // offered choices, in order 1 to 4
    bool missing = false;             // a target without a section: the error text stands in
};

struct Book {
    std::string name;                     // "Nazwa", UTF-8
    std::string author;                   // "Autor", UTF-8
    std::vector<std::string> headerLines; // the three header lines when shown, else none
    std::vector<std::string> logo;        // "Linia1" to "Linia10", trailing empty lines dropped
    Paragraph start;                      // the start screen: its choices and inventory lines
    std::vector<Paragraph> paragraphs;    // number order
    bool usesStart = false;               // some paragraph's choice leads to 0
    bool usesLoad = false;                // some choice leads to -2
    std::vector<std::string> notes;       // Polish, UTF-8: what was left out or stood in
};

Book readBook(std::string_view bytes);

// The book's sentences, in Polish (UTF-8).
// "Jeśli wybierasz „label”, idź do 214." and the forms for -1, 0 and -2.
std::string choiceSentence(const Choice& choice);
// "Zapisz na karcie postaci: …" for an add-text.
std::string addSentence(const std::string& add);
// "Skreśl z karty postaci: …" for a remove-text.
std::string removeSentence(const std::string& remove);
// The paragraphs of the introduction that explain the book's conventions, for the targets and
// inventory lines this book uses.
std::vector<std::string> conventions(const Book& book);

} // namespace velmora::book
