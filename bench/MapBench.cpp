// Speed of the story map on generated games (every paragraph with four choices into the whole
// book: the hardest case for a layered layout).
//
// Targets: the map of a 300-paragraph game read, laid out and shown in under 1 s; on a
// 10,000-paragraph game no step of the editor's map (reading the saved file after a write,
// following a selection) blocks for more than 0.25 s, since such a game shows the neighbourhood
// of the selected paragraph only.
//
// The editor's steps run in a real editor window on the offscreen platform.
#include "EditorDialogs.h"
#include "GameGenerator.h"
#include "MapPage.h"
#include "StoryLayout.h"
#include "StoryMap.h"
#include "StoryMapView.h"
#include "TGlowna.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

namespace {

using namespace velmora::story;

const std::string& game(int paragraphs) {
    static std::map<int, std::string> games;
    auto& bytes = games[paragraphs];
    if (bytes.empty())
        bytes = velmora::gen::generateGame({paragraphs, 11});
    return bytes;
}

std::string gameFile(int paragraphs) {
    const auto path = (std::filesystem::temp_directory_path() /
                       ("velmora-map-bench-" + std::to_string(paragraphs) + ".pgt"))
                          .string();
    static std::map<int, bool> written;
    if (!written[paragraphs]) {
        velmora::gen::writeGame(path, {paragraphs, 11});
        written[paragraphs] = true;
    }
    return path;
}

// The graph with the checker's findings, from the bytes.
void Map_Graph(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(storyMapOf(bytes));
}

// The whole map laid out by dot.
void Map_LayoutWhole(benchmark::State& state) {
    const auto graph = storyMapOf(game(static_cast<int>(state.range(0))));
    const auto drawing = drawingOf(graph);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOut(drawing, Engine::Dot));
}

// A neighbourhood of the editor's size, cut and laid out.
void Map_LayoutNeighbourhood(benchmark::State& state) {
    const auto graph = storyMapOf(game(static_cast<int>(state.range(0))));
    std::size_t centre = 1;
    for (auto _ : state) {
        const auto cut = graph.neighbourhood(centre, kAroundDepth, kAroundNodes);
        benchmark::DoNotOptimize(layOut(drawingOf(cut), Engine::Dot));
        centre = centre * 7 % graph.nodes().size() + 1;
    }
}

// The SVG of the whole map, as velmora graph --format svg writes it.
void Map_Svg(benchmark::State& state) {
    const auto graph = storyMapOf(game(static_cast<int>(state.range(0))));
    const auto drawing = drawingOf(graph);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderSvg(drawing, engineFor(drawing.boxes.size())));
}

// The open dialog answers with the bench's game; nothing else is asked.
class BenchDialogs : public QtEditorDialogs {
public:
    QString file;
    QString openGameFile(QWidget*) override { return file; }
};

// Times each pass of a loop and reports the longest as the counter "max_ms": the editor must
// never block for long, so the worst pass counts, not the mean.
class WorstPass {
public:
    void start() { m_start = std::chrono::steady_clock::now(); }
    void stop() {
        const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - m_start;
        m_worst = std::max(m_worst, d.count());
    }
    void report(benchmark::State& state) const { state.counters["max_ms"] = m_worst; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_worst = 0;
};

struct EditorWithMap {
    BenchDialogs dialogs;
    std::unique_ptr<TGlowna> window;
    MapPage* page = nullptr;

    explicit EditorWithMap(int paragraphs) {
        dialogs.file = QString::fromStdString(gameFile(paragraphs));
        window = std::make_unique<TGlowna>(dialogs, QStringLiteral("/tmp/VelmoraEdit"));
        page = MapPage::install(*window);
        window->show();
        window->OtworzClick();
        window->pages()->setCurrentIndex(3);
        QApplication::processEvents();
    }
};

// The editor's map read again from the saved file, drawn and painted: what every write costs
// while the map is shown.
void Editor_MapRefresh(benchmark::State& state) {
    EditorWithMap e(static_cast<int>(state.range(0)));
    WorstPass worst;
    for (auto _ : state) {
        worst.start();
        e.page->refresh();
        benchmark::DoNotOptimize(e.page->view()->viewport()->grab());
        worst.stop();
    }
    worst.report(state);
}

// A paragraph selected on the "Paragrafy" tab while the map is shown: the map follows it (for a
// large game, the neighbourhood of the new paragraph is cut and laid out).
void Editor_MapFollowSelection(benchmark::State& state) {
    const int paragraphs = static_cast<int>(state.range(0));
    EditorWithMap e(paragraphs);
    auto* selector = e.window->findChild<QComboBox*>(QStringLiteral("NumerParagrafu"));
    int number = 1;
    WorstPass worst;
    for (auto _ : state) {
        number = number * 37 % paragraphs + 1;
        worst.start();
        selector->setEditText(QString::number(number));
        benchmark::DoNotOptimize(e.page->view()->viewport()->grab());
        worst.stop();
    }
    worst.report(state);
}

BENCHMARK(Map_Graph)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_LayoutWhole)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Map_LayoutNeighbourhood)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Map_Svg)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_MapRefresh)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Editor_MapFollowSelection)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
