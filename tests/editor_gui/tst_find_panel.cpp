// The find and replace panel, alone in a window of its own with a stand-in for the editor's window
// (FindHost): finding, stepping with F3, replacing the checked changes, undoing, and the undo
// refused after another write. Driven with keys and mouse clicks.
#include "FindPanel.h"

#include "Cp1250.h"
#include "FilePath.h"
#include "ProfileStore.h"

#include "KeyText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <deque>

using velmora::gui::FindHost;
using velmora::gui::FindPanel;
using velmora::gui::nativePath;

namespace {

// Turns a UTF-8 literal into Windows-1250 bytes, the encoding the game file is written in; the
// result is dereferenced directly, so only text that converts may be passed.
std::string w(const char* utf8) {
    return *velmora::cp1250::fromUtf8(utf8);
}

// In exact case "smok" occurs in three fields: section 1 Text ("smok."), section 1 Pierwsza
// ("smoka") and section 2 Dodaj ("smoka"); "Smok" in the Text only matches with case ignored.
// Offsets are in characters, e.g. "Tu śpi smok." puts "smok" at 7, giving "1:Text:7:4:smok".
const std::string kGame = w("[Glowne]\r\nNazwa=Smocza góra\r\n"
                            "[0]\r\nPierwsza=Wejdź\r\nPierwszaNr=1\r\n"
                            "[1]\r\nText=Tu śpi smok. Smok chrapie.\r\nPierwsza=Obudź smoka\r\n"
                            "PierwszaNr=2\r\n"
                            "[2]\r\nText=Ucieka Łukasz.\r\nDodaj=łuska smoka\r\n");

// The editor's window as the panel sees it: answers queued, calls recorded.
struct Host : FindHost {
    QString path;
    std::deque<bool> unsavedAnswers; // empty: true
    // asked counts the unsaved-changes questions, rewritten the notices that the panel rewrote the
    // file.
    int asked = 0, rewritten = 0;
    QStringList opened; // "section:field:start:length:found"
    QString gamePath() const override { return path; }
    bool askUnsaved() override {
        ++asked;
        if (unsavedAnswers.empty())
            return true;
        const bool a = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return a;
    }
    // Every match the panel opens is recorded and reported as opened.
    bool openMatch(const QString& section, const QString& field, int start, int length,
                   const QString& found) override {
        opened << QStringLiteral("%1:%2:%3:%4:%5")
                      .arg(section, field)
                      .arg(start)
                      .arg(length)
                      .arg(found);
        return true;
    }
    void fileRewritten() override { ++rewritten; }
};

// A file that cannot be read compares as an empty string instead of failing the test here.
std::string bytesOf(const QString& path) {
    return velmora::readFileBytes(nativePath(path)).value_or("");
}

} // namespace

class TestFindPanel : public QObject {
    Q_OBJECT

    struct Fixture {
        // Each fixture gets its own copy of the game in a fresh temporary directory, so
        // replacements in one test never reach another.
        QTemporaryDir dir;
        Host host;
        QWidget window; // stands in for the editor's window
        FindPanel* panel = nullptr;
        QLineEdit* page = nullptr; // a field of a page, where the author types

