// Speed of the author's tools on a large generated game: the checker and the statistics beside
// the floor of reading the file's bytes once. The checker reads the bytes once and lays every
// text out on the screen model, so it should stay within a small multiple of the floor.
#include "BenchGames.h"
#include "Checker.h"
#include "GameStats.h"

#include "ProfileStore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& game(int paragraphs) {
    return velmora::bench::game(paragraphs, 7);
}
std::string gameFile(int paragraphs) {
    return velmora::bench::gameFile("velmora-check-bench", paragraphs, 7);
}

// The floor: reading the file's bytes once, which the checker does too.
void Floor_ReadFile(benchmark::State& state) {
    const auto path = gameFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::readFileBytes(path));
    state.SetBytesProcessed(
        state.iterations() *
        static_cast<std::int64_t>(game(static_cast<int>(state.range(0))).size()));
}

void Check_File(benchmark::State& state) {
    const auto path = gameFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::check::checkFile(path));
    state.SetBytesProcessed(
        state.iterations() *
        static_cast<std::int64_t>(game(static_cast<int>(state.range(0))).size()));
}

void Stats_Game(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::gameStats(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(Floor_ReadFile)
    ->ArgName("paragraphs")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Check_File)->ArgName("paragraphs")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Stats_Game)->ArgName("paragraphs")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
