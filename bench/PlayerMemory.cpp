// velmora_player_memory GAME [STEPS]: plays GAME as the player does (the title block, the start
// screen, then STEPS choices, default 500, picked by a fixed seed) and prints the peak resident
// memory of the process in kilobytes. bench/report.py compares a large game with a small one.
#include "Engine.h"
#include "GameGenerator.h"
#include "Memory.h"
#include "ProfileStore.h"

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

int main(int argc, char** argv) {
    velmora::keepFreedMemory();
    if (argc < 2) {
        std::fprintf(stderr, "Usage: velmora_player_memory GAME [STEPS]\n");
        return 2;
    }
    const int steps = argc > 2 ? std::atoi(argv[2]) : 500;
    const velmora::ProfileStore store(argv[1]);
    velmora::Engine engine(store);
    engine.readTitleBlock();
    engine.LadujParagraf(0);
    velmora::gen::Random random(9);
    for (int i = 0; i < steps; ++i) {
        std::vector<std::int32_t> targets;
        for (int k = 1; k <= 4; ++k)
            if (engine.hasChoice(k) && engine.ChoiceTargets[k - 1] != -1 &&
                engine.ChoiceTargets[k - 1] != -2)
                targets.push_back(engine.ChoiceTargets[k - 1]);
        const std::int32_t next = targets.empty() ? 0
                                                  : targets[static_cast<std::size_t>(random.between(
                                                        0, std::int64_t(targets.size()) - 1))];
        engine.LadujParagraf(next);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
