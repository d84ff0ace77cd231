/*
 * Draws the editor's button icons with QPainter from vector shapes laid out on a 20×20 grid, so
 * one drawing serves any icon size. buttonIcon paints the chosen shape into transparent pixmaps at
 * device pixel ratios 1 and 2 and puts both into one QIcon. draw picks the shape by button name,
 * with page, folder and floppy as shared parts; a name it does not know leaves the pixmaps
 * transparent.
 */
#include "ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora::gui {
namespace {

// The outline colour shared by the page, the door and its knob.
const QColor kInk(40, 40, 40);

// A page with a folded corner.
void page(QPainter& p) {
    QPainterPath path;
    // Edges sit on .5 coordinates, so 1-unit strokes fall on pixel centres at 20 pixels and stay
    // sharp.
    path.moveTo(4, 1.5);
    path.lineTo(12.5, 1.5);
    path.lineTo(16.5, 5.5);
    path.lineTo(16.5, 18.5);
    path.lineTo(4, 18.5);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    // The fold: a line down from the cut corner and across, meeting the slanted edge.
    p.drawPolyline(QPolygonF({{12.5, 1.5}, {12.5, 5.5}, {16.5, 5.5}}));
}

void folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(
        QPolygonF({{1.5, 4.5}, {7.5, 4.5}, {9.5, 6.5}, {17.5, 6.5}, {17.5, 16.5}, {1.5, 16.5}}));
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygonF({{3.5, 9.5}, {19.5, 9.5}, {17.5, 16.5}, {1.5, 16.5}}));
}

// Every part is placed as a fraction of r, so "Zapisz" (15 units) and "Zapisz2" (13 units) draw
// the same floppy at two sizes.
void floppy(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(20, 40, 110), 1));
    p.setBrush(QColor(50, 90, 190));
    p.drawRect(r);
    const qreal w = r.width(), h = r.height();
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + w * 0.2, r.top(), w * 0.6, h * 0.42));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(r.left() + w * 0.25, r.top() + h * 0.6, w * 0.5, h * 0.4));
}

