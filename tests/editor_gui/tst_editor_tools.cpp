// The toolbar commands Optimize, Test and Build, driven with mouse clicks on the editor window:
// the messages they show, the program Test really starts, the files Build leaves, and the built
// folder playing its game in the real player.
#include "EditorHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

const QString kOpenFirst =
    QStringLiteral("Otwórz najpierw do edycji plik, który chcesz zoptymalizować.");
const QString kBuilt = QStringLiteral("Gra zapisana poprawnie.");
const QString kFolderQuestion =
    QStringLiteral("folder|Wybór katalogu|Wybierz katalog gdzie ma zostać zapisana gra|");

// The Optimize report, piece by piece; the line breaks are LF then CR.
QString report(int before, int after) {
    return QStringLiteral("Opytmalizacja zakończona.") + u'\n' + u'\r' +
           QStringLiteral("Rozmiar pliku  przed optymalizacją: ") + QString::number(before) +
           QStringLiteral(" bajtów.") + u'\n' + u'\r' +
           QStringLiteral("Rozmiar pliku po optymalizacji: ") + QString::number(after) +
           QStringLiteral(" bajtów.");
}

// A small game as Save leaves it, empty entries included; "Nazwa" holds Polish letters.
const QByteArray kGame = "[Glowne]\r\nAutor=\r\nNazwa=Zamek \xBF\xF3\xB3w\r\nStronaWWW=\r\n"
                         "[0]\r\nLinia1=*** ZAMEK ***\r\nLinia2=\r\nPierwsza=Wejd\x9F\r\n"
                         "PierwszaNr=1\r\nDruga=\r\nDrugaNr=\r\n"
                         "[1]\r\nText=Brama jest zamkni\xEAta.\r\nDodaj=\r\n";

// A stand-in for the player: records its arguments (each ended by a NUL) and publishes the record
// whole by renaming it, so a reader never sees half of it.
void writeStandIn(const QString& program, const QString& record) {
    writeBytes(program, "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                            QFile::encodeName(record) +
                            ".part'\n"
                            "mv '" +
                            QFile::encodeName(record) + ".part' '" + QFile::encodeName(record) +
                            "'\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
}

// A stand-in player beside the editor that records nothing anyone reads.
void standInBesideTheEditor(const EditorHarness& h) {
    writeStandIn(h.path(QStringLiteral("player")), h.path(QStringLiteral("unused")));
}

// Writes the test game to "zamek.pgt" in the harness's folder and opens it; returns its path.
QString openTheGame(EditorHarness& h) {
    const QString game = h.path(QStringLiteral("zamek.pgt"));
    writeBytes(game, kGame);
    h.openFile(game);
    return game;
}

QStringList recordedArguments(const QString& record) {
    QStringList arguments;
    const QByteArray bytes = readBytes(record);
    for (const QByteArray& field : bytes.split('\0').mid(0, bytes.count('\0')))
        arguments << QFile::decodeName(field);
    return arguments;
}

bool runnable(const QString& path) {
    return QFileInfo(path).permissions() & QFile::ExeOwner;
}

// Sets PATH for one test and puts the old value back.
struct SearchPath {
    QByteArray old = qgetenv("PATH");
    explicit SearchPath(const QString& value) { qputenv("PATH", QFile::encodeName(value)); }
    ~SearchPath() { qputenv("PATH", old); }
};

} // namespace

class TestEditorTools : public QObject {
    Q_OBJECT
private slots:
    void optimizeWithoutAFileAsksToOpenOne();
    void optimizeRewritesAndReports_data();
    void optimizeRewritesAndReports();
    void optimizeLeavesTheFieldsAlone();
    void optimizeOfAFileItCannotUseShowsTheError_data();
    void optimizeOfAFileItCannotUseShowsTheError();

    void testStartsThePlayerWithThePathAsItsOnlyArgument();
    void testChoosesThePlayer_data();
    void testChoosesThePlayer();
    void testWithoutAFileDoesNothing();
    void testFromHereStartsOnTheParagraphShown_data();
    void testFromHereStartsOnTheParagraphShown();
    void testFromHereWithoutAParagraphSaysSo();
    void testFromHereOnlyWhereThePlayerCanStart_data();
    void testFromHereOnlyWhereThePlayerCanStart();
    void thePlayerStartsWhereTheOptionsSay();

