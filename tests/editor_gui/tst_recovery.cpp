// Crash recovery through the editor's pieces: a stand-in for the window's pages (one paragraph's
// text and the game's name) with the recovery manager, an editor process killed mid-typing, and
// every answer's effect on the fields and the files; then the same through the editor's window.
#include "EditorHarness.h"
#include "FilePath.h"
#include "GameText.h"
#include "ProfileStore.h"
#include "Recovery.h"
#include "RecoveryDialog.h"
#include "RecoveryManager.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

using velmora::gui::RecoveryManager;
namespace recovery = velmora::recovery;

namespace {

const QByteArray kGame = "[Glowne]\r\nNazwa=Wyprawa\r\n[12]\r\nText=Stoisz przed bram\xB9.\r\n";

std::string bytesOf(const QString& path) {
    return velmora::gui::nativePath(path);
}

// The window's part: the title block's "Nazwa" and paragraph 12's "Text", each modified when it
// differs from what was loaded or saved.
class Pages : public QWidget, public velmora::gui::RecoveryHost {
public:
    QLineEdit* name = new QLineEdit(this);
    QPlainTextEdit* text = new QPlainTextEdit(this);
    RecoveryManager manager{*this, this};
    QString game;
    QString loadedName, loadedText;
    QStringList opened; // games openGameForRecovery was asked for

    explicit Pages(const QString& gamePath) {
        name->setObjectName(QStringLiteral("Nazwa"));
        text->setObjectName(QStringLiteral("Tresc"));
        auto* column = new QVBoxLayout(this);
        column->addWidget(name);
        column->addWidget(text);
        load(gamePath);
        connect(name, &QLineEdit::textEdited, &manager, &RecoveryManager::noteEdit);
        connect(text, &QPlainTextEdit::textChanged, &manager, &RecoveryManager::noteEdit);
    }

    void load(const QString& gamePath) {
        game = gamePath;
        const velmora::ProfileStore store(bytesOf(gamePath));
        loadedName = velmora::gui::fromGame(store.ReadString("Glowne", "Nazwa", ""));
        loadedText = velmora::gui::fromGame(store.ReadString("12", "Text", ""));
        const QSignalBlocker a(name), b(text);
        name->setText(loadedName);
        text->setPlainText(loadedText);
        text->moveCursor(QTextCursor::End); // the author types on at the end
    }
    // Save: both pages written, then the manager told.
    void save() {
        velmora::ProfileStore store(bytesOf(game));
        store.WriteString("Glowne", "Nazwa", velmora::gui::toGame(name->text()));
        store.WriteString("12", "Text", velmora::gui::toGame(text->toPlainText()));
        loadedName = name->text();
        loadedText = text->toPlainText();
        manager.update();
    }
    // "Nie" in the unsaved-changes question: the fields go back to the file.
    void drop() {
        load(game);
        manager.update();
    }
    bool modified() const {
        return name->text() != loadedName || text->toPlainText() != loadedText;
    }

