// The editor's "Sprawdzanie" tab: the findings of the game checker for the current game file.
//
// The Check command ("Sprawdz") reads the game file as it is saved on disk (never the unsaved
// fields) and lists every finding: its kind, its paragraph, its line in the file and its message.
// The list is also refreshed when the window makes another file current and after every command
// that writes the file. The whole message of the current finding stands below the list.
// Double-clicking a finding (or Enter on it) shows where it is: a paragraph
// is selected on the "Paragrafy" tab and loaded as the selector's load step loads it; a finding of
// the title block shows "Ustawienia gry", one of the start screen "Paragraf startowy".
//
// The page works only through the main window's public interface and owns no file.
#pragma once

#include "Checker.h"

#include <QWidget>
#include <vector>

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TGlowna;

class CheckPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckPage(TGlowna& window, QWidget* parent = nullptr);

    // Adds the page as the sub-tab "Sprawdzanie" of the fourth tab (ReviewTab.h); returns it.
    static CheckPage* install(TGlowna& window);

    // The findings of the last check, in list order.
    const std::vector<velmora::check::Finding>& findings() const { return m_findings; }

public slots:
    // Checks the current game file as saved and fills the list.
    void SprawdzClick();
    // Shows the place of the finding in row `row` of the list.
    void showFinding(int row);

private:
    void clearList(const QString& summary);

    TGlowna& m_window;
    QToolButton* m_check = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_detail = nullptr; // the current finding's whole message
    QTreeWidget* m_list = nullptr;
    std::vector<velmora::check::Finding> m_findings;
};
