// VelmoraEdit: the editor of Velmora games.
#include "BookPage.h"
#include "CheckPage.h"
#include "Dictionary.h"
#include "Distribution.h"
#include "EditorDialogs.h"
#include "FilePath.h"
#include "MapPage.h"
#include "Memory.h"
#include "OutlinePage.h"
#include "Paths.h"
#include "PolishQt.h"
#include "TGlowna.h"
#include "TInfo.h"
#include "VelmoraVersion.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

const char* const kHelp = R"(Użycie: VelmoraEdit [GRA.pgt | --help | --version | --paths]

VelmoraZadev, edytor gier Velmora: paragrafy, wybory, ekwipunek, kolory i
ustawienia gry w pliku .pgt (Windows-1250), sprawdzanie gry i jej mapa, Test w
graczu i Buduj (gracz z grą gotowe do rozdania). Podany plik GRA.pgt zostaje
otwarty jak przez Otwórz.

  --help     ten opis
  --version  wersja programu
  --paths    wypisuje, którego gracza uruchomią Test i Buduj i gdzie jest pomoc
             (Pomoc.html): obok edytora, a w instalacji gracz w tym samym
             katalogu bin/ (albo z PATH) i pomoc w share/velmora/
)";

// The options that need no window; nothing when the arguments ask for the window.
std::optional<int> commandLine(int argc, char* argv[]) {
    if (argc != 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("VelmoraEdit %s\n", velmora::kVersion);
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--paths") == 0) {
        const QCoreApplication core(argc, argv);
        const std::string self = velmora::gui::nativePath(QCoreApplication::applicationFilePath());
        const char* path = std::getenv("PATH");
        const auto player =
            velmora::distribution::findPlayer(velmora::paths::folderOf(self), path ? path : "");
        std::printf("player: %s\nhelp: %s\n", player ? player->c_str() : "-",
                    velmora::paths::dataFile(self, "Pomoc.html").c_str());
        return player ? 0 : 1;
    }
    return std::nullopt;
}

// The desktop's "Open with": the file named on the command line answers the first Open.
class StartDialogs : public QtEditorDialogs {
public:
    explicit StartDialogs(QString file) : m_file(std::move(file)) {}
    QString openGameFile(QWidget* parent) override {
        if (!m_file.isEmpty())
            return std::exchange(m_file, QString());
        return QtEditorDialogs::openGameFile(parent);
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char* argv[]) {
    velmora::keepFreedMemory();
    if (const auto status = commandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraZadev"));
    velmora::gui::usePolishQtTexts(app);
    // The game named on the command line, as its bytes (Qt's own arguments() would lose a byte
    // that is no UTF-8); QApplication has taken its own options out of argv.
    const bool gameGiven = argc == 2;
    std::error_code ec;
    StartDialogs dialogs(gameGiven
                             ? velmora::gui::qtPath(std::filesystem::absolute(argv[1], ec).string())
                             : QString());
    velmora::editor::TGlowna window(dialogs, QApplication::applicationFilePath());
    // The fourth tab, "Sprawdzanie i mapa": the checker's findings and the story map.
    CheckPage::install(window.host())
        ->setSpellingLanguage(QString::fromLatin1(velmora::spell::kDefaultLanguage));
    MapPage::install(window.host());
    BookPage::install(window.host());                  // "Książka": print and renumber
    velmora::gui::OutlinePage::install(window.host()); // "Spis": every paragraph and its state
    velmora::editor::TInfo info(dialogs, &window);     // hidden until Information shows it
    window.setInfoWindow(&info);
    window.show();
    // Open offers what a crashed session left of its game; without a game, every such copy.
    if (gameGiven)
        window.OtworzClick();
    else
        window.offerRecovery();
    return app.exec();
}
