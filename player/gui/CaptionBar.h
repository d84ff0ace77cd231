// The caption bar the player's frameless windows draw in place of the system's title bar.
//
// The bar is a child of the window whose title bar it replaces (the owner puts it at the top of
// its layout and makes the window frameless). It draws:
//   - a horizontal gradient of NumColors bands from the left to the right colour of the current
//     state (ColorLeftActive/ColorRightActive while the window is active, ColorLeftInActive/
//     ColorRightInActive while it is not). On a display of fewer bits per pixel than a gradient
//     needs (8 for the active state, more than 8 for the inactive one) the bar is one solid
//     colour instead: the desktop palette's highlight colour of that state;
//   - the window's current caption (windowTitle()) in the system's caption font, from the left,
//     on one line, vertically centred, cut with an ellipsis where it would run under the close
//     button; in CaptionText.ColorActive or CaptionText.ColorInactive;
//     the caption never asks for width: however long, the bar is as wide as its window;
//   - a close button at the right ("closeButton") that closes the window.
// Pressing the left button on the bar moves the window: through the window system's own move
// (QWindow::startSystemMove) where it has one, else by following the mouse. The bar repaints when
// the window's activation or caption changes and when one of its colours is set.
//
// The stored defaults are those of the player's default scheme: active fill black with silver
// caption, inactive fill silver with black caption.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

class QAbstractButton;

class CaptionBar : public QWidget {
    Q_OBJECT
public:
    // The colours of the caption text.
    struct TextPart {
        QColor ColorActive{192, 192, 192};
        QColor ColorInactive{0, 0, 0};
    };

    // `window` is the window whose title bar this bar draws, and the bar's parent. A small bar
    // (a tool window's) is lower than the normal one.
    explicit CaptionBar(QWidget* window, bool small = false);

    QColor ColorLeftActive() const { return m_leftActive; }
    QColor ColorRightActive() const { return m_rightActive; }
    QColor ColorLeftInActive() const { return m_leftInactive; }
    QColor ColorRightInActive() const { return m_rightInactive; }
    int NumColors() const { return m_numColors; }
    const TextPart& CaptionText() const { return m_captionText; }

    void setColorLeftActive(const QColor& colour);
    void setColorRightActive(const QColor& colour);
    void setColorLeftInActive(const QColor& colour);
    void setColorRightInActive(const QColor& colour);
    // At least 1.
    void setNumColors(int count);
    void setCaptionColorActive(const QColor& colour);
    void setCaptionColorInactive(const QColor& colour);

    // What the bar draws in the state given: the caption as it fits (with its ellipsis), and the
    // colour of the band under x (bar coordinates).
    QString shownCaption() const;
    QColor fillAt(int x, bool active) const;
    QColor captionColour(bool active) const;
    // Whether the bar draws its window's active state.
    bool drawsActive() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont captionFont() const;
    bool gradientShown(bool active) const;
    int closeSide() const;
    int textLeft() const;
    int textRight() const;

    QColor m_leftActive{0, 0, 0};
    QColor m_rightActive{0, 0, 0};
    QColor m_leftInactive{192, 192, 192};
    QColor m_rightInactive{192, 192, 192};
    int m_numColors = 64;
    TextPart m_captionText;
    bool m_small;
    QAbstractButton* m_close;
    // Set while the bar moves the window itself (no system move): mouse to window offset.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
