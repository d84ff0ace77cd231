// The writing tools in the editor's window: the find and replace window opens matches through the
// unsaved-changes question and steps with F3, replaces the checked changes and undoes them (not
// after another write), the preview shares the paragraph's text with the page, and the outline
// opens a paragraph on a double click.
#include "EditorHarness.h"
#include "FindPanel.h"
#include "OutlinePage.h"
#include "PageWidgets.h"
#include "PreviewWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using velmora::gui::FindPanel;
using velmora::gui::OutlinePage;
using velmora::gui::PreviewWindow;
using Answer = EditorDialogs::SaveAnswer;

namespace {

// Three places hold "Jan": paragraph 1's text, its first choice "Idz do Jana", and paragraph 2's
// text. Paragraph 3 has none, so tests type there to make unsaved changes away from the matches,
// and "Naglowek gry" is the one match in the title block.
const QByteArray kGame =
    "[Glowne]\r\nNazwa=Gra\r\nAutor=Ja\r\nNaglowek=1\r\nNaglowek1=Naglowek "
    "gry\r\n[0]\r\nLinia1=LOGO\r\nPierwsza=Start\r\nPierwszaNr=1\r\n[1]\r\n"
    "Text=Rycerz Jan idzie do lasu.\r\nPierwsza=Idz do Jana\r\nPierwszaNr=2\r\n"
    "[2]\r\nText=Jan spi. Koniec.\r\nPierwsza=Koniec\r\nPierwszaNr=-1\r\n"
    "[3]\r\nText=Nic tu nie ma.\r\n";

// The base harness is built before the members, so path() can name gra.pgt in the harness folder.
// The constructor writes kGame there, opens it and makes the window active so key clicks reach its
// shortcuts.
struct Tools : EditorHarness {
    QString file = path(QStringLiteral("gra.pgt"));
    Tools() {
        writeBytes(file, kGame);
        openFile(file);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    FindPanel* panel() const { return window->findPanel(); }
    template <class T> T* inPanel(const char* name) const {
        // Looks up a find window widget by object name; a missing one stops the whole run with
        // qFatal.
        auto* w = panel()->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget named %s", name);
        return w;
    }
    // Ctrl+F (or Ctrl+H) pressed in the window, the text typed into the find window and Enter.
    void search(const QString& text, bool replace = false) {
        // Ctrl+H opens the find window in replace mode, and Ctrl+F for finding only.
        QTest::keyClick(window.get(), replace ? Qt::Key_H : Qt::Key_F, Qt::ControlModifier);
        auto* box = inPanel<QLineEdit>("SzukanyTekst");
        // Selecting all first makes the typed text replace the previous search rather than add to
        // it.
        box->selectAll();
        keyText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A key pressed while the window is in front, where its focus is.
    void windowKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the focused widget only when that widget belongs to the main window;
        // otherwise it goes to the window itself.
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window.get(), key,
                        modifiers);
    }
    QString selected() const {
        QWidget* focus = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            return focus->objectName() + QLatin1Char(':') + line->selectedText();
        if (auto* box = qobject_cast<QPlainTextEdit*>(focus))
            return focus->objectName() + QLatin1Char(':') + box->textCursor().selectedText();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }
    // QStringList::filter keeps entries containing the text, so this counts the save questions the
    // dialogs recorded.
    int questions() const { return dialogs.asked.filter(QStringLiteral("asksave|")).size(); }
};

} // namespace

