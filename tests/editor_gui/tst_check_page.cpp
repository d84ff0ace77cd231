// The "Sprawdzanie" tab: the checker's findings of the saved game file, and double-clicking one to
// reach its place in the editor.
#include "CheckPage.h"
#include "EditorHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>

class TestCheckPage : public QObject {
    Q_OBJECT

    struct Editor : EditorHarness {
        CheckPage* page = nullptr;
        Editor() { page = CheckPage::install(window->host()); }

        // Puts a fixture game of the checker's tests into the folder, opens it and shows its
        // findings.
        QString openFixture(const QString& name) {
            const QString file = path(name + QStringLiteral(".pgt"));
            writeBytes(file, fixture(QStringLiteral("check/%1/game.pgt").arg(name)));
            openFile(file);
            showList();
            return file;
        }
        // Shows the page and waits until the check run off the UI thread is listed.
        void showList() const {
            window->host().showReviewPage(page);
            waitForCheck();
        }
        // The bound only stops a hung test; a slow machine (the sanitizer build) may need it.
        void waitForCheck() const { QTRY_VERIFY_WITH_TIMEOUT(!page->busy(), 60000); }
        QTreeWidget* list() const { return find<QTreeWidget>("Uwagi"); }
        QString summary() const { return find<QLabel>("Podsumowanie")->text(); }
        QStringList row(int r) const {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << list()->topLevelItem(r)->text(c);
            return cells;
        }
        void doubleClickRow(int r) const {
            showList();
            QTreeWidget* l = list();
            const QRect rect = l->visualItemRect(l->topLevelItem(r));
            QVERIFY(rect.isValid());
            // A double click is a press and release followed by the double-click event.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        }
        QString currentTab() const {
            return find<QTabWidget>("Zakladki")->currentWidget()->objectName();
        }
    };

private slots:
    void isTheFourthTab() {
        Editor e;
        auto* tabs = e.find<QTabWidget>("Zakladki");
        QCOMPARE(tabs->count(), 4);
        // The fourth tab holds the page as its sub-tab "Sprawdzanie".
        auto* review = e.find<QTabWidget>("Przeglad");
        QCOMPARE(tabs->widget(3), review);
        QCOMPARE(tabs->tabText(3), QStringLiteral("Sprawdzanie i mapa"));
        QCOMPARE(review->widget(0), e.page);
        QCOMPARE(review->tabText(0), QStringLiteral("Sprawdzanie"));
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // The page's buttons and list say in the window's status bar what they do, as the
    // toolbar's buttons do.
    void itsStatusTipsShowInTheStatusBar() {
        Editor e;
        e.showList();
        auto* status = e.find<QStatusBar>("Stan");
        QTest::mouseMove(e.find("Nowy"));
        QCOMPARE(status->currentMessage(), QStringLiteral("Tworzy nowy plik"));
        QWidget* check = e.find("Sprawdz");
        QTest::mouseMove(check, QPoint(2, check->height() - 2));
        QCOMPARE(status->currentMessage(), check->statusTip());
        QVERIFY(!check->statusTip().isEmpty());
        QWidget* list = e.list()->viewport();
        QTest::mouseMove(list, QPoint(2, list->height() - 2));
        QCOMPARE(status->currentMessage(),
                 QStringLiteral("Dwukrotne kliknięcie pokazuje miejsce, którego dotyczy uwaga"));
    }

    void listsTheFindingsOfTheOpenedFile() {
        Editor e;
        e.openFixture(QStringLiteral("non_decimal_target"));
        QCOMPARE(e.list()->topLevelItemCount(), 4);
        QCOMPARE(e.row(0), (QStringList{QStringLiteral("ostrzeżenie"), QStringLiteral("1"),
                                        QStringLiteral("18"),
                                        QStringLiteral("cel „0x2” wyboru 1 nie jest zwykłą liczbą "
                                                       "dziesiętną: gracz czyta go jako 2")}));
        QCOMPARE(e.summary(), QStringLiteral("0 błędów, 4 ostrzeżenia"));
        QVERIFY(e.dialogs.asked.count() == 1); // only the open dialog: the check asks nothing
    }

    void withoutAFileSaysSo() {
        Editor e;
        e.click("Sprawdz");
        QCOMPARE(e.list()->topLevelItemCount(), 0);
        QCOMPARE(e.summary(), QStringLiteral("Najpierw utwórz lub otwórz plik gry."));
    }

    // The list shows the file as saved: edits in the fields count only once Save paragraph wrote
    // them, and that write refreshes the list.
    void checksTheFileAsSaved() {
        Editor e;
        e.openFixture(QStringLiteral("clean"));
        QCOMPARE(e.list()->topLevelItemCount(), 0);
        QCOMPARE(e.summary(), QStringLiteral("Brak uwag: gra jest spójna."));

        e.selectParagraphForTest(QStringLiteral("2"));
        e.type("PierwszaNr2", QStringLiteral("9"));
        e.click("Sprawdz");
        e.waitForCheck();
        QCOMPARE(e.list()->topLevelItemCount(), 0);

        e.click("Zapisz2");
        e.showList();
        QCOMPARE(e.list()->topLevelItemCount(), 1);
        QCOMPARE(e.row(0).mid(0, 2), (QStringList{QStringLiteral("błąd"), QStringLiteral("2")}));
        QVERIFY(e.row(0)[3].contains(QStringLiteral("paragrafu 9")));
    }

    // A write while the page is hidden is checked when the page is next shown, not before; a
    // write while it is shown is checked at once.
    void writesAreCheckedWhenThePageIsShown() {
        Editor e;
        e.openFixture(QStringLiteral("clean"));
        e.selectParagraphForTest(QStringLiteral("2"));
        e.type("PierwszaNr2", QStringLiteral("9"));
        e.click("Zapisz2");
        QVERIFY(!e.page->busy());
        QCOMPARE(e.summary(), QStringLiteral("Brak uwag: gra jest spójna."));
        e.showList();
        QCOMPARE(e.list()->topLevelItemCount(), 1);

        e.dialogs.texts.enqueue(QStringLiteral("7"));
        e.window->DodajClick();
        QVERIFY(e.page->busy());
        e.waitForCheck();
        // Paragraph 7, empty and out of reach, is now among the findings.
        bool seven = false;
        for (int r = 0; r < e.list()->topLevelItemCount(); ++r)
            seven = seven || e.row(r)[1] == QStringLiteral("7");
        QVERIFY(seven);
    }

    // Two checks started at once: the list holds the second's findings, listed once.
    void aNewerCheckOvertakesAnOlderOne() {
        Editor e;
        const QString file = e.openFixture(QStringLiteral("clean"));
        QSignalSpy checked(e.page, &CheckPage::checked);
        e.click("Sprawdz");
        writeBytes(file, fixture(QStringLiteral("check/non_decimal_target/game.pgt")));
        e.click("Sprawdz");
        e.waitForCheck();
        QCOMPARE(checked.count(), 1);
        QCOMPARE(e.list()->topLevelItemCount(), 4);
    }

    void doubleClickShowsThePlace_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("selected"); // the selector's text; empty: not touched
        QTest::addColumn<QString>("text");     // what "Treść paragrafu" then holds

        QTest::newRow("paragraph") << "missing_target" << 0 << "Paragrafy"
                                   << "2"
                                   << "Urwisko. Schodzisz po linie i zostawiasz ją na haku.";
        QTest::newRow("later paragraph") << "empty_text" << 1 << "Paragrafy"
                                         << "4"
                                         << "";
        QTest::newRow("title block") << "wide_line" << 0 << "Glowne"
                                     << ""
                                     << "";
        QTest::newRow("start screen") << "wide_line" << 1 << "Paragraf0"
                                      << ""
                                      << "";
    }

