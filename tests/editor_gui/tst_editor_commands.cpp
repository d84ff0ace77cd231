// The editor's commands on the game file, driven as an author drives them: New, Open, Save, the
// list refresh, and the paragraph tab (load, Add, Delete, Save paragraph), with the exact bytes of
// the file after each.
#include "EditorHarness.h"

#include "Cp1250Input.h"
#include "Engine.h"
#include "FilePath.h"
#include "FolderNameRows.h"
#include "GameText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Kept as a QByteArray so that appending it in fullGame joins byte arrays and each appended line
// ends in the two bytes CR LF.
const QByteArray kCrlf = "\r\n";

// A game file as the editor writes it: every key, Windows-1250, CR LF.
QByteArray fullGame(const QByteArray& value, const QByteArray& text) {
    // The [Glowne] header takes the same value under its four text keys, so any byte the value
    // holds has to survive in every one of them.
    QByteArray g = "[Glowne]\r\nAutor=" + value + "\r\nNazwa=" + value + "\r\nStronaWWW=" + value +
                   "\r\nEMail=" + value + "\r\n";
    // Three numbered header lines, Naglowek1 to Naglowek3, each holding the value.
    for (int i = 1; i <= 3; ++i)
        g += "Naglowek" + QByteArray::number(i) + "=" + value + kCrlf;
    // Naglowek is fixed at 0 so the check box state does not depend on the value. Data takes
    // kStamp, so the round-trip comparison matches only if Save writes that same stamp.
    g += "Naglowek=0\r\nData=" + kStamp.toLatin1() + kCrlf + "[0]\r\n";
    // The start section [0] gets ten Linia keys, Linia1 to Linia10.
    for (int i = 1; i <= 10; ++i)
        g += "Linia" + QByteArray::number(i) + "=" + value + kCrlf;
    for (const char* k : {"Pierwsza", "Druga", "Trzecia", "Czwarta"})
        g += QByteArray(k) + "=" + value + kCrlf;
    // The targets take the value as well, so a target is stored as text and never parsed as a
    // number.
    for (const char* k : {"PierwszaNr", "DrugaNr", "TrzeciaNr", "CzwartaNr"})
        g += QByteArray(k) + "=" + value + kCrlf;
    // Only Text takes the separate text argument; the eleven keys after it follow the order in
    // which saveParagraphWritesTheTwelveEntries expects Save paragraph to write a new section.
    g += "[1]\r\nText=" + text + kCrlf;
    for (const char* k : {"Dodaj", "Usun1", "Usun2", "Pierwsza", "Druga", "Trzecia", "Czwarta",
                          "PierwszaNr", "DrugaNr", "TrzeciaNr", "CzwartaNr"})
        g += QByteArray(k) + "=" + value + kCrlf;
    return g;
}

// A small game with keys deliberately missing: [0] leads to paragraph 1, which gives [klucz] and
// leads to 12. Paragraph 12 removes it and has a non-ASCII Windows-1250 byte in its text. The
// literal is split after \x9C because a hex escape would otherwise take the following 'c' as
// another hex digit.
const QByteArray kTwoParagraphs = "[Glowne]\r\nNazwa=Zamek\r\n[0]\r\nPierwsza=Nowa gra\r\n"
                                  "PierwszaNr=1\r\n[1]\r\nText=jeden\r\nDodaj=[klucz]\r\n"
                                  "PierwszaNr=12\r\n[12]\r\nText=dwana\x9C"
                                  "cie\r\nUsun1=[klucz]\r\n";

} // namespace

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows that the
// same-named case reads with QFETCH or QTEST. Every case builds its own EditorHarness, so no state
// carries over between cases or rows.
class TestEditorCommands : public QObject {
    Q_OBJECT
private slots:
    void newThenSaveWritesTheReferenceFile();
    void newKeepsTheCheckBoxAndTheSelectorList();
    void newCancelledChangesNothing();
    void openShowsDefaultsOfMissingKeys_data();
    void openShowsDefaultsOfMissingKeys();
    void checkBoxFollowsTheHeaderEntry_data();
    void checkBoxFollowsTheHeaderEntry();
    void listsAreSortedAsTextWithoutStartAndTitle();
    void openKeepsTheParagraphTab();
    void typingIntoTheSelectorLoadsEachPrefix();
    void pickingFromTheListLoads();
    void leavingTheSelectorDoesNotLoadAgain();
    void addCreatesAnEmptyParagraph();
    void addAsksAboutANumberThePlayerNeverShows_data();
    void addAsksAboutANumberThePlayerNeverShows();
    void addOnAnExistingNumberOnlySelectsIt();
    void addCancelledOrEmptyDoesNothing_data();
    void addCancelledOrEmptyDoesNothing();
    void addOfANameTheFileCannotHoldShowsAnError();
    void deleteAsksAndErases_data();
    void deleteAsksAndErases();
    void saveParagraphWritesTheTwelveEntries();
    void lineBreaksBecomeBlanks();
    void charactersOutsideWindows1250AreRefused();
    void readOnlyFileShowsTheErrorAndLosesNothing_data();
    void readOnlyFileShowsTheErrorAndLosesNothing();
    void nothingHappensWithoutACurrentFile();
    void tenThousandParagraphsAreAllListed();
    void longValuesRoundTripByteForByte();
    void aGameWrittenFromNewPlaysInThePlayer();
    void aGameInAFolderOfAnyNameOpensAndSaves_data();
    void aGameInAFolderOfAnyNameOpensAndSaves();
};

