// The editor for a reader who does not see the screen or does not use a mouse: every input of the
// window has a name a screen reader speaks, the command buttons are named and described by the
// table of commands, Tab walks each page as it reads, and every command is reached from the
// keyboard and listed in the help. Real key events into the window, the tree walked as a screen
// reader walks it.
#include "AccessibleNames.h"
#include "BookPage.h"
#include "CheckPage.h"
#include "EditorCommands.h"
#include "EditorHarness.h"
#include "FieldPage.h"
#include "HelpWindow.h"
#include "MapPage.h"
#include "OutlinePage.h"
#include "ReviewTab.h"

#include <QAccessible>
#include <QApplication>
#include <QTextBrowser>
#include <QtTest>

using velmora::editor::EditorCommand;
using velmora::editor::editorCommands;

namespace {

const QByteArray kGame = "[Glowne]\r\nNazwa=Gra\r\n[0]\r\nLinia1=GRA\r\nPierwsza=Start\r\n"
                         "PierwszaNr=1\r\n[1]\r\nText=Polana.\r\n";

QRect inWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Whether `a` reads before `b`: above it (its middle above b's top), or on the same row and left
// of it. By the middles, so frames whose lines meet are not taken for one row.
bool readsBefore(const QRect& a, const QRect& b) {
    if (a.center().y() < b.top())
        return true;
    if (b.center().y() < a.top())
        return false;
    return a.center().x() < b.left();
}

// Whether `a` reads before `b` on their page: a frame is read whole, so two widgets are placed
// by the blocks that hold them, the children of their nearest common ancestor.
bool readsBefore(QWidget* a, QWidget* b) {
    QWidget* blockA = a;
    while (blockA->parentWidget() && !blockA->parentWidget()->isAncestorOf(b))
        blockA = blockA->parentWidget();
    QWidget* blockB = b;
    while (blockB->parentWidget() && !blockB->parentWidget()->isAncestorOf(a))
        blockB = blockB->parentWidget();
    return readsBefore(inWindow(blockA), inWindow(blockB));
}

QString describe(const QWidget* w) {
    return QStringLiteral("%1 '%2' at %3,%4")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName())
        .arg(inWindow(w).x())
        .arg(inWindow(w).y());
}

} // namespace

class TestEditorAccess : public QObject {
    Q_OBJECT

private:
    // The window as the program makes it: the fourth tab's pages, then the game.
    static void openGame(EditorHarness& h) {
        CheckPage::install(h.window->host());
        MapPage::install(h.window->host());
        BookPage::install(h.window->host());
        velmora::gui::OutlinePage::install(h.window->host());
        const QString file = h.path(QStringLiteral("gra.pgt"));
        writeBytes(file, kGame);
        h.openFile(file);
    }
    // The widgets Tab reaches in turn on the page in front, starting with its first input and
    // ending when the focus leaves the page or comes back round.
    static QList<QWidget*> tabWalk(QWidget* page) {
        QList<QWidget*> walked;
        QWidget* first = page;
        do
            first = first->nextInFocusChain();
        while (first != page && !((first->focusPolicy() & Qt::TabFocus) && first->isVisible() &&
                                  first->isEnabled() && page->isAncestorOf(first)));
        first->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 200; ++i) {
            QWidget* now = QApplication::focusWidget();
            if (!now || !page->isAncestorOf(now) || walked.contains(now))
                break;
            walked.append(now);
            QTest::keyClick(now, Qt::Key_Tab);
        }
        return walked;
    }

private slots:
    void everyInputHasAName();
    void fieldsAreNamedByTheirLabels_data();
    void fieldsAreNamedByTheirLabels();
    void commandButtonsAreNamedByTheTable();
    void tabFollowsThePage_data();
    void tabFollowsThePage();
    void everyCommandFromTheKeyboard();
};

// The whole window with a game open, the fourth tab's pages included: a focusable input without
// a name fails the test, every offender named.
void TestEditorAccess::everyInputHasAName() {
    EditorHarness h;
    openGame(h);
    int inputs = 0;
    const QStringList unnamed = velmora::test::unnamedInputs(h.window.get(), &inputs);
    // The walk met the pages' fields at least (each choice's drop-down is two: it and its line).
    int fields = 0;
    for (const auto* page : h.window->fieldPages())
        fields += int(page->fields().size());
    QVERIFY2(inputs > fields, qPrintable(QString::number(inputs)));
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("inputs without a name: ") +
                                           unnamed.join(QStringLiteral(", "))));
}

void TestEditorAccess::fieldsAreNamedByTheirLabels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("settings") << "NazwaGry"
                              << "Nazwa gry";
    QTest::newRow("header line") << "Naglowek2"
                                 << "Nagłówek, linia 2";
    QTest::newRow("logo line") << "Linia10"
                               << "Logo, linia 10";
    QTest::newRow("start choice") << "Druga"
                                  << "Wybór 2";
    QTest::newRow("start target") << "CzwartaNr"
                                  << "Cel wyboru 4";
    QTest::newRow("paragraph text") << "Tresc"
                                    << "Treść";
    QTest::newRow("paragraph target") << "TrzeciaNr2"
                                      << "Cel wyboru 3";
    QTest::newRow("selector") << "NumerParagrafu"
                              << "Numer paragrafu";
    QTest::newRow("outline filter") << "FiltrSpisu"
                                    << "Filtr:";
    QTest::newRow("book form") << "Ziarno"
                               << "Ziarno losowania:";
}

