// Unsaved fields are never dropped: every command that would replace modified fields asks once
// (Yes saves then goes on, No drops then goes on, Cancel stays with fields and file untouched);
// the caption marks modified fields exactly; the selector always loads what was picked; the keys.
#include "BookPage.h"
#include "CheckPage.h"
#include "EditorCommands.h"
#include "EditorHarness.h"
#include "FieldPage.h"
#include "MapPage.h"
#include "StoryMapView.h"
#include "UnsavedChanges.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

using Answer = EditorDialogs::SaveAnswer;
using velmora::gui::StoryMapView;

namespace {

// Paragraph 3 leads to 5; 5 leads to a missing 99, so the checker reports an error there.
const QByteArray kGame = "[Glowne]\r\nNazwa=Zamek\r\n"
                         "[0]\r\nPierwsza=Start\r\nPierwszaNr=3\r\n"
                         "[3]\r\nText=trzy\r\nPierwsza=Dalej\r\nPierwszaNr=5\r\n"
                         "[5]\r\nText=pi\xEA\xE6\r\nPierwsza=Nigdzie\r\nPierwszaNr=99\r\n";
const QByteArray kOtherGame = "[Glowne]\r\nNazwa=Inna\r\n[0]\r\nPierwsza=Start\r\n";

constexpr int kJobBound = 60000; // only stops a hung test

struct Editor : EditorHarness {
    CheckPage* check = CheckPage::install(window->host());
    MapPage* map = MapPage::install(window->host());
    BookPage* book = BookPage::install(window->host());
    QString file = path(QStringLiteral("zamek.pgt"));

    Editor() {
        // A player beside the editor for Test, which the fake dialogs never start.
        writeBytes(path(QStringLiteral("player")), "#!/bin/sh\n");
        QFile::setPermissions(path(QStringLiteral("player")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeBytes(file, kGame);
        openFile(file);
        selectParagraphForTest(QStringLiteral("3"));
    }
    QString text() const { return find<QPlainTextEdit>("Tresc")->toPlainText(); }
    QString selected() const { return combo("NumerParagrafu")->currentText(); }
    QString tab() const { return find<QTabWidget>("Zakladki")->currentWidget()->objectName(); }
    bool marked() const { return window->windowTitle().startsWith(QLatin1Char('*')); }
};

} // namespace

// Ways of replacing the fields, each driven as the author would.
enum class Path {
    Pick,
    Type,
    MapOpen,
    MapEnter,
    Finding,
    Add,
    Delete,
    New,
    Open,
    Exit,
    Close,
    // Commands that read the file.
    Test,
    TestHere,
    Build,
    Publish,
    Print,
};
Q_DECLARE_METATYPE(Path)

namespace {

// Runs `path` towards paragraph 5 (or a new/other file, or the end).
void run(Editor& e, Path path) {
    switch (path) {
    case Path::Pick: {
        auto* selector = e.combo("NumerParagrafu");
        e.showTabOf(selector);
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down); // 3 -> 5 in the list
        break;
    }
    case Path::Type: // the number complete with Enter
        e.type("NumerParagrafu", QStringLiteral("5"));
        QTest::keyClick(e.find("NumerParagrafu"), Qt::Key_Return);
        break;
    case Path::MapOpen:
    case Path::MapEnter: {
        e.window->host().showReviewPage(e.map);
        QTRY_VERIFY_WITH_TIMEOUT(!e.map->busy() && e.map->graph(), kJobBound);
        StoryMapView* v = e.map->view();
        std::size_t box = velmora::story::kNone;
        const auto& boxes = v->drawing().boxes;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (!boxes[i].lines.empty() && boxes[i].lines[0] == "5")
                box = i;
        QVERIFY(box != velmora::story::kNone);
        v->centerOn(v->boxCentre(box));
        const QPoint at = v->mapFromScene(v->boxCentre(box));
        if (path == Path::MapOpen) {
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTRY_COMPARE(v->highlighted(), box);
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Return);
        }
        QCoreApplication::processEvents(); // the map's clicks are queued
        QCoreApplication::processEvents();
        break;
    }
    case Path::Finding: {
        e.window->host().showReviewPage(e.check);
        QTRY_VERIFY_WITH_TIMEOUT(!e.check->busy(), kJobBound);
        auto* list = e.find<QTreeWidget>("Uwagi");
        QTreeWidgetItem* item = nullptr;
        for (int r = 0; r < list->topLevelItemCount() && !item; ++r)
            if (list->topLevelItem(r)->text(1) == QLatin1String("5"))
                item = list->topLevelItem(r);
        QVERIFY(item);
        const QRect rect = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        break;
    }
    case Path::Add:
        e.dialogs.texts.enqueue(QStringLiteral("5"));
        e.click("Dodaj");
        break;
    case Path::Delete:
        e.click("Usun");
        break;
    case Path::New:
        e.click("Nowy");
        break;
    case Path::Open:
        e.click("Otworz");
        break;
    case Path::Exit:
        e.click("Wyjscie");
        break;
    case Path::Close:
        e.window->close(); // what the close box does
        break;
    case Path::Test:
        e.click("Test");
        break;
    case Path::TestHere:
        e.click("TestTutaj");
        break;
    case Path::Build:
        e.click("Buduj");
        break;
    case Path::Publish:
        e.click("Publikuj");
        break;
    case Path::Print:
        e.window->host().showReviewPage(e.book);
        e.click("Drukuj");
        break;
    }
}

bool readsTheFile(Path path) {
    return path >= Path::Test;
}

// The first dialog of a command that reads the file, as the fake dialogs record it.
QString commandDialog(Path path) {
    switch (path) {
    case Path::Test:
        return QStringLiteral("start|");
    case Path::TestHere:
        return QStringLiteral("text|Testuj od paragrafu 3|");
    case Path::Build:
    case Path::Publish:
        return QStringLiteral("folder|");
    case Path::Print:
        return QStringLiteral("savefile|Drukuj książkę|");
    default:
        return QString();
    }
}

} // namespace

