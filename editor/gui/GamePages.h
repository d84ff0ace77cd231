// The three pages of fields over the open game (GameSession.h): what the session reads is shown
// in them, what they hold is saved through it, and the unsaved-changes guard (UnsavedChanges.h)
// follows them. The window's game commands (New, Open, Save, Save paragraph, Add, Delete, the
// selector's load step, reloading the file) are these functions; the window asks the dialogs
// that choose a file or a number, and the question about unsaved fields, first where a command
// needs it. Errors of the store leave these functions for the window's guard unless said.
#pragma once

#include "UnsavedChanges.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

class QWidget;

namespace velmora::gui {
class GameSession;
class RecoveryManager;
} // namespace velmora::gui

namespace velmora::editor {

class EditorHost;
class FieldPage;
class ParagraphNumbers;
class ParagraphPage;
class SettingsPage;
class StartPage;
struct TitleBlock;

class GamePages : public QObject {
    Q_OBJECT
public:
    struct Pages {
        SettingsPage* settings = nullptr;
        StartPage* start = nullptr;
        ParagraphPage* paragraph = nullptr;
        ParagraphNumbers* numbers = nullptr; // the one list of the drop-downs
    };
    // The guard, the status line and the dialogs are `host`'s; questions stand over `window`.
    GamePages(velmora::gui::GameSession& session, EditorHost& host, const Pages& pages,
              QWidget* window);

    velmora::gui::UnsavedChanges& unsaved() { return *m_unsaved; }
    // The recovery told whenever pages stop or start being modified as a whole.
    void setRecovery(velmora::gui::RecoveryManager* recovery) { m_recovery = recovery; }

    // New: `path` is the open game, with empty fields (check boxes keep their state); nothing is
    // written until a save.
    void create(const QString& path);
    // Open: the fields and lists show the game `path` (read off the UI thread), and it is the
    // open game. Throws the store's ReadError, and nothing changed then.
    void open(const QString& path);
    // Shows paragraph `number` as a pick in the selector would, but a paragraph already shown
    // stays; modified fields of another are asked about first. Whether it is shown afterwards.
    bool select(const QString& number);
    // The selector asks for `number`: typed (a paragraph already shown stays), or picked (it is
    // loaded again unless its fields are unchanged). While the fields shown are modified, a typed
    // number waits until it settles: no question is asked about a number still being typed.
    void selectorAsks(const QString& number, bool picked);
    // The number typed in the selector is complete: asked about and loaded as a typed ask.
    void selectorSettled(const QString& number);
    // The load step: paragraph `number` of the file in the fields, no question; errors shown.
    void load(const QString& number);
    // Add (after the question): paragraph `number` gets its empty text unless the file has it,
    // and is shown.
    void add(const QString& number);
    // Delete (after the question and the confirmation): section `number` leaves the file; the
    // fields still show what it held, but no paragraph of the file (so they take no typing).
    void erase(const QString& number);
    // Save and Save paragraph, errors shown. With `wait`, whether the fields are in the file when
    // it returns; without, whether the write was started.
    bool saveTitleBlock(bool wait);
    bool saveParagraph(bool wait);
    // The file was rewritten behind the fields: they are read from it again, errors shown.
    void reload();
    // Refills the lists of the number drop-downs and the selector from the file's sections.
    void refreshNumbers();
    // The game's name as the field "Nazwa gry" holds it now.
    QString gameName() const;

private:
    using Page = velmora::gui::UnsavedChanges::Page;
    void typedOrPicked(const QString& number, bool picked);
    // Shows `titleBlock` and `numbers` (nullptr: New's empty fields); every page unchanged.
    void show(const TitleBlock& titleBlock, const QStringList* numbers);
    // The pages are counted as saved from now on, and as modified again if the write `start`
    // starts fails; `message` goes to the status line when it landed.
    bool save(const std::function<std::uint64_t(std::function<void(std::exception_ptr)>)>& start,
              std::vector<Page> pages, const QString& message, bool wait);
    void keep(); // tells the recovery

    velmora::gui::GameSession& m_session;
    EditorHost& m_host;
    Pages m_pages;
    velmora::gui::UnsavedChanges* m_unsaved = nullptr;
    velmora::gui::RecoveryManager* m_recovery = nullptr;
};

} // namespace velmora::editor