    QString recoveryGamePath() const override { return game; }
    std::vector<recovery::Page> modifiedPages() const override {
        std::vector<recovery::Page> pages;
        if (text->toPlainText() != loadedText)
            pages.push_back({recovery::PageKind::Paragraph,
                             "12",
                             {{"Text", text->toPlainText().toStdString(), {}}}});
        if (name->text() != loadedName)
            pages.push_back(
                {recovery::PageKind::Settings, "", {{"Nazwa", name->text().toStdString(), {}}}});
        return pages;
    }
    bool openGameForRecovery(const QString& gamePath) override {
        opened << gamePath;
        load(gamePath);
        return true;
    }
    void applyRecoveredPage(const recovery::Page& page) override {
        for (const auto& f : page.fields) {
            const QString value = QString::fromStdString(f.value);
            if (f.key == "Text")
                text->setPlainText(value);
            else if (f.key == "Nazwa")
                name->setText(value);
        }
    }
};

// Real key events for every character, Polish letters included.
void keyText(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const QString kTyped = QStringLiteral(" Za nią zamek: żółte mury, wieże i „fosa”.");
const QString kTypedName = QStringLiteral(" do zamku");

// The child: an editor typing into both pages until its snapshot holds every keystroke; then
// it says so and waits to be killed.
int typingChild(const QString& game) {
    Pages pages(game);
    pages.manager.setDelay(150);
    pages.show();
    pages.text->setFocus();
    pages.text->moveCursor(QTextCursor::End);
    keyText(pages.text, kTyped);
    pages.name->setFocus();
    pages.name->end(false);
    keyText(pages.name, kTypedName);
    const bool written = QTest::qWaitFor(
        [&] {
            const auto s = recovery::read(bytesOf(game));
            return s && s->pages.size() == 2 &&
                   QString::fromStdString(s->pages[0].fields[0].value).endsWith(kTyped);
        },
        60000);
    std::printf(written ? "ZAPISANE\n" : "BRAK\n");
    std::fflush(stdout);
    std::getchar(); // until killed
    return 0;
}

// The same through the editor's window: the game opened, paragraph 12 and the game's name typed
// on at their ends, until the window's own snapshot holds every keystroke.
int windowTypingChild(const QString& game) {
    EditorHarness e(QFile::decodeName(qgetenv("XDG_STATE_HOME")));
    e.openFile(game);
    e.selectParagraphForTest(QStringLiteral("12"));
    auto* text = e.find<QPlainTextEdit>("Tresc");
    e.showTabOf(text);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    EditorHarness::keyText(text, kTyped);
    QLineEdit* name = e.line("NazwaGry");
    e.showTabOf(name);
    name->setFocus();
    name->end(false);
    EditorHarness::keyText(name, kTypedName);
    const bool written = QTest::qWaitFor(
        [&] {
            const auto s = recovery::read(bytesOf(game));
            if (!s || s->pages.size() != 2)
                return false;
            const auto value = [&](std::size_t page, const char* key) {
                for (const auto& f : s->pages[page].fields)
                    if (f.key == key)
                        return QString::fromStdString(f.value);
                return QString();
            };
            return value(0, "Text").endsWith(kTyped) && value(1, "Nazwa").endsWith(kTypedName);
        },
        60000);
    std::printf(written ? "ZAPISANE\n" : "BRAK\n");
    std::fflush(stdout);
    std::getchar(); // until killed
    return 0;
}

// Starts `option` of this program on `game` and kills it with SIGKILL once it said it is ready,
// after `whileAlive` ran.
void killChild(const QString& option, const QString& game,
               const std::function<void()>& whileAlive = {}) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({option, game});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(120000))
        said += child.readAllStandardOutput();
    QCOMPARE(said, QByteArray("ZAPISANE\n"));
    if (whileAlive)
        whileAlive();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_game;

