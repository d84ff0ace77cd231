#include "MapPage.h"

#include "EditorDialogs.h"
#include "EditorHost.h"
#include "FilePath.h"
#include "GameText.h"
#include "LatestJob.h"
#include "OutputRule.h"
#include "ProfileStore.h"
#include "StoryDot.h"
#include "StoryLayout.h"
#include "StoryMap.h"
#include "StoryMapView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

using namespace velmora::story;
using velmora::editor::EditorHost;
using velmora::gui::StoryMapView;

namespace {

using velmora::gui::fromGame;

QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

MapPage::MapPage(EditorHost& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("MapaStrona"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    auto* refreshButton = button(this, "MapaOdswiez", QStringLiteral("Odśwież"),
                                 QStringLiteral("Czyta mapę z pliku"));
    auto* fitButton = button(this, "MapaDopasuj", QStringLiteral("Dopasuj"),
                             QStringLiteral("Pokazuje całą mapę (klawisz 0)"));
    auto* inButton = button(this, "MapaPowieksz", QStringLiteral("+"),
                            QStringLiteral("Powiększa mapę (kółko myszy, klawisz +)"));
    auto* outButton = button(this, "MapaPomniejsz", QStringLiteral("−"),
                             QStringLiteral("Pomniejsza mapę (kółko myszy, klawisz -)"));
    m_export = button(this, "MapaEksportuj", QStringLiteral("Eksportuj…"),
                      QStringLiteral("Zapisuje widoczną mapę jako obraz SVG albo tekst DOT"));
    m_export->setEnabled(false);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("MapaOpis"));
    row->addWidget(refreshButton);
    row->addWidget(fitButton);
    row->addWidget(inButton);
    row->addWidget(outButton);
    row->addWidget(m_export);
    row->addSpacing(8);
    row->addWidget(m_summary, 1);
    column->addLayout(row);
    m_view = new StoryMapView(this);
    m_view->setObjectName(QStringLiteral("Mapa"));
    column->addWidget(m_view, 1);
    m_job = new velmora::gui::LatestJob(this);
    m_job->setErrorHandler([this](const std::exception_ptr& error) {
        m_reading = false;
        m_wanted = m_centre;
        m_summary->setText(QStringLiteral("Nie można ułożyć mapy"));
        m_window.guard([&] { std::rethrow_exception(error); });
        emit mapShown();
    });
    m_exportJob = new velmora::gui::LatestJob(this);
    m_exportJob->setErrorHandler([this](const std::exception_ptr& error) {
        m_window.guard([&] { std::rethrow_exception(error); });
        emit exported();
    });

    connect(refreshButton, &QToolButton::clicked, this, &MapPage::refresh);
    connect(m_export, &QToolButton::clicked, this, &MapPage::EksportujClick);
    connect(fitButton, &QToolButton::clicked, m_view, &StoryMapView::fitAll);
    connect(inButton, &QToolButton::clicked, m_view, [this] { m_view->zoomBy(1.25); });
    connect(outButton, &QToolButton::clicked, m_view, [this] { m_view->zoomBy(0.8); });
    // Queued: a click may redraw the map, which must not delete the item under the mouse while
    // the view still handles its event.
    connect(
        m_view, &StoryMapView::boxClicked, this,
        [this](std::size_t box) { boxClicked(box, false); }, Qt::QueuedConnection);
    connect(
        m_view, &StoryMapView::boxOpened, this, [this](std::size_t box) { boxClicked(box, true); },
        Qt::QueuedConnection);

    connect(&m_window, &EditorHost::currentFileChanged, this, &MapPage::fileChanged);
    connect(&m_window, &EditorHost::gameFileWritten, this, &MapPage::fileChanged);
    connect(&m_window, &EditorHost::paragraphSelected, this, &MapPage::centreOn);
    m_summary->setText(QStringLiteral("Brak otwartego pliku"));
}

MapPage* MapPage::install(EditorHost& window) {
    auto* page = new MapPage(window);
    window.addReviewPage(page, QStringLiteral("Mapa"));
    return page;
}

// A map ready to draw, built off the UI thread.
struct MapPage::Ready {
    std::shared_ptr<const StoryGraph> graph; // none: the file could not be read, for `failure`
    std::string failure;
    bool neighbourhood = false;
    bool selected = false; // drawn around the selected paragraph (else from the start screen)
    std::size_t centre = 0;
    Drawing drawing;
    Layout layout;
    std::vector<std::string> sections; // the section of every node of the drawn graph
};

std::shared_ptr<LayoutCancel> MapPage::renew(std::shared_ptr<LayoutCancel>& slot) {
    if (slot)
        slot->cancel();
    slot = std::make_shared<LayoutCancel>();
    return slot;
}

MapPage::~MapPage() {
    // A running layout or export is ended, so the jobs below finish at once.
    if (m_layoutCancel)
        m_layoutCancel->cancel();
    if (m_exportCancel)
        m_exportCancel->cancel();
    // Before the members a job's answer would touch: waits for a running job, drops its answer.
    delete m_job;
    delete m_exportJob;
}

bool MapPage::busy() const {
    return m_job->busy();
}

bool MapPage::exporting() const {
    return m_exportJob->busy();
}

void MapPage::EksportujClick() {
    const Drawing& drawing = m_view->drawing();
    if (drawing.boxes.empty())
        return;
    const QFileInfo game(m_window.gameFilePath());
    const QString suggested = game.dir().filePath(game.completeBaseName() + QStringLiteral(".svg"));
    const QString target = m_window.dialogs().saveMapFile(this, suggested);
    if (target.isEmpty())
        return;
    const QString suffix = QFileInfo(target).suffix().toLower();
    const bool dot = suffix == QLatin1String("dot") || suffix == QLatin1String("gv");
    const std::string file = velmora::gui::nativePath(target);
    const std::string gameFile = velmora::gui::nativePath(m_window.gameFilePath());
    m_exportJob->start(
        [drawing, dot, file, gameFile, target, cancel = renew(m_exportCancel)] {
            const std::string text =
                dot ? toDot(drawing) : renderSvg(drawing, engineFor(drawing.boxes.size()), *cancel);
            try {
                // A map never replaces the game nor any other game file.
                velmora::writeDocument(gameFile, file, text);
            } catch (const velmora::WriteError& e) {
                throw std::runtime_error(QStringLiteral("Nie można zapisać mapy do pliku %1: %2.")
                                             .arg(target, QString::fromStdString(e.reason()))
                                             .toStdString());
            }
            return true;
        },
        [this, target](bool) {
            m_window.showStatus(QStringLiteral("Mapa zapisana: %1").arg(target));
            emit exported();
        });
}

QString MapPage::selectedNumber() const {
    return m_window.shownParagraph();
}

std::optional<std::size_t> MapPage::selectedNode() const {
    const QString number = selectedNumber();
    const auto bytes = velmora::gui::toGameExact(number);
    if (!m_graph || !bytes || number.isEmpty())
        return std::nullopt;
    return m_graph->find(*bytes);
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
    m_dirty = false;
    const QString path = m_window.gameFilePath();
    if (path.isEmpty()) {
        m_job->cancel();
        renew(m_layoutCancel);
        showNoMap(QStringLiteral("Brak otwartego pliku"));
        return;
    }
    if (!m_graph)
        m_summary->setText(QStringLiteral("Czytanie mapy…"));
    m_reading = true;
    const std::string file = velmora::gui::nativePath(path);
    const auto selected = velmora::gui::toGameExact(selectedNumber());
    m_job->start(
        [file, selected, cancel = renew(m_layoutCancel)] {
            Ready map;
            auto graph = loadStoryMap(file);
            if (!graph) {
                map.failure = velmora::readErrorFor(file).what();
                return map;
            }
            map.graph = std::make_shared<const StoryGraph>(std::move(*graph));
            const auto node = selected ? map.graph->find(*selected) : std::nullopt;
            map.neighbourhood = map.graph->paragraphCount() > kWholeMapLimit;
            map.selected = node.has_value();
            layOutAround(map, node.value_or(0), *cancel);
            return map;
        },
        [this](Ready map) { show(std::move(map)); });
}

void MapPage::layOutAround(Ready& map, std::size_t centre, LayoutCancel& cancel) {
    map.centre = centre;
    const StoryGraph shown = map.neighbourhood
                                 ? map.graph->neighbourhood(centre, kAroundDepth, kAroundNodes)
                                 : *map.graph;
    // Ranks count from the start screen for the whole game, so that the map keeps its shape
    // whatever is selected; a neighbourhood's centre is its node 0.
    map.drawing = drawingOf(shown, 0);
    map.layout = layOut(map.drawing, engineFor(map.drawing.boxes.size()), cancel);
    for (const auto& n : shown.nodes())
        map.sections.push_back(n.section);
}

void MapPage::drawAround(std::size_t centre) {
    m_wanted = centre;
    m_job->start(
        [graph = m_graph, centre, cancel = renew(m_layoutCancel)] {
            Ready map;
            map.graph = graph;
            map.neighbourhood = true;
            map.selected = true;
            layOutAround(map, centre, *cancel);
            return map;
        },
        [this](Ready map) { show(std::move(map)); });
}

void MapPage::showNoMap(const QString& summary) {
    m_reading = false;
    velmora::gui::releaseOffThread(std::exchange(m_graph, nullptr));
    m_view->clearMap();
    m_export->setEnabled(false);
    m_summary->setText(summary);
    emit mapShown();
}

void MapPage::show(Ready map) {
    if (!map.graph) {
        showNoMap(QString::fromStdString(map.failure));
        return;
    }
    m_reading = false;
    velmora::gui::releaseOffThread(std::exchange(m_graph, std::move(map.graph)));
    m_export->setEnabled(true);
    m_neighbourhood = map.neighbourhood;
    m_centre = m_wanted = map.centre;
    m_view->showMap(map.drawing, map.layout);
    m_shownSections = std::move(map.sections);
    const std::size_t box = m_view->boxOfNode(m_neighbourhood ? 0 : m_centre);
    m_view->highlight(map.selected ? box : kNone, true);
    if (!map.selected)
        m_view->fitAll();

    if (m_neighbourhood)
        m_summary->setText(QStringLiteral("Otoczenie paragrafu %1 (paragrafów w grze: %2)")
                               .arg(fromGame(m_graph->nodes()[m_centre].section))
                               .arg(m_graph->paragraphCount()));
    else
        m_summary->setText(QStringLiteral("Cała gra: paragrafów: %1, wyborów: %2")
                               .arg(m_graph->paragraphCount())
                               .arg(m_graph->choices().size()));
    emit mapShown();
    // The selection may have moved while the map was laid out.
    const auto node = selectedNode();
    if (node.value_or(0) != m_centre || node.has_value() != map.selected)
        centreOn(selectedNumber());
}

void MapPage::centreOn(const QString& number) {
    if (!isVisible() || !m_graph || m_reading)
        return; // drawn around the selection when the page is next shown, or the file is read
    const auto bytes = velmora::gui::toGameExact(number);
    const auto node = bytes && !number.isEmpty() ? m_graph->find(*bytes) : std::nullopt;
    if (!node) {
        m_view->highlight(kNone, false);
        return;
    }
    if (!m_neighbourhood) {
        m_view->highlight(m_view->boxOfNode(*node), true);
        return;
    }
    if (*node == m_wanted)
        return;
    drawAround(*node);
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
    // A click only points at the box; opening it loads the paragraph (asking first about
    // unsaved fields of the one shown) and shows it.
    m_view->highlight(index, !open);
    if (open && m_window.selectParagraph(number))
        m_window.showTab(EditorHost::Tab::Paragraphs);
}
