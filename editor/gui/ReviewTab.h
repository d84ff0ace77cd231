// The editor's fourth tab, "Sprawdzanie i mapa" (object name "Przeglad"): the pages that look at
// the game file as a whole (the checker's findings, the story map, the book) as sub-tabs of one
// tab after the three tabs of fields, so the window keeps its three tabs as they are.
#pragma once

#include <QTabWidget>

namespace velmora::editor {

class ReviewTab : public QTabWidget {
    Q_OBJECT
public:
    explicit ReviewTab(QWidget* parent = nullptr);

    // Adds `page` as a sub-tab named `title`.
    void addPage(QWidget* page, const QString& title);
    // Brings the next (`step` 1) or previous (-1) sub-tab to the front, round the end.
    void step(int step);
};

} // namespace velmora::editor
