// The editor shows the version its --version prints: in the information window and the title.
#include "FakeEditorDialogs.h"
#include "TGlowna.h"
#include "TInfo.h"

#include <QLabel>
#include <QProcess>
#include <QtTest>

using velmora::editor::TGlowna;
using velmora::editor::TInfo;

class TestEditorVersion : public QObject {
    Q_OBJECT
private slots:
    // Starts the built editor with --version, waits up to 30 s and requires exit code 0, then
    // takes the text after the first space as the version. For the output "VelmoraEdit 1.00", the
    // info window's "Wersja" label must read "Wersja 1.00" and the main window's title
    // "VelmoraZadev 1.00".
    void windowsShowTheProgramsVersion() {
        QProcess program;
        program.start(QStringLiteral(VELMORA_BIN "/VelmoraEdit"), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
        QVERIFY(printed.startsWith(QStringLiteral("VelmoraEdit ")));
        // section with only a start field keeps everything from the second word on, so a printed
        // "VelmoraEdit 1.00 beta" would give "1.00 beta".
        const QString version = printed.section(u' ', 1);
        QVERIFY(!version.isEmpty());

        FakeEditorDialogs dialogs;
        TInfo info(dialogs);
        auto* label = info.findChild<QLabel*>(QStringLiteral("Wersja"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Wersja ") + version);
        TGlowna window(dialogs, QStringLiteral(VELMORA_BIN "/VelmoraEdit"));
        QCOMPARE(window.windowTitle(), QStringLiteral("VelmoraZadev ") + version);
    }
};

QTEST_MAIN(TestEditorVersion)
#include "tst_editor_version.moc"
