#include "CaptionBar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int kTextMargin = 4;

// The cross of the close button, drawn in the caption's colour so it reads on any scheme.
class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(CaptionBar* bar) : QAbstractButton(bar), m_bar(bar) {
        setObjectName(QStringLiteral("closeButton"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setToolTip(QStringLiteral("Zamknij"));
        setAccessibleName(QStringLiteral("Zamknij"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_bar->captionColour(m_bar->drawsActive());
        if (isDown() || underMouse()) {
            QColor shade = ink;
            shade.setAlpha(isDown() ? 110 : 60);
            p.fillRect(rect(), shade);
        }
        const qreal side = qMin(width(), height());
        const qreal inset = side * 0.3;
        const QRectF cross(QPointF((width() - side) / 2.0 + inset, (height() - side) / 2.0 + inset),
                           QSizeF(side - 2 * inset, side - 2 * inset));
        p.setPen(QPen(ink, qMax<qreal>(1.5, side / 12.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    }
    void enterEvent(QEnterEvent* event) override {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    CaptionBar* m_bar;
};

QColor blend(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

CaptionBar::CaptionBar(QWidget* window, bool small)
    : QWidget(window), m_small(small), m_close(new CloseButton(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_close, &QAbstractButton::clicked, this, [this] { this->window()->close(); });
    window->installEventFilter(this);
}

void CaptionBar::setColorLeftActive(const QColor& colour) {
    m_leftActive = colour;
    update();
}

void CaptionBar::setColorRightActive(const QColor& colour) {
    m_rightActive = colour;
    update();
}

void CaptionBar::setColorLeftInActive(const QColor& colour) {
    m_leftInactive = colour;
    update();
}

void CaptionBar::setColorRightInActive(const QColor& colour) {
    m_rightInactive = colour;
    update();
}

void CaptionBar::setNumColors(int count) {
    m_numColors = qMax(1, count);
    update();
}

void CaptionBar::setCaptionColorActive(const QColor& colour) {
    m_captionText.ColorActive = colour;
    update();
    m_close->update();
}

void CaptionBar::setCaptionColorInactive(const QColor& colour) {
    m_captionText.ColorInactive = colour;
    update();
    m_close->update();
}

QFont CaptionBar::captionFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (m_small && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

bool CaptionBar::drawsActive() const {
    return window()->isActiveWindow();
}

bool CaptionBar::gradientShown(bool active) const {
    const QScreen* screen = window()->screen();
    const int depth = screen ? screen->depth() : 24;
    return active ? depth >= 8 : depth > 8;
}

QColor CaptionBar::fillAt(int x, bool active) const {
    if (!gradientShown(active))
        return palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    const QColor& left = active ? m_leftActive : m_leftInactive;
    const QColor& right = active ? m_rightActive : m_rightInactive;
    const int w = qMax(1, width());
    const int band =
        qBound(0, static_cast<int>(static_cast<qint64>(x) * m_numColors / w), m_numColors - 1);
    return m_numColors == 1 ? left : blend(left, right, double(band) / (m_numColors - 1));
}

QColor CaptionBar::captionColour(bool active) const {
    return active ? m_captionText.ColorActive : m_captionText.ColorInactive;
}

int CaptionBar::textLeft() const {
    return kTextMargin;
}

int CaptionBar::closeSide() const {
    return qMax(0, height() - 4);
}

int CaptionBar::textRight() const {
    return width() - closeSide() - 2 - kTextMargin;
}

QString CaptionBar::shownCaption() const {
    const QFontMetrics metrics(captionFont());
    return metrics.elidedText(window()->windowTitle(), Qt::ElideRight,
                              qMax(0, textRight() - textLeft()));
}

QSize CaptionBar::sizeHint() const {
    const QFontMetrics metrics(captionFont());
    const int height = metrics.height() + (m_small ? 4 : 8);
    // The bar takes the width its window gives it; a long caption is cut, never widens it.
    return {2 * height, height};
}

QSize CaptionBar::minimumSizeHint() const {
    return {sizeHint().height() * 2, sizeHint().height()};
}

void CaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool active = drawsActive();
    const int w = width();
    if (gradientShown(active)) {
        for (int band = 0; band < m_numColors; ++band) {
            const int x0 = static_cast<int>(static_cast<qint64>(w) * band / m_numColors);
            const int x1 = static_cast<int>(static_cast<qint64>(w) * (band + 1) / m_numColors);
            if (x1 > x0)
                p.fillRect(x0, 0, x1 - x0, height(), fillAt(x0, active));
        }
    } else {
        p.fillRect(rect(), fillAt(0, active));
    }
    p.setFont(captionFont());
    p.setPen(captionColour(active));
    const QRect textArea(textLeft(), 0, qMax(0, textRight() - textLeft()), height());
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownCaption());
}

void CaptionBar::resizeEvent(QResizeEvent* event) {
    const int side = closeSide();
    m_close->setGeometry(width() - side - 2, 2, side, side);
    QWidget::resizeEvent(event);
}

void CaptionBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        update();
        m_close->update();
    }
    QWidget::changeEvent(event);
}

bool CaptionBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
            updateGeometry();
            update();
            break;
        case QEvent::ActivationChange:
            update();
            m_close->update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