// New followed by Save must produce exactly the bytes of the reference fixture, so key order,
// encoding and line endings all count.
void TestEditorCommands::newThenSaveWritesTheReferenceFile() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("zamek.pgt"));
    h.newFile(file);
    QCOMPARE(h.line("NazwaPliku")->text(), file);
    QVERIFY(!QFile::exists(file)); // New writes nothing
    h.type("Copyrights", QStringLiteral("autor gry"));
    // Every letter here exists in Windows-1250, so each one must be stored as a single byte and
    // nothing may be dropped.
    h.type("NazwaGry", QStringLiteral("Zażółć gęślą jaźń"));
    h.type("Naglowek1", QStringLiteral("*** ZAMEK ***"));
    h.type("Linia1", QStringLiteral("+-----------+"));
    h.type("Linia2", QStringLiteral("|   ZAMEK   |"));
    h.type("Pierwsza", QStringLiteral("Nowa gra"));
    h.type("Trzecia", QStringLiteral("Koniec"));
    h.type("PierwszaNr", QStringLiteral("1"));
    // -1 is the target that ends the game; aGameWrittenFromNewPlaysInThePlayer shows the engine's
    // onEnd firing on it.
    h.type("TrzeciaNr", QStringLiteral("-1"));
    h.click("Zapisz");
    QCOMPARE(readBytes(file), fixture(QStringLiteral("editor_new_save/expected.pgt")));
    QVERIFY(h.dialogs.errors.isEmpty());
}

// New after an Open clears the fields and the targets, but it leaves the check box and the
// selector's item list as the previous file left them.
void TestEditorCommands::newKeepsTheCheckBoxAndTheSelectorList() {
    EditorHarness h;
    const QString first = h.path(QStringLiteral("a.pgt"));
    // mid(10) drops the 10-byte "[Glowne]\r\n" from kTwoParagraphs. The result is one [Glowne]
    // line followed by Naglowek=0, and the rest of the game is unchanged.
    writeBytes(first, "[Glowne]\r\nNaglowek=0\r\n" + kTwoParagraphs.mid(10));
    h.openFile(first);
    QVERIFY(!h.find<QCheckBox>("NaglowekJest")->isChecked());
    h.selectParagraphForTest("1");
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("jeden"));

    const QString second = h.path(QStringLiteral("b.pgt"));
    h.newFile(second);
    QCOMPARE(h.line("NazwaPliku")->text(), second);
    for (const char* name :
         {"NazwaGry", "Copyrights", "Linia1", "Pierwsza", "DodajPrzedmiot", "PrzedmiotUsun1"})
        QCOMPARE(h.line(name)->text(), QString());
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QString());
    // Unlike the selector, the eight target boxes are both emptied and left with no items.
    for (const char* name : {"PierwszaNr", "DrugaNr", "PierwszaNr2", "CzwartaNr2"}) {
        QCOMPARE(h.combo(name)->currentText(), QString());
        QCOMPARE(h.combo(name)->count(), 0);
    }
    QCOMPARE(h.combo("NumerParagrafu")->currentText(), QString());
    QCOMPARE(h.combo("NumerParagrafu")->count(), 2); // the previous file's numbers stay offered
    // The box stays unticked here, although opening a file without Naglowek ticks it.
    QVERIFY(!h.find<QCheckBox>("NaglowekJest")->isChecked());
    QVERIFY(!QFile::exists(second));
}

// A cancelled New changes nothing: emptied fields over the file still open would let the next
// Save write them over it.
void TestEditorCommands::newCancelledChangesNothing() {
    // The file is opened first so that a New with no file name can be checked against a real
    // current file.
    EditorHarness h;
    const QString file = h.path(QStringLiteral("a.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("Zamek"));
    // New given no file name must leave the current file name, the fields and the bytes on disk
    // untouched.
    h.newFile(QString());
    QCOMPARE(h.line("NazwaPliku")->text(), file);
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("Zamek"));
    QCOMPARE(readBytes(file), kTwoParagraphs);
    QVERIFY(h.dialogs.drained());
}

// Each row gives the file bytes and the text four fields must show after Open. A missing key shows
// the default "Brak autora" or "Gra bez nazwy" where one exists, and an empty string otherwise.
void TestEditorCommands::openShowsDefaultsOfMissingKeys_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("logo10");
    QTest::addColumn<QString>("target4");
    QTest::newRow("no file content") << QByteArray() << "Brak autora"
                                     << "Gra bez nazwy"
                                     << ""
                                     << ""
                                     << "";
    // The section name is matched in any letter case, LF line ends are read too, and the leading
    // blank of " l" is kept.
    QTest::newRow("lf, some keys")
        << QByteArray("[glowne]\nStronaWWW=www.x.pl\n[0]\nLinia10= l\n") << "Brak autora"
        << "Gra bez nazwy"
        << "www.x.pl"
        << " l"
        << "";
    // An entry that is present but empty reads as empty and does not fall back to a default. "007"
    // stays text with its zeros.
    QTest::newRow("empty entries read empty")
        << QByteArray("[Glowne]\r\nAutor=\r\nNazwa=\r\n[0]\r\nCzwartaNr=007\r\n") << ""
        << ""
        << ""
        << ""
        << "007";
    // Keys before any section header and comment lines reach no field.
    QTest::newRow("no sections") << QByteArray("Autor=x\r\n; comment\r\n") << "Brak autora"
                                 << "Gra bez nazwy"
                                 << ""
                                 << ""
                                 << "";
    // These bytes are read as Windows-1250, and the row expects them to come out as "Łódź".
    QTest::newRow("windows-1250 text")
        << QByteArray("[Glowne]\r\nAutor=\xA3\xF3\x64\x9F\r\n") << "Łódź"
        << "Gra bez nazwy"
        << ""
        << ""
        << "";
}

