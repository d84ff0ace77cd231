// The editor's main window: the toolbar, the tabs and the status bar with the hint line, the
// caption and closing, over the open game (GameSession.h), the pages and one table of commands
// (EditorCommands.h). The window keeps no state of the game: whether one is open, its file, its
// store, its writes and the paragraph shown are the session's; the window shows what the session
// answers and tells it what the pages show.
//
// The window holds pages, not fields: "Ustawienia gry" and "Paragraf startowy" (SettingsPage,
// StartPage, TitleBlockPages.h), "Paragrafy" (ParagraphPage.h) and the fourth tab (ReviewTab.h).
// Each page of fields owns its widgets and maps them to the file's data (FieldPage.h). The command
// handlers, under their Polish names, are its slots; each runs its body inside guard(): an error
// it raises ends the command and is shown in a message box with the error icon.
//
// Other parts of the editor see the window through host() (EditorHost.h): the pages of the
// fourth tab are added and shown there, paragraphs selected, the file followed through its
// signals. The tools beside the pages take them from here: find and replace (FindPages.h), the
// preview (PreviewPages.h), crash recovery (RecoveryPages.h), spell checking (SpellFields.h), the
// tool commands (ToolCommands.h). Object names of the controls are handles for tests, not for
// other parts.
//
// Save, Save paragraph and Optimize write the file off the UI thread (SaveQueue.h), in the order
// started: the window answers while the disk works, and the status bar shows "Zapisywanie…" until
// the last write has landed. Their outcome (the status line, an error box, gameFileWritten())
// comes when the write ended. Everything that reads or copies the file waits for
// the writes it depends on first; a page whose save failed counts as modified again.
//
// Unsaved fields are never dropped without a question: every command that would replace
// modified fields (Import among them), and every command that reads the file (Export, Test, Test
// from here, Build, Publish, the book's Print), asks first through unsaved() (UnsavedChanges.h),
// once. The caption starts with "*" while any page differs from the file.
//
// Until a game is open (New or Open), the three pages of fields take no typing: there is no file
// their text could be kept in, and nothing typed can be dropped unasked. The status bar says how
// to begin, and a command that needs a game (Save, Save paragraph, Add, Delete, Test, Test from
// here, Build, Publish, the preview) says so instead of doing nothing. For the same reason the
// fields of "Paragrafy" take no typing while they show no paragraph (after Open, New or Delete,
// until one is picked, typed or added); its selector and buttons stay usable.
//
// The window keeps its fixed size on the three pages of fields; on the fourth tab it may be
// resized (and remembers the size it had there).
#pragma once

#include "EditorHost.h"
#include "GameSession.h"
#include "ProfileStore.h"
#include "UnsavedChanges.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class EditorDialogs;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QCloseEvent;
class QResizeEvent;

namespace velmora::gui {
class HelpWindow;
class RecoveryManager;
class SpellService;
class HintTracker;
class Cp1250Validator;
class FindPanel;
class PreviewWindow;
class ToolCommands;
} // namespace velmora::gui

namespace velmora::editor {

class FieldPage;
class GamePages;
class ParagraphNumbers;
class ParagraphPage;
class ReviewTab;
class SettingsPage;
class StartPage;

class TGlowna : public QWidget {
    Q_OBJECT
public:
    // `executablePath` is the editor's own executable; its folder holds "Pomoc.html" and the
    // player. The dialogs are used for every question, message and dialog the window shows.
    TGlowna(EditorDialogs& dialogs, const QString& executablePath, QWidget* parent = nullptr);
    ~TGlowna() override;

    // What the pages of the fourth tab and the tools see of the window.
    EditorHost& host() { return *m_host; }

    // The open game.
    velmora::gui::GameSession& session() { return *m_session; }
    // The current game file; empty when none is open (the session's).
    QString gameFilePath() const { return m_session->path(); }
    velmora::ProfileStore& store() { return m_session->store(); }
    EditorDialogs& dialogs() { return m_dialogs; }
    // The page control `Zakladki`; a further tab may be added to it.
    QTabWidget* pages() const { return m_pages; }
    using Tab = EditorHost::Tab;
    // Brings a tab to the front (the fourth is created on first use).
    void showTab(Tab tab);
    // The fourth tab, created on first use.
    ReviewTab* reviewTab();
    // The three pages of fields, in tab order: SettingsPage, StartPage, ParagraphPage.
    std::array<FieldPage*, 3> fieldPages() const;
    SettingsPage* settingsPage() const { return m_settings; }
    StartPage* startPage() const { return m_start; }
    ParagraphPage* paragraphPage() const { return m_paragraph; }
    // The spell checking of the window's fields.
    velmora::gui::SpellService& spelling() { return *m_spell; }
    // The crash recovery of the window's pages.
    velmora::gui::RecoveryManager& recovery() { return *m_recovery; }
    // Offers the copies left by a crashed session: of the current game when one is open, else
    // of every game of this user (the editor started without a game).
    void offerRecovery();
    // Whether unsaved fields are followed and asked about; the one place of that question.
    velmora::gui::UnsavedChanges& unsaved() { return *m_unsaved; }
    // The number of the paragraph the fields of "Paragrafy" show; empty when none.
    QString shownParagraph() const { return m_session->shownParagraph(); }
    // Whether a save or Optimize was started whose outcome has not come yet.
    bool busy() const;
    // Blocks until every save and Optimize started has ended, and shows their outcomes.
    void waitForSaves() { m_session->waitForAll(); }
    // The paragraph numbers of the drop-down lists as the last refresh left them.
    QStringList paragraphNumbers() const;

