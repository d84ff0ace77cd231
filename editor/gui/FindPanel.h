// Find and replace over the whole game, for the editor: a panel (or a window of its own) with the
// text sought, the options of "velmora find" (letter case, whole words, one field), a list of
// every match (paragraph, field, context) and, in replace mode, the new text and a check box per
// change.
//
// The panel searches the game file as saved (FindReplace.h); it never reads the window's fields.
// It reaches the window only through FindHost, so it can be placed anywhere and tested alone:
//   - opening a match (a double click, Enter on the list, F3 / Shift+F3) calls
//     FindHost::openMatch(), which the window routes through its unsaved-changes question;
//   - "Zamień zaznaczone" first calls FindHost::askUnsaved() (the fields the replacement could
//     contradict are saved or dropped, and every queued save is on disk), searches the file again,
//     writes the checked changes in one atomic write (refused when a checked match is no longer
//     there), then calls FindHost::fileRewritten() so the window shows the file as it now is;
//   - "Cofnij zamianę" asks the same question, writes back the file as it was before the last
//     replacement when the file still holds what that replacement wrote, else refuses and says why
//     in the status line.
// Refusals and errors are shown in the panel's status line (object name "Stan"), never thrown.
//
// Keys: Ctrl+F shows the panel for finding, Ctrl+H for replacing; F3 and Shift+F3 open the next
// and the previous match; Enter in the text box searches; Escape hides the panel. The four keys
// are the panel's own actions (QWidget::actions(), in that order); they work window-wide once the
// window adds them to itself (QWidget::addActions), so while the author types in a page too.
#pragma once

#include "FindReplace.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora::gui {

// What the find panel needs of the editor's window.
class FindHost {
public:
    virtual ~FindHost() = default;
    // The game file open in the window; empty when none is.
    virtual QString gamePath() const = 0;
    // The unsaved-changes question, as before any command that replaces the fields: true when the
    // fields may now be replaced (nothing unsaved, or saved on "Tak", or dropped on "Nie") and
    // every save the window queued is in the file; false on "Anuluj" or a failed save.
    virtual bool askUnsaved() = 0;
    // Shows the place of a match: "Glowne" the title block, "0" the start screen, a number that
    // paragraph (loaded from the file through the unsaved-changes question), then focuses the
    // field `field` (a key, FindReplace.h's spelling) and selects [start, start + length) in it
    // when it holds `found` there (else the first occurrence of `found`, else nothing). Whether
    // the place was shown (false when the author cancelled the question).
    virtual bool openMatch(const QString& section, const QString& field, int start, int length,
                           const QString& found) = 0;
    // The file was rewritten behind the window (a replacement or its undo): the window loads what
    // it shows again from the file and refreshes its other views (checker, map, outline).
    virtual void fileRewritten() = 0;
};

class FindPanel : public QWidget {
    Q_OBJECT
public:
    explicit FindPanel(FindHost& host, QWidget* parent = nullptr);

    // The matches listed, in file order (the list may be sorted differently).
    const std::vector<findtext::Match>& matches() const { return m_matches; }
    bool replaceMode() const { return m_replaceMode; }
    bool canUndo() const { return m_undo.has_value(); }
    QString status() const;

public slots:
    // Shows the panel for finding (Ctrl+F) or for replacing too (Ctrl+H), the text box focused.
    void showFind();
    void showReplace();
    // Searches the saved file and fills the list.
    void search();
    // Opens the next (F3) or the previous (Shift+F3) match, wrapping around.
    void findNext();
    void findPrevious();
    // "Zamień zaznaczone" and "Cofnij zamianę".
    void replaceChecked();
    void undoReplace();
    // Another game became current in the window: the list and the undo are forgotten.
    void gameChanged();

signals:
    // After the list was filled (or emptied with a message).
    void searched();
    // After the file was rewritten by a replacement or an undo.
    void rewritten();
    // Before the panel shows itself for Ctrl+F or Ctrl+H (it may be placed then).
    void presenting();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setReplaceMode(bool on);
    // Shows the panel with the text box focused.
    void present();
    std::optional<findtext::Query> query();
    void fill();
    // The context column: each match, and in replace mode how it will read.
    void showContexts();
    void step(int by);
    void open(QTreeWidgetItem* item);
    int matchOf(QTreeWidgetItem* item) const;
    void setStatus(const QString& text);
    std::vector<bool> checkedMatches() const;

    FindHost& m_host;
    QLineEdit* m_text = nullptr;        // SzukanyTekst
    QLineEdit* m_replacement = nullptr; // NowyTekst
    QLabel* m_replacementLabel = nullptr;
    QCheckBox* m_ignoreCase = nullptr;   // BezWielkosciLiter
    QCheckBox* m_wholeWord = nullptr;    // CaleSlowa
    QComboBox* m_field = nullptr;        // PoleSzukania
    QTreeWidget* m_list = nullptr;       // Wyniki
    QPushButton* m_find = nullptr;       // Znajdz
    QPushButton* m_replace = nullptr;    // ZamienZaznaczone
    QPushButton* m_undoButton = nullptr; // CofnijZamiane
    QLabel* m_status = nullptr;          // Stan
    QAction* m_findAction = nullptr;
    QAction* m_replaceAction = nullptr;
    QAction* m_nextAction = nullptr;
    QAction* m_previousAction = nullptr;

    bool m_replaceMode = false;
    std::optional<findtext::Query> m_query; // of the list shown
    std::string m_bytes;                    // the file the list was made from
    std::vector<findtext::Match> m_matches;
    std::optional<findtext::UndoRecord> m_undo;
    bool m_opened = false; // a match of this list was opened (F3 then moves on)
};

} // namespace velmora::gui