class TestUnsavedChanges : public QObject {
    Q_OBJECT

private slots:
    void everyPathAsksFirst_data();
    void everyPathAsksFirst();
    void aTypedNumberIsAskedAboutWhenComplete_data();
    void aTypedNumberIsAskedAboutWhenComplete();
    void bothPagesInOneQuestion();
    void noSecondQuestionWhileOneIsOpen();
    void aFailedSaveStays();
    void undoingBackIsUnchanged();
    void nothingModifiedAsksNothing();
    void newCancelPickKeepsTheParagraph();
    void newOntoTheOpenFileThenPickLoads();
    void pickingTheShownParagraphAgainRevertsThroughTheQuestion();
    void withoutAParagraphItsFieldsTakeNoTyping_data();
    void withoutAParagraphItsFieldsTakeNoTyping();
    void saveSaysWhatWasSaved();
    void keys_data();
    void keys();
    void tabReachesEveryButton();
    void helpListsTheKeysThatWork();
    void tabKeysLeaveEveryPage_data();
    void tabKeysLeaveEveryPage();
    void theFourthTabGrows();
    void screenshots();
};

void TestUnsavedChanges::everyPathAsksFirst_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<bool>("titleBlock"); // modify the title block (else paragraph 3)
    QTest::addColumn<int>("answer");
    const struct {
        const char* name;
        Path path;
        bool title;
    } paths[] = {
        {"pick in the selector", Path::Pick, false},
        {"number typed in the selector", Path::Type, false},
        {"map double click", Path::MapOpen, false},
        {"map Enter", Path::MapEnter, false},
        {"checker double click", Path::Finding, false},
        {"Add", Path::Add, false},
        {"Delete", Path::Delete, false},
        {"New (paragraph)", Path::New, false},
        {"New (title block)", Path::New, true},
        {"Open", Path::Open, true},
        {"Exit", Path::Exit, true},
        {"close box", Path::Close, false},
        {"Test", Path::Test, false},
        {"Test from here", Path::TestHere, false},
        {"Build", Path::Build, true},
        {"Publish", Path::Publish, false},
        {"Print", Path::Print, true},
    };
    const struct {
        const char* name;
        Answer answer;
    } answers[] = {{"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}};
    for (const auto& p : paths)
        for (const auto& a : answers)
            QTest::addRow("%s, %s", p.name, a.name) << p.path << p.title << int(a.answer);
}

void TestUnsavedChanges::everyPathAsksFirst() {
    QFETCH(Path, path);
    QFETCH(bool, titleBlock);
    QFETCH(int, answer);
    Editor e;
    const QString other = e.path(QStringLiteral("inna.pgt"));
    writeBytes(other, kOtherGame);
    const QString fresh = e.path(QStringLiteral("nowa.pgt"));
    const char* field = titleBlock ? "NazwaGry" : "Tresc";
    const QString typed = titleBlock ? QStringLiteral("Nowa nazwa") : QStringLiteral("zmiana");
    e.type(field, typed);
    QVERIFY(e.marked());
    const QByteArray before = readBytes(e.file);
    const auto said = Answer(answer);
    e.dialogs.saveAnswers.enqueue(said);
    if (said != Answer::Cancel) {
        if (path == Path::Delete)
            e.dialogs.confirms.enqueue(true);
        else if (path == Path::New)
            e.dialogs.savePaths.enqueue(fresh);
        else if (path == Path::Open)
            e.dialogs.openPaths.enqueue(other);
        // Each command that reads the file stops at its own first dialog.
        else if (path == Path::TestHere)
            e.dialogs.texts.enqueue(std::nullopt);
        else if (path == Path::Build || path == Path::Publish)
            e.dialogs.folders.enqueue(QString());
        else if (path == Path::Print)
            e.dialogs.filePaths.enqueue(QString());
    }
    e.dialogs.asked.clear();
    // The question box takes the focus from the field that had it, as a modal box does.
    e.dialogs.whileAsking = [] {
        if (QWidget* focused = QApplication::focusWidget()) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(focused, &out);
        }
    };

    run(e, path);

    const QStringList questions = e.dialogs.asked.filter(QStringLiteral("asksave|"));
    QCOMPARE(questions, QStringList{QStringLiteral("asksave|Niezapisane zmiany|Zapisać zmiany %1?")
                                        .arg(titleBlock ? QStringLiteral("w ustawieniach gry")
                                                        : QStringLiteral("w paragrafie 3"))});
    QVERIFY(e.dialogs.drained());
    QCOMPARE(e.dialogs.errors, QStringList());

    const auto commandRan = [&] {
        for (const QString& line : e.dialogs.asked)
            if (line.startsWith(commandDialog(path)))
                return true;
        return false;
    };
    if (readsTheFile(path))
        QCOMPARE(commandRan(), said != Answer::Cancel);

    if (said == Answer::Cancel) {
        // Fields and file exactly as they were; the selector names the paragraph on screen.
        QCOMPARE(readBytes(e.file), before);
        if (titleBlock)
            QCOMPARE(e.line("NazwaGry")->text(), typed);
        else
            QCOMPARE(e.text(), typed);
        QCOMPARE(e.selected(), QStringLiteral("3"));
        QCOMPARE(e.window->shownParagraph(), QStringLiteral("3"));
        QCOMPARE(e.window->gameFilePath(), e.file);
        QVERIFY(e.window->isVisible());
        QVERIFY(e.marked());
        QVERIFY(e.tab() != QLatin1String("Paragrafy") ||
                (path != Path::MapOpen && path != Path::MapEnter && path != Path::Finding));
        return;
    }

    const QByteArray after = readBytes(e.file);
    const QByteArray savedEntry = titleBlock ? "Nazwa=Nowa nazwa\r\n" : "Text=zmiana\r\n";
    if (path == Path::Delete) {
        QVERIFY(!after.contains("[3]")); // the delete went on
        QVERIFY(!after.contains(savedEntry));
    } else if (said == Answer::Yes) {
        QVERIFY2(after.contains(savedEntry), after.constData());
    } else {
        QCOMPARE(after, before);
    }
    switch (path) {
    case Path::Pick:
    case Path::Type:
    case Path::MapOpen:
    case Path::MapEnter:
    case Path::Finding:
    case Path::Add:
        QCOMPARE(e.selected(), QStringLiteral("5"));
        QCOMPARE(e.text(), QStringLiteral("pięć"));
        QCOMPARE(e.tab(), QStringLiteral("Paragrafy"));
        QVERIFY(!e.marked());
        break;
    case Path::Delete:
        QCOMPARE(e.selected(), QString());
        QCOMPARE(e.window->shownParagraph(), QString());
        QVERIFY(!e.marked());
        break;
    case Path::New:
        QCOMPARE(e.window->gameFilePath(), fresh);
        QCOMPARE(e.text(), QString());
        QCOMPARE(e.line("NazwaGry")->text(), QString());
        QVERIFY(!e.marked());
        break;
    case Path::Open:
        QCOMPARE(e.window->gameFilePath(), other);
        QCOMPARE(e.line("NazwaGry")->text(), QStringLiteral("Inna"));
        QVERIFY(!e.marked());
        break;
    case Path::Exit:
    case Path::Close:
        QVERIFY(!e.window->isVisible());
        break;
    case Path::Test:
    case Path::TestHere:
    case Path::Build:
    case Path::Publish:
    case Path::Print:
        // No ran the command on the file as saved; the fields keep what was typed.
        QCOMPARE(e.marked(), said == Answer::No);
        if (titleBlock)
            QCOMPARE(e.line("NazwaGry")->text(), typed);
        else
            QCOMPARE(e.text(), typed);
        QCOMPARE(e.window->shownParagraph(), QStringLiteral("3"));
        break;
    }
}

