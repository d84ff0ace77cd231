// Saves run off the UI thread: the window answers and takes the author's keys while the file is
// written, and nothing the author typed is lost when a write fails after the click: the page
// counts as modified again, and leaving it or closing the window waits for its save and asks.
//
// A save is held back by holding the file's writers' lock from the test; a held lock makes the
// save fail once the (shortened) wait for it is over.
#include "CheckPage.h"
#include "EditorHarness.h"
#include "FilePath.h"
#include "SafeSave.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>

#include <QFile>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

const QByteArray kGame = "[Glowne]\r\nNazwa=Zamek\r\n"
                         "[0]\r\nPierwsza=Start\r\nPierwszaNr=3\r\n"
                         "[3]\r\nText=trzy\r\nPierwsza=Dalej\r\nPierwszaNr=5\r\n"
                         "[5]\r\nText=pi\xEA\xE6\r\n";

// The writers' lock of a file, held while the object lives (or until release()) by another
// writer: a save on a thread of its own that waits inside its change and then leaves the file
// alone. The lock is held once the constructor returns.
class HeldLock {
public:
    explicit HeldLock(const QString& file) {
        std::promise<void> holding;
        auto held = holding.get_future();
        m_writer = std::thread(
            [path = velmora::gui::nativePath(file), &holding, go = m_go.get_future()]() mutable {
                velmora::SafeSave(path).save([&](std::string) -> std::optional<std::string> {
                    holding.set_value();
                    go.wait();
                    return std::nullopt;
                });
            });
        held.wait();
    }
    ~HeldLock() { release(); }
    void release() {
        if (!m_writer.joinable())
            return;
        m_go.set_value();
        m_writer.join();
    }

private:
    std::promise<void> m_go;
    std::thread m_writer;
};

struct Editor : EditorHarness {
    QString file = path(QStringLiteral("zamek.pgt"));
    Editor() {
        writeBytes(file, kGame);
        openFile(file);
        selectParagraphForTest(QStringLiteral("3"));
    }
    QPlainTextEdit* text() const { return find<QPlainTextEdit>("Tresc"); }
    bool marked() const { return window->windowTitle().startsWith(QLatin1Char('*')); }
    // Types at the end of the paragraph's text.
    void append(const QString& more) const {
        text()->setFocus();
        QTest::keyClick(text(), Qt::Key_End, Qt::ControlModifier);
        keyText(text(), more);
    }
    // A click that does not wait for the save it starts.
    void clickOnly(const char* button) const {
        QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton);
    }
};

// Saves waiting for a lock give up after this long here.
class ShortLockWait {
public:
    ShortLockWait() { velmora::safe_save_testing::setLockWait(std::chrono::milliseconds(300)); }
    ~ShortLockWait() { velmora::safe_save_testing::setLockWait(std::chrono::seconds(5)); }
};

} // namespace

class TestBackgroundSaves : public QObject {
    Q_OBJECT

private slots:
    void theAuthorTypesOnWhileTheFileIsWritten();
    void theStatusBarSaysSavingUntilTheWriteLands_data();
    void theStatusBarSaysSavingUntilTheWriteLands();
    void aFailedSaveMarksThePageAgain();
    void leavingTheParagraphWaitsForItsSaveAndAsks();
    void closingWaitsForTheSavesAndAsks();
    void optimizeWritesInTheBackgroundAndTellsThePages();
};

void TestBackgroundSaves::theAuthorTypesOnWhileTheFileIsWritten() {
    Editor e;
    QSignalSpy written(&e.window->host(), &velmora::editor::EditorHost::gameFileWritten);
    e.append(QStringLiteral("A"));
    HeldLock lock(e.file);
    e.clickOnly("Zapisz2");

    // The save waits for the lock; the window has returned and takes keys meanwhile.
    QVERIFY(e.window->busy());
    QVERIFY(!e.marked());
    e.append(QStringLiteral("B"));
    QCOMPARE(e.text()->toPlainText(), QStringLiteral("trzyAB"));
    QVERIFY(e.marked());
    QCOMPARE(readBytes(e.file), kGame);
    QCOMPARE(written.count(), 0);

    lock.release();
    e.window->waitForSaves();
    QVERIFY(!e.window->busy());
    // What the click saved is in the file; what was typed after it is still unsaved.
    QVERIFY(readBytes(e.file).contains("[3]\r\nText=trzyA\r\n"));
    QVERIFY(e.marked());
    QCOMPARE(written.count(), 1);
    QCOMPARE(e.find<QStatusBar>("Stan")->currentMessage(), QStringLiteral("Zapisano paragraf 3"));
    QVERIFY(e.dialogs.errors.isEmpty());
}

// While a save waits (here for a held lock) the status bar says "Zapisywanie…", whatever the
// hint line shows, until the write has landed or failed.
void TestBackgroundSaves::theStatusBarSaysSavingUntilTheWriteLands_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("said"); // the status line afterwards
    QTest::newRow("Save paragraph") << "Zapisz2" << false << "Zapisano paragraf 3";
    QTest::newRow("Save") << "Zapisz" << false << "Zapisano ustawienia gry i paragraf startowy";
    QTest::newRow("a save that fails") << "Zapisz2" << true << "";
}

