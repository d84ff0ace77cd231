// The editor's main window: the toolbar, the tabs and the status bar with the hint line, and the
// handlers of its commands (New, Open, Save, Import, Export, the paragraph commands, Information,
// Help, Exit).
//
// The window holds pages, not fields: "Ustawienia gry" and "Paragraf startowy" (SettingsPage,
// StartPage, TitleBlockPages.h), "Paragrafy" (ParagraphPage.h) and the fourth tab (ReviewTab.h).
// Each page of fields owns its widgets and maps them to the file's data (FieldPage.h); the window
// reads and writes the file and connects the pages. The command handlers, under their Polish
// names, are its slots.
//
// Every command reads or writes the game file directly through the window's one profile store,
// which points at the file named by the path box `NazwaPliku` (empty before New or Open). Every
// handler runs its body inside guard(): an error it raises ends the command and is shown in a
// message box with the error icon.
//
// Other parts of the editor see the window through host() (EditorHost.h): the pages of the
// fourth tab are added and shown there, paragraphs selected, the file followed through its
// signals. Tools that work on the fields (find and replace, spell checking, recovery) take the
// pages from fieldPages() and paragraphPage(). Object names of the controls are handles for
// tests, not for other parts.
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
// Spell checking (SpellService.h, SpellFields.h): the fields of text the author writes (not the
// page's address, the e-mail, the targets or the selector) underline misspelt words against the
// Polish dictionary and the current game's word list. Crash recovery (RecoveryManager.h): while a
// page is modified, what it holds is kept in the game's recovery file, a few seconds after the
// last keystroke and whenever pages are loaded, saved, dropped or the game changes; after Open
// (and at start, see offerRecovery()) a copy left by a crashed session is offered back.
//
// Keys: Ctrl+S saves the page in front (Save paragraph on "Paragrafy", Save elsewhere), Ctrl+N
// New, Ctrl+O Open, F9 Test, Shift+F9 Test from here, Ctrl+Tab and Ctrl+Shift+Tab the next and
// previous tab of the window (from anywhere in it), Ctrl+PageDown and Ctrl+PageUp the next and
// previous page of the fourth tab while it is in front; Ctrl+F, Ctrl+H, F3 and Shift+F3 the find
// and replace window (FindPanel.h), F4 the preview (PreviewWindow.h).
//
// Two tools stand in windows of their own beside this one, so the three pages of fields keep
// their layout: find and replace over the whole game ("ZnajdzZamien"), which opens a match through
// the unsaved-changes question and has the fields read again after it rewrote the file, and the
// preview of the reader's screen ("Podglad"), which shares the paragraph text box's document and
// is drawn again whenever a field it shows changes or another paragraph is loaded.
//
// The window keeps its fixed size on the three pages of fields; on the fourth tab it may be
// resized (and remembers the size it had there).
#pragma once

#include "EditorHost.h"
#include "ProfileStore.h"
#include "UnsavedChanges.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EditorDialogs;
class QDialog;
class QLabel;
class QShortcut;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QCloseEvent;
class QResizeEvent;

namespace velmora::gui {
class HelpWindow;
class RecoveryHost;
class RecoveryManager;
class SpellService;
class HintTracker;
class Cp1250Validator;
class SaveQueue;
class FindHost;
class FindPanel;
class PreviewSource;
class PreviewWindow;
} // namespace velmora::gui

namespace velmora::editor {

class FieldPage;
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

    // The current game file as the path box shows it; empty when none is open.
    QString gameFilePath() const;
    velmora::ProfileStore& store() { return m_store; }
    EditorDialogs& dialogs() { return m_dialogs; }
    QString executablePath() const { return m_executablePath; }
    // The folder of the executable, ending in the platform's separator.
    QString executableFolder() const;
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
    QString shownParagraph() const { return m_shown; }
    // Whether a save or Optimize was started whose outcome has not come yet.
    bool busy() const;
    // Blocks until every save and Optimize started has ended, and shows their outcomes.
    void waitForSaves();
    // The paragraph numbers of the drop-down lists as the last refresh left them.
    QStringList paragraphNumbers() const;

