// The player: plays one game file in a console-styled window.
#include "PlayerDialogs.h"
#include "ErrorBox.h"
#include "TGlowna.h"
#include "TInfo.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));

    QtPlayerDialogs dialogs;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TGlowna window(QApplication::applicationFilePath(), arguments, dialogs);
    if (!window.gameChosen())
        return 0;
    auto* info = new TInfo(window, dialogs); // owned by the window
    window.setInformationWindow(info);
    window.show();
    window.activateWindow(); // the input line has the focus from the start, even without a window manager
    return QApplication::exec();
}