    // Answers every offer with `answer` and keeps it.
    static RecoveryManager::Asker answering(RecoveryManager::Answer answer,
                                            QList<RecoveryManager::Offer>* offers) {
        return [answer, offers](const RecoveryManager::Offer& offer) {
            offers->append(offer);
            return answer;
        };
    }
    QString recoveryFile() const {
        return velmora::gui::qtPath(recovery::recoveryFilePath(bytesOf(m_game)));
    }
    // A crashed session's snapshot: paragraph 12 and the name typed, never saved.
    void crashedSession() {
        Pages before(m_game);
        keyText(before.text, kTyped);
        keyText(before.name, kTypedName);
        before.manager.update();
        QVERIFY(QFile::exists(recoveryFile()));
        // No normal exit: the object goes without discard(), as a killed process leaves it.
    }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        const QString state = m_dir.filePath(QStringLiteral("state"));
        std::filesystem::remove_all(bytesOf(state));
        qputenv("XDG_STATE_HOME", state.toUtf8());
        m_game = m_dir.filePath(QStringLiteral("wyprawa.pgt"));
        QFile f(m_game);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kGame);
    }

    // An editor killed with SIGKILL after typing gives every keystroke back to the next one.
    void killedEditorGivesTheTypingBack() {
        killChild(QStringLiteral("--typing-child"), m_game);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(readBytes(m_game), kGame); // the game file was never written

        Pages next(m_game);
        QList<RecoveryManager::Offer> offers;
        next.manager.setAsker(answering(RecoveryManager::Answer::Restore, &offers));
        QCOMPARE(next.manager.offer(m_game), RecoveryManager::Outcome::Restored);
        QCOMPARE(offers.size(), 1);
        QVERIFY2(offers[0].text.startsWith(QStringLiteral(
                     "Odzyskano niezapisane zmiany z wyprawa.pgt: paragraf 12, ustawienia gry")),
                 qPrintable(offers[0].text));
        QCOMPARE(next.text->toPlainText(), QStringLiteral("Stoisz przed bramą.") + kTyped);
        QCOMPARE(next.name->text(), QStringLiteral("Wyprawa") + kTypedName);
        QVERIFY(next.modified());
        QCOMPARE(readBytes(m_game), kGame); // restored as unsaved: the author saves as usual
    }

    void snapshotFollowsAPauseInTyping() {
        Pages pages(m_game);
        pages.manager.setDelay(100);
        QSignalSpy written(&pages.manager, &RecoveryManager::snapshotWritten);
        keyText(pages.text, QStringLiteral("abc"));
        QCOMPARE(written.count(), 0); // no event loop yet: the pause has not been seen
        QVERIFY(written.wait(10000));
        QCOMPARE(written.count(), 1);
        const auto s = recovery::read(bytesOf(m_game));
        QVERIFY(s);
        QCOMPARE(QString::fromStdString(s->pages.at(0).fields.at(0).value),
                 QStringLiteral("Stoisz przed bramą.abc"));
        QCOMPARE(QString::fromStdString(*s->pages.at(0).fields.at(0).saved),
                 QStringLiteral("Stoisz przed bramą."));
        // A page change writes at once.
        keyText(pages.name, QStringLiteral("!"));
        pages.manager.update();
        QCOMPARE(written.count(), 2);
        QCOMPARE(recovery::read(bytesOf(m_game))->pages.size(), std::size_t(2));
    }

    void answersActOnFieldsAndFile_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("Przywróć") << true;
        QTest::newRow("Odrzuć") << false;
    }
    void answersActOnFieldsAndFile() {
        QFETCH(bool, restore);
        crashedSession();
        Pages pages(m_game);
        QList<RecoveryManager::Offer> offers;
        pages.manager.setAsker(
            answering(restore ? RecoveryManager::Answer::Restore : RecoveryManager::Answer::Discard,
                      &offers));
        QCOMPARE(pages.manager.offer(m_game), restore ? RecoveryManager::Outcome::Restored
                                                      : RecoveryManager::Outcome::Discarded);
        QCOMPARE(pages.modified(), restore);
        QCOMPARE(pages.text->toPlainText().endsWith(kTyped), restore);
        QCOMPARE(QFile::exists(recoveryFile()), restore);
        QCOMPARE(readBytes(m_game), kGame);
        // Asked once: a second Open of the same game in this session asks nothing.
        QCOMPARE(pages.manager.offer(m_game), RecoveryManager::Outcome::None);
        QCOMPARE(offers.size(), 1);
    }

    void saveNieAndExitRemoveWhatTheyMakeObsolete() {
        {
            Pages pages(m_game);
            keyText(pages.text, QStringLiteral("x"));
            pages.manager.update();
            QVERIFY(QFile::exists(recoveryFile()));
            pages.save();
            QVERIFY(!QFile::exists(recoveryFile()));
            keyText(pages.text, QStringLiteral("y"));
            pages.manager.update();
            QVERIFY(QFile::exists(recoveryFile()));
            pages.drop(); // "Nie"
            QVERIFY(!QFile::exists(recoveryFile()));
            keyText(pages.text, QStringLiteral("z"));
            pages.manager.update();
            QVERIFY(QFile::exists(recoveryFile()));
            pages.manager.discard(); // normal exit, after the question
        }
        QVERIFY(!QFile::exists(recoveryFile()));
    }

    // A crashed session's file is left alone until the author answered for it.
    void unansweredCopyIsNeverOverwritten() {
        crashedSession();
        const QByteArray copy = readBytes(recoveryFile());
        Pages pages(m_game);
        pages.manager.update(); // nothing modified
        keyText(pages.text, QStringLiteral("inny tekst"));
        pages.manager.update();
        pages.manager.discard();
        QCOMPARE(readBytes(recoveryFile()), copy);
    }

    void copyOlderThanTheGamesLastSaveIsAskedNeverApplied() {
        crashedSession();
        velmora::ProfileStore(bytesOf(m_game)).WriteString("12", "Text", "Zapisane potem.");
        Pages pages(m_game);
        QList<RecoveryManager::Offer> offers;
        pages.manager.setAsker(answering(RecoveryManager::Answer::Discard, &offers));
        QCOMPARE(pages.manager.offer(m_game), RecoveryManager::Outcome::Discarded);
        QCOMPARE(offers.size(), 1);
        QVERIFY2(
            offers[0].text.contains(QStringLiteral("Uwaga: paragraf 12 zapisano w grze później")),
            qPrintable(offers[0].text));
        QVERIFY2(offers[0].differences.contains(QStringLiteral("„Zapisane potem.”")),
                 qPrintable(offers[0].differences));
        QCOMPARE(pages.text->toPlainText(), QStringLiteral("Zapisane potem."));
        QVERIFY(!pages.modified());
    }

    void copyTheGameAlreadyHoldsIsDroppedWithoutAQuestion() {
        crashedSession();
        velmora::ProfileStore store(bytesOf(m_game));
        store.WriteString("12", "Text",
                          velmora::gui::toGame(QStringLiteral("Stoisz przed bramą.") + kTyped));
        store.WriteString("Glowne", "Nazwa",
                          velmora::gui::toGame(QStringLiteral("Wyprawa") + kTypedName));
        Pages pages(m_game);
        QList<RecoveryManager::Offer> offers;
        pages.manager.setAsker(answering(RecoveryManager::Answer::Restore, &offers));
        QCOMPARE(pages.manager.offer(m_game), RecoveryManager::Outcome::None);
        QVERIFY(offers.isEmpty());
        QVERIFY(!QFile::exists(recoveryFile()));
    }

    void startOffersAGameThatIsGone() {
        crashedSession();
        QFile::remove(m_game);
        Pages pages(m_dir.filePath(QStringLiteral("inna.pgt")));
        pages.game.clear(); // the editor started without a game
        QList<RecoveryManager::Offer> offers;
        pages.manager.setAsker(answering(RecoveryManager::Answer::Restore, &offers));
        QCOMPARE(pages.manager.offerAtStart(), RecoveryManager::Outcome::Restored);
        QCOMPARE(offers.size(), 1);
        QVERIFY2(offers[0].text.contains(QStringLiteral("Pliku gry już nie ma")),
                 qPrintable(offers[0].text));
        QCOMPARE(pages.opened, QStringList{QFileInfo(m_game).absoluteFilePath()});
        QCOMPARE(pages.text->toPlainText(), QStringLiteral("Stoisz przed bramą.") + kTyped);
        QVERIFY(!QFile::exists(m_game)); // nothing written until the author saves
    }

    void foreignCopyIsNotOffered() {
        crashedSession();
        // Another game's copy at this game's name.
        const auto other =
            recovery::makeSnapshot(bytesOf(m_dir.filePath(QStringLiteral("inna.pgt"))),
                                   {{recovery::PageKind::Start, "", {{"Pierwsza", "x", {}}}}});
        QFile f(recoveryFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(recovery::serialize(other)));
        f.close();
        Pages pages(m_game);
        QList<RecoveryManager::Offer> offers;
        pages.manager.setAsker(answering(RecoveryManager::Answer::Restore, &offers));
        QCOMPARE(pages.manager.offer(m_game), RecoveryManager::Outcome::None);
        QCOMPARE(pages.manager.offerAtStart(), RecoveryManager::Outcome::None);
        QVERIFY(offers.isEmpty());
        QVERIFY(!pages.modified());
    }

    // The editor's window killed with SIGKILL after typing into a paragraph and the title block:
    // the next window offers it on Open, and Przywróć puts every keystroke back as modified,
    // unsaved, until the author saves as usual.
    void killedEditorWindowGivesTheTypingBack() {
        killChild(QStringLiteral("--window-typing-child"), m_game);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(readBytes(m_game), kGame);

        EditorHarness next(m_dir.filePath(QStringLiteral("state")));
        next.dialogs.dialogResults.enqueue(QDialog::Accepted); // Przywróć
        next.openFile(m_game);
        QCOMPARE(next.dialogs.asked.filter(QStringLiteral("exec|")),
                 QStringList{QStringLiteral("exec|OdzyskiwanieZmian")});
        QCOMPARE(next.window->shownParagraph(), QStringLiteral("12"));
        QCOMPARE(next.find<QPlainTextEdit>("Tresc")->toPlainText(),
                 QStringLiteral("Stoisz przed bramą.") + kTyped);
        QCOMPARE(next.line("NazwaGry")->text(), QStringLiteral("Wyprawa") + kTypedName);
        using Page = velmora::gui::UnsavedChanges::Page;
        QVERIFY(next.window->unsaved().isModified(Page::Paragraph));
        QVERIFY(next.window->unsaved().isModified(Page::TitleBlock));
        QVERIFY(next.window->windowTitle().startsWith(QLatin1Char('*')));
        QCOMPARE(readBytes(m_game), kGame);
        QVERIFY(QFile::exists(recoveryFile()));

        // Saved as usual; the copy goes once nothing is left unsaved.
        next.click("Zapisz2");
        QVERIFY(velmora::gui::fromGame(
                    velmora::ProfileStore(bytesOf(m_game)).ReadString("12", "Text", ""))
                    .endsWith(kTyped));
        QVERIFY(QFile::exists(recoveryFile())); // the title block is still unsaved
        next.click("Zapisz");
        QVERIFY(!QFile::exists(recoveryFile()));
        QVERIFY(!next.window->windowTitle().startsWith(QLatin1Char('*')));
    }

    // A second editor while the first lives: the first one's copy is its typing, not a crash's.
    // It is not offered, at the start or on Open, and neither answering nor closing removes
    // it; once the first editor is killed, the next one offers every keystroke.
    void aLiveEditorsCopyIsLeftToIt() {
        const QString state = m_dir.filePath(QStringLiteral("state"));
        killChild(QStringLiteral("--window-typing-child"), m_game, [&] {
            const QByteArray copy = readBytes(recoveryFile());
            EditorHarness second(state);
            second.window->offerRecovery(); // started without a game
            second.openFile(m_game);
            QCOMPARE(second.dialogs.asked, QStringList{QStringLiteral("open")});
            QCOMPARE(second.window->unsaved().anyModified(), false);
            second.selectParagraphForTest(QStringLiteral("12"));
            second.type("Tresc", QStringLiteral("Drugi edytor pisze co innego."));
            second.window->recovery().update();
            second.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
            QVERIFY(second.window->close());
            QCOMPARE(readBytes(recoveryFile()), copy);
        });
        if (QTest::currentTestFailed())
            return;
        EditorHarness next(state);
        next.dialogs.dialogResults.enqueue(QDialog::Accepted); // Przywróć
        next.window->offerRecovery();
        QCOMPARE(next.dialogs.asked.filter(QStringLiteral("exec|")),
                 QStringList{QStringLiteral("exec|OdzyskiwanieZmian")});
        QCOMPARE(next.find<QPlainTextEdit>("Tresc")->toPlainText(),
                 QStringLiteral("Stoisz przed bramą.") + kTyped);
    }

    // The same in one process: two windows exclude each other as two editors do, and a window
    // that goes without closing (as a crash leaves it) lets its copy go to the next one.
    void aLiveWindowsCopyIsLeftToIt_data() {
        QTest::addColumn<bool>("atStart"); // the second editor started without a game, else Open
        QTest::newRow("start") << true;
        QTest::newRow("Otwórz") << false;
    }
    void aLiveWindowsCopyIsLeftToIt() {
        QFETCH(bool, atStart);
        const QString state = m_dir.filePath(QStringLiteral("state"));
        const QString typed = QStringLiteral("Brama skrzypi, ktoś nadchodzi.");
        auto first = std::make_unique<EditorHarness>(state);
        first->openFile(m_game);
        first->selectParagraphForTest(QStringLiteral("12"));
        first->type("Tresc", typed);
        first->window->recovery().update();
        QVERIFY(QFile::exists(recoveryFile()));
        {
            EditorHarness second(state);
            if (atStart)
                second.window->offerRecovery();
            else
                second.openFile(m_game);
            QCOMPARE(second.dialogs.asked.filter(QStringLiteral("exec|")), QStringList());
            QVERIFY(second.window->close());
        }
        QVERIFY(QFile::exists(recoveryFile()));
        QCOMPARE(first->find<QPlainTextEdit>("Tresc")->toPlainText(), typed);
        first->window.reset(); // gone without closing
        EditorHarness next(state);
        next.dialogs.dialogResults.enqueue(QDialog::Accepted); // Przywróć
        if (atStart)
            next.window->offerRecovery();
        else
            next.openFile(m_game);
        QCOMPARE(next.dialogs.asked.filter(QStringLiteral("exec|")).size(), 1);
        QCOMPARE(next.find<QPlainTextEdit>("Tresc")->toPlainText(), typed);
    }

    void answersInTheWindow_data() {
        QTest::addColumn<bool>("atStart"); // the editor started without a game, else Open
        QTest::addColumn<bool>("restore");
        QTest::newRow("Otwórz, Przywróć") << false << true;
        QTest::newRow("Otwórz, Odrzuć") << false << false;
        QTest::newRow("start, Przywróć") << true << true;
    }
    void answersInTheWindow() {
        QFETCH(bool, atStart);
        QFETCH(bool, restore);
        const QString state = m_dir.filePath(QStringLiteral("state"));
        const QString typed = QStringLiteral("Brama skrzypi, ktoś nadchodzi.");
        {
            EditorHarness crashed(state);
            crashed.openFile(m_game);
            crashed.selectParagraphForTest(QStringLiteral("12"));
            crashed.type("Tresc", typed);
            crashed.window->recovery().update();
            QVERIFY(QFile::exists(recoveryFile()));
        } // gone without closing, as a crash leaves it
        EditorHarness e(state);
        e.dialogs.dialogResults.enqueue(restore ? QDialog::Accepted : QDialog::Rejected);
        if (atStart)
            e.window->offerRecovery();
        else
            e.openFile(m_game);
        QCOMPARE(e.dialogs.asked.filter(QStringLiteral("exec|")).size(), 1);
        QCOMPARE(QFileInfo(e.window->gameFilePath()).canonicalFilePath(),
                 QFileInfo(m_game).canonicalFilePath());
        QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), restore ? typed : QString());
        QCOMPARE(e.window->unsaved().anyModified(), restore);
        QCOMPARE(QFile::exists(recoveryFile()), restore);
        QCOMPARE(readBytes(m_game), kGame);
        // Closing with "Nie" drops the typing, and with it the copy.
        if (restore)
            e.dialogs.saveAnswers.enqueue(EditorDialogs::SaveAnswer::No);
        QVERIFY(e.window->close());
        QVERIFY(!QFile::exists(recoveryFile()));
        QCOMPARE(readBytes(m_game), kGame);
    }

    // A copy that cannot be written is said in the status bar; typing goes on.
    void failedCopyIsShownWithoutBlocking() {
        const QString state = m_dir.filePath(QStringLiteral("state"));
        EditorHarness e(state);
        e.openFile(m_game);
        // The state folder is a file: no copy can be made there.
        QFile::remove(recoveryFile());
        std::filesystem::remove_all(bytesOf(state));
        writeBytes(state, "plik");
        e.selectParagraphForTest(QStringLiteral("12"));
        e.type("Tresc", QStringLiteral("Dalej"));
        e.window->recovery().update();
        QVERIFY2(e.find<QStatusBar>("Stan")->currentMessage().startsWith(
                     QStringLiteral("Nie można zapisać kopii niezapisanych zmian")),
                 qPrintable(e.find<QStatusBar>("Stan")->currentMessage()));
        QVERIFY(e.dialogs.errors.isEmpty());
        EditorHarness::keyText(e.find("Tresc"), QStringLiteral(" i dalej"));
        QCOMPARE(e.find<QPlainTextEdit>("Tresc")->toPlainText(), QStringLiteral("Dalej i dalej"));
        QFile::remove(state);
    }

    void dialogOffersThreeButtonsAndEscapeIsNoAnswer() {
        velmora::gui::RecoveryDialog dialog(
            QStringLiteral("Odzyskano niezapisane zmiany z x.pgt: paragraf 12"),
            QStringLiteral("paragraf 12, pole Text: …"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.close());
        auto* differences = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Roznice"));
        QVERIFY(differences && !differences->isVisible());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("PokazRoznice")),
                          Qt::LeftButton);
        QVERIFY(differences->isVisible());
        QCOMPARE(differences->toPlainText(), QStringLiteral("paragraf 12, pole Text: …"));
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Przywroc")),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.restore());

        velmora::gui::RecoveryDialog other(QStringLiteral("x"), QStringLiteral("y"));
        other.show();
        QTest::mouseClick(other.findChild<QPushButton*>(QStringLiteral("Odrzuc")), Qt::LeftButton);
        QVERIFY(!other.isVisible());
        QVERIFY(!other.restore());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--typing-child")
        return typingChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--window-typing-child")
        return windowTypingChild(QString::fromLocal8Bit(argv[2]));
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
