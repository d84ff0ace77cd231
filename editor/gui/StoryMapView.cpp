#include "StoryMapView.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>
#include <cmath>

namespace velmora::gui {

using namespace velmora::story;

namespace {

constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 4.0;
constexpr int kClickSlop = 4; // pixels a press may move and still be a click

QFont mapFont(double pixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return f;
}

QPointF toQt(Point p) {
    return {p.x, p.y};
}

// One arrow: its path, its head and its digit, drawn as one item.
class StoryArrowItem : public QGraphicsItem {
public:
    StoryArrowItem(const Arrow& arrow, const PlacedArrow& placed) {
        m_colour = QColor(QString::fromLatin1(arrowColour(arrow.kind)));
        m_digit = QString::number(arrow.digit);
        if (!placed.path.empty()) {
            m_path.moveTo(toQt(placed.path[0]));
            for (std::size_t i = 1; i + 2 < placed.path.size(); i += 3)
                m_path.cubicTo(toQt(placed.path[i]), toQt(placed.path[i + 1]),
                               toQt(placed.path[i + 2]));
        }
        const QPointF base = placed.path.empty() ? toQt(placed.tip) : toQt(placed.path.back());
        const QPointF tip = toQt(placed.tip);
        QPointF dir = tip - base;
        const double len = std::hypot(dir.x(), dir.y());
        if (len > 0.01) {
            dir /= len;
            const QPointF side(-dir.y() * len * 0.45, dir.x() * len * 0.45);
            m_head << tip << base + side << base - side;
        }
        m_label = toQt(placed.label);
        setToolTip(QString::fromStdString(arrow.tooltip));
        m_bounds = m_path.boundingRect()
                       .united(m_head.boundingRect())
                       .united(QRectF(m_label - QPointF(8, 8), QSizeF(16, 16)))
                       .adjusted(-2, -2, 2, 2);
        setZValue(0);
    }

    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override {
        QPainterPathStroker stroker;
        stroker.setWidth(4);
        return stroker.createStroke(m_path);
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(m_colour, 1.0));
        p->setBrush(Qt::NoBrush);
        p->drawPath(m_path);
        p->setBrush(m_colour);
        p->drawPolygon(m_head);
        p->setFont(mapFont(9));
        p->drawText(QRectF(m_label - QPointF(8, 7), QSizeF(16, 14)), Qt::AlignCenter, m_digit);
    }

private:
    QPainterPath m_path;
    QPolygonF m_head;
    QPointF m_label;
    QColor m_colour;
    QString m_digit;
    QRectF m_bounds;
};

} // namespace

// One box: a rounded rectangle with its label lines.
class StoryBoxItem : public QGraphicsItem {
public:
    StoryBoxItem(const Box& box, const PlacedBox& placed) : m_style(styleOf(box)) {
        m_rect = QRectF(placed.centre.x - placed.width / 2, placed.centre.y - placed.height / 2,
                        placed.width, placed.height);
        for (const auto& line : box.lines)
            m_lines << QString::fromStdString(line);
        setToolTip(QString::fromStdString(box.tooltip));
        setZValue(1);
        setCursor(box.kind == BoxKind::End || box.kind == BoxKind::Load ? Qt::ArrowCursor
                                                                        : Qt::PointingHandCursor);
    }

    void setHighlighted(bool on) {
        m_highlighted = on;
        update();
    }
    QPointF centre() const { return m_rect.center(); }

    QRectF boundingRect() const override { return m_rect.adjusted(-4, -4, 4, 4); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setRenderHint(QPainter::Antialiasing);
        QPen pen{QColor(QString::fromLatin1(m_style.border)), m_style.penWidth};
        if (m_style.dashed)
            pen.setStyle(Qt::DashLine);
        p->setPen(pen);
        p->setBrush(QColor(QString::fromLatin1(m_style.fill)));
        p->drawRoundedRect(m_rect, 6, 6);
        if (m_highlighted) {
            p->setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 2.5, Qt::SolidLine));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(m_rect.adjusted(-3, -3, 3, 3), 8, 8);
        }
        p->setPen(QColor(QString::fromLatin1(m_style.text)));
        QFont font = mapFont(10);
        p->setFont(font);
        const double lineHeight = 12;
        double y = m_rect.center().y() - lineHeight * m_lines.size() / 2;
        for (int i = 0; i < m_lines.size(); ++i) {
            font.setBold(i == 0 && m_lines.size() > 1);
            p->setFont(font);
            p->drawText(QRectF(m_rect.left(), y, m_rect.width(), lineHeight), Qt::AlignCenter,
                        m_lines[i]);
            y += lineHeight;
        }
    }

