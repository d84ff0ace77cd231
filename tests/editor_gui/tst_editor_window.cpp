// The editor's main window: its layout and names, the hint line and tooltips, the fixed-pitch
// fields, Information, Help and Exit, and the error guard.
#include "EditorHarness.h"
#include "FindPanel.h"

#include "Guard.h"
#include "HelpWindow.h"
#include "PreviewWindow.h"
#include "SpellService.h"
#include "Stamp.h"
#include "TInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBrowser>
#include <QtTest>
#include <stdexcept>

using velmora::editor::TInfo;

// The help as it ships (CMake copies it beside the editor).
const QString kHelpSource = QStringLiteral(VELMORA_TEST_DATA "/../../editor/Pomoc.html");

// The slots run in the order they are declared, and each test that needs the window builds its own
// EditorHarness, so widgets, recorded dialogs and files do not carry over from one test to the
// next.
class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    // First: the dictionary is still loading in a fresh process.
    void theSpellingLineGoesWhenTheDictionaryCame();
    void windowIsFixedAndNamed();
    void controlsStandAtTheirPlaces_data();
    void controlsStandAtTheirPlaces();
    void tabsInOrderFirstShown();
    void noFrameRunsThroughACaption();
    void pathBoxCannotBeEditedNorFocused();
    void fixedPitchFields();
    void statusBarShowsTheLongHint_data();
    void statusBarShowsTheLongHint();
    void onlyButtonsHaveTooltips();
    void informationShowsTheInfoWindowModally();
    void helpOpensBesideTheExecutable();
    void helpWithoutItsFileSaysSo();
    void exitClosesTheWindow();
    void withoutAGameTheFieldsTakeNoTyping_data();
    void withoutAGameTheFieldsTakeNoTyping();
    void withoutAGameCommandsSaySo_data();
    void withoutAGameCommandsSaySo();
    void guardShowsAnErrorAndGoesOn();
    void stampFollowsTheLocale_data();
    void stampFollowsTheLocale();
    void screenshots();
};

// "Wczytywanie słownika pisowni…" stands in the status bar while the dictionary loads, and goes
// when it has come.
void TestEditorWindow::theSpellingLineGoesWhenTheDictionaryCame() {
    EditorHarness h;
    auto* status = h.find<QStatusBar>("Stan");
    // The spy is attached before the game is opened, so a loading message that is shown and then
    // replaced before the wait ends is still recorded.
    QSignalSpy said(status, &QStatusBar::messageChanged);
    const QString file = h.path(QStringLiteral("gra.pgt"));
    writeBytes(file, "[Glowne]\r\nNazwa=Gra\r\n");
    h.openFile(file);
    const QString loading = QStringLiteral("Wczytywanie słownika pisowni…");
    // Waits up to 60 s for the spelling service to report something other than the loading text.
    // Only then does ready() tell whether a dictionary was found; without one the rest is skipped.
    QTRY_VERIFY_WITH_TIMEOUT(h.window->spelling().unavailable() != loading, 60000);
    if (!h.window->spelling().ready())
        QSKIP("no Polish dictionary installed");
    bool shown = false;
    // Scans every message the status bar emitted, because the loading text has normally been
    // replaced by the time the wait above returns.
    for (const QList<QVariant>& message : said)
        shown = shown || message.value(0).toString() == loading;
    QVERIFY2(shown, "the game was opened before the dictionary had come");
    // The current message must differ from the loading text, so the line was taken down rather
    // than left standing.
    QVERIFY(status->currentMessage() != loading);
}

