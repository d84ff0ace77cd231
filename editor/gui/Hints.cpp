#include "Hints.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace velmora::gui {
namespace {
constexpr const char* kHintProperty = "velmoraHint";
}

void setHint(QWidget* widget, const QString& hint) {
    widget->setProperty(kHintProperty, hint);
    widget->setToolTip(shortHint(hint));
}

QString hintOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString hint = w->property(kHintProperty).toString();
        if (!hint.isEmpty())
            return hint;
        // A widget given Qt's own status tip: its tooltip stays its own.
        if (!w->statusTip().isEmpty())
            return QLatin1Char('|') + w->statusTip();
    }
    return {};
}

QString shortHint(const QString& hint) {
    const auto bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint) {
    const auto bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

HintTracker::HintTracker(QWidget* window) : QObject(window), m_window(window) {
    qApp->installEventFilter(this);
}

HintTracker::~HintTracker() {
    qApp->removeEventFilter(this);
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type == QEvent::Enter || type == QEvent::Leave) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (m_window && widget->window() == m_window) {
            // Enter reaches the widgets from the outermost to the one under the mouse, so the
            // last one wins; Leave without a following Enter means the mouse went back to the
            // enclosing widget, or out of the window.
            if (type == QEvent::Enter)
                setCurrent(hintOf(widget));
            else
                setCurrent(widget->isWindow() ? QString() : hintOf(widget->parentWidget()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void HintTracker::setCurrent(const QString& hint) {
    if (hint == m_current)
        return;
    m_current = hint;
    emit hintChanged(hint);
}

} // namespace velmora::gui
