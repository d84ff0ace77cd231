// Hints of the editor's controls, in the form "short|long": the short part is the tooltip (empty
// for the data fields, whose hints start with "|"), the long part is what the status bar shows
// while the mouse rests on the control.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace velmora::gui {

// Gives `widget` its hint; a non-empty short part becomes its tooltip.
void setHint(QWidget* widget, const QString& hint);
// The widget's own hint, or that of its nearest enclosing widget that has one; empty when none
// has. Stops at the window. A widget's status tip (QWidget::statusTip) counts as the long part of
// a hint, so the status bar shows it as it shows the others.
QString hintOf(const QWidget* widget);
// The text before the first "|" (the whole hint when it holds none).
QString shortHint(const QString& hint);
// The text after the first "|" (the whole hint when it holds none).
QString longHint(const QString& hint);

// Follows the mouse over the widgets of one window and tells the hint under it whenever that
// changes: the application's current hint of the editor, in one object.
class HintTracker : public QObject {
    Q_OBJECT
public:
    // Watches every widget of `window` (installs itself on the application).
    explicit HintTracker(QWidget* window);
    ~HintTracker() override;
    QString current() const { return m_current; }

signals:
    void hintChanged(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCurrent(const QString& hint);
    QPointer<QWidget> m_window;
    QString m_current;
};

} // namespace velmora::gui