    void buildLeavesThePair_data();
    void buildLeavesThePair();
    void buildRemembersTheLastFolder();
    void buildCancelledWritesNothing();
    void buildWithoutAFileShowsNoDialog();
    void buildSaysWhichCopyFailed_data();
    void buildSaysWhichCopyFailed();
    void builtPlayerPlaysItsGameWithoutAnArgument();
};

// --- Optimize ---

void TestEditorTools::optimizeWithoutAFileAsksToOpenOne() {
    EditorHarness h;
    h.click("Optim");
    QCOMPARE(h.dialogs.asked, QStringList{"information|Informacja|" + kOpenFirst});
}

void TestEditorTools::optimizeRewritesAndReports_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("CR LF without empty entries: byte for byte") << "crlf_clean" << 87 << 87;
    QTest::newRow("CR LF with empty entries") << "crlf_empty_entries" << 80 << 42;
    QTest::newRow("LF only: two bytes counted per line") << "lf_only" << 60 << 44;
    QTest::newRow("no line end after the last line") << "no_final_line_end" << 31 << 23;
    QTest::newRow("values ending in =") << "value_ends_in_equals" << 33 << 25;
    QTest::newRow("header kept when emptied") << "header_kept_when_emptied" << 77 << 46;
    QTest::newRow("blank after =") << "blank_after_equals" << 36 << 28;
}

void TestEditorTools::optimizeRewritesAndReports() {
    QFETCH(QString, folder);
    QFETCH(int, before);
    QFETCH(int, after);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, fixture("optimize/" + folder + "/input.pgt"));
    h.openFile(file);
    h.dialogs.asked.clear();

    h.click("Optim");

    QCOMPARE(h.dialogs.asked, QStringList{"information|Informacja|" + report(before, after)});
    QCOMPARE(readBytes(file), fixture("optimize/" + folder + "/expected.pgt"));
}

void TestEditorTools::optimizeLeavesTheFieldsAlone() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("zamek.pgt"));
    writeBytes(file, kGame);
    h.openFile(file);
    h.type("NazwaGry", QStringLiteral("niezapisana"));
    h.click("Optim");
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("niezapisana"));
    QCOMPARE(h.line("Copyrights")->text(), QString());
    QVERIFY(!readBytes(file).contains("Autor="));
}

void TestEditorTools::optimizeOfAFileItCannotUseShowsTheError_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("gone since it was opened") << "gone"
                                              << "nie można odczytać pliku %1.";
    QTest::newRow("read-only") << "read-only"
                               << "Unable to write to %1: plik tylko do odczytu.";
}

void TestEditorTools::optimizeOfAFileItCannotUseShowsTheError() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("zamek.pgt"));
    writeBytes(file, kGame);
    h.openFile(file);
    if (kind == "gone")
        QVERIFY(QFile::remove(file));
    else
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    h.dialogs.asked.clear();

    h.click("Optim");

    QCOMPARE(h.dialogs.informations, QStringList()); // no report
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors[0].startsWith(message.arg(file)), qPrintable(h.dialogs.errors[0]));
    QCOMPARE(readBytes(file), kind == "gone" ? QByteArray("<missing>") : kGame);
    QCOMPARE(QDir(h.dir.path()).entryList(QDir::Files).size(), kind == "gone" ? 0 : 1);
}

// --- Test ---

void TestEditorTools::testStartsThePlayerWithThePathAsItsOnlyArgument() {
    EditorHarness h;
    h.dialogs.reallyStart = true;
    const QString record = h.path(QStringLiteral("arguments"));
    writeStandIn(h.path(QStringLiteral("player")), record);
    // A name a shell would take apart or run: it must reach the player as one argument.
    QTemporaryDir work;
    const QString game =
        work.filePath(QStringLiteral("gra \"z\" $(touch zle); `touch zle` 'q'.pgt"));
    writeBytes(game, kGame);
    h.openFile(game);

    h.click("Test");

    QCOMPARE(h.dialogs.started.size(), 1);
    QCOMPARE(h.dialogs.started[0].first, h.path(QStringLiteral("player")));
    // The player runs on its own; the limit only keeps a broken start from hanging the test.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 60000);
    QCOMPARE(recordedArguments(record), QStringList{game});
    QVERIFY(!QFile::exists(work.filePath(QStringLiteral("zle"))));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("zle"))));
    QCOMPARE(h.dialogs.errors, QStringList());
}