void TestEditorCommands::openShowsDefaultsOfMissingKeys() {
    QFETCH(QByteArray, content);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, content);
    h.openFile(file);
    // QTEST compares against the current row's column of the same name.
    QTEST(h.line("Copyrights")->text(), "author");
    QTEST(h.line("NazwaGry")->text(), "name");
    QTEST(h.line("Strona")->text(), "page");
    QCOMPARE(h.line("Mail")->text(), QString());
    QTEST(h.line("Linia10")->text(), "logo10");
    QTEST(h.combo("CzwartaNr")->currentText(), "target4");
    // No row holds a Naglowek entry, and a missing entry ticks the box (see
    // checkBoxFollowsTheHeaderEntry).
    QVERIFY(h.find<QCheckBox>("NaglowekJest")->isChecked());
    QCOMPARE(readBytes(file), content); // Open writes nothing
}

// Only entries that read as zero untick the box, including the "$0" hex form. A missing, empty or
// non-numeric entry ticks it, just like 1 or 2.
void TestEditorCommands::checkBoxFollowsTheHeaderEntry_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("0") << QByteArray("Naglowek=0\r\n") << false;
    QTest::newRow("hex 0") << QByteArray("Naglowek=$0\r\n") << false;
    QTest::newRow("1") << QByteArray("Naglowek=1\r\n") << true;
    QTest::newRow("2") << QByteArray("Naglowek=2\r\n") << true;
    QTest::newRow("missing") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray("Naglowek=\r\n") << true;
    QTest::newRow("non-numeric") << QByteArray("Naglowek=nie\r\n") << true;
}

void TestEditorCommands::checkBoxFollowsTheHeaderEntry() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, ticked);
    EditorHarness h;
    auto* box = h.find<QCheckBox>("NaglowekJest");
    box->setChecked(!ticked); // the opposite of what Open must leave
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, "[Glowne]\r\n" + entry);
    h.openFile(file);
    QCOMPARE(box->isChecked(), ticked);
}

// Sections named glowne in any letter case and section 0 are left out of the list, even when
// repeated. The rest are sorted as strings, not as numbers: "007" < "10" < "2" < "abc".
void TestEditorCommands::listsAreSortedAsTextWithoutStartAndTitle() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, "[glowne]\r\n[007]\r\n[abc]\r\n[Glowne]\r\nNazwa=x\r\n[10]\r\n[0]\r\n[2]\r\n"
                     "[GLOWNE]\r\n");
    h.openFile(file);
    const QStringList expected = {"007", "10", "2", "abc"};
    QCOMPARE(h.window->paragraphNumbers(), expected);
    // All eight target boxes and the paragraph selector must show the same four items in the same
    // order.
    for (const char* name : {"PierwszaNr", "DrugaNr", "TrzeciaNr", "CzwartaNr", "PierwszaNr2",
                             "DrugaNr2", "TrzeciaNr2", "CzwartaNr2", "NumerParagrafu"}) {
        QComboBox* box = h.combo(name);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, expected);
    }
    // One list behind all nine boxes.
    QCOMPARE(h.combo("PierwszaNr")->model(), h.combo("CzwartaNr2")->model());
}

// A reopen clears the selector's text but keeps the fields of the paragraph already loaded. The
// start tab is reread from the file because the edit was dropped.
void TestEditorCommands::openKeepsTheParagraphTab() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest("12");
    h.type("PierwszaNr", QStringLiteral("abc")); // a start-tab target the refresh must keep
    h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No); // the edit is dropped
    h.openFile(file);
    QCOMPARE(h.combo("NumerParagrafu")->currentText(), QString());
    // [klucz] is paragraph 12's Usun1, still on show after the reopen.
    QCOMPARE(h.line("PrzedmiotUsun1")->text(), QStringLiteral("[klucz]"));
    QCOMPARE(h.combo("PierwszaNr")->currentText(), QStringLiteral("1"));
}

