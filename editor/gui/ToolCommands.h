// The bodies of the toolbar commands Import, Export, Optimize, Test, Build and Publish of the
// editor's main window. The window's handlers read their controls, ask about unsaved fields and
// call these; everything the commands ask or show goes through the window's EditorDialogs.
//
// Paths are QStrings here and native file-system bytes below (nativePath, FilePath.h). Errors of
// the store (velmora::ProfileError) leave these functions for the window's guard to show.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class EditorDialogs;
class QWidget;

namespace velmora::gui {

class GameSession;
class SaveQueue;

// The caption of the editor's own messages.
inline const QString kInformationCaption = QStringLiteral("Informacja");

// Optimize on the file `path`: "Otwórz najpierw do edycji plik, który chcesz zoptymalizować."
// when `path` is empty; else the file is optimized by a write of `writes` (off the UI thread,
// after the saves started before it) and, when it ended, the report is shown and `optimized`
// runs. A file that cannot be read or written is left as it was and the error shown in the error
// box; no report is shown then.
void optimizeCommand(QWidget* parent, EditorDialogs& dialogs, const QString& path,
                     SaveQueue& writes, std::function<void()> optimized);

// Test: starts the player on `path`, detached, with `options` and then the path as its
// arguments (the plain Test passes no options, so the path is the only argument). The player is
// the one in `editorFolder`, else the first on the PATH. Nothing happens for an empty path, and
// nothing is reported when there is no player or it does not start.
void testCommand(EditorDialogs& dialogs, const QString& editorFolder, const QString& path,
                 const QStringList& options = {});

// Why the player never shows paragraph `number`, whose section name is not a number written as
// the player writes it (game::plainNumber): "007", "+7", "sala".
QString unplayableNumberText(const QString& number);

// The player's options of Test from here: start on paragraph `number` carrying `inventory`
// ("--paragraf", number, "--ekwipunek", inventory).
QStringList startOptions(const QString& number, const QString& inventory);

// Build: for a non-empty `path`, asks for a folder ("Wybór katalogu", starting at `lastFolder`,
// which it updates on a choice), copies the player of `editorFolder` and the game file there as
// the game's file base (filenames::gameFileBase of `nameField`: "Gra" when empty, characters no
// file name may hold made "_") plus the executable suffix and plus ".pgt",
// and reports "Gra zapisana poprawnie." or, in the error box, which copy failed and why.
void buildCommand(QWidget* parent, EditorDialogs& dialogs, const QString& editorFolder,
                  const QString& path, const QString& nameField, QString& lastFolder);

// Publish: for a non-empty `path`, asks for a folder ("Wybór katalogu", starting at `lastFolder`,
// which it updates on a choice) and writes there the game's web page (velmora::web::publish) as
// the game name (`nameField`) with ".html", made safe as a file name, then reports where. A game
// file that cannot be read or a page that cannot be written throws (velmora::ReadError,
// velmora::WriteError) for the window's guard; the folder is left as it was.
void publishCommand(QWidget* parent, EditorDialogs& dialogs, const QString& path,
                    const QString& nameField, QString& lastFolder);

// Import and export go through the exchange library (Exchange.h): a Twee 3 story or a game's JSON
// form into a new game file, and the game out into either. Their errors (a story that cannot
// become a game, an output refused, a file that cannot be read or written) throw for the
// window's guard, and nothing is written then.

// A game an import wrote, and what of the story did not fit (one line each).
struct ImportedGame {
    QString path;
    QStringList report;
};

// Import: asks for the story (.twee, .tw, .json; JSON by its extension) and for the new game file
// (suggested: the story's name with ".pgt"), then writes the game there. An existing file is
// never replaced (the library's refusal throws). A character Windows-1250 cannot hold is asked
// about, naming it and its place: OK imports again with "?" in its place, Cancel writes nothing.
// Nothing when a dialog was cancelled.
std::optional<ImportedGame> importCommand(QWidget* parent, EditorDialogs& dialogs);

// Export of the game file `path` (as saved): asks for the output, starting at the game's name
// with ".twee" (Twee 3, or JSON for a name ending in ".json"), writes it, and shows where, with
// the notes of what the export left out. A game file is never an output; an existing file only
// when it is of the output's kind. Nothing for an empty path or a cancelled dialog.
void exportCommand(QWidget* parent, EditorDialogs& dialogs, const QString& path);

// A window with `heading` over a scrolling, read-only list of `lines` and an OK button, sized to
// fit the screen, shown modally through the dialogs (object names "Raport", "RaportTekst").
void showReport(QWidget* parent, EditorDialogs& dialogs, const QString& caption,
                const QString& heading, const QStringList& lines);

// The tool commands of the editor's window over its open game (GameSession.h): each runs when the
// window has asked about unsaved fields, and works on the file as saved, after every write
// started. Questions and messages go through the dialogs, over `parent`.
class ToolCommands {
public:
    // `executablePath`: the editor's own executable; its folder holds the player.
    ToolCommands(QWidget* parent, EditorDialogs& dialogs, GameSession& session,
                 const QString& executablePath);

    // Import: the new game is opened by `open` (as Open opens one), then the report of what did
    // not fit is shown. Nothing when a dialog was cancelled.
    void importGame(const std::function<void(const QString& path)>& open);
    // Test: the player on the game.
    void test();
    // Test from here: the player on the paragraph shown, with an inventory the author types.
    // The paragraph must be one the player can be started on: its section named by a number
    // written as the player writes it (game::plainNumber), else the author is told and nothing
    // starts. `paragraphModified`: the fields of the paragraph differ from the file (said).
    void testHere(bool paragraphModified);
    // Build and Publish, under the game's name `name` (as the field "Nazwa gry" holds it now).
    void build(const QString& name);
    void publish(const QString& name);
    // Export of the game as saved; "Otwórz najpierw…" when none is open.
    void exportGame();
    // Optimize; the session tells the others when the file was rewritten.
    void optimize();

private:
    QWidget* m_parent;
    EditorDialogs& m_dialogs;
    GameSession& m_session;
    QString m_editorFolder;
};

} // namespace velmora::gui
