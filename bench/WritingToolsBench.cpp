// The writing tools on a generated game of 10,000 paragraphs: finding a word in the whole game,
// planning and writing its replacement (one atomic write), the outline, and the preview of the
// reader's screen per keystroke (which models one paragraph, so the game's size does not enter).
#include "BenchGames.h"
#include "FindReplace.h"
#include "Outline.h"
#include "ScreenPreview.h"

#include "Cp1250.h"
#include "ProfileStore.h"

#ifdef VELMORA_BENCH_GUI
#include "Cp1250Input.h"
#include "GameText.h"
#include "PreviewWindow.h"

#include <QApplication>
#include <QTest>
#endif

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace velmora;

const std::string& game(int paragraphs) {
    return bench::game(paragraphs, 7);
}

findtext::Query smok() {
    findtext::Query q;
    q.text = "SMOK";
    q.ignoreCase = q.wholeWord = true;
    return q;
}

void Find_Game(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state)
        found = findtext::findInGame(bytes, smok()).size();
    state.counters["matches"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void Replace_Plan(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    const auto replacement = *cp1250::fromUtf8("wąż");
    for (auto _ : state)
        benchmark::DoNotOptimize(findtext::planReplace(bytes, smok(), replacement));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// Reading, planning and the one atomic write under the lock, as "velmora replace" makes them;
// the file is put back (untimed) before each.
void Replace_File(benchmark::State& state) {
    const auto path = bench::gameFile("velmora-writing-bench", static_cast<int>(state.range(0)), 7);
    const auto& bytes = game(static_cast<int>(state.range(0)));
    const auto replacement = *cp1250::fromUtf8("wąż");
    for (auto _ : state) {
        state.PauseTiming();
        writeFileAtomic(path, bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(findtext::replaceInFile(path, smok(), replacement));
    }
}

void Outline_Game(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(outline::outlineOf(bytes));
}

// A paragraph of about 600 characters, as an author types one.
std::string paragraphText() {
    std::string text;
    while (text.size() < 600)
        text += "Idziesz dalej korytarzem, a zimny wiatr niesie zapach dymu. ";
    return text;
}

void Preview_Draw(benchmark::State& state) {
    preview::Input in;
    in.title.header = {"Wyprawa", "-------", ""};
    in.paragraph.text = paragraphText();
    in.paragraph.labels = {"Dalej", "Wstecz", "", ""};
    in.inventory = "lina, mapa, ";
    for (auto _ : state) {
        in.paragraph.text.push_back('a'); // one more keystroke
        benchmark::DoNotOptimize(preview::draw(in));
    }
}

#ifdef VELMORA_BENCH_GUI
struct Source : gui::PreviewSource {
    const gui::ParagraphTextEdit* text = nullptr;
    preview::Input previewFields() const override {
        preview::Input in;
        in.title.header = {"Wyprawa", "-------", ""};
        in.paragraph.text = gui::toGame(text->text());
        in.paragraph.labels = {"Dalej", "Wstecz", "", ""};
        return in;
    }
};

// A key typed on the preview's desk: the shared document takes it, the screen model runs and the
// screen is painted again, as the author sees it.
void Preview_Keystroke(benchmark::State& state) {
    QWidget page;
    auto* box = new gui::ParagraphTextEdit(&page);
    box->setGeometry(8, 20, 553, 73);
    Source source;
    source.text = box;
    gui::PreviewWindow window(*box, source);
    box->setText(gui::fromGame(paragraphText()));
    page.show();
    window.show();
    window.editor()->setFocus();
    window.editor()->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QTest::keyClick(window.editor(), Qt::Key_A);
        window.screen()->repaint();
    }
}
BENCHMARK(Preview_Keystroke)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

BENCHMARK(Find_Game)->ArgName("paragraphs")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Replace_Plan)->ArgName("paragraphs")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Replace_File)->ArgName("paragraphs")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Outline_Game)->ArgName("paragraphs")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_Draw)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
#ifdef VELMORA_BENCH_GUI
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
