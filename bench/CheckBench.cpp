// Speed of the author's tools on a large generated game: the checker and the statistics beside
// the floor of reading the file's bytes once. The checker reads the bytes once and lays every
// text out on the screen model, so it should stay within a small multiple of the floor.
#include "Checker.h"
#include "GameGenerator.h"
#include "GameStats.h"

#include "ProfileStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

const std::string& game(int paragraphs) {
    static std::map<int, std::string> games;
    auto& bytes = games[paragraphs];
    if (bytes.empty())
        bytes = velmora::gen::generateGame({paragraphs, 7});
    return bytes;
}

// The game written to a file in the temporary folder, once per size.
std::string gameFile(int paragraphs) {
    const auto path = (std::filesystem::temp_directory_path() /
                       ("velmora-check-bench-" + std::to_string(paragraphs) + ".pgt"))
                          .string();
    static std::map<int, bool> written;
    if (!written[paragraphs]) {
        velmora::gen::writeGame(path, {paragraphs, 7});
        written[paragraphs] = true;
    }
    return path;
}

// The floor: reading the file's bytes once, which the checker does too.
void Floor_ReadFile(benchmark::State& state) {
    const auto path = gameFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::readFileBytes(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(game(static_cast<int>(state.range(0))).size()));
}

void Check_File(benchmark::State& state) {
    const auto path = gameFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::check::checkFile(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(game(static_cast<int>(state.range(0))).size()));
}

void Stats_Game(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::gameStats(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(Floor_ReadFile)->ArgName("paragraphs")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Check_File)->ArgName("paragraphs")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Stats_Game)->ArgName("paragraphs")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