void TestEditorTools::testChoosesThePlayer_data() {
    QTest::addColumn<bool>("besideTheEditor");
    QTest::addColumn<bool>("onThePath");
    QTest::addColumn<QString>("expected"); // "editor", "path" or "" for no start
    QTest::newRow("beside the editor first") << true << true << "editor";
    QTest::newRow("else on the PATH") << false << true << "path";
    QTest::newRow("nowhere: nothing, and nothing said") << false << false << "";
}

void TestEditorTools::testChoosesThePlayer() {
    QFETCH(bool, besideTheEditor);
    QFETCH(bool, onThePath);
    QFETCH(QString, expected);
    EditorHarness h;
    QTemporaryDir bin;
    const SearchPath path(bin.path());
    if (besideTheEditor)
        standInBesideTheEditor(h);
    if (onThePath)
        writeStandIn(bin.filePath(QStringLiteral("player")), h.path(QStringLiteral("unused")));
    const QString game = openTheGame(h);
    h.dialogs.asked.clear();

    h.click("Test");

    if (expected.isEmpty()) {
        QCOMPARE(h.dialogs.asked, QStringList());
        return;
    }
    const QString program = expected == "editor" ? h.path(QStringLiteral("player"))
                                                 : bin.filePath(QStringLiteral("player"));
    QCOMPARE(h.dialogs.asked, QStringList{"start|" + program});
    QCOMPARE(h.dialogs.started[0].second, QStringList{game});
}

// Without a game no player starts; the author is told why.
void TestEditorTools::testWithoutAFileDoesNothing() {
    EditorHarness h;
    standInBesideTheEditor(h);
    h.click("Test");
    QCOMPARE(
        h.dialogs.asked,
        QStringList{"information|Informacja|Otwórz najpierw plik gry albo utwórz nowy (Nowy)."});
}

// Test from here: the player gets the paragraph shown and the typed inventory as options before
// the game file; the author is told when the player will not show what the fields show.
void TestEditorTools::testFromHereStartsOnTheParagraphShown_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("told"); // the information shown before the start; empty: none
    QTest::newRow("saved paragraph") << "1" << false << "";
    QTest::newRow("modified paragraph")
        << "1" << true
        << "Zmiany w paragrafie 1 nie są jeszcze zapisane: gra pokaże go takim, jaki jest w "
           "pliku.";
    QTest::newRow("paragraph not in the file yet")
        << "7" << false << "Paragrafu 7 nie ma jeszcze w pliku: gra pokaże pusty paragraf.";
}

void TestEditorTools::testFromHereStartsOnTheParagraphShown() {
    QFETCH(QString, number);
    QFETCH(bool, modify);
    QFETCH(QString, told);
    EditorHarness h;
    h.dialogs.reallyStart = true;
    const QString record = h.path(QStringLiteral("arguments"));
    writeStandIn(h.path(QStringLiteral("player")), record);
    const QString game = openTheGame(h);
    h.selectParagraphForTest(number);
    if (modify) {
        h.type("Tresc", QStringLiteral("nowy"));
        // The author tests the file as saved.
        h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
    }
    const QString inventory = QStringLiteral("miecz, złoty klucz, ");
    h.dialogs.texts.enqueue(inventory);
    h.dialogs.asked.clear();

    h.click("TestTutaj");

    QCOMPARE(h.dialogs.asked.filter(QStringLiteral("asksave|")),
             modify ? QStringList{QStringLiteral("asksave|Niezapisane zmiany|Zapisać zmiany w "
                                                 "paragrafie %1?")
                                      .arg(number)}
                    : QStringList());
    QCOMPARE(h.dialogs.asked.filter(QStringLiteral("text|")).first(),
             QStringLiteral("text|Testuj od paragrafu %1|Ekwipunek na początku testu (może być "
                            "pusty):")
                 .arg(number));
    QCOMPARE(h.dialogs.informations, told.isEmpty() ? QStringList() : QStringList{told});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 60000);
    QCOMPARE(recordedArguments(record),
             (QStringList{"--paragraf", number, "--ekwipunek", inventory, game}));
    QCOMPARE(readBytes(game), kGame); // nothing saved behind the author's back
}

