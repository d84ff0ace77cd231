// Qt's own texts in Polish, like the rest of the windows: the context menu of every text field
// ("Cofnij", "Wklej"), the file and folder dialogs, the colour dialog.
#pragma once

class QCoreApplication;

namespace velmora::gui {

// Installs Qt's Polish translation for the application: the one Qt was installed with (Debian:
// qt6-translations-l10n), else one in "translations" beside the program, as a copy handed out
// with its own Qt carries it. Returns whether one was found; without it Qt's texts stay English.
bool usePolishQtTexts(QCoreApplication& app);

} // namespace velmora::gui
