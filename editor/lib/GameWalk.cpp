/*
 * Plays random games on the player's Engine over a ProfileStore, then scans the same file once to
 * list the visible paragraph sections that no run entered. The engine's onEnd raises a flag that
 * each step checks, and onLoad turns a saved-game target into the start screen.
 */
#include "GameWalk.h"

#include "Engine.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileStore.h"

#include <random>
#include <set>

namespace velmora {

WalkReport walkGame(const std::string& path, const WalkOptions& options) {
    const ProfileStore store(path);
    Engine engine(store, options.columns);
    engine.readTitleBlock();
    bool ended = false;
    engine.onEnd = [&] { ended = true; };
    engine.onLoad = [&] { engine.LadujParagraf(game::kTargetStart); };

    std::mt19937_64 rng(options.seed);
    WalkReport report;
    report.runs = std::max(0, options.runs);
    for (int run = 0; run < report.runs; ++run) {
        std::set<std::int32_t> reached;
        // Loading may end the game through onEnd; an ending target then counts as no visit.
        const auto enter = [&](std::int32_t target) {
            engine.LadujParagraf(target);
            if (ended)
                return;
            ++report.visits[engine.CurrentParagraph];
            reached.insert(engine.CurrentParagraph);
            if (engine.Inventory.size() > report.longestInventory.size())
                report.longestInventory = engine.Inventory;
        };
        // The flag outlives a run, so each run clears it before its start.
        ended = false;
        enter(game::kTargetStart);
        int steps = 0;
        for (; steps < options.maxSteps; ++steps) {
            std::vector<int> offered;
            for (int k = 1; k <= game::kChoices; ++k)
                if (engine.hasChoice(k))
                    offered.push_back(k);
            if (offered.empty()) {
                ++report.stuck;
                ++report.stuckAt[engine.CurrentParagraph];
                break;
            }
            // Choices are numbered from 1: with 2 and 4 offered, a draw of 7 takes offered[1],
            // which is choice 4 with target ChoiceTargets[3].
            const int k = offered[rng() % offered.size()];
            const std::int32_t from = engine.CurrentParagraph;
            enter(engine.ChoiceTargets[k - 1]);
            if (ended) {
                ++report.ended;
                ++report.endings[from];
                break;
            }
        }
        // Ended and stuck runs break out before the limit, so only an exhausted loop counts here.
        if (steps == options.maxSteps)
            ++report.looped;
        for (const auto n : reached)
            ++report.runsReaching[n];
    }

    if (const auto bytes = readFileBytes(path)) {
        const GameScan scan(*bytes);
        for (const auto& s : scan.sections()) {
            if (!s.visible)
                continue;
            const auto n = playerParagraphNumber(s.name);
            // The end and saved-game targets never enter a paragraph, so sections with those
            // numbers are left out.
            if (n && *n != game::kTargetEnd && *n != game::kTargetLoad && !report.visits.count(*n))
                report.neverReached.emplace_back(s.name);
        }
    }
    return report;
}

} // namespace velmora
