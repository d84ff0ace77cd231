// Everything the editor's windows ask of the user, start or hand to the desktop goes through this
// interface, handed to the windows at construction. QtEditorDialogs shows the real dialogs; the
// tests hand in one that answers from a queue and records what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QDialog;
class QWidget;

class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    // The save dialog "Zapisuj" (New): filter "Plik Gry Tekstowej (*.pgt)", default extension
    // "pgt", no question for an existing file. Empty when cancelled.
    virtual QString saveGameFile(QWidget* parent) = 0;
    // The open dialog "Otwieraj" (Open): same filter, the file must exist. Empty when cancelled.
    virtual QString openGameFile(QWidget* parent) = 0;
    // The save dialog of the map's export, starting at `suggested`: filters for SVG pictures and
    // DOT texts, default extension "svg", a question before replacing a file. Empty when
    // cancelled.
    virtual QString saveMapFile(QWidget* parent, const QString& suggested) = 0;
    // A save dialog for the editor's other outputs (the printed book, a renumbered game): title
    // `caption`, starting at `suggested`, one name filter such as "Dokument PDF (*.pdf)", the
    // default extension `suffix`, a question before replacing a file. Empty when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                             const QString& filter, const QString& suffix) = 0;
    // An open dialog for a file other than a game (a story to import): title `caption`, one name
    // filter such as "Opowieść Twee 3 (*.twee *.tw)", the file must exist. Empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // A save dialog for a new game file (the game an import makes): title `caption`, starting at
    // `suggested`, the filter and extension of the game files, no question for an existing file
    // (the command refuses one itself). Empty when cancelled.
    virtual QString newGameFile(QWidget* parent, const QString& caption,
                                const QString& suggested) = 0;
    // The folder dialog of Build, starting at `start`; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& start) = 0;
    // The input dialog of Add: one edit box of at most `maxLength` characters, buttons "OK" and
    // "Cancel"; nothing when cancelled.
    virtual std::optional<QString> getText(QWidget* parent, const QString& caption,
                                           const QString& prompt, int maxLength) = 0;
    // A question with a question icon and the buttons "OK" (default) and "Cancel"; true for OK.
    virtual bool confirm(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The answers to askSave.
    enum class SaveAnswer { Yes, No, Cancel };
    // The question before unsaved fields are replaced: a warning icon and the buttons "Tak"
    // (default), "Nie" and "Anuluj" (also Escape and the close box).
    virtual SaveAnswer askSave(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A message box with the information icon and one "OK" button.
    virtual void information(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A message box with the error icon and one "OK" button.
    virtual void error(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Shows a window modally and returns its result.
    virtual int execDialog(QDialog* dialog) = 0;
    // Starts a program with an argument list, detached, no shell; whether it started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Hands an address to the desktop (the caller has already checked its scheme).
    virtual void openUrl(const QUrl& url) = 0;
};

class QtEditorDialogs : public EditorDialogs {
public:
    QString saveGameFile(QWidget* parent) override;
    QString openGameFile(QWidget* parent) override;
    QString saveMapFile(QWidget* parent, const QString& suggested) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                     const QString& filter, const QString& suffix) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
    QString newGameFile(QWidget* parent, const QString& caption, const QString& suggested) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& prompt,
                         const QString& start) override;
    std::optional<QString> getText(QWidget* parent, const QString& caption, const QString& prompt,
                                   int maxLength) override;
    bool confirm(QWidget* parent, const QString& caption, const QString& text) override;
    SaveAnswer askSave(QWidget* parent, const QString& caption, const QString& text) override;
    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void error(QWidget* parent, const QString& caption, const QString& text) override;
    int execDialog(QDialog* dialog) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void openUrl(const QUrl& url) override;
};
