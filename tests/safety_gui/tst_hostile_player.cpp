// The hostile game files of tests/data/hostile through the player's real windows: each starts,
// shows its start screen, saves and loads its game, and shows its information window, with the
// error box silent; it writes nothing but its saved game beside the player, and its author links
// hand nothing but http, https and mailto addresses to the desktop.
#include "../player_gui/FakePlayerDialogs.h"
#include "Paths.h"
#include "TGlowna.h"
#include "TInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using velmora::player::TGlowna;
using velmora::player::TInfo;

namespace {

QSet<QString> filesUnder(const QString& root) {
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class HostilePlayer : public QObject {
    Q_OBJECT
private slots:
    void playsSavesAndOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("file");
        for (const char* f : {"binary_garbage.pgt", "nul_bytes.pgt", "undefined_cp1250.pgt",
                              "dotdot_name.pgt", "absolute_name.pgt", "parent_name.pgt",
                              "local_links.pgt", "program_links.pgt", "loops.pgt"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }

    void playsSavesAndOpensOnlyWebAddresses() {
        QFETCH(QString, file);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir(root.path()).mkpath("gracz");
        QDir(root.path()).mkpath("gry");
        const QString game = root.filePath("gry/" + file);
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/hostile/") + file, game));
        const QByteArray bytes = bytesOf(game);
        const auto before = filesUnder(root.path());

        FakePlayerDialogs dialogs;
        TGlowna window(root.filePath("gracz/player"), {game}, dialogs);
        QVERIFY(window.gameChosen());
        window.show();
        window.Zapisz1Click();
        window.Wczytaj1Click();
        TInfo info(window, dialogs);
        info.FormShow();
        info.Napisz1Click();
        info.Strona1Click();
        QCoreApplication::processEvents();

        QVERIFY2(dialogs.errors.isEmpty(),
                 qPrintable(dialogs.errors.isEmpty() ? QString() : dialogs.errors.first().text));
        for (const QUrl& url : dialogs.urls) {
            const QString scheme = url.scheme().toLower();
            QVERIFY2(scheme == "http" || scheme == "https" || scheme == "mailto",
                     qPrintable(url.toString()));
        }
        QCOMPARE(bytesOf(game), bytes);
        auto after = filesUnder(root.path());
        after.subtract(before);
        // The saved game and the reader's place (kept after the load), both in the player's own
        // folder, whatever the game's name.
        QCOMPARE(after.size(), 2);
        QStringList kinds;
        for (const QString& written : after) {
            QVERIFY2(written.startsWith("gracz/") && !written.mid(6).contains('/'),
                     qPrintable(written));
            kinds << written.mid(written.lastIndexOf('.'));
        }
        kinds.sort();
        QCOMPARE(kinds, (QStringList{QStringLiteral(".ini"), QStringLiteral(".miejsce")}));
        QVERIFY(!QFile::exists("/tmp/velmora-escape.ini"));
        QVERIFY(!QFile::exists("/tmp/velmora-pwned"));
    }
};

QTEST_MAIN(HostilePlayer)
#include "tst_hostile_player.moc"
