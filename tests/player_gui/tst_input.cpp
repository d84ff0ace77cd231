// The input line of the player: the character filter, Enter taking a choice, the error box of a
// pasted character, and the menu's shortcuts winning over the line's own keys. Real key events
// into "Wpisz"; the dialogs answered by a fake.
#include "FilePath.h"
#include "PlayerWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QtTest>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Paragraph 0 offers three choices whose targets are 1, -2 and -1. Paragraph 1 defines a first and
// a third choice but no second. Paragraph 2 leads back to 1. The tests depend on these targets:
// '2' on paragraph 1 loads nothing, '3' on paragraph 0 closes the window, and '2' on paragraph 0
// loads the saved game. Paragraphs 1 and 2 each add an item, so the inventory grows from "[lina]"
// to "[lina][klucz]".
const QByteArray kGame = "[Glowne]\n"
                         "Nazwa=Próba\n"
                         "Naglowek=0\n"
                         "[0]\n"
                         "Linia1=START\n"
                         "Pierwsza=Dalej\n"
                         "PierwszaNr=1\n"
                         "Druga=Wczytaj\n"
                         "DrugaNr=-2\n"
                         "Trzecia=Koniec\n"
                         "TrzeciaNr=-1\n"
                         "[1]\n"
                         "Text=Jeden.\n"
                         "Dodaj=[lina]\n"
                         "Pierwsza=Do dwa\n"
                         "PierwszaNr=2\n"
                         "Trzecia=Koniec\n"
                         "TrzeciaNr=-1\n"
                         "[2]\n"
                         "Text=Dwa.\n"
                         "Dodaj=[klucz]\n"
                         "Pierwsza=Wstecz\n"
                         "PierwszaNr=1\n";

} // namespace

// Each slot builds its own PlayerWindow and starts the game anew, so no game state carries over
// between tests. The clipboard is shared by the whole application, so every test that pastes sets
// it first.
class TestInput : public QObject {
    Q_OBJECT

private:
    // The game above, written as Windows-1250 bytes, played by a window on it.
    void startGame(PlayerWindow& p) {
        // kGame is UTF-8 source text ("Próba"). It is converted before being written, so the file
        // on disk carries the game's own encoding rather than the source's.
        QByteArray game = QByteArray::fromStdString(velmora::gui::toGameExact(kGame).value());
        p.start({p.writeGame(QStringLiteral("gra.pgt"), game)});
        // A failure here leaves only this helper. The calling test then goes on with the failure
        // already recorded.
        QVERIFY(p.window->gameChosen());
    }

private slots:
    // filter and shortcuts are data-driven: QtTest runs each of them once for every row its _data
    // slot adds.
    void filter_data();
    void filter();
    void enterOnEmptyLineDoesNothing();
    void enterOnChoiceLoadsItsTarget();
    void enterOnMissingLabelLoadsNothing();
    void enterOnNumberOutsideTheChoices();
    void enterLeadingToMinusOneClosesTheWindow();
    void enterLeadingToMinusTwoLoadsTheSavedGame();
    void pastedNonDigitShowsTheConversionError();
    void shortcuts_data();
    void shortcuts();
    void saveErrorGoesToTheErrorBox();
    void contextMenuOnTheScreen();
};

void TestInput::filter_data() {
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");

    // Builds one event list from key and modifier pairs, for the rows that need more than one key.
    auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto& [key, mods] : list)
            events.addKeyClick(key, mods);
        return events;
    };
    const auto none = Qt::NoModifier;
    // Digits 1 to 4 are the only characters the line keeps; each one appears in the line as typed.
    for (char c : {'1', '2', '3', '4'}) {
        QTestEventList e;
        e.addKeyClick(c);
        QTest::addRow("digit %c", c) << e << QString(QLatin1Char(c));
    }
    // Every other character is swallowed, including the digits 0, 5 and 9, so the line stays
    // empty.
    for (char c : {'0', '5', '9', 'a', 'Z', ' ', '-', '.', '+'}) {
        QTestEventList e;
        e.addKeyClick(c);
        QTest::addRow("swallowed '%c'", c) << e << QString();
    }
    // The line holds one character at most. The '2' after '1' is dropped; it neither appends nor
    // replaces.
    QTest::addRow("second digit does not fit")
        << keys({{Qt::Key_1, none}, {Qt::Key_2, none}}) << QStringLiteral("1");
    QTest::addRow("backspace does not erase")
        << keys({{Qt::Key_3, none}, {Qt::Key_Backspace, none}}) << QStringLiteral("3");
    QTest::addRow("escape does not erase")
        << keys({{Qt::Key_3, none}, {Qt::Key_Escape, none}}) << QStringLiteral("3");
    // Left puts the caret before the '3', so Delete has a character to remove and the line ends
    // empty.
    QTest::addRow("delete keeps its effect")
        << keys({{Qt::Key_3, none}, {Qt::Key_Left, none}, {Qt::Key_Delete, none}}) << QString();
    // Shift+Home selects the '3', and typing '4' replaces it. The one-character limit therefore
    // treats a selection as replaced, not added to.
    QTest::addRow("digit replaces the selected one")
        << keys({{Qt::Key_3, none}, {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_4, none}})
        << QStringLiteral("4");
    // filter() puts an accepted digit on the clipboard. This row therefore fails only if the
    // Ctrl+V key itself gets through, not because the pasted content is refused.
    QTest::addRow("ctrl+v is filtered") << keys({{Qt::Key_V, Qt::ControlModifier}}) << QString();
}

