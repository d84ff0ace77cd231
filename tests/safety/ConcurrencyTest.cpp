// Two editors saving different paragraphs of one game while a player walks through it: the
// store's lock must keep every write, and its atomic replace must keep the player from ever
// reading half a file.
#include "Engine.h"
#include "GameFormat.h"
#include "GameGenerator.h"
#include "Processes.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace velmora {
namespace {

using testing::Pipe;
using testing::TempFolder;

constexpr int kParagraphs = 200;
constexpr int kWrites = 120;

std::string checksum(std::string_view text) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    char out[9];
    std::snprintf(out, sizeof out, "%08x", h);
    return out;
}

// A value that tells who wrote it and whether it arrived whole: "<tag>|<text>|<checksum>".
std::string stamped(const std::string& tag, gen::Random& random) {
    const std::string body = tag + "|" + gen::polishText(random, 400);
    return body + "|" + checksum(body);
}

// Whether `value` is one `stamped` wrote for paragraph `p`, whole.
bool wholeStamp(const std::string& value, int p) {
    const auto bar = value.rfind('|');
    if (bar == std::string::npos || value.size() - bar != 9)
        return false;
    const std::string body = value.substr(0, bar);
    const std::string suffix = ":" + std::to_string(p) + "|";
    return checksum(body) == value.substr(bar + 1) && body.find(suffix) != std::string::npos;
}

// Writer "A" saves the odd paragraphs whole (twelve entries, one batch); writer "B" writes the
// text of the even ones one entry at a time and adds sections of its own.
std::vector<std::vector<ProfileEntry>> writerOps(char who, std::uint64_t seed) {
    gen::Random random(seed);
    std::vector<std::vector<ProfileEntry>> ops;
    for (int i = 0; i < kWrites; ++i) {
        const int half = static_cast<int>(random.between(0, kParagraphs / 2 - 1));
        const int p = who == 'A' ? 2 * half + 1 : 2 * half + 2;
        const std::string section = std::to_string(p);
        const std::string tag = std::string(1, who) + std::to_string(i) + ":" + section;
        if (who == 'A') {
            std::vector<ProfileEntry> batch{{section, game::kKeyText, stamped(tag, random)},
                                            {section, game::kKeyAdd, ""},
                                            {section, game::kKeyRemove1, ""},
                                            {section, game::kKeyRemove2, ""}};
            for (int k = 0; k < game::kChoices; ++k)
                batch.push_back({section, game::kKeyChoiceLabels[static_cast<std::size_t>(k)],
                                 "Dalej " + std::to_string(i)});
            for (int k = 0; k < game::kChoices; ++k)
                batch.push_back({section, game::kKeyChoiceTargets[static_cast<std::size_t>(k)],
                                 std::to_string(random.between(1, kParagraphs))});
            ops.push_back(std::move(batch));
        } else {
            ops.push_back({{section, game::kKeyText, stamped(tag, random)}});
            if (i % 4 == 0)
                ops.push_back({{"B-" + std::to_string(i), "Wpis", stamped(tag, random)}});
        }
    }
    return ops;
}

int runWriter(const std::string& path, const std::vector<std::vector<ProfileEntry>>& ops) {
    ProfileStore store(path);
    for (const auto& op : ops) {
        if (op.size() == 1)
            store.WriteString(op[0].section, op[0].key, op[0].value);
        else
            store.WriteEntries(op);
    }
    return 0;
}

// Loads random paragraphs until `stop` closes; every text it shows must be the generated one or
// a whole stamped one of that paragraph, and every file it reads must hold every paragraph.
int runReader(const std::string& path, const std::string& original, Pipe& started, Pipe& stop,
              Pipe& result) {
    ProfileStore store(path);
    Engine engine(store);
    engine.readTitleBlock();
    gen::Random random(7);
    std::uint32_t loads = 0;
    std::uint32_t bad = 0;
    const auto expectedSections = profile_text::sections(original);
    for (bool first = true; first || !stop.readable(); first = false) {
        const int p = static_cast<int>(random.between(1, kParagraphs));
        engine.LadujParagraf(p);
        const std::string& text = engine.ParagraphText;
        const auto generated = profile_text::readString(original, std::to_string(p), "Text");
        if (text != generated && !wholeStamp(text, p)) {
            if (bad++ == 0)
                std::fprintf(stderr, "paragraph %d read as: %s\n", p, text.c_str());
        }
        if (engine.screen().row(4).empty())
            ++bad;
        if (loads % 8 == 0) {
            const std::string bytes = testing::slurp(path);
            const auto sections = profile_text::sections(bytes);
            if (sections.size() < expectedSections.size() ||
                !std::equal(expectedSections.begin(), expectedSections.end(), sections.begin()) ||
                bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") {
                if (bad++ == 0)
                    std::fprintf(stderr, "a read saw a file of %zu bytes, %zu sections\n",
                                 bytes.size(), sections.size());
            }
        }
        if (++loads == 1)
            started.send(0);
    }
    result.send(loads);
    result.send(bad);
    return bad == 0 ? 0 : 1;
}

