// "Spis": the outline of the whole game, an inner page of the fourth tab beside the checker and
// the map. One row per paragraph: its number, the first words of its text, the number of its
// choices and its states (Outline.h: ending, unreachable, a missing target, empty, screen
// overflow, stuck, as the checker finds them).
//
// The list reads the game file as saved, off the UI thread (LatestJob.h), whenever refresh() is
// called: the window calls it after every write of the file and when another file becomes
// current (setGamePath). The rows stay as they were until the new ones are in. The list sorts by
// any column (a click on its header; numbers sort as numbers) and is filtered by a text
// ("FiltrSpisu": a number, or words of the text) and by a state ("StanSpisu"). A double click or
// Enter on a row emits openRequested(number); the window opens that paragraph through its
// unsaved-changes question.
#pragma once

#include "Outline.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora::editor {
class EditorHost;
}

namespace velmora::gui {

class LatestJob;

class OutlinePage : public QWidget {
    Q_OBJECT
public:
    explicit OutlinePage(QWidget* parent = nullptr);
    ~OutlinePage() override;

    // Adds the page to the window's fourth tab as "Spis" and follows the window: the current
    // file, every completed write, and the paragraph asked for opened through the window's
    // unsaved-changes question on "Paragrafy".
    static OutlinePage* install(velmora::editor::EditorHost& window);

    // The rows of the last refresh, in file order (the list may sort and filter them).
    const std::vector<outline::Row>& rows() const { return m_rows; }
    // Whether a refresh is under way; refreshed() follows.
    bool busy() const;

public slots:
    // Another game became current (empty: none); refreshes.
    void setGamePath(const QString& path);
    // Reads and checks the file again, off the UI thread.
    void refresh();

signals:
    // After a refresh's rows were listed (or the file could not be read).
    void refreshed();
    // The author asked to open paragraph `number`.
    void openRequested(std::int32_t number);

private:
    void list(std::vector<outline::Row> rows);
    void fill();
    bool passes(const outline::Row& row) const;

    QString m_path;
    QLineEdit* m_filter = nullptr;
    QComboBox* m_state = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_summary = nullptr;
    std::vector<outline::Row> m_rows;
    LatestJob* m_job = nullptr;
};

} // namespace velmora::gui