// Each keystroke loads the section that the selector's current text names, and missing keys of
// that section read as empty.
void TestEditorCommands::typingIntoTheSelectorLoadsEachPrefix() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    auto* selector = h.combo("NumerParagrafu");
    auto* text = h.find<velmora::gui::ParagraphTextEdit>("Tresc");
    // The selector's tab is shown and the selector focused so that the key clicks reach it.
    h.showTabOf(selector);
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_1);
    QCOMPARE(text->text(), QStringLiteral("jeden"));
    QCOMPARE(h.line("DodajPrzedmiot")->text(), QStringLiteral("[klucz]"));
    QCOMPARE(h.combo("PierwszaNr2")->currentText(), QStringLiteral("12"));
    // "12" loads paragraph 12, which has no Dodaj and no PierwszaNr, so both fields empty while
    // Usun1 fills.
    QTest::keyClick(selector, Qt::Key_2);
    QCOMPARE(selector->currentText(), QStringLiteral("12"));
    QCOMPARE(text->text(), QStringLiteral("dwanaście"));
    QCOMPARE(h.line("DodajPrzedmiot")->text(), QString());
    QCOMPARE(h.line("PrzedmiotUsun1")->text(), QStringLiteral("[klucz]"));
    QCOMPARE(h.combo("PierwszaNr2")->currentText(), QString());
    QTest::keyClick(selector, Qt::Key_3); // "123" names no section: the fields empty
    QCOMPARE(text->text(), QString());
    // Backspace takes the text back to "12", and paragraph 12 loads again.
    QTest::keyClick(selector, Qt::Key_Backspace);
    QCOMPARE(text->text(), QStringLiteral("dwanaście"));
    // Emptying the selector leaves the fields as they are.
    QTest::keyClick(selector, Qt::Key_Backspace);
    QTest::keyClick(selector, Qt::Key_Backspace);
    QCOMPARE(selector->currentText(), QString());
    // The first backspace made "1", which loaded paragraph 1. The empty text that followed left it
    // on show.
    QCOMPARE(text->text(), QStringLiteral("jeden"));
    // Loading only reads; the file keeps every byte.
    QCOMPARE(readBytes(file), kTwoParagraphs);
}

void TestEditorCommands::pickingFromTheListLoads() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    auto* selector = h.combo("NumerParagrafu");
    h.showTabOf(selector);
    selector->setFocus();
    // With no current item, Down moves to the first item, "1", and loads it; the next Down moves
    // to "12".
    QTest::keyClick(selector, Qt::Key_Down);
    QCOMPARE(selector->currentText(), QStringLiteral("1"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("jeden"));
    QTest::keyClick(selector, Qt::Key_Down);
    QCOMPARE(selector->currentText(), QStringLiteral("12"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("dwanaście"));
    // With the mouse, from the open list.
    selector->showPopup();
    QAbstractItemView* view = selector->view();
    // The popup's view must be on screen before its item rectangles are valid for a click.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(selector->currentText(), QStringLiteral("1"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("jeden"));
}

// A paragraph loads when the selector's text changes, not when focus leaves the selector.
void TestEditorCommands::leavingTheSelectorDoesNotLoadAgain() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest(QStringLiteral("1"));
    auto* text = h.find<velmora::gui::ParagraphTextEdit>("Tresc");
    QCOMPARE(text->text(), QStringLiteral("jeden"));
    // Another writer changes the paragraph; a load now would show it.
    velmora::ProfileStore(velmora::gui::nativePath(file)).WriteString("1", "Text", "inny");
    // Clicking into the text box takes focus away from the selector. The text still shows "jeden",
    // not the value written behind the editor's back.
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    QVERIFY(text->hasFocus());
    QCOMPARE(text->text(), QStringLiteral("jeden"));
    // Nor after a command set the selector's text.
    h.dialogs.texts.enqueue(QStringLiteral("12"));
    h.click("Dodaj");
    h.combo("NumerParagrafu")->setFocus();
    text->setFocus();
    QCOMPARE(text->text(), QStringLiteral("dwanaście"));
    QVERIFY(h.dialogs.errors.isEmpty());
}

// Add appends an empty section, selects it, empties the paragraph fields and refreshes the list.
// gameFileWritten fires once for the single write.
void TestEditorCommands::addCreatesAnEmptyParagraph() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest("1");
    // The spy is attached after Open so that it counts only the writes Add makes.
    QSignalSpy written(&h.window->host(), &velmora::editor::EditorHost::gameFileWritten);
    h.dialogs.texts.enqueue(QStringLiteral("5"));
    h.click("Dodaj");
    QCOMPARE(h.dialogs.asked.last(),
             QStringLiteral("text|Dodaj paragraf|Podaj numer nowego paragrafu"));
    // The number dialog is asked to take at most 255 characters.
    QCOMPARE(h.dialogs.maxLengthAsked, 255);
    QCOMPARE(readBytes(file), kTwoParagraphs + "[5]\r\nText=\r\n");
    QCOMPARE(h.combo("NumerParagrafu")->currentText(), QStringLiteral("5"));
    // The refreshed list is sorted as text, so "5" comes after "12".
    QCOMPARE(h.window->paragraphNumbers(), (QStringList{"1", "12", "5"}));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QString());
    QCOMPARE(h.line("DodajPrzedmiot")->text(), QString());
    QCOMPARE(written.count(), 1);
}

// A new paragraph the player could never show ("007" is not its 7) is asked about first, in the
// words Test from here uses; a plain number is added without a question.
void TestEditorCommands::addAsksAboutANumberThePlayerNeverShows_data() {
    // number is what the author types, asked says whether the question must appear, and insist is
    // the answer to it.
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("insist");
    // "007", "+7" and "sala" each get two rows, one confirming the question and one refusing it. A
    // plain "7" is added without being asked.
    for (const char* number : {"007", "+7", "sala"}) {
        QTest::addRow("%s, added anyway", number) << QString::fromLatin1(number) << true << true;
        QTest::addRow("%s, not added", number) << QString::fromLatin1(number) << true << false;
    }
    QTest::newRow("7") << QStringLiteral("7") << false << false;
}

