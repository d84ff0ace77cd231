// The toolbar command Publish, driven with mouse clicks on the editor window: the page it leaves
// in the chosen folder is the one "velmora publish" writes for the same game file.
#include "EditorHarness.h"
#include "Publish.h"

#include <QDir>
#include <QtTest>

namespace {

const QString kFolderQuestion = QStringLiteral(
    "folder|Wybór katalogu|Wybierz katalog, w którym ma zostać zapisana strona gry|");

const QByteArray kGame = "[Glowne]\r\nNazwa=Zamek \xBF\xF3\xB3w\r\n[0]\r\nPierwsza=Wejd\x9F\r\n"
                         "PierwszaNr=1\r\n[1]\r\nText=Brama.\r\n";

QString openTheGame(EditorHarness& h) {
    const QString game = h.path(QStringLiteral("zamek.pgt"));
    writeBytes(game, kGame);
    h.openFile(game);
    return game;
}

} // namespace

class TestEditorPublish : public QObject {
    Q_OBJECT
private slots:
    void publishWritesThePageAsTheGameName_data();
    void publishWritesThePageAsTheGameName();
    void publishCancelledWritesNothing();
    void publishWithoutAFileShowsNoDialog();
    void publishNamesAParagraphThatRunsIntoTheChoices();
    void publishIntoAFolderItCannotWriteShowsTheError();
};

void TestEditorPublish::publishWritesThePageAsTheGameName_data() {
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Polish letters") << QStringLiteral("Zamek żółw") << "Zamek żółw.html";
    QTest::newRow("empty name") << QString() << "Gra.html";
    QTest::newRow("a folder in the name stays in the folder") << "../gra"
                                                              << ".._gra.html";
}

void TestEditorPublish::publishWritesThePageAsTheGameName() {
    QFETCH(QString, nameField);
    QFETCH(QString, fileName);
    EditorHarness h;
    openTheGame(h);
    h.type("NazwaGry", nameField);
    QTemporaryDir target;
    h.dialogs.folders.enqueue(target.path());
    h.dialogs.asked.clear();
    // A name other than the file's is an unsaved change: Publish asks first, and "Nie" publishes
    // the file as saved under the name the field shows.
    QStringList expected;
    if (nameField != QStringLiteral("Zamek żółw")) {
        h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
        expected << QStringLiteral("asksave|Niezapisane zmiany|Zapisać zmiany w ustawieniach gry?");
    }

    h.click("Publikuj");

    const QString page = target.filePath(fileName);
    expected << kFolderQuestion
             << "information|Informacja|Strona gry zapisana: " + QDir::toNativeSeparators(page);
    QCOMPARE(h.dialogs.asked, expected);
    QCOMPARE(readBytes(page),
             QByteArray::fromStdString(velmora::web::pageFor(kGame.toStdString())));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The page is written, and the information names the paragraph whose text the screen's choice
// rows would cover, as "velmora publish" warns of it.
void TestEditorPublish::publishNamesAParagraphThatRunsIntoTheChoices() {
    EditorHarness h;
    const QString game = h.path(QStringLiteral("long.pgt"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/web/long_text.pgt"), game));
    h.openFile(game);
    QTemporaryDir target;
    h.dialogs.folders.enqueue(target.path());
    h.dialogs.asked.clear();
    h.click("Publikuj");
    QVERIFY(!h.dialogs.asked.isEmpty());
    const QString info = h.dialogs.asked.last();
    QVERIFY2(info.startsWith(QStringLiteral("information|Informacja|Strona gry zapisana: ")),
             qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("\nwiersz ")), qPrintable(info));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 1);
}

void TestEditorPublish::publishCancelledWritesNothing() {
    EditorHarness h;
    openTheGame(h);
    h.dialogs.folders.enqueue(QString());
    h.dialogs.asked.clear();
    h.click("Publikuj");
    QCOMPARE(h.dialogs.asked, QStringList{kFolderQuestion});
    QCOMPARE(QDir(h.dir.path()).entryList({QStringLiteral("*.html")}, QDir::Files).size(), 0);
}

// Without a game there is nothing to publish: the author is told, and no folder is asked for.
void TestEditorPublish::publishWithoutAFileShowsNoDialog() {
    EditorHarness h;
    h.click("Publikuj");
    QCOMPARE(
        h.dialogs.asked,
        QStringList{"information|Informacja|Otwórz najpierw plik gry albo utwórz nowy (Nowy)."});
}

void TestEditorPublish::publishIntoAFolderItCannotWriteShowsTheError() {
    EditorHarness h;
    openTheGame(h);
    QTemporaryDir target;
    QVERIFY(QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner));
    h.dialogs.folders.enqueue(target.path());
    h.dialogs.asked.clear();

    h.click("Publikuj");

    QCOMPARE(h.dialogs.informations, QStringList());
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors[0].startsWith(QStringLiteral("Unable to write to ")),
             qPrintable(h.dialogs.errors[0]));
    QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

QTEST_MAIN(TestEditorPublish)
#include "tst_editor_publish.moc"
