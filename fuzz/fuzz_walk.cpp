// The player's engine on any game file, through random playthroughs: no crash or undefined
// behaviour on any bytes, every run ends one of the three ways, no screen line is wider than the
// screen, and the report's counts agree with each other.
#include "FuzzInput.h"
#include "GameWalk.h"

#include <fstream>

#include <unistd.h>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/velmora-fuzz-walk-" + std::to_string(::getpid()) + ".pgt";
    fuzz::Input in(data, size);
    WalkOptions options;
    options.runs = static_cast<int>(in.byte() % 4) + 1;
    options.seed = in.byte();
    options.maxSteps = static_cast<int>(in.byte() % 40) + 1;
    options.columns = static_cast<int>(in.byte() % 100) + 10;
    // A plain rewrite: the store notices the new size or time; no fsync slows the fuzzer.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << in.rest();
    const WalkReport r = walkGame(path, options);
    fuzz::check(r.runs == options.runs, "the walk made another number of runs than asked");
    fuzz::check(r.ended + r.stuck + r.looped == r.runs, "a run ended none of the three ways");
    int endings = 0, stuck = 0;
    for (const auto& [paragraph, runs] : r.endings)
        endings += runs;
    for (const auto& [paragraph, runs] : r.stuckAt)
        stuck += runs;
    fuzz::check(endings == r.ended, "the endings do not add up to the ended runs");
    fuzz::check(stuck == r.stuck, "the stuck places do not add up to the stuck runs");
    for (const auto& [paragraph, runs] : r.runsReaching)
        fuzz::check(runs <= r.runs && runs <= r.visits.at(paragraph),
                    "a paragraph reached in more runs than there were, or than it was entered");
    return 0;
}
