// The reader's comforts in the window player: taking back a move (Ctrl+Backspace and "Cofnij"),
// going on from the kept place after the window closed or a player was killed, zoom keys and
// their persistence, the high-contrast scheme, the console read through the accessibility
// interfaces, and every command reachable from the keyboard. Real key events into the window.
#include "PlayerWindow.h"

#include "AccessibleNames.h"
#include "Place.h"
#include "ProfileStore.h"
#include "SavedGame.h"
#include "TInfo.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

namespace {

const QByteArray kGame = "[Glowne]\n"
                         "Nazwa=Las\n"
                         "Naglowek=0\n"
                         "[0]\n"
                         "Linia1=LAS\n"
                         "Pierwsza=Wejdź\n"
                         "PierwszaNr=1\n"
                         "Druga=Wczytaj\n"
                         "DrugaNr=-2\n"
                         "[1]\n"
                         "Text=Polana.\n"
                         "Dodaj=[nóż]\n"
                         "Pierwsza=Dalej\n"
                         "PierwszaNr=2\n"
                         "Druga=Wczytaj\n"
                         "DrugaNr=-2\n"
                         "[2]\n"
                         "Text=Chata.\n"
                         "Dodaj=[klucz]\n"
                         "Usun1=[nóż]\n"
                         "Pierwsza=Wstecz\n"
                         "PierwszaNr=1\n"
                         "Druga=Wczytaj\n"
                         "DrugaNr=-2\n";

// What the reader sees and carries.
struct Seen {
    int paragraph;
    QString inventory;
    QString screen;
    bool operator==(const Seen&) const = default;
};

char* toString(const Seen& s) {
    return QTest::toString(
        QStringLiteral("%1 [%2]\n%3").arg(s.paragraph).arg(s.inventory, s.screen));
}

} // namespace

class TestComforts : public QObject {
    Q_OBJECT

private:
    QString game(PlayerWindow& p) {
        const QByteArray bytes =
            QByteArray::fromStdString(velmora::gui::toGameExact(kGame).value());
        return p.writeGame(QStringLiteral("las.pgt"), bytes);
    }
    void startGame(PlayerWindow& p) {
        p.start({game(p)});
        QVERIFY(p.window->gameChosen());
    }
    static Seen seen(PlayerWindow& p) {
        return {p.window->engine()->CurrentParagraph, fromGame(p.window->engine()->Inventory),
                p.screen()->toPlainText()};
    }
    static std::string options(PlayerWindow& p) {
        return p.file(QStringLiteral("bin/Opcje.ini")).toStdString();
    }

private slots:
    void undo_data();
    void undo();
    void undoFromTheMenu();
    void resumeAfterTheWindowClosed_data();
    void resumeAfterTheWindowClosed();
    void resumeAfterAKilledPlayer();
    void aPlaceBelongsToItsGameFile_data();
    void aPlaceBelongsToItsGameFile();
    void zoomKeys_data();
    void zoomKeys();
    void zoomIsKeptInTheOptionsFile();
    void ctrlWheelZooms();
    void highContrast();
    void screenReaderReadsTheConsole();
    void everyInputHasAName();
    void everyCommandFromTheKeyboard();
};

void TestComforts::undo_data() {
    QTest::addColumn<QByteArray>("before"); // moves (choice digits) before the one taken back
    QTest::addColumn<char>("move");
    QTest::addColumn<bool>("saveAndLoad"); // a save here, then a load through a choice of -2
    QTest::newRow("start screen, Dodaj") << QByteArray() << '1' << false;
    QTest::newRow("Usun1 and Dodaj") << QByteArray("1") << '1' << false;
    QTest::newRow("back again") << QByteArray("11") << '1' << false;
    QTest::newRow("after a load") << QByteArray("1") << '1' << true;
}

// Ctrl+Backspace after a move gives back the screen and inventory before it; after a load
// there is nothing older to go back to.
void TestComforts::undo() {
    QFETCH(QByteArray, before);
    QFETCH(char, move);
    QFETCH(bool, saveAndLoad);
    PlayerWindow p;
    startGame(p);
    for (char k : before)
        p.choose(k);
    if (saveAndLoad) {
        p.type(Qt::Key_Z, Qt::ControlModifier); // Zapisz
        p.choose('1');
        p.choose('2'); // -2: Wczytaj
        QCOMPARE(p.window->engine()->canUndo(), false);
    }
    const Seen there = seen(p);
    p.choose(move);
    QVERIFY(seen(p) != there);
    p.type(Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(seen(p), there);
    QCOMPARE(p.input()->text(), QString());
    // Nothing older than the first move (or the load): the key changes nothing.
    p.type(Qt::Key_Backspace, Qt::ControlModifier);
    if (before.isEmpty() || saveAndLoad)
        QCOMPARE(seen(p), there);
    QVERIFY(p.dialogs.errors.isEmpty());
}

void TestComforts::undoFromTheMenu() {
    PlayerWindow p;
    startGame(p);
    const Seen start = seen(p);
    p.choose('1');
    auto* cofnij = p.window->findChild<QAction*>(QStringLiteral("Cofnij1"));
    QVERIFY(cofnij);
    QCOMPARE(cofnij->text(), QStringLiteral("Cofnij"));
    cofnij->trigger();
    QCOMPARE(seen(p), start);
}

void TestComforts::resumeAfterTheWindowClosed_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("Tak") << true;
    QTest::newRow("Nie") << false;
}

