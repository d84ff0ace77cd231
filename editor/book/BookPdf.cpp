#include "BookPdf.h"

#include "Hyphenator.h"
#include "PdfNavigation.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>

namespace velmora::book {
namespace {

constexpr int kResolution = 300; // dots per inch of the writer's coordinates
constexpr qreal kDotsPerMm = kResolution / 25.4;
constexpr int kOutlineStep = 50; // paragraphs per bookmark
constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();

QString qs(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont font(const char* family, qreal points, bool bold = false, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(true);
    return f;
}

// One block of running text, broken into lines for a column width.
struct Block {
    std::unique_ptr<QTextLayout> layout;
    qreal spaceBefore = 0;
    qreal height = 0;
    // The characters of a link and the paragraph it leads to.
    int linkStart = -1, linkEnd = -1;
    std::int32_t linkTarget = 0;
    // The paragraph whose number this block is (the link's destination), or kNone.
    std::int32_t anchor = kNone;

    qreal heightOfLines(int count) const {
        qreal h = 0;
        for (int i = 0; i < std::min(count, layout->lineCount()); ++i)
            h += layout->lineAt(i).height();
        return h;
    }
};

// How many lines of a block that does not fit go into the rest of the column: at least two stay
// at its foot and at least two go over, or none stay (the block starts in the next column). In
// an empty column the lines are placed however they fall.
int linesToPlace(int remaining, int fitting, bool columnEmpty) {
    int take = std::min(fitting, remaining - 2);
    if (take < 2)
        take = 0;
    if (columnEmpty && take == 0)
        take = std::max(1, fitting);
    return take;
}

struct Geometry {
    qreal pageWidth = 0, pageHeight = 0; // device units, the whole sheet
    qreal inner = 0, outer = 0, top = 0, bottom = 0;
    bool duplex = false;
};

// The flow of blocks over columns and pages, and the page furniture: running heads with the
// paragraph range of each column, and numbers at the foot.
class Pages {
public:
    Pages(QPdfWriter& writer, QPainter& painter, const Geometry& geometry)
        : m_writer(writer), m_painter(painter), m_geometry(geometry) {
        m_furniture = font("Liberation Sans", 8);
        const QFontMetricsF metrics(m_furniture, &writer);
        m_headSpace = metrics.height() * 2;
        m_footer = metrics.height() * 2.5;
        m_width = geometry.pageWidth - geometry.inner - geometry.outer;
        m_bottom = geometry.pageHeight - geometry.top - geometry.bottom - m_headSpace - m_footer;
        m_gap = writer.resolution() * 0.25; // a quarter inch between columns
        place();
    }

    QPainter& painter() { return m_painter; }
    QPaintDevice* device() { return &m_writer; }
    qreal pageWidth() const { return m_width; }
    qreal pageHeight() const { return m_bottom; }
    qreal columnWidth() const { return (m_width - m_gap * (m_columns - 1)) / m_columns; }
    qreal y() const { return m_y; }
    void moveDown(qreal by) { m_y += by; }
    bool atTop() const { return m_y == 0; }
    qreal room() const { return m_bottom - m_y; }
    int pageIndex() const { return m_page - 1; }
    PdfPlace here() const { return {pageIndex(), m_originY + m_y, m_originX}; }

    // The paragraph whose lines are drawn from now on (kNone: pages without running heads).
    void setParagraph(std::int32_t number) { m_paragraph = number; }

    // The first page is open when painting begins; it carries no number.
    void newPage(int columns) {
        finishPage();
        m_writer.newPage();
        ++m_page;
        m_columns = columns;
        m_column = 0;
        m_y = 0;
        place();
        m_painter.setFont(m_furniture);
        const QRectF foot(0, m_bottom, m_width, m_footer);
        m_painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, QString::number(m_page));
    }
    void nextColumn() {
        if (m_column + 1 < m_columns) {
            ++m_column;
            m_y = 0;
        } else {
            newPage(m_columns);
        }
    }

    // The running heads of the page being finished: the range of paragraphs with lines in each
    // column, centred above it.
    void finishPage() {
        m_painter.setFont(m_furniture);
        for (int c = 0; c < m_columns; ++c) {
            auto& [first, last] = m_ranges[static_cast<std::size_t>(c)];
            if (first == kNone)
                continue;
            const QString head = first == last ? QString::number(first)
                                               : QStringLiteral("%1–%2").arg(first).arg(last);
            const QRectF box(c * (columnWidth() + m_gap), -m_headSpace, columnWidth(),
                             m_headSpace / 2);
            m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, head);
            first = last = kNone;
        }
    }

