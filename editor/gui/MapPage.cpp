#include "MapPage.h"

#include "Cp1250.h"
#include "ReviewTab.h"
#include "StoryLayout.h"
#include "StoryMap.h"
#include "StoryMapView.h"
#include "TGlowna.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace velmora::story;
using velmora::gui::StoryMapView;

namespace {

QString fromGame(const std::string& bytes) {
    return QString::fromStdString(velmora::cp1250::toUtf8(bytes));
}

QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

MapPage::MapPage(TGlowna& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("MapaStrona"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    auto* refreshButton =
        button(this, "MapaOdswiez", QStringLiteral("Odśwież"), QStringLiteral("Czyta mapę z pliku"));
    auto* fitButton = button(this, "MapaDopasuj", QStringLiteral("Dopasuj"),
                             QStringLiteral("Pokazuje całą mapę (klawisz 0)"));
    auto* inButton = button(this, "MapaPowieksz", QStringLiteral("+"),
                            QStringLiteral("Powiększa mapę (kółko myszy, klawisz +)"));
    auto* outButton = button(this, "MapaPomniejsz", QStringLiteral("−"),
                             QStringLiteral("Pomniejsza mapę (kółko myszy, klawisz -)"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("MapaOpis"));
    row->addWidget(refreshButton);
    row->addWidget(fitButton);
    row->addWidget(inButton);
    row->addWidget(outButton);
    row->addSpacing(8);
    row->addWidget(m_summary, 1);
    column->addLayout(row);
    m_view = new StoryMapView(this);
    m_view->setObjectName(QStringLiteral("Mapa"));
    column->addWidget(m_view, 1);

    connect(refreshButton, &QToolButton::clicked, this, &MapPage::refresh);
    connect(fitButton, &QToolButton::clicked, m_view, &StoryMapView::fitAll);
    connect(inButton, &QToolButton::clicked, m_view, [this] { m_view->zoomBy(1.25); });
    connect(outButton, &QToolButton::clicked, m_view, [this] { m_view->zoomBy(0.8); });
    // Queued: a click may redraw the map, which must not delete the item under the mouse while
    // the view still handles its event.
    connect(m_view, &StoryMapView::boxClicked, this,
            [this](std::size_t box) { boxClicked(box, false); }, Qt::QueuedConnection);
    connect(m_view, &StoryMapView::boxOpened, this,
            [this](std::size_t box) { boxClicked(box, true); }, Qt::QueuedConnection);

    connect(&m_window, &TGlowna::currentFileChanged, this, &MapPage::fileChanged);
    connect(&m_window, &TGlowna::gameFileWritten, this, &MapPage::fileChanged);
    if (auto* selector = m_window.findChild<QComboBox*>(QStringLiteral("NumerParagrafu")))
        connect(selector, &QComboBox::editTextChanged, this, &MapPage::centreOn);
    m_summary->setText(QStringLiteral("Brak otwartego pliku"));
}

MapPage* MapPage::install(TGlowna& window) {
    auto* page = new MapPage(window);
    velmora::gui::addReviewPage(window, page, QStringLiteral("Mapa"));
    return page;
}

QString MapPage::selectedNumber() const {
    const auto* selector = m_window.findChild<QComboBox*>(QStringLiteral("NumerParagrafu"));
    return selector ? selector->currentText() : QString();
}

void MapPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_dirty)
        refresh();
    else
        centreOn(selectedNumber());
}

void MapPage::fileChanged() {
    m_dirty = true;
    if (isVisible())
        refresh();
}

void MapPage::refresh() {
    m_window.guard([this] {
        m_dirty = false;
        m_graph.reset();
        m_view->clearMap();
        const QString path = m_window.gameFilePath();
        if (path.isEmpty()) {
            m_summary->setText(QStringLiteral("Brak otwartego pliku"));
            return;
        }
        m_graph = loadStoryMap(QFile::encodeName(path).toStdString());
        if (!m_graph) {
            m_summary->setText(QStringLiteral("Nie można odczytać pliku"));
            return;
        }
        const auto selected = velmora::cp1250::fromUtf8(selectedNumber().toStdString());
        const auto node = selected ? m_graph->find(*selected) : std::nullopt;
        m_neighbourhood = m_graph->paragraphCount() > kWholeMapLimit;
        draw(node.value_or(0));
        if (!node)
            m_view->fitAll();
    });
}

void MapPage::draw(std::size_t centre) {
    m_centre = centre;
    const StoryGraph shown =
        m_neighbourhood ? m_graph->neighbourhood(centre, kAroundDepth, kAroundNodes) : *m_graph;
    // Ranks count from the start screen for the whole game, so that the map keeps its shape
    // whatever is selected; a neighbourhood's centre is its node 0.
    const Drawing drawing = drawingOf(shown, 0);
    const Layout layout = layOut(drawing, engineFor(drawing.boxes.size()));
    m_view->showMap(drawing, layout);
    // The drawing's boxes name nodes of `shown`; keep their section names for clicks.
    m_shownSections.clear();
    for (const auto& n : shown.nodes())
        m_shownSections.push_back(n.section);
    const std::size_t box = m_view->boxOfNode(m_neighbourhood ? 0 : centre);
    m_view->highlight(centre == 0 && !m_neighbourhood ? kNone : box, true);

    const QString counts = QStringLiteral("paragrafów: %1, wyborów: %2")
                               .arg(m_graph->paragraphCount())
                               .arg(m_graph->choices().size());
    if (m_neighbourhood)
        m_summary->setText(QStringLiteral("Otoczenie paragrafu %1 (paragrafów w grze: %2)")
                               .arg(fromGame(m_graph->nodes()[centre].section))
                               .arg(m_graph->paragraphCount()));
    else
        m_summary->setText(QStringLiteral("Cała gra: %1").arg(counts));
}

void MapPage::centreOn(const QString& number) {
    if (!isVisible() || !m_graph) {
        return; // drawn around the selection when the page is next shown
    }
    const auto bytes = velmora::cp1250::fromUtf8(number.toStdString());
    const auto node = bytes && !number.isEmpty() ? m_graph->find(*bytes) : std::nullopt;
    if (!node) {
        m_view->highlight(kNone, false);
        return;
    }
    if (!m_neighbourhood) {
        m_view->highlight(m_view->boxOfNode(*node), true);
        return;
    }
    if (*node == m_centre)
        return;
    m_window.guard([&] { draw(*node); });
}

void MapPage::boxClicked(std::size_t index, bool open) {
    const auto& boxes = m_view->drawing().boxes;
    if (index >= boxes.size())
        return;
    const Box& box = boxes[index];
    QString number;
    if (box.kind == BoxKind::Missing)
        number = QString::number(box.number);
    else if (box.node < m_shownSections.size())
        number = fromGame(m_shownSections[box.node]);
    else
        return;
    m_view->highlight(index, false);
    m_window.selectParagraph(number);
    if (open) {
        auto* pages = m_window.pages();
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == QLatin1String("Paragrafy"))
                pages->setCurrentIndex(i);
    }
}