// Save writes the title block and the start screen together, so one question covers every
// modified page.
void TestUnsavedChanges::bothPagesInOneQuestion() {
    Editor e;
    e.type("NazwaGry", QStringLiteral("Nowa nazwa"));
    e.type("Linia1", QStringLiteral("LOGO"));
    e.type("Tresc", QStringLiteral("zmiana"));
    e.dialogs.saveAnswers.enqueue(Answer::Yes);
    e.dialogs.savePaths.enqueue(e.path(QStringLiteral("nowa.pgt")));
    e.click("Nowy");
    QCOMPARE(e.dialogs.asked.filter(QStringLiteral("asksave|")),
             QStringList{QStringLiteral("asksave|Niezapisane zmiany|Zapisać zmiany w ustawieniach "
                                        "gry, w paragrafie startowym i w paragrafie 3?")});
    const QByteArray after = readBytes(e.file);
    QVERIFY(after.contains("Nazwa=Nowa nazwa\r\n"));
    QVERIFY(after.contains("Linia1=LOGO\r\n"));
    QVERIFY(after.contains("Text=zmiana\r\n"));
    QCOMPARE(e.window->gameFilePath(), e.path(QStringLiteral("nowa.pgt")));
}

// A number typed into the selector over modified fields is asked about once it is complete
// (Enter, leaving the box, or a pause), never digit by digit: "15" is not "1" and then "5".
void TestUnsavedChanges::aTypedNumberIsAskedAboutWhenComplete_data() {
    QTest::addColumn<QString>("completion");
    QTest::addColumn<int>("answer");
    for (const char* completion : {"Enter", "Tab", "pause"}) {
        QTest::addRow("%s, No", completion) << QString::fromLatin1(completion) << int(Answer::No);
        QTest::addRow("%s, Cancel", completion)
            << QString::fromLatin1(completion) << int(Answer::Cancel);
    }
}