    // A block of text laid out for the column width; `bold` characters are set in bold.
    Block block(const QString& text, const QFont& f, Qt::Alignment align, qreal spaceBefore,
                qreal indent = 0, int boldStart = -1, int boldEnd = -1) {
        Block b;
        b.layout = std::make_unique<QTextLayout>(text, f, device());
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        b.layout->setTextOption(option);
        b.layout->setCacheEnabled(true);
        if (boldStart >= 0) {
            QTextLayout::FormatRange bold;
            bold.start = boldStart;
            bold.length = boldEnd - boldStart;
            bold.format.setFontWeight(QFont::Bold);
            b.layout->setFormats({bold});
        }
        b.layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = b.layout->createLine(); line.isValid();
             line = b.layout->createLine()) {
            line.setLineWidth(columnWidth() - indent);
            line.setPosition(QPointF(indent, y));
            y += line.height();
        }
        b.layout->endLayout();
        b.height = y;
        b.spaceBefore = spaceBefore;
        return b;
    }

    // Draws the block's lines from the current place on, going on in the next column as needed
    // without leaving a single line behind or carrying one over. `keepAfter` is the height of
    // what follows the block and must stand in the same column as its last two lines (a
    // paragraph's choices): when it does not fit below the block's end, the last two lines go
    // over with it (unless even a fresh column could not hold them together).
    void draw(const Block& b, qreal keepAfter = 0) {
        if (!atTop())
            m_y += b.spaceBefore;
        const int count = b.layout->lineCount();
        const qreal lastTwo =
            count >= 2 ? b.layout->lineAt(count - 2).height() + b.layout->lineAt(count - 1).height()
                       : b.height;
        const bool keep = keepAfter > 0 && lastTwo + keepAfter <= m_bottom;
        for (int i = 0; i < count;) {
            int fitting = 0;
            qreal fits = 0;
            for (; i + fitting < count; ++fitting) {
                const qreal h = fits + b.layout->lineAt(i + fitting).height();
                if (m_y + h > m_bottom)
                    break;
                fits = h;
            }
            const bool allFit =
                fitting == count - i && (!keep || m_y + fits + keepAfter <= m_bottom);
            const int take =
                allFit ? fitting : linesToPlace(count - i, std::min(fitting, count - i), atTop());
            for (int k = i; k < i + take; ++k)
                drawLine(b, k);
            i += take;
            if (i < count)
                nextColumn();
        }
    }

    std::vector<PdfLink> links;
    std::map<std::int32_t, PdfPlace> anchors;

private:
    // The page's origin: the inner margin on the binding's side.
    void place() {
        const bool leftHand = m_geometry.duplex && m_page % 2 == 0;
        m_originX = leftHand ? m_geometry.outer : m_geometry.inner;
        m_originY = m_geometry.top + m_headSpace;
        m_painter.resetTransform();
        m_painter.translate(m_originX, m_originY);
    }

