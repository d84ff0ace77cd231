// The "Książka" page: printing the open game as a PDF and renumbering it into a new file that
// the editor then opens.
#include "BookPage.h"
#include "EditorHarness.h"

#include "GameGenerator.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>

class TestBookPage : public QObject {
    Q_OBJECT

    struct Editor : EditorHarness {
        // The page installed in the window's host; the tests reach its widgets by object name and
        // use this pointer only to bring the page to the front.
        BookPage* page = nullptr;
        // Installed in the constructor, before any game is opened, so openFile and showReviewPage
        // find the page among the host's pages.
        Editor() { page = BookPage::install(window->host()); }

        QString openExample(const QString& name) {
            // The example is copied into the test's own folder first, so printing, renumbering or
            // replacing the file never touches the shipped example. The copy's path is returned,
            // which is what gameFilePath reports afterwards.
            const QString file = path(name);
            writeBytes(file, readBytes(QStringLiteral(VELMORA_EXAMPLES "/") + name));
            openFile(file);
            // Showing the page after the game is open lets its status and progress widgets refer
            // to that game.
            window->host().showReviewPage(page);
            return file;
        }

        // Until the printing started by Drukuj has ended (its button is usable again).
        bool printed() const { return find<QToolButton>("Drukuj")->isEnabled(); }

