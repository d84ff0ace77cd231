// The pictures of the editor's buttons, drawn here so the program carries no image files.
#pragma once

#include <QIcon>
#include <QString>

namespace velmora::gui {

// The picture for the button of that object name ("Nowy", "Otworz", "Zapisz", "Importuj",
// "Eksportuj", "Test", "Optim", "Buduj", "Publikuj", "Informacje", "Pomoc", "Wyjscie", "Dodaj",
// "Usun", "Zapisz2"); a blank one otherwise.
QIcon buttonIcon(const QString& name, int size = 20);

} // namespace velmora::gui