    void drawLine(const Block& b, int index) {
        const QTextLine line = b.layout->lineAt(index);
        const qreal x = m_column * (columnWidth() + m_gap);
        if (index == 0 && b.anchor != kNone)
            anchors[b.anchor] = {pageIndex(), m_originY + m_y, m_originX + x};
        line.draw(&m_painter, QPointF(x, m_y - line.y()));
        if (b.linkStart >= line.textStart() && b.linkStart < line.textStart() + line.textLength()) {
            const qreal from = line.cursorToX(b.linkStart);
            const qreal to = line.cursorToX(b.linkEnd);
            links.push_back(
                {pageIndex(),
                 QRectF(m_originX + x + from, m_originY + m_y, to - from, line.height()),
                 {0, 0, 0}});
            links.back().target.page = b.linkTarget; // resolved once every number is placed
        }
        if (m_paragraph != kNone) {
            auto& [first, last] = m_ranges[static_cast<std::size_t>(m_column)];
            if (first == kNone)
                first = m_paragraph;
            last = m_paragraph;
        }
        m_y += line.height();
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    Geometry m_geometry;
    QFont m_furniture;
    qreal m_headSpace = 0, m_footer = 0, m_width = 0, m_bottom = 0, m_gap = 0, m_y = 0;
    qreal m_originX = 0, m_originY = 0;
    int m_page = 1, m_columns = 1, m_column = 0;
    std::int32_t m_paragraph = kNone;
    std::array<std::pair<std::int32_t, std::int32_t>, 2> m_ranges{{{kNone, kNone}, {kNone, kNone}}};
};

struct Fonts {
    QFont body, italic, number, heading, title, mono;
};

// Running text as the book sets it: short words bound, words hyphenated.
class Typesetter {
public:
    QString text(const std::string& utf8) {
        return m_hyphenator.hyphenate(qs(bindShortWords(utf8)));
    }
    bool hyphenates() const { return m_hyphenator.available(); }

private:
    Hyphenator m_hyphenator;
};

// A choice's block: "idź do N" linked (unless the target is missing), the number in bold.
Block choiceBlock(Pages& pages, Typesetter& typesetter, const Choice& choice, const QFont& f,
                  qreal spaceBefore, qreal indent) {
    const auto parts = choiceParts(choice);
    const QString before = typesetter.text(parts.before);
    const QString go = qs(parts.go) + (parts.go.empty() ? QString() : QChar(0x00A0));
    const QString number = qs(parts.number);
    const int numberStart = static_cast<int>(before.size() + go.size());
    const int numberEnd = numberStart + static_cast<int>(number.size());
    Block b = pages.block(before + go + number + qs(parts.after), f, Qt::AlignLeft, spaceBefore,
                          indent, number.isEmpty() ? -1 : numberStart, numberEnd);
    if (parts.linked()) {
        b.linkStart = static_cast<int>(before.size());
        b.linkEnd = numberEnd;
        b.linkTarget = choice.target;
    }
    return b;
}

// The monospaced lines of the title page (header and logo), centred as one block; the font
// shrinks until the widest line fits the page.
qreal drawMonoLines(Pages& pages, const std::vector<std::string>& lines, QFont mono, qreal top) {
    if (lines.empty())
        return top;
    qreal widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, QFontMetricsF(mono, pages.device()).horizontalAdvance(qs(l)));
    if (widest > pages.pageWidth())
        mono.setPointSizeF(std::max(4.0, mono.pointSizeF() * pages.pageWidth() / widest));
    const QFontMetricsF metrics(mono, pages.device());
    widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, metrics.horizontalAdvance(qs(l)));
    auto& p = pages.painter();
    p.setFont(mono);
    qreal y = top;
    for (const auto& l : lines) {
        p.drawText(QPointF((pages.pageWidth() - widest) / 2, y + metrics.ascent()), qs(l));
        y += metrics.lineSpacing();
    }
    return y;
}

// A centred text wrapped over the page's width, in a font made smaller until it takes at most
// `most` of the page's height; returns the bottom.
qreal drawWrapped(Pages& pages, const QString& text, QFont f, qreal top, qreal most) {
    for (;;) {
        Block b = pages.block(text, f, Qt::AlignHCenter, 0);
        if (b.height <= most || f.pointSizeF() <= 9) {
            for (int i = 0; i < b.layout->lineCount(); ++i)
                b.layout->lineAt(i).draw(&pages.painter(), QPointF(0, top));
            return top + b.height;
        }
        f.setPointSizeF(f.pointSizeF() * 0.85);
    }
}

void titlePage(Pages& pages, const Book& book, const Fonts& fonts) {
    const qreal unit = QFontMetricsF(fonts.body, pages.device()).lineSpacing();
    qreal y = pages.pageHeight() * 0.08;
    y = drawWrapped(pages, qs(bindShortWords(book.name)), fonts.title, y,
                    pages.pageHeight() * 0.35) +
        unit * 2;
    y = drawMonoLines(pages, book.headerLines, fonts.mono, y) + unit * 2;
    drawMonoLines(pages, book.logo, fonts.mono, y);
    Block author = pages.block(qs(bindShortWords(book.author)), fonts.italic, Qt::AlignHCenter, 0);
    const qreal authorTop = std::max(y, pages.pageHeight() - author.height);
    for (int i = 0; i < author.layout->lineCount(); ++i)
        author.layout->lineAt(i).draw(&pages.painter(), QPointF(0, authorTop));
}