    // The information window that Information shows (created hidden by main); without one, the
    // window makes its own on first use.
    void setInfoWindow(QDialog* info);
    // Where Save takes the "Data" stamp from; by default the locale's long date and time now.
    void setStampSource(std::function<QString()> stamp) {
        m_session->setStampSource(std::move(stamp));
    }

    // Makes `path` the current game file and reads its fields, as Open does after its dialog.
    // Modified fields are not asked about here: call mayReplaceFields() first.
    void openGameFile(const QString& path);
    // The one question before something replaces every page's fields (save, drop or stay).
    // False: the author chose to stay.
    bool mayReplaceFields();
    // The same question before a command reads the game file (Test, Test from here, Build,
    // Publish, the book's Print): Yes saves first, No reads the file as saved. False: the author
    // chose to stay.
    bool mayReadFile();
    // Shows paragraph `number` in the fields of "Paragrafy", as picking it in the selector would,
    // but a paragraph already shown stays as it is. Modified fields of another paragraph are
    // asked about first. Whether `number` is shown afterwards (false: no file, or the author
    // chose to stay).
    bool selectParagraph(const QString& number);
    // Shows `text` in the status bar until the hint under the mouse changes.
    void showStatus(const QString& text);
    // Runs a handler's body: an error it throws is shown in the error box. Whether it ran to its
    // end.
    bool guard(const std::function<void()>& body);

    // The find and replace window, hidden until Ctrl+F or Ctrl+H.
    velmora::gui::FindPanel* findPanel() const { return m_find; }
    // The preview window, created hidden on first use.
    velmora::gui::PreviewWindow* previewWindow();
    // Places a tool's window (find, preview) beside this one, clear of the field that has the
    // focus; a visible one only when it covers that field.
    void placeTool(QWidget* tool);
    // Moves the tools' windows off `field` where they cover it.
    void keepToolsOff(const QWidget* field);
    // The file was rewritten behind the window (a replacement or its undo): the fields are read
    // again from it and gameFileWritten() tells the other views.
    void reloadFromFile();

    // Refills the lists of the eight number drop-downs and the selector from the game file's
    // section names; the texts the boxes show stay.
    void OdswiezNumery();

public slots:
    void NowyClick();
    void OtworzClick();
    void ZapiszClick(); // Save: the title block and the start screen (first two tabs)
    // Import: a Twee 3 story or a game's JSON form becomes a new game file, opened as Open opens
    // one, with the report of what did not fit.
    void ImportujClick();
    // Export: the game as saved, as Twee 3 or JSON.
    void EksportujClick();
    void TestClick();
    // Test from here: the player starts on the paragraph shown with an inventory the author
    // types.
    void TestTutajClick();
    void OptimClick();
    void BudujClick();
    void PublikujClick();
    void InformacjeClick();
    void PomocClick();
    void WyjscieClick();
    // Shows the preview window (F4, "Podgląd").
    void PodgladClick();
    void DodajClick();
    void UsunClick();
    void Zapisz2Click(); // Save paragraph: the paragraph the selector names (third tab)
    // The load step: shows the paragraph the selector names.
    void NumerParagrafuChange();
    // The status bar shows the long part of the hint under the mouse.
    void AkcjeHint(const QString& hint);

    // Says in the status bar which typed characters the game file cannot hold.
    void refuseCharacters(const QString& characters);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // True when a game is open; else the author is told to open or create one first.
    bool gameOpen();
    // The pages of fields take typing only while a game is open, and the fields of "Paragrafy"
    // only while they show a paragraph.
    void enableFields();
    void watchFields();
    void watchSpelling();
    // Sets the size rule of the tab at `index`: fixed on the pages of fields, free on the fourth.
    void fitTab(int index);
    void updateCaption();

    EditorDialogs& m_dialogs;
    QString m_executablePath;
    velmora::gui::GameSession* m_session = nullptr;
    EditorHost* m_host = nullptr;
    GamePages* m_game = nullptr; // the pages over the session
    std::unique_ptr<velmora::gui::ToolCommands> m_tools;

    velmora::gui::Cp1250Validator* m_validator = nullptr;
    ParagraphNumbers* m_numbers = nullptr; // the one list of paragraph numbers
    velmora::gui::HintTracker* m_hints = nullptr;
    QPointer<QDialog> m_info;
    QPointer<velmora::gui::HelpWindow> m_help;

    QWidget* m_toolbar = nullptr; // Narzedzia
    QLineEdit* m_path = nullptr;  // NazwaPliku: shows the session's path
    QTabWidget* m_pages = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_saving = nullptr; // "Zapisywanie…" while a write has not landed

    SettingsPage* m_settings = nullptr;
    StartPage* m_start = nullptr;
    ParagraphPage* m_paragraph = nullptr;
    ReviewTab* m_review = nullptr;   // the fourth tab, Przeglad
    QSize m_reviewSize;              // the window's size on the fourth tab
    QList<QAction*> m_innerPageKeys; // Ctrl+PageDown, Ctrl+PageUp
    QList<QAction*> m_toolKeys;      // the command keys the tools' windows take too

    velmora::gui::UnsavedChanges* m_unsaved = nullptr;
    velmora::gui::SpellService* m_spell = nullptr;
    velmora::gui::RecoveryManager* m_recovery = nullptr;
    velmora::gui::FindPanel* m_find = nullptr;
    velmora::gui::PreviewWindow* m_preview = nullptr;
};

} // namespace velmora::editor