class TestEditorWritingTools : public QObject {
    Q_OBJECT
private slots:
    void f3OpensEachMatchThroughTheQuestionOnce() {
        Tools t;
        t.selectParagraphForTest(QStringLiteral("3"));
        // The changed text leaves paragraph 3 modified, so the first jump to another paragraph
        // must ask about it.
        t.type("Tresc", QStringLiteral("Zmieniony"));
        t.search(QStringLiteral("Jan"));
        QVERIFY(t.panel()->isVisible());
        // "Jan" matches three times in kGame: twice in paragraph 1 and once in paragraph 2.
        QCOMPARE(t.panel()->matches().size(), std::size_t{3});

        // The queued No answers the single save question; the change is dropped, so the title ends
        // without the '*' mark.
        t.dialogs.saveAnswers.enqueue(Answer::No);
        t.windowKey(Qt::Key_F3);
        QCOMPARE(t.questions(), 1);
        // The first match opens paragraph 1 on the "Paragrafy" page with "Jan" selected in the
        // text box.
        QCOMPARE(t.window->shownParagraph(), QStringLiteral("1"));
        QCOMPARE(t.window->pages()->currentWidget()->objectName(), QStringLiteral("Paragrafy"));
        QCOMPARE(t.selected(), QStringLiteral("Tresc:Jan"));
        t.windowKey(Qt::Key_F3);
        // The second match is in the same paragraph, in the first choice's label "Idz do Jana".
        QCOMPARE(t.selected(), QStringLiteral("Pierwsza2:Jan"));
        t.windowKey(Qt::Key_F3);
        QCOMPARE(t.window->shownParagraph(), QStringLiteral("2"));
        QCOMPARE(t.selected(), QStringLiteral("Tresc:Jan"));
        // Shift+F3 steps back from the third match to the second.
        t.windowKey(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(t.window->shownParagraph(), QStringLiteral("1"));
        QCOMPARE(t.selected(), QStringLiteral("Pierwsza2:Jan"));
        QCOMPARE(t.questions(), 1); // nothing was modified after the first answer
        QVERIFY(!t.window->windowTitle().startsWith(QLatin1Char('*')));
    }

    void aMatchOfTheTitleBlockShowsItsPage() {
        Tools t;
        // The only match is the header line, which lives on the "Glowne" page rather than in a
        // paragraph.
        t.search(QStringLiteral("Naglowek gry"));
        QCOMPARE(t.panel()->matches().size(), std::size_t{1});
        t.windowKey(Qt::Key_F3);
        QCOMPARE(t.window->pages()->currentWidget()->objectName(), QStringLiteral("Glowne"));
        QCOMPARE(t.selected(), QStringLiteral("Naglowek1:Naglowek gry"));
    }

    void replacesTheCheckedChangesAndUndoes() {
        Tools t;
        t.selectParagraphForTest(QStringLiteral("1"));
        // Ctrl+H puts the find window in replace mode, and its results list shows one checkable
        // row per match.
        t.search(QStringLiteral("Jan"), true);
        QVERIFY(t.panel()->replaceMode());
        auto* list = t.inPanel<QTreeWidget>("Wyniki");
        QCOMPARE(list->topLevelItemCount(), 3);
        // Row 1 is "Idz do Jana"; unchecking it leaves two of the three matches to replace.
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked); // "Idz do Jana" stays
        auto* replacement = t.inPanel<QLineEdit>("NowyTekst");
        EditorHarness::keyText(replacement, QStringLiteral("Ola"));
        QTest::mouseClick(t.inPanel<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);

        // The replacement is written straight into the file, so the bytes read back show both
        // texts changed and the label untouched.
        const QByteArray replaced = readBytes(t.file);
        QVERIFY(replaced.contains("Text=Rycerz Ola idzie do lasu."));
        QVERIFY(replaced.contains("Pierwsza=Idz do Jana"));
        QVERIFY(replaced.contains("Text=Ola spi. Koniec."));
        // The shown paragraph is read again, and nothing counts as unsaved.
        QCOMPARE(t.find<QPlainTextEdit>("Tresc")->toPlainText(),
                 QStringLiteral("Rycerz Ola idzie do lasu."));
        QVERIFY(!t.window->windowTitle().startsWith(QLatin1Char('*')));

        // Undo puts the file back byte for byte as kGame and reloads the shown paragraph.
        QTest::mouseClick(t.inPanel<QPushButton>("CofnijZamiane"), Qt::LeftButton);
        QCOMPARE(readBytes(t.file), kGame);
        QCOMPARE(t.find<QPlainTextEdit>("Tresc")->toPlainText(),
                 QStringLiteral("Rycerz Jan idzie do lasu."));
    }