void TestEditorCommands::addAsksAboutANumberThePlayerNeverShows() {
    QFETCH(QString, number);
    QFETCH(bool, asked);
    QFETCH(bool, insist);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    // Open's own dialogs are cleared so that only Add's questions are checked.
    h.dialogs.asked.clear();
    h.dialogs.texts.enqueue(number);
    // A confirm answer is queued only for the rows where the question is expected.
    if (asked)
        h.dialogs.confirms.enqueue(insist);
    h.click("Dodaj");
    const QString question =
        QStringLiteral("confirm|Dodaj paragraf|Paragrafu %1 gracz nigdy nie pokaże: numer "
                       "paragrafu musi być liczbą dziesiętną bez zer na początku, znaku + i "
                       "odstępów. Dodać go mimo to?")
            .arg(number);
    QCOMPARE(h.dialogs.asked.contains(question), asked);
    // The paragraph is added when no question came or when the author insisted; the shown
    // paragraph is then that number, and otherwise empty.
    const bool added = !asked || insist;
    QCOMPARE(readBytes(file).contains("[" + number.toLatin1() + "]\r\nText=\r\n"), added);
    QCOMPARE(h.window->shownParagraph(), added ? number : QString());
    QVERIFY(h.dialogs.drained());
}

// An existing number is selected and loaded. Nothing is written, and gameFileWritten does not
// fire.
void TestEditorCommands::addOnAnExistingNumberOnlySelectsIt() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    QSignalSpy written(&h.window->host(), &velmora::editor::EditorHost::gameFileWritten);
    h.dialogs.texts.enqueue(QStringLiteral("12"));
    h.click("Dodaj");
    QCOMPARE(readBytes(file), kTwoParagraphs);
    QCOMPARE(h.combo("NumerParagrafu")->currentText(), QStringLiteral("12"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("dwanaście"));
    QCOMPARE(written.count(), 0);
}

void TestEditorCommands::addCancelledOrEmptyDoesNothing_data() {
    // An empty optional answers the dialog as cancelled, while an empty string answers it with
    // nothing typed. In both cases the file and the selection must stay as they were.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
}

void TestEditorCommands::addCancelledOrEmptyDoesNothing() {
    QFETCH(std::optional<QString>, answer);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest("1");
    h.dialogs.texts.enqueue(answer);
    h.click("Dodaj");
    QCOMPARE(readBytes(file), kTwoParagraphs);
    QCOMPARE(h.combo("NumerParagrafu")->currentText(), QStringLiteral("1"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("jeden"));
}

// "5]" holds a closing bracket, so it cannot stand as a section name. Add reports one error and
// neither writes nor refreshes the list.
void TestEditorCommands::addOfANameTheFileCannotHoldShowsAnError() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.dialogs.texts.enqueue(QStringLiteral("5]"));
    h.click("Dodaj");
    QCOMPARE(h.dialogs.errors.size(), 1);
    QCOMPARE(readBytes(file), kTwoParagraphs);
    QCOMPARE(h.window->paragraphNumbers(), (QStringList{"1", "12"}));
}

void TestEditorCommands::deleteAsksAndErases_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Delete asks with the selected number. OK removes section [1] with all its entries, and Cancel
// leaves the file and the selection alone.
void TestEditorCommands::deleteAsksAndErases() {
    QFETCH(bool, ok);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest("1");
    h.dialogs.confirms.enqueue(ok);
    h.click("Usun");
    QCOMPARE(h.dialogs.asked.last(),
             QStringLiteral("confirm|Confirm|Czy chcesz na stałe usunąć paragraf o numerze: 1 ?"));
    if (ok) {
        QCOMPARE(readBytes(file),
                 QByteArray("[Glowne]\r\nNazwa=Zamek\r\n[0]\r\nPierwsza=Nowa gra\r\n"
                            "PierwszaNr=1\r\n[12]\r\nText=dwana\x9C"
                            "cie\r\n"
                            "Usun1=[klucz]\r\n"));
        // After the delete the selector is empty and the refreshed list holds only "12".
        QCOMPARE(h.combo("NumerParagrafu")->currentText(), QString());
        QCOMPARE(h.window->paragraphNumbers(), QStringList{"12"});
        // The fields still show the deleted paragraph; Save paragraph now does nothing.
        QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("jeden"));
        const QByteArray after = readBytes(file);
        // With no paragraph selected, Save paragraph must leave the file byte for byte as it was.
        h.click("Zapisz2");
        QCOMPARE(readBytes(file), after);
    } else {
        QCOMPARE(readBytes(file), kTwoParagraphs);
        QCOMPARE(h.combo("NumerParagrafu")->currentText(), QStringLiteral("1"));
    }
}

