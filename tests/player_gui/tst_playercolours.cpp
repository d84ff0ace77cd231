// The colour scheme in the running player: read at each window's creation, changed by the
// Colours command (Ctrl+K) with scripted choosers, written back to "Opcje.ini".
#include "CaptionBar.h"
#include "PlayerWindow.h"
#include "ProfileStore.h"
#include "TInfo.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using velmora::player::TInfo;

namespace {

// This game has no Naglowek. Its Autor "(c) Jan" is what the information window's label must show.
const QByteArray kGame = "[Glowne]\nNazwa=Zamek\nAutor=(c) Jan\n[0]\nLinia1=Witaj\n";
// Black background with silver text is what both windows show when there is no options file or it
// cannot be used.
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);

using Answer = std::optional<QColor>;

// What the player shows in its two windows: background and text of each.
struct Shown {
    // One background and one text colour for each of the four controls: screen, input line,
    // caption bar and information window.
    QColor screen, screenText, input, inputText, bar, barText, info, infoText;
};

Shown shown(TGlowna& w, TInfo& info) {
    auto* pole = w.findChild<QPlainTextEdit*>(QStringLiteral("Pole"));
    auto* wpisz = w.findChild<QLineEdit*>(QStringLiteral("Wpisz"));
    auto* gora = w.findChild<CaptionBar*>(QStringLiteral("Gora"));
    auto* client = info.findChild<QWidget*>(QStringLiteral("client"));
    auto* label = info.findChild<QLabel*>(QStringLiteral("Copyrightsy"));
    // The screen's colours are read from its Disabled palette group, the input line's from its
    // Active group. The caption bar reports its own active colours.
    return {pole->palette().color(QPalette::Disabled, QPalette::Base),
            pole->palette().color(QPalette::Disabled, QPalette::Text),
            wpisz->palette().color(QPalette::Active, QPalette::Base),
            wpisz->palette().color(QPalette::Active, QPalette::Text),
            gora->ColorLeftActive(),
            gora->CaptionText().ColorActive,
            client->palette().color(QPalette::Window),
            label->palette().color(QPalette::WindowText)};
}

// All four controls must share a single background and a single text colour.
void expectShown(TGlowna& w, TInfo& info, const QColor& background, const QColor& text) {
    const Shown s = shown(w, info);
    QCOMPARE(s.screen, background);
    QCOMPARE(s.input, background);
    QCOMPARE(s.bar, background);
    QCOMPARE(s.info, background);
    QCOMPARE(s.screenText, text);
    QCOMPARE(s.inputText, text);
    QCOMPARE(s.barText, text);
    QCOMPARE(s.infoText, text);
}

// The player started on kGame with its information window; "Opcje.ini" holds `options` before
// the start when they are not empty.
struct Started {
    // p is declared first, so it exists when optionsFile's initializer calls p.file.
    PlayerWindow p;
    QString optionsFile = p.file(QStringLiteral("bin/Opcje.ini"));
    TGlowna* w = nullptr;
    // Owns the information window. It is built on the started window and handed to it, so colour
    // changes reach both windows.
    std::unique_ptr<TInfo> info;

    explicit Started(const QByteArray& options = {}) {
        // The options are written before the start, because each window reads them when it is
        // created.
        if (!options.isEmpty())
            writeOptions(options);
        w = &p.start({p.writeGame(QStringLiteral("g.pgt"), kGame)});
        info = std::make_unique<TInfo>(*w, p.dialogs);
        w->setInformationWindow(info.get());
    }
    // Also used after the start, to change the file under a running player.
    void writeOptions(const QByteArray& bytes) const {
        QFile f(optionsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
};

} // namespace

class TestPlayerColours : public QObject {
    Q_OBJECT
private slots:
    void startUp_data() {
        QTest::addColumn<QByteArray>("options"); // empty: no file
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("no options file") << QByteArray() << kBlack << kSilver << QStringList();
        // The stored scheme comes out as clNavy = (0, 0, 128) and $0000FFFF = (255, 255, 0).
        QTest::newRow("stored scheme")
            << QByteArray("[opcje]\r\ntlo=clNavy\r\nczcionka=$0000FFFF\r\n") << QColor(0, 0, 128)
            << QColor(255, 255, 0) << QStringList();
        // Each window reports the text when it is created, and keeps its design colours.
        QTest::newRow("unreadable text")
            << QByteArray("[opcje]\r\ntlo=clNavy\r\nczcionka=\r\n") << kBlack << kSilver
            << QStringList{"VelmoraPlayer|'' is not a valid integer value.",
                           "VelmoraPlayer|'' is not a valid integer value."};
    }

    void startUp() {
        QFETCH(QByteArray, options);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(QStringList, errors);
        Started s(options);
        auto& [p, optionsFile, wp, infop] = s;
        TGlowna& w = *wp;
        TInfo& info = *infop;

        QVERIFY(w.gameChosen()); // start-up went on after an error
        QCOMPARE(p.row(0), QStringLiteral("Witaj"));
        QStringList reported;
        for (const auto& e : p.dialogs.errors)
            reported << e.caption + QLatin1Char('|') + e.text;
        QCOMPARE(reported, errors);
        expectShown(w, info, background, text);
        // The file exists only if the row wrote it. Closing the window does not create or rewrite
        // it.
        QCOMPARE(QFile::exists(optionsFile), !options.isEmpty());
        w.close();
        QCOMPARE(QFile::exists(optionsFile), !options.isEmpty()); // nothing written at exit
    }

    void coloursCommand_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<Answer>("tlo");
        QTest::addColumn<Answer>("czcionka");
        QTest::addColumn<QString>("tloWritten");
        QTest::addColumn<QString>("czcionkaWritten");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");

