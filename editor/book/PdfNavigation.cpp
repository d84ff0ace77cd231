/*
 * Adds links, an outline and an author to a finished PDF as an incremental update. The original
 * bytes stay and are followed by the changed or new objects, a fresh cross-reference section and a
 * trailer whose /Prev points back to the old one. Objects reads the classic cross-reference table
 * to find each object's body; navigate() walks from the trailer to the catalogue and page tree,
 * builds the new bodies and writes them out. Every problem throws a Failure, which addNavigation()
 * turns into an error message.
 */
#include "PdfNavigation.h"

#include <QRegularExpression>

#include <map>
#include <optional>

namespace velmora::book {
namespace {

struct Failure {
    QString why;
};

// Failure is thrown only through this and caught only in addNavigation().
[[noreturn]] void fail(const char* why) {
    throw Failure{QString::fromLatin1(why)};
}

// The integer after `key` in `text` (a number or the object number of a reference).
std::optional<long long> numberAfter(const QByteArray& text, const QByteArray& key) {
    // Looks at most 24 bytes past the key, with whitespace allowed before the digits; for "/Root 3
    // 0 R" it gives 3.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const auto at = text.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const auto match = number.match(QString::fromLatin1(text.mid(at + key.size(), 24)));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

// The object numbers of the references "N 0 R" in `text`.
std::vector<int> references(const QByteArray& text) {
    // Only generation-zero references are matched.
    static const QRegularExpression reference(QStringLiteral("(\\d+)\\s+0\\s+R"));
    std::vector<int> out;
    auto it = reference.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        out.push_back(it.next().captured(1).toInt());
    return out;
}

// The bracketed array after `key`, brackets excluded.
QByteArray arrayAfter(const QByteArray& text, const QByteArray& key) {
    const auto at = text.indexOf(key);
    if (at < 0)
        return {};
    const auto open = text.indexOf('[', at);
    const auto close = text.indexOf(']', open);
    if (open < 0 || close < 0)
        return {};
    return text.mid(open + 1, close - open - 1);
}

// A PDF's objects as the classic cross-reference table lists them.
class Objects {
public:
    explicit Objects(const QByteArray& pdf) : m_pdf(pdf) {
        // Only the section the last startxref points at is read; an earlier section named by /Prev
        // is not followed, and a cross-reference stream fails the "xref" check.
        const auto start = pdf.lastIndexOf("startxref");
        if (start < 0)
            fail("no startxref");
        const auto xref = numberAfter(pdf.mid(start), "startxref");
        if (!xref || *xref >= pdf.size() || pdf.mid(*xref, 4) != "xref")
            fail("no classic cross-reference table");
        m_startXref = *xref;
        qsizetype at = pdf.indexOf('\n', *xref) + 1;
        for (;;) {
            const auto lineEnd = pdf.indexOf('\n', at);
            if (lineEnd < 0)
                fail("cross-reference table cut");
            const QByteArray line = pdf.mid(at, lineEnd - at).trimmed();
            if (line.startsWith("trailer"))
                break;
            // A subsection header is "first count"; "0 12" lists objects 0 to 11.
            const auto parts = line.split(' ');
            if (parts.size() != 2)
                fail("bad cross-reference subsection");
            const int first = parts[0].toInt();
            const int count = parts[1].toInt();
            at = lineEnd + 1;
            for (int i = 0; i < count; ++i) {
                // Each entry is 20 bytes: a 10-digit offset, a space, a 5-digit generation, a
                // space, the type letter at index 17 and a two-byte line end. Free (f) entries are
                // not recorded.
                const QByteArray entry = pdf.mid(at, 20);
                if (entry.size() < 18)
                    fail("cross-reference table cut");
                if (entry[17] == 'n')
                    m_offsets[first + i] = entry.left(10).toLongLong();
                at += 20;
            }
        }
        const auto trailer = pdf.indexOf("trailer", at);
        m_trailer = pdf.mid(trailer, pdf.indexOf("startxref", trailer) - trailer);
    }

    const QByteArray& trailer() const { return m_trailer; }
    qsizetype startXref() const { return m_startXref; }

    // The object's body, between "N 0 obj" and "endobj".
    QByteArray body(int number) const {
        const auto it = m_offsets.find(number);
        if (it == m_offsets.end())
            fail("object not listed");
        // The body starts after the first "obj" at the listed offset and ends at the next
        // "endobj".
        const auto begin = m_pdf.indexOf("obj", it->second);
        const auto end = m_pdf.indexOf("endobj", begin);
        if (begin < 0 || end < 0)
            fail("object cut");
        return m_pdf.mid(begin + 3, end - begin - 3).trimmed();
    }

    // The page objects in page order, walking the page tree.
    void pages(int node, std::vector<int>& out) const {
        const QByteArray b = body(node);
        // A node of type Pages is an inner node whose kids are visited in array order; anything
        // else counts as a page, giving the pages in reading order.
        if (b.contains("/Type /Pages") || b.contains("/Type/Pages")) {
            for (const int kid : references(arrayAfter(b, "/Kids")))
                pages(kid, out);
        } else {
            out.push_back(node);
        }
    }

private:
    // Only a reference to the bytes, so an Objects must not outlive the array it was built on.
    const QByteArray& m_pdf;
    std::map<int, qsizetype> m_offsets;
    QByteArray m_trailer;
    qsizetype m_startXref = 0;
};

// A text string of the document: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray textString(const QString& text) {
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode() + 0x10000, 16).right(4).toUpper();
    return out + ">";
}

QByteArray number(qreal value) {
    return QByteArray::number(value, 'f', 2);
}

// The dictionary's entries, without the surrounding "<<" and ">>".
QByteArray dictionaryEntries(const QByteArray& body) {
    const auto open = body.indexOf("<<");
    const auto close = body.lastIndexOf(">>");
    if (open < 0 || close < open)
        fail("not a dictionary");
    return body.mid(open + 2, close - open - 2);
}

struct PageGeometry {
    int object = 0;
    qreal height = 0; // points
};

QByteArray navigate(const QByteArray& pdf, const PdfNavigation& navigation) {
    const Objects objects(pdf);
    const auto root = numberAfter(objects.trailer(), "/Root");
    const auto size = numberAfter(objects.trailer(), "/Size");
    const auto info = numberAfter(objects.trailer(), "/Info");
    if (!root || !size)
        fail("trailer without /Root or /Size");
    const QByteArray catalog = objects.body(static_cast<int>(*root));
    const auto pagesRoot = numberAfter(catalog, "/Pages");
    if (!pagesRoot)
        fail("catalogue without /Pages");
    std::vector<int> pageObjects;
    objects.pages(static_cast<int>(*pagesRoot), pageObjects);
    std::vector<PageGeometry> pages;
    for (const int object : pageObjects) {
        const auto box = arrayAfter(objects.body(object), "/MediaBox").simplified().split(' ');
        if (box.size() != 4)
            fail("page without /MediaBox");
        // The fourth MediaBox number, the box's top, serves as the height for turning top-down
        // device coordinates into PDF's bottom-up ones.
        pages.push_back({object, box[3].toDouble()});
    }

    // Places and rectangles are in units of 1/resolution inch, points being 1/72 inch: at 1200
    // dpi, x = 12000 becomes 720 pt.
    const qreal scale = 72.0 / navigation.resolution;
    const auto destination = [&](const PdfPlace& place) {
        if (place.page < 0 || place.page >= static_cast<int>(pages.size()))
            fail("link to a page the PDF does not have");
        const auto& page = pages[static_cast<std::size_t>(place.page)];
        // /XYZ left top null opens the target at that spot with the zoom unchanged; y is measured
        // down from the page's top.
        return "[" + QByteArray::number(page.object) + " 0 R /XYZ " + number(place.x * scale) +
               " " + number(page.height - place.y * scale) + " null]";
    };

    // New objects are numbered from the old /Size on, so none clashes with an existing one.
    int next = static_cast<int>(*size);
    std::map<int, QByteArray> written; // object number -> body
    std::map<int, std::vector<int>> annotationsOfPage;
    for (const auto& link : navigation.links) {
        if (link.page < 0 || link.page >= static_cast<int>(pages.size()))
            fail("link on a page the PDF does not have");
        const qreal height = pages[static_cast<std::size_t>(link.page)].height;
        const QRectF& r = link.rect;
        const int object = next++;
        // The rectangle's bottom edge becomes the lower PDF y after the flip; /Border [0 0 0]
        // draws no frame and /F 4 is the print flag.
        written[object] = "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + number(r.left() * scale) +
                          " " + number(height - r.bottom() * scale) + " " +
                          number(r.right() * scale) + " " + number(height - r.top() * scale) +
                          "]\n/Border [0 0 0]\n/F 4\n/Dest " + destination(link.target) + "\n>>";
        annotationsOfPage[link.page].push_back(object);
    }
    for (const auto& [page, added] : annotationsOfPage) {
        // /Annots must refer to a separate array object, which is rewritten with the old entries
        // followed by the new links; an inline array fails here.
        const auto array =
            numberAfter(objects.body(pageObjects[static_cast<std::size_t>(page)]), "/Annots");
        if (!array)
            fail("page without an annotation array");
        const QByteArray old = objects.body(static_cast<int>(*array));
        const auto open = old.indexOf('['), close = old.lastIndexOf(']');
        if (open < 0 || close < open)
            fail("annotation array is no array");
        QByteArray body = "[ " + old.mid(open + 1, close - open - 1).trimmed();
        for (const int object : added)
            body += " " + QByteArray::number(object) + " 0 R";
        written[static_cast<int>(*array)] = body + " ]";
    }

    QByteArray catalogEntries = dictionaryEntries(catalog);
    // A catalogue that already has /Outlines is left as it is.
    if (!navigation.outline.empty() && !catalog.contains("/Outlines")) {
        const int outlines = next++;
        // The root and its items take consecutive numbers: with next at 100 and three entries, the
        // root is 100 and the items 101 to 103, chained by /Prev and /Next at one level.
        const int first = next;
        const int count = static_cast<int>(navigation.outline.size());
        next += count;
        written[outlines] = "<<\n/Type /Outlines\n/First " + QByteArray::number(first) +
                            " 0 R\n/Last " + QByteArray::number(first + count - 1) +
                            " 0 R\n/Count " + QByteArray::number(count) + "\n>>";
        for (int i = 0; i < count; ++i) {
            const auto& entry = navigation.outline[static_cast<std::size_t>(i)];
            QByteArray body = "<<\n/Title " + textString(entry.title) + "\n/Parent " +
                              QByteArray::number(outlines) + " 0 R\n";
            if (i > 0)
                body += "/Prev " + QByteArray::number(first + i - 1) + " 0 R\n";
            if (i + 1 < count)
                body += "/Next " + QByteArray::number(first + i + 1) + " 0 R\n";
            written[first + i] = body + "/Dest " + destination(entry.target) + "\n>>";
        }
        catalogEntries += "/Outlines " + QByteArray::number(outlines) + " 0 R\n";
        // An existing /PageMode is kept; otherwise the viewer is asked to open the outline panel.
        if (!catalog.contains("/PageMode"))
            catalogEntries += "/PageMode /UseOutlines\n";
        written[static_cast<int>(*root)] = "<<" + catalogEntries + ">>";
    }
    if (info && !navigation.author.isEmpty()) {
        const QByteArray old = objects.body(static_cast<int>(*info));
        // An author already present is kept, and nothing is written without an /Info object.
        if (!old.contains("/Author"))
            written[static_cast<int>(*info)] =
                "<<" + dictionaryEntries(old) + "/Author " + textString(navigation.author) + "\n>>";
    }
    if (written.empty())
        return pdf;

    // In an incremental update a later object with an existing number supersedes the earlier one,
    // so the old bodies can stay in place.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    std::map<int, qsizetype> offsets;
    for (const auto& [object, body] : written) {
        offsets[object] = out.size();
        out += QByteArray::number(object) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The new section starts with object 0 as the free list's head.
    out += "xref\n0 1\n0000000000 65535 f \n";
    // Consecutive objects share a subsection.
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto end = it;
        int count = 0;
        // Offsets for objects 5, 100, 101 and 102 give the subsections "5 1" and "100 3".
        while (end != offsets.end() && end->first == it->first + count) {
            ++end;
            ++count;
        }
        out += QByteArray::number(it->first) + " " + QByteArray::number(count) + "\n";
        for (; it != end; ++it)
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    QByteArray trailer = "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " +
                         QByteArray::number(*root) + " 0 R\n";
    if (info)
        trailer += "/Info " + QByteArray::number(*info) + " 0 R\n";
    if (const auto id = objects.trailer().indexOf("/ID"); id >= 0)
        trailer += "/ID [" + arrayAfter(objects.trailer(), "/ID") + "]\n";
    // /Prev points at the old table so readers still find every untouched object; /ID is copied so
    // the file keeps its identifier.
    trailer += "/Prev " + QByteArray::number(objects.startXref()) + "\n>>\n";
    out += trailer + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

// On any Failure the input comes back unchanged and the reason goes to error when one is given; a
// PDF that needs no changes also comes back as it is.
QByteArray addNavigation(const QByteArray& pdf, const PdfNavigation& navigation, QString* error) {
    try {
        return navigate(pdf, navigation);
    } catch (const Failure& f) {
        if (error)
            *error = f.why;
        return pdf;
    }
}

} // namespace velmora::book
