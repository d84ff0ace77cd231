// The player's information window shows the version its --version prints.
#include "SchemeTestDialogs.h"
#include "TInfo.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using velmora::player::TInfo;

class TestPlayerVersion : public QObject {
    Q_OBJECT
private slots:
    void informationWindowShowsTheProgramsVersion() {
        QProcess program;
        program.start(QStringLiteral(VELMORA_BIN "/player"), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
        QVERIFY(printed.startsWith(QStringLiteral("player ")));
        const QString version = printed.section(u' ', 1);
        QVERIFY(!version.isEmpty());

        QTemporaryDir dir;
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, dir.filePath(QStringLiteral("Opcje.ini")).toStdString());
        auto* label = info.findChild<QLabel*>(QStringLiteral("copygra"));
        QVERIFY(label);
        QVERIFY2(label->text().endsWith(QStringLiteral(" v") + version), qPrintable(label->text()));
        // The whole line fits its label: nothing of it is cut off.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }

    // The help names the program as it was started: "player" in the build folder,
    // "velmora-player" where it is installed under that name.
    void helpNamesTheProgramAsStarted() {
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("velmora-player"));
        QVERIFY(QFile::link(QStringLiteral(VELMORA_BIN "/player"), installed));
        for (const auto& [program, name] :
             {std::pair{QStringLiteral(VELMORA_BIN "/player"), QStringLiteral("player")},
              std::pair{installed, QStringLiteral("velmora-player")}}) {
            QProcess run;
            run.start(program, {QStringLiteral("--help")});
            QVERIFY(run.waitForFinished(30000));
            QCOMPARE(run.exitCode(), 0);
            const QString help = QString::fromUtf8(run.readAllStandardOutput());
            QVERIFY2(
                help.startsWith(QStringLiteral("Użycie: ") + name + QStringLiteral(" [GRA.pgt]\n")),
                qPrintable(help));
        }
    }
};

QTEST_MAIN(TestPlayerVersion)
#include "tst_player_version.moc"