    void doubleClickShowsThePlace() {
        QFETCH(QString, game);
        QFETCH(int, row);
        QFETCH(QString, tab);
        QFETCH(QString, selected);
        QFETCH(QString, text);
        Editor e;
        e.openFixture(game);
        QVERIFY(e.list()->topLevelItemCount() > row);

        e.doubleClickRow(row);

        QCOMPARE(e.currentTab(), tab);
        if (!selected.isEmpty()) {
            QCOMPARE(e.combo("NumerParagrafu")->currentText(), selected);
            QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), text);
        } else {
            QCOMPARE(e.combo("NumerParagrafu")->currentText(), QString());
        }
    }

    // The keyboard reaches the same: the arrow keys show each message whole below the list, and
    // Enter shows the place of the current finding.
    void keyboardShowsMessagesAndPlaces() {
        Editor e;
        e.openFixture(QStringLiteral("empty_text"));
        QTreeWidget* l = e.list();
        l->setFocus();
        QTest::keyClick(l, Qt::Key_Home);
        QTest::keyClick(l, Qt::Key_Down);
        QCOMPARE(e.find<QLabel>("Szczegoly")->text(), e.row(1)[3]);
        QVERIFY(e.row(1)[3].contains(QStringLiteral("nieosiągalny")));

        QTest::keyClick(l, Qt::Key_Return);

        QCOMPARE(e.currentTab(), QStringLiteral("Paragrafy"));
        QCOMPARE(e.combo("NumerParagrafu")->currentText(), QStringLiteral("4"));
        QCOMPARE(e.line("Pierwsza2")->text(), QStringLiteral("x"));
    }

    // The list orders and filters the findings; a row still leads to its own finding.
    void listSortsAndFilters() {
        Editor e;
        const QString file = e.path(QStringLiteral("gra.pgt"));
        // 10 leads nowhere (an error); 2 and 7 are never reached, 7 has no text (warnings); 3
        // leads to a missing 40 (an error).
        writeBytes(file, "[0]\r\nPierwsza=Start\r\nPierwszaNr=10\r\n"
                         "[2]\r\nText=dwa\r\nPierwsza=x\r\nPierwszaNr=-1\r\n"
                         "[10]\r\nText=dziesiec\r\nPierwsza=x\r\nPierwszaNr=3\r\n"
                         "[3]\r\nText=trzy\r\nPierwsza=x\r\nPierwszaNr=40\r\n"
                         "[7]\r\nText=\r\nPierwsza=x\r\nPierwszaNr=-1\r\n");
        e.openFile(file);
        e.showList();
        QTreeWidget* l = e.list();
        const int all = l->topLevelItemCount();
        QVERIFY(all >= 3);
        const auto column = [l](int c) {
            QStringList cells;
            for (int r = 0; r < l->topLevelItemCount(); ++r)
                cells << l->topLevelItem(r)->text(c);
            return cells;
        };
        const QStringList kinds = column(0);
        QVERIFY(kinds.contains(QStringLiteral("błąd")));
        QVERIFY(kinds.contains(QStringLiteral("ostrzeżenie")));

        e.combo("Kolejnosc")->setCurrentIndex(1); // errors first
        const QStringList errorsFirst = column(0);
        QCOMPARE(errorsFirst.size(), all);
        const int firstWarning = errorsFirst.indexOf(QStringLiteral("ostrzeżenie"));
        QCOMPARE(errorsFirst.lastIndexOf(QStringLiteral("błąd")), firstWarning - 1);

        e.combo("Kolejnosc")->setCurrentIndex(2); // by paragraph, in numeric order
        QStringList numbers = column(1);
        numbers.removeAll(QString());
        for (int i = 1; i < numbers.size(); ++i)
            QVERIFY2(numbers[i - 1].toInt() <= numbers[i].toInt(), qPrintable(numbers.join(' ')));

        e.combo("Kolejnosc")->setCurrentIndex(3); // by rule
        const QStringList rules = column(4);
        // The rules by their Polish names, never by the ids of the command line.
        for (const char* title : {"brak celu", "paragraf nieosiągalny", "pusta treść"})
            QVERIFY2(rules.contains(QString::fromUtf8(title)), title);
        for (const char* id : {"missing-target", "unreachable", "empty-text"})
            QVERIFY2(!rules.contains(QLatin1String(id)), id);
        QStringList sorted = rules;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(rules, sorted);

        e.combo("PokazRodzaj")->setCurrentIndex(1); // errors only
        QVERIFY(l->topLevelItemCount() > 0);
        QVERIFY(!column(0).contains(QStringLiteral("ostrzeżenie")));
        e.combo("PokazRodzaj")->setCurrentIndex(0);
        e.combo("PokazRegule")->setCurrentIndex(1);
        const QString rule = e.combo("PokazRegule")->currentText();
        QCOMPARE(column(4).removeDuplicates(), l->topLevelItemCount() - 1);
        QCOMPARE(column(4).value(0), rule);
        e.combo("PokazRegule")->setCurrentIndex(0);

        e.type("PokazParagraf", QStringLiteral("3"));
        QVERIFY(l->topLevelItemCount() > 0);
        for (const QString& n : column(1))
            QCOMPARE(n, QStringLiteral("3"));
        // The row leads to its own finding, whatever the order.
        e.doubleClickRow(0);
        QCOMPARE(e.currentTab(), QStringLiteral("Paragrafy"));
        QCOMPARE(e.combo("NumerParagrafu")->currentText(), QStringLiteral("3"));
        QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), QStringLiteral("trzy"));
    }

    // Loading a paragraph from the list is the selector's load step: the same fields as typing
    // its number into the selector.
    void doubleClickLoadsAsTheSelectorDoes() {
        Editor byList;
        byList.openFixture(QStringLiteral("missing_target"));
        byList.doubleClickRow(0);
        Editor bySelector;
        bySelector.openFixture(QStringLiteral("missing_target"));
        bySelector.selectParagraphForTest(QStringLiteral("2"));
        for (const char* field : {"Pierwsza2", "Druga2", "PrzedmiotUsun1", "DodajPrzedmiot"})
            QCOMPARE(byList.line(field)->text(), bySelector.line(field)->text());
        for (const char* box : {"PierwszaNr2", "DrugaNr2"})
            QCOMPARE(byList.combo(box)->currentText(), bySelector.combo(box)->currentText());
    }
};

QTEST_MAIN(TestCheckPage)
#include "tst_check_page.moc"