// Compared against fixed names. An unknown name draws nothing and gives an empty-looking icon.
void draw(QPainter& p, const QString& name) {
    if (name == u"Nowy") {
        page(p);
        p.setPen(QPen(QColor(230, 160, 0), 1.6));
        p.drawLine(QPointF(10, 8), QPointF(10, 16));
        p.drawLine(QPointF(6, 12), QPointF(14, 12));
    } else if (name == u"Otworz") {
        folder(p);
    } else if (name == u"Zapisz") {
        floppy(p, QRectF(2.5, 2.5, 15, 15));
    } else if (name == u"Zapisz2") {
        floppy(p, QRectF(3.5, 3.5, 13, 13));
    } else if (name == u"Importuj" || name == u"Eksportuj") {
        // A page with an arrow coming in from the left, or going out to the right.
        const bool in = name == u"Importuj";
        // save/restore keeps the shift on the page only. The page moves 2 units right for import
        // and 2 left for export, leaving room for the arrow.
        p.save();
        p.translate(in ? 2 : -2, 0);
        page(p);
        p.restore();
        p.setPen(QPen(in ? QColor(20, 140, 20) : QColor(30, 80, 190), 2));
        // For import the shaft runs from 0.5 to 11 and the head's tip stands at 11.5, on the page.
        // For export it runs from 8.5 to 19 with the tip at 19.5, past the page's right edge.
        const qreal from = in ? 0.5 : 8.5, to = in ? 11 : 19;
        p.drawLine(QPointF(from, 12), QPointF(to, 12));
        const qreal tip = in ? 11.5 : 19.5;
        p.drawPolyline(QPolygonF({{tip - 3.5, 8.5}, {tip, 12}, {tip - 3.5, 15.5}}));
    } else if (name == u"Test") {
        p.setPen(QPen(QColor(10, 100, 10), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPolygon(QPolygonF({{5.5, 2.5}, {17.5, 10}, {5.5, 17.5}}));
    } else if (name == u"Optim") {
        // A broom sweeping the empty lines away.
        p.setPen(QPen(QColor(120, 70, 20), 2));
        p.drawLine(QPointF(16, 2), QPointF(9, 11));
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(230, 190, 80));
        p.drawPolygon(QPolygonF({{7, 9}, {12, 13}, {9, 19}, {2, 15}}));
        p.setPen(QPen(QColor(150, 110, 20), 0.8));
        p.drawLine(QPointF(5, 13.5), QPointF(4, 16.5));
        p.drawLine(QPointF(7.5, 14.5), QPointF(6.5, 17.5));
    } else if (name == u"Buduj") {
        // A closed box, ready to hand out.
        p.setPen(QPen(QColor(110, 70, 20), 1));
        p.setBrush(QColor(210, 160, 90));
        p.drawPolygon(QPolygonF({{2.5, 6.5}, {10, 3.5}, {17.5, 6.5}, {10, 9.5}}));
        p.setBrush(QColor(190, 135, 70));
        p.drawPolygon(QPolygonF({{2.5, 6.5}, {10, 9.5}, {10, 18.5}, {2.5, 15.5}}));
        p.setBrush(QColor(170, 115, 55));
        p.drawPolygon(QPolygonF({{17.5, 6.5}, {10, 9.5}, {10, 18.5}, {17.5, 15.5}}));
    } else if (name == u"Publikuj") {
        // A globe: the game on the web.
        p.setPen(QPen(QColor(20, 60, 150), 1));
        p.setBrush(QColor(120, 180, 240));
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 1.5, 8, 17));
        p.drawLine(QPointF(10, 1.5), QPointF(10, 18.5));
        p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
        p.drawLine(QPointF(3, 5.5), QPointF(17, 5.5));
        p.drawLine(QPointF(3, 14.5), QPointF(17, 14.5));
    } else if (name == u"Informacje" || name == u"Pomoc") {
        const bool info = name == u"Informacje";
        p.setPen(QPen(info ? QColor(20, 60, 150) : QColor(20, 110, 60), 1));
        p.setBrush(info ? QColor(60, 120, 220) : QColor(50, 170, 90));
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        QFont f = p.font();
        // 14 pixels in grid units, so the letter grows and shrinks with the painter's scale, like
        // the circle around it.
        f.setPixelSize(14);
        f.setBold(true);
        f.setFamily(info ? QStringLiteral("Serif") : QStringLiteral("Sans"));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 17, 17), Qt::AlignCenter,
                   info ? QStringLiteral("i") : QStringLiteral("?"));
    } else if (name == u"Wyjscie") {
        // A door with an arrow going out.
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(2.5, 2.5, 9, 15));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(9.5, 10.5), 0.8, 0.8);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(10, 10), QPointF(17, 10));
        p.drawPolyline(QPolygonF({{14, 7}, {17.5, 10}, {14, 13}}));
    } else if (name == u"Dodaj") {
        page(p);
        p.setPen(QPen(QColor(20, 140, 20), 2.2));
        p.drawLine(QPointF(10.25, 7.5), QPointF(10.25, 16));
        p.drawLine(QPointF(6, 11.75), QPointF(14.5, 11.75));
    } else if (name == u"Usun") {
        page(p);
        p.setPen(QPen(QColor(200, 30, 30), 2.2));
        p.drawLine(QPointF(6.5, 8), QPointF(14, 15.5));
        p.drawLine(QPointF(14, 8), QPointF(6.5, 15.5));
    }
}

} // namespace

QIcon buttonIcon(const QString& name, int size) {
    QIcon icon;
    // Both pixmaps have the same logical size, so Qt picks the 2x one on high-density screens.
    for (int scale : {1, 2}) {
        // The device pixel ratio keeps the logical size at `size`. For size 24 the pixmaps are
        // 24×24 and 48×48 device pixels.
        QPixmap pixmap(size * scale, size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 20-unit grid onto the logical size. For size 16 the factor is 0.8, so a point
        // at 20 lands at 16. The device pixel ratio adds the 2x on its own.
        p.scale(size / 20.0, size / 20.0);
        draw(p, name);
        // Painting must end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace velmora::gui
