// The example game "Wyprawa" played in the window from the start screen to its good ending, with
// a save on the way, a detour that loses an item, and a load that brings it back.
#include "PlayerWindow.h"

#include <QtTest>

class TestPlaythrough : public QObject {
    Q_OBJECT

private slots:
    void wyprawaFromStartToTheSummit();
    void loadFromTheStartScreen();
};

namespace {

// The rows the window shows, as one text, for failure messages.
QString where(const PlayerWindow& p) {
    return QString::number(p.window->engine()->CurrentParagraph) + QLatin1String(": ") +
           p.row(4).left(40);
}

} // namespace

void TestPlaythrough::wyprawaFromStartToTheSummit() {
    PlayerWindow p;
    const QString game = p.file(QStringLiteral("wyprawa.pgt"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt"), game));
    p.start({game});
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Wyprawa"));
    QCOMPARE(p.row(16), QStringLiteral("1 > Nowa gra"));
    QCOMPARE(p.row(17), QStringLiteral("2 > Wczytaj zapisaną grę"));
    QCOMPARE(p.row(18), QStringLiteral("3 > Koniec"));

    struct Step {
        char choice;
        int paragraph;
        const char* inventory; // UTF-8
    };
    // Village, shop (rope), lantern, crossroads, forest, hermit (amulet).
    const Step toTheHermit[] = {{'1', 1, ""},
                                {'1', 2, "[lina] "},
                                {'1', 4, "[lina] [latarnia] "},
                                {'1', 3, "[lina] [latarnia] "},
                                {'1', 5, "[lina] [latarnia] "},
                                {'1', 7, "[lina] [latarnia] [amulet] "}};
    for (const Step& s : toTheHermit) {
        p.choose(s.choice);
        QVERIFY2(p.window->engine()->CurrentParagraph == s.paragraph, qPrintable(where(p)));
        QCOMPARE(p.window->engine()->Inventory, velmora::cp1250::fromUtf8(s.inventory).value());
    }
    QCOMPARE(p.row(0),
             QStringLiteral("=====================  W Y P R A W A  ====================="));
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [lina] [latarnia] [amulet] "));
    QVERIFY(p.row(4).startsWith(QStringLiteral("Śpiew prowadzi cię")));
    const QString screenAtSave = p.screen()->toPlainText();

    p.type(Qt::Key_Z, Qt::ControlModifier); // save at the hermit

    // The pass, a night camp, fleeing the wolves: the amulet is lost.
    const Step detour[] = {{'1', 9, "[lina] [latarnia] [amulet] "},
                           {'2', 14, "[lina] [latarnia] [amulet] "},
                           {'2', 16, "[lina] [latarnia] "}};
    for (const Step& s : detour) {
        p.choose(s.choice);
        QVERIFY2(p.window->engine()->CurrentParagraph == s.paragraph, qPrintable(where(p)));
        QCOMPARE(p.window->engine()->Inventory, velmora::cp1250::fromUtf8(s.inventory).value());
    }

    p.type(Qt::Key_W, Qt::ControlModifier); // load: back at the hermit, amulet once
    QCOMPARE(p.window->engine()->CurrentParagraph, 7);
    QCOMPARE(p.window->engine()->Inventory, std::string("[lina] [latarnia] [amulet] "));
    QCOMPARE(p.screen()->toPlainText(), screenAtSave);

    // Pass, cave, darkness, the lake, swim, the ridge, the Guardian, the amulet.
    const Step toTheSummit[] = {
        {'1', 9, "[lina] [latarnia] [amulet] "},     {'1', 13, "[lina] [latarnia] [amulet] "},
        {'1', 17, "[lina] [latarnia] [amulet] "},    {'1', 19, "[lina] [latarnia] [amulet] "},
        {'1', 20, "[lina] [latarnia] [amulet] "},    {'1', 22, "[lina] [latarnia] [amulet] "},
        {'1', 23, "[lina] [latarnia] [korona gór] "}};
    for (const Step& s : toTheSummit) {
        p.choose(s.choice);
        QVERIFY2(p.window->engine()->CurrentParagraph == s.paragraph, qPrintable(where(p)));
        QCOMPARE(p.window->engine()->Inventory, velmora::cp1250::fromUtf8(s.inventory).value());
    }
    QVERIFY(p.row(4).startsWith(QStringLiteral("Strażnik pochyla głowę")));
    QCOMPARE(p.row(16), QStringLiteral("1 > Zakończ grę"));
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [lina] [latarnia] [korona gór] "));

    QVERIFY(p.window->isVisible());
    p.choose('1'); // the end
    QVERIFY(!p.window->isVisible());
    QVERIFY(p.dialogs.errors.isEmpty());

    // The saved game stayed beside the player, under the game's name.
    QFile saved(p.file(QStringLiteral("bin/Wyprawa.ini")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(),
             QByteArray("[save]\r\nparagraf=7\r\nekwipunek=[lina] [latarnia] [amulet] \r\n"));
}

void TestPlaythrough::loadFromTheStartScreen() {
    PlayerWindow p;
    const QString game = p.file(QStringLiteral("wyprawa.pgt"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt"), game));
    QFile saved(p.file(QStringLiteral("bin/Wyprawa.ini")));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write("[save]\r\nparagraf=8\r\nekwipunek=[klucz] \r\n");
    saved.close();
    p.start({game});
    p.choose('2'); // "Wczytaj zapisaną grę"
    QCOMPARE(p.window->engine()->CurrentParagraph, 8);
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [klucz] "));
    p.choose('1');
    QCOMPARE(p.window->engine()->CurrentParagraph, 9);
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [klucz] "));
}

QTEST_MAIN(TestPlaythrough)
#include "tst_playthrough.moc"
