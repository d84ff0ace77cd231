// The printed book as a PDF, typeset with Qt's own PDF writer (QPdfWriter and QPainter).
//
// The pages, in order: a title page (the game's name, wrapped over as many lines as it needs, the
// header lines, the start screen's logo, the author), the introduction (how to read the book,
// then the start screen's choices and inventory lines), the character sheet (room for the
// inventory and for a saved paragraph), then every paragraph in number order, each headed by its
// number in large type and followed by its inventory lines and its choices.
//
// Typesetting as printed gamebooks do:
//   - "idź do" and the target number are joined by a non-breaking space, and the number is bold;
//     a one-letter word is bound to the word after it (bindShortWords, Book.h);
//   - running text is justified and hyphenated with the Polish patterns of libhyphen (Debian's
//     hyphen-pl; without them the text is set unhyphenated and `Printed::notes` says so);
//   - a paragraph's number never stands apart from the first lines of its text, a short
//     paragraph is kept whole, and no block of text leaves a single line at the foot of a column
//     (orphan) or carries a single line over to the next (widow) when it has lines enough;
//   - every page of paragraphs carries a running head with the first and last paragraph numbers
//     on it (one range per column when there are two), and pages after the title are numbered at
//     their foot;
//   - a choice into a missing paragraph shows the marker "[BRAK PARAGRAFU N]" and is not linked.
// The margins are the options' (in millimetres); with `duplex` the inner margin is on the left of
// odd (right-hand) pages and on the right of even ones, so that both sides of a sheet leave the
// binding its room.
//
// The PDF can be followed by tapping: every "idź do N" (the start screen's choices included) is a
// link to paragraph N's number, and the outline (bookmarks) has the introduction, the character
// sheet and one entry per 50 paragraphs. The document information holds the title (the game's
// name) and the author ("Autor"). Text is drawn as text in embedded fonts (Liberation Serif, Sans
// and Mono, which fontconfig provides), so the PDF is searchable and Polish letters come out as
// themselves.
//
// Needs a QGuiApplication (any platform, offscreen included); may run on any thread. Nothing is
// written to disk: the PDF comes back as bytes, for the caller to write atomically.
#pragma once

#include "Book.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::book {

enum class Paper { A5, A4 };

// Page margins in millimetres. Without duplex printing `inner` is the left margin of every page.
struct Margins {
    double inner = 0, outer = 0, top = 0, bottom = 0;
};

struct PrintOptions {
    Paper paper = Paper::A5;
    int columns = 1;                // 1 or 2
    double fontSize = 0;            // body text in points; 0: defaultFontSize(paper)
    std::optional<Margins> margins; // nothing: defaultMargins(paper)
    bool duplex = false;            // mirrored margins for printing on both sides
};

// The defaults. A5: 10 pt body text (the size of a paperback gamebook's text; about 60
// characters a line in one column), margins 17 mm inner, 13 mm outer, 13 mm top and bottom (the
// inner margin leaves 4 mm to a glued spine). A4: 11 pt, 22, 18, 18 and 16 mm.
double defaultFontSize(Paper paper);
Margins defaultMargins(Paper paper);
// The sizes the typesetting accepts: body text from 7 to 16 points; a margin from 5 to 50 mm.
inline constexpr double kMinFontSize = 7, kMaxFontSize = 16, kMinMargin = 5, kMaxMargin = 50;

// Called after each paragraph laid out with (paragraphs done, paragraphs in all); returning
// false cancels the printing.
using Progress = std::function<bool(int done, int total)>;

// What the typesetting has to report (Polish, UTF-8), beside the book's own notes.
struct Printed {
    QByteArray pdf; // empty when `progress` cancelled it
    std::vector<std::string> notes;
};

Printed printBookWithNotes(const Book& book, const PrintOptions& options,
                           const Progress& progress = {});

// The PDF of the book, or an empty array when `progress` cancelled it.
QByteArray printBook(const Book& book, const PrintOptions& options, const Progress& progress = {});

} // namespace velmora::book