// The title carries the version "1.00" and the window is 593 by 410. Equal minimum and maximum
// sizes mean it cannot be resized, and the missing maximise and minimise hints remove those title
// bar buttons.
void TestEditorWindow::windowIsFixedAndNamed() {
    EditorHarness h;
    QCOMPARE(h.window->windowTitle(), QStringLiteral("VelmoraZadev 1.00"));
    QCOMPARE(h.window->size(), QSize(593, 410));
    QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
    QVERIFY(!(h.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(h.window->windowFlags() & Qt::WindowMinimizeButtonHint));
}

void TestEditorWindow::controlsStandAtTheirPlaces_data() {
    // Each row is named after a widget's object name and holds the exact geometry that widget must
    // have relative to its parent.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("rect");
    auto row = [](const char* name, QRect r) { QTest::newRow(name) << QByteArray(name) << r; };
    row("Narzedzia", {0, 0, 593, 41});
    row("Zakladki", {0, 48, 593, 337});
    row("Stan", {0, 391, 593, 19});
    const std::pair<const char*, int> buttons[] = {
        {"Nowy", 8},        {"Otworz", 40},      {"Zapisz", 72}, {"Importuj", 104},
        {"Eksportuj", 132}, {"Test", 172},       {"Optim", 212}, {"Buduj", 244},
        {"Publikuj", 272},  {"Informacje", 312}, {"Pomoc", 344}, {"Wyjscie", 384}};
    // Every toolbar button is 25 by 25 at y 8 and only its left edge differs, so "Test" is
    // expected at (172, 8, 25, 25).
    for (const auto& [name, left] : buttons)
        row(name, {left, 8, 25, 25});
    row("NazwaPliku", {416, 10, 169, 21});
    row("Prawa", {8, 8, 281, 49});
    row("Nazwa", {296, 8, 281, 49});
    row("grupa3", {8, 56, 281, 49});
    row("grupa4", {296, 56, 281, 49});
    row("Naglowek", {8, 104, 569, 105});
    row("Logo", {8, 0, 569, 193});
    row("DrogiWyboru", {8, 184, 569, 121});
    row("NumerParagrafu", {8, 0, 81, 21});
    row("Dodaj", {96, 0, 23, 22});
    row("Usun", {120, 0, 23, 22});
    row("Zapisz2", {144, 0, 23, 22});
    row("Podglad", {304, 0, 81, 22});
    row("grupa2", {8, 24, 569, 105});
    row("Tresc", {8, 20, 553, 73});
    row("EwkipunekDodaj", {8, 128, 273, 57});
    row("EkwipunekUsun", {288, 128, 289, 57});
    row("grupa1", {8, 184, 569, 121});
    row("Linia1", {8, 16, 553, 16});
    row("Linia10", {8, 160, 553, 16});
    row("Pierwsza", {16, 16, 369, 21});
    row("CzwartaNr", {472, 88, 81, 21});
    row("Czwarta2", {16, 88, 369, 21});
    row("PierwszaNr2", {472, 16, 81, 21});
    row("DodajPrzedmiot", {8, 24, 257, 21});
}

void TestEditorWindow::controlsStandAtTheirPlaces() {
    QFETCH(QByteArray, name);
    QFETCH(QRect, rect);
    EditorHarness h;
    // geometry() is relative to the parent, so controls inside a group or tab page, such as
    // "Tresc" at (8, 20), are measured from that parent's corner, not the window's.
    QCOMPARE(h.find(name.constData())->geometry(), rect);
}

void TestEditorWindow::tabsInOrderFirstShown() {
    EditorHarness h;
    auto* tabs = h.find<QTabWidget>("Zakladki");
    // The window has exactly three tabs and opens on the first, "Ustawienia gry".
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 0);
    const QStringList names = {"Glowne", "Paragraf0", "Paragrafy"};
    const QStringList texts = {"Ustawienia gry", "Paragraf startowy", "Paragrafy"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), names[i]);
        QCOMPARE(tabs->tabText(i), texts[i]);
    }
    QCOMPARE(h.find<QGroupBox>("EkwipunekUsun")->title(), QStringLiteral("Ewkipunek - usuń 1 i 2"));
    QCOMPARE(h.find<QCheckBox>("NaglowekJest")->text(), QStringLiteral("Nagłówek obecny"));
    // The header check box starts checked in a window with no game open.
    QVERIFY(h.find<QCheckBox>("NaglowekJest")->isChecked());
}