    void replacingAsksAboutModifiedFieldsFirst() {
        Tools t;
        t.selectParagraphForTest(QStringLiteral("3"));
        // The typed text leaves paragraph 3 modified, and it holds a match of its own.
        t.type("Tresc", QStringLiteral("Jan wraca."));
        t.search(QStringLiteral("Jan"), true);
        EditorHarness::keyText(t.inPanel<QLineEdit>("NowyTekst"), QStringLiteral("Ola"));
        // Cancel to the save question stops the replacement: the file keeps kGame, and the typed
        // text stays in the box.
        t.dialogs.saveAnswers.enqueue(Answer::Cancel);
        QTest::mouseClick(t.inPanel<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        QCOMPARE(t.questions(), 1);
        QCOMPARE(readBytes(t.file), kGame);
        QCOMPARE(t.find<QPlainTextEdit>("Tresc")->toPlainText(), QStringLiteral("Jan wraca."));
    }

    void undoIsRefusedAfterAnotherWrite() {
        Tools t;
        t.search(QStringLiteral("Jan"), true);
        EditorHarness::keyText(t.inPanel<QLineEdit>("NowyTekst"), QStringLiteral("Ola"));
        QTest::mouseClick(t.inPanel<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        QVERIFY(readBytes(t.file).contains("Rycerz Ola"));

        // Saving paragraph 3 after the replacement is another write to the file.
        t.selectParagraphForTest(QStringLiteral("3"));
        t.type("Tresc", QStringLiteral("Nowa treść"));
        t.click("Zapisz2");
        const QByteArray saved = readBytes(t.file);
        QVERIFY(saved.contains("Text=Nowa tre"));

        // Undo now leaves the file exactly as that save wrote it. The find window's status label
        // shows a message that is not the "Cofnięto" text.
        QTest::mouseClick(t.inPanel<QPushButton>("CofnijZamiane"), Qt::LeftButton);
        QCOMPARE(readBytes(t.file), saved);
        QVERIFY(!t.inPanel<QLabel>("Stan")->text().isEmpty());
        QVERIFY(!t.inPanel<QLabel>("Stan")->text().startsWith(QStringLiteral("Cofnięto")));
    }

    void f4ShowsThePreviewThatSharesTheText() {
        Tools t;
        t.selectParagraphForTest(QStringLiteral("1"));
        t.find("Tresc")->setFocus(); // F4 in the number box opens its list
        t.windowKey(Qt::Key_F4);
        // F4 shows the preview as its own top-level window.
        PreviewWindow* preview = t.window->previewWindow();
        QVERIFY(preview->isVisible());
        QVERIFY(preview->isWindow());
        auto* page = t.find<QPlainTextEdit>("Tresc");
        // The preview's text box and the page's "Tresc" hold the same text.
        QCOMPARE(preview->editor()->toPlainText(), page->toPlainText());
        // Checks whether any rendered row of the preview screen contains the text.
        const auto shows = [preview](const char* text) {
            for (const std::string& row : preview->screen()->result().rows)
                if (row.find(text) != std::string::npos)
                    return true;
            return false;
        };
        QVERIFY(shows("Rycerz Jan"));

        preview->editor()->setFocus();
        // Ctrl+End moves the cursor to the end, so " Wilk" is appended. The page field follows at
        // once, and the title gains the '*' unsaved mark.
        QTest::keyClick(preview->editor(), Qt::Key_End, Qt::ControlModifier);
        EditorHarness::keyText(preview->editor(), QStringLiteral(" Wilk"));
        QCOMPARE(page->toPlainText(), QStringLiteral("Rycerz Jan idzie do lasu. Wilk"));
        QVERIFY(shows("Wilk"));
        QVERIFY(t.window->windowTitle().startsWith(QLatin1Char('*')));

        // Typing on the page replaces the preview's text too, and the screen renders the new text.
        t.type("Tresc", QStringLiteral("Inny tekst"));
        QCOMPARE(preview->editor()->toPlainText(), QStringLiteral("Inny tekst"));
        QVERIFY(shows("Inny tekst"));
        // A label typed on the page is on the screen at once.
        t.type("Pierwsza2", QStringLiteral("Uciekaj"));
        QVERIFY(shows("Uciekaj"));
    }

    // The preview is a window of the editor's: its keys work there as in the main window, and
    // the text box does not take them as typing.
    void thePreviewTakesTheEditorsKeys() {
        Tools t;
        t.selectParagraphForTest(QStringLiteral("1"));
        t.find("Tresc")->setFocus();
        t.windowKey(Qt::Key_F4);
        PreviewWindow* preview = t.window->previewWindow();
        // The preview is made the active window, so the keys below are pressed while it is in
        // front.
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        preview->editor()->setFocus();
        QTest::keyClick(preview->editor(), Qt::Key_End, Qt::ControlModifier);
        EditorHarness::keyText(preview->editor(), QStringLiteral(" Wilk"));
        const QString typed = QStringLiteral("Rycerz Jan idzie do lasu. Wilk");

        // Ctrl+S saves the paragraph.
        QTest::keyClick(preview->editor(), Qt::Key_S, Qt::ControlModifier);
        // Waits for pending saves before the file is read, so the bytes checked are those the save
        // wrote.
        t.window->waitForSaves();
        QVERIFY(readBytes(t.file).contains("Text=Rycerz Jan idzie do lasu. Wilk\r\n"));
        QVERIFY(!t.window->windowTitle().startsWith(QLatin1Char('*')));

        // Ctrl+F opens the find window; nothing is typed.
        QTest::keyClick(preview->editor(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(t.panel()->isVisible());
        // Ctrl+F opens the find window and leaves the preview text unchanged.
        QCOMPARE(preview->editor()->toPlainText(), typed);

        // F9 starts the test, with a player beside the editor.
        writeBytes(t.path(QStringLiteral("player")), "#!/bin/sh\n");
        QFile::setPermissions(t.path(QStringLiteral("player")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        t.dialogs.asked.clear();
        QTest::keyClick(preview->editor(), Qt::Key_F9);
        QCOMPARE(t.dialogs.started.size(), 1);
        // F9 is not typed into the preview text either.
        QCOMPARE(preview->editor()->toPlainText(), typed);
    }

    // Where a tool's window goes: beside the editor where the screen allows, else where it
    // covers the field the author is in least, then the editor least.
    void toolWindowsGoBeside_data() {
        // Columns: the editor's frame, the tool window's size, the screen's available area, the
        // field the author is in (empty for none) and the expected top-left.
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("field");
        QTest::addColumn<QPoint>("place");
        const QRect wide(0, 0, 1920, 1080);
        const QSize tool(400, 300);
        // Beside means an 8 px gap: x 100 plus width 593 plus 8 gives 701, level with the window's
        // top.
        QTest::newRow("right") << QRect(100, 100, 593, 410) << tool << wide << QRect()
                               << QPoint(701, 100);
        // On the right, 1300 + 593 + 8 + 400 = 2301 passes 1920, so it goes left: 1300 - 400 - 8 =
        // 892.
        QTest::newRow("left, at the right edge")
            << QRect(1300, 100, 593, 410) << tool << wide << QRect() << QPoint(892, 100);
        // A 1900 px wide window leaves no room on either side, so it goes 8 px below, 100 + 410 +
        // 8 = 518, at the window's left edge.
        QTest::newRow("below, as wide as the screen")
            << QRect(0, 100, 1900, 410) << tool << wide << QRect() << QPoint(0, 518);
        // Below, 700 + 370 + 8 + 300 = 1378 passes 1080, so it goes above: 700 - 300 - 8 = 392.
        QTest::newRow("above, at the bottom")
            << QRect(0, 700, 1900, 370) << tool << wide << QRect() << QPoint(0, 392);
        // A small screen: over the window's corner, off the field.
        QTest::newRow("no room: off the field")
            << QRect(103, 95, 593, 410) << QSize(300, 200) << QRect(0, 0, 800, 600)
            << QRect(112, 215, 553, 73) << QPoint(500, 0);
        // On an 800 by 600 screen no side fits the 300 by 200 window. At (500, 0) it spans x 500
        // to 799 and y 0 to 199, clear of a field at y 215 to 287; with the field at y 120 to 179
        // it goes to (500, 400) instead, covering y 400 to 599.
        QTest::newRow("no room: off a field at the top")
            << QRect(103, 95, 593, 410) << QSize(300, 200) << QRect(0, 0, 800, 600)
            << QRect(112, 120, 553, 60) << QPoint(500, 400);
    }
    void toolWindowsGoBeside() {
        QFETCH(QRect, window);
        QFETCH(QSize, size);
        QFETCH(QRect, area);
        QFETCH(QRect, field);
        QFETCH(QPoint, place);
        // placeFor returns the top-left point. Besides matching the expected point, the rectangle
        // must lie inside the area and not touch the field.
        const QPoint at = velmora::editor::placeFor(window, size, area, field);
        QCOMPARE(at, place);
        QVERIFY(area.contains(QRect(at, size)));
        QVERIFY(!QRect(at, size).intersects(field));
    }

    // The find window never hides the match F3 opened: when it stands over that field, it moves.
    void theFindWindowMovesOffTheMatch() {
        Tools t;
        t.selectParagraphForTest(QStringLiteral("3"));
        t.search(QStringLiteral("Rycerz"));
        const QWidget* field = t.find("Tresc");
        // The field's rectangle in screen coordinates, for comparison with the find window's
        // frame.
        const QRect place(field->mapToGlobal(QPoint(0, 0)), field->size());
        t.panel()->resize(300, 200);
        // The find window is made smaller and placed on the field's corner, so it surely covers
        // the match.
        t.panel()->move(place.topLeft());
        QVERIFY(t.panel()->frameGeometry().intersects(place));
        t.windowKey(Qt::Key_F3);
        QCOMPARE(t.selected(), QStringLiteral("Tresc:Rycerz"));
        QVERIFY(t.panel()->isVisible());
        // After F3 selects the match, the window is still shown, but its frame no longer meets the
        // field.
        QVERIFY(!t.panel()->frameGeometry().intersects(place));
    }

    void thePreviewButtonStandsInTheButtonRow() {
        Tools t;
        auto* button = t.find<QToolButton>("Podglad");
        const QRect test = t.find<QToolButton>("TestTutaj")->geometry();
        QCOMPARE(button->geometry().top(), test.top());
        // right() is the last pixel column, so a left edge past it means the two buttons do not
        // overlap.
        QVERIFY(button->geometry().left() > test.right());
        t.click("Podglad");
        QVERIFY(t.window->previewWindow()->isVisible());
    }

    void f4InTheNumberBoxStillOpensItsList() {
        Tools t;
        // showTab puts the paragraph page in front, so the number box can take focus.
        t.window->showTab(TGlowna::Tab::Paragraphs);
        QComboBox* selector = t.combo("NumerParagrafu");
        selector->setFocus();
        t.windowKey(Qt::Key_F4);
        // With focus in the combo box, F4 opens its list and not the preview.
        QVERIFY(selector->view()->isVisible());
        QVERIFY(!t.window->previewWindow()->isVisible());
        // The list is closed, so no popup stays open when the test ends.
        selector->hidePopup();
    }

    void outlineDoubleClickOpensTheParagraph() {
        Tools t;
        // install puts the outline page on the window's host. The test waits up to 60 s until at
        // least one refresh has been signalled and the page no longer reports busy.
        OutlinePage* outline = OutlinePage::install(t.window->host());
        QSignalSpy refreshed(outline, &OutlinePage::refreshed);
        QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() > 0 && !outline->busy(), 60000);
        // kGame has paragraphs 0 to 3, and at least three rows must be listed.
        QVERIFY(outline->rows().size() >= 3);
        t.window->showTab(TGlowna::Tab::Review);
        t.showTabOf(outline);
        auto* list = outline->findChild<QTreeWidget*>(QStringLiteral("ListaSpisu"));
        QTreeWidgetItem* two = nullptr;
        // Looks for the row whose first column reads "2"; if there are several, the last one is
        // kept.
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (list->topLevelItem(r)->text(0) == QStringLiteral("2"))
                two = list->topLevelItem(r);
        QVERIFY(two);
        const QRect at = list->visualItemRect(two);
        // The clicks go to the list's viewport at the row's centre, in viewport coordinates from
        // visualItemRect.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        QCOMPARE(t.window->shownParagraph(), QStringLiteral("2"));
        QCOMPARE(t.window->pages()->currentWidget()->objectName(), QStringLiteral("Paragrafy"));

        // A write of the window refreshes the outline.
        const auto before = refreshed.count();
        t.type("Tresc", QStringLiteral("Jan wstaje."));
        t.click("Zapisz2");
        QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() > before && !outline->busy(), 60000);
        bool listed = false;
        // The refreshed outline must list paragraph 2 with "wstaje" among its first words.
        for (const auto& row : outline->rows())
            listed =
                listed || (row.number == 2 && row.firstWords.find("wstaje") != std::string::npos);
        QVERIFY(listed);
    }
};

QTEST_MAIN(TestEditorWritingTools)
#include "tst_editor_writing_tools.moc"