void TestUnsavedChanges::aTypedNumberIsAskedAboutWhenComplete() {
    QFETCH(QString, completion);
    QFETCH(int, answer);
    EditorHarness e;
    const QString file = e.path(QStringLiteral("liczby.pgt"));
    writeBytes(file, "[Glowne]\r\nNazwa=Liczby\r\n[0]\r\nPierwsza=Start\r\nPierwszaNr=3\r\n"
                     "[1]\r\nText=jeden\r\n[3]\r\nText=trzy\r\n[15]\r\nText=pietnascie\r\n");
    e.openFile(file);
    e.selectParagraphForTest(QStringLiteral("3"));
    e.type("Tresc", QStringLiteral("zmiana"));
    e.dialogs.asked.clear();
    auto* selector = e.combo("NumerParagrafu");
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(selector, Qt::Key_1);
    QTest::keyClick(selector, Qt::Key_5);
    // Nothing asked, nothing swallowed, paragraph 3 still in the fields.
    QCOMPARE(e.dialogs.asked, QStringList());
    QCOMPARE(selector->currentText(), QStringLiteral("15"));
    QCOMPARE(e.window->shownParagraph(), QStringLiteral("3"));
    QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), QStringLiteral("zmiana"));

    e.dialogs.saveAnswers.enqueue(Answer(answer));
    if (completion == QLatin1String("Enter"))
        QTest::keyClick(selector, Qt::Key_Return);
    else if (completion == QLatin1String("Tab"))
        QTest::keyClick(selector, Qt::Key_Tab);
    // The pause: the question comes by itself.
    QTRY_COMPARE(e.dialogs.asked.size(), 1);
    QCOMPARE(e.dialogs.asked, QStringList{QStringLiteral(
                                  "asksave|Niezapisane zmiany|Zapisać zmiany w paragrafie 3?")});
    if (Answer(answer) == Answer::No) {
        QCOMPARE(e.window->shownParagraph(), QStringLiteral("15"));
        QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), QStringLiteral("pietnascie"));
    } else {
        QCOMPARE(e.window->shownParagraph(), QStringLiteral("3"));
        QCOMPARE(selector->currentText(), QStringLiteral("3"));
        QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), QStringLiteral("zmiana"));
    }
    // Asked once: leaving the box afterwards asks nothing more.
    selector->clearFocus();
    QCoreApplication::processEvents();
    QCOMPARE(e.dialogs.asked.size(), 1);
}

// A command that comes while the question's box is open (the map, the checker, a key) is
// refused without a second question; the answer is about the paragraph the box names.
void TestUnsavedChanges::noSecondQuestionWhileOneIsOpen() {
    Editor e;
    e.type("Tresc", QStringLiteral("zmiana"));
    bool nested = true;
    e.dialogs.whileAsking = [&] { nested = e.window->host().selectParagraph(QStringLiteral("5")); };
    e.dialogs.saveAnswers.enqueue(Answer::Yes);
    QVERIFY(e.window->host().selectParagraph(QStringLiteral("5")));
    QVERIFY(!nested);
    QCOMPARE(
        e.dialogs.asked.filter(QStringLiteral("asksave|")),
        QStringList{QStringLiteral("asksave|Niezapisane zmiany|Zapisać zmiany w paragrafie 3?")});
    QVERIFY(readBytes(e.file).contains("[3]\r\nText=zmiana\r\n"));
    QCOMPARE(e.window->shownParagraph(), QStringLiteral("5"));
    QCOMPARE(e.text(), QStringLiteral("pięć"));
}

// Yes whose save fails (a read-only file) stays: the error is shown and nothing is lost.
void TestUnsavedChanges::aFailedSaveStays() {
    Editor e;
    e.type("Tresc", QStringLiteral("zmiana"));
    QVERIFY(QFile::setPermissions(e.file, QFile::ReadOwner));
    e.dialogs.saveAnswers.enqueue(Answer::Yes);
    e.type("NumerParagrafu", QStringLiteral("5"));
    QTest::keyClick(e.find("NumerParagrafu"), Qt::Key_Return);
    QCOMPARE(e.dialogs.errors.size(), 1);
    QCOMPARE(readBytes(e.file), kGame);
    QCOMPARE(e.text(), QStringLiteral("zmiana"));
    QCOMPARE(e.selected(), QStringLiteral("3"));
    QVERIFY(e.marked());
    QVERIFY(QFile::setPermissions(e.file, QFile::ReadOwner | QFile::WriteOwner));
}

