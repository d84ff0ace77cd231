#include "ReviewTab.h"

#include "TGlowna.h"

#include <QTabWidget>

using velmora::editor::TGlowna;

namespace velmora::gui {

QTabWidget* reviewTab(TGlowna& window) {
    return window.reviewPages();
}

void addReviewPage(TGlowna& window, QWidget* page, const QString& title) {
    window.reviewPages()->addTab(page, title);
}

void showReviewPage(TGlowna& window, QWidget* page) {
    window.showTab(TGlowna::Tab::Review);
    window.reviewPages()->setCurrentWidget(page);
}

} // namespace velmora::gui