void TestBackgroundSaves::theStatusBarSaysSavingUntilTheWriteLands() {
    QFETCH(QString, button);
    QFETCH(bool, fails);
    QFETCH(QString, said);
    std::optional<ShortLockWait> shortWait; // only the failing save gives up early
    if (fails)
        shortWait.emplace();
    Editor e;
    auto* saving = e.find<QLabel>("Zapisywanie");
    QVERIFY(!saving->isVisible());
    e.append(QStringLiteral("A"));
    HeldLock lock(e.file);
    e.clickOnly(button.toLatin1().constData());
    QVERIFY(e.window->busy());
    QVERIFY(saving->isVisible());
    QCOMPARE(saving->text(), QStringLiteral("Zapisywanie…"));
    e.window->AkcjeHint(QStringLiteral("|Treść danego paragrafu")); // the mouse moves on
    QVERIFY(saving->isVisible());

    if (!fails)
        lock.release();
    e.window->waitForSaves();
    QVERIFY(!saving->isVisible());
    QCOMPARE(e.dialogs.errors.size(), fails ? 1 : 0);
    if (!fails)
        QCOMPARE(e.find<QStatusBar>("Stan")->currentMessage(), said);
}

void TestBackgroundSaves::aFailedSaveMarksThePageAgain() {
    const ShortLockWait shortWait;
    Editor e;
    QSignalSpy written(&e.window->host(), &velmora::editor::EditorHost::gameFileWritten);
    e.append(QStringLiteral("A"));
    {
        HeldLock lock(e.file);
        e.clickOnly("Zapisz2");
        QVERIFY(!e.marked());
        e.window->waitForSaves();
    }
    QCOMPARE(e.dialogs.errors.size(), 1);
    QVERIFY(e.dialogs.errors[0].contains(QStringLiteral("Unable to write to")));
    QCOMPARE(readBytes(e.file), kGame);
    QVERIFY(e.marked());
    QCOMPARE(written.count(), 0);
    QCOMPARE(e.text()->toPlainText(), QStringLiteral("trzyA"));

    // Saved again once the lock is free, the page is unchanged.
    e.click("Zapisz2");
    QVERIFY(readBytes(e.file).contains("[3]\r\nText=trzyA\r\n"));
    QVERIFY(!e.marked());
}

void TestBackgroundSaves::leavingTheParagraphWaitsForItsSaveAndAsks() {
    const ShortLockWait shortWait;
    Editor e;
    e.append(QStringLiteral("A"));
    HeldLock lock(e.file);
    e.clickOnly("Zapisz2");
    QVERIFY(e.window->busy());

    // Going to paragraph 5 waits for the save of 3, which fails: the author is asked and stays.
    e.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::Cancel);
    QVERIFY(!e.window->selectParagraph(QStringLiteral("5")));
    QVERIFY(!e.window->busy());
    QCOMPARE(e.dialogs.errors.size(), 1);
    QVERIFY(e.dialogs.asked.last().startsWith(QStringLiteral("asksave|")));
    QVERIFY(e.dialogs.asked.last().contains(QStringLiteral("w paragrafie 3")));
    QCOMPARE(e.window->shownParagraph(), QStringLiteral("3"));
    QCOMPARE(e.text()->toPlainText(), QStringLiteral("trzyA"));

    // With the lock free, Yes saves and goes on.
    lock.release();
    e.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::Yes);
    QVERIFY(e.window->selectParagraph(QStringLiteral("5")));
    QVERIFY(readBytes(e.file).contains("[3]\r\nText=trzyA\r\n"));
    QCOMPARE(e.text()->toPlainText(), QStringLiteral("pięć"));
}

void TestBackgroundSaves::closingWaitsForTheSavesAndAsks() {
    const ShortLockWait shortWait;
    Editor e;
    e.window->showTab(TGlowna::Tab::Settings);
    e.type("NazwaGry", QStringLiteral("Wieża"));
    HeldLock lock(e.file);
    e.clickOnly("Zapisz");
    QVERIFY(!e.marked());

    e.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::Cancel);
    QVERIFY(!e.window->close());
    QCOMPARE(e.dialogs.errors.size(), 1);
    QVERIFY(e.dialogs.asked.last().contains(QStringLiteral("w ustawieniach gry")));
    QVERIFY(e.window->isVisible());
    QCOMPARE(e.line("NazwaGry")->text(), QStringLiteral("Wieża"));
    QCOMPARE(readBytes(e.file), kGame);
}

void TestBackgroundSaves::optimizeWritesInTheBackgroundAndTellsThePages() {
    Editor e;
    CheckPage* check = CheckPage::install(e.window->host());
    Q_UNUSED(check);
    writeBytes(e.file, kGame + "Autor=\r\n");
    QSignalSpy written(&e.window->host(), &velmora::editor::EditorHost::gameFileWritten);
    e.click("Optim");
    QCOMPARE(readBytes(e.file), kGame);
    QCOMPARE(written.count(), 1);
    QCOMPARE(e.dialogs.informations.size(), 1);
}

QTEST_MAIN(TestBackgroundSaves)
#include "tst_background_saves.moc"
