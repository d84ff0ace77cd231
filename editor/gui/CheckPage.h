// The editor's "Sprawdzanie" tab: the findings of the game checker for the current game file.
//
// The Check command ("Sprawdz") reads the game file as it is saved on disk (never the unsaved
// fields) and lists every finding: its kind, its paragraph, its line in the file and its message.
// The list is also refreshed when the window makes another file current and after every command
// that writes the file: at once when the page is shown, else when it is next shown. The file is
// read and checked off the UI thread (LatestJob.h); the list stays as it was until the new
// findings are in. The whole message of the current finding stands below the list.
// The list can be ordered (file order, errors first, by paragraph, by rule) and filtered (by kind,
// rule and paragraph). Double-clicking a finding (or Enter on it) shows where it is: a paragraph
// is selected on the "Paragrafy" tab and loaded as the selector's load step loads it (after the
// window asked about unsaved fields); a finding of the title block shows "Ustawienia gry", one of
// the start screen "Paragraf startowy".
//
// The spelling rule "pisownia" (GameSpelling.h) runs when the page was given a dictionary
// language; its check box "Pisownia" then switches it off and on. Without an installed dictionary
// one warning says so instead.
//
// The page works only through the window's narrow interface (EditorHost.h) and owns no file.
#pragma once

#include "Checker.h"

#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace velmora::editor {
class EditorHost;
}

namespace velmora::gui {
class LatestJob;
}

class CheckPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckPage(velmora::editor::EditorHost& host, QWidget* parent = nullptr);
    ~CheckPage() override;

    // Adds the page as the sub-tab "Sprawdzanie" of the fourth tab (EditorHost.h); returns it.
    static CheckPage* install(velmora::editor::EditorHost& host);

    // The findings of the last check, in the checker's order (the list may sort and filter them).
    const std::vector<velmora::check::Finding>& findings() const { return m_findings; }
    // Whether a check is under way; checked() follows when its findings are listed.
    bool busy() const;
    // Turns the spelling rule on with the Hunspell dictionary of `language` ("pl_PL"), and
    // shows its check box; empty turns it off and hides the box.
    void setSpellingLanguage(const QString& language);

signals:
    // After a check's findings were listed (or the file could not be read).
    void checked();

public slots:
    // Checks the current game file as saved and fills the list.
    void SprawdzClick();
    // Shows the place of finding `finding` (an index into findings()): a paragraph is shown
    // on "Paragrafy" after the window asked about unsaved fields.
    void showFinding(int finding);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fileChanged();
    void clearList(const QString& summary);
    void list(std::vector<velmora::check::Finding> findings);
    // Fills the list with the findings the filters let through, in the order chosen.
    void fillList();
    // The finding a row of the list shows, or -1.
    int findingOf(QTreeWidgetItem* item) const;

    velmora::editor::EditorHost& m_window;
    QToolButton* m_check = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_detail = nullptr; // the current finding's whole message
    QTreeWidget* m_list = nullptr;
    QComboBox* m_order = nullptr;     // Kolejnosc: file order, errors first, by paragraph, by rule
    QComboBox* m_severity = nullptr;  // PokazRodzaj: all, errors only, warnings only
    QComboBox* m_rule = nullptr;      // PokazRegule: every rule, or one
    QLineEdit* m_paragraph = nullptr; // PokazParagraf: one paragraph's findings
    QCheckBox* m_spelling = nullptr;  // Pisownia: the spelling rule on or off
    QString m_spellingLanguage;
    std::vector<velmora::check::Finding> m_findings;
    velmora::gui::LatestJob* m_job = nullptr;
    bool m_dirty = false;  // the file was written or changed while the page was hidden
    bool m_listed = false; // the list holds the findings of a check (else a message)
};
