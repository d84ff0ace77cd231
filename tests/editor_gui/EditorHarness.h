// One editor window for one test: a fresh temporary folder that holds the editor's "executable"
// path, the game files and the state folder of the crash recovery, the scripted dialogs, a fixed
// "Data" stamp, and helpers that drive the window with real mouse and key events.
#pragma once

#include "FakeEditorDialogs.h"
#include "TGlowna.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using velmora::editor::TGlowna;

inline const QString kStamp = QStringLiteral("2002-03-14 18:05:41");

struct EditorHarness {
    QTemporaryDir dir;
    FakeEditorDialogs dialogs;
    std::unique_ptr<TGlowna> window;

    // `stateFolder`: the per-user state folder, which holds the crash recovery files (by default
    // one in the harness's folder, so no test writes the user's own).
    explicit EditorHarness(const QString& stateFolder = QString()) {
        qputenv("XDG_STATE_HOME",
                QFile::encodeName(stateFolder.isEmpty() ? dir.filePath(QStringLiteral("stan"))
                                                        : stateFolder));
        window = std::make_unique<TGlowna>(dialogs, dir.filePath(QStringLiteral("VelmoraEdit")));
        window->setStampSource([] { return kStamp; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    template <class T = QWidget> T* find(const char* name) const {
        T* w = window->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget named %s", name);
        return w;
    }
    QLineEdit* line(const char* name) const { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }

    // Shows the tab that holds `widget` (and the sub-tab, for a page of the fourth tab), as the
    // author would before using it.
    void showTabOf(QWidget* widget) const {
        QList<QTabWidget*> all = window->findChildren<QTabWidget*>();
        for (QTabWidget* tabs : all)
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(widget))
                    tabs->setCurrentIndex(i);
    }
    // A click on a toolbar or page button; a save or Optimize it started is waited for, so the
    // file and the window show its outcome.
    void click(const char* button) const {
        auto* b = find<QToolButton>(button);
        showTabOf(b);
        QTest::mouseClick(b, Qt::LeftButton);
        window->waitForSaves();
    }
    // Types into a field with key events, after selecting all it held.
    void type(const char* field, const QString& text) const {
        QWidget* w = find(field);
        showTabOf(w);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        keyText(w, text);
    }
    // Real key events for every character; those without a key of their own (Polish letters,
    // characters outside Windows-1250) come as a key event that carries the character.
    static void keyText(QWidget* w, const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Types a number into the paragraph selector, as the author picks a paragraph.
    void selectParagraphForTest(const QString& number) const { type("NumerParagrafu", number); }

    void openFile(const QString& file) {
        dialogs.openPaths.enqueue(file);
        click("Otworz");
    }
    void newFile(const QString& file) {
        dialogs.savePaths.enqueue(file);
        click("Nowy");
    }
};

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray fixture(const QString& relative) {
    return readBytes(QStringLiteral(VELMORA_TEST_DATA "/") + relative);
}
