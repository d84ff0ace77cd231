// The player window: start-up (which game file it plays, the dialog, a cancelled dialog), its
// layout and settings, and the screen shown as the model's lines. The error box's text rule is
// tested where it lives (tests/player/error_text_test.cpp, tests/common).
#include "PlayerWindow.h"

#include <QFontMetricsF>
#include <QtTest>

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void ownNameGameWinsOverTheArgument();
    void argumentIsPlayedWhenThereIsNoOwnNameGame();
    void dialogAsksWhenNothingElseApplies_data();
    void dialogAsksWhenNothingElseApplies();
    void cancelledDialogEndsQuietly();
    void layoutAndSettings();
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