        Fixture() {
            host.path = dir.filePath(QStringLiteral("gra.pgt"));
            velmora::writeFileAtomic(nativePath(host.path), kGame);
            auto* layout = new QVBoxLayout(&window);
            page = new QLineEdit(&window);
            page->setObjectName(QStringLiteral("PoleStrony"));
            layout->addWidget(page);
            panel = new FindPanel(host, &window);
            layout->addWidget(panel);
            // The panel's actions are put on the window so their shortcuts (Ctrl+F, Ctrl+H, F3)
            // fire while the focus is in the page field, outside the panel.
            window.addActions(panel->actions());
            // The panel starts hidden so the tests can see Ctrl+F or Ctrl+H opening it.
            panel->hide();
            window.resize(700, 500);
            window.show();
            window.activateWindow();
            // Key clicks need an active window holding the focus; without it the shortcuts would
            // not reach the panel.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            page->setFocus();
        }
        // A missing widget stops the whole run with its name instead of returning null to a test.
        template <class T> T* find(const char* name) const {
            auto* w = panel->findChild<T*>(QString::fromLatin1(name));
            if (!w)
                qFatal("no widget %s", name);
            return w;
        }
        QTreeWidget* list() const { return find<QTreeWidget>("Wyniki"); }
        QString status() const { return find<QLabel>("Stan")->text(); }
        // Ctrl+F from a page's field, the text typed and Enter.
        void search(const QString& text) {
            QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
            // The focus widget is used because Ctrl+F moves the focus into the search field, as
            // the first test checks.
            typeText(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Each row reads "section:field label" from columns 0 and 1; column 2 holds the field's
        // text, or the before and after of a replacement.
        QStringList rows() const {
            QStringList out;
            for (int r = 0; r < list()->topLevelItemCount(); ++r) {
                const auto* item = list()->topLevelItem(r);
                out << item->text(0) + QLatin1Char(':') + item->text(1);
            }
            return out;
        }
    };

private slots:
    void ctrlFOpensTheFindBarFocusedAndEnterLists() {
        Fixture f;
        QVERIFY(!f.panel->isVisible());
        QTest::keyClick(f.page, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.find<QLineEdit>("SzukanyTekst"));
        // In find mode, opened with Ctrl+F, the replacement field stays hidden; Ctrl+H shows it.
        QVERIFY(!f.find<QLineEdit>("NowyTekst")->isVisible());
        typeText(QApplication::focusWidget(), QStringLiteral("smok"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.rows(), (QStringList{"1:Treść", "1:Wybór 1", "2:Ekwipunek - dodaj"}));
        QCOMPARE(f.list()->topLevelItem(0)->text(2), QStringLiteral("Tu śpi smok. Smok chrapie."));
        QCOMPARE(f.status(), QStringLiteral("Znaleziono: 3."));
    }

    void optionsFoldPolishLettersWholeWordsAndOneField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("exact") << "smok" << false << false << ""
                               << QStringList{"1:Treść", "1:Wybór 1", "2:Ekwipunek - dodaj"};
        // With case ignored "smok." and "Smok" in the same Text both match, and each match is a
        // row of its own, so the Text field is listed twice.
        QTest::newRow("ignore case")
            << "SMOK" << true << false << ""
            << QStringList{"1:Treść", "1:Treść", "1:Wybór 1", "2:Ekwipunek - dodaj"};
        QTest::newRow("polish folding")
            << "ŁUSKA" << true << false << "" << QStringList{"2:Ekwipunek - dodaj"};
        // Without case folding "ŁUSKA" matches nothing, so the status reads "Nie znaleziono.".
        QTest::newRow("polish exact") << "ŁUSKA" << false << false << "" << QStringList{};
        // Whole words with case ignored keep "smok." and "Smok" but drop both "smoka", leaving two
        // rows.
        QTest::newRow("whole words")
            << "smok" << true << true << "" << QStringList{"1:Treść", "1:Treść"};
        QTest::newRow("one field") << "smok" << false << false << "Ekwipunek - dodaj"
                                   << QStringList{"2:Ekwipunek - dodaj"};
        // A match in the title block is labelled "Ustawienia gry:Nazwa gry" rather than by a
        // section number.
        QTest::newRow("title block")
            << "góra" << false << false << "" << QStringList{"Ustawienia gry:Nazwa gry"};
    }
    void optionsFoldPolishLettersWholeWordsAndOneField() {
        QFETCH(QString, text);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, wholeWord);
        QFETCH(QString, field);
        QFETCH(QStringList, rows);
        Fixture f;
        QTest::keyClick(f.page, Qt::Key_F, Qt::ControlModifier);
        if (ignoreCase)
            QTest::mouseClick(f.find<QCheckBox>("BezWielkosciLiter"), Qt::LeftButton);
        if (wholeWord)
            QTest::mouseClick(f.find<QCheckBox>("CaleSlowa"), Qt::LeftButton);
        if (!field.isEmpty()) {
            auto* combo = f.find<QComboBox>("PoleSzukania");
            combo->setCurrentIndex(combo->findText(field));
        }
        auto* edit = f.find<QLineEdit>("SzukanyTekst");
        typeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.rows(), rows);
        // The status reports the number of rows, e.g. three rows give "Znaleziono: 3.".
        QCOMPARE(f.status(), rows.isEmpty() ? QStringLiteral("Nie znaleziono.")
                                            : QStringLiteral("Znaleziono: %1.").arg(rows.size()));
    }