// Save paragraph rewrites entries already in the section in place (Text, Dodaj, PierwszaNr) and
// appends the missing ones in save order. Empty fields become empty entries rather than being
// removed, which is why paragraph 12's Usun1 becomes Usun1= in paragraph 1.
void TestEditorCommands::saveParagraphWritesTheTwelveEntries() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest("1");
    h.type("Tresc", QStringLiteral("Stoisz przed bramą zamku."));
    h.type("Pierwsza2", QStringLiteral("Otwórz bramę"));
    h.type("DrugaNr2", QStringLiteral("0"));
    h.type("PrzedmiotUsun2", QStringLiteral("[miecz]"));
    h.click("Zapisz2");
    QCOMPARE(
        readBytes(file),
        QByteArray("[Glowne]\r\nNazwa=Zamek\r\n[0]\r\nPierwsza=Nowa gra\r\nPierwszaNr=1\r\n"
                   "[1]\r\nText=Stoisz przed bram\xB9 zamku.\r\nDodaj=[klucz]\r\n"
                   "PierwszaNr=12\r\nUsun1=\r\nUsun2=[miecz]\r\nPierwsza=Otw\xF3rz bram\xEA\r\n"
                   "Druga=\r\nTrzecia=\r\nCzwarta=\r\nDrugaNr=0\r\nTrzeciaNr=\r\nCzwartaNr=\r\n"
                   "[12]\r\nText=dwana\x9C"
                   "cie\r\nUsun1=[klucz]\r\n"));
    // A number that names no section: the section is created after the last one.
    h.selectParagraphForTest("7");
    h.type("Tresc", QStringLiteral("siedem"));
    h.click("Zapisz2");
    QVERIFY(readBytes(file).endsWith(
        "[7]\r\nText=siedem\r\nDodaj=\r\nUsun1=\r\nUsun2=\r\nPierwsza=\r\nDruga=\r\nTrzecia=\r\n"
        "Czwarta=\r\nPierwszaNr=\r\nDrugaNr=\r\nTrzeciaNr=\r\nCzwartaNr=\r\n"));
    QCOMPARE(h.window->paragraphNumbers(), (QStringList{"1", "12"})); // no refresh
}

// Return alone adds no line break and Ctrl+Return adds one. An inserted CR LF becomes a single
// break: "\r\nd" shows as "\nd".
void TestEditorCommands::lineBreaksBecomeBlanks() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, "[1]\r\nText=x\r\n");
    h.openFile(file);
    h.selectParagraphForTest("1");
    auto* text = h.find<velmora::gui::ParagraphTextEdit>("Tresc");
    h.type("Tresc", QStringLiteral("a"));
    QTest::keyClick(text, Qt::Key_Return); // not a line break
    QTest::keyClicks(text, QStringLiteral("b"));
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("c"));
    text->insertPlainText(QStringLiteral("\r\nd\ne"));
    QCOMPARE(text->text(), QStringLiteral("ab\nc\nd\ne"));
    h.line("Pierwsza2")->insert(QStringLiteral("x\r\ny\nz")); // as a paste puts it there
    h.click("Zapisz2");
    // Each line break, whether from the text box or the line edit, is written as one blank, since
    // a value must stay on its line.
    QVERIFY(readBytes(file).startsWith("[1]\r\nText=ab c d e\r\nDodaj=\r\n"));
    QVERIFY(readBytes(file).contains("\r\nPierwsza=x y z\r\n"));
}

// A character outside Windows-1250 is removed as it is typed and named in the status bar.
// Characters around it are kept.
void TestEditorCommands::charactersOutsideWindows1250AreRefused() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    h.newFile(file);
    h.type("NazwaGry", QStringLiteral("a\u2603ż"));
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("aż"));
    QVERIFY(h.find<QStatusBar>("Stan")->currentMessage().contains(QStringLiteral("\u2603")));
    h.dialogs.texts.enqueue(QStringLiteral("1")); // a paragraph for the text box to hold
    h.click("Dodaj");
    // The message from the first field is cleared, so the next check sees only the message from
    // the text box.
    h.find<QStatusBar>("Stan")->clearMessage();
    h.type("Tresc", QStringLiteral("x\u4e2dy"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QStringLiteral("xy"));
    QVERIFY(h.find<QStatusBar>("Stan")->currentMessage().contains(QStringLiteral("\u4e2d")));
    h.click("Zapisz");
    // The kept ż is written as a single byte.
    QVERIFY(readBytes(file).contains("Nazwa=a\xBF\r\n"));
}

void TestEditorCommands::readOnlyFileShowsTheErrorAndLosesNothing_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("Save") << QByteArray("Zapisz");
    QTest::newRow("Save paragraph") << QByteArray("Zapisz2");
    QTest::newRow("Add") << QByteArray("Dodaj");
    QTest::newRow("Delete") << QByteArray("Usun");
}

// With the file read-only, each writing command shows one error and leaves the file unchanged. The
// fields keep what was typed, and a later Save succeeds.
void TestEditorCommands::readOnlyFileShowsTheErrorAndLosesNothing() {
    QFETCH(QByteArray, command);
    EditorHarness h;
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, kTwoParagraphs);
    h.openFile(file);
    h.selectParagraphForTest("1");
    h.type("NazwaGry", QStringLiteral("Nowa nazwa"));
    h.type("Tresc", QStringLiteral("nowy tekst"));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // These answers serve Add's number and Delete's confirmation; Save and Save paragraph ask for
    // neither.
    h.dialogs.texts.enqueue(QStringLiteral("9"));
    h.dialogs.confirms.enqueue(true);
    // Add and Delete ask about the modified paragraph first; No lets them go on to their write.
    if (command == "Dodaj" || command == "Usun")
        h.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
    h.click(command.constData());
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.first().contains(QStringLiteral("Unable to write to ")),
             qPrintable(h.dialogs.errors.first()));
    // The error dialog's title must be VelmoraZadev.
    QVERIFY(h.dialogs.asked.last().startsWith(QStringLiteral("error|VelmoraZadev|")));
    QCOMPARE(readBytes(file), kTwoParagraphs);
    // The editor goes on: the fields keep the author's work, and once the file can be written
    // the same command succeeds.
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("Nowa nazwa"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(),
             QStringLiteral("nowy tekst"));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    h.click("Zapisz");
    QVERIFY(readBytes(file).contains("Nazwa=Nowa nazwa\r\n"));
    // The successful Save adds no second error to the one from the read-only attempt.
    QCOMPARE(h.dialogs.errors.size(), 1);
}