// Where two frames of a page overlap (as the pages lay them out), the earlier one's line never runs
// through the later one's caption: the caption looks the same with the earlier frame hidden.
void TestEditorWindow::noFrameRunsThroughACaption() {
    EditorHarness h;
    auto* tabs = h.find<QTabWidget>("Zakladki");
    int pairs = 0;
    for (int t = 0; t < 3; ++t) {
        // Making each tab current before grabbing lets its page be laid out and painted, so grab()
        // renders what the user would see.
        tabs->setCurrentIndex(t);
        QWidget* page = tabs->widget(t);
        const QList<QGroupBox*> groups =
            page->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
        for (QGroupBox* later : groups)
            for (QGroupBox* earlier : groups) {
                // A pair is checked only when the frames overlap and the earlier one's top lies
                // strictly above the later one's. Each overlapping pair is therefore tried once,
                // and frames with equal tops are skipped.
                if (earlier == later || !earlier->geometry().intersects(later->geometry()) ||
                    earlier->y() >= later->y())
                    continue;
                ++pairs;
                // The caption's text rows, within the later frame's first line of text.
                const QFontMetrics metrics(later->font());
                // The caption box starts 8 px in from the later frame's left edge and half an
                // ascent down. It is as wide as the title text and half an ascent tall; with an
                // ascent of 12 it covers rows y+6 to y+11.
                const QRect caption(later->x() + 8, later->y() + metrics.ascent() / 2,
                                    metrics.horizontalAdvance(later->title()),
                                    metrics.ascent() / 2);
                // The same area is grabbed with the earlier frame shown and then hidden; any pixel
                // its border line adds to the caption makes the two images differ.
                const QImage with = page->grab(caption).toImage();
                earlier->hide();
                const QImage without = page->grab(caption).toImage();
                // The frame is shown again at once, so later pairs on the page are grabbed with
                // every frame in place.
                earlier->show();
                QVERIFY2(with == without, qPrintable(earlier->objectName() + QLatin1String(" / ") +
                                                     later->objectName()));
            }
    }
    // At least three pairs must be found, so the check cannot pass by finding no overlaps at all.
    QVERIFY(pairs >= 3); // the logo over the choices, the text over both inventory frames
}

