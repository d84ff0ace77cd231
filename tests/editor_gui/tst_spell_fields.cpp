// The editor's spelling pieces: the red wavy underline in multi-line and single-line fields as
// the author types, the context menu's suggestions and word lists, and the checker tab's rule.
#include "CheckPage.h"
#include "Dictionary.h"
#include "EditorHarness.h"
#include "ReviewTab.h"
#include "SpellFields.h"
#include "SpellService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using velmora::gui::SpellService;

namespace {

// The function-local static is built once, on the first call, and every later call returns the
// same shared pointer, so each SpellService in these tests shares one loaded dictionary.
std::shared_ptr<const velmora::spell::Dictionary> polish() {
    static const auto dictionary = velmora::spell::Dictionary::shared();
    return dictionary;
}

// The words of a text edit's first block underlined as misspelt.
QStringList underlined(QTextDocument* document) {
    // Only the first block is read, which suits the one-line texts these tests type; misspelt
    // words on later lines would not be returned.
    QStringList words;
    const QTextBlock block = document->firstBlock();
    // A range counts only when its underline style is the spell-check style and its colour is red.
    // The word is cut from the block text by the range's start and length: in "W trawie leży
    // kluczz i ksiązka." the range start 14, length 6 gives "kluczz".
    for (const auto& range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
            range.format.underlineColor() == QColor(Qt::red))
            words << block.text().mid(range.start, range.length);
    return words;
}

// Matches on object name and, when `text` is given, also on the visible text; an empty `text`
// accepts any action of that name. The first match in menu order wins, and null comes back when
// there is none.
QAction* entry(QMenu* menu, const char* name, const QString& text = QString()) {
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name) && (text.isEmpty() || a->text() == text))
            return a;
    return nullptr;
}

// The x range of pixels of a strong red in the picture.
std::pair<int, int> redColumns(const QImage& image) {
    // Both ends stay -1 when no red pixel is found, so callers test `first < 0` for "no line
    // drawn".
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as strong red only with red above 180 and both green and blue below
            // 110. Dark text and light background pixels fail this test.
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110) {
                // Keeps the smallest and largest x over all rows, so the pair spans the whole
                // width of the wavy line whatever its height.
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

} // namespace

// Each test builds its own SpellService over the shared dictionary and attaches it to fresh
// fields. Only the dictionary and the user's word list under m_data carry over from one test to
// the next.
class TestSpellFields : public QObject {
    Q_OBJECT

    QTemporaryDir m_data; // $XDG_DATA_HOME: the user's word list of these tests

    // A position inside the `n`th character of a plain text edit, in its viewport.
    static QPoint at(QPlainTextEdit* edit, int n) {
        // The cursor goes after the `n`th character (0-based), and its rectangle's centre moved 2
        // pixels left falls inside that character. For n = 15 in "Stoisz przed smokk.", the cursor
        // sits at 16 and the point lands in the "o" of "smokk".
        QTextCursor c(edit->document());
        c.setPosition(n + 1);
        return edit->cursorRect(c).center() - QPoint(2, 0);
    }

private slots:
    void initTestCase() {
        // Set before any word is added, so the user's word list is written inside the temporary
        // directory; addForAllGamesWritesTheUsersList reads it back there as velmora/slowa.dic.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        // A missing dictionary fails initTestCase, and QTest then runs none of the other tests.
        QVERIFY(polish());
    }

