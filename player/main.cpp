// The player: plays one game file in a console-styled window.
#include "ErrorBox.h"
#include "FilePath.h"
#include "Memory.h"
#include "PlayerDialogs.h"
#include "PolishQt.h"
#include "StartOptions.h"
#include "TGlowna.h"
#include "TInfo.h"

#include "Cp1250.h"
#include "VelmoraVersion.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

// The help; its first line names the program as it was started (installed as velmora-player,
// "player" in the build folder, the game's name in Build's copies).
const char* const kHelp = R"( [GRA.pgt]

VelmoraPlayer, gracz gier Velmora: gra w plik gry (.pgt) w oknie. Bez argumentu
gra w plik o nazwie programu obok niego (kopia gracza zrobiona przez Buduj), a
gdy go nie ma, w plik podany jako argument albo pyta o plik.

Zapisy gry i kolory (Opcje.ini) są obok programu, gdy w jego katalogu można
pisać; zainstalowany gracz (w katalogu bin/ instalacji) trzyma je zawsze w
~/.local/share/velmora/player/ (albo $XDG_DATA_HOME/velmora/player/).

  --paragraf N        zaczyna grę od paragrafu N (test z edytora)
  --ekwipunek TEKST   zaczyna z tym ekwipunkiem (z --paragraf)
  --help              ten opis
  --version           wersja programu

Miejsce w grze (paragraf, ekwipunek i ruchy do cofnięcia) zostaje po każdym
ruchu w osobnym pliku obok zapisów gry; przy następnym starcie tej samej gry
gracz pyta "Kontynuować od paragrafu N?".

)";

// The file name the program was started by, without its folder.
const char* programName(const char* argv0) {
    const char* name = argv0;
    for (const char* c = argv0; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    return name;
}

// --help and --version, answered without a window.
bool answeredWithoutWindow(int argc, char* argv[]) {
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("player %s\n", velmora::kVersion);
    } else if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("Użycie: %s%s", programName(argv[0]), kHelp);
        std::fputs(velmora::player::TGlowna::keysHelp().toUtf8().constData(), stdout);
    } else {
        return false;
    }
    return true;
}

// Test hook for the tests of a built game folder, which need to see which game a copied player
// plays: with the environment variable VELMORA_PLAYER_PROBE set, start-up runs as usual, then the
// player prints its caption and its screen to standard output and ends without showing a window.
// The open dialog is not shown then: a start-up that would ask for a file prints "no game".
class ProbeDialogs : public QtPlayerDialogs {
public:
    QString openGameFile(QWidget*) override { return {}; }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char* argv[]) {
    velmora::keepFreedMemory();
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    velmora::gui::usePolishQtTexts(app);

    const bool probe = qEnvironmentVariableIsSet("VELMORA_PLAYER_PROBE");
    QtPlayerDialogs qtDialogs;
    ProbeDialogs probeDialogs;
    PlayerDialogs& dialogs = probe ? probeDialogs : qtDialogs;
    // Test from here in the editor: a start paragraph and inventory before the game file. The
    // arguments as their bytes (QApplication has taken its own options out of argv), so a game
    // path that is no UTF-8 is kept.
    std::vector<std::string> given(argv + 1, argv + argc);
    const velmora::StartOptions options = velmora::parseStartOptions(given);
    const std::optional<std::string> inventory =
        velmora::cp1250::fromUtf8(options.inventory.value_or(std::string()));
    if (!options.error.empty() || !inventory) {
        QTextStream(stderr) << QString::fromStdString(
                                   options.error.empty()
                                       ? "Ekwipunek zawiera znaki spoza Windows-1250"
                                       : options.error)
                            << '\n';
        return 2;
    }
    QStringList arguments;
    for (const std::string& a : options.rest)
        arguments << velmora::gui::qtPath(a);
    velmora::player::TGlowna window(QApplication::applicationFilePath(), arguments, dialogs);
    if (window.gameChosen() && options.paragraph)
        window.startAt(*options.paragraph, *inventory);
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
    // A test from the middle of the game starts where it was asked to, not at the reader's place.
    if (!options.paragraph)
        window.offerKeptPlace();
    window.activateWindow(); // the input line has the focus from the start, even without a window
                             // manager
    return QApplication::exec();
}