// Typing and undoing back to the file's text is no change: no mark, no question.
void TestUnsavedChanges::undoingBackIsUnchanged() {
    Editor e;
    QVERIFY(!e.marked());
    QCOMPARE(e.window->windowTitle(), QStringLiteral("VelmoraZadev 1.00"));
    auto* text = e.find<QPlainTextEdit>("Tresc");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClick(text, Qt::Key_X);
    QVERIFY(e.marked());
    QCOMPARE(e.window->windowTitle(), QStringLiteral("*VelmoraZadev 1.00"));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text(), QStringLiteral("trzy"));
    QVERIFY(!e.marked());
    auto* shown = e.find<QCheckBox>("NaglowekJest");
    e.showTabOf(shown);
    const QPoint box(8, shown->height() / 2); // on the box: the rest of the line is not the box
    QTest::mouseClick(shown, Qt::LeftButton, {}, box);
    QVERIFY(e.marked());
    QTest::mouseClick(shown, Qt::LeftButton, {}, box);
    QVERIFY(!e.marked());
    e.dialogs.asked.clear();
    e.type("NumerParagrafu", QStringLiteral("5"));
    QCOMPARE(e.dialogs.asked, QStringList());
    QCOMPARE(e.text(), QStringLiteral("pięć"));
}

void TestUnsavedChanges::nothingModifiedAsksNothing() {
    Editor e;
    e.dialogs.asked.clear();
    e.type("NumerParagrafu", QStringLiteral("5"));
    e.dialogs.openPaths.enqueue(e.file);
    e.click("Otworz");
    e.window->close();
    QCOMPARE(e.dialogs.asked, QStringList{QStringLiteral("open")});
    QVERIFY(!e.window->isVisible());
}

