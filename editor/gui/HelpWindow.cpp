#include "HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

namespace velmora::gui {
namespace {
// The anchor of the list of topics in Pomoc.html.
constexpr const char* kTopics = "tematy";

// A browser that fills the marked place of each page it loads (HelpWindow::setInsert).
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QString mark;
    QString insert;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || mark.isEmpty())
            return resource;
        QString page = resource.typeId() == QMetaType::QByteArray
                           ? QString::fromUtf8(resource.toByteArray())
                           : resource.toString();
        if (!page.contains(mark))
            return resource;
        return page.replace(mark, insert);
    }
};
} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("OknoPomocy"));
    setWindowTitle(QStringLiteral("Pomoc - VelmoraZadev"));
    resize(640, 560);

    m_browser = new HelpBrowser(this);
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

void HelpWindow::setInsert(const QString& mark, const QString& html) {
    auto* browser = static_cast<HelpBrowser*>(m_browser);
    browser->mark = mark;
    browser->insert = html;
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
