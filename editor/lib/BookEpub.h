// The e-book edition of a game: EPUB 3 for e-readers, made from the book's content (Book.h).
//
// The package (a ZIP archive, every entry stored, "mimetype" first) holds:
//   - the title page: the game's name, the header lines and the start screen's logo as they
//     appear on the screen (preformatted), the author;
//   - the introduction: how to read the book (conventions(), Book.h) and the start screen's
//     choices and inventory lines;
//   - the character sheet, a page of ruled lines for the inventory and a saved paragraph;
//   - the paragraphs in number order, kParagraphsPerFile to a file, each a section with the id
//     "p<number>" headed by its number; a choice "idź do N" is a link to paragraph N, the number
//     in bold, and a choice into a missing paragraph carries the marker "[BRAK PARAGRAFU N]"
//     and no link;
//   - the navigation document: the three pages and one entry per 50 paragraphs;
//   - the package document: title, author (dc:creator), language "pl", an identifier made from
//     the game's name and author (the same book gets the same identifier), the modification time.
// Texts are the game's own, escaped as XML text, never inserted as markup; characters XML cannot
// hold (control characters) become blanks. One-letter words are bound to the next word
// (bindShortWords), so no line of the reader's screen ends with one.
//
// The result is the archive's bytes; the caller writes them atomically. Nothing here throws for
// any content.
#pragma once

#include "Book.h"

#include <string>

namespace velmora::book {

inline constexpr int kParagraphsPerFile = 200;

struct EpubOptions {
    // The package's modification time, "CCYY-MM-DDThh:mm:ssZ" (UTC); it also dates the archive's
    // entries. A fixed time gives the same bytes for the same game.
    std::string modified = "2000-01-01T00:00:00Z";
};

std::string writeEpub(const Book& book, const EpubOptions& options = {});

// The modification time an e-book of the game at `gamePath` carries: when the game file was last
// changed (so the same game gives the same bytes); the fixed default when it cannot be read.
std::string modifiedTimeOf(const std::string& gamePath);

// The file name of the paragraphs' file that holds the paragraph at `index` (0-based, in book
// order): "paragrafy-1.xhtml" for the first kParagraphsPerFile, and so on.
std::string paragraphFile(std::size_t index);

} // namespace velmora::book
