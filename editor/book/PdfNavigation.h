// Links, bookmarks and document information added to a PDF that Qt's writer made.
//
// QPdfWriter (Qt 6.4) writes only links to addresses, no links inside the document, no outline
// and no author. addNavigation() appends them as an incremental update (the PDF standard's way of
// changing a finished file: new and replaced objects, a new cross-reference section and a
// trailer pointing back at the old one), so every byte Qt wrote stays as it was:
//   - each page's annotation array (Qt gives every page one, /Annots N 0 R) is replaced by one
//     holding its old entries and a link annotation (/Subtype /Link, /Dest [page /XYZ x y null])
//     for each link on that page;
//   - the catalogue is replaced by one with /Outlines and /PageMode /UseOutlines, the outline
//     being a flat list of entries in the order given;
//   - the document information is replaced by one that also holds /Author.
// Positions are in the writer's device coordinates on a page laid out without margins, at
// `resolution` dots per inch with the origin at the page's top left corner; the page's height
// comes from its /MediaBox.
//
// Returns the new PDF, or the PDF unchanged when it does not have the structure Qt writes (a
// classic cross-reference table, a page tree, an annotation array per page); `error` then says
// why.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <vector>

namespace velmora::book {

struct PdfPlace {
    int page = 0; // 0-based
    qreal y = 0;  // device units from the page's top
    qreal x = 0;
};

struct PdfLink {
    int page = 0; // 0-based, where the link stands
    QRectF rect;  // device units
    PdfPlace target;
};

struct PdfOutlineEntry {
    QString title;
    PdfPlace target;
};

struct PdfNavigation {
    int resolution = 300;
    std::vector<PdfLink> links;
    std::vector<PdfOutlineEntry> outline;
    QString author; // empty: none added
};

QByteArray addNavigation(const QByteArray& pdf, const PdfNavigation& navigation,
                         QString* error = nullptr);

} // namespace velmora::book