namespace {

// Picks `number` from the selector's open list with the mouse.
void pickWithTheMouse(const Editor& e, const QString& number) {
    auto* selector = e.combo("NumerParagrafu");
    e.showTabOf(selector);
    selector->showPopup();
    QAbstractItemView* view = selector->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const int row = selector->findText(number);
    QVERIFY(row >= 0);
    const QRect item = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

} // namespace

// New, Cancel, pick the same paragraph: the fields show it, and Save paragraph keeps its text.
void TestUnsavedChanges::newCancelPickKeepsTheParagraph() {
    Editor e;
    e.dialogs.savePaths.enqueue(QString());
    e.click("Nowy");
    QCOMPARE(e.text(), QStringLiteral("trzy")); // a cancelled New changes nothing
    QCOMPARE(e.line("NazwaGry")->text(), QStringLiteral("Zamek"));
    pickWithTheMouse(e, QStringLiteral("3"));
    QCOMPARE(e.text(), QStringLiteral("trzy"));
    e.click("Zapisz2");
    QVERIFY(readBytes(e.file).contains("[3]\r\nText=trzy\r\n"));
    QVERIFY(e.dialogs.drained());
}

// New onto the open file empties the fields and the selector's memory: picking a paragraph
// then loads it, so Save paragraph cannot write empty fields over it.
void TestUnsavedChanges::newOntoTheOpenFileThenPickLoads() {
    Editor e;
    e.dialogs.savePaths.enqueue(e.file);
    e.click("Nowy");
    QCOMPARE(e.text(), QString());
    QCOMPARE(e.selected(), QString());
    pickWithTheMouse(e, QStringLiteral("3"));
    QCOMPARE(e.selected(), QStringLiteral("3"));
    QCOMPARE(e.text(), QStringLiteral("trzy"));
    e.click("Zapisz2");
    QVERIFY(readBytes(e.file).contains("[3]\r\nText=trzy\r\n"));
}

// Picking the paragraph on screen again, with its fields modified, reloads it after the
// question (No: back to the file's text); unmodified, it changes nothing.
void TestUnsavedChanges::pickingTheShownParagraphAgainRevertsThroughTheQuestion() {
    Editor e;
    e.dialogs.asked.clear();
    pickWithTheMouse(e, QStringLiteral("3"));
    QCOMPARE(e.dialogs.asked, QStringList());
    e.type("Tresc", QStringLiteral("zmiana"));
    e.dialogs.saveAnswers.enqueue(Answer::No);
    pickWithTheMouse(e, QStringLiteral("3"));
    QCOMPARE(e.text(), QStringLiteral("trzy"));
    QVERIFY(!e.marked());
    QCOMPARE(readBytes(e.file), kGame);
}

// Ways of leaving "Paragrafy" with a game open but no paragraph shown.
enum class NoParagraph { Open, Delete, New };
Q_DECLARE_METATYPE(NoParagraph)

void TestUnsavedChanges::withoutAParagraphItsFieldsTakeNoTyping_data() {
    QTest::addColumn<NoParagraph>("how");
    QTest::addColumn<QByteArray>("field");
    const struct {
        const char* name;
        NoParagraph how;
    } ways[] = {
        {"Open", NoParagraph::Open}, {"Delete", NoParagraph::Delete}, {"New", NoParagraph::New}};
    for (const auto& way : ways)
        for (const char* field :
             {"Tresc", "DodajPrzedmiot", "PrzedmiotUsun2", "Trzecia2", "PierwszaNr2"})
            QTest::addRow("%s, %s", way.name, field) << way.how << QByteArray(field);
}

// With a game open and no paragraph shown, the paragraph's fields have no home in the file: the
// keys do not reach them, so showing a paragraph afterwards has nothing to drop and asks nothing.
// Once a paragraph is shown they take typing again.
void TestUnsavedChanges::withoutAParagraphItsFieldsTakeNoTyping() {
    QFETCH(NoParagraph, how);
    QFETCH(QByteArray, field);
    Editor e;
    switch (how) {
    case NoParagraph::Open:
        e.openFile(e.file);
        break;
    case NoParagraph::Delete:
        e.dialogs.confirms.enqueue(true);
        e.click("Usun");
        break;
    case NoParagraph::New:
        e.newFile(e.path(QStringLiteral("nowa.pgt")));
        break;
    }
    QCOMPARE(e.selected(), QString());
    QVERIFY(!e.marked());
    const auto text = [&] { return velmora::editor::fieldText(e.find(field.constData())); };
    const QString before = text();
    e.type(field.constData(), QStringLiteral("77 słów"));
    QCOMPARE(text(), before);
    QVERIFY(!e.marked());

    e.dialogs.asked.clear();
    if (how == NoParagraph::New) {
        e.dialogs.texts.enqueue(QStringLiteral("5"));
        e.click("Dodaj");
        QCOMPARE(e.dialogs.asked,
                 QStringList{QStringLiteral("text|Dodaj paragraf|Podaj numer nowego paragrafu")});
    } else {
        pickWithTheMouse(e, QStringLiteral("5"));
        QCOMPARE(e.dialogs.asked, QStringList());
        QCOMPARE(e.text(), QStringLiteral("pięć"));
    }
    QCOMPARE(e.selected(), QStringLiteral("5"));
    e.type(field.constData(), QStringLiteral("77"));
    QCOMPARE(text(), QStringLiteral("77"));
    QVERIFY(e.marked());
}

void TestUnsavedChanges::saveSaysWhatWasSaved() {
    Editor e;
    e.type("Tresc", QStringLiteral("zmiana"));
    e.click("Zapisz2");
    QCOMPARE(e.find<QStatusBar>("Stan")->currentMessage(), QStringLiteral("Zapisano paragraf 3"));
    QVERIFY(!e.marked());
    e.type("NazwaGry", QStringLiteral("Nowa"));
    e.click("Zapisz");
    QCOMPARE(e.find<QStatusBar>("Stan")->currentMessage(),
             QStringLiteral("Zapisano ustawienia gry i paragraf startowy"));
    QVERIFY(!e.marked());
}

void TestUnsavedChanges::keys_data() {
    QTest::addColumn<QString>("field"); // where the focus is
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Ctrl+S on Paragrafy saves the paragraph")
        << "Tresc" << int(Qt::Key_S) << int(Qt::ControlModifier) << "paragraph";
    QTest::newRow("Ctrl+S on Ustawienia gry saves the title block")
        << "NazwaGry" << int(Qt::Key_S) << int(Qt::ControlModifier) << "title";
    QTest::newRow("Ctrl+S on Paragraf startowy saves the title block")
        << "Linia1" << int(Qt::Key_S) << int(Qt::ControlModifier) << "title";
    QTest::newRow("Ctrl+N is New")
        << "Tresc" << int(Qt::Key_N) << int(Qt::ControlModifier) << "save";
    QTest::newRow("Ctrl+O is Open")
        << "NazwaGry" << int(Qt::Key_O) << int(Qt::ControlModifier) << "open";
    QTest::newRow("F9 is Test") << "Tresc" << int(Qt::Key_F9) << int(Qt::NoModifier) << "start";
    QTest::newRow("Shift+F9 is Test from here")
        << "Tresc" << int(Qt::Key_F9) << int(Qt::ShiftModifier) << "here";
}

void TestUnsavedChanges::keys() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    Editor e;
    e.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
    e.dialogs.asked.clear();
    const QByteArray name = field.toLatin1();
    QWidget* w = e.find(name.constData());
    e.showTabOf(w);
    w->setFocus();
    if (effect == "save")
        e.dialogs.savePaths.enqueue(QString());
    if (effect == "open")
        e.dialogs.openPaths.enqueue(QString());
    if (effect == "here")
        e.dialogs.texts.enqueue(std::nullopt);
    if (effect == "paragraph" || effect == "title") {
        QTest::keyClick(w, Qt::Key_End);
        e.keyText(w, QStringLiteral("Q"));
    }

    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    e.window->waitForSaves();

