// The player: plays one game file in a console-styled window.
#include "ErrorBox.h"
#include "PlayerDialogs.h"
#include "PolishQt.h"
#include "TGlowna.h"
#include "TInfo.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextStream>

namespace {

// Test hook for the tests of a built game folder, which need to see which game a copied player
// plays: with the environment variable VELMORA_PLAYER_PROBE set, start-up runs as usual, then the
// player prints its caption and its screen to standard output and ends without showing a window.
// The open dialog is not shown then: a start-up that would ask for a file prints "no game".
class ProbeDialogs : public QtPlayerDialogs {
public:
    QString openGameFile(QWidget*) override { return {}; }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    velmora::gui::usePolishQtTexts(app);

    const bool probe = qEnvironmentVariableIsSet("VELMORA_PLAYER_PROBE");
    QtPlayerDialogs qtDialogs;
    ProbeDialogs probeDialogs;
    PlayerDialogs& dialogs = probe ? probeDialogs : qtDialogs;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    velmora::player::TGlowna window(QApplication::applicationFilePath(), arguments, dialogs);
    if (probe) {
        QTextStream(stdout) << (window.gameChosen()
                                    ? window.windowTitle() + u'\n' + window.Pole->toPlainText()
                                    : QStringLiteral("no game"))
                            << '\n';
        return 0;
    }
    if (!window.gameChosen())
        return 0;
    auto* info = new velmora::player::TInfo(window, dialogs); // owned by the window
    window.setInformationWindow(info);
    window.show();
    window.activateWindow(); // the input line has the focus from the start, even without a window
                             // manager
    return QApplication::exec();
}