// The place is kept at every move: a window closed without saving is offered it at the next
// start, with the move still to take back; the save slot is never written.
void TestComforts::resumeAfterTheWindowClosed() {
    QFETCH(bool, answer);
    PlayerWindow p;
    startGame(p);
    const Seen start = seen(p);
    p.choose('1');
    const Seen atOne = seen(p);
    p.choose('1');
    const Seen atTwo = seen(p);
    p.window->close();
    p.window.reset();

    p.dialogs.questionAnswers.enqueue(answer);
    startGame(p);
    p.window->offerKeptPlace();
    QCOMPARE(p.dialogs.questions, QStringList{QStringLiteral("Las|Kontynuować od paragrafu 2?")});
    if (!answer) {
        QCOMPARE(seen(p), start);
        return;
    }
    QCOMPARE(seen(p), atTwo);
    p.type(Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(seen(p), atOne);
    QVERIFY(!QFile::exists(QString::fromStdString(
        velmora::saved::path(p.window->sideFolder(), p.window->engine()->GameName))));
}

// A player process killed with SIGKILL (the terminal player, playing keys from a pipe) leaves
// its place beside the options file; the window player started on that folder goes on from it.
void TestComforts::resumeAfterAKilledPlayer() {
    PlayerWindow p;
    const QString gamePath = game(p);
    QProcess player;
    player.setProgram(QStringLiteral(VELMORA_BIN "/velmora"));
    player.setArguments(
        {QStringLiteral("play"), gamePath, QStringLiteral("--side-folder"), p.binFolder()});
    player.start();
    QVERIFY(player.waitForStarted());
    player.write("1\n1\n");
    QByteArray out;
    while (out.count("=== 1 Enter: paragraph 2 ===") == 0) {
        QVERIFY2(player.waitForReadyRead(), out.constData());
        out += player.readAllStandardOutput();
    }
    player.kill();
    QVERIFY(player.waitForFinished());
    QCOMPARE(player.exitStatus(), QProcess::CrashExit);

    p.dialogs.questionAnswers.enqueue(true);
    startGame(p);
    p.window->offerKeptPlace();
    QCOMPARE(p.window->engine()->CurrentParagraph, 2);
    QCOMPARE(fromGame(p.window->engine()->Inventory), QStringLiteral("[klucz]"));
    p.type(Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(p.window->engine()->CurrentParagraph, 1);
    QCOMPARE(fromGame(p.window->engine()->Inventory), QStringLiteral("[nóż]"));
}

void TestComforts::aPlaceBelongsToItsGameFile_data() {
    QTest::addColumn<QString>("name");    // where the second start's game file stands
    QTest::addColumn<QByteArray>("game"); // what it holds
    QTest::addColumn<bool>("offered");    // "Kontynuować od paragrafu 2?"
    QTest::addColumn<bool>("canUndo");    // after going on from there
    const qsizetype one = kGame.indexOf("[1]");
    const qsizetype two = kGame.indexOf("[2]");
    QByteArray edited = kGame;
    edited.replace("Chata.", "Chata nad rzek\xC4\x85.").append("[3]\nText=Nowy.\n");
    QTest::newRow("the same file") << QStringLiteral("las.pgt") << kGame << true << true;
    QTest::newRow("another file with the same title block")
        << QStringLiteral("inna/las.pgt") << kGame << false << false;
    QTest::newRow("a new edition saved over the file")
        << QStringLiteral("las.pgt") << edited << true << true;
    QTest::newRow("an edition without the paragraph")
        << QStringLiteral("las.pgt") << kGame.left(two) << false << false;
    QTest::newRow("an edition without the paragraph before it")
        << QStringLiteral("las.pgt") << kGame.left(one) + kGame.mid(two) << true << false;
}

// Two games with the same title block never share a place: the place belongs to the game file,
// which a new edition saved over it keeps. A place whose paragraph the edition no longer has is
// not offered; moves back to a paragraph that is gone are not kept.
void TestComforts::aPlaceBelongsToItsGameFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, game);
    QFETCH(bool, offered);
    QFETCH(bool, canUndo);
    PlayerWindow p;
    startGame(p);
    p.choose('1');
    p.choose('1');
    QCOMPARE(p.window->engine()->CurrentParagraph, 2);
    p.window->close();
    p.window.reset();

    QDir().mkpath(QFileInfo(p.file(name)).absolutePath());
    const QString second =
        p.writeGame(name, QByteArray::fromStdString(velmora::gui::toGameExact(game).value()));
    if (offered)
        p.dialogs.questionAnswers.enqueue(true);
    p.start({second});
    QVERIFY(p.window->gameChosen());
    p.window->offerKeptPlace();
    QCOMPARE(p.dialogs.questions,
             offered ? QStringList{QStringLiteral("Las|Kontynuować od paragrafu 2?")}
                     : QStringList());
    QCOMPARE(p.window->engine()->CurrentParagraph, offered ? 2 : 0);
    QVERIFY(!p.screen()->toPlainText().contains(QStringLiteral("Błędny numer")));
    QCOMPARE(p.window->engine()->canUndo(), canUndo);
}