// With no file open, the fields take no typing, the selector takes no keys, Save only informs, and
// the paragraph buttons ask nothing.
void TestEditorCommands::nothingHappensWithoutACurrentFile() {
    EditorHarness h;
    // No field takes typing, so nothing typed can be lost.
    h.type("NazwaGry", QStringLiteral("x"));
    h.type("Tresc", QStringLiteral("tekst"));
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(), QString());
    // Typing was refused, so the title gains no leading '*'.
    QVERIFY(!h.window->windowTitle().startsWith(QLatin1Char('*')));
    auto* selector = h.combo("NumerParagrafu");
    h.showTabOf(selector);
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_1);
    QCOMPARE(selector->currentText(), QString());
    // Save says why it does nothing; the buttons of "Paragrafy" stand greyed.
    h.click("Zapisz");
    QCOMPARE(
        h.dialogs.asked,
        QStringList{"information|Informacja|Otwórz najpierw plik gry albo utwórz nowy (Nowy)."});
    h.dialogs.asked.clear();
    // These three buttons are disabled, so clicking them must raise no dialog at all.
    for (const char* command : {"Zapisz2", "Usun", "Dodaj"})
        h.click(command);
    QCOMPARE(h.dialogs.asked, QStringList());
    // The harness's folder stays empty, so no command created a file.
    QCOMPARE(QDir(h.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Ten thousand LF-ended sections must all reach the selector and the target boxes.
void TestEditorCommands::tenThousandParagraphsAreAllListed() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("duza.pgt"));
    QByteArray content = "[Glowne]\nNazwa=Duza\n[0]\nPierwszaNr=1\n";
    for (int i = 1; i <= 10000; ++i)
        content += "[" + QByteArray::number(i) + "]\nText=paragraf " + QByteArray::number(i) + "\n";
    writeBytes(file, content);
    h.openFile(file);
    QCOMPARE(h.window->paragraphNumbers().size(), 10000);
    QCOMPARE(h.combo("NumerParagrafu")->count(), 10000);
    QCOMPARE(h.combo("CzwartaNr2")->count(), 10000);
    // Sorted as text, "9999" is last: "10000" sorts right after "1000", so index 9999 holds
    // "9999".
    QCOMPARE(h.combo("NumerParagrafu")->itemText(9999), QStringLiteral("9999"));
    h.selectParagraphForTest("10000");
    QCOMPARE(h.find<velmora::gui::ParagraphTextEdit>("Tresc")->text(),
             QStringLiteral("paragraf 10000"));
    h.dialogs.texts.enqueue(QStringLiteral("10001"));
    h.click("Dodaj");
    QCOMPARE(h.combo("NumerParagrafu")->count(), 10001);
    // The file's lines end in LF, so the lines Add writes do too.
    QCOMPARE(readBytes(file), content + "[10001]\nText=\n");
}

void TestEditorCommands::longValuesRoundTripByteForByte() {
    // Every byte a value can hold, 10,000 and 40,000 long (past the 32,767 an edit box takes by
    // default); a no-break space (0xA0) and the bytes Windows-1250 leaves undefined among them.
    for (int length : {10000, 40000}) {
        // The value cycles through bytes 1 to 255 and skips CR and LF, which would end the line;
        // that gives 253 bytes per cycle. For 10,000 this is 39 full cycles (9,867 bytes) plus
        // 133. For 40,000 it is 158 cycles (39,974) plus 26.
        QByteArray value;
        while (value.size() < length)
            for (int b = 1; b < 256 && value.size() < length; ++b)
                if (b != '\r' && b != '\n')
                    value += static_cast<char>(b);
        EditorHarness h;
        const QString file = h.path(QStringLiteral("gra.pgt"));
        // Every key, and the paragraph text, holds the same long value.
        const QByteArray game = fullGame(value, value);
        writeBytes(file, game);
        h.openFile(file);
        h.selectParagraphForTest("1");
        // Both saves rewrite every key of the file, so any byte changed or cut off shows in the
        // comparison.
        h.click("Zapisz");
        h.click("Zapisz2");
        const QByteArray after = readBytes(file);
        // The sizes are compared first so a mismatch reports two numbers. The 40,000-byte contents
        // are then checked with QVERIFY.
        QCOMPARE(after.size(), game.size());
        QVERIFY(after == game);
    }
}

