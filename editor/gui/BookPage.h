// The editor's "Książka" page (a sub-tab of the fourth tab): the game as a printed gamebook.
//
// "Drukuj…" (PrintClick) asks where to save the book in the chosen format, a PDF or an EPUB
// e-book (suggesting the game's name with ".pdf" or ".epub" beside it), and makes it from the
// game file as saved on disk (the PDF with the chosen paper, columns and two-sided margins) on a
// thread of its own, showing its progress in the page's bar; the window goes on answering. "Anuluj"
// (AnulujDruk) stops it: nothing is written, so nothing is left behind. A finished book is
// written atomically, never onto the game file. Closing the page stops a printing under way.
//
// "Przenumeruj…" (RenumberClick) renumbers the game file as saved on disk (in order of first
// reading, or shuffled with the seed; the kept numbers stay), asks where to save the result
// (suggesting "<game>-przenumerowana.pgt"), and opens the result in the editor as the current
// file. The open file is never replaced without asking: choosing it as the result asks once more,
// and "Cancel" leaves it as it was. Afterwards a short summary is shown, and the mapping (old ->
// new) and what was left alone fill the page's scrolling list (Przyporzadkowanie);
// "Zapisz przyporządkowanie…" (ZapiszMape) saves the mapping as CSV ("stary,nowy").
//
// Every question and message goes through the window's EditorDialogs; errors (unreadable or
// unwritable files) reach the window's guard and its error box. With no game file open, both
// commands say so and do nothing.
#pragma once

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <exception>
#include <string>

class QCheckBox;
class QListWidget;
class QThread;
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
    ~BookPage() override;

    // Adds the page as the sub-tab "Książka" of the fourth tab (EditorHost.h); returns it.
    static BookPage* install(velmora::editor::EditorHost& host);

public slots:
    void PrintClick();
    void RenumberClick();

private:
    bool haveGame();
    QString gamePath() const;
    void printingEnded();
    void cancelPrinting();
    void saveMapping();

    velmora::editor::EditorHost& m_window;
    QComboBox* m_paper = nullptr;       // Papier: "A5", "A4"
    QComboBox* m_columns = nullptr;     // Szpalty: "1", "2"
    QComboBox* m_format = nullptr;      // Format: "PDF", "EPUB"
    QCheckBox* m_duplex = nullptr;      // Dwustronnie
    QToolButton* m_print = nullptr;     // Drukuj
    QToolButton* m_cancel = nullptr;    // AnulujDruk
    QToolButton* m_saveMap = nullptr;   // ZapiszMape
    QListWidget* m_mapping = nullptr;   // Przyporzadkowanie
    QCheckBox* m_shuffle = nullptr;     // Tasuj
    QSpinBox* m_seed = nullptr;         // Ziarno
    QLineEdit* m_keep = nullptr;        // Zachowaj: "1, 25"
    QProgressBar* m_progress = nullptr; // Postep
    QLabel* m_status = nullptr;         // Stan

    // The printing under way: its thread, the stop request, and what it left for the window.
    QThread* m_printing = nullptr;
    std::atomic<bool> m_stop{false};
    std::exception_ptr m_printError;
    bool m_printed = false;
    QString m_printOutput;
    int m_printCount = 0;
    QStringList m_printNotes;
    std::string m_mappingCsv; // the last renumbering's mapping
};
