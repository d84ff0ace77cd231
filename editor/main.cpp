// VelmoraEdit: the editor of Velmora games.
#include "BookPage.h"
#include "CheckPage.h"
#include "EditorDialogs.h"
#include "MapPage.h"
#include "PolishQt.h"
#include "TGlowna.h"
#include "TInfo.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraZadev"));
    velmora::gui::usePolishQtTexts(app);
    QtEditorDialogs dialogs;
    TGlowna window(dialogs, QApplication::applicationFilePath());
    // The fourth tab, "Sprawdzanie i mapa": the checker's findings and the story map.
    CheckPage::install(window);
    MapPage::install(window);
    BookPage::install(window);    // "Książka": print and renumber
    TInfo info(dialogs, &window); // hidden until Information shows it
    window.setInfoWindow(&info);
    window.show();
    return app.exec();
}
