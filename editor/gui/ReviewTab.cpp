/*
 * Shows the review pages as document-mode sub-tabs and moves between them cyclically.
 */
#include "ReviewTab.h"

namespace velmora::editor {

ReviewTab::ReviewTab(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("Przeglad"));
    setDocumentMode(true);
}

void ReviewTab::addPage(QWidget* page, const QString& title) {
    addTab(page, title);
}

void ReviewTab::step(int step) {
    // Adding count() keeps the sum non-negative: from index 0 of 3 tabs, step -1 gives (0-1+3)%3 =
    // 2, the last tab.
    if (count() > 0)
        setCurrentIndex((currentIndex() + step + count()) % count());
}

} // namespace velmora::editor
