// The toolbar commands Import and Export, driven with mouse clicks on the editor window: a Twee
// story becomes a new game that the window opens with its report, an existing file is never
// replaced, an export imports back to the same game, and unsaved fields are asked about first.
#include "EditorHarness.h"
#include "FilePath.h"

#include "Exchange.h"
#include "Twee.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using velmora::exchange::contentOf;

Q_DECLARE_METATYPE(EditorDialogs::SaveAnswer)

namespace {

const QString kStoryFilter =
    QStringLiteral("Opowieść Twee 3 lub gra w JSON-ie (*.twee *.tw *.json)");

std::string bytesOf(const QString& path) {
    return readBytes(path).toStdString();
}

// A copy of the hand-written story with every link form, as story.twee in the test's folder.
QString copyOfStory(EditorHarness& h) {
    const QString story = h.path(QStringLiteral("story.twee"));
    writeBytes(story, fixture(QStringLiteral("twee/every_link_form.twee")));
    return story;
}

QString openExample(EditorHarness& h, const QString& name) {
    const QString game = h.path(name);
    writeBytes(game, readBytes(QStringLiteral(VELMORA_EXAMPLES "/") + name));
    h.openFile(game);
    return game;
}

// The text of the report window the last command showed; empty when it showed none.
QString reportText(const EditorHarness& h) {
    if (h.dialogs.shownDialogs.isEmpty() ||
        h.dialogs.shownDialogs.last()->objectName() != QStringLiteral("Raport"))
        return {};
    return h.dialogs.shownDialogs.last()
        ->findChild<QPlainTextEdit*>(QStringLiteral("RaportTekst"))
        ->toPlainText();
}

} // namespace

class TestEditorExchange : public QObject {
    Q_OBJECT
private slots:
    void importOpensTheNewGameWithItsReport();
    void importRefusesAnExistingFile();
    void importStopsWhenTheReplacementIsRefused();
    void importAsksAboutUnsavedFieldsFirst();
    void exportImportsBackToTheSameGame_data();
    void exportImportsBackToTheSameGame();
    void exportRefusesAGameFile();
    void exportAsksAboutUnsavedFieldsFirst_data();
    void exportAsksAboutUnsavedFieldsFirst();
};

void TestEditorExchange::importOpensTheNewGameWithItsReport() {
    EditorHarness h;
    const QString story = copyOfStory(h);
    const QString game = h.path(QStringLiteral("latarnia.pgt"));
    h.dialogs.openFilePaths.enqueue(story);
    h.dialogs.newGamePaths.enqueue(game);
    h.dialogs.confirms.enqueue(true); // "?" for the emoji

    h.click("Importuj");

    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(h.dialogs.asked.mid(0, 3),
             QStringList({"openfile|Importuj opowieść|" + kStoryFilter,
                          "newgame|Zapisz zaimportowaną grę jako|" + h.path("story.pgt"),
                          "confirm|Importuj|fragment „Morze”: znak „😀” (U+1F600) nie ma "
                          "odpowiednika w Windows-1250, więc nie może stanąć w pliku gry.\n\n"
                          "Zaimportować opowieść ze znakiem „?” w miejscu każdego takiego "
                          "znaku?"}));
    // The game is the library's import with the replacement, and the window has it open.
    const auto expected = velmora::twee::importTwee(bytesOf(story), {/*replaceUnknown=*/true});
    QCOMPARE(bytesOf(game), expected.game);
    QCOMPARE(h.line("NazwaPliku")->text(), game);
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("Latarnia"));
    QVERIFY(!h.window->windowTitle().startsWith(QLatin1Char('*')));
    QVERIFY(h.window->paragraphNumbers().contains(QStringLiteral("8")));
    // The report, line by line, in a scrolling box that fits the screen.
    QCOMPARE(reportText(h),
             QString::fromUtf8(fixture(QStringLiteral("twee/every_link_form.report"))).trimmed());
    QDialog* report = h.dialogs.shownDialogs.last();
    QVERIFY(report->findChild<QLabel*>(QStringLiteral("RaportNaglowek"))
                ->text()
                .startsWith("Gra zapisana w pliku " + game));
    QVERIFY(report->width() <= 640 && report->height() <= 400);
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS"); !shots.isEmpty()) {
        report->show();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        QVERIFY(report->grab().save(shots + QStringLiteral("/import_report.png")));
    }
    QVERIFY(h.dialogs.drained());
}

void TestEditorExchange::importRefusesAnExistingFile() {
    EditorHarness h;
    const QString open = openExample(h, QStringLiteral("zamek.pgt"));
    const QString story = copyOfStory(h);
    const QString existing = h.path(QStringLiteral("stara.pgt"));
    writeBytes(existing, "[Glowne]\r\nNazwa=Stara\r\n");
    h.dialogs.openFilePaths.enqueue(story);
    h.dialogs.newGamePaths.enqueue(existing);
    h.dialogs.asked.clear();

    h.click("Importuj");

    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors[0].contains(existing + " już istnieje"),
             qPrintable(h.dialogs.errors[0]));
    QCOMPARE(readBytes(existing), QByteArray("[Glowne]\r\nNazwa=Stara\r\n"));
    QCOMPARE(h.line("NazwaPliku")->text(), open); // the game open stays open
    QCOMPARE(reportText(h), QString());
}