void TestComforts::zoomKeys_data() {
    QTest::addColumn<QList<int>>("keys"); // Qt keys pressed with Ctrl
    QTest::addColumn<int>("zoom");
    QTest::newRow("plus") << QList<int>{Qt::Key_Plus} << 125;
    QTest::newRow("equals, as plus without Shift") << QList<int>{Qt::Key_Equal} << 125;
    QTest::newRow("plus twice") << QList<int>{Qt::Key_Plus, Qt::Key_Plus} << 150;
    QTest::newRow("minus") << QList<int>{Qt::Key_Minus} << 75;
    QTest::newRow("minus stops at the smallest") << QList<int>{Qt::Key_Minus, Qt::Key_Minus} << 75;
    QTest::newRow("zero") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0} << 100;
}

// The keys scale the font and the window together; the grid of the screen stays as it was.
void TestComforts::zoomKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, zoom);
    PlayerWindow p;
    startGame(p);
    p.choose('1');
    const QString screen = p.screen()->toPlainText();
    const int columns = p.window->engine()->screen().columns();
    const QSize size = p.window->size();
    const int pixels = p.screen()->font().pixelSize();
    for (int key : keys)
        p.type(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(p.window->zoom(), zoom);
    QCOMPARE(p.screen()->font().pixelSize(), qRound(pixels * zoom / 100.0));
    QCOMPARE(p.input()->font().pixelSize(), p.screen()->font().pixelSize());
    QCOMPARE(p.window->engine()->screen().columns(), columns);
    QCOMPARE(p.screen()->toPlainText(), screen);
    if (zoom > 100) {
        QVERIFY(p.window->width() > size.width());
        QVERIFY(p.window->height() > size.height());
    } else if (zoom < 100) {
        QVERIFY(p.window->width() < size.width());
    } else {
        QCOMPARE(p.window->size(), size);
    }
    // Every column of the grid fits in the scaled screen.
    const QFontMetricsF metrics(p.screen()->font());
    const qreal margins = 2 * p.screen()->document()->documentMargin();
    QVERIFY(columns * metrics.horizontalAdvance(QLatin1Char('M')) + margins <= p.screen()->width());
    QVERIFY(velmora::Screen::kRows * metrics.lineSpacing() + margins <= p.screen()->height());
}

void TestComforts::zoomIsKeptInTheOptionsFile() {
    PlayerWindow p;
    startGame(p);
    const QSize normal = p.window->size();
    QCOMPARE(p.window->zoom(), 100); // no key in the file: the normal size
    p.type(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(velmora::ProfileStore(options(p)).ReadString("opcje", "powiekszenie", ""), "125");
    const QSize zoomed = p.window->size();
    p.window.reset();
    startGame(p);
    QCOMPARE(p.window->zoom(), 125);
    QCOMPARE(p.window->size(), zoomed);
    p.type(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(velmora::ProfileStore(options(p)).ReadString("opcje", "powiekszenie", ""), "100");
    QCOMPARE(p.window->size(), normal);
}

void TestComforts::ctrlWheelZooms() {
    PlayerWindow p;
    startGame(p);
    // A wheel turned over the screen, delivered as the window system delivers it: spontaneous,
    // to the widget under the pointer (the screen's viewport).
    const QPoint at(20, 20);
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, p.screen()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::sendEvent(p.screen()->viewport(), &event);
    };
    wheel(120, Qt::NoModifier);
    QCOMPARE(p.window->zoom(), 100);
    wheel(120, Qt::ControlModifier);
    QCOMPARE(p.window->zoom(), 125);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(p.window->zoom(), 75);
}

// Ctrl+H, next to Kolory in the menu: white on black at once, kept as the scheme's two keys.
void TestComforts::highContrast() {
    PlayerWindow p;
    startGame(p);
    p.type(Qt::Key_H, Qt::ControlModifier);
    const QPalette palette = p.screen()->palette();
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), QColor(255, 255, 255));
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Base), QColor(0, 0, 0));
    QCOMPARE(p.input()->palette().color(QPalette::Active, QPalette::Text), QColor(255, 255, 255));
    const velmora::ProfileStore store(options(p));
    QCOMPARE(store.ReadString("opcje", "tlo", ""), "clBlack");
    QCOMPARE(store.ReadString("opcje", "czcionka", ""), "clWhite");
    auto* menu = p.window->findChild<QMenu*>(QStringLiteral("Menu"));
    const QList<QAction*> actions = menu->actions();
    const auto kolory = actions.indexOf(p.window->findChild<QAction*>(QStringLiteral("Kolory1")));
    QCOMPARE(actions.value(kolory + 1)->objectName(), QStringLiteral("Kontrast1"));
    QCOMPARE(actions.value(kolory + 1)->text(), QStringLiteral("Wysoki kontrast"));
    // A new window starts in it.
    p.window.reset();
    startGame(p);
    QCOMPARE(p.screen()->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(255, 255, 255));
}

