// The "Książka" page: printing the open game as a PDF and renumbering it into a new file that
// the editor then opens.
#include "BookPage.h"
#include "EditorHarness.h"
#include "ReviewTab.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>

class TestBookPage : public QObject {
    Q_OBJECT

    struct Editor : EditorHarness {
        BookPage* page = nullptr;
        Editor() { page = BookPage::install(*window); }

        QString openExample(const QString& name) {
            const QString file = path(name);
            writeBytes(file, readBytes(QStringLiteral(VELMORA_EXAMPLES "/") + name));
            openFile(file);
            velmora::gui::showReviewPage(*window, page);
            return file;
        }
    };

private slots:
    void printsTheOpenGame() {
        Editor e;
        const QString game = e.openExample(QStringLiteral("wyprawa.pgt"));
        const QString pdf = e.path(QStringLiteral("ksiazka.pdf"));
        e.combo("Papier")->setCurrentIndex(1);
        e.dialogs.filePaths.enqueue(pdf);
        e.click("Drukuj");
        QVERIFY2(e.dialogs.errors.isEmpty(), qPrintable(e.dialogs.errors.join(u'\n')));
        // The dialog suggests the game's name as a PDF beside it.
        QCOMPARE(e.dialogs.asked.last(),
                 QStringLiteral("savefile|Drukuj książkę|%1|Dokument PDF (*.pdf)|pdf")
                     .arg(e.path(QStringLiteral("wyprawa.pdf"))));
        QVERIFY(readBytes(pdf).startsWith("%PDF-"));
        auto* progress = e.find<QProgressBar>("Postep");
        QCOMPARE(progress->value(), 25);
        QCOMPARE(progress->maximum(), 25);
        QVERIFY(e.find<QLabel>("Stan")->text().contains(QStringLiteral("(paragrafów: 25)")));
        QCOMPARE(e.window->gameFilePath(), game);
    }

    // A book never replaces a game: the open one, another, or the open one through a link.
    void printRefusesAGameAsItsTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the open game") << "wyprawa.pgt"
                                       << "to czytany plik gry; wybierz inny plik wynikowy";
        QTest::newRow("a link to the open game")
            << "link.pdf"
            << "to czytany plik gry; wybierz inny plik wynikowy";
        QTest::newRow("another game") << "inna.pgt"
                                      << "to plik gry (.pgt); wynik zapisuje się do innego pliku";
    }

    void printRefusesAGameAsItsTarget() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        Editor e;
        const QString game = e.openExample(QStringLiteral("wyprawa.pgt"));
        const QByteArray before = readBytes(game);
        writeBytes(e.path(QStringLiteral("inna.pgt")), "[1]\r\nText=inna\r\n");
        QVERIFY(QFile::link(game, e.path(QStringLiteral("link.pdf"))));
        const QString output = e.path(target);
        e.dialogs.filePaths.enqueue(output);
        e.click("Drukuj");
        QCOMPARE(e.dialogs.errors,
                 QStringList{QStringLiteral("Unable to write to %1: %2.").arg(output, reason)});
        QCOMPARE(readBytes(game), before);
        QCOMPARE(readBytes(e.path(QStringLiteral("inna.pgt"))), QByteArray("[1]\r\nText=inna\r\n"));
        QCOMPARE(e.window->gameFilePath(), game);
    }

    void cancellingWritesNothing() {
        Editor e;
        e.openExample(QStringLiteral("zamek.pgt"));
        const int files = QDir(e.dir.path()).count();
        e.dialogs.filePaths.enqueue(QString());
        e.click("Drukuj");
        e.dialogs.filePaths.enqueue(QString());
        e.click("Przenumeruj");
        QCOMPARE(QDir(e.dir.path()).count(), files);
        QVERIFY(e.dialogs.errors.isEmpty());
    }

    void withoutAGameSaysSo() {
        Editor e;
        velmora::gui::showReviewPage(*e.window, e.page);
        e.click("Drukuj");
        e.click("Przenumeruj");
        QCOMPARE(e.dialogs.informations,
                 QStringList({QStringLiteral("Otwórz najpierw plik gry."),
                              QStringLiteral("Otwórz najpierw plik gry.")}));
    }

    void renumberedGameOpensAsANewFile() {
        Editor e;
        const QString game = e.openExample(QStringLiteral("wyprawa.pgt"));
        const QByteArray before = readBytes(game);
        e.find<QCheckBox>("Tasuj")->setChecked(true);
        e.find<QSpinBox>("Ziarno")->setValue(7);
        e.type("Zachowaj", QStringLiteral("1"));
        const QString out = e.path(QStringLiteral("wyprawa-przenumerowana.pgt"));
        e.dialogs.filePaths.enqueue(out);
        e.click("Przenumeruj");
        QVERIFY2(e.dialogs.errors.isEmpty(), qPrintable(e.dialogs.errors.join(u'\n')));
        QVERIFY(e.dialogs.asked.contains(
            QStringLiteral("savefile|Zapisz przenumerowaną grę|%1|Plik Gry Tekstowej (*.pgt)|pgt")
                .arg(out)));
        QCOMPARE(readBytes(game), before);
        QVERIFY(readBytes(out) != before);
        QCOMPARE(e.window->gameFilePath(), out);
        QCOMPARE(e.window->paragraphNumbers().size(), 25);
        QCOMPARE(e.dialogs.informations.size(), 1);
        QVERIFY(e.dialogs.informations.last().startsWith(
            QStringLiteral("Przenumerowano paragrafy (25)")));
    }

    void replacingTheOpenFileAsksFirst_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void replacingTheOpenFileAsksFirst() {
        QFETCH(bool, answer);
        Editor e;
        const QString game = e.openExample(QStringLiteral("zamek.pgt"));
        const QByteArray before = readBytes(game);
        e.dialogs.filePaths.enqueue(game);
        e.dialogs.confirms.enqueue(answer);
        e.find<QCheckBox>("Tasuj")->setChecked(true);
        e.click("Przenumeruj");
        QVERIFY(e.dialogs.asked.last().startsWith(QStringLiteral("confirm|")) ||
                e.dialogs.asked.last().startsWith(QStringLiteral("information|")));
        QCOMPARE(readBytes(game) == before, !answer);
        QCOMPARE(e.window->gameFilePath(), game);
    }

    void refusesABadListOfKeptNumbers_data() {
        QTest::addColumn<QString>("keep");
        QTest::newRow("not a number") << QStringLiteral("1, x");
        QTest::newRow("no paragraph") << QStringLiteral("99");
        QTest::newRow("reserved") << QStringLiteral("-1");
    }
    void refusesABadListOfKeptNumbers() {
        QFETCH(QString, keep);
        Editor e;
        const QString game = e.openExample(QStringLiteral("zamek.pgt"));
        const int files = QDir(e.dir.path()).count();
        e.type("Zachowaj", keep);
        e.click("Przenumeruj");
        QCOMPARE(e.dialogs.errors.size(), 1);
        QCOMPARE(QDir(e.dir.path()).count(), files);
    }
};

QTEST_MAIN(TestBookPage)
#include "tst_book_page.moc"