    // Each row gives the expected underlined words in order of appearance. Polish diacritics count
    // as letters, brackets split words, tokens containing a digit are skipped, and an all-capital
    // misspelt word is still caught.
    void underlinesMisspeltWordsAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("misspelt");
        QTest::newRow("correct") << QStringLiteral("Stoisz przed bramą zamku.") << QStringList();
        QTest::newRow("polish letters")
            << QStringLiteral("Zażółć gęślą jaźń, źdźbło łodzią.") << QStringList();
        QTest::newRow("misspelt") << QStringLiteral("W trawie leży kluczz i ksiązka.")
                                  << QStringList{QStringLiteral("kluczz"),
                                                 QStringLiteral("ksiązka")};
        QTest::newRow("inventory brackets")
            << QStringLiteral("[złoty kluczz][mapa]") << QStringList{QStringLiteral("kluczz")};
        QTest::newRow("numbers and digits skipped")
            << QStringLiteral("Za 20 złotych kup 2x B2B.") << QStringList();
        QTest::newRow("capitals") << QStringLiteral("*** ZAMEK ZAMKKU ***")
                                  << QStringList{QStringLiteral("ZAMKKU")};
    }
    void underlinesMisspeltWordsAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QStringList, misspelt);
        SpellService service(polish());
        // The same row runs through a QPlainTextEdit and a QTextEdit, one attachSpelling overload
        // each, and both must underline alike.
        for (const bool rich : {false, true}) {
            QPlainTextEdit plain;
            QTextEdit richEdit;
            // The widget pointer drives focus and typing, and the document pointer the checks;
            // both come from the edit used in this pass.
            QWidget* edit = rich ? static_cast<QWidget*>(&richEdit) : &plain;
            QTextDocument* document = rich ? richEdit.document() : plain.document();
            if (rich)
                velmora::gui::attachSpelling(&richEdit, &service);
            else
                velmora::gui::attachSpelling(&plain, &service);
            edit->show();
            edit->setFocus();
            // The text goes in through EditorHarness::keyText, as the author would type it, unlike
            // the setPlainText used in the later tests.
            EditorHarness::keyText(edit, typed);
            QCOMPARE(document->toPlainText(), typed);
            QCOMPARE(underlined(document), misspelt);
            // Underlining changes no text and no modified state of its own.
            document->setModified(false);
            // A change to the service's word set comes after the flag is cleared; the document
            // must still report itself unmodified afterwards.
            service.ignore(QStringLiteral("nic"));
            QVERIFY(!document->isModified());
        }
    }

    void lineFieldPaintsWavyLineUnderTheMisspeltWord() {
        SpellService service(polish());
        QLineEdit edit;
        // A fixed width keeps the whole text visible, so the red pixel columns can be compared
        // with the font's advances.
        edit.resize(320, 32);
        auto* underline = velmora::gui::attachSpelling(&edit, &service);
        edit.show();
        // Grabbing before the window is exposed could give an unpainted image, so the red search
        // waits for exposure.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        EditorHarness::keyText(&edit, QStringLiteral("Otwórz bramę"));
        QVERIFY(underline->words().empty());
        QCOMPARE(redColumns(edit.grab().toImage()).first, -1);
        EditorHarness::keyText(&edit, QStringLiteral(" smokk"));
        // words() holds (start, length) pairs in characters. "Otwórz bramę " is 13 characters
        // long, so the appended "smokk" is {13, 5}.
        QCOMPARE(underline->words(), (std::vector<std::pair<int, int>>{{13, 5}}));
        const QImage image = edit.grab().toImage();
        const auto [first, last] = redColumns(image);
        QVERIFY2(first >= 0, "no red wavy line");
        const QFontMetrics metrics(edit.font());
        // `before` is the pixel advance of the text ahead of the word. The line must begin between
        // 2 pixels left and 8 pixels right of it, which leaves room for the field's inner margin.
        const int before = metrics.horizontalAdvance(QStringLiteral("Otwórz bramę "));
        const int word = metrics.horizontalAdvance(QStringLiteral("smokk"));
        // Under "smokk" only: not under "bramę" (the blank between is wider than the
        // antialiasing), and the field's margins are a few pixels.
        QVERIFY2(
            first >= before - 2 && first <= before + 8,
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(first).arg(last).arg(before).arg(word)));
        // The red span must cover the word's width less 3 pixels of slack, and end no more than 8
        // pixels past the word's right edge.
        QVERIFY2(last - first >= word - 3 && last <= before + word + 8,
                 qPrintable(QStringLiteral("%1-%2").arg(first).arg(last)));
        // Corrected, the line goes.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // After Backspace the last word is "smok", a correct word, so both the recorded ranges and
        // the drawn line must be gone.
        QVERIFY(underline->words().empty());
        QCOMPARE(redColumns(edit.grab().toImage()).first, -1);
    }

    void suggestionReplacesTheWordAsTypingWould() {
        SpellService service(polish());
        QPlainTextEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        // The modified flag is cleared after setPlainText, so the check after the suggestion sees
        // only the change made by the replacement.
        edit.setPlainText(QStringLiteral("Stoisz przed smokk."));
        edit.document()->setModified(false);
        edit.show();
        // The point from at(&edit, 15) lies inside "smokk". The test takes the returned menu into
        // a unique_ptr, so it is deleted at the end of the test.
        std::unique_ptr<QMenu> menu(velmora::gui::spellingMenu(&edit, &service, at(&edit, 15)));
        QAction* smok = entry(menu.get(), velmora::gui::kSpellSuggestion, QStringLiteral("smok"));
        QVERIFY(smok);
        // The field's own entries stay below.
        QVERIFY(menu->actions().size() > 6);
        smok->trigger();
        QCOMPARE(edit.toPlainText(), QStringLiteral("Stoisz przed smok."));
        QVERIFY(edit.document()->isModified());
        QVERIFY(underlined(edit.document()).isEmpty());
        // One undo restores "smokk", so the replacement went onto the document's undo stack as a
        // single step.
        edit.undo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("Stoisz przed smokk."));
        // On a correct word the menu is the field's own.
        std::unique_ptr<QMenu> plain(velmora::gui::spellingMenu(&edit, &service, at(&edit, 2)));
        QVERIFY(!entry(plain.get(), velmora::gui::kSpellIgnore));
    }

    void lineFieldSuggestionReplacesTheWord() {
        SpellService service(polish());
        QLineEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        edit.setText(QStringLiteral("Otwórz smokk"));
        edit.resize(320, 32);
        edit.show();
        // QLineEdit emits textEdited for user edits but not for setText, so one emission shows the
        // suggestion went in as an edit.
        QSignalSpy edited(&edit, &QLineEdit::textEdited);
        const QFontMetrics metrics(edit.font());
        // The point is 4 pixels past the advance of "Otwórz sm", inside "smokk", at the field's
        // vertical middle.
        const QPoint inWord(metrics.horizontalAdvance(QStringLiteral("Otwórz sm")) + 4,
                            edit.height() / 2);
        std::unique_ptr<QMenu> menu(velmora::gui::spellingMenu(&edit, &service, inWord));
        QAction* smok = entry(menu.get(), velmora::gui::kSpellSuggestion, QStringLiteral("smok"));
        QVERIFY(smok);
        smok->trigger();
        QCOMPARE(edit.text(), QStringLiteral("Otwórz smok"));
        QCOMPARE(edited.count(), 1); // the page sees an edit, so the field counts as changed
        edit.undo();
        QCOMPARE(edit.text(), QStringLiteral("Otwórz smokk"));
    }

    void addToGameWritesTheGamesListAndEveryFieldRechecks() {
        QTemporaryDir games;
        SpellService service(polish());
        // The game's own word list takes the game file's name with a .dic extension, as the read
        // of wyprawa.dic below expects.
        service.setGame(games.filePath(QStringLiteral("wyprawa.pgt")));
        QPlainTextEdit text;
        QLineEdit label;
        velmora::gui::attachSpelling(&text, &service);
        // A multi-line field and a line field share the one service, so a single add must recheck
        // both.
        auto* underline = velmora::gui::attachSpelling(&label, &service);
        text.setPlainText(QStringLiteral("Mrokwiec patrzy."));
        label.setText(QStringLiteral("Idź do Mrokwiec"));
        text.show();
        // "Mrokwiec" is unknown before the add, so each field reports it exactly once.
        QCOMPARE(underlined(text.document()), QStringList{QStringLiteral("Mrokwiec")});
        QCOMPARE(underline->words().size(), std::size_t(1));
        std::unique_ptr<QMenu> menu(velmora::gui::spellingMenu(&text, &service, at(&text, 3)));
        QAction* add = entry(menu.get(), velmora::gui::kSpellAddToGame);
        QVERIFY(add && add->isEnabled());
        QCOMPARE(add->text(), QStringLiteral("Dodaj do słownika gry"));
        add->trigger();
        // The list file must hold exactly the word and one newline, so one add writes one line.
        QCOMPARE(readBytes(games.filePath(QStringLiteral("wyprawa.dic"))),
                 QByteArray("Mrokwiec\n"));
        QVERIFY(underlined(text.document()).isEmpty());
        QVERIFY(underline->words().empty());
        // Another game does not know it.
        service.setGame(games.filePath(QStringLiteral("inna.pgt")));
        QCOMPARE(underlined(text.document()), QStringList{QStringLiteral("Mrokwiec")});
    }

    void addToGameWaitsForASavedGame() {
        SpellService service(polish());
        // An empty game path stands for a game not yet saved; the add-to-game entry must then be
        // present but disabled.
        service.setGame(QString());
        QPlainTextEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        edit.setPlainText(QStringLiteral("smokk"));
        std::unique_ptr<QMenu> menu(velmora::gui::spellingMenu(&edit, &service, at(&edit, 2)));
        QAction* add = entry(menu.get(), velmora::gui::kSpellAddToGame);
        QVERIFY(add);
        QVERIFY(!add->isEnabled());
    }

    void addForAllGamesWritesTheUsersList() {
        QTemporaryDir games;
        SpellService service(polish());
        service.setGame(games.filePath(QStringLiteral("a.pgt")));
        QPlainTextEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        edit.setPlainText(QStringLiteral("Zgrzytek"));
        std::unique_ptr<QMenu> menu(velmora::gui::spellingMenu(&edit, &service, at(&edit, 2)));
        QAction* all = entry(menu.get(), velmora::gui::kSpellAddForAll);
        QVERIFY(all);
        all->trigger();
        // contains, not equality, because the user's list in m_data is shared by every test of the
        // run.
        QVERIFY(
            readBytes(m_data.filePath(QStringLiteral("velmora/slowa.dic"))).contains("Zgrzytek\n"));
        // A different game still accepts the word, so this list applies across games.
        service.setGame(games.filePath(QStringLiteral("b.pgt")));
        QVERIFY(underlined(edit.document()).isEmpty());
    }

    void ignoreDropsTheUnderlineAndWritesNothing() {
        QTemporaryDir games;
        SpellService service(polish());
        service.setGame(games.filePath(QStringLiteral("a.pgt")));
        QPlainTextEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        edit.setPlainText(QStringLiteral("smokk i smokk"));
        // Both occurrences start out underlined; ignoring the word at the first one must clear
        // both.
        QCOMPARE(underlined(edit.document()).size(), 2);
        std::unique_ptr<QMenu> menu(velmora::gui::spellingMenu(&edit, &service, at(&edit, 2)));
        QAction* ignore = entry(menu.get(), velmora::gui::kSpellIgnore);
        QVERIFY(ignore);
        QCOMPARE(ignore->text(), QStringLiteral("Pomiń"));
        ignore->trigger();
        QVERIFY(underlined(edit.document()).isEmpty());
        // Ignore writes no game list file.
        QVERIFY(!QFile::exists(games.filePath(QStringLiteral("a.dic"))));
    }

    // The menu comes with the field's context-menu event (the right button, the menu key).
    void contextMenuEventShowsTheSpellingEntries() {
        SpellService service(polish());
        QPlainTextEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        edit.setPlainText(QStringLiteral("Stoisz przed smokk."));
        edit.resize(400, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QStringList seen;
        // The queued lambda runs while the popup is open. It records every entry's object name,
        // triggers the "smok" suggestion and closes the menu.
        QTimer::singleShot(0, this, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no active popup the lambda returns, `seen` stays empty, and the checks below
            // fail.
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                seen << a->objectName();
            entry(menu, velmora::gui::kSpellSuggestion, QStringLiteral("smok"))->trigger();
            menu->close();
        });
        const QPoint p = at(&edit, 15);
        // The event carries the same point in viewport and in global coordinates, as a right click
        // would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, edit.viewport()->mapToGlobal(p));
        QApplication::sendEvent(edit.viewport(), &event);
        QVERIFY(seen.contains(QString::fromLatin1(velmora::gui::kSpellAddToGame)));
        QVERIFY(seen.contains(QString::fromLatin1(velmora::gui::kSpellIgnore)));
        QCOMPARE(edit.toPlainText(), QStringLiteral("Stoisz przed smok."));
    }

    void nothingIsUnderlinedUntilTheDictionaryIsThere() {
        // The service starts with no dictionary and a language that has none. unavailable() begins
        // with "Wczytywanie" while loading, and must name the language once loading has given up.
        SpellService service(nullptr, QStringLiteral("xx_YY"));
        QPlainTextEdit edit;
        velmora::gui::attachSpelling(&edit, &service);
        edit.setPlainText(QStringLiteral("smokk"));
        QVERIFY(underlined(edit.document()).isEmpty());
        // The 60-second bound only stops a hung test; the wait ends as soon as the loading text
        // goes.
        QTRY_VERIFY_WITH_TIMEOUT(!service.unavailable().startsWith(QStringLiteral("Wczytywanie")),
                                 60000);
        QVERIFY(!service.ready());
        QVERIFY2(service.unavailable().contains(QStringLiteral("xx_YY")),
                 qPrintable(service.unavailable()));
        QVERIFY(underlined(edit.document()).isEmpty());
    }

    // The editor's window: every field of text the reader sees underlines as the author types,
    // against the opened game's own words too; the page's address and the e-mail are no words.
    void windowUnderlinesItsFieldsOfText_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("misspelt");
        // Each row holds the field's object name, the typed text and the words expected
        // underlined; an empty list means no underline at all.
        const auto row = [](const char* name, const char* field, const QString& typed,
                            const QStringList& misspelt) {
            QTest::newRow(name) << QString::fromLatin1(field) << typed << misspelt;
        };
        row("paragraph text", "Tresc", QStringLiteral("W trawie leży kluczz."),
            {QStringLiteral("kluczz")});
        row("game's own word", "Tresc", QStringLiteral("Mrokwiec patrzy na kluczz."),
            {QStringLiteral("kluczz")});
        row("choice", "Pierwsza2", QStringLiteral("Idź do zamkku"), {QStringLiteral("zamkku")});
        row("inventory", "DodajPrzedmiot", QStringLiteral("[złoty kluczz]"),
            {QStringLiteral("kluczz")});
        row("inventory taken", "PrzedmiotUsun2", QStringLiteral("ksiązka"),
            {QStringLiteral("ksiązka")});
        row("game name", "NazwaGry", QStringLiteral("Wyprawa do zamkku"),
            {QStringLiteral("zamkku")});
        row("rights", "Copyrights", QStringLiteral("Wszelkie prawa zastrzeżonne"),
            {QStringLiteral("zastrzeżonne")});
        row("header", "Naglowek2", QStringLiteral("*** Rozdział pierwszyy ***"),
            {QStringLiteral("pierwszyy")});
        row("logo", "Linia3", QStringLiteral("ZAMEK MROKUU"), {QStringLiteral("MROKUU")});
        row("start choice", "Pierwsza", QStringLiteral("Zacznij od nowaa"),
            {QStringLiteral("nowaa")});
        // The page address and e-mail rows expect nothing underlined, even though they contain
        // misspelt parts.
        row("page address", "Strona", QStringLiteral("www.wyprawaa.pl"), {});
        row("e-mail", "Mail", QStringLiteral("autorr@wyprawaa.pl"), {});
    }
    void windowUnderlinesItsFieldsOfText() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, misspelt);
        EditorHarness e;
        const QString game = e.path(QStringLiteral("wyprawa.pgt"));
        // The game has CRLF lines, a title section and an empty paragraph 12. Its list holds
        // "Mrokwiec", so that word counts as correct in the paragraph text.
        writeBytes(game, "[Glowne]\r\nNazwa=Wyprawa\r\n[12]\r\nText=\r\n");
        writeBytes(e.path(QStringLiteral("wyprawa.dic")), "Mrokwiec\n");
        e.openFile(game);
        e.selectParagraphForTest(QStringLiteral("12"));
        // Typing waits until the window's spell service is ready, so the text is checked against a
        // loaded dictionary.
        QTRY_VERIFY_WITH_TIMEOUT(e.window->spelling().ready(), 60000);
        e.type(field.toLatin1().constData(), typed);
        QWidget* w = e.find(field.toLatin1().constData());
        // A multi-line field is checked through its document's formats, and a line field through
        // its underline child.
        if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            QCOMPARE(text->toPlainText(), typed);
            QCOMPARE(underlined(text->document()), misspelt);
            return;
        }
        auto* line = qobject_cast<QLineEdit*>(w);
        QVERIFY(line);
        QCOMPARE(line->text(), typed);
        auto* underline = line->findChild<velmora::gui::SpellLineUnderline*>();
        // The test requires that a line field with nothing misspelt has no underline child at all.
        QCOMPARE(underline != nullptr, !misspelt.isEmpty());
        if (!underline)
            return;
        QStringList words;
        // Each (start, length) pair is turned back into its word by slicing the typed text.
        for (const auto& [start, length] : underline->words())
            words << typed.mid(start, length);
        QCOMPARE(words, misspelt);
    }

    // The checker tab's rule "pisownia", switched on by the window and off by its box.
    void checkerTabListsMisspellingsUntilSwitchedOff() {
        EditorHarness e;
        // The page is installed and given the default language before the game is opened.
        auto* page = CheckPage::install(e.window->host());
        page->setSpellingLanguage(QString::fromLatin1(velmora::spell::kDefaultLanguage));
        const QString file = e.path(QStringLiteral("wyprawa.pgt"));
        writeBytes(file, fixture(QStringLiteral("spell/wyprawa.pgt")));
        writeBytes(e.path(QStringLiteral("wyprawa.dic")),
                   fixture(QStringLiteral("spell/wyprawa.dic")));
        e.openFile(file);
        e.window->host().showReviewPage(page);
        // Counts only spelling findings, so findings of other rules on the fixture game leave the
        // numbers unchanged.
        const auto spelling = [&] {
            int n = 0;
            for (const auto& f : page->findings())
                n += f.rule == velmora::check::Rule::Spelling;
            return n;
        };
        // Each change of box or language starts a new check, and counting waits for busy() to
        // clear, so a half-finished list is never read.
        const auto checked = [&] { return !page->busy(); };
        QTRY_VERIFY_WITH_TIMEOUT(checked(), 60000);
        // Five is the count the fixture game and its word list produce.
        QCOMPARE(spelling(), 5);
        auto* box = e.find<QCheckBox>("Pisownia");
        QVERIFY(box->isVisible());
        box->click();
        QTRY_VERIFY_WITH_TIMEOUT(checked(), 60000);
        QCOMPARE(spelling(), 0);
        box->click();
        QTRY_VERIFY_WITH_TIMEOUT(checked(), 60000);
        QCOMPARE(spelling(), 5);
        // No such dictionary: one warning says so.
        page->setSpellingLanguage(QStringLiteral("xx_YY"));
        QTRY_VERIFY_WITH_TIMEOUT(checked(), 60000);
        // An unknown language gives exactly one spelling finding: the warning that names the
        // language.
        QCOMPARE(spelling(), 1);
        // front() is checked on the assumption that the warning comes first in findings().
        QVERIFY(page->findings().front().message.find("xx_YY") != std::string::npos);
        // An empty language turns spelling off: no spelling findings, and the box is hidden.
        page->setSpellingLanguage(QString());
        QTRY_VERIFY_WITH_TIMEOUT(checked(), 60000);
        QCOMPARE(spelling(), 0);
        QVERIFY(!box->isVisible());
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot in declaration
// order.
QTEST_MAIN(TestSpellFields)
#include "tst_spell_fields.moc"
