// Speed of the printed book on generated games: reading the game into the book's content,
// typesetting the PDF (hyphenation, links and bookmarks included), writing the EPUB, and
// renumbering (the target is 2,000 paragraphs printed in under 10 s).
#include "BenchGames.h"
#include "Book.h"
#include "BookEpub.h"
#include "BookPdf.h"
#include "Renumber.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

const std::string& game(int paragraphs) {
    return velmora::bench::game(paragraphs, 11);
}

void Book_Read(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::book::readBook(bytes));
}

void Book_Print(benchmark::State& state) {
    const auto content = velmora::book::readBook(game(static_cast<int>(state.range(0))));
    velmora::book::PrintOptions options;
    options.columns = static_cast<int>(state.range(1));
    std::int64_t size = 0;
    for (auto _ : state)
        size = velmora::book::printBook(content, options).size();
    state.counters["pdf_bytes"] = static_cast<double>(size);
}

void Book_Epub(benchmark::State& state) {
    const auto content = velmora::book::readBook(game(static_cast<int>(state.range(0))));
    std::size_t size = 0;
    for (auto _ : state)
        size = velmora::book::writeEpub(content).size();
    state.counters["epub_bytes"] = static_cast<double>(size);
}

void Book_Renumber(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::renumber::renumberGame(bytes, {true, 7, {1}}));
}

} // namespace

BENCHMARK(Book_Read)->ArgName("paragraphs")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Book_Print)
    ->ArgNames({"paragraphs", "columns"})
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Book_Epub)->ArgName("paragraphs")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Book_Renumber)
    ->ArgName("paragraphs")
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The fonts need a QGuiApplication; the offscreen platform needs no display.
    int qtArgc = 3;
    char name[] = "velmora_book_bench", option[] = "-platform", platform[] = "offscreen";
    char* qtArgv[] = {name, option, platform, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