        // An empty optional makes the scripted chooser cancel. The two answers are taken in order:
        // background first, then text.
        const Answer cancel;
        QTest::newRow("both cancelled create the file")
            << QByteArray() << cancel << cancel << "clBlack"
            << "clSilver" << kBlack << kSilver;
        // A colour that has a name is written as that name: (255, 0, 0) becomes clRed.
        QTest::newRow("pure red") << QByteArray() << Answer(QColor(255, 0, 0)) << cancel << "clRed"
                                  << "clSilver" << QColor(255, 0, 0) << kSilver;
        // A colour without a name is written in $ form. By this row's pairing, $000080FF is red
        // 255, green 128, blue 0; the bytes run blue, green, red from high to low.
        QTest::newRow("255,128,0 text")
            << QByteArray() << cancel << Answer(QColor(255, 128, 0)) << "clBlack"
            << "$000080FF" << kBlack << QColor(255, 128, 0);
        // Cancelling keeps clBtnFace and writes it back by name. It is shown as the application
        // palette's active Button colour.
        QTest::newRow("system colour written back when cancelled")
            << QByteArray("[opcje]\r\ntlo=clBtnFace\r\n") << cancel << cancel << "clBtnFace"
            << "clSilver" << QApplication::palette().color(QPalette::Active, QPalette::Button)
            << kSilver;
    }

    void coloursCommand() {
        QFETCH(QByteArray, options);
        QFETCH(Answer, tlo);
        QFETCH(Answer, czcionka);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        Started s(options);
        auto& [p, optionsFile, wp, infop] = s;
        TGlowna& w = *wp;
        TInfo& info = *infop;

        // The answers are queued before Ctrl+K; the fake hands them out in queue order.
        p.dialogs.colourAnswers.enqueue(tlo);
        p.dialogs.colourAnswers.enqueue(czcionka);
        p.type(Qt::Key_K, Qt::ControlModifier);

        QCOMPARE(p.dialogs.colourQuestions.size(), 2);
        QVERIFY(p.dialogs.errors.isEmpty());
        const velmora::ProfileStore store(optionsFile.toStdString());
        // "?" is the default, so a key missing from the file shows up as "?" rather than as an
        // empty string.
        QTEST(QString::fromStdString(store.ReadString("opcje", "tlo", "?")), "tloWritten");
        QTEST(QString::fromStdString(store.ReadString("opcje", "czcionka", "?")),
              "czcionkaWritten");
        expectShown(w, info, background, text);

        // The information window, never opened before, opens in the new colours.
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* client = info.findChild<QWidget*>(QStringLiteral("client"));
        // Sampling a pixel of the grabbed client checks the painted background, not only the
        // palette entry.
        QCOMPARE(client->grab().toImage().pixelColor(2, 2), background);
        QCOMPARE(info.findChild<QLabel*>(QStringLiteral("Copyrightsy"))->text(),
                 QStringLiteral("(c) Jan"));
    }

    void presetsComeFromTheFileNotTheScreen() {
        Started s;
        auto& [p, optionsFile, wp, infop] = s;
        TGlowna& w = *wp;
        TInfo& info = *infop;
        // Another program changes the file while the player runs.
        velmora::ProfileStore(optionsFile.toStdString()).WriteString("opcje", "tlo", "clTeal");
        p.type(Qt::Key_K, Qt::ControlModifier);
        // The first chooser is preset to teal (0, 128, 128) from the file, not black from the
        // screen. With no answers queued, both choosers cancel.
        QCOMPARE(p.dialogs.colourQuestions, (QList<QColor>{QColor(0, 128, 128), kSilver}));
        expectShown(w, info, kBlack, kSilver); // cancelled: nothing on screen changed
    }

    void unreadableTextStopsTheCommand() {
        Started s;
        auto& [p, optionsFile, wp, infop] = s;
        TGlowna& w = *wp;
        TInfo& info = *infop;
        const QByteArray bad = "[opcje]\r\ntlo=clRed\r\nczcionka=srebrny\r\n";
        s.writeOptions(bad);
        p.dialogs.colourAnswers.enqueue(QColor(0, 255, 0));
        p.dialogs.colourAnswers.enqueue(QColor(0, 0, 255));
        p.type(Qt::Key_K, Qt::ControlModifier);
        // The unreadable czcionka stops the command before any chooser opens, so the queued
        // answers go unused.
        QVERIFY(p.dialogs.colourQuestions.isEmpty());
        QCOMPARE(p.dialogs.errors.size(), 1);
        QCOMPARE(p.dialogs.errors.front().caption, QStringLiteral("VelmoraPlayer"));
        QCOMPARE(p.dialogs.errors.front().text,
                 QStringLiteral("'srebrny' is not a valid integer value."));
        QFile f(optionsFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The failed command leaves the file's bytes exactly as written.
        QCOMPARE(f.readAll(), bad);
        expectShown(w, info, kBlack, kSilver);
    }

    void captionBarShowsTheGameName() {
        PlayerWindow p;
        // Started is not used here, so this window has no information window.
        TGlowna& w = p.start({p.writeGame(QStringLiteral("g.pgt"), kGame)});
        auto* gora = w.findChild<CaptionBar*>(QStringLiteral("Gora"));
        QVERIFY(gora);
        QCOMPARE(gora->shownCaption(), QStringLiteral("Zamek"));
        QVERIFY(gora->drawsActive());
        // A pixel halfway along the bar's second row shows the default black background.
        QCOMPARE(gora->grab().toImage().pixelColor(gora->width() / 2, 1), kBlack);
    }
};

QTEST_MAIN(TestPlayerColours)
#include "tst_playercolours.moc"
