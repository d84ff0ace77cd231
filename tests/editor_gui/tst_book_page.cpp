// The "Książka" page: printing the open game as a PDF and renumbering it into a new file that
// the editor then opens.
#include "BookPage.h"
#include "EditorHarness.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>

class TestBookPage : public QObject {
    Q_OBJECT

    struct Editor : EditorHarness {
        BookPage* page = nullptr;
        Editor() { page = BookPage::install(window->host()); }

        QString openExample(const QString& name) {
            const QString file = path(name);
            writeBytes(file, readBytes(QStringLiteral(VELMORA_EXAMPLES "/") + name));
            openFile(file);
            window->host().showReviewPage(page);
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
        e.window->host().showReviewPage(e.page);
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