void TestEditorTools::testFromHereWithoutAParagraphSaysSo() {
    EditorHarness h;
    standInBesideTheEditor(h);
    openTheGame(h);
    h.dialogs.asked.clear();
    h.click("TestTutaj");
    QCOMPARE(h.dialogs.informations,
             QStringList{"Wybierz najpierw paragraf o numerze, od którego ma się zacząć test."});
    QVERIFY(h.dialogs.started.isEmpty());
    // Cancelling the inventory starts nothing.
    h.selectParagraphForTest(QStringLiteral("1"));
    h.dialogs.texts.enqueue(std::nullopt);
    h.click("TestTutaj");
    QVERIFY(h.dialogs.started.isEmpty());
}

// A paragraph whose section the player cannot name ("007": the player's 7 is another section)
// is not tested from: the author is told why, and no player starts on another paragraph.
void TestEditorTools::testFromHereOnlyWhereThePlayerCanStart_data() {
    QTest::addColumn<QString>("number");
    QTest::newRow("leading zeros") << "007";
    QTest::newRow("plus sign") << "+7";
    QTest::newRow("no number") << "sala";
}

void TestEditorTools::testFromHereOnlyWhereThePlayerCanStart() {
    QFETCH(QString, number);
    EditorHarness h;
    standInBesideTheEditor(h);
    const QString game = h.path(QStringLiteral("zamek.pgt"));
    writeBytes(game, kGame + "[" + number.toLatin1() + "]\r\nText=Sala\r\n");
    h.openFile(game);
    h.selectParagraphForTest(number);
    QCOMPARE(h.window->shownParagraph(), number);
    h.dialogs.asked.clear();
    h.click("TestTutaj");
    QCOMPARE(h.dialogs.informations,
             QStringList{QStringLiteral("Paragrafu %1 gracz nigdy nie pokaże: numer paragrafu musi "
                                        "być liczbą dziesiętną bez zer na początku, znaku + i "
                                        "odstępów.")
                             .arg(number)});
    QVERIFY(h.dialogs.asked.filter(QStringLiteral("text|")).isEmpty());
    QVERIFY(h.dialogs.started.isEmpty());
}

// The real player: the options start it on the paragraph with the inventory carried in; a
// malformed option ends it with a message and no game.
void TestEditorTools::thePlayerStartsWhereTheOptionsSay() {
    const QString realPlayer = QStringLiteral(VELMORA_BIN "/player");
    QVERIFY2(QFile::exists(realPlayer), "the player program is built with the tree");
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("zamek.pgt"));
    writeBytes(game, kGame);
    const auto run = [&](const QStringList& arguments, QString* err = nullptr) {
        QProcess player;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMORA_PLAYER_PROBE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        player.setProcessEnvironment(environment);
        player.start(realPlayer, arguments);
        // The limit only keeps a broken start from hanging the test.
        if (!player.waitForFinished(60000))
            return std::make_pair(-1, QStringList());
        if (err)
            *err = QString::fromUtf8(player.readAllStandardError());
        return std::make_pair(player.exitCode(),
                              QString::fromUtf8(player.readAllStandardOutput()).split(u'\n'));
    };
    const auto [code, shown] =
        run({"--paragraf", "1", "--ekwipunek", QStringLiteral("złoty klucz "), game});
    QCOMPARE(code, 0);
    const QString screen = shown.join(u'\n');
    QVERIFY2(screen.contains(QStringLiteral("Brama jest zamknięta.")), qPrintable(screen));
    QVERIFY2(screen.contains(QStringLiteral("złoty klucz")), qPrintable(screen));
    // The normal start is unchanged: the start screen.
    const auto [plainCode, plain] = run({game});
    QCOMPARE(plainCode, 0);
    QVERIFY(plain.contains(QStringLiteral("*** ZAMEK ***")));
    QString err;
    const auto [badCode, bad] = run({"--paragraf", "x", game}, &err);
    QCOMPARE(badCode, 2);
    QVERIFY2(err.contains(QStringLiteral("Nieprawidłowy numer paragrafu: x")), qPrintable(err));
    // A number written otherwise than the section names it is refused, not taken for another.
    const auto [zerosCode, zeros] = run({"--paragraf", "007", game}, &err);
    QCOMPARE(zerosCode, 2);
    QVERIFY2(err.contains(QStringLiteral("Nieprawidłowy numer paragrafu: 007")), qPrintable(err));
}

