#include "UrlLabel.h"

#include <QMouseEvent>

UrlLabel::UrlLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setTextColour(linkBlue());
}

QString UrlLabel::address() const {
    if (m_kind == Kind::Mail)
        return QStringLiteral("mailto:") + m_url + QStringLiteral("?Subject=") + m_mailSubject;
    return QStringLiteral("http://") + m_url;
}

QColor UrlLabel::textColour() const {
    return palette().color(QPalette::WindowText);
}

void UrlLabel::setTextColour(const QColor& colour) {
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::WindowText, colour);
    setPalette(p);
}

void UrlLabel::enterEvent(QEnterEvent* event) {
    if (m_detectMouse)
        setTextColour(m_activeColor);
    QLabel::enterEvent(event);
}

void UrlLabel::leaveEvent(QEvent* event) {
    if (m_detectMouse)
        setTextColour(linkBlue());
    QLabel::leaveEvent(event);
}

void UrlLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit activated(QUrl(address()));
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