void TestEditorExchange::importStopsWhenTheReplacementIsRefused() {
    EditorHarness h;
    const QString story = copyOfStory(h);
    const QString game = h.path(QStringLiteral("latarnia.pgt"));
    h.dialogs.openFilePaths.enqueue(story);
    h.dialogs.newGamePaths.enqueue(game);
    h.dialogs.confirms.enqueue(false);

    h.click("Importuj");

    QVERIFY(!QFile::exists(game));
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(h.line("NazwaPliku")->text(), QString());
    QCOMPARE(reportText(h), QString());
}

void TestEditorExchange::importAsksAboutUnsavedFieldsFirst() {
    EditorHarness h;
    openExample(h, QStringLiteral("zamek.pgt"));
    h.type("NazwaGry", QStringLiteral("Zmieniona"));
    h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::Cancel);
    h.dialogs.asked.clear();

    h.click("Importuj");

    // Anuluj: no dialog, the fields stay as typed.
    QCOMPARE(h.dialogs.asked.size(), 1);
    QVERIFY(h.dialogs.asked[0].startsWith(QStringLiteral("asksave|")));
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("Zmieniona"));
}

void TestEditorExchange::exportImportsBackToTheSameGame_data() {
    QTest::addColumn<QString>("output");
    QTest::newRow("Twee") << "wyprawa.twee";
    QTest::newRow("JSON") << "wyprawa.json";
}

void TestEditorExchange::exportImportsBackToTheSameGame() {
    QFETCH(QString, output);
    EditorHarness h;
    const QString game = openExample(h, QStringLiteral("wyprawa.pgt"));
    const QString out = h.path(output);
    h.dialogs.filePaths.enqueue(out);
    h.dialogs.asked.clear();

    h.click("Eksportuj");

    QCOMPARE(h.dialogs.asked,
             QStringList(
                 {"savefile|Eksportuj grę|" + h.path("wyprawa.twee") + "|" + kStoryFilter + "|twee",
                  "information|Informacja|Gra zapisana jako " + out + "."}));
    const std::string back = velmora::gui::nativePath(h.path("back.pgt"));
    velmora::exchange::importStory(
        bytesOf(out), velmora::exchange::formatOfName(velmora::gui::nativePath(output)), back,
        false);
    QVERIFY(velmora::exchange::sameGame(contentOf(bytesOf(game)),
                                        contentOf(bytesOf(velmora::gui::qtPath(back)))));
}

void TestEditorExchange::exportRefusesAGameFile() {
    EditorHarness h;
    openExample(h, QStringLiteral("zamek.pgt"));
    const QString other = h.path(QStringLiteral("inna.pgt"));
    writeBytes(other, "[Glowne]\r\nNazwa=Inna\r\n");
    h.dialogs.filePaths.enqueue(other);

    h.click("Eksportuj");

    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors[0].contains(QStringLiteral("to plik gry")),
             qPrintable(h.dialogs.errors[0]));
    QCOMPARE(readBytes(other), QByteArray("[Glowne]\r\nNazwa=Inna\r\n"));
}

void TestEditorExchange::exportAsksAboutUnsavedFieldsFirst_data() {
    QTest::addColumn<EditorDialogs::SaveAnswer>("answer");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<bool>("saved"); // the game file, and so the export, holds the new name
    QTest::newRow("Tak saves, then exports") << EditorDialogs::SaveAnswer::Yes << true << true;
    QTest::newRow("Nie exports the file as saved")
        << EditorDialogs::SaveAnswer::No << true << false;
    QTest::newRow("Anuluj does nothing") << EditorDialogs::SaveAnswer::Cancel << false << false;
}

void TestEditorExchange::exportAsksAboutUnsavedFieldsFirst() {
    QFETCH(EditorDialogs::SaveAnswer, answer);
    QFETCH(bool, exported);
    QFETCH(bool, saved);
    EditorHarness h;
    const QString game = openExample(h, QStringLiteral("zamek.pgt"));
    h.type("NazwaGry", QStringLiteral("Nowy zamek"));
    const QString out = h.path(QStringLiteral("zamek.json"));
    h.dialogs.saveAnswers.enqueue(answer);
    if (exported)
        h.dialogs.filePaths.enqueue(out);
    h.dialogs.asked.clear();

    h.click("Eksportuj");

    QVERIFY(h.dialogs.asked.value(0).startsWith(QStringLiteral("asksave|")));
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(QFile::exists(out), exported);
    QCOMPARE(readBytes(game).contains("Nazwa=Nowy zamek"), saved);
    if (exported)
        QCOMPARE(readBytes(out).contains("\"Nazwa\": \"Nowy zamek\""), saved);
    // Only Tak leaves the fields saved; otherwise they still differ from the file.
    QCOMPARE(h.window->windowTitle().startsWith(QLatin1Char('*')), !saved);
    QVERIFY(h.dialogs.drained());
}

QTEST_MAIN(TestEditorExchange)
#include "tst_editor_exchange.moc"
