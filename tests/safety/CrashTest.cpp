// Writers killed with SIGKILL at random moments: the game file must always be one of the states
// the writes pass through, no completed write may be lost, and whatever a killed writer left
// behind must not stop or outlive the next write.
#include "GameFormat.h"
#include "GameGenerator.h"
#include "Processes.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

namespace velmora {
namespace {

using testing::Pipe;
using testing::TempFolder;

// One write the store is asked to make.
struct Op {
    enum Kind { Entries, Erase } kind = Entries;
    std::vector<ProfileEntry> entries; // Entries: one entry is a WriteString, more a batch
    std::string section;               // Erase
};

std::uint64_t baseSeed() {
    if (const char* s = std::getenv("VELMORA_CRASH_SEED"))
        return std::strtoull(s, nullptr, 10);
    return 20261212;
}

std::string paragraph(gen::Random& random, int paragraphs) {
    return std::to_string(random.between(1, paragraphs));
}

// A mix of the writes the editor makes: Save (27 entries), Save paragraph (12), a single entry
// replaced in place, a new paragraph section, a new key, a deleted paragraph.
std::vector<Op> makeOps(gen::Random& random, int count, int paragraphs, int round) {
    using namespace game;
    std::vector<Op> ops;
    for (int i = 0; i < count; ++i) {
        Op op;
        const auto value = [&] {
            return gen::polishText(random, static_cast<std::size_t>(random.between(0, 3000)));
        };
        switch (random.between(0, 5)) {
        case 0: { // Save
            for (const char* key : {kKeyAuthor, kKeyName, kKeyPage, kKeyMail})
                op.entries.push_back({kSectionMain, key, value()});
            for (const char* key : kKeyHeaderLines)
                op.entries.push_back({kSectionMain, key, value()});
            op.entries.push_back({kSectionMain, kKeyHeaderShown, "1"});
            for (int n = 1; n <= kLogoLines; ++n)
                op.entries.push_back({kSectionStart, logoKey(n), value()});
            for (const char* key : kKeyChoiceLabels)
                op.entries.push_back({kSectionStart, key, value()});
            for (const char* key : kKeyChoiceTargets)
                op.entries.push_back({kSectionStart, key, paragraph(random, paragraphs)});
            op.entries.push_back({kSectionMain, kKeyDate, "round " + std::to_string(round)});
            break;
        }
        case 1: { // Save paragraph
            const auto p = paragraph(random, paragraphs);
            for (const char* key : {kKeyText, kKeyAdd, kKeyRemove1, kKeyRemove2})
                op.entries.push_back({p, key, value()});
            for (const char* key : kKeyChoiceLabels)
                op.entries.push_back({p, key, value()});
            for (const char* key : kKeyChoiceTargets)
                op.entries.push_back({p, key, paragraph(random, paragraphs)});
            break;
        }
        case 2:
            op.entries.push_back({paragraph(random, paragraphs), kKeyText, value()});
            break;
        case 3:
            op.entries.push_back(
                {"r" + std::to_string(round) + "n" + std::to_string(i), kKeyText, value()});
            break;
        case 4:
            op.entries.push_back({paragraph(random, paragraphs),
                                  "Klucz" + std::to_string(random.between(0, 9)), value()});
            break;
        default:
            op.kind = Op::Erase;
            op.section = paragraph(random, paragraphs);
            break;
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

void applyTo(ProfileStore& store, const Op& op) {
    if (op.kind == Op::Erase)
        store.EraseSection(op.section);
    else if (op.entries.size() == 1)
        store.WriteString(op.entries[0].section, op.entries[0].key, op.entries[0].value);
    else
        store.WriteEntries(op.entries);
}

std::string applyToText(const std::string& text, const Op& op) {
    if (op.kind == Op::Erase)
        return profile_text::eraseSection(text, op.section);
    return profile_text::writeEntries(text, op.entries);
}

// Waits a random moment (up to a few milliseconds), spinning on the clock so the wait is short
// and fine-grained; it only picks when the kill lands and times nothing.
void randomPause(gen::Random& random) {
    const auto ns = random.between(0, 4'000'000);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1'000'000'000 + (now.tv_nsec - start.tv_nsec) >= ns)
            return;
    }
}

// What a folder may hold after a write: the file and the store's lock file.
void expectOnlyFileAndLock(const TempFolder& folder, const std::string& name) {
    for (const auto& entry : testing::folderEntries(folder.path()))
        EXPECT_TRUE(entry == name || entry == name + ".lock") << "left behind: " << entry;
}

TEST(CrashSafety, killedWriterLeavesOneOfTheStatesItPassesThrough) {
    constexpr int kRounds = 30;
    constexpr int kOpsPerRound = 12;
    constexpr int kParagraphs = 150;
    TempFolder folder;
    const std::string name = "gra.pgt";
    const std::string path = folder.file(name);
    testing::spit(path, gen::generateGame({kParagraphs, baseSeed()}));
    ProfileStore store(path);

    int killedMidway = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(baseSeed()));
        gen::Random random(baseSeed() * 1000 + static_cast<std::uint64_t>(round));
        const auto ops = makeOps(random, kOpsPerRound, kParagraphs, round);
        std::vector<std::string> states{testing::slurp(path)};
        for (const auto& op : ops)
            states.push_back(applyToText(states.back(), op));

        Pipe done;
        const pid_t child = testing::spawn([&] {
            done.closeRead();
            ProfileStore writer(path);
            for (std::uint32_t i = 0; i < ops.size(); ++i) {
                applyTo(writer, ops[i]);
                done.send(i);
            }
            return 0;
        });
        done.closeWrite();
        // Let it complete a random number of writes, then kill it somewhere in the next.
        const auto before = static_cast<std::uint32_t>(random.between(0, kOpsPerRound - 1));
        std::uint32_t completed = 0;
        while (completed < before && done.receive())
            ++completed;
        randomPause(random);
        ::kill(child, SIGKILL);
        const int status = testing::waitFor(child);
        ASSERT_TRUE(status == -SIGKILL || status == 0) << "writer ended with " << status;
        while (done.receive())
            ++completed;
        if (status == -SIGKILL && completed < ops.size())
            ++killedMidway;

        const std::string now = testing::slurp(path);
        const bool atCompleted = now == states[completed];
        const bool atNext = completed + 1 < states.size() && now == states[completed + 1];
        ASSERT_TRUE(atCompleted || atNext)
            << "after " << completed << " completed writes the file is none of the states";
        // It parses as the game: every paragraph that was not erased is still there.
        EXPECT_FALSE(profile_text::sections(now).empty());

        // The next write goes through (no lock left held) and clears whatever the killed one left.
        const ProfileEntry probe{"sonda", "runda", std::to_string(round)};
        store.WriteString(probe.section, probe.key, probe.value);
        EXPECT_EQ(testing::slurp(path), profile_text::writeEntries(now, {probe}));
        expectOnlyFileAndLock(folder, name);
    }
    // How many kills landed before the writer was done (for the log; timing decides it).
    RecordProperty("killed_midway", killedMidway);
}

// Two writers on different sections killed at random moments: every entry holds its old value or
// a value its writer wrote, and no write a writer saw completed is lost.
TEST(CrashSafety, twoKilledWritersLoseNoCompletedWrite) {
    constexpr int kRounds = 20;
    constexpr int kOps = 30;
    constexpr int kParagraphs = 60;
    TempFolder folder;
    const std::string name = "gra.pgt";
    const std::string path = folder.file(name);
    testing::spit(path, gen::generateGame({kParagraphs, baseSeed() + 1}));

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(baseSeed()));
        gen::Random random(baseSeed() * 7919 + static_cast<std::uint64_t>(round));
        const std::string before = testing::slurp(path);
        // Writer w owns the paragraphs of its parity and the new sections "w<w>-...".
        std::vector<std::vector<Op>> ops(2);
        for (int w = 0; w < 2; ++w)
            for (int i = 0; i < kOps; ++i) {
                Op op;
                const int p = 2 * static_cast<int>(random.between(1, kParagraphs / 2 - 1)) + w;
                const std::string value = "w" + std::to_string(w) + " r" + std::to_string(round) +
                                          " op" + std::to_string(i) + " " +
                                          gen::polishText(random, 300);
                if (random.oneIn(3))
                    op.entries = {{std::to_string(p), game::kKeyText, value},
                                  {std::to_string(p), game::kKeyAdd, value}};
                else if (random.oneIn(4))
                    op.entries = {{"w" + std::to_string(w) + "-" + std::to_string(i % 5),
                                   game::kKeyText, value}};
                else
                    op.entries = {{std::to_string(p), game::kKeyText, value}};
                ops[static_cast<std::size_t>(w)].push_back(std::move(op));
            }

