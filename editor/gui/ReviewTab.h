// The editor's fourth tab, "Sprawdzanie i mapa": the pages that look at the game file as a whole
// (the checker's findings, the story map) as sub-tabs of one tab after the three field tabs, so
// the window keeps its size and its three tabs as they are.
#pragma once

class QTabWidget;
class QString;
class QWidget;
namespace velmora::editor {
class TGlowna;
}

namespace velmora::gui {

// The sub-tabs of the fourth tab, created with the tab on first use.
QTabWidget* reviewTab(velmora::editor::TGlowna& window);
// Adds a page as a sub-tab of the fourth tab.
void addReviewPage(velmora::editor::TGlowna& window, QWidget* page, const QString& title);
// Shows a page of the fourth tab: the fourth tab, and the page in it.
void showReviewPage(velmora::editor::TGlowna& window, QWidget* page);

} // namespace velmora::gui
