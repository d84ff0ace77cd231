#include "BookPdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace velmora::book {
namespace {

constexpr int kResolution = 300; // dots per inch of the writer's coordinates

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

    qreal heightOfLines(int count) const {
        qreal h = 0;
        for (int i = 0; i < std::min(count, layout->lineCount()); ++i)
            h += layout->lineAt(i).height();
        return h;
    }
};

// The flow of blocks over columns and pages, and the page furniture (numbers at the foot).
class Pages {
public:
    Pages(QPdfWriter& writer, QPainter& painter) : m_writer(writer), m_painter(painter) {
        m_footer = QFontMetricsF(font("Liberation Sans", 8), &writer).height() * 2.5;
        m_bottom = writer.height() - m_footer;
        m_gap = writer.resolution() * 0.25; // a quarter inch between columns
    }

    QPainter& painter() { return m_painter; }
    QPaintDevice* device() { return &m_writer; }
    qreal pageWidth() const { return m_writer.width(); }
    qreal pageHeight() const { return m_bottom; }
    qreal columnWidth() const { return (pageWidth() - m_gap * (m_columns - 1)) / m_columns; }
    qreal y() const { return m_y; }
    void moveDown(qreal by) { m_y += by; }
    bool atTop() const { return m_y == 0; }
    qreal room() const { return m_bottom - m_y; }

    // The first page is open when painting begins; it carries no number.
    void newPage(int columns) {
        m_writer.newPage();
        ++m_page;
        m_columns = columns;
        m_column = 0;
        m_y = 0;
        const auto f = font("Liberation Sans", 8);
        m_painter.setFont(f);
        const QRectF foot(0, m_bottom, pageWidth(), m_footer);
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

    // A block of text laid out for the column width.
    Block block(const QString& text, const QFont& f, Qt::Alignment align, qreal spaceBefore,
                qreal indent = 0) {
        Block b;
        b.layout = std::make_unique<QTextLayout>(text, f, device());
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        b.layout->setTextOption(option);
        b.layout->setCacheEnabled(true);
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

    // Draws the block's lines from the current place on, going on in the next column as needed.
    void draw(const Block& b) {
        if (!atTop())
            m_y += b.spaceBefore;
        for (int i = 0; i < b.layout->lineCount(); ++i) {
            const QTextLine line = b.layout->lineAt(i);
            if (m_y + line.height() > m_bottom && !atTop())
                nextColumn();
            const qreal x = m_column * (columnWidth() + m_gap);
            line.draw(&m_painter, QPointF(x, m_y - line.y()));
            m_y += line.height();
        }
    }

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    qreal m_footer = 0, m_bottom = 0, m_gap = 0, m_y = 0;
    int m_page = 1, m_columns = 1, m_column = 0;
};

struct Fonts {
    QFont body, italic, number, heading, title, mono;
};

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

void titlePage(Pages& pages, const Book& book, const Fonts& fonts) {
    auto& p = pages.painter();
    const qreal unit = QFontMetricsF(fonts.body, pages.device()).lineSpacing();
    qreal y = pages.pageHeight() * 0.12;
    p.setFont(fonts.title);
    const QRectF name(0, y, pages.pageWidth(), pages.pageHeight() * 0.25);
    QRectF used;
    p.drawText(name, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, qs(book.name), &used);
    y = used.bottom() + unit * 2;
    y = drawMonoLines(pages, book.headerLines, fonts.mono, y) + unit * 2;
    drawMonoLines(pages, book.logo, fonts.mono, y);
    p.setFont(fonts.italic);
    p.drawText(QRectF(0, pages.pageHeight() * 0.8, pages.pageWidth(), pages.pageHeight() * 0.2),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, qs(book.author));
}

void introduction(Pages& pages, const Book& book, const Fonts& fonts) {
    pages.newPage(1);
    const qreal unit = QFontMetricsF(fonts.body, pages.device()).lineSpacing();
    pages.draw(
        pages.block(QStringLiteral("Jak czytać tę książkę"), fonts.heading, Qt::AlignLeft, 0));
    for (const auto& text : conventions(book))
        pages.draw(pages.block(qs(text), fonts.body, Qt::AlignJustify, unit * 0.6));
    pages.draw(pages.block(QStringLiteral("Początek"), fonts.heading, Qt::AlignLeft, unit * 1.5));
    if (!book.start.add.empty())
        pages.draw(
            pages.block(qs(addSentence(book.start.add)), fonts.italic, Qt::AlignLeft, unit * 0.6));
    for (const auto& r : book.start.removes)
        pages.draw(pages.block(qs(removeSentence(r)), fonts.italic, Qt::AlignLeft, unit * 0.3));
    for (const auto& c : book.start.choices)
        pages.draw(pages.block(qs(choiceSentence(c)), fonts.body, Qt::AlignLeft, unit * 0.6));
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
    pages.newPage(1);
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

} // namespace

QByteArray printBook(const Book& book, const PrintOptions& options, const Progress& progress) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setTitle(qs(book.name));
    writer.setCreator(QStringLiteral("Velmora"));
    const bool a4 = options.paper == Paper::A4;
    writer.setPageLayout(QPageLayout(
        QPageSize(a4 ? QPageSize::A4 : QPageSize::A5), QPageLayout::Portrait,
        a4 ? QMarginsF(20, 20, 20, 14) : QMarginsF(15, 15, 15, 10), QPageLayout::Millimeter));
    const qreal size = a4 ? 11 : 10;
    const Fonts fonts{font("Liberation Serif", size),
                      font("Liberation Serif", size, false, true),
                      font("Liberation Sans", size * 1.8, true),
                      font("Liberation Sans", size * 1.3, true),
                      font("Liberation Sans", size * 2.4, true),
                      font("Liberation Mono", size * 0.9)};

    QPainter painter(&writer);
    Pages pages(writer, painter);
    titlePage(pages, book, fonts);
    introduction(pages, book, fonts);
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
        blocks.push_back(pages.block(qs(paragraph.text), fonts.body, Qt::AlignJustify, unit * 0.2));
        if (!paragraph.add.empty())
            blocks.push_back(pages.block(qs(addSentence(paragraph.add)), fonts.italic,
                                         Qt::AlignLeft, unit * 0.4));
        for (const auto& r : paragraph.removes)
            blocks.push_back(
                pages.block(qs(removeSentence(r)), fonts.italic, Qt::AlignLeft, unit * 0.2));
        for (std::size_t i = 0; i < paragraph.choices.size(); ++i)
            blocks.push_back(pages.block(qs(choiceSentence(paragraph.choices[i])), fonts.body,
                                         Qt::AlignLeft, unit * (i == 0 ? 0.5 : 0.2), unit));

        // The number with the first lines of the text; a short paragraph whole.
        qreal whole = 0;
        for (const auto& b : blocks)
            whole += b.spaceBefore + b.height;
        const qreal head = blocks[0].spaceBefore + blocks[0].height + blocks[1].spaceBefore +
                           blocks[1].heightOfLines(3);
        if (!pages.atTop() &&
            (head > pages.room() || (whole <= pages.pageHeight() / 3 && whole > pages.room())))
            pages.nextColumn();
        for (const auto& b : blocks)
            pages.draw(b);
        if (progress && !progress(++done, total)) {
            painter.end();
            return {};
        }
    }
    painter.end();
    return bytes;
}

} // namespace velmora::book