void introduction(Pages& pages, Typesetter& typesetter, const Book& book, const Fonts& fonts) {
    const qreal unit = QFontMetricsF(fonts.body, pages.device()).lineSpacing();
    pages.draw(
        pages.block(QStringLiteral("Jak czytać tę książkę"), fonts.heading, Qt::AlignLeft, 0));
    for (const auto& text : conventions(book))
        pages.draw(pages.block(typesetter.text(text), fonts.body, Qt::AlignJustify, unit * 0.6));
    pages.draw(pages.block(QStringLiteral("Początek"), fonts.heading, Qt::AlignLeft, unit * 1.5));
    if (!book.start.add.empty())
        pages.draw(pages.block(typesetter.text(addSentence(book.start.add)), fonts.italic,
                               Qt::AlignLeft, unit * 0.6));
    for (const auto& r : book.start.removes)
        pages.draw(pages.block(typesetter.text(removeSentence(r)), fonts.italic, Qt::AlignLeft,
                               unit * 0.3));
    for (const auto& c : book.start.choices)
        pages.draw(choiceBlock(pages, typesetter, c, fonts.body, unit * 0.6, 0));
}

// Ruled lines for the reader's pencil, from `top` down `count` lines.
qreal ruled(Pages& pages, qreal top, int count, qreal spacing) {
    auto& p = pages.painter();
    p.setPen(QPen(Qt::gray, pages.device()->logicalDpiX() / 150.0));
    for (int i = 1; i <= count; ++i)
        p.drawLine(QPointF(0, top + i * spacing), QPointF(pages.pageWidth(), top + i * spacing));
    p.setPen(Qt::black);
    return top + count * spacing;
}

void characterSheet(Pages& pages, const Fonts& fonts) {
    const qreal unit = QFontMetricsF(fonts.body, pages.device()).lineSpacing();
    pages.draw(pages.block(QStringLiteral("Karta postaci"), fonts.title, Qt::AlignHCenter, 0));
    pages.draw(pages.block(QStringLiteral("Ekwipunek"), fonts.heading, Qt::AlignLeft, unit));
    const qreal spacing = unit * 1.8;
    const int inventoryLines = std::max(4, static_cast<int>(pages.room() * 0.62 / spacing));
    pages.moveDown(ruled(pages, pages.y(), inventoryLines, spacing) - pages.y());
    pages.draw(pages.block(QStringLiteral("Zapisana gra"), fonts.heading, Qt::AlignLeft, unit));
    pages.draw(pages.block(QStringLiteral("Paragraf: ……………    Ekwipunek:"), fonts.body,
                           Qt::AlignLeft, unit * 0.5));
    const int savedLines = std::max(1, static_cast<int>((pages.room() - unit) / spacing));
    ruled(pages, pages.y(), savedLines, spacing);
}

QString rangeTitle(std::int32_t first, std::int32_t last) {
    return first == last ? QStringLiteral("Paragraf %1").arg(first)
                         : QStringLiteral("Paragrafy %1–%2").arg(first).arg(last);
}

} // namespace

double defaultFontSize(Paper paper) {
    return paper == Paper::A4 ? 11 : 10;
}

Margins defaultMargins(Paper paper) {
    return paper == Paper::A4 ? Margins{22, 18, 18, 16} : Margins{17, 13, 13, 13};
}

