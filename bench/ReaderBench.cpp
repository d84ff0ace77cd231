// The two readers of a game's paragraphs, side by side, on large generated games: why both stay.
//   - GameScan, the tools' reader: one pass over the whole file, every header and entry kept
//     with its line number (the checker's findings, renumbering's and replacing's in-place
//     edits need them), the values of every section at hand;
//   - ProfileStore over ProfileDocument, the player's reader: a paragraph is found by scanning
//     for its header only, kept while the file is unchanged; no line numbers.
// Each is timed at the other's job: every section's choices (the tools' read) and one
// paragraph's choices (the player's read at each move).
#include "BenchGames.h"
#include "Choices.h"
#include "GameScan.h"

#include "ProfileDocument.h"
#include "ProfileStore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& game(int paragraphs) {
    return velmora::bench::game(paragraphs, 11);
}
std::string gameFile(int paragraphs) {
    return velmora::bench::gameFile("velmora-reader-bench", paragraphs, 11);
}

// The tools' read: every section's offered choices.
void WholeGame_Scan(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const velmora::GameScan scan(bytes);
        int offered = 0;
        for (const auto& s : scan.sections())
            for (const auto& c : velmora::GameScan::choices(s))
                offered += c.offered();
        benchmark::DoNotOptimize(offered);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void WholeGame_Document(benchmark::State& state) {
    const auto& bytes = game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const velmora::ProfileDocument doc{std::string(bytes)};
        int offered = 0;
        for (const auto& name : doc.sectionNames())
            for (const auto& c : velmora::game::sectionChoices(
                     [&](std::string_view key) { return doc.value(name, key); }))
                offered += c.offered();
        benchmark::DoNotOptimize(offered);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The player's read at a move: one paragraph in the middle of the game, the file unchanged.
void OneParagraph_Store(benchmark::State& state) {
    const int paragraphs = static_cast<int>(state.range(0));
    const velmora::ProfileStore store(gameFile(paragraphs));
    const std::string name = velmora::game::sectionName(paragraphs / 2);
    for (auto _ : state) {
        const auto section = store.ReadSection(name);
        benchmark::DoNotOptimize(velmora::game::sectionChoices(
            [&](std::string_view key) { return section.value(key); }));
    }
}

// The same read through a fresh scan of the file's bytes (as the tools read it).
void OneParagraph_Scan(benchmark::State& state) {
    const int paragraphs = static_cast<int>(state.range(0));
    const auto path = gameFile(paragraphs);
    const std::string name = velmora::game::sectionName(paragraphs / 2);
    for (auto _ : state) {
        const auto bytes = velmora::readFileBytes(path);
        const velmora::GameScan scan(*bytes);
        benchmark::DoNotOptimize(velmora::GameScan::choices(*scan.find(name)));
    }
}

} // namespace

BENCHMARK(WholeGame_Scan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeGame_Document)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneParagraph_Store)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneParagraph_Scan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