    // The information window that Information shows (created hidden by main); without one, the
    // window makes its own on first use.
    void setInfoWindow(QDialog* info);
    // Where Save takes the "Data" stamp from; by default the locale's long date and time now.
    void setStampSource(std::function<QString()> stamp);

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
    // Shows the place of a match of the find window: "Glowne" the title block, "0" the start
    // screen, a number that paragraph (through the unsaved-changes question), then focuses the
    // field that holds the file's key `key` and selects [start, start + length) when it holds
    // `found` there, else the first occurrence of `found`. False when the place was not shown.
    bool openMatch(const QString& section, const QString& key, int start, int length,
                   const QString& found);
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void watchFields();
    // Spell checking and crash recovery of the pages' fields.
    void watchSpelling();
    void watchRecovery();
    void buildKeys();
    void buildTools();
    // Draws the preview again when it is shown.
    void refreshPreview();
    // A new window of a tool placed beside this one, on the screen.
    void placeBeside(QWidget* tool) const;
    // Sets the size rule of the tab at `index`: fixed on the pages of fields, free on the fourth.
    void fitTab(int index);
    // Shows paragraph `number` of the file in the fields of "Paragrafy" (no question).
    void loadParagraph(const QString& number);
    // The bodies of Save and Save paragraph. With `wait`, whether the fields are in the file
    // when it returns; without, whether the write was started.
    bool saveTitleBlock(bool wait);
    bool saveParagraph(bool wait);
    // Writes `entries` for the fields of `pages` off the UI thread; the pages count as saved from
    // now on (again as modified if the write fails). On success `message` goes to the status bar
    // and gameFileWritten() is emitted. An entry that cannot stand in the file throws before
    // anything starts. With `wait`, whether the fields are in the file when it returns; without,
    // true: the write was started.
    bool save(std::vector<velmora::ProfileEntry> entries,
              std::vector<velmora::gui::UnsavedChanges::Page> pages, const QString& message,
              bool wait);
    // The selector asks for `number`: typed (a paragraph already shown stays), or picked (it
    // is loaded again unless its fields are unchanged).
    void selectorAsks(const QString& number, bool picked);
    void setShown(const QString& number);
    void updateCaption();
    void refuseCharacters(const QString& characters);
    std::string currentPath() const;
    // The game's name as the field "Nazwa gry" holds it now.
    QString gameName() const;

    EditorDialogs& m_dialogs;
    QString m_executablePath;
    velmora::ProfileStore m_store;
    std::function<QString()> m_stamp;
    QString m_buildFolder; // the folder Build wrote to last, while the editor runs
    EditorHost* m_host = nullptr;

    velmora::gui::Cp1250Validator* m_validator = nullptr;
    ParagraphNumbers* m_numbers = nullptr; // the one list of paragraph numbers
    velmora::gui::HintTracker* m_hints = nullptr;
    QPointer<QDialog> m_info;
    QPointer<velmora::gui::HelpWindow> m_help;

    QWidget* m_toolbar = nullptr; // Narzedzia
    QLineEdit* m_path = nullptr;  // NazwaPliku
    QTabWidget* m_pages = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_saving = nullptr; // "Zapisywanie…" while a write has not landed

    SettingsPage* m_settings = nullptr;
    StartPage* m_start = nullptr;
    ParagraphPage* m_paragraph = nullptr;
    ReviewTab* m_review = nullptr;               // the fourth tab, Przeglad
    QSize m_reviewSize;                          // the window's size on the fourth tab
    std::array<QShortcut*, 2> m_innerPageKeys{}; // Ctrl+PageDown, Ctrl+PageUp

    QString m_shown; // the paragraph the fields show; empty for none
    velmora::gui::UnsavedChanges* m_unsaved = nullptr;
    velmora::gui::SaveQueue* m_saves = nullptr;
    velmora::gui::SpellService* m_spell = nullptr;
    velmora::gui::RecoveryManager* m_recovery = nullptr;
    std::unique_ptr<velmora::gui::RecoveryHost> m_recoveryHost;
    std::uint64_t m_paragraphSave = 0; // the ticket of the last Save paragraph

    std::unique_ptr<velmora::gui::FindHost> m_findHost;
    std::unique_ptr<velmora::gui::PreviewSource> m_previewSource;
    velmora::gui::FindPanel* m_find = nullptr;
    velmora::gui::PreviewWindow* m_preview = nullptr;
};

} // namespace velmora::editor