private:
    BoxStyle m_style;
    QRectF m_rect;
    QStringList m_lines;
    bool m_highlighted = false;
};

StoryMapView::StoryMapView(QWidget* parent) : QGraphicsView(parent) {
    setScene(new QGraphicsScene(this));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHint(QPainter::Antialiasing);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setBackgroundBrush(Qt::white);
    setFocusPolicy(Qt::StrongFocus);
}

void StoryMapView::clearMap() {
    scene()->clear();
    m_boxes.clear();
    m_drawing = {};
    m_highlighted = kNone;
}

void StoryMapView::showMap(const Drawing& drawing, const Layout& layout) {
    clearMap();
    m_drawing = drawing;
    // Items are added to the scene only once all exist: the scene indexes them once.
    QList<QGraphicsItem*> items;
    for (std::size_t i = 0; i < drawing.arrows.size() && i < layout.arrows.size(); ++i)
        items << new StoryArrowItem(drawing.arrows[i], layout.arrows[i]);
    for (std::size_t i = 0; i < drawing.boxes.size() && i < layout.boxes.size(); ++i) {
        auto* box = new StoryBoxItem(drawing.boxes[i], layout.boxes[i]);
        m_boxes.push_back(box);
        items << box;
    }
    for (auto* item : items)
        scene()->addItem(item);
    scene()->setSceneRect(QRectF(-20, -20, layout.width + 40, layout.height + 40));
}

std::size_t StoryMapView::boxOfNode(std::size_t node) const {
    for (std::size_t i = 0; i < m_drawing.boxes.size(); ++i)
        if (m_drawing.boxes[i].node == node)
            return i;
    return kNone;
}

QPointF StoryMapView::boxCentre(std::size_t box) const {
    return box < m_boxes.size() ? m_boxes[box]->centre() : QPointF();
}

void StoryMapView::highlight(std::size_t box, bool centre) {
    if (m_highlighted < m_boxes.size())
        m_boxes[m_highlighted]->setHighlighted(false);
    m_highlighted = box < m_boxes.size() ? box : kNone;
    if (m_highlighted == kNone)
        return;
    m_boxes[m_highlighted]->setHighlighted(true);
    if (centre)
        centerOn(m_boxes[m_highlighted]);
}

double StoryMapView::zoom() const {
    return transform().m11();
}

void StoryMapView::zoomBy(double factor) {
    const double target = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    const double f = target / zoom();
    scale(f, f);
}

void StoryMapView::fitAll() {
    if (!scene())
        return;
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    if (zoom() > 1.0) {
        resetTransform();
        centerOn(sceneRect().center());
    }
}

void StoryMapView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    zoomBy(std::pow(1.0015, steps));
    event->accept();
}

void StoryMapView::keyPressEvent(QKeyEvent* event) {
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(1.25);
        break;
    case Qt::Key_Minus:
        zoomBy(0.8);
        break;
    case Qt::Key_0:
        fitAll();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_highlighted != kNone)
            emit boxOpened(m_highlighted);
        break;
    default:
        setTransformationAnchor(anchor);
        QGraphicsView::keyPressEvent(event);
        return;
    }
    setTransformationAnchor(anchor);
    event->accept();
}

std::size_t StoryMapView::boxAt(const QPoint& viewportPos) const {
    for (QGraphicsItem* item : items(viewportPos)) {
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i] == item)
                return i;
    }
    return kNone;
}

void StoryMapView::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void StoryMapView::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       (event->position().toPoint() - m_pressPos).manhattanLength() <= kClickSlop;
    m_pressed = false;
    QGraphicsView::mouseReleaseEvent(event);
    if (!click)
        return;
    const std::size_t box = boxAt(event->position().toPoint());
    if (box != kNone)
        emit boxClicked(box);
}

void StoryMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::size_t box = boxAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && box != kNone) {
        emit boxOpened(box);
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

} // namespace velmora::gui
