// The editor's "Książka" page (a sub-tab of the fourth tab): the game as a printed gamebook.
//
// "Drukuj…" (PrintClick) asks where to save the PDF (suggesting the game's name with ".pdf"
// beside it), typesets the game file as saved on disk with the chosen paper and columns, showing
// its progress in the page's bar, and writes the PDF atomically.
//
// "Przenumeruj…" (RenumberClick) renumbers the game file as saved on disk (in order of first
// reading, or shuffled with the seed; the kept numbers stay), asks where to save the result
// (suggesting "<game>-przenumerowana.pgt"), and opens the result in the editor as the current
// file. The open file is never replaced without asking: choosing it as the result asks once more,
// and "Cancel" leaves it as it was. The mapping and what was left alone are shown afterwards.
//
// Every question and message goes through the window's EditorDialogs; errors (unreadable or
// unwritable files) reach the window's guard and its error box. With no game file open, both
// commands say so and do nothing.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QToolButton;
namespace velmora::editor {
class EditorHost;
}

class BookPage : public QWidget {
    Q_OBJECT
public:
    explicit BookPage(velmora::editor::EditorHost& host, QWidget* parent = nullptr);

    // Adds the page as the sub-tab "Książka" of the fourth tab (EditorHost.h); returns it.
    static BookPage* install(velmora::editor::EditorHost& host);

public slots:
    void PrintClick();
    void RenumberClick();

private:
    bool haveGame();
    QString gamePath() const;

    velmora::editor::EditorHost& m_window;
    QComboBox* m_paper = nullptr;       // Papier: "A5", "A4"
    QComboBox* m_columns = nullptr;     // Szpalty: "1", "2"
    QCheckBox* m_shuffle = nullptr;     // Tasuj
    QSpinBox* m_seed = nullptr;         // Ziarno
    QLineEdit* m_keep = nullptr;        // Zachowaj: "1, 25"
    QProgressBar* m_progress = nullptr; // Postep
    QLabel* m_status = nullptr;         // Stan
};