Printed printBookWithNotes(const Book& book, const PrintOptions& options,
                           const Progress& progress) {
    Printed printed;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setTitle(qs(book.name));
    writer.setCreator(QStringLiteral("Velmora"));
    const bool a4 = options.paper == Paper::A4;
    // The writer's page has no margins: the book sets its own, mirrored for duplex printing.
    writer.setPageLayout(QPageLayout(QPageSize(a4 ? QPageSize::A4 : QPageSize::A5),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    const Margins margins = options.margins.value_or(defaultMargins(options.paper));
    Geometry geometry;
    geometry.pageWidth = writer.width();
    geometry.pageHeight = writer.height();
    geometry.inner = std::clamp(margins.inner, kMinMargin, kMaxMargin) * kDotsPerMm;
    geometry.outer = std::clamp(margins.outer, kMinMargin, kMaxMargin) * kDotsPerMm;
    geometry.top = std::clamp(margins.top, kMinMargin, kMaxMargin) * kDotsPerMm;
    geometry.bottom = std::clamp(margins.bottom, kMinMargin, kMaxMargin) * kDotsPerMm;
    geometry.duplex = options.duplex;
    const qreal size =
        std::clamp(options.fontSize > 0 ? options.fontSize : defaultFontSize(options.paper),
                   kMinFontSize, kMaxFontSize);
    const Fonts fonts{font("Liberation Serif", size),
                      font("Liberation Serif", size, false, true),
                      font("Liberation Sans", size * 1.8, true),
                      font("Liberation Sans", size * 1.3, true),
                      font("Liberation Sans", size * 2.4, true),
                      font("Liberation Mono", size * 0.9)};

    Typesetter typesetter;
    if (!typesetter.hyphenates())
        printed.notes.push_back("brak wzorców przenoszenia wyrazów (" + Hyphenator::patternsPath() +
                                ", pakiet hyphen-pl): tekst złożono bez przenoszenia");

    QPainter painter(&writer);
    Pages pages(writer, painter, geometry);
    PdfNavigation navigation;
    navigation.resolution = kResolution;
    navigation.author = qs(book.author);
    titlePage(pages, book, fonts);
    pages.newPage(1);
    navigation.outline.push_back({QStringLiteral("Jak czytać tę książkę"), pages.here()});
    introduction(pages, typesetter, book, fonts);
    pages.newPage(1);
    navigation.outline.push_back({QStringLiteral("Karta postaci"), pages.here()});
    characterSheet(pages, fonts);

    const int columns = std::clamp(options.columns, 1, 2);
    pages.newPage(columns);
    const qreal unit = QFontMetricsF(fonts.body, &writer).lineSpacing();
    const int total = static_cast<int>(book.paragraphs.size());
    int done = 0;
    for (const auto& paragraph : book.paragraphs) {
        std::vector<Block> blocks;
        blocks.push_back(pages.block(QString::number(paragraph.number), fonts.number,
                                     Qt::AlignHCenter, unit * 1.2));
        blocks.back().anchor = paragraph.number;
        blocks.push_back(
            pages.block(typesetter.text(paragraph.text), fonts.body, Qt::AlignJustify, unit * 0.2));
        if (!paragraph.add.empty())
            blocks.push_back(pages.block(typesetter.text(addSentence(paragraph.add)), fonts.italic,
                                         Qt::AlignLeft, unit * 0.4));
        for (const auto& r : paragraph.removes)
            blocks.push_back(pages.block(typesetter.text(removeSentence(r)), fonts.italic,
                                         Qt::AlignLeft, unit * 0.2));
        for (std::size_t i = 0; i < paragraph.choices.size(); ++i)
            blocks.push_back(choiceBlock(pages, typesetter, paragraph.choices[i], fonts.body,
                                         unit * (i == 0 ? 0.5 : 0.2), unit));

        // The number with the first lines of the text; a short paragraph whole. What follows
        // the text (the inventory's sentences and the choices) stays with its last lines: a
        // text too short to part (three lines) goes with it, number and all.
        qreal whole = 0, tail = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            whole += blocks[i].spaceBefore + blocks[i].height;
            if (i >= 2)
                tail += blocks[i].spaceBefore + blocks[i].height;
        }
        const qreal head = blocks[0].spaceBefore + blocks[0].height + blocks[1].spaceBefore +
                           blocks[1].heightOfLines(3);
        const bool unbroken = whole <= pages.pageHeight() / 3 || blocks[1].layout->lineCount() <= 3;
        if (!pages.atTop() && (head > pages.room() || (unbroken && whole > pages.room())))
            pages.nextColumn();
        pages.setParagraph(paragraph.number);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            pages.draw(blocks[i], i == 1 ? tail : 0);
        if (progress && !progress(++done, total)) {
            painter.end();
            return printed;
        }
    }
    pages.finishPage();
    painter.end();

    // Links lead to the paragraph's number; bookmarks every 50 paragraphs.
    for (auto& link : pages.links) {
        const auto anchor = pages.anchors.find(static_cast<std::int32_t>(link.target.page));
        if (anchor == pages.anchors.end())
            continue;
        link.target = anchor->second;
        navigation.links.push_back(link);
    }
    for (std::size_t i = 0; i < book.paragraphs.size(); i += kOutlineStep) {
        const auto last = std::min(book.paragraphs.size(), i + kOutlineStep) - 1;
        const auto first = book.paragraphs[i].number;
        navigation.outline.push_back(
            {rangeTitle(first, book.paragraphs[last].number), pages.anchors.at(first)});
    }
    QString error;
    printed.pdf = addNavigation(bytes, navigation, &error);
    if (!error.isEmpty())
        printed.notes.push_back("PDF bez odsyłaczy i zakładek: " + error.toStdString());
    return printed;
}

QByteArray printBook(const Book& book, const PrintOptions& options, const Progress& progress) {
    return printBookWithNotes(book, options, progress).pdf;
}

} // namespace velmora::book