        // Every entry of the test's folder, hidden ones (temporary and lock files) included.
        QStringList entries() const {
            // Sorted by name, so two listings taken before and after a run compare equal when
            // nothing was added. The Hidden and System flags make a leftover temporary or lock
            // file show up as a difference.
            return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
        }
    };

private slots:
    // Drukuj writes the open game as the format chosen: a PDF (on the paper chosen) or an EPUB
    // e-book (which has no paper), suggesting the game's name beside it.
    void printsTheOpenGame_data() {
        QTest::addColumn<int>("format"); // the index in "Format"
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("paper"); // whether "Papier" is there to choose
        QTest::addColumn<QByteArray>("start");
        // An empty value, as in the pdf row, skips the check below.
        QTest::addColumn<QByteArray>("at30"); // the bytes at offset 30
        // The PDF row expects the file to start with the PDF header and asks for no check at
        // offset 30.
        QTest::newRow("pdf") << 0 << "pdf"
                             << "Dokument PDF (*.pdf)" << true << QByteArray("%PDF-")
                             << QByteArray();
        // An EPUB is a ZIP archive, so it starts with the ZIP local-header signature. The header's
        // fixed part is 30 bytes, so the first entry's name begins at offset 30. Here that entry
        // is "mimetype", stored as is and directly followed by its content.
        QTest::newRow("epub") << 1 << "epub"
                              << "E-book EPUB (*.epub)" << false << QByteArray("PK\x03\x04")
                              << QByteArray("mimetypeapplication/epub+zip");
    }
    void printsTheOpenGame() {
        QFETCH(int, format);
        QFETCH(QString, extension);
        QFETCH(QString, filter);
        QFETCH(bool, paper);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, at30);
        Editor e;
        const QString game = e.openExample(QStringLiteral("wyprawa.pgt"));
        const QString book = e.path(QStringLiteral("ksiazka.") + extension);
        e.combo("Format")->setCurrentIndex(format);
        // "Papier" can be chosen only for PDF; for EPUB the row expects it to be disabled.
        QCOMPARE(e.combo("Papier")->isEnabled(), paper);
        if (paper)
            e.combo("Papier")->setCurrentIndex(1);
        // The harness answers the next save dialog with this path, so the path must be queued
        // before the click that opens the dialog.
        e.dialogs.filePaths.enqueue(book);
        e.click("Drukuj");
        // Printing does not block the click, so the test polls until Drukuj is usable again, for
        // up to 120 s.
        QTRY_VERIFY_WITH_TIMEOUT(e.printed(), 120000);
        QVERIFY2(e.dialogs.errors.isEmpty(), qPrintable(e.dialogs.errors.join(u'\n')));
        // Each dialog is recorded as kind|title|suggested path|filter|extension. The suggestion is
        // the game's name with the chosen extension in the same folder (wyprawa.pdf beside
        // wyprawa.pgt), even though the queued answer is ksiazka.pdf.
        QCOMPARE(e.dialogs.asked.last(),
                 QStringLiteral("savefile|Drukuj książkę|%1|%2|%3")
                     .arg(e.path(QStringLiteral("wyprawa.") + extension), filter, extension));
        const QByteArray bytes = readBytes(book);
        QVERIFY(bytes.startsWith(start));
        if (!at30.isEmpty())
            QCOMPARE(bytes.mid(30, at30.size()), at30);
        // The wyprawa example has 25 paragraphs, so the status names 25 and the bar ends full at
        // 25 of 25.
        QVERIFY(e.find<QLabel>("Stan")->text().contains(QStringLiteral("(paragrafów: 25)")));
        auto* progress = e.find<QProgressBar>("Postep");
        QCOMPARE(progress->value(), 25);
        QCOMPARE(progress->maximum(), 25);
        // Printing writes a separate file and leaves the open game as it was.
        QCOMPARE(e.window->gameFilePath(), game);
    }

    // Anuluj stops a printing under way: no book, no temporary file, nothing else in the folder.
    void cancellingARunningPrintLeavesNothingBehind() {
        Editor e;
        const QString game = e.path(QStringLiteral("duza.pgt"));
        // A large generated game, so that the printing lasts long enough for Anuluj to be clicked
        // before it ends.
        writeBytes(game, QByteArray::fromStdString(velmora::gen::generateGame({2000, 4})));
        e.openFile(game);
        e.window->host().showReviewPage(e.page);
        // The snapshot is taken after the game is written, so only files made by the printing can
        // differ.
        const QStringList before = e.entries();
        e.dialogs.filePaths.enqueue(e.path(QStringLiteral("duza.pdf")));
        e.click("Drukuj");
        auto* progress = e.find<QProgressBar>("Postep");
        auto* cancel = e.find<QToolButton>("AnulujDruk");
        // Right after the click, Anuluj is usable and Drukuj is not: the printing has started and
        // runs while the test goes on.
        QVERIFY(cancel->isEnabled());
        QVERIFY(!e.printed());
        // The window answers while it prints: the bar moves.
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 60000);
        // If the bar is already full, the printing ended before the cancel could be tried, and the
        // rest of the test would prove nothing.
        QVERIFY2(progress->value() < progress->maximum(), "printed before Anuluj could be tried");
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(e.printed(), 60000);
        // Neither the PDF nor any temporary or lock file remains.
        QCOMPARE(e.entries(), before);
        QCOMPARE(e.find<QLabel>("Stan")->text(),
                 QStringLiteral("Drukowanie przerwane; nic nie zapisano."));
        // Anuluj is disabled again once the printing has stopped.
        QVERIFY(!cancel->isEnabled());
        QVERIFY(e.dialogs.errors.isEmpty());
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
        // link.pdf is a symbolic link to the open game. The refusal must see through the link
        // despite the .pdf name, so the expected reason is the same as for the game itself.
        QVERIFY(QFile::link(game, e.path(QStringLiteral("link.pdf"))));
        const QString output = e.path(target);
        e.dialogs.filePaths.enqueue(output);
        e.click("Drukuj");
        // Exactly one error, with the path as the user chose it.
        QCOMPARE(e.dialogs.errors,
                 QStringList{QStringLiteral("Unable to write to %1: %2.").arg(output, reason)});
        // Both games stay byte for byte as they were.
        QCOMPARE(readBytes(game), before);
        QCOMPARE(readBytes(e.path(QStringLiteral("inna.pgt"))), QByteArray("[1]\r\nText=inna\r\n"));
        QCOMPARE(e.window->gameFilePath(), game);
    }

    void cancellingWritesNothing() {
        Editor e;
        e.openExample(QStringLiteral("zamek.pgt"));
        // The count includes "." and "..", but it is taken the same way before and after, so only
        // new files change it.
        const int files = QDir(e.dir.path()).count();
        // An empty path answers the save dialog of each command; neither command may then write a
        // file or report an error.
        e.dialogs.filePaths.enqueue(QString());
        e.click("Drukuj");
        e.dialogs.filePaths.enqueue(QString());
        e.click("Przenumeruj");
        QCOMPARE(QDir(e.dir.path()).count(), files);
        QVERIFY(e.dialogs.errors.isEmpty());
    }

    // No game is open: each command shows the same information and does nothing else.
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
        // Shuffle with a fixed seed while keeping paragraph 1, which is why the list's first row
        // below reads "1 → 1".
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
        // The source game is unchanged, while the new file differs from it and becomes the open
        // game.
        QCOMPARE(readBytes(game), before);
        QVERIFY(readBytes(out) != before);
        QCOMPARE(e.window->gameFilePath(), out);
        QCOMPARE(e.window->paragraphNumbers().size(), 25);
        // Exactly one information box: the summary of the renumbering.
        QCOMPARE(e.dialogs.informations.size(), 1);
        QVERIFY(e.dialogs.informations.last().startsWith(
            QStringLiteral("Przenumerowano paragrafy (25)")));
        // The box holds a summary; the mapping is in the page's scrolling list and a CSV file.
        QVERIFY(!e.dialogs.informations.last().contains(QStringLiteral("→")));
        QVERIFY(e.find<QLabel>("Stan")->text().size() < 200);
        auto* list = e.find<QListWidget>("Przyporzadkowanie");
        QCOMPARE(list->count(), 25);
        QCOMPARE(list->item(0)->text(), QStringLiteral("1 → 1"));
        const QString csv = e.path(QStringLiteral("numery.csv"));
        e.dialogs.filePaths.enqueue(csv);
        e.click("ZapiszMape");
        QVERIFY2(e.dialogs.errors.isEmpty(), qPrintable(e.dialogs.errors.join(u'\n')));
        const QByteArray mapping = readBytes(csv);
        // The CSV has a header line and then one line per paragraph, so 25 paragraphs give 26
        // newlines.
        QVERIFY(mapping.startsWith("stary,nowy\n1,1\n"));
        QCOMPARE(mapping.count('\n'), 26);
    }

    // A renumbered game of many paragraphs: the list scrolls, the window keeps its size.
    void theResultOfALargeRenumberingFitsTheScreen() {
        Editor e;
        const QString game = e.path(QStringLiteral("duza.pgt"));
        // The list below expects 3000 rows, one per paragraph of this generated game.
        writeBytes(game, QByteArray::fromStdString(velmora::gen::generateGame({3000, 2})));
        e.openFile(game);
        e.window->host().showReviewPage(e.page);
        // The size is taken before renumbering; a 3000-row mapping must scroll inside the list
        // rather than grow the window.
        const QSize size = e.window->size();
        e.find<QCheckBox>("Tasuj")->setChecked(true);
        e.dialogs.filePaths.enqueue(e.path(QStringLiteral("duza-przenumerowana.pgt")));
        e.click("Przenumeruj");
        QVERIFY2(e.dialogs.errors.isEmpty(), qPrintable(e.dialogs.errors.join(u'\n')));
        auto* list = e.find<QListWidget>("Przyporzadkowanie");
        QCOMPARE(list->count(), 3000);
        // Polled, because the scroll range is set only once the list has been laid out.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        QCOMPARE(e.window->size(), size);
        // Even for 3000 paragraphs the summary box stays short, since the mapping is not in it.
        QVERIFY(e.dialogs.informations.last().size() < 400);
        QVERIFY(e.find<QLabel>("Stan")->text().size() < 200);
    }

    void replacingTheOpenFileAsksFirst_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void replacingTheOpenFileAsksFirst() {
        QFETCH(bool, answer);
        Editor e;
        // wyprawa: zamek's two paragraphs keep their numbers when shuffled (1 stays first).
        const QString game = e.openExample(QStringLiteral("wyprawa.pgt"));
        const QByteArray before = readBytes(game);
        // The target is the open game itself, so the page asks for confirmation, and the queued
        // answer decides.
        e.dialogs.filePaths.enqueue(game);
        e.dialogs.confirms.enqueue(answer);
        e.find<QCheckBox>("Tasuj")->setChecked(true);
        e.click("Przenumeruj");
        // Cancelling leaves the confirmation as the last dialog; agreeing is followed by the
        // summary information.
        QVERIFY(e.dialogs.asked.last().startsWith(QStringLiteral("confirm|")) ||
                e.dialogs.asked.last().startsWith(QStringLiteral("information|")));
        // The file changes only when the answer is OK.
        QCOMPARE(readBytes(game) == before, !answer);
        // The open path is the same either way, because the target is the open game's own path.
        QCOMPARE(e.window->gameFilePath(), game);
    }

    void refusesABadListOfKeptNumbers_data() {
        QTest::addColumn<QString>("keep");
        QTest::newRow("not a number") << QStringLiteral("1, x");
        // zamek has no paragraph 99.
        QTest::newRow("no paragraph") << QStringLiteral("99");
        QTest::newRow("reserved") << QStringLiteral("-1");
    }
    void refusesABadListOfKeptNumbers() {
        QFETCH(QString, keep);
        Editor e;
        const QString game = e.openExample(QStringLiteral("zamek.pgt"));
        // No save path is queued: the list is refused with one error and no file appears in the
        // folder.
        const int files = QDir(e.dir.path()).count();
        e.type("Zachowaj", keep);
        e.click("Przenumeruj");
        QCOMPARE(e.dialogs.errors.size(), 1);
        QCOMPARE(QDir(e.dir.path()).count(), files);
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot as a test.
QTEST_MAIN(TestBookPage)
#include "tst_book_page.moc"
