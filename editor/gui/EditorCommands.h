// The commands of the editor's main window, each in one row: its id (the object name of its
// button and of its action), its Polish text, the icon it shows, the status tip, the key and the
// window's handler. The toolbar, the buttons of "Paragrafy", the window's keys and the help's key
// list are all made from this one table; a command's text or key is written nowhere else.
//
// A button's hint is "text|status tip" (Hints.h); a command with a key names it in the text its
// button's tooltip shows only where the button stands away from the toolbar ("Testuj stąd
// (Shift+F9)"), as the help says.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

class QAction;
class QLineEdit;
class QToolButton;
class QWidget;

namespace velmora::editor {

class TGlowna;

// Where a command's button stands, the way to it without a mouse when it has no key.
enum class CommandPlace {
    Toolbar,    // on the toolbar: Tab to it, Space
    Paragraphs, // on "Paragrafy": Tab to it, Space
    Key,        // no button: its key only
};

struct EditorCommand {
    const char* id;               // object name of the button and the action: "Nowy", "TestTutaj"
    QString text;                 // the button's short hint and the action's text
    const char* icon;             // the name of its icon (ButtonIcons.h); nullptr: none
    QString tip;                  // what the status bar says while the mouse rests on it
    QKeySequence key;             // empty: none
    int toolbarLeft;              // its place on the toolbar; -1: not on the toolbar
    CommandPlace place;           // where its button stands
    void (*run)(TGlowna& window); // the handler

    // "text|tip", the hint its button is given.
    QString hint() const { return text + QLatin1Char('|') + tip; }
};

// Every command of the window, toolbar first in its order.
const std::vector<EditorCommand>& editorCommands();
// The row of command `id`; the program stops on an id the table does not hold.
const EditorCommand& editorCommand(const char* id);

// The button of command `id` on `parent` at the given place: a toolButton() with the command's
// hint, named for a screen reader by the command's text and described by its tip.
QToolButton* commandButton(QWidget* parent, const char* id, int left, int top, int width,
                           int height);

// The help's list of the window's commands, rows of an HTML table: each command's text, its key
// or the way to its button from the keyboard, and its tip.
QString commandKeysHelp();
// The place in the help file ("Pomoc.html") the list stands at, replaced when the help is shown.
inline constexpr const char* kCommandKeysMark = "<!-- polecenia okna -->";

// One QAction per command of the table, added to `window` (its keys work anywhere in the
// window), triggering the command's handler; each named by its id. The two keys of the fourth
// tab's pages (Ctrl+PageDown, Ctrl+PageUp) start disabled and come back as `innerPageKeys`: the
// window enables them while that tab is in front, elsewhere the fields keep these keys.
QList<QAction*> addEditorActions(TGlowna& window, QList<QAction*>& innerPageKeys);
// Of the actions addEditorActions() made, those a tool's own window (the preview, find and
// replace) takes as well: every command but the keys that switch the window's tabs and the
// fourth tab's pages. Ctrl+S there saves the paragraph when the tool is the preview.
QList<QAction*> toolWindowKeys(const QList<QAction*>& actions);
// The toolbar of `window` ("Narzedzia", `width` wide at the window's top): the table's toolbar
// buttons, each running its command, the separators between their groups, and the read-only box
// that shows the open game's path ("NazwaPliku").
struct Toolbar {
    QWidget* bar = nullptr;
    QLineEdit* path = nullptr;
};
Toolbar buildToolbar(TGlowna& window, int width);

} // namespace velmora::editor