void TestEditorWindow::pathBoxCannotBeEditedNorFocused() {
    EditorHarness h;
    auto* path = h.line("NazwaPliku");
    // The path box is read-only and takes no focus, so a click on it must not give it focus.
    QVERIFY(path->isReadOnly());
    QCOMPARE(path->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(path, Qt::LeftButton);
    QVERIFY(!path->hasFocus());
}

void TestEditorWindow::fixedPitchFields() {
    EditorHarness h;
    // Each listed field must ask for Courier New at 12 pixels. QFontInfo checks that the font
    // actually resolved is fixed pitch, so a machine that substitutes a proportional family fails
    // with the field's name.
    for (const char* name : {"Naglowek1", "Naglowek3", "Linia1", "Linia10", "Tresc"}) {
        const QFont font = h.find(name)->font();
        QCOMPARE(font.family(), QStringLiteral("Courier New"));
        QCOMPARE(font.pixelSize(), 12);
        QVERIFY2(QFontInfo(font).fixedPitch(), name);
    }
    // The game name field keeps another family, so the fixed-pitch font is not set on the whole
    // window.
    QVERIFY(h.line("NazwaGry")->font().family() != QStringLiteral("Courier New"));
}

void TestEditorWindow::statusBarShowsTheLongHint_data() {
    // Rows pair a widget name with the exact status bar text a hover over it must show. An empty
    // text means the widget has no hint, and hovering it must clear the bar.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("status");
    QTest::newRow("button") << QByteArray("Optim")
                            << "Optymalizuje plik (zalecane użycie po skończenu gry)";
    QTest::newRow("path box") << QByteArray("NazwaPliku") << "Ścieżka aktualnie edytowanego pliku";
    QTest::newRow("field") << QByteArray("NazwaGry")
                           << "Nazwa gry widoczna na pasku tytułowym głównego okna i w okienku "
                              "Informacje";
    QTest::newRow("logo line") << QByteArray("Linia5")
                               << "Piąta linia loga widocznego w ekranie głównym gry";
    QTest::newRow("target") << QByteArray("TrzeciaNr2")
                            << "Numer paragrafu odpowiadający trzeciemu wyborowi";
    QTest::newRow("selector") << QByteArray("NumerParagrafu") << "Numer paragrafu do edycji";
    QTest::newRow("paragraph button") << QByteArray("Zapisz2")
                                      << "Zapisuje zmiany dokonane w danym paragrafie (zalecane "
                                         "użycie po każdej zmianie)";
    QTest::newRow("text box") << QByteArray("Tresc") << "Treść danego paragrafu";
    QTest::newRow("check box has none") << QByteArray("NaglowekJest") << "";
    QTest::newRow("group has none") << QByteArray("Logo") << "";
    QTest::newRow("toolbar has none") << QByteArray("Narzedzia") << "";
}

void TestEditorWindow::statusBarShowsTheLongHint() {
    QFETCH(QByteArray, name);
    QFETCH(QString, status);
    EditorHarness h;
    auto* stan = h.find<QStatusBar>("Stan");
    // Start over a control with a hint, so an empty hint has to empty the status bar.
    QTest::mouseMove(h.find("Nowy"));
    QCOMPARE(stan->currentMessage(), QStringLiteral("Tworzy nowy plik"));
    QWidget* target = h.find(name.constData());
    // Switching to the target's tab first makes it visible, since a widget on a hidden page
    // receives no mouse moves.
    h.showTabOf(target);
    // A corner of the widget, where no child of it stands.
    QTest::mouseMove(target, QPoint(1, target->height() - 2));
    QCOMPARE(stan->currentMessage(), status);
}

void TestEditorWindow::onlyButtonsHaveTooltips() {
    EditorHarness h;
    // Seventeen buttons, each with its exact tooltip. "Zapisz2" repeats "Zapisz", and the last two
    // name their keys, Shift+F9 and F4.
    const std::pair<const char*, const char*> buttons[] = {{"Nowy", "Nowy"},
                                                           {"Otworz", "Otwórz"},
                                                           {"Zapisz", "Zapisz"},
                                                           {"Importuj", "Importuj…"},
                                                           {"Eksportuj", "Eksportuj…"},
                                                           {"Test", "Testuj"},
                                                           {"Optim", "Optymalizuj"},
                                                           {"Buduj", "Buduj"},
                                                           {"Publikuj", "Publikuj"},
                                                           {"Informacje", "Informacje"},
                                                           {"Pomoc", "Pomoc"},
                                                           {"Wyjscie", "Wyjście"},
                                                           {"Dodaj", "Dodaj"},
                                                           {"Usun", "Usuń"},
                                                           {"Zapisz2", "Zapisz"},
                                                           {"TestTutaj", "Testuj stąd (Shift+F9)"},
                                                           {"Podglad", "Podgląd (F4)"}};
    int withTip = 0;
    for (const auto& [name, tip] : buttons)
        QCOMPARE(h.find(name)->toolTip(), QString::fromUtf8(tip));
    // The window's own widgets; the tools' windows (find and replace) have their own rules.
    for (QWidget* w : h.window->findChildren<QWidget*>())
        if (w->window() == h.window.get())
            withTip += w->toolTip().isEmpty() ? 0 : 1;
    // The count over all of the window's own widgets must equal the seventeen in the table, so any
    // other widget with a tooltip fails the test.
    QCOMPARE(withTip, 17);
}

void TestEditorWindow::informationShowsTheInfoWindowModally() {
    EditorHarness h;
    // The info window is handed to the main window before the click, so the button must show this
    // very object.
    TInfo info(h.dialogs, h.window.get());
    h.window->setInfoWindow(&info);
    h.click("Informacje");
    h.click("Informacje");
    // The dialogs record each modal show. Two clicks give two entries, both the window given to
    // setInfoWindow.
    QCOMPARE(h.dialogs.shownDialogs.size(), 2);
    QCOMPARE(h.dialogs.shownDialogs.at(0), &info);
    QCOMPARE(h.dialogs.shownDialogs.at(1), &info);
    QCOMPARE(info.windowTitle(), QStringLiteral("Informacje"));
}

void TestEditorWindow::helpOpensBesideTheExecutable() {
    EditorHarness h;
    // The shipped help is copied into the harness folder, where the window is expected to read it.
    QVERIFY(QFile::copy(kHelpSource, h.path(QStringLiteral("Pomoc.html"))));
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // The current directory is moved to an unrelated temporary folder during the click, so a
    // relative lookup of Pomoc.html cannot find it.
    QDir::setCurrent(elsewhere.path());
    h.click("Pomoc");
    // Restored right after the click, so later steps do not run from the temporary folder; that
    // folder is removed when elsewhere goes out of scope.
    QDir::setCurrent(before);
    QVERIFY(h.dialogs.errors.isEmpty());
    auto* help = h.window->findChild<velmora::gui::HelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QUrl source = help->browser()->source();
    QCOMPARE(source.toLocalFile(), h.path(QStringLiteral("Pomoc.html")));
    // The browser opens the file at its "tematy" anchor, and its plain text must hold each listed
    // topic's heading.
    QCOMPARE(source.fragment(), QStringLiteral("tematy"));
    const QString text = help->browser()->toPlainText();
    for (const char* topic :
         {"Tematy pomocy", "Paragrafy", "Testowanie", "Budowanie", "Optymalizacja", "Klawisze"})
        QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
    h.click("Pomoc"); // the same window again
    // A second click must not create another help window: exactly one HelpWindow child remains.
    QCOMPARE(h.window->findChildren<velmora::gui::HelpWindow*>().size(), 1);
}

void TestEditorWindow::helpWithoutItsFileSaysSo() {
    EditorHarness h;
    // Without Pomoc.html in the folder, a click gives exactly one error, and its text names the
    // full path where the file was looked for.
    h.click("Pomoc");
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors.first().contains(h.path(QStringLiteral("Pomoc.html"))));
}