    const QByteArray bytes = readBytes(e.file);
    if (effect == "paragraph") {
        QVERIFY(bytes.contains("Text=trzyQ\r\n"));
    } else if (effect == "title") {
        QVERIFY(bytes.contains(field == "NazwaGry" ? "Nazwa=ZamekQ\r\n" : "Linia1=Q\r\n"));
    } else if (effect == "start") {
        QCOMPARE(e.dialogs.asked,
                 QStringList{QStringLiteral("start|") + e.path(QStringLiteral("player"))});
    } else if (effect == "here") {
        QCOMPARE(e.dialogs.asked,
                 QStringList{QStringLiteral("text|Testuj od paragrafu 3|Ekwipunek na początku "
                                            "testu (może być pusty):")});
    } else {
        QCOMPARE(e.dialogs.asked, QStringList{effect});
    }
    QVERIFY(e.dialogs.drained());
}

// Tab walks the toolbar in its order, then the page: every button of the page in front is
// reached.
void TestUnsavedChanges::tabReachesEveryButton() {
    Editor e;
    e.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
    e.showTabOf(e.find("Dodaj"));
    e.find("Nowy")->setFocus();
    QStringList reached;
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (!focus->objectName().isEmpty() && !reached.contains(focus->objectName()))
            reached << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const QStringList toolbar = {"Nowy",      "Otworz",     "Zapisz", "Importuj",
                                 "Eksportuj", "Test",       "Optim",  "Buduj",
                                 "Publikuj",  "Informacje", "Pomoc",  "Wyjscie"};
    for (int i = 0; i < toolbar.size(); ++i)
        QCOMPARE(reached.indexOf(toolbar[i]), i);
    for (const char* name : {"NumerParagrafu", "Dodaj", "Usun", "Zapisz2", "TestTutaj", "Tresc",
                             "DodajPrzedmiot", "PierwszaNr2"})
        QVERIFY2(reached.contains(QLatin1String(name)), name);
    QVERIFY(reached.indexOf("Dodaj") < reached.indexOf("Tresc"));
}

// The help names the keys above, Ctrl+Tab / Ctrl+Shift+Tab, which switch the window's tabs from
// anywhere in it (the fourth tab's inner pages included), and Ctrl+PageDown / Ctrl+PageUp, which
// switch the fourth tab's pages there and leave the fields elsewhere alone.
void TestUnsavedChanges::helpListsTheKeysThatWork() {
    // The help as shown: the file, its list of commands filled from the table of commands.
    QString help =
        QString::fromUtf8(readBytes(QStringLiteral(VELMORA_TEST_DATA "/../../editor/Pomoc.html")));
    const QString mark = QLatin1String(velmora::editor::kCommandKeysMark);
    QVERIFY(help.contains(mark));
    help.replace(mark, velmora::editor::commandKeysHelp());
    for (const char* key : {"Ctrl+S", "Ctrl+N", "Ctrl+O", "F9", "Shift+F9", "Ctrl+Tab",
                            "Ctrl+Shift+Tab", "Ctrl+PgDown", "Ctrl+PgUp"})
        QVERIFY2(help.contains(QLatin1String(key)), key);
    Editor e;
    e.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    QWidget* name = e.find("NazwaGry");
    e.showTabOf(name);
    name->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(e.tab(), QStringLiteral("Paragraf0"));
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.tab(), QStringLiteral("Glowne"));
    press(Qt::Key_PageDown, Qt::ControlModifier); // no page of the fourth tab in front
    QCOMPARE(e.tab(), QStringLiteral("Glowne"));

    // From inside the fourth tab's checker list.
    e.window->host().showReviewPage(e.check);
    auto* inner = e.find<QTabWidget>("Przeglad");
    auto* list = e.find<QTreeWidget>("Uwagi");
    list->setFocus();
    QCOMPARE(QApplication::focusWidget(), list);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(inner->currentWidget(), e.map);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(inner->currentWidget(), e.check);
    press(Qt::Key_PageUp, Qt::ControlModifier); // round the end
    QCOMPARE(inner->currentWidget(), e.book);
    list = e.find<QTreeWidget>("Uwagi");
    e.window->host().showReviewPage(e.check);
    list->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(e.tab(), QStringLiteral("Glowne")); // round the end of the window's tabs
    QCOMPARE(inner->currentWidget(), e.check);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.tab(), QStringLiteral("Przeglad"));
    QTRY_VERIFY_WITH_TIMEOUT(!e.check->busy() && !e.map->busy(), kJobBound);
}

