// "Spis": the outline of a saved game, read off the UI thread, sorted, filtered, and opened with a
// double click or Enter.
#include "OutlinePage.h"

#include "Cp1250.h"
#include "ProfileStore.h"

#include "KeyText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using velmora::gui::OutlinePage;

namespace {

// Converts a UTF-8 literal into the cp1250 bytes the game file is stored in; the conversion's
// result is dereferenced, so every character passed must have a cp1250 form.
std::string w(const char* utf8) {
    return *velmora::cp1250::fromUtf8(utf8);
}

// 17 × 7 = 119 copies of a ten-character chunk give 1190 characters, the text that makes paragraph
// 10 "za długi".
std::string longText() {
    std::string out;
    for (int i = 0; i < 17 * 7; ++i)
        out += "abcdefghi ";
    return out;
}

// One paragraph in each state, as the library's test has them.
std::string game() {
    // Paragraph 1 ends the game, 2 is never reached, 3 points at the absent 99, 4 has empty text,
    // 6 has no choices and 10 is too long; longText is plain ASCII, so it is appended without
    // conversion.
    return w("[Glowne]\r\nNaglowek=0\r\n"
             "[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n"
             "[1]\r\nText=Początek drogi\r\nPierwsza=Dalej\r\nPierwszaNr=3\r\nDruga=Koniec\r\n"
             "DrugaNr=-1\r\nTrzecia=Pusty\r\nTrzeciaNr=4\r\nCzwarta=Długi\r\nCzwartaNr=10\r\n"
             "[2]\r\nText=Nikt tu nie trafi\r\nPierwsza=Wróć\r\nPierwszaNr=1\r\n"
             "[3]\r\nText=Most\r\nPierwsza=Skok\r\nPierwszaNr=99\r\nDruga=Do 6\r\nDrugaNr=6\r\n"
             "[4]\r\nText=\r\nPierwsza=Wróć\r\nPierwszaNr=1\r\n"
             "[10]\r\nText=") +
           longText() + w("\r\nPierwsza=Wróć\r\nPierwszaNr=1\r\n[6]\r\nText=Ślepy zaułek\r\n");
}

} // namespace

class TestOutlinePage : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared before page, so the page is destroyed before the temporary folder and its file
        // go.
        QTemporaryDir dir;
        QString path;
        OutlinePage page;
        Fixture() {
            path = dir.filePath(QStringLiteral("gra.pgt"));
            velmora::writeFileAtomic(path.toStdString(), game());
            page.resize(600, 400);
            page.show();
            // The read runs off the UI thread, so each test waits until the page is idle before
            // looking at the list.
            page.setGamePath(path);
            wait();
        }
        // The bound only stops a hung test.
        void wait() const { QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 60000); }
        QTreeWidget* list() const {
            return page.findChild<QTreeWidget*>(QStringLiteral("ListaSpisu"));
        }
        // Texts of column c, read row by row in the order the tree shows them after sorting and
        // filtering.
        QStringList column(int c) const {
            QStringList out;
            for (int r = 0; r < list()->topLevelItemCount(); ++r)
                out << list()->topLevelItem(r)->text(c);
            return out;
        }
    };

private slots:
    void listsEveryParagraphWithItsChoicesAndStates() {
        Fixture f;
        // Rows come in numeric order: 6 precedes 10, although the file writes 10 first.
        QCOMPARE(f.column(0), (QStringList{"1", "2", "3", "4", "6", "10"}));
        QCOMPARE(f.column(2), (QStringList{"4", "1", "2", "1", "0", "1"}));
        QCOMPARE(f.column(3), (QStringList{"zakończenie", "nieosiągalny", "brak celu", "pusty",
                                           "bez wyjścia", "za długi"}));
        QCOMPARE(f.list()->topLevelItem(0)->text(1), QStringLiteral("Początek drogi"));
    }

    void sortsNumbersAsNumbersByAClickOnTheHeader() {
        Fixture f;
        auto* header = f.list()->header();
        const QPoint at(header->sectionViewportPosition(0) + 5, header->height() / 2);
        // The first click on the number column sorts it descending; "10" leading shows numeric
        // order, since text order would put "6" first.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(f.column(0), (QStringList{"10", "6", "4", "3", "2", "1"}));
        const QPoint choices(header->sectionViewportPosition(2) + 5, header->height() / 2);
        // A first click on another column sorts ascending, from no choices (paragraph 6) to four
        // (paragraph 1).
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, choices);
        QCOMPARE(f.column(2).first(), QStringLiteral("0"));
        QCOMPARE(f.column(2).last(), QStringLiteral("4"));
    }

    void filtersByStateAndByText() {
        Fixture f;
        auto* state = f.page.findChild<QComboBox*>(QStringLiteral("StanSpisu"));
        state->setCurrentIndex(state->findText(QStringLiteral("nieosiągalny")));
        QCOMPARE(f.column(0), (QStringList{"2"}));
        // The ending of paragraph 1 does not count as a note, so only paragraphs 2, 3, 4, 6 and 10
        // remain.
        state->setCurrentIndex(state->findText(QStringLiteral("Z uwagami")));
        QCOMPARE(f.column(0), (QStringList{"2", "3", "4", "6", "10"}));
        state->setCurrentIndex(0);
        auto* filter = f.page.findChild<QLineEdit*>(QStringLiteral("FiltrSpisu"));
        typeText(filter, QStringLiteral("zaułek"));
        QCOMPARE(f.column(0), (QStringList{"6"}));
        filter->clear();
        // Paragraph 10's text is only letters, so "10" matches it through its number.
        typeText(filter, QStringLiteral("10"));
        QCOMPARE(f.column(0), (QStringList{"10"}));
    }

    void doubleClickAndEnterAskToOpenTheParagraph() {
        Fixture f;
        QSignalSpy open(&f.page, &OutlinePage::openRequested);
        auto* list = f.list();
        // Row 2 is paragraph 3; the single click selects it before the double click asks to open
        // it.
        const QRect rect = list->visualItemRect(list->topLevelItem(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).value<std::int32_t>(), 3);
        list->setFocus();
        // Down moves to the next row, paragraph 4, which Enter then asks to open.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(open.count(), 2);
        QCOMPARE(open.at(1).at(0).value<std::int32_t>(), 4);
    }

    void aRefreshAfterAWriteShowsTheFileAsItNowIs() {
        Fixture f;
        // Empties paragraph 2's text straight in the file, outside the page, so only refresh can
        // show it; the two states are then joined with a comma.
        velmora::ProfileStore(f.path.toStdString()).WriteString("2", "Text", "");
        f.page.refresh();
        f.wait();
        QCOMPARE(f.column(3).at(1), QStringLiteral("nieosiągalny, pusty"));
    }
};

QTEST_MAIN(TestOutlinePage)
#include "tst_outline_page.moc"