void TestEditorWindow::exitClosesTheWindow() {
    EditorHarness h;
    // With no game open there are no changes, so Exit hides the window without asking anything
    // through the dialogs.
    h.click("Wyjscie");
    QVERIFY(!h.window->isVisible());
    QVERIFY(h.dialogs.asked.isEmpty()); // nothing to ask about
}

// Before New or Open nothing can be typed where no file would keep it: the keys do not reach
// the fields, the caption stays unmarked, and Exit has nothing to drop. After New they type.
void TestEditorWindow::withoutAGameTheFieldsTakeNoTyping_data() {
    // Fields from all three tabs are covered, among them the text box "Tresc" and
    // "DodajPrzedmiot".
    QTest::addColumn<QByteArray>("field");
    for (const char* field : {"NazwaGry", "Naglowek2", "Linia1", "Pierwsza", "CzwartaNr", "Tresc",
                              "DodajPrzedmiot", "PierwszaNr2"})
        QTest::newRow(field) << QByteArray(field);
}

void TestEditorWindow::withoutAGameTheFieldsTakeNoTyping() {
    QFETCH(QByteArray, field);
    EditorHarness h;
    // Reads a field's content by its kind: plain text for a text box, the current text for a combo
    // box, and otherwise the widget is read as a line edit.
    const auto text = [&] {
        QWidget* w = h.find(field.constData());
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            return plain->toPlainText();
        if (auto* box = qobject_cast<QComboBox*>(w))
            return box->currentText();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    const QString before = text();
    // With no game open, the status bar shows the prompt to create or open one.
    QCOMPARE(h.find<QStatusBar>("Stan")->currentMessage(),
             QStringLiteral("Utwórz nową grę (Nowy) albo otwórz istniejącą (Otwórz), aby ją "
                            "pisać."));
    // Typing "42 słowa" must leave the field as it was and must not put the '*' unsaved mark in
    // the title.
    h.type(field.constData(), QStringLiteral("42 słowa"));
    QCOMPARE(text(), before);
    QVERIFY(!h.window->windowTitle().startsWith(QLatin1Char('*')));
    h.click("Wyjscie");
    QVERIFY(!h.window->isVisible());
    // Exit then asks nothing, since no change was kept.
    QCOMPARE(h.dialogs.asked, QStringList());

    // A new game takes the typing.
    EditorHarness fresh;
    fresh.newFile(fresh.path(QStringLiteral("nowa.pgt")));
    // Fields whose names end in '2', "Tresc" and "DodajPrzedmiot" are typed after a paragraph is
    // added. "1" is queued as the answer to the text prompt that Dodaj raises, then Dodaj is
    // clicked.
    if (field.endsWith('2') || field == "Tresc" || field == "DodajPrzedmiot") {
        fresh.dialogs.texts.enqueue(QStringLiteral("1"));
        fresh.click("Dodaj");
    }
    fresh.type(field.constData(), QStringLiteral("42"));
    // This time the typing is taken, which the '*' at the start of the title shows.
    QVERIFY(fresh.window->windowTitle().startsWith(QLatin1Char('*')));
}

// The commands that need a game say so when none is open, instead of doing nothing.
void TestEditorWindow::withoutAGameCommandsSaySo_data() {
    // Each row is either a key sequence or a button's object name, four of each.
    QTest::addColumn<QString>("how");
    for (const char* how :
         {"Ctrl+S", "F9", "Shift+F9", "F4", "Zapisz", "Test", "Buduj", "Publikuj"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestEditorWindow::withoutAGameCommandsSaySo() {
    QFETCH(QString, how);
    EditorHarness h;
    // The window is made active first, since its shortcuts only fire in the active window.
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    const QKeySequence key = QKeySequence::fromString(how);
    // Texts with '+' or starting with 'F' are sent as keys, so "Ctrl+S" and "F9" are pressed.
    // "Zapisz", "Test", "Buduj" and "Publikuj" are clicked as buttons.
    if (how.contains(QLatin1Char('+')) || how.startsWith(QLatin1Char('F')))
        QTest::keySequence(h.window.get(), key);
    else
        h.click(how.toLatin1().constData());
    // The dialogs record a message as kind, title and text joined by '|'. Each command must give
    // exactly this one information message and nothing else.
    QCOMPARE(h.dialogs.asked, QStringList{QStringLiteral("information|Informacja|Otwórz najpierw "
                                                         "plik gry albo utwórz nowy (Nowy).")});
    // The buttons of "Paragrafy" stand greyed until a game is open.
    for (const char* button : {"Dodaj", "Usun", "Zapisz2", "TestTutaj", "Podglad"})
        QVERIFY2(!h.find(button)->isEnabled(), button);
}

void TestEditorWindow::guardShowsAnErrorAndGoesOn() {
    EditorHarness h;
    bool after = false;
    // guard runs the callable and returns false when it throws, showing the exception's text as an
    // error; it returns true when the callable finishes.
    QVERIFY(!h.window->guard([] { throw std::runtime_error("Unable to write to /x/gra.pgt"); }));
    // A call after the failure still runs its callable, so one error does not stop later commands.
    QVERIFY(h.window->guard([&] { after = true; }));
    QVERIFY(after);
    // The message gains a closing full stop: "Unable to write to /x/gra.pgt" is shown as "Unable
    // to write to /x/gra.pgt.".
    QCOMPARE(h.dialogs.errors, QStringList{"Unable to write to /x/gra.pgt."});
}

void TestEditorWindow::stampFollowsTheLocale_data() {
    // Each row gives a locale name and the long stamp expected in that locale for Thursday 14
    // March 2002, 18:05:41.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("Polish") << "pl_PL"
                            << "czwartek, 14 marca 2002 18:05:41";
    QTest::newRow("US 12-hour") << "en_US"
                                << "Thursday, March 14, 2002 6:05:41 PM";
    QTest::newRow("C") << "C"
                       << "Thursday, 14 March 2002 18:05:41";
    QTest::newRow("German") << "de_DE"
                            << "Donnerstag, 14. März 2002 18:05:41";
    // For ja_JP the expected stamp is the numeric date with a 24-hour time instead of spelled-out
    // names.
    QTest::newRow("outside Windows-1250") << "ja_JP"
                                          << "2002-03-14 18:05:41";
}

void TestEditorWindow::stampFollowsTheLocale() {
    QFETCH(QString, locale);
    const QDateTime moment(QDate(2002, 3, 14), QTime(18, 5, 41));
    // QTEST compares longStamp's result with the "stamp" column of the current row.
    QTEST(velmora::gui::longStamp(QLocale(locale), moment), "stamp");
}

// Pictures of the three tabs for a look by eye: only when VELMORA_SHOTS names a folder.
void TestEditorWindow::screenshots() {
    // The folder is read from the environment; with none set the test is skipped, so normal runs
    // write no pictures.
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (folder.isEmpty())
        QSKIP("VELMORA_SHOTS not set");
    EditorHarness h;
    const QString file = h.path(QStringLiteral("zamek.pgt"));
    // The example game is used when it can be copied, and otherwise the test data's expected save.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_EXAMPLES "/zamek.pgt"), file) ||
            QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/editor_new_save/expected.pgt"), file));
    h.openFile(file);
    // Selecting paragraph 1 fills the paragraph page and the preview opened further down.
    h.selectParagraphForTest(QStringLiteral("1"));
    auto* tabs = h.find<QTabWidget>("Zakladki");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Hovering the game name field puts its hint in the status bar, and the short wait lets
        // the tab repaint before the grab.
        QTest::mouseMove(h.find("NazwaGry"));
        QTest::qWait(50);
        QVERIFY(h.window->grab().save(folder + QStringLiteral("/tab%1.png").arg(i)));
    }
    TInfo info(h.dialogs, h.window.get());
    // The info window is shown as a plain window here, not through the dialogs, so it can be
    // grabbed and hidden again.
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    QVERIFY(info.grab().save(folder + QStringLiteral("/info.png")));
    info.hide();
    QVERIFY(QFile::copy(kHelpSource, h.path(QStringLiteral("Pomoc.html"))));
    h.click("Pomoc");
    auto* help = h.window->findChild<velmora::gui::HelpWindow*>();
    QVERIFY(help && QTest::qWaitForWindowExposed(help));
    QVERIFY(help->grab().save(folder + QStringLiteral("/help.png")));
    // The tools' windows: the preview of paragraph 1 and the find window with its list.
    h.window->PodgladClick();
    velmora::gui::PreviewWindow* preview = h.window->previewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QVERIFY(preview->grab().save(folder + QStringLiteral("/preview.png")));
    velmora::gui::FindPanel* find = h.window->findPanel();
    find->showReplace();
    QVERIFY(QTest::qWaitForWindowExposed(find));
    auto* sought = find->findChild<QLineEdit*>(QStringLiteral("SzukanyTekst"));
    // Searching for "a" and pressing Return fills the results list before the grab.
    QTest::keyClicks(sought, QStringLiteral("a"));
    QTest::keyClick(sought, Qt::Key_Return);
    QVERIFY(find->grab().save(folder + QStringLiteral("/find.png")));
    // The whole screen with a match opened: where the tools' windows stand beside the editor.
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    // F3 in the active window opens the first match, and the wait lets the windows settle before
    // the whole primary screen is grabbed.
    QTest::keyClick(h.window.get(), Qt::Key_F3);
    QTest::qWait(300);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder +
                                                                 QStringLiteral("/screen.png")));
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
