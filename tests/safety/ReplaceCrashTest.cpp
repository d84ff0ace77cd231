// A replacement across the whole game killed with SIGKILL at random moments: the game file is
// always the old file or the new one, and the next write goes through.
#include "Cp1250.h"
#include "FindReplace.h"
#include "GameGenerator.h"
#include "Processes.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

namespace velmora {
namespace {

using testing::Pipe;
using testing::TempFolder;

std::int64_t nanosecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1'000'000'000 + (now.tv_nsec - start.tv_nsec);
}

// Waits `ns` nanoseconds by spinning on the clock; it only picks when the kill lands and times
// nothing.
void pause(std::int64_t ns) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (nanosecondsSince(start) < ns) {
    }
}

TEST(ReplaceCrashSafety, killedReplaceLeavesTheOldFileOrTheNewOne) {
    constexpr int kRounds = 25;
    TempFolder folder;
    const std::string path = folder.file("gra.pgt");
    const std::string old = gen::generateGame({2000, 7});
    findtext::Query query;
    query.text = "smok";
    query.ignoreCase = query.wholeWord = true;
    const std::string replacement = *cp1250::fromUtf8("wąż");
    const std::string replaced = findtext::planReplace(old, query, replacement).result;
    ASSERT_NE(replaced, old) << "the generated game has no word to replace";

    // How long one replacement takes here, so that the kills land before, during and after it.
    writeFileAtomic(path, old);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    findtext::replaceInFile(path, query, replacement);
    const std::int64_t took = nanosecondsSince(start);

    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writeFileAtomic(path, old);
        gen::Random random(1000 + static_cast<std::uint64_t>(round));
        Pipe started;
        const pid_t child = testing::spawn([&] {
            started.closeRead();
            started.send(1);
            findtext::replaceInFile(path, query, replacement);
            return 0;
        });
        started.closeWrite();
        ASSERT_TRUE(started.receive());
        pause(random.between(0, 2 * took));
        ::kill(child, SIGKILL);
        const int status = testing::waitFor(child);
        ASSERT_TRUE(status == -SIGKILL || status == 0) << "replace ended with " << status;

        const std::string now = testing::slurp(path);
        ASSERT_TRUE(now == old || now == replaced) << "the file is neither the old nor the new one";
        (now == old ? sawOld : sawNew)++;
        // The lock and the temporary file a killed writer left stop no later write.
        const auto again = findtext::replaceInFile(path, query, replacement);
        EXPECT_EQ(testing::slurp(path), replaced);
        EXPECT_EQ(again.undo.has_value(), now == old);
    }
    RecordProperty("old_file_seen", sawOld);
    RecordProperty("new_file_seen", sawNew);
}

} // namespace
} // namespace velmora
