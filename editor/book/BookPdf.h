// The printed book as a PDF, typeset with Qt's own PDF writer (QPdfWriter and QPainter).
//
// The pages, in order: a title page (the game's name, the header lines, the start screen's logo,
// the author's rights line), the introduction (how to read the book, then the start screen's
// choices and inventory lines), the character sheet (room for the inventory and for a saved
// paragraph), then every paragraph in number order, each headed by its number in large type and
// followed by its inventory lines and its choices. A paragraph's number never stands apart from
// the first lines of its text: when they do not fit in the rest of a column, the paragraph starts
// in the next one; a short paragraph is kept whole. Pages after the title are numbered at their
// foot. Text is drawn as text in embedded fonts (Liberation Serif, Sans and Mono, which fontconfig
// provides), so the PDF is searchable and Polish letters come out as themselves.
//
// Needs a QGuiApplication (any platform, offscreen included). Nothing is written to disk: the PDF
// comes back as bytes, for the caller to write atomically.
#pragma once

#include "Book.h"

#include <QByteArray>

#include <functional>

namespace velmora::book {

enum class Paper { A5, A4 };

struct PrintOptions {
    Paper paper = Paper::A5;
    int columns = 1; // 1 or 2
};

// Called after each paragraph laid out with (paragraphs done, paragraphs in all); returning
// false cancels the printing.
using Progress = std::function<bool(int done, int total)>;

// The PDF of the book, or an empty array when `progress` cancelled it.
QByteArray printBook(const Book& book, const PrintOptions& options, const Progress& progress = {});

} // namespace velmora::book
