// The story map drawn with Qt's graphics view: the boxes and arrows of a drawing at the places
// Graphviz gave them.
//
// The wheel zooms about the mouse, "+" and "-" zoom about the centre, "0" fits the whole map;
// dragging pans. A click on a box (a press and a release without a drag between them) emits
// boxClicked with the box's index in the drawing; a double click emits boxOpened.
#pragma once

#include "StoryLayout.h"

#include <QGraphicsView>
#include <vector>

class QGraphicsItem;

namespace velmora::gui {

class StoryBoxItem;

class StoryMapView : public QGraphicsView {
    Q_OBJECT
public:
    explicit StoryMapView(QWidget* parent = nullptr);

    // Replaces what the view shows.
    void showMap(const velmora::story::Drawing& drawing, const velmora::story::Layout& layout);
    void clearMap();

    const velmora::story::Drawing& drawing() const { return m_drawing; }
    // The box of a graph node, or kNone.
    std::size_t boxOfNode(std::size_t node) const;
    // The centre of a box in scene coordinates.
    QPointF boxCentre(std::size_t box) const;

    // Marks one box as the selected one (kNone for none) and, if `centre`, scrolls to it.
    void highlight(std::size_t box, bool centre);
    std::size_t highlighted() const { return m_highlighted; }

    void zoomBy(double factor);
    // Fits the whole map, but never enlarges it beyond its natural size.
    void fitAll();
    double zoom() const;

signals:
    void boxClicked(std::size_t box);
    void boxOpened(std::size_t box);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::size_t boxAt(const QPoint& viewportPos) const;

    velmora::story::Drawing m_drawing;
    std::vector<StoryBoxItem*> m_boxes;
    std::size_t m_highlighted = velmora::story::kNone;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace velmora::gui