TEST(Concurrency, twoWritersAndAPlayerOnOneGame) {
    const testing::Burners burners; // every core busy, as on a loaded machine
    TempFolder folder;
    const std::string path = folder.file("gra.pgt");
    const std::string original = gen::generateGame({kParagraphs, 99});
    testing::spit(path, original);
    const auto opsA = writerOps('A', 1);
    const auto opsB = writerOps('B', 2);

    Pipe started, stop, result;
    const pid_t reader = testing::spawn([&] {
        started.closeRead();
        stop.closeWrite();
        result.closeRead();
        return runReader(path, original, started, stop, result);
    });
    started.closeWrite();
    stop.closeRead();
    result.closeWrite();
    ASSERT_TRUE(started.receive()) << "the reader did not start";

    const pid_t writerA = testing::spawn([&] { return runWriter(path, opsA); });
    const pid_t writerB = testing::spawn([&] { return runWriter(path, opsB); });
    EXPECT_EQ(testing::waitFor(writerA), 0);
    EXPECT_EQ(testing::waitFor(writerB), 0);
    stop.closeWrite();
    const auto loads = result.receive();
    const auto bad = result.receive();
    EXPECT_EQ(testing::waitFor(reader), 0);
    ASSERT_TRUE(loads && bad);
    EXPECT_GT(*loads, 0u);
    EXPECT_EQ(*bad, 0u) << "of " << *loads << " loads";
    RecordProperty("reader_loads", static_cast<int>(*loads));

    // No entry lost: each holds the last value its writer gave it.
    const std::string final = testing::slurp(path);
    std::map<std::pair<std::string, std::string>, std::string> last;
    for (const auto* ops : {&opsA, &opsB})
        for (const auto& op : *ops)
            for (const auto& e : op)
                last[{e.section, e.key}] = e.value;
    for (const auto& [where, value] : last)
        EXPECT_EQ(profile_text::readString(final, where.first, where.second), value)
            << "[" << where.first << "] " << where.second;
    // And nothing else changed: the writers replace entries in place and only B adds sections,
    // so every order of their writes gives the same bytes.
    std::string replay = original;
    for (const auto* ops : {&opsA, &opsB})
        for (const auto& op : *ops)
            replay = profile_text::writeEntries(replay, op);
    EXPECT_TRUE(final == replay) << "the file differs from the writes replayed in order";
}

// A writer that saves without pause must not starve another: the second one queues behind it
// and gets its turn, every time, within the lock's bound, while both cores are busy.
TEST(Concurrency, aWriterSavingWithoutPauseDoesNotStarveAnother) {
    const testing::Burners burners;
    TempFolder folder;
    const std::string path = folder.file("gra.pgt");
    testing::spit(path, gen::generateGame({kParagraphs, 5}));

    Pipe stop, counted;
    const pid_t hog = testing::spawn([&] {
        stop.closeWrite();
        counted.closeRead();
        ProfileStore store(path);
        std::uint32_t writes = 0;
        while (!stop.readable())
            store.WriteString("hog", "n", std::to_string(++writes));
        counted.send(writes);
        return 0;
    });
    stop.closeRead();
    counted.closeWrite();

    constexpr int kTurns = 40;
    int failed = 0;
    ProfileStore store(path);
    for (int i = 0; i < kTurns; ++i) {
        try {
            store.WriteString("second", "n", std::to_string(i));
        } catch (const LockError& e) {
            if (failed++ == 0)
                ADD_FAILURE() << e.what();
        }
    }
    stop.closeWrite();
    const auto hogWrites = counted.receive();
    EXPECT_EQ(testing::waitFor(hog), 0);
    EXPECT_EQ(failed, 0) << "of " << kTurns << " saves";
    EXPECT_EQ(store.ReadString("second", "n", ""), std::to_string(kTurns - 1));
    ASSERT_TRUE(hogWrites);
    EXPECT_GT(*hogWrites, 0u);
    EXPECT_EQ(store.ReadString("hog", "n", ""), std::to_string(*hogWrites));
    RecordProperty("hog_writes", static_cast<int>(*hogWrites));
}

} // namespace
} // namespace velmora
