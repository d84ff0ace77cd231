// The "Mapa" page of the fourth tab: the story map of the saved file, clicks that select and load
// a paragraph, the selection that centres the map, refreshes after writes, and the neighbourhood
// of a large game.
#include "CheckPage.h"
#include "EditorHarness.h"
#include "GameText.h"
#include "MapPage.h"
#include "StoryDot.h"
#include "StoryMap.h"
#include "StoryMapView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

using velmora::gui::StoryMapView;
using velmora::story::BoxKind;
using velmora::story::kNone;

// Whether this process has a child process (the layout's): a process whose parent it is.
static bool hasChild() {
    const QByteArray self = QByteArray::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.front().isDigit())
            continue;
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            return true;
    }
    return false;
}

// How long a test waits at most for work done off the UI thread, in milliseconds.
constexpr int kJobBound = 60000;

class TestMapPage : public QObject {
    Q_OBJECT

    struct Editor : EditorHarness {
        MapPage* page = nullptr;
        Editor() {
            CheckPage::install(window->host());
            page = MapPage::install(window->host());
        }
        QString openGame(const QString& name, const QByteArray& bytes) {
            const QString file = path(name);
            writeBytes(file, bytes);
            openFile(file);
            return file;
        }
        // Shows the map page and waits until the map read or laid out off the UI thread is drawn.
        void showMap() const {
            window->host().showReviewPage(page);
            QVERIFY(page->isVisible());
            waitForMap();
        }
        // The bound only stops a hung test; a slow machine (the sanitizer build) may need it.
        void waitForMap() const { QTRY_VERIFY_WITH_TIMEOUT(!page->busy(), kJobBound); }
        StoryMapView* view() const { return find<StoryMapView>("Mapa"); }
        // The box of a paragraph on the map, or kNone.
        std::size_t boxOf(const QString& number) const {
            const auto& boxes = view()->drawing().boxes;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].kind != BoxKind::End && boxes[i].kind != BoxKind::Load &&
                    QString::fromStdString(boxes[i].lines.at(0)) == number)
                    return i;
            return kNone;
        }
        // A real mouse click in the middle of a box, scrolled into view first.
        void clickBox(std::size_t box) const {
            StoryMapView* v = view();
            v->centerOn(v->boxCentre(box));
            const QPoint at = v->mapFromScene(v->boxCentre(box));
            QVERIFY(v->viewport()->rect().contains(at));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        // A real double click in the middle of a box, scrolled into view first.
        void openBox(std::size_t box) const {
            StoryMapView* v = view();
            v->centerOn(v->boxCentre(box));
            const QPoint at = v->mapFromScene(v->boxCentre(box));
            QVERIFY(v->viewport()->rect().contains(at));
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QString selected() const { return combo("NumerParagrafu")->currentText(); }
        QString text() const { return find<QPlainTextEdit>("Tresc")->toPlainText(); }
        QString summary() const { return find<QLabel>("MapaOpis")->text(); }
    };

    // A game of `n` paragraphs in a ring: paragraph i leads to i+1 and i+2.
    static QByteArray ringGame(int n) {
        QByteArray text = "[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n";
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("[%1]\r\nText=Paragraf %1\r\nPierwsza=Dalej\r\nDruga=Skok\r\n"
                                   "PierwszaNr=%2\r\nDrugaNr=%3\r\n")
                        .arg(i)
                        .arg(i % n + 1)
                        .arg((i + 1) % n + 1)
                        .toLatin1();
        return text;
    }

    // A game of `n` paragraphs in a chain whose other three choices each end the game: every
    // ending is a box of its own, so the whole map is the largest the editor lays out.
    static QByteArray endsGame(int n) {
        QByteArray text = "[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n";
        for (int i = 1; i <= n; ++i)
            text +=
                QStringLiteral("[%1]\r\nText=Paragraf %1\r\nPierwsza=Dalej\r\nPierwszaNr=%2\r\n"
                               "Druga=Koniec\r\nDrugaNr=-1\r\nTrzecia=Koniec\r\nTrzeciaNr=-1\r\n"
                               "Czwarta=Koniec\r\nCzwartaNr=-1\r\n")
                    .arg(i)
                    .arg(i % n + 1)
                    .toLatin1();
        return text;
    }

private slots:
    void isTheSecondPageOfTheFourthTab() {
        Editor e;
        auto* tabs = e.find<QTabWidget>("Zakladki");
        QCOMPARE(tabs->count(), 4);
        auto* review = e.find<QTabWidget>("Przeglad");
        QCOMPARE(review->indexOf(e.page), 1);
        QCOMPARE(review->tabText(1), QStringLiteral("Mapa"));
        e.showMap();
        QCOMPARE(e.summary(), QStringLiteral("Brak otwartego pliku"));
    }

    void showsTheWholeExampleGame() {
        Editor e;
        e.openGame(QStringLiteral("wyprawa.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt")));
        e.showMap();
        QVERIFY(!e.page->showsNeighbourhood());
        const auto& g = *e.page->graph();
        // Every paragraph and the start screen has a box.
        for (const auto& node : g.nodes())
            QVERIFY2(e.boxOf(velmora::gui::fromGame(node.section)) != kNone, node.section.c_str());
        QCOMPARE(e.view()->drawing().arrows.size(), g.choices().size());
        QVERIFY(e.summary().startsWith(QStringLiteral("Cała gra: paragrafów: 25")));
    }

    // A click on a box only selects and centres the box: no page changes. A double click opens
    // the paragraph as the selector's load step loads it, and shows its tab.
    void clickSelectsTheBoxDoubleClickOpensIt() {
        Editor e;
        e.openGame(QStringLiteral("wyprawa.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt")));
        e.selectParagraphForTest(QStringLiteral("1"));
        const QString first = e.text();
        e.showMap();
        const std::size_t box = e.boxOf(QStringLiteral("13"));
        QVERIFY(box != kNone);
        e.clickBox(box);
        QTRY_COMPARE(e.view()->highlighted(), box);
        QCoreApplication::processEvents();
        QCOMPARE(e.selected(), QStringLiteral("1"));
        QCOMPARE(e.text(), first);
        QCOMPARE(e.find<QTabWidget>("Zakladki")->currentIndex(), 3);
        const QPoint at = e.view()->mapFromScene(e.view()->boxCentre(box));
        QVERIFY(e.view()->viewport()->rect().contains(at)); // the box was centred
        QTest::mouseDClick(e.view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(e.find<QTabWidget>("Zakladki")->currentWidget()->objectName(),
                     QStringLiteral("Paragrafy"));
        QCOMPARE(e.selected(), QStringLiteral("13"));
        const QString stored =
            velmora::gui::fromGame(e.window->store().ReadString("13", "Text", ""));
        QVERIFY(!stored.isEmpty());
        QCOMPARE(e.text(), stored);
        QVERIFY(e.dialogs.asked.filter(QStringLiteral("asksave")).isEmpty());
    }

    // A missing paragraph's box selects its number, so that the author can write it.
    void clickOnAMissingParagraphSelectsItsNumber() {
        Editor e;
        e.openGame(QStringLiteral("specials.pgt"),
                   fixture(QStringLiteral("map/specials/game.pgt")));
        e.selectParagraphForTest(QStringLiteral("12"));
        QCOMPARE(e.text(), QStringLiteral("Most."));
        e.showMap();
        const std::size_t box = e.boxOf(QStringLiteral("57"));
        QVERIFY(box != kNone);
        QCOMPARE(e.view()->drawing().boxes[box].kind, BoxKind::Missing);
        e.openBox(box);
        QTRY_COMPARE(e.selected(), QStringLiteral("57"));
        QCOMPARE(e.text(), QString());
    }

    void selectingAParagraphCentresTheMap() {
        Editor e;
        e.openGame(QStringLiteral("wyprawa.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt")));
        e.showMap();
        e.view()->resetTransform();
        for (const QString& number : {QStringLiteral("24"), QStringLiteral("2")}) {
            e.selectParagraphForTest(number);
            e.showMap();
            const std::size_t box = e.boxOf(number);
            QCOMPARE(e.view()->highlighted(), box);
            const QPoint at = e.view()->mapFromScene(e.view()->boxCentre(box));
            QVERIFY2(e.view()->viewport()->rect().contains(at), qPrintable(number));
        }
    }

    // The map follows the file as saved: Add (and any write) draws it again.
    void aWriteRedrawsTheMap() {
        Editor e;
        e.openGame(QStringLiteral("zamek.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/zamek.pgt")));
        e.showMap();
        QCOMPARE(e.boxOf(QStringLiteral("99")), kNone);
        // While the map is shown.
        e.dialogs.texts.enqueue(QStringLiteral("99"));
        e.window->DodajClick();
        e.waitForMap();
        QVERIFY(e.boxOf(QStringLiteral("99")) != kNone);
        // While another tab is shown: drawn when the map is shown again.
        e.dialogs.texts.enqueue(QStringLiteral("98"));
        e.click("Dodaj");
        e.showMap();
        QVERIFY(e.boxOf(QStringLiteral("98")) != kNone);
    }

    // Beyond the whole-map limit the page shows the selected paragraph's neighbourhood, and
    // opening a paragraph at its edge moves it there.
    void aLargeGameShowsTheNeighbourhood() {
        Editor e;
        e.openGame(QStringLiteral("ring.pgt"), ringGame(1000));
        e.selectParagraphForTest(QStringLiteral("500"));
        e.showMap();
        QVERIFY(e.page->showsNeighbourhood());
        QVERIFY(e.summary().startsWith(QStringLiteral("Otoczenie paragrafu 500")));
        QVERIFY(e.boxOf(QStringLiteral("500")) != kNone);
        QVERIFY(e.boxOf(QStringLiteral("100")) == kNone);
        QVERIFY(e.view()->drawing().boxes.size() <= velmora::story::kAroundNodes * 2);
        // Within three choices either way lie 494 to 506; 506 leads on to 508, beyond the cut.
        QVERIFY(e.boxOf(QStringLiteral("494")) != kNone);
        const std::size_t edge = e.boxOf(QStringLiteral("508"));
        QVERIFY(edge != kNone);
        QCOMPARE(e.view()->drawing().boxes[edge].kind, BoxKind::Outside);
        e.openBox(edge);
        QTRY_COMPARE(e.selected(), QStringLiteral("508"));
        QTRY_VERIFY_WITH_TIMEOUT(e.summary().startsWith(QStringLiteral("Otoczenie paragrafu 508")),
                                 kJobBound);
        e.waitForMap();
        QCOMPARE(e.view()->drawing().boxes[e.view()->highlighted()].lines.at(0), "508");
        QCOMPARE(e.text(), QStringLiteral("Paragraf 508"));
    }

    // The file is read and laid out off the UI thread; a read overtaken by a newer one is never
    // drawn, so the map shows the file as it is now.
    void aNewerReadOvertakesAnOlderOne() {
        Editor e;
        const QString file = e.openGame(QStringLiteral("ring.pgt"), ringGame(20));
        e.showMap();
        QSignalSpy shown(e.page, &MapPage::mapShown);
        e.page->refresh();
        QVERIFY(e.page->busy());
        writeBytes(file, ringGame(30));
        e.page->refresh();
        e.waitForMap();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(e.page->graph()->paragraphCount(), std::size_t(30));
        QVERIFY(e.boxOf(QStringLiteral("30")) != kNone);
    }

    // The selection moving while a large game is read: the map ends around the paragraph
    // selected last.
    void theMapEndsAroundTheLastSelection() {
        Editor e;
        e.openGame(QStringLiteral("ring.pgt"), ringGame(1000));
        e.selectParagraphForTest(QStringLiteral("500"));
        e.window->host().showReviewPage(e.page);
        QVERIFY(e.page->busy());
        e.window->selectParagraph(QStringLiteral("700"));
        QTRY_VERIFY_WITH_TIMEOUT(e.summary().startsWith(QStringLiteral("Otoczenie paragrafu 700")),
                                 kJobBound);
        e.waitForMap();
        QVERIFY(e.summary().startsWith(QStringLiteral("Otoczenie paragrafu 700")));
        QCOMPARE(e.view()->drawing().boxes[e.view()->highlighted()].lines.at(0), "700");
    }

    // Closing the editor while a large map is being read waits for the read, and nothing of it
    // reaches the closed window.
    void closingWhileTheMapIsReadIsSafe() {
        auto e = std::make_unique<Editor>();
        e->openGame(QStringLiteral("ring.pgt"), ringGame(3000));
        e->window->host().showReviewPage(e->page);
        QVERIFY(e->page->busy());
        e.reset();
        QCoreApplication::processEvents();
    }

    // Closing the editor while Graphviz lays out a whole map ends the layout's process at once
    // instead of waiting for it: no answer reaches the closed window, and no process is left.
    void closingWhileTheMapIsLaidOutEndsTheLayout() {
        auto e = std::make_unique<Editor>();
        e->openGame(QStringLiteral("ends.pgt"), endsGame(int(velmora::story::kWholeMapLimit)));
        QSignalSpy shown(e->page, &MapPage::mapShown);
        e->window->host().showReviewPage(e->page);
        QVERIFY(e->page->busy());
        // Until the child process is forked, so that the close meets a running layout.
        QTRY_VERIFY_WITH_TIMEOUT(hasChild(), kJobBound);
        e.reset();
        QCoreApplication::processEvents();
        QCOMPARE(shown.count(), 0);
        errno = 0;
        QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1);
        QCOMPARE(errno, ECHILD);
    }

    // A file that cannot be read any more: the map says so instead of showing the old one.
    void anUnreadableFileEmptiesTheMap() {
        Editor e;
        const QString file = e.openGame(QStringLiteral("zamek.pgt"),
                                        readBytes(QStringLiteral(VELMORA_EXAMPLES "/zamek.pgt")));
        e.showMap();
        QVERIFY(e.page->graph());
        QVERIFY(QFile::remove(file));
        e.click("MapaOdswiez");
        e.waitForMap();
        QVERIFY(!e.page->graph());
        QCOMPARE(e.view()->drawing().boxes.size(), std::size_t(0));
        QCOMPARE(e.summary(), QStringLiteral("nie można odczytać pliku ") + file);
    }

    // The export writes the map in view: an SVG picture, or the DOT text by the file's extension.
    void exportWritesTheMapAsShown_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dot");
        QTest::newRow("svg") << "mapa.svg" << false;
        QTest::newRow("dot") << "mapa.dot" << true;
        QTest::newRow("gv, capitals") << "MAPA.GV" << true;
    }

    void exportWritesTheMapAsShown() {
        QFETCH(QString, name);
        QFETCH(bool, dot);
        Editor e;
        e.openGame(QStringLiteral("wyprawa.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt")));
        e.showMap();
        const QString target = e.path(name);
        e.dialogs.mapPaths.enqueue(target);
        e.click("MapaEksportuj");
        QCOMPARE(e.dialogs.asked.last(),
                 QStringLiteral("savemap|") + e.path(QStringLiteral("wyprawa.svg")));
        QTRY_VERIFY_WITH_TIMEOUT(!e.page->exporting(), kJobBound);
        QVERIFY(e.dialogs.errors.isEmpty());
        const QByteArray written = readBytes(target);
        const auto& drawing = e.view()->drawing();
        if (dot) {
            QCOMPARE(written.toStdString(), velmora::story::toDot(drawing));
        } else {
            QVERIFY(written.startsWith("<?xml"));
            QCOMPARE(written.count("class=\"node\""), qsizetype(drawing.boxes.size()));
            QVERIFY(written.contains("ekran startowy"));
        }
        QCOMPARE(e.find<QStatusBar>("Stan")->currentMessage(),
                 QStringLiteral("Mapa zapisana: ") + target);
    }

    void exportCancelledOrFailed() {
        Editor e;
        QVERIFY(!e.find<QToolButton>("MapaEksportuj")->isEnabled()); // no map yet
        e.openGame(QStringLiteral("zamek.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/zamek.pgt")));
        e.showMap();
        QVERIFY(e.find<QToolButton>("MapaEksportuj")->isEnabled());
        e.dialogs.mapPaths.enqueue(QString());
        e.click("MapaEksportuj");
        QVERIFY(!e.page->exporting());
        const QString nowhere = e.path(QStringLiteral("brak/mapa.svg"));
        e.dialogs.mapPaths.enqueue(nowhere);
        e.click("MapaEksportuj");
        QTRY_VERIFY_WITH_TIMEOUT(!e.page->exporting(), kJobBound);
        QCOMPARE(
            e.dialogs.errors,
            QStringList{QStringLiteral("Nie można zapisać mapy do pliku %1: folder nie istnieje.")
                            .arg(nowhere)});
        QVERIFY(!QFile::exists(nowhere));
    }

    void theKeysZoomAndFit() {
        Editor e;
        e.openGame(QStringLiteral("wyprawa.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt")));
        e.showMap();
        StoryMapView* v = e.view();
        v->setFocus();
        v->resetTransform();
        QTest::keyClick(v, Qt::Key_Plus);
        QVERIFY(v->zoom() > 1.2);
        QTest::keyClick(v, Qt::Key_Minus);
        QTest::keyClick(v, Qt::Key_Minus);
        QVERIFY(v->zoom() < 1.0);
        QTest::keyClick(v, Qt::Key_0);
        // Fitted: the whole map is in view.
        const QRectF shown = v->mapToScene(v->viewport()->rect()).boundingRect();
        QVERIFY(shown.adjusted(-2, -2, 2, 2).contains(v->sceneRect()));
    }

    // Pictures of the map for a look by eye: only when VELMORA_SHOTS names a folder.
    void screenshots() {
        const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
        if (folder.isEmpty())
            QSKIP("VELMORA_SHOTS not set");
        Editor e;
        e.openGame(QStringLiteral("wyprawa.pgt"),
                   readBytes(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt")));
        e.selectParagraphForTest(QStringLiteral("13"));
        e.showMap();
        QTest::qWait(50);
        QVERIFY(e.window->grab().save(folder + QStringLiteral("/map.png")));
        e.view()->fitAll();
        QVERIFY(e.window->grab().save(folder + QStringLiteral("/map_fit.png")));
        Editor big;
        big.openGame(QStringLiteral("ring.pgt"), ringGame(10000));
        big.selectParagraphForTest(QStringLiteral("5000"));
        big.showMap();
        QTest::qWait(50);
        QVERIFY(big.window->grab().save(folder + QStringLiteral("/map_large.png")));
    }
};

QTEST_MAIN(TestMapPage)
#include "tst_map_page.moc"