void TestInput::filter() {
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    PlayerWindow p;
    startGame(p);
    QGuiApplication::clipboard()->setText(QStringLiteral("4"));
    // The events go straight to the input line, so the window's menu shortcuts are not part of
    // these rows.
    keys.simulate(p.input());
    QCOMPARE(p.input()->text(), text);
}

void TestInput::enterOnEmptyLineDoesNothing() {
    PlayerWindow p;
    startGame(p);
    const QString before = p.screen()->toPlainText();
    // Neither Return nor keypad Enter on an empty line changes the screen or the paragraph, and
    // neither raises an error box.
    p.type(Qt::Key_Return);
    p.type(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(p.screen()->toPlainText(), before);
    QCOMPARE(p.window->engine()->CurrentParagraph, 0);
    QVERIFY(p.dialogs.errors.isEmpty());
}

void TestInput::enterOnChoiceLoadsItsTarget() {
    PlayerWindow p;
    startGame(p);
    QCOMPARE(p.row(0), QStringLiteral("START"));
    p.choose('1');
    QCOMPARE(p.row(0), QStringLiteral("Jeden."));
    // Rows 16 to 18 hold the three choice slots. Slot 2 is blank because paragraph 1 defines no
    // second choice.
    QCOMPARE(p.row(16), QStringLiteral("1 > Do dwa"));
    QCOMPARE(p.row(17), QString());
    QCOMPARE(p.row(18), QStringLiteral("3 > Koniec"));
    // Row 20 is the inventory line; it now shows what paragraph 1 added.
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [lina]"));
    // Taking a choice empties the line and puts the caret back at position 0.
    QCOMPARE(p.input()->text(), QString());
    QCOMPARE(p.input()->cursorPosition(), 0);
    p.type('1');
    p.type(Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter takes a choice too
    QCOMPARE(p.row(0), QStringLiteral("Dwa."));
    // Paragraph 2's item is appended after the earlier one, not put in its place.
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [lina][klucz]"));
}

void TestInput::enterOnMissingLabelLoadsNothing() {
    PlayerWindow p;
    startGame(p);
    p.choose('1');
    const QString before = p.screen()->toPlainText();
    // A label with no choice leaves everything as it was: screen, paragraph and inventory. In
    // particular, paragraph 1's item is not added a second time. The line is still emptied.
    p.choose('2'); // paragraph 1 has no second choice
    QCOMPARE(p.screen()->toPlainText(), before);
    QCOMPARE(p.window->engine()->CurrentParagraph, 1);
    QCOMPARE(p.window->engine()->Inventory, std::string("[lina]"));
    QCOMPARE(p.input()->text(), QString());
}

void TestInput::enterOnNumberOutsideTheChoices() {
    // Only a paste brings another digit into the line; it converts, loads nothing, and goes.
    PlayerWindow p;
    startGame(p);
    // The filter rejects '7' when typed, so the clipboard is the only way to get it into the line.
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    p.type(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(p.input()->text(), QStringLiteral("7"));
    // "7" converts to a number without error, but no choice carries that label. So nothing loads,
    // no error box appears, and the line is emptied.
    p.type(Qt::Key_Return);
    QCOMPARE(p.input()->text(), QString());
    QCOMPARE(p.window->engine()->CurrentParagraph, 0);
    QVERIFY(p.dialogs.errors.isEmpty());
}

void TestInput::enterLeadingToMinusOneClosesTheWindow() {
    PlayerWindow p;
    startGame(p);
    QVERIFY(p.window->isVisible());
    // Choice 3 targets -1: the window hides and the paragraph becomes -1.
    p.choose('3');
    QVERIFY(!p.window->isVisible());
    QCOMPARE(p.window->engine()->CurrentParagraph, -1);
    QCOMPARE(p.input()->text(), QString());
}

void TestInput::enterLeadingToMinusTwoLoadsTheSavedGame() {
    PlayerWindow p;
    // The save file sits in bin/ and is named after the game's Nazwa, "Próba", with CRLF line
    // ends. It is written before the start so that choice -2 finds it.
    QFile saved(p.file(QStringLiteral("bin/Pr\u00f3ba.ini")));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write("[save]\r\nparagraf=2\r\nekwipunek=[mapa]\r\n");
    saved.close();
    startGame(p);
    // Choice 2 targets -2. The loaded paragraph and inventory come from the file, so the inventory
    // is exactly "[mapa]".
    p.choose('2');
    QCOMPARE(p.window->engine()->CurrentParagraph, 2);
    QCOMPARE(p.row(0), QStringLiteral("Dwa."));
    QCOMPARE(p.row(20), QStringLiteral("Ekwipunek: [mapa]"));
}

void TestInput::pastedNonDigitShowsTheConversionError() {
    PlayerWindow p;
    startGame(p);
    const QString before = p.screen()->toPlainText();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    p.type(Qt::Key_V, Qt::ControlModifier); // Ctrl+V is filtered
    QCOMPARE(p.input()->text(), QString());
    // Shift+Insert goes past the character filter and puts the 'x' in the line.
    p.type(Qt::Key_Insert, Qt::ShiftModifier); // Shift+Insert produces no character
    QCOMPARE(p.input()->text(), QStringLiteral("x"));
    // "x" fails the integer conversion, so exactly one error box appears. Unlike the "7" case, the
    // line keeps its text and the screen is untouched.
    p.type(Qt::Key_Return);
    QCOMPARE(p.dialogs.errors.size(), 1);
    QCOMPARE(p.dialogs.errors[0].caption, QStringLiteral("VelmoraPlayer"));
    QCOMPARE(p.dialogs.errors[0].text, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(p.input()->text(), QStringLiteral("x"));
    QCOMPARE(p.screen()->toPlainText(), before);
    // The window goes on: the line can be cleared and a choice taken.
    p.type(Qt::Key_Left);
    // Left puts the caret before the 'x', so Delete clears the line before the next choice.
    p.type(Qt::Key_Delete);
    p.choose('1');
    QCOMPARE(p.window->engine()->CurrentParagraph, 1);
}

// Each row pairs a Ctrl+letter key with the object name of the menu action it must trigger. The
// key is stored as an int column.
void TestInput::shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("entry");
    QTest::addRow("Ctrl+Z saves, not undoes") << int(Qt::Key_Z) << QStringLiteral("Zapisz1");
    QTest::addRow("Ctrl+W loads") << int(Qt::Key_W) << QStringLiteral("Wczytaj1");
    QTest::addRow("Ctrl+K colours") << int(Qt::Key_K) << QStringLiteral("Kolory1");
    QTest::addRow("Ctrl+I information") << int(Qt::Key_I) << QStringLiteral("Informacje1");
}

void TestInput::shortcuts() {
    QFETCH(int, key);
    QFETCH(QString, entry);
    PlayerWindow p;
    startGame(p);
    // The action is looked up by object name among the window's children.
    auto* action = p.window->findChild<QAction*>(entry);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(key)));
    QSignalSpy triggered(action, &QAction::triggered);

    // Paragraph 1 with "[lina]" differs from the start screen. That makes the save contents and
    // the reset done by a load observable.
    p.choose('1'); // paragraph 1, inventory "[lina]"
    p.type('3');   // a digit in the line, the caret after it
    // With the caret before the '3', a delete-to-end key would erase it and an undo would remove
    // it. The text staying "3" therefore shows the menu took the key first.
    p.type(Qt::Key_Home);
    p.type(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    // The line's own meaning of the key (undo, delete to the end, ...) did not happen.
    QCOMPARE(p.input()->text(), QStringLiteral("3"));

    const QString savedGame = p.file(QStringLiteral("bin/Pr\u00f3ba.ini"));
    if (entry == QLatin1String("Zapisz1")) {
        QFile f(savedGame);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The save holds the current paragraph and inventory, in the same CRLF layout the -2 test
        // writes by hand.
        QCOMPARE(f.readAll(), QByteArray("[save]\r\nparagraf=1\r\nekwipunek=[lina]\r\n"));
    } else if (entry == QLatin1String("Wczytaj1")) {
        // With no save file, loading drops the game from paragraph 1 back to the start screen with
        // an empty inventory.
        QVERIFY(!QFile::exists(savedGame));
        QCOMPARE(p.window->engine()->CurrentParagraph, 0); // no saved game: the start screen
        QCOMPARE(p.row(0), QStringLiteral("START"));
        QCOMPARE(p.window->engine()->Inventory, std::string());
    } else if (entry == QLatin1String("Informacje1")) {
        // Information opens exactly one dialog, recorded as "Info". The Kolory row checks only the
        // trigger and the empty error list below.
        QCOMPARE(p.dialogs.dialogsShown, QStringList{QStringLiteral("Info")});
    }
    QVERIFY(p.dialogs.errors.isEmpty());
}

void TestInput::saveErrorGoesToTheErrorBox() {
    PlayerWindow p;
    startGame(p);
    // Mode 0555 makes the bin folder read-only, so the save cannot create its file there.
    QVERIFY(::chmod(velmora::gui::nativePath(p.binFolder()).c_str(), 0555) == 0);
    p.type(Qt::Key_Z, Qt::ControlModifier);
    ::chmod(velmora::gui::nativePath(p.binFolder()).c_str(), 0755);
    QCOMPARE(p.dialogs.errors.size(), 1);
    QCOMPARE(p.dialogs.errors[0].caption, QStringLiteral("VelmoraPlayer"));
    // The message names the full path of the file it could not write.
    QCOMPARE(p.dialogs.errors[0].text,
             QStringLiteral("Unable to write to ") + p.binFolder() +
                 QStringLiteral("/Pr\u00f3ba.ini: folder tylko do odczytu."));
    p.choose('1'); // and the window goes on
    QCOMPARE(p.window->engine()->CurrentParagraph, 1);
}

void TestInput::contextMenuOnTheScreen() {
    PlayerWindow p;
    startGame(p);
    // The menu is found by its object name among the window's children.
    auto* menu = p.window->findChild<QMenu*>(QStringLiteral("Menu"));
    QVERIFY(menu);
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('=') +
                       a->shortcut().toString();
    // The four game entries in their order, with the reader's comforts among them; "==" is a
    // separator.
    QCOMPARE(entries,
             (QStringList{QStringLiteral("Zapisz1=Zapisz=Ctrl+Z"),
                          QStringLiteral("Wczytaj1=Wczytaj=Ctrl+W"),
                          QStringLiteral("Cofnij1=Cofnij=Ctrl+Backspace"),
                          QStringLiteral("Kolory1=Kolory=Ctrl+K"),
                          QStringLiteral("Kontrast1=Wysoki kontrast=Ctrl+H"),
                          QStringLiteral("Informacje1=Informacje=Ctrl+I"), QStringLiteral("=="),
                          QStringLiteral("Powieksz1=Powiększ=Ctrl++"),
                          QStringLiteral("Pomniejsz1=Pomniejsz=Ctrl+-"),
                          QStringLiteral("Rozmiar1=Zwykły rozmiar=Ctrl+0"), QStringLiteral("=="),
                          QStringLiteral("Zamknij1=Zamknij=Ctrl+Q")}));
    // Both the screen and the input line must open the same context menu.
    for (QWidget* target : {static_cast<QWidget*>(p.screen()), static_cast<QWidget*>(p.input())}) {
        // A right click as the window system delivers it, on the control's area.
        const QPoint at = target->mapTo(p.window.get(), QPoint(20, 10));
        QTest::mouseClick(p.window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        // QTRY_VERIFY2 waits for the menu to appear. The control's object name is printed if it
        // never does.
        QTRY_VERIFY2(menu->isVisible(), qPrintable(target->objectName()));
        // Hiding the menu lets the next target's click be checked on a fresh showing.
        menu->hide();
    }
}

QTEST_MAIN(TestInput)
#include "tst_input.moc"
