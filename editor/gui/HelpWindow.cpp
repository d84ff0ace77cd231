#include "HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora::gui {
namespace {
// The anchor of the list of topics in Pomoc.html.
constexpr const char* kTopics = "tematy";
} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("OknoPomocy"));
    setWindowTitle(QStringLiteral("Pomoc - VelmoraZadev"));
    resize(640, 560);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("TekstPomocy"));
    m_browser->setOpenExternalLinks(true);

    auto* topics = new QPushButton(QStringLiteral("Tematy pomocy"), this);
    topics->setObjectName(QStringLiteral("Tematy"));
    auto* back = new QPushButton(QStringLiteral("Wstecz"), this);
    back->setObjectName(QStringLiteral("Wstecz"));
    back->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("Zamknij"));
    connect(topics, &QPushButton::clicked, this,
            [this] { m_browser->scrollToAnchor(QLatin1String(kTopics)); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(topics);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
}

void HelpWindow::showTopics(const QString& file) {
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(QLatin1String(kTopics));
    m_browser->setSource(url);
    m_browser->scrollToAnchor(QLatin1String(kTopics));
    show();
    raise();
    activateWindow();
}

} // namespace velmora::gui
