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
// A choice that leads to a number without a paragraph is marked `missing`: the book prints a
// clear marker in its place and no paragraph is made up for it; each such target is reported
// once. A paragraph whose text is empty (or only blanks), or that has no "Text" at all (the
// player shows its error text there), is reported too. Sections the player never shows (names
// that are no plain number, "-1", "-2") are left out and reported. Nothing here throws for any
// input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::book {

struct Choice {
    std::string label;       // UTF-8, not empty
    std::int32_t target = 0; // as the player reads it
    bool missing = false;    // a paragraph number without a paragraph in the game
};

struct Paragraph {
    std::int32_t number = 0;
    std::string text;                 // UTF-8
    std::string add;                  // "Dodaj", UTF-8; may be empty
    std::vector<std::string> removes; // the non-empty of "Usun1", "Usun2", UTF-8
    std::vector<Choice> choices;      // offered choices, in order 1 to 4
};

struct Book {
    std::string name;                     // "Nazwa", UTF-8
    std::string author;                   // "Autor", UTF-8
    std::vector<std::string> headerLines; // the three header lines when shown, else none
    // "Linia1" to "Linia10", trailing empty lines dropped; a line that tells the screen's reader
    // which key to press (isKeyInstruction) is empty here: a book has no keys.
    std::vector<std::string> logo;
    Paragraph start;                   // the start screen: its choices and inventory lines
    std::vector<Paragraph> paragraphs; // number order
    bool usesStart = false;            // some paragraph's choice leads to 0
    bool usesLoad = false;             // some choice leads to -2
    std::vector<std::string> notes;    // Polish, UTF-8: what was left out or stood in
};

Book readBook(std::string_view bytes);

// The non-breaking space (U+00A0) in UTF-8, which keeps two words on one line.
inline constexpr const char* kNoBreakSpace = "\u00A0";

// A choice's sentence in its parts, so that a typesetter can link and embolden the target:
// "Jeśli wybierasz „label”, " + "idź do" + NBSP + "214" + "." for a paragraph; for -1, 0 and -2
// (and nothing to link) `go` and `number` are empty and `before` holds the whole sentence but its
// final `after`. A missing target keeps `go` and `number` and adds the marker
// " [BRAK PARAGRAFU 214]" to `after`, and is not to be linked. "idź do" and the number are
// joined by a non-breaking space, so the number never starts a line of its own.
struct ChoiceParts {
    std::string before, go, number, after;
    bool missing = false;
    std::string text() const; // the whole sentence
    bool linked() const { return !number.empty() && !missing; }
};
ChoiceParts choiceParts(const Choice& choice);

// The book's sentences, in Polish (UTF-8).
// "Jeśli wybierasz „label”, idź do 214." and the forms for -1, 0 and -2 (choiceParts' text).
std::string choiceSentence(const Choice& choice);
// "Zapisz na karcie postaci: …" for an add-text.
std::string addSentence(const std::string& add);
// "Skreśl z karty postaci: …" for a remove-text.
std::string removeSentence(const std::string& remove);
// The paragraphs of the introduction that explain the book's conventions, for the targets and
// inventory lines this book uses.
std::vector<std::string> conventions(const Book& book);

// Whether a start screen's line (UTF-8) is an instruction for the keyboard: it holds the word
// "Enter" ("enter", "ENTER") or "naciśnij", "wciśnij", "klawisz", "klawiszy" (lower case or
// capitalised), as in "Wybierz 1, 2 lub 3 i naciśnij Enter.".
bool isKeyInstruction(std::string_view line);

// Running text as a book sets it: the blanks after a one-letter word ("a", "i", "o", "u", "w",
// "z", any single letter, with or without a capital) become non-breaking spaces (each blank of
// a run, so two typed blanks bind too), so that no line ends with such a word. A word starts
// after any character that is neither a letter nor a digit ("„w", "»a", "(z", "…i"), so "3a"
// is no one-letter word. Everything else is kept as it is.
std::string bindShortWords(std::string_view text);

} // namespace velmora::book
