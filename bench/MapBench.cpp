// Speed of the story map on generated games (every paragraph with four choices into the whole
// book: the hardest case for a layered layout).
//
// Targets: the map of a 300-paragraph game read, laid out and shown in under 1 s; on a
// 10,000-paragraph game no step of the editor's map (reading the saved file after a write,
// following a selection) blocks the window for more than 0.25 s: such a game shows the
// neighbourhood of the selected paragraph only, and the reading and layout run off the UI thread.
//
// The editor's steps run in a real editor window on the offscreen platform.
#include "BenchGames.h"
#include "CheckPage.h"
#include "EditorDialogs.h"
#include "MapPage.h"
#include "Memory.h"
#include "StoryLayout.h"
#include "StoryMap.h"
#include "StoryMapView.h"
#include "TGlowna.h"
#include "UiTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

using velmora::bench::TimedApplication;
using velmora::editor::TGlowna;

namespace {

using namespace velmora::story;

const std::string& game(int paragraphs) {
    return velmora::bench::game(paragraphs, 11);
}
std::string gameFile(int paragraphs) {
    return velmora::bench::gameFile("velmora-map-bench", paragraphs, 11);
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

// The longest stretch the UI thread works without going back to the event loop, which is what a
// user feels as the window not answering, reported as the counter "max_ms": the editor must never
// block for long, so the worst stretch counts, not the mean. Stretches are the handling of one
// event, and the bench's own direct calls.
class UiBlocking {
public:
    UiBlocking() { TimedApplication::get().takeLongest(); }
    // One pass: `step` (a direct call, timed as one stretch), the event loop until `wait` returns
    // (its events timed by the application), then painting `shown` (timed as one stretch).
    template <class Step, class Wait> void pass(Step step, Wait wait, QWidget* shown) {
        time(step);
        wait();
        time([shown] { benchmark::DoNotOptimize(shown->grab()); });
    }
    void report(benchmark::State& state) {
        m_worst = std::max(m_worst, TimedApplication::get().takeLongest());
        state.counters["max_ms"] = m_worst;
    }

private:
    template <class Step> void time(Step step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double, std::milli> d =
            std::chrono::steady_clock::now() - start;
        m_worst = std::max(m_worst, d.count());
    }

    double m_worst = 0;
};

// Runs the event loop until a page has shown what it reads off the UI thread (the map, the
// checker's list): `done` is the signal it gives then.
template <class Page, class Signal> void waitFor(Page& page, Signal done) {
    if (!page.busy())
        return;
    QEventLoop loop;
    QObject::connect(&page, done, &loop, &QEventLoop::quit);
    loop.exec();
}
void waitForMap(MapPage& page) {
    waitFor(page, &MapPage::mapShown);
}
void waitForCheck(CheckPage& page) {
    waitFor(page, &CheckPage::checked);
}

struct EditorWithMap {
    BenchDialogs dialogs;
    std::unique_ptr<TGlowna> window;
    MapPage* page = nullptr;
    CheckPage* check = nullptr;

    explicit EditorWithMap(int paragraphs) {
        dialogs.file = QString::fromStdString(gameFile(paragraphs));
        window = std::make_unique<TGlowna>(dialogs, QStringLiteral("/tmp/VelmoraEdit"));
        check = CheckPage::install(window->host());
        page = MapPage::install(window->host());
        window->show();
        window->OtworzClick();
        window->host().showReviewPage(page);
        QApplication::processEvents();
        waitForMap(*page);
    }
};

// The editor's map read again from the saved file, laid out, drawn and painted: what every write
// costs while the map is shown. The time is until the new map is painted; max_ms the longest the
// window did not answer meanwhile.
void Editor_MapRefresh(benchmark::State& state) {
    EditorWithMap e(static_cast<int>(state.range(0)));
    UiBlocking worst;
    for (auto _ : state)
        worst.pass([&] { e.page->refresh(); }, [&] { waitForMap(*e.page); },
                   e.page->view()->viewport());
    worst.report(state);
}

// A paragraph selected on the "Paragrafy" tab while the map is shown: the map follows it (for a
// large game, the neighbourhood of the new paragraph is cut and laid out).
void Editor_MapFollowSelection(benchmark::State& state) {
    const int paragraphs = static_cast<int>(state.range(0));
    EditorWithMap e(paragraphs);
    auto* selector = e.window->findChild<QComboBox*>(QStringLiteral("NumerParagrafu"));
    int number = 1;
    UiBlocking worst;
    for (auto _ : state) {
        number = number * 37 % paragraphs + 1;
        worst.pass([&] { selector->setEditText(QString::number(number)); },
                   [&] { waitForMap(*e.page); }, e.page->view()->viewport());
    }
    worst.report(state);
}

// The checker's list checked again and filled: what every write costs while the list is shown.
// The time is until the list is filled and painted; max_ms as above.
void Editor_CheckRefresh(benchmark::State& state) {
    EditorWithMap e(static_cast<int>(state.range(0)));
    e.window->host().showReviewPage(e.check);
    QApplication::processEvents();
    waitForCheck(*e.check);
    auto* list = e.window->findChild<QWidget*>(QStringLiteral("Uwagi"));
    UiBlocking worst;
    for (auto _ : state)
        worst.pass([&] { e.check->SprawdzClick(); }, [&] { waitForCheck(*e.check); }, list);
    state.counters["findings"] = static_cast<double>(e.check->findings().size());
    worst.report(state);
}

BENCHMARK(Map_Graph)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_LayoutWhole)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Map_LayoutNeighbourhood)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Map_Svg)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_MapRefresh)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Editor_MapFollowSelection)
    ->Arg(300)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(Editor_CheckRefresh)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    velmora::keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