        Pipe done[2];
        pid_t child[2];
        for (int w = 0; w < 2; ++w) {
            child[w] = testing::spawn([&, w] {
                done[w].closeRead();
                ProfileStore writer(path);
                for (std::uint32_t i = 0; i < kOps; ++i) {
                    applyTo(writer, ops[static_cast<std::size_t>(w)][i]);
                    done[w].send(i);
                }
                return 0;
            });
            done[w].closeWrite();
        }
        const auto first = random.between(0, kOps - 1);
        for (auto i = 0; i < first; ++i)
            done[0].receive();
        randomPause(random);
        ::kill(child[0], SIGKILL);
        randomPause(random);
        ::kill(child[1], SIGKILL);
        std::uint32_t completed[2] = {0, 0};
        for (int w = 0; w < 2; ++w) {
            const int status = testing::waitFor(child[w]);
            ASSERT_TRUE(status == -SIGKILL || status == 0) << "writer ended with " << status;
        }
        completed[0] = static_cast<std::uint32_t>(first);
        for (int w = 0; w < 2; ++w)
            while (done[w].receive())
                ++completed[w];

        const std::string now = testing::slurp(path);
        // Every section of the game is still there, each once.
        auto sections = profile_text::sections(now);
        for (const auto& s : profile_text::sections(before))
            EXPECT_EQ(std::count(sections.begin(), sections.end(), s), 1) << s;
        // For each entry a writer touched: its value before the round, or one its writer wrote,
        // and never older than the writer's last completed write of it.
        for (int w = 0; w < 2; ++w) {
            std::map<std::pair<std::string, std::string>, std::set<std::string>> allowed;
            for (std::uint32_t i = 0; i < ops[static_cast<std::size_t>(w)].size(); ++i)
                for (const auto& e : ops[static_cast<std::size_t>(w)][i].entries) {
                    auto& values = allowed[{e.section, e.key}];
                    if (i < completed[w])
                        values = {e.value}; // the last completed write of this entry
                    else if (i == completed[w])
                        values.insert(e.value); // the write in flight when it was killed
                }
            for (const auto& [where, values] : allowed) {
                const auto value = profile_text::readString(now, where.first, where.second);
                const bool touched = std::any_of(
                    ops[static_cast<std::size_t>(w)].begin(),
                    ops[static_cast<std::size_t>(w)].begin() + completed[w],
                    [&where = where](const Op& op) {
                        return std::any_of(op.entries.begin(), op.entries.end(), [&](auto& e) {
                            return e.section == where.first && e.key == where.second;
                        });
                    });
                const auto old = profile_text::readString(before, where.first, where.second);
                const bool ok = (value && values.count(*value)) || (!touched && value == old);
                EXPECT_TRUE(ok) << "writer " << w << ", [" << where.first << "] " << where.second;
            }
        }
        ProfileStore(path).WriteString("sonda", "runda", std::to_string(round));
        expectOnlyFileAndLock(folder, name);
    }
}

} // namespace
} // namespace velmora