// The console through the accessibility interfaces: the paragraph, the choices and the
// inventory as text (no drawing, no empty rows); a move tells the new text.
void TestComforts::screenReaderReadsTheConsole() {
    PlayerWindow p;
    startGame(p);
    p.choose('1');
    QAccessibleInterface* console = QAccessible::queryAccessibleInterface(p.screen());
    QVERIFY(console);
    QAccessibleTextInterface* text = console->textInterface();
    QVERIFY(text);
    const QString expected = QStringLiteral("Polana.\n1 > Dalej\n2 > Wczytaj\nEkwipunek: [nóż]");
    QCOMPARE(text->text(0, text->characterCount()), expected);
    QCOMPARE(console->text(QAccessible::Name), QStringLiteral("Ekran gry"));
    QCOMPARE(console->text(QAccessible::Value), expected);
    QVERIFY(!console->state().disabled);
    QVERIFY(console->state().readOnly);
    // Line by line, as a reader moves through it.
    int start = -1, end = -1;
    QVERIFY(text->textAtOffset(9, QAccessible::LineBoundary, &start, &end)
                .startsWith(QStringLiteral("1 > Dalej")));
    QCOMPARE(start, 8);

    // The input line, which has the focus, is described by the new screen after a move.
    QAccessibleInterface* input = QAccessible::queryAccessibleInterface(p.input());
    QVERIFY(input);
    QVERIFY(!input->text(QAccessible::Name).isEmpty());
    QCOMPARE(input->text(QAccessible::Description), expected);
    p.choose('1');
    const QString next = QStringLiteral("Chata.\n1 > Wstecz\n2 > Wczytaj\nEkwipunek: [klucz]");
    QCOMPARE(text->text(0, text->characterCount()), next);
    QCOMPARE(input->text(QAccessible::Description), next);
}

// The window's accessibility tree, walked as a screen reader walks it, after a move: a focusable
// input without a name fails the test, every offender named.
void TestComforts::everyInputHasAName() {
    PlayerWindow p;
    startGame(p);
    p.choose('1');
    int inputs = 0;
    const QStringList unnamed = velmora::test::unnamedInputs(p.window.get(), &inputs);
    QVERIFY(inputs >= 1); // the input line at least
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("inputs without a name: ") +
                                           unnamed.join(QStringLiteral(", "))));
}

// Every command has a key, the menu opens from the keyboard, and the help lists every key.
void TestComforts::everyCommandFromTheKeyboard() {
    PlayerWindow p;
    startGame(p);
    auto* menu = p.window->findChild<QMenu*>(QStringLiteral("Menu"));
    const QString help = TGlowna::keysHelp();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->objectName()));
        QVERIFY2(help.contains(action->shortcut().toString(QKeySequence::PortableText)),
                 qPrintable(action->objectName()));
        QVERIFY2(help.contains(action->text()), qPrintable(action->text()));
    }
    p.type(Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    p.type(Qt::Key_Menu);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    // The information window's links: reached by Tab, taken with Enter.
    p.type(Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(p.dialogs.dialogsShown.size(), 1);
    QDialog* info = p.window->informationWindow();
    QVERIFY(info);
    info->show();
    auto* link = info->findChild<QLabel*>(QStringLiteral("Napisz2"));
    QVERIFY(link);
    QCOMPARE(link->focusPolicy(), Qt::StrongFocus);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(p.dialogs.urls.size(), 1);
    QCOMPARE(p.dialogs.urls[0].scheme(), QStringLiteral("mailto"));
    info->hide();
    // Ctrl+Q closes the window.
    p.type(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!p.window->isVisible());
}

QTEST_MAIN(TestComforts)
#include "tst_comforts.moc"