// --- Build ---

void TestEditorTools::buildLeavesThePair_data() {
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("pairThere");
    QTest::newRow("the name as typed, saved or not")
        << QStringLiteral("Wyprawa żółwia") << QStringLiteral("Wyprawa żółwia") << false;
    QTest::newRow("an empty name gives Gra") << QString() << QStringLiteral("Gra") << false;
    // Build and Publish name their files by one rule: what no file name may hold becomes "_".
    QTest::newRow("a slash becomes _")
        << QStringLiteral("Wojna 1939/45") << QStringLiteral("Wojna 1939_45") << false;
    QTest::newRow("an existing pair is replaced")
        << QStringLiteral("Zamek") << QStringLiteral("Zamek") << true;
}

void TestEditorTools::buildLeavesThePair() {
    QFETCH(QString, nameField);
    QFETCH(QString, fileName);
    QFETCH(bool, pairThere);
    EditorHarness h;
    const QByteArray player = "#!/bin/sh\necho player\n";
    writeBytes(h.path(QStringLiteral("player")), player);
    QFile::setPermissions(h.path(QStringLiteral("player")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString game = h.path(QStringLiteral("roboczy.pgt"));
    writeBytes(game, kGame);
    h.openFile(game);
    h.type("NazwaGry", nameField);
    QTemporaryDir target;
    const QString base = target.filePath(fileName);
    if (pairThere) {
        writeBytes(base, "an older player, longer than the new one ...............");
        writeBytes(base + ".pgt", "[Glowne]\r\nNazwa=stara\r\n");
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    }
    h.dialogs.folders.enqueue(target.path());
    // A name typed but not saved is asked about first; the author builds the file as saved.
    const bool modified = h.window->windowTitle().startsWith(QLatin1Char('*'));
    if (modified)
        h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
    h.dialogs.asked.clear();

    h.click("Buduj");

    QStringList expected = {kFolderQuestion, "information|Informacja|" + kBuilt};
    if (modified)
        expected.prepend(QStringLiteral("asksave|Niezapisane zmiany|Zapisać zmiany w ustawieniach "
                                        "gry?"));
    QCOMPARE(h.dialogs.asked, expected);
    QCOMPARE(readBytes(base), player);
    QVERIFY(runnable(base));
    QCOMPARE(readBytes(base + ".pgt"), kGame); // the file as last written
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestEditorTools::buildRemembersTheLastFolder() {
    EditorHarness h;
    standInBesideTheEditor(h);
    const QString game = openTheGame(h);
    QTemporaryDir first, second;
    h.dialogs.folders.enqueue(first.path());
    h.dialogs.folders.enqueue(QString()); // cancelled: the folder stays as it was
    h.dialogs.folders.enqueue(second.path());
    h.dialogs.folders.enqueue(QString());
    h.dialogs.asked.clear();
    for (int i = 0; i < 4; ++i)
        h.click("Buduj");
    QCOMPARE(h.dialogs.asked,
             QStringList({kFolderQuestion, "information|Informacja|" + kBuilt,
                          kFolderQuestion + first.path(), kFolderQuestion + first.path(),
                          "information|Informacja|" + kBuilt, kFolderQuestion + second.path()}));
}

void TestEditorTools::buildCancelledWritesNothing() {
    EditorHarness h;
    standInBesideTheEditor(h);
    const QString game = openTheGame(h);
    h.dialogs.folders.enqueue(QString());
    h.dialogs.asked.clear();
    h.click("Buduj");
    QCOMPARE(h.dialogs.asked, QStringList{kFolderQuestion});
    QCOMPARE(QDir(h.dir.path()).entryList(QDir::Files).size(), 2);
}

// Without a game nothing is built and no folder asked for; the author is told why.
void TestEditorTools::buildWithoutAFileShowsNoDialog() {
    EditorHarness h;
    h.click("Buduj");
    QCOMPARE(
        h.dialogs.asked,
        QStringList{"information|Informacja|Otwórz najpierw plik gry albo utwórz nowy (Nowy)."});
}

void TestEditorTools::buildSaysWhichCopyFailed_data() {
    QTest::addColumn<bool>("playerThere");
    QTest::addColumn<bool>("gameThere");
    QTest::newRow("no player beside the editor") << false << true;
    QTest::newRow("game file gone") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestEditorTools::buildSaysWhichCopyFailed() {
    QFETCH(bool, playerThere);
    QFETCH(bool, gameThere);
    EditorHarness h;
    if (playerThere)
        standInBesideTheEditor(h);
    const QString game = openTheGame(h);
    if (!gameThere)
        QVERIFY(QFile::remove(game));
    h.type("NazwaGry", QStringLiteral("Zamek"));
    QTemporaryDir target;
    h.dialogs.folders.enqueue(target.path());
    if (h.window->windowTitle().startsWith(QLatin1Char('*')))
        h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No); // build the file as saved
    h.dialogs.asked.clear();

    h.click("Buduj");

    QCOMPARE(h.dialogs.informations, QStringList()); // no success message
    QCOMPARE(h.dialogs.errors.size(), 1);
    const QString message = h.dialogs.errors[0];
    QVERIFY2(h.dialogs.asked.last().startsWith("error|VelmoraZadev|"), qPrintable(message));
    QCOMPARE(message.contains("programu gracza"), !playerThere);
    QCOMPARE(message.contains("pliku gry"), !gameThere);
    QVERIFY2(message.contains("nie ma takiego pliku ani katalogu"), qPrintable(message));
    // The copy that could be made was made.
    QCOMPARE(QFile::exists(target.filePath(QStringLiteral("Zamek"))), playerThere);
    QCOMPARE(QFile::exists(target.filePath(QStringLiteral("Zamek.pgt"))), gameThere);
}

// The built folder plays by itself: the copied player, started from there with no argument,
// finds the game by its own name. The real player reports what it shows through its test hook
// (VELMORA_PLAYER_PROBE: print the caption and the screen after start-up, then end).
void TestEditorTools::builtPlayerPlaysItsGameWithoutAnArgument() {
    const QString realPlayer = QStringLiteral(VELMORA_BIN "/player");
    QVERIFY2(QFile::exists(realPlayer), "the player program is built with the tree");
    EditorHarness h;
    QVERIFY(QFile::copy(realPlayer, h.path(QStringLiteral("player"))));
    const QString game = h.path(QStringLiteral("roboczy.pgt"));
    writeBytes(game, kGame);
    h.openFile(game);
    h.type("NazwaGry", QStringLiteral("Wyprawa żółwia")); // not saved: names the files only
    QTemporaryDir target, elsewhere;
    h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
    h.dialogs.folders.enqueue(target.path());
    h.click("Buduj");
    QCOMPARE(h.dialogs.informations, QStringList{kBuilt});

    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_PLAYER_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player.setProcessEnvironment(environment);
    player.setWorkingDirectory(elsewhere.path());
    player.start(target.filePath(QStringLiteral("Wyprawa żółwia")), {});
    // The limit only keeps a broken start from hanging the test.
    QVERIFY(player.waitForFinished(60000));
    QCOMPARE(player.exitCode(), 0);
    const QStringList shown = QString::fromUtf8(player.readAllStandardOutput()).split(u'\n');
    QVERIFY2(shown.size() > 2, qPrintable(shown.join(u'\n')));
    QCOMPARE(shown[0], QStringLiteral("Zamek żółw")); // the caption: the game's saved name
    QCOMPARE(shown[1], QStringLiteral("*** ZAMEK ***"));
    QVERIFY2(shown.contains(QStringLiteral("1 > Wejdź")), qPrintable(shown.join(u'\n')));
}

QTEST_MAIN(TestEditorTools)
#include "tst_editor_tools.moc"
