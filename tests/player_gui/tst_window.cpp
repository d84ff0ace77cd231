// The player window: start-up (which game file it plays, the dialog, a cancelled dialog), its
// layout and settings, the screen shown as the model's lines, a long name, the information window's
// place and a start at a chosen paragraph. The error box's text rule is tested where it lives
// (tests/player/error_text_test.cpp, tests/common).
#include "CaptionBar.h"
#include "FilePath.h"
#include "FolderNameRows.h"
#include "PlayerWindow.h"
#include "TInfo.h"

#include <QFontMetricsF>
#include <QtTest>

#include <filesystem>
#include <fstream>

using velmora::player::TInfo;

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void ownNameGameWinsOverTheArgument();
    void argumentIsPlayedWhenThereIsNoOwnNameGame();
    void aGameInAFolderOfAnyNameIsPlayed_data();
    void aGameInAFolderOfAnyNameIsPlayed();
    void dialogAsksWhenNothingElseApplies_data();
    void dialogAsksWhenNothingElseApplies();
    void cancelledDialogEndsQuietly();
    void layoutAndSettings();
    void longGameNameKeepsTheWidth_data();
    void longGameNameKeepsTheWidth();
    void informationWindowIsCentred();
    void startAtShowsTheParagraphWithTheInventory();
    void noTitleBlockPlaysWithDefaults();
    void screenShowsTheModelLinesUnwrapped();
};

void TestWindow::ownNameGameWinsOverTheArgument() {
    PlayerWindow p;
    p.writeGame(QStringLiteral("bin/player.pgt"), "[Glowne]\nNazwa=Own\n");
    const QString other = p.writeGame(QStringLiteral("other.pgt"), "[Glowne]\nNazwa=Other\n");
    p.start({other});
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Own"));
    QCOMPARE(p.dialogs.openCalls, 0);
}

void TestWindow::argumentIsPlayedWhenThereIsNoOwnNameGame() {
    PlayerWindow p;
    const QString other =
        p.writeGame(QStringLiteral("other.pgt"), "[Glowne]\nNazwa=Zamek \xA3\xB9ki\n");
    p.start({other});
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Zamek Łąki"));
    QCOMPARE(p.dialogs.openCalls, 0);
}

// The game named by a path whose folder holds a Polish letter, or a byte that is no UTF-8 (which
// Qt's own conversion would lose), is read from that very file.
void TestWindow::aGameInAFolderOfAnyNameIsPlayed_data() {
    velmora::test::addFolderNameRows();
}

void TestWindow::aGameInAFolderOfAnyNameIsPlayed() {
    QFETCH(QByteArray, folder);
    PlayerWindow p;
    const std::string native = velmora::gui::nativePath(p.dir.path()) + "/" + folder.toStdString();
    QVERIFY(std::filesystem::create_directory(native));
    std::ofstream(native + "/gra.pgt", std::ios::binary)
        << "[Glowne]\r\nNazwa=Zamek\r\n[0]\r\nPierwsza=Nowa gra\r\n";
    p.start({velmora::gui::qtPath(native + "/gra.pgt")});
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Zamek"));
    QVERIFY2(p.screen()->toPlainText().contains(QStringLiteral("1 > Nowa gra")),
             qPrintable(p.screen()->toPlainText()));
    QCOMPARE(p.dialogs.openCalls, 0);
}

void TestWindow::dialogAsksWhenNothingElseApplies_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no argument") << QStringList{};
    QTest::addRow("missing file") << QStringList{QStringLiteral("/nonexistent/x.pgt")};
    QTest::addRow("a folder") << QStringList{QStringLiteral("/tmp")};
}

void TestWindow::dialogAsksWhenNothingElseApplies() {
    QFETCH(QStringList, arguments);
    PlayerWindow p;
    p.dialogs.openAnswers.enqueue(
        p.writeGame(QStringLiteral("picked.pgt"), "[Glowne]\nNazwa=Picked\n[0]\nLinia1=LOGO\n"));
    p.start(arguments);
    QCOMPARE(p.dialogs.openCalls, 1);
    QVERIFY(p.window->gameChosen());
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Picked"));
    QCOMPARE(p.row(0), QStringLiteral("LOGO"));
}

void TestWindow::cancelledDialogEndsQuietly() {
    PlayerWindow p;
    p.start({});
    QCOMPARE(p.dialogs.openCalls, 1);
    QVERIFY(!p.window->gameChosen());
    QVERIFY(p.dialogs.errors.isEmpty());
    QVERIFY(!p.window->isVisible());
    QCOMPARE(QDir(p.binFolder()).entryList(QDir::Files), QStringList{});
}

