// The open game without a window: New, Open, Save, Save paragraph, Add, Delete, the paragraph
// shown and reading again, on a temporary game file, with the signals each sends.
#include "EditorData.h"
#include "GameSession.h"
#include "GameText.h"
#include "ProfileStore.h"
#include "SaveQueue.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using velmora::gui::GameSession;

namespace {

const QByteArray kGame = "[Glowne]\r\nNazwa=Zamek\r\nAutor=Ala\r\nNaglowek=0\r\n"
                         "[0]\r\nLinia1=*** ZAMEK ***\r\nPierwsza=Start\r\nPierwszaNr=1\r\n"
                         "[1]\r\nText=Brama jest zamknięta.\r\nPierwsza=Wejdź\r\nPierwszaNr=007\r\n"
                         "[007]\r\nText=Sala\r\n";

QByteArray cp1250(const QByteArray& utf8) {
    return QByteArray::fromStdString(velmora::gui::toGame(QString::fromUtf8(utf8)));
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestGameSession : public QObject {
    Q_OBJECT

private slots:
    void nothingIsOpenAtFirst() {
        GameSession session;
        QVERIFY(!session.isOpen());
        QCOMPARE(session.path(), QString());
        QVERIFY(session.shownSection().empty());
        // Nothing is written without a game.
        QCOMPARE(session.saveParagraph({}, [](std::exception_ptr) {}), std::uint64_t(0));
        QCOMPARE(session.saveTitleBlock({}, [](std::exception_ptr) {}), std::uint64_t(0));
        QVERIFY(!session.add(QStringLiteral("5")));
    }

    // Open reads the title block and the paragraph list, changes nothing until open(), and then
    // says so; the paragraph shown is forgotten.
    void openReadsAndSignals() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("zamek.pgt"));
        writeBytes(game, cp1250(kGame));
        GameSession session;
        const GameSession::Contents read = GameSession::read(game);
        QCOMPARE(read.titleBlock.name, std::string("Zamek"));
        QVERIFY(!read.titleBlock.headerShown);
        QCOMPARE(read.numbers, (QStringList{"007", "1"}));
        QVERIFY(!session.isOpen());

        QSignalSpy opened(&session, &GameSession::opened);
        QSignalSpy shown(&session, &GameSession::shownChanged);
        session.open(game);
        QVERIFY(session.isOpen());
        QCOMPARE(session.path(), game);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), game);
        QCOMPARE(shown.count(), 0); // nothing was shown

        session.show(QStringLiteral("1"));
        QCOMPARE(shown.count(), 1);
        session.show(QStringLiteral("1"));
        QCOMPARE(shown.count(), 1); // no change, no signal
        QCOMPARE(session.shownSection(), std::string("1"));
        session.open(game);
        QVERIFY(session.shownSection().empty());
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.last().at(0).toString(), QString());
    }

    // The section a paragraph is shown under is the file's own name, "007" as written.
    void theShownSectionIsTheFilesName() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("zamek.pgt"));
        writeBytes(game, cp1250(kGame));
        GameSession session;
        session.open(game);
        const velmora::editor::Paragraph p = session.readParagraph(QStringLiteral("007"));
        QCOMPARE(p.text, std::string("Sala"));
        session.show(QStringLiteral("007"));
        QCOMPARE(session.shownSection(), std::string("007"));
        QCOMPARE(session.shownParagraph(), QStringLiteral("007"));
    }

    // New writes nothing until a save; Save writes the title block with the stamp, Save
    // paragraph the paragraph shown; each says written() once it landed.
    void newThenSave() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("nowa.pgt"));
        GameSession session;
        session.setStampSource([] { return QStringLiteral("dziś"); });
        session.open(game);
        QVERIFY(!QFile::exists(game));

        QSignalSpy written(&session, &GameSession::written);
        velmora::editor::TitleBlock t;
        t.name = velmora::gui::toGame(QStringLiteral("Łąka"));
        bool landed = false;
        const std::uint64_t ticket = session.saveTitleBlock(t, [&](std::exception_ptr error) {
            QVERIFY(!error);
            landed = true;
        });
        QVERIFY(ticket != 0);
        session.saves().waitFor(ticket);
        QVERIFY(landed);
        QCOMPARE(written.count(), 1);
        const QByteArray bytes = readBytes(game);
        QVERIFY(bytes.contains(cp1250("Nazwa=Łąka")));
        QVERIFY(bytes.contains(cp1250("Data=dziś")));
        QVERIFY(bytes.contains("Naglowek=1"));

        // Save paragraph needs a paragraph shown.
        QCOMPARE(session.saveParagraph({}, [](std::exception_ptr) {}), std::uint64_t(0));
        QVERIFY(session.add(QStringLiteral("3")));
        QCOMPARE(written.count(), 2);
        session.show(QStringLiteral("3"));
        velmora::editor::Paragraph p;
        p.text = "Las";
        session.saveParagraph(p, [](std::exception_ptr) {});
        session.waitForParagraphSave();
        QCOMPARE(written.count(), 3);
        QCOMPARE(session.readParagraph(QStringLiteral("3")).text, std::string("Las"));
    }

    // Add leaves a paragraph that exists as it is; Delete removes it and shows none.
    void addAndDelete() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("zamek.pgt"));
        writeBytes(game, cp1250(kGame));
        GameSession session;
        session.open(game);
        QSignalSpy written(&session, &GameSession::written);
        QVERIFY(!session.add(QStringLiteral("1")));
        QCOMPARE(written.count(), 0);
        QCOMPARE(session.readParagraph(QStringLiteral("1")).text,
                 velmora::gui::toGame(QStringLiteral("Brama jest zamknięta.")));

        session.show(QStringLiteral("1"));
        session.erase(QStringLiteral("1"));
        QCOMPARE(written.count(), 1);
        QVERIFY(session.shownSection().empty());
        QCOMPARE(session.sections(), (std::vector<std::string>{"Glowne", "0", "007"}));
    }

    // An entry that cannot stand in the file (a section name with "]") is refused before
    // anything is queued.
    void aRefusedEntryWritesNothing() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("zamek.pgt"));
        writeBytes(game, cp1250(kGame));
        GameSession session;
        session.open(game);
        session.show(QStringLiteral("a]b"));
        velmora::editor::Paragraph p;
        bool called = false;
        bool threw = false;
        try {
            session.saveParagraph(p, [&](std::exception_ptr) { called = true; });
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        QVERIFY(!session.saves().busy());
        QVERIFY(!called);
        QCOMPARE(readBytes(game), cp1250(kGame));
    }

    // The file changed behind the session: reading again gives what it holds now.
    void readsAgainAfterARewrite() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("zamek.pgt"));
        writeBytes(game, cp1250(kGame));
        GameSession session;
        session.open(game);
        QSignalSpy written(&session, &GameSession::written);
        QByteArray changed = cp1250(kGame);
        changed.replace("Nazwa=Zamek", cp1250("Nazwa=Wieża"));
        writeBytes(game, changed);
        session.rewritten();
        QCOMPARE(written.count(), 1);
        QCOMPARE(session.readTitleBlock().name, velmora::gui::toGame(QStringLiteral("Wieża")));
    }
};

QTEST_MAIN(TestGameSession)
#include "tst_game_session.moc"
