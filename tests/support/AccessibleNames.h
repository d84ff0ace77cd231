// A window as a screen reader meets it: its accessibility tree, walked from the window's own
// interface through every child (QAccessible::queryAccessibleInterface), and the inputs in it a
// reader could land on without being told what they are.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace velmora::test {

// What a reader lands on: whatever takes the keyboard focus, except the plain frames and panes
// that only hold inputs (a tab's page, a group's frame).
inline bool isInput(const QAccessibleInterface& node) {
    if (!node.state().focusable)
        return false;
    switch (node.role()) {
    case QAccessible::Client:
    case QAccessible::Grouping:
    case QAccessible::Pane:
    case QAccessible::Window:
    case QAccessible::Dialog:
        return false;
    default:
        return true;
    }
}

// Every focusable input under `window` without an accessible name, as "class 'objectName'"; on
// hidden pages of tabs as well, so one walk sees the whole window. `inputs`, when given, counts
// the inputs the walk met, named or not.
inline QStringList unnamedInputs(QWidget* window, int* inputs = nullptr) {
    QStringList unnamed;
    const auto walk = [&](const auto& self, QAccessibleInterface* node, int depth) -> void {
        if (!node || !node->isValid() || depth > 64)
            return;
        if (inputs && isInput(*node))
            ++*inputs;
        if (isInput(*node) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = node->object();
            unnamed.append(
                object ? QStringLiteral("%1 '%2'").arg(
                             QLatin1String(object->metaObject()->className()), object->objectName())
                       : QStringLiteral("role %1").arg(int(node->role())));
        }
        for (int i = 0; i < node->childCount(); ++i)
            self(self, node->child(i), depth + 1);
    };
    walk(walk, QAccessible::queryAccessibleInterface(window), 0);
    return unnamed;
}

} // namespace velmora::test