void TestWindow::layoutAndSettings() {
    PlayerWindow p;
    p.start({p.writeGame(QStringLiteral("g.pgt"), "[0]\nLinia1=x\n")});
    TGlowna& w = *p.window;
    QCOMPARE(w.objectName(), QStringLiteral("Glowna"));
    // Frameless: the caption bar `Gora` on top, then the client area of 537 x 359.
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(p.screen()->parentWidget()->size(), QSize(537, 359));
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("Gora"))->geometry().bottom() <
            p.screen()->parentWidget()->geometry().top());
    QCOMPARE(w.pos(), QPoint(118, 128));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.minimumSize(), w.maximumSize());

    QCOMPARE(p.screen()->geometry(), QRect(0, 0, 537, 337));
    QVERIFY(p.screen()->isReadOnly());
    QVERIFY(!p.screen()->isEnabled());
    QCOMPARE(p.screen()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(p.screen()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(p.screen()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(p.screen()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(p.screen()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(p.screen()->font().pixelSize(), 12);

    QCOMPARE(p.input()->geometry(), QRect(0, 336, 537, 23));
    QCOMPARE(p.input()->maxLength(), 1);
    QCOMPARE(p.input()->font().pixelSize(), 12);
    QVERIFY(p.input()->hasFocus());
    QCOMPARE(QApplication::focusWidget(), p.input());

    const QPalette screen = p.screen()->palette();
    QCOMPARE(screen.color(QPalette::Disabled, QPalette::Base), QColor(Qt::black));
    QCOMPARE(screen.color(QPalette::Disabled, QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(p.input()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
}

// However long the game's name, the window keeps its width; the caption is cut with an
// ellipsis inside it, and the close box stays on the window.
void TestWindow::longGameNameKeepsTheWidth_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 5;
    QTest::newRow("75 characters") << 75;
    QTest::newRow("140 characters") << 140;
    QTest::newRow("400 characters") << 400;
}

void TestWindow::longGameNameKeepsTheWidth() {
    QFETCH(int, length);
    PlayerWindow shortName;
    shortName.start({shortName.writeGame(QStringLiteral("g.pgt"), "[Glowne]\nNazwa=Gra\n")});
    const QSize width = shortName.window->size();
    PlayerWindow p;
    const QByteArray name = QByteArray("Gra ").append(QByteArray(length, 'W'));
    p.start({p.writeGame(QStringLiteral("g.pgt"), "[Glowne]\nNazwa=" + name + "\n")});
    TGlowna& w = *p.window;
    QCOMPARE(w.windowTitle(), QString::fromLatin1(name));
    QCOMPARE(w.size(), width);
    auto* bar = w.findChild<CaptionBar*>(QStringLiteral("Gora"));
    QVERIFY(bar);
    QCOMPARE(bar->width(), p.screen()->parentWidget()->width());
    auto* close = bar->findChild<QWidget*>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QVERIFY(bar->rect().contains(close->geometry()));
    if (length > 60)
        QVERIFY2(bar->shownCaption().endsWith(QChar(0x2026)), qPrintable(bar->shownCaption()));
}

// The information window stands in the middle of the main window.
void TestWindow::informationWindowIsCentred() {
    PlayerWindow p;
    p.start({p.writeGame(QStringLiteral("g.pgt"), "[Glowne]\nNazwa=Gra\n")});
    TInfo info(*p.window, p.dialogs);
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    const QPoint offset = info.frameGeometry().center() - p.window->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// Test from the middle of a game: the paragraph, with the inventory carried in and the
// paragraph's own additions on top.
void TestWindow::startAtShowsTheParagraphWithTheInventory() {
    PlayerWindow p;
    p.start({p.writeGame(QStringLiteral("g.pgt"), "[0]\nPierwsza=Start\nPierwszaNr=1\n"
                                                  "[5]\nText=Jaskinia.\nDodaj=pochodnia \n")});
    p.window->startAt(5, "lina ");
    QCOMPARE(p.window->engine()->CurrentParagraph, 5);
    QCOMPARE(p.window->engine()->Inventory, std::string("lina pochodnia "));
    QVERIFY(p.screen()->toPlainText().contains(QStringLiteral("Jaskinia.")));
    QVERIFY(p.screen()->toPlainText().contains(QStringLiteral("lina pochodnia")));
}

void TestWindow::noTitleBlockPlaysWithDefaults() {
    PlayerWindow p;
    p.start({p.writeGame(QStringLiteral("g.pgt"), "[1]\nText=Body\n")});
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Gra bez nazwy"));
    QCOMPARE(p.screen()->toPlainText(), QString(21, QLatin1Char('\n')));
}

void TestWindow::screenShowsTheModelLinesUnwrapped() {
    PlayerWindow p;
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "s\xB3owo\xB9 ";
    p.start({p.writeGame(QStringLiteral("g.pgt"),
                         "[0]\nLinia1=" + text + "\n" + "Pierwsza=Dalej\nPierwszaNr=1\n")});
    const velmora::Engine& engine = *p.window->engine();
    QCOMPARE(p.screen()->toPlainText(), fromGame(engine.screen().text().c_str()));

    // Every display line, its hanging blank aside, fits the screen's width in its font.
    const QFontMetricsF metrics(p.screen()->font());
    const qreal room =
        p.screen()->viewport()->width() - 2 * p.screen()->document()->documentMargin();
    QVERIFY(engine.screen().columns() >= 70);
    QVERIFY(engine.screen().displayLines().size() > 22); // the logo line wrapped
    for (const QString& line : p.screen()->toPlainText().split(QLatin1Char('\n')))
        QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= room, qPrintable(line));
    // One more column would not fit.
    QVERIFY(metrics.horizontalAdvance(QString(engine.screen().columns() + 1, QLatin1Char('M'))) >
            room);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