// A game built only through the editor's commands must play from its start to its end in the
// player's engine.
void TestEditorCommands::aGameWrittenFromNewPlaysInThePlayer() {
    EditorHarness h;
    const QString file = h.path(QStringLiteral("zamek.pgt"));
    h.newFile(file);
    h.type("NazwaGry", QStringLiteral("Zamek"));
    h.type("Copyrights", QStringLiteral("autor gry"));
    h.type("Naglowek1", QStringLiteral("*** ZAMEK ***"));
    h.type("Linia1", QStringLiteral("  ZAMEK"));
    h.type("Pierwsza", QStringLiteral("Nowa gra"));
    h.type("PierwszaNr", QStringLiteral("1"));
    h.type("Druga", QStringLiteral("Koniec"));
    h.type("DrugaNr", QStringLiteral("-1"));
    // The start tab is saved before Add so that the header and [0] are on disk first.
    h.click("Zapisz");

    h.dialogs.texts.enqueue(QStringLiteral("1"));
    h.click("Dodaj");
    h.type("Tresc", QStringLiteral("Stoisz przed bramą zamku. W trawie leży klucz."));
    h.type("DodajPrzedmiot", QStringLiteral("[klucz]"));
    h.type("Pierwsza2", QStringLiteral("Otwórz bramę"));
    h.type("PierwszaNr2", QStringLiteral("2"));
    h.click("Zapisz2");
    h.dialogs.texts.enqueue(QStringLiteral("2"));
    h.click("Dodaj");
    h.type("Tresc", QStringLiteral("Brama ustępuje."));
    h.type("PrzedmiotUsun1", QStringLiteral("[klucz]"));
    h.type("Pierwsza2", QStringLiteral("Zakończ grę"));
    h.type("PierwszaNr2", QStringLiteral("-1"));
    h.click("Zapisz2");
    QVERIFY(h.dialogs.errors.isEmpty());

    // The player's engine reads what the editor wrote.
    const velmora::ProfileStore store(velmora::gui::nativePath(file));
    velmora::Engine engine(store);
    bool ended = false;
    engine.onEnd = [&] { ended = true; };
    engine.readTitleBlock();
    QCOMPARE(engine.GameName, std::string("Zamek"));
    QCOMPARE(engine.HeaderLines[0], std::string("*** ZAMEK ***"));
    // Section 0 holds the start choices; its first label must be the one typed on the start tab.
    engine.LadujParagraf(0);
    QCOMPARE(engine.ChoiceLabels[0], std::string("Nowa gra"));
    engine.LadujParagraf(engine.ChoiceTargets[0]);
    QCOMPARE(engine.CurrentParagraph, 1);
    QCOMPARE(engine.ParagraphText, velmora::gui::toGame(QStringLiteral(
                                       "Stoisz przed bramą zamku. W trawie leży klucz.")));
    // Paragraph 1's Dodaj puts [klucz] into the inventory.
    QCOMPARE(engine.Inventory, std::string("[klucz]"));
    engine.LadujParagraf(engine.ChoiceTargets[0]);
    QCOMPARE(engine.CurrentParagraph, 2);
    // Paragraph 2's Usun1 removes [klucz] again.
    QCOMPARE(engine.Inventory, std::string());
    // Only Pierwsza2 was filled for paragraph 2, so hasChoice must be true for 1 and false for 2.
    QVERIFY(engine.hasChoice(1));
    QVERIFY(!engine.hasChoice(2));
    // The target -1 ends the game through onEnd.
    engine.LadujParagraf(engine.ChoiceTargets[0]);
    QVERIFY(ended);
}

// A game in a folder whose name holds a Polish letter, or a byte that is no UTF-8 (a name Qt's
// own conversion would lose): opened through the dialog, shown, saved into that very file.
void TestEditorCommands::aGameInAFolderOfAnyNameOpensAndSaves_data() {
    // Adds the rows of the folder column that the test reads with QFETCH.
    velmora::test::addFolderNameRows();
}

void TestEditorCommands::aGameInAFolderOfAnyNameOpensAndSaves() {
    QFETCH(QByteArray, folder);
    EditorHarness h;
    // The path is built as native bytes in std::string, so a folder-name byte that is not UTF-8 is
    // not passed through QString on the way to the filesystem.
    const std::string native = velmora::gui::nativePath(h.dir.path()) + "/" + folder.toStdString();
    QVERIFY(std::filesystem::create_directory(native));
    const std::string game = native + "/zamek.pgt";
    // The game is written with std::ofstream on the native path, not through the editor.
    std::ofstream(game, std::ios::binary) << kTwoParagraphs.toStdString();
    // qtPath converts the native path for the Open dialog, and the editor must reach the very same
    // file with it.
    h.openFile(velmora::gui::qtPath(game));
    QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(u'\n')));
    QCOMPARE(h.line("NazwaGry")->text(), QStringLiteral("Zamek"));
    h.type("NazwaGry", QStringLiteral("Wieża"));
    h.click("Zapisz");
    QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(u'\n')));
    std::ifstream in(game, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The literal is split after \xBF so that the hex escape does not take the following 'a' as
    // one of its digits.
    QVERIFY2(bytes.find("Nazwa=Wie\xBF"
                        "a\r\n") != std::string::npos,
             bytes.c_str());
    QVERIFY(bytes.find("Text=jeden\r\n") != std::string::npos);
}

// QTEST_MAIN provides main() to create the application and run every slot. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEditorCommands)
#include "tst_editor_commands.moc"
