#include "ConsoleAccessible.h"

#include "TGlowna.h"

#include <QAccessibleWidget>
#include <QPlainTextEdit>

namespace velmora::player {

namespace {

class ConsoleAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ConsoleAccessible(QWidget* console)
        : QAccessibleWidget(console, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(which);
    }

    // The console is disabled only so that no mouse selects or scrolls it; to a reader it is a
    // text to read.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = false;
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = false;
        return s;
    }

    // The text interface, over shown(). Nothing can be selected and there is no cursor to move.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = shown();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString shown() const {
        const auto* window = qobject_cast<const TGlowna*>(widget()->window());
        return window ? window->readerText() : QString();
    }
};

QAccessibleInterface* consoleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QPlainTextEdit") || !object ||
        object->objectName() != QLatin1String("Pole"))
        return nullptr;
    auto* console = static_cast<QWidget*>(object);
    if (!qobject_cast<TGlowna*>(console->window()))
        return nullptr;
    return new ConsoleAccessible(console);
}

} // namespace

void installConsoleAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(consoleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace velmora::player