    // The recorded list starts with the first F3, so Enter on the search opens no match; three F3
    // go through the three matches, the fourth wraps to the first, and Shift+F3 steps back to the
    // last.
    void f3StepsThroughTheMatchesAndShiftF3Back() {
        Fixture f;
        f.search(QStringLiteral("smok"));
        f.page->setFocus(); // the author is typing in a page again
        QTest::keyClick(f.page, Qt::Key_F3);
        QTest::keyClick(f.page, Qt::Key_F3);
        QTest::keyClick(f.page, Qt::Key_F3);
        QTest::keyClick(f.page, Qt::Key_F3); // wraps round
        QTest::keyClick(f.page, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.host.opened,
                 (QStringList{"1:Text:7:4:smok", "1:Pierwsza:6:4:smok", "2:Dodaj:6:4:smok",
                              "1:Text:7:4:smok", "2:Dodaj:6:4:smok"}));
    }

    // A single click selects the second row and a double click opens it; then Down moves to the
    // third row and Enter opens that.
    void doubleClickAndEnterOpenAMatch() {
        Fixture f;
        f.search(QStringLiteral("smok"));
        auto* list = f.list();
        const QRect rect = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(f.host.opened, (QStringList{"1:Pierwsza:6:4:smok"}));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f.host.opened.last(), QStringLiteral("2:Dodaj:6:4:smok"));
    }

    // The second row, section 1's Pierwsza, is unchecked, so only the Text and Dodaj matches are
    // replaced, after one question and one rewrite.
    void replaceCheckedWritesOnlyTheCheckedChangesAfterTheQuestion() {
        Fixture f;
        QTest::keyClick(f.page, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(f.find<QLineEdit>("NowyTekst")->isVisible());
        typeText(f.find<QLineEdit>("SzukanyTekst"), QStringLiteral("smok"));
        typeText(f.find<QLineEdit>("NowyTekst"), QStringLiteral("wąż"));
        QTest::keyClick(f.find<QLineEdit>("NowyTekst"), Qt::Key_Return);
        QCOMPARE(f.rows().size(), 3);
        QCOMPARE(f.list()->topLevelItem(2)->text(2), QStringLiteral("łuska smoka  →  łuska wąża"));
        // Space on the second row unchecks it.
        auto* list = f.list();
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QTest::mouseClick(f.find<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        QCOMPARE(f.host.asked, 1);
        QCOMPARE(f.host.rewritten, 1);
        std::string expected = kGame;
        // Four bytes of "smok" become the three single-byte Windows-1250 characters of "wąż",
        // first in "smok." of the Text, then in the last "smoka" of section 2.
        expected.replace(expected.find("smok."), 4, w("wąż"));
        expected.replace(expected.rfind("smoka\r\n"), 4, w("wąż"));
        QVERIFY(bytesOf(f.host.path) == expected);
        QVERIFY(f.status().startsWith(QStringLiteral("Zamieniono: 2.")));
        // The list shows the file as it now is: only the unchecked match is left.
        QCOMPARE(f.rows(), (QStringList{"1:Wybór 1"}));
        QVERIFY(f.find<QPushButton>("CofnijZamiane")->isEnabled());
    }

    // The host answers No to the question, so the file keeps its bytes, no rewrite is reported and
    // Undo stays disabled.
    void cancelledQuestionWritesNothing() {
        Fixture f;
        f.host.unsavedAnswers = {false};
        QTest::keyClick(f.page, Qt::Key_H, Qt::ControlModifier);
        typeText(f.find<QLineEdit>("SzukanyTekst"), QStringLiteral("smok"));
        QTest::keyClick(f.find<QLineEdit>("SzukanyTekst"), Qt::Key_Return);
        QTest::mouseClick(f.find<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        QCOMPARE(f.host.asked, 1);
        QVERIFY(bytesOf(f.host.path) == kGame);
        QCOMPARE(f.host.rewritten, 0);
        QVERIFY(!f.find<QPushButton>("CofnijZamiane")->isEnabled());
    }

    // Undo asks the question again and rewrites the file back to the exact original bytes, so
    // asked and rewritten both reach 2; afterwards Undo is disabled and the three matches are
    // listed again.
    void undoRestoresTheFileAsItWas() {
        Fixture f;
        QTest::keyClick(f.page, Qt::Key_H, Qt::ControlModifier);
        typeText(f.find<QLineEdit>("SzukanyTekst"), QStringLiteral("smok"));
        typeText(f.find<QLineEdit>("NowyTekst"), QStringLiteral("kot"));
        QTest::keyClick(f.find<QLineEdit>("SzukanyTekst"), Qt::Key_Return);
        QTest::mouseClick(f.find<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        QVERIFY(bytesOf(f.host.path) != kGame);
        QTest::mouseClick(f.find<QPushButton>("CofnijZamiane"), Qt::LeftButton);
        QVERIFY(bytesOf(f.host.path) == kGame);
        QCOMPARE(f.host.asked, 2);
        QCOMPARE(f.host.rewritten, 2);
        QVERIFY(!f.find<QPushButton>("CofnijZamiane")->isEnabled());
        QCOMPARE(f.rows().size(), 3);
    }

    // Another write to the file meanwhile (the author saves a paragraph) is never overwritten:
    // Undo after it, or a replacement whose checked match it changed, writes nothing and says why.
    void aWriteMeanwhileIsKept_data() {
        QTest::addColumn<bool>("replaceFirst"); // the other write comes after a replacement
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("rewritten");
        QTest::addColumn<QStringList>("rows"); // the list afterwards
        // A new section 3 is written after the replacement; Undo refuses, rewritten stays at the
        // replacement's 1, and no "smok" is left to list.
        QTest::newRow("undo after another write") << true << "3"
                                                  << "Text"
                                                  << "Nowy"
                                                  << "CofnijZamiane"
                                                  << "zmienił się" << 1 << QStringList{};
        // Dodaj in section 2 is overwritten before replacing, so its checked match is gone;
        // nothing is written and the list shows the two matches still in the file.
        QTest::newRow("a checked match gone since the search")
            << false << "2"
            << "Dodaj"
            << "nic"
            << "ZamienZaznaczone"
            << "Nic nie zapisano" << 0 << QStringList{"1:Treść", "1:Wybór 1"};
    }
    void aWriteMeanwhileIsKept() {
        QFETCH(bool, replaceFirst);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, button);
        QFETCH(QString, says);
        QFETCH(int, rewritten);
        QFETCH(QStringList, rows);
        Fixture f;
        QTest::keyClick(f.page, Qt::Key_H, Qt::ControlModifier);
        typeText(f.find<QLineEdit>("SzukanyTekst"), QStringLiteral("smok"));
        typeText(f.find<QLineEdit>("NowyTekst"), QStringLiteral("kot"));
        QTest::keyClick(f.find<QLineEdit>("SzukanyTekst"), Qt::Key_Return);
        if (replaceFirst)
            QTest::mouseClick(f.find<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        // The other write goes through ProfileStore straight to the file, without passing the
        // panel or the host.
        velmora::ProfileStore(nativePath(f.host.path))
            .WriteString(section.toStdString(), key.toStdString(), value.toStdString());
        // These bytes, taken after the other write, are what the file must still hold after the
        // button is clicked.
        const auto written = bytesOf(f.host.path);
        // The button's object name is ASCII, so its Latin-1 bytes are the name find expects.
        QTest::mouseClick(f.find<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        QVERIFY(bytesOf(f.host.path) == written);
        QVERIFY2(f.status().contains(says), qPrintable(f.status()));
        QCOMPARE(f.host.rewritten, rewritten);
        QCOMPARE(f.rows(), rows);
    }

    // The new text is set directly and contains letters Windows-1250 lacks; the replacement is
    // refused before the question is asked, the file keeps its bytes, and the status names the
    // encoding.
    void aNewTextWindows1250CannotHoldIsRefused() {
        Fixture f;
        QTest::keyClick(f.page, Qt::Key_H, Qt::ControlModifier);
        typeText(f.find<QLineEdit>("SzukanyTekst"), QStringLiteral("smok"));
        QTest::keyClick(f.find<QLineEdit>("SzukanyTekst"), Qt::Key_Return);
        f.find<QLineEdit>("NowyTekst")->setText(QStringLiteral("ñandú"));
        QTest::mouseClick(f.find<QPushButton>("ZamienZaznaczone"), Qt::LeftButton);
        QVERIFY(bytesOf(f.host.path) == kGame);
        QVERIFY(f.status().contains(QStringLiteral("Windows-1250")));
        QCOMPARE(f.host.asked, 0);
    }

    void escapeHidesThePanel() {
        Fixture f;
        QTest::keyClick(f.page, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.panel->isVisible());
        // Escape is sent to the search field, which holds the focus after Ctrl+F.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!f.panel->isVisible());
    }
};

QTEST_MAIN(TestFindPanel)
#include "tst_find_panel.moc"
