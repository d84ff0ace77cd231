#include "ReviewTab.h"

#include "TGlowna.h"

#include <QTabWidget>

using velmora::editor::TGlowna;

namespace velmora::gui {

QTabWidget* reviewTab(TGlowna& window) {
    if (auto* tab = window.pages()->findChild<QTabWidget*>(QStringLiteral("Przeglad")))
        return tab;
    auto* tab = new QTabWidget;
    tab->setObjectName(QStringLiteral("Przeglad"));
    tab->setDocumentMode(true);
    window.pages()->addTab(tab, QStringLiteral("Sprawdzanie i mapa"));
    return tab;
}

void addReviewPage(TGlowna& window, QWidget* page, const QString& title) {
    reviewTab(window)->addTab(page, title);
}

void showReviewPage(TGlowna& window, QWidget* page) {
    QTabWidget* tab = reviewTab(window);
    window.pages()->setCurrentWidget(tab);
    tab->setCurrentWidget(page);
}

} // namespace velmora::gui