// A name is what the page shows beside or above the field, not its code name.
void TestEditorAccess::fieldsAreNamedByTheirLabels() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    EditorHarness h;
    openGame(h);
    QWidget* widget = h.window->findChild<QWidget*>(field);
    QVERIFY2(widget, qPrintable(field));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Name), name);
}

// Every button of a command says the table's text and describes itself by the table's tip.
void TestEditorAccess::commandButtonsAreNamedByTheTable() {
    EditorHarness h;
    int buttons = 0;
    for (const EditorCommand& command : editorCommands()) {
        auto* button = h.window->findChild<QToolButton*>(QLatin1String(command.id));
        if (!button)
            continue;
        ++buttons;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), command.text);
        QCOMPARE(node->text(QAccessible::Description), command.tip);
    }
    QCOMPARE(buttons, 17); // the toolbar's twelve and the five of "Paragrafy"
}

void TestEditorAccess::tabFollowsThePage_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("inner");
    QTest::newRow("Ustawienia gry") << 0 << -1;
    QTest::newRow("Paragraf startowy") << 1 << -1;
    QTest::newRow("Paragrafy") << 2 << -1;
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("fourth tab, page %1").arg(i + 1))) << 3 << i;
}

// Tab goes from each input to the one that reads next: never back up the page, never back to
// the left on the same row, a frame's inputs one after the other. The walk covers every input of
// the page that takes Tab.
void TestEditorAccess::tabFollowsThePage() {
    QFETCH(int, tab);
    QFETCH(int, inner);
    EditorHarness h;
    openGame(h);
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    QTabWidget* pages = h.window->pages();
    QVERIFY(tab < pages->count());
    pages->setCurrentIndex(tab);
    QWidget* page = pages->currentWidget();
    if (inner >= 0) {
        auto* review = qobject_cast<QTabWidget*>(page);
        QVERIFY(review);
        QVERIFY(inner < review->count());
        review->setCurrentIndex(inner);
    }
    const QList<QWidget*> walked = tabWalk(page);
    QVERIFY(walked.size() > 1);
    for (qsizetype i = 1; i < walked.size(); ++i)
        QVERIFY2(
            !readsBefore(walked[i], walked[i - 1]),
            qPrintable(describe(walked[i]) + QStringLiteral(" after ") + describe(walked[i - 1])));
    // Every input of the page in front is on the walk.
    QWidget* front = page;
    if (auto* review = qobject_cast<QTabWidget*>(page))
        front = review->currentWidget();
    for (QWidget* w : front->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy())
            continue;
        bool reached = false;
        for (QWidget* on : walked)
            reached = reached || on == w || on->isAncestorOf(w);
        QVERIFY2(reached, qPrintable(describe(w) + QStringLiteral(" is not reached by Tab")));
    }
}

// Each command of the table has a key, or a button Tab reaches on its tab, and the help lists it
// with that key or path.
void TestEditorAccess::everyCommandFromTheKeyboard() {
    EditorHarness h;
    openGame(h);
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    QTabWidget* pages = h.window->pages();
    QList<QWidget*> reached;
    for (int tab = 0; tab < 3; ++tab) {
        pages->setCurrentIndex(tab);
        reached += tabWalk(h.window.get());
    }
    const QString help = velmora::editor::commandKeysHelp();
    for (const EditorCommand& command : editorCommands()) {
        const QString id = QLatin1String(command.id);
        auto* button = h.window->findChild<QToolButton*>(id);
        QVERIFY2(!command.key.isEmpty() || (button && reached.contains(button)), qPrintable(id));
        QVERIFY2(help.contains(command.text.toHtmlEscaped()), qPrintable(id));
        if (!command.key.isEmpty())
            QVERIFY2(help.contains(command.key.toString(QKeySequence::NativeText)), qPrintable(id));
    }
    // The help window shows the list in its chapter of keys.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/../../editor/Pomoc.html"),
                        h.path(QStringLiteral("Pomoc.html"))));
    h.window->PomocClick();
    QVERIFY(h.dialogs.errors.isEmpty());
    auto* helpWindow = h.window->findChild<velmora::gui::HelpWindow*>();
    QVERIFY(helpWindow);
    const QString shown = helpWindow->browser()->toPlainText();
    for (const EditorCommand& command : editorCommands())
        QVERIFY2(shown.contains(command.tip), command.id);
    QVERIFY(!helpWindow->browser()->toHtml().contains(
        QLatin1String(velmora::editor::kCommandKeysMark)));
}

QTEST_MAIN(TestEditorAccess)
#include "tst_editor_access.moc"
