// Random playthroughs with the player's engine.
#include "GameWalk.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

std::string walkGame(const std::string& name) {
    return (std::filesystem::path(VELMORA_TEST_DATA) / "walk" / name / "game.pgt").string();
}

bool sameReport(const WalkReport& a, const WalkReport& b) {
    return a.runs == b.runs && a.ended == b.ended && a.stuck == b.stuck && a.looped == b.looped &&
           a.visits == b.visits && a.runsReaching == b.runsReaching && a.endings == b.endings &&
           a.stuckAt == b.stuckAt && a.neverReached == b.neverReached &&
           a.longestInventory == b.longestInventory;
}

TEST(GameWalk, TheSameSeedGivesTheSameReport) {
    const WalkOptions options{50, 1234, 40};
    const auto first = velmora::walkGame(walkGame("cycle"), options);
    const auto second = velmora::walkGame(walkGame("cycle"), options);
    EXPECT_TRUE(sameReport(first, second));
    // Another seed takes other paths through the same choices.
    const auto other = velmora::walkGame(walkGame("cycle"), WalkOptions{50, 99, 40});
    EXPECT_FALSE(sameReport(first, other));
}

TEST(GameWalk, ReachesEveryParagraphOfAStronglyConnectedGame) {
    const auto r = velmora::walkGame(walkGame("cycle"), WalkOptions{200, 7, 200});
    EXPECT_EQ(r.runs, 200);
    EXPECT_TRUE(r.neverReached.empty());
    for (const int n : {0, 1, 2, 3, 4})
        EXPECT_GT(r.visits.count(n), 0u) << n;
    EXPECT_EQ(r.runsReaching.at(0), 200) << "every run starts at the start screen";
    // The only ending is paragraph 4's -1 choice; nothing gets stuck.
    EXPECT_EQ(r.ended + r.looped, 200);
    EXPECT_GT(r.ended, 0);
    EXPECT_EQ(r.stuck, 0);
    EXPECT_EQ(r.endings.size(), 1u);
    EXPECT_EQ(r.endings.count(4), 1u);
    // "[a]" is added by 1 and taken by 3; "[b]" only ever added, so it piles up.
    const auto& inv = r.longestInventory;
    EXPECT_GE(inv.size(), 6u) << inv;
    EXPECT_NE(inv.find("[b]"), inv.rfind("[b]")) << inv;
}

TEST(GameWalk, ReportsWhereRunsGetStuck) {
    const auto r = velmora::walkGame(walkGame("stuck"), WalkOptions{10, 1, 100});
    EXPECT_EQ(r.stuck, 10);
    EXPECT_EQ(r.ended, 0);
    // Paragraph 5 does not exist: the player shows the error text without choices.
    EXPECT_EQ(r.stuckAt, (std::map<std::int32_t, int>{{5, 10}}));
    EXPECT_EQ(r.visits.at(5), 10);
}

TEST(GameWalk, StopsALoopAtTheStepLimit) {
    const auto r = velmora::walkGame(walkGame("loop"), WalkOptions{3, 1, 25});
    EXPECT_EQ(r.looped, 3);
    EXPECT_EQ(r.ended + r.stuck, 0);
    EXPECT_EQ(r.visits.at(1), 3 * 25);
    EXPECT_EQ(r.longestInventory, std::string(25, 'x'));
}

} // namespace
} // namespace velmora
