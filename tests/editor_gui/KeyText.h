// Typing text as key events, Polish letters included: QTest::keyClicks takes ASCII only, so a
// character without a key of its own comes as a key event that carries the character.
#pragma once

#include <QTest>
#include <QWidget>

inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
