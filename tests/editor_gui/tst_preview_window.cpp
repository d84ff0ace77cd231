// "Podgląd": the reader's screen for the paragraph being typed, and the large text editor that
// shares the page's text box's document. Driven with keys, offscreen.
#include "PreviewWindow.h"

#include "Cp1250.h"
#include "Cp1250Input.h"
#include "GameText.h"

#include "KeyText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

using velmora::Screen;
using velmora::gui::ParagraphTextEdit;
using velmora::gui::PreviewWindow;
using velmora::gui::ScreenView;

namespace {

// The window's other fields, as a page would give them.
struct Source : velmora::gui::PreviewSource {
    const ParagraphTextEdit* text = nullptr;
    std::array<std::string, 4> labels{*velmora::cp1250::fromUtf8("Na północ"), "", "", ""};
    velmora::preview::Input previewFields() const override {
        velmora::preview::Input in;
        in.title.header = {"Wyprawa", "-------", ""};
        in.paragraph.text = velmora::gui::toGame(text->text());
        in.paragraph.labels = labels;
        in.paragraph.add = "miecz, ";
        return in;
    }
};

// `lines` display lines of text at 74 columns.
QString textOfLines(int lines) {
    QString out;
    for (int i = 0; i < lines * 7; ++i)
        out += QStringLiteral("abcdefghi ");
    return out;
}

} // namespace

class TestPreviewWindow : public QObject {
    Q_OBJECT

    struct Fixture {
        QWidget page;
        ParagraphTextEdit* box = nullptr;
        Source source;
        PreviewWindow* preview = nullptr;
        Fixture() {
            box = new ParagraphTextEdit(&page);
            box->setObjectName(QStringLiteral("Tresc"));
            box->setGeometry(8, 20, 553, 73);
            source.text = box;
            preview = new PreviewWindow(*box, source, &page);
            page.show();
            preview->show();
        }
        template <class T> T* find(const char* name) const {
            auto* w = preview->findChild<T*>(QString::fromLatin1(name));
            if (!w)
                qFatal("no widget %s", name);
            return w;
        }
        ScreenView* screen() const { return find<ScreenView>("EkranGracza"); }
        QPlainTextEdit* desk() const { return find<QPlainTextEdit>("TrescDuza"); }
    };

private slots:
    void theDeskAndThePageBoxAreOneText() {
        Fixture f;
        QCOMPARE(f.desk()->document(), f.box->document());
        QCOMPARE(f.desk()->width(), f.box->width());
        f.desk()->setFocus();
        typeText(f.desk(), QStringLiteral("Stoisz"));
        QCOMPARE(f.box->text(), QStringLiteral("Stoisz"));
        QVERIFY(f.box->document()->isModified());
        // One undo history: Ctrl+Z in the page box takes back what was typed on the desk.
        f.box->setFocus();
        typeText(f.box, QStringLiteral(" tu"));
        QCOMPARE(f.desk()->toPlainText(), QStringLiteral("Stoisz tu"));
        QTest::keyClick(f.box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f.box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.desk()->toPlainText(), QString());
        // One modified state: the page marks its text saved, the desk sees it.
        f.box->document()->setModified(false);
        QVERIFY(!f.desk()->document()->isModified());
        // The desk refuses what a game file cannot hold, as the page box does.
        f.desk()->setFocus();
        typeText(f.desk(), QStringLiteral("añb"));
        QCOMPARE(f.box->text(), QStringLiteral("ab"));
    }

    void everyKeystrokeRedrawsTheReadersScreen() {
        Fixture f;
        f.desk()->setFocus();
        typeText(f.desk(), QStringLiteral("Stoisz przed bramą."));
        velmora::preview::Input in = f.source.previewFields();
        in.inventory = "";
        const auto expected = velmora::preview::draw(in);
        QVERIFY(f.screen()->result().rows == expected.rows);
        QCOMPARE(velmora::gui::fromGame(f.screen()->result().rows[4]),
                 velmora::gui::fromGame(*velmora::cp1250::fromUtf8("Stoisz przed bramą.")));
        QCOMPARE(velmora::gui::fromGame(f.screen()->result().rows[16]),
                 velmora::gui::fromGame(*velmora::cp1250::fromUtf8("1 > Na północ")));
        // The inventory the author types is what the reader carries on arrival.
        typeText(f.find<QLineEdit>("EkwipunekNaWejsciu"), QStringLiteral("lina, "));
        QCOMPARE(velmora::gui::fromGame(f.screen()->result().rows[Screen::kInventoryRow]),
                 QStringLiteral("Ekwipunek: lina, miecz, "));
        QCOMPARE(f.find<QLabel>("Miejsce")->text(),
                 QStringLiteral("Tekst zajmuje 1 z 12 wierszy; wolne wiersze: 11."));
    }

    void rowsTheReaderLosesAreMarkedInTheirOwnColour() {
        Fixture f;
        f.box->setText(textOfLines(15));
        const auto& result = f.screen()->result();
        QCOMPARE(result.lostRows(), 3);
        QVERIFY(f.find<QLabel>("Miejsce")->text().contains(QStringLiteral("utracone wiersze: 3")));
        // What the author sees: the lost rows on their band, the others on the background.
        const QImage image = f.screen()->grab().toImage();
        const int line = QFontMetrics(f.screen()->font()).lineSpacing();
        const auto colourOfRow = [&](int row) {
            return QColor(image.pixel(image.width() - 1, 2 + row * line + line / 2));
        };
        for (int r = 0; r < Screen::kRows; ++r)
            QCOMPARE(colourOfRow(r),
                     r >= 16 && r <= 18 ? ScreenView::lostColour() : f.screen()->background());
        // Shortened below the room, nothing is marked any more.
        f.box->setText(textOfLines(3));
        QCOMPARE(f.screen()->result().lostRows(), 0);
        QCOMPARE(f.find<QLabel>("Miejsce")->text(),
                 QStringLiteral("Tekst zajmuje 3 z 12 wierszy; wolne wiersze: 9."));
    }

    void otherFieldsShowAfterRefresh() {
        Fixture f;
        f.source.labels[1] = "Uciekaj";
        f.preview->refresh();
        QCOMPARE(velmora::gui::fromGame(f.screen()->result().rows[Screen::choiceRow(2)]),
                 QStringLiteral("2 > Uciekaj"));
    }
};

QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