// Ctrl+Tab and Ctrl+Shift+Tab step through the window's tabs from every page, with the focus in
// the page or on a tab bar: out of every page of the fourth tab as well, never through its inner
// pages. Ctrl+Shift+Tab comes in both forms keyboards send: Backtab, and Tab with Shift (what an
// X11 keyboard's shortcut lookup sees first).
void TestUnsavedChanges::tabKeysLeaveEveryPage_data() {
    QTest::addColumn<int>("tab");       // the window's tab in front, 3 the fourth
    QTest::addColumn<int>("inner");     // the fourth tab's page in front (check, map, book)
    QTest::addColumn<QString>("focus"); // "page", "tab bar" or "inner tab bar"
    QTest::addColumn<int>("key");       // Qt::Key_Tab or Qt::Key_Backtab
    QTest::addColumn<bool>("shift");
    const struct {
        const char* name;
        Qt::Key key;
        bool shift;
    } keys[] = {{"Ctrl+Tab", Qt::Key_Tab, false},
                {"Ctrl+Shift+Tab as Backtab", Qt::Key_Backtab, true},
                {"Ctrl+Shift+Tab as Tab", Qt::Key_Tab, true}};
    const char* pages[] = {"Ustawienia gry", "Paragraf startowy", "Paragrafy"};
    for (int tab = 0; tab < 3; ++tab)
        for (const char* focus : {"page", "tab bar"})
            for (const auto& k : keys)
                QTest::addRow("%s, %s, %s", pages[tab], focus, k.name)
                    << tab << 0 << QString::fromLatin1(focus) << int(k.key) << k.shift;
    const char* inner[] = {"checker", "map", "book"};
    for (int page = 0; page < 3; ++page)
        for (const char* focus : {"page", "tab bar", "inner tab bar"})
            for (const auto& k : keys)
                QTest::addRow("fourth tab, %s, %s, %s", inner[page], focus, k.name)
                    << 3 << page << QString::fromLatin1(focus) << int(k.key) << k.shift;
}

void TestUnsavedChanges::tabKeysLeaveEveryPage() {
    QFETCH(int, tab);
    QFETCH(int, inner);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, shift);
    Editor e;
    e.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
    auto* tabs = e.find<QTabWidget>("Zakladki");
    QWidget* const inners[] = {e.check, e.map, e.book};
    auto* review = e.find<QTabWidget>("Przeglad");
    if (tab == 3)
        e.window->host().showReviewPage(inners[inner]);
    else
        tabs->setCurrentIndex(tab);
    QCOMPARE(tabs->currentIndex(), tab);
    QWidget* target = nullptr;
    if (focus == QLatin1String("tab bar")) {
        target = tabs->tabBar();
    } else if (focus == QLatin1String("inner tab bar")) {
        target = review->tabBar();
    } else {
        // The first widget of the page that takes the focus.
        QWidget* page = tab == 3 ? inners[inner] : tabs->currentWidget();
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                target = w;
                break;
            }
    }
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key),
                    shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), (tab + (shift ? 3 : 1)) % 4);
    if (tab == 3)
        QCOMPARE(review->currentWidget(), inners[inner]); // its inner page stayed
    QTRY_VERIFY_WITH_TIMEOUT(!e.check->busy() && !e.map->busy(), kJobBound);
}

// The fourth tab may be resized; the three pages of fields keep the window's fixed size.
void TestUnsavedChanges::theFourthTabGrows() {
    Editor e;
    const QSize fixed(593, 410);
    QCOMPARE(e.window->size(), fixed);
    e.window->host().showReviewPage(e.check);
    QVERIFY(e.window->width() > fixed.width());
    QVERIFY(e.window->height() > fixed.height());
    QVERIFY(e.window->maximumWidth() > fixed.width());
    QCOMPARE(e.find<QTabWidget>("Zakladki")->width(), e.window->width());
    e.window->resize(700, 500);
    e.window->showTab(TGlowna::Tab::Paragraphs);
    QCOMPARE(e.window->size(), fixed);
    QCOMPARE(e.window->minimumSize(), fixed);
    QCOMPARE(e.window->maximumSize(), fixed);
    QCOMPARE(e.find<QTabWidget>("Zakladki")->geometry(), QRect(0, 48, 593, 337));
    e.window->showTab(TGlowna::Tab::Review);
    QCOMPARE(e.window->size(), QSize(700, 500)); // the size it had there
    QTRY_VERIFY_WITH_TIMEOUT(!e.check->busy() && !e.map->busy(), kJobBound);
}

// Pictures of the window on a real X display (xvfb-run, QT_QPA_PLATFORM=xcb) into the folder
// VELMORA_SHOTS names; for looking at, not a check.
void TestUnsavedChanges::screenshots() {
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (folder.isEmpty())
        QSKIP("VELMORA_SHOTS not set");
    const auto shoot = [&folder](const char* name) {
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           folder + QLatin1Char('/') + QLatin1String(name) + ".png"});
    };
    Editor e;
    e.type("Tresc", QStringLiteral("Brama jest otwarta, ale nikt tego jeszcze nie zapisał."));
    shoot("editor_modified");
    QtEditorDialogs real;
    QTimer::singleShot(500, [&] {
        shoot("editor_question");
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    real.askSave(e.window.get(), QStringLiteral("Niezapisane zmiany"),
                 QStringLiteral("Zapisać zmiany w paragrafie 3?"));
    e.click("Zapisz2");
    shoot("editor_saved");
    e.window->host().showReviewPage(e.check);
    QTRY_VERIFY_WITH_TIMEOUT(!e.check->busy(), kJobBound);
    shoot("editor_checker");
    e.window->host().showReviewPage(e.map);
    QTRY_VERIFY_WITH_TIMEOUT(!e.map->busy(), kJobBound);
    shoot("editor_map");
    // A game open, no paragraph shown: the paragraph's fields stand greyed.
    e.openFile(e.file);
    e.showTabOf(e.find("Tresc"));
    shoot("editor_no_paragraph");
}

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsaved_changes.moc"
