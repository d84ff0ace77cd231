// Renumbering: the game after it is the same game under other numbers.
#include "Checker.h"
#include "FileBytes.h"
#include "GameFormat.h"
#include "GameGenerator.h"
#include "GameScan.h"
#include "GameWalk.h"
#include "Optimize.h"
#include "ProfileStore.h"
#include "Renumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const std::string& path) {
    return readFileBytes(path).value();
}

std::string messy() {
    return readBytes((fs::path(VELMORA_TEST_DATA) / "renumber" / "messy.pgt").string());
}

// A paragraph as the player shows it: its texts and its offered choices (label, target).
struct Shown {
    std::string text, add, remove1, remove2;
    std::vector<std::pair<std::string, std::int32_t>> choices;
    bool operator==(const Shown&) const = default;
};

// Every paragraph the player can show, read independently of the renumbering code.
std::map<std::int32_t, Shown> shownParagraphs(const std::string& bytes) {
    std::map<std::int32_t, Shown> out;
    const GameScan scan(bytes);
    for (const auto& name : profile_text::sections(bytes)) {
        const auto n = playerParagraphNumber(name);
        if (!n || out.count(*n))
            continue;
        const auto read = [&](const char* key) {
            return profile_text::readString(bytes, name, key).value_or("");
        };
        Shown s{read(game::kKeyText),
                read(game::kKeyAdd),
                read(game::kKeyRemove1),
                read(game::kKeyRemove2),
                {}};
        for (int k = 0; k < game::kChoices; ++k) {
            const auto label = read(game::kKeyChoiceLabels[k]);
            if (!label.empty())
                s.choices.emplace_back(label,
                                       parseInt32(read(game::kKeyChoiceTargets[k])).value_or(0));
        }
        out[*n] = s;
    }
    return out;
}

// The numbers reachable from the start screen along offered choices.
std::set<std::int32_t> reachable(const std::map<std::int32_t, Shown>& game) {
    std::set<std::int32_t> seen{0};
    std::vector<std::int32_t> todo{0};
    while (!todo.empty()) {
        const auto n = todo.back();
        todo.pop_back();
        const auto it = game.find(n);
        if (it == game.end())
            continue;
        for (const auto& [label, target] : it->second.choices)
            if (target != -1 && target != -2 && seen.insert(target).second)
                todo.push_back(target);
    }
    return seen;
}

std::int32_t mapped(const renumber::Result& r, std::int32_t n) {
    const auto it = r.map.find(n);
    return it == r.map.end() ? n : it->second;
}

// The renumbered game shows the same paragraphs under the new numbers, with the same choices
// leading to the renumbered targets; the same paragraphs are reachable.
void expectIsomorphic(const std::string& before, const renumber::Result& r) {
    const auto old = shownParagraphs(before);
    const auto now = shownParagraphs(r.bytes);
    ASSERT_EQ(old.size(), now.size());
    std::set<std::int32_t> images;
    for (const auto& [n, shown] : old) {
        const auto m = mapped(r, n);
        EXPECT_TRUE(images.insert(m).second) << "two paragraphs numbered " << m;
        ASSERT_TRUE(now.count(m)) << n << " -> " << m;
        auto expected = shown;
        for (auto& choice : expected.choices)
            choice.second = mapped(r, choice.second);
        EXPECT_EQ(now.at(m), expected) << n << " -> " << m;
    }
    std::set<std::int32_t> reachedBefore;
    for (const auto n : reachable(old))
        reachedBefore.insert(mapped(r, n));
    EXPECT_EQ(reachable(now), reachedBefore);
}

struct Findings {
    std::vector<std::tuple<int, check::Rule, check::Severity>> list;
    bool operator==(const Findings&) const = default;
};
Findings findingsOf(const std::string& bytes) {
    Findings f;
    for (const auto& finding : check::checkGame(bytes))
        f.list.emplace_back(finding.line, finding.rule, finding.severity);
    return f;
}

struct Case {
    std::string name;
    std::string bytes;
    renumber::Options options;
};
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const auto* example : {"wyprawa.pgt", "zamek.pgt"}) {
        const auto bytes = readBytes((fs::path(VELMORA_EXAMPLES) / example).string());
        const std::string stem = fs::path(example).stem().string();
        out.push_back({stem + "_compact", bytes, {}});
        out.push_back({stem + "_shuffle7_keep1", bytes, {true, 7, {1}}});
    }
    for (const std::uint64_t seed : {1, 2, 3}) {
        const auto bytes = gen::generateGame({60, seed});
        out.push_back({"generated" + std::to_string(seed) + "_compact", bytes, {}});
        out.push_back({"generated" + std::to_string(seed) + "_shuffle", bytes, {true, seed, {}}});
        out.push_back(
            {"generated" + std::to_string(seed) + "_keep", bytes, {true, seed * 11, {1, 30, 60}}});
    }
    out.push_back({"messy_compact", messy(), {}});
    out.push_back({"messy_shuffle", messy(), {true, 5, {30}}});
    return out;
}

class RenumberProperty : public ::testing::TestWithParam<Case> {};

TEST_P(RenumberProperty, GivesTheSameGameUnderOtherNumbers) {
    const auto& c = GetParam();
    const auto r = renumber::renumberGame(c.bytes, c.options);
    expectIsomorphic(c.bytes, r);
    for (const auto n : c.options.keep)
        EXPECT_EQ(r.map.at(n), n) << "kept number moved";
    // Only values and names change: the checker finds the same things on the same lines, but
    // for a non-decimal target ("0x14") that got a new number, which is now written in decimal.
    auto before = findingsOf(c.bytes);
    const auto oldLines = optimize::splitLines(c.bytes), newLines = optimize::splitLines(r.bytes);
    std::erase_if(before.list, [&](const auto& f) {
        const auto line = static_cast<std::size_t>(std::get<0>(f));
        return std::get<1>(f) == check::Rule::NonDecimalTarget &&
               oldLines[line - 1] != newLines[line - 1];
    });
    EXPECT_EQ(findingsOf(r.bytes), before);
    // The same options give the same bytes.
    EXPECT_EQ(renumber::renumberGame(c.bytes, c.options).bytes, r.bytes);
    // Without kept numbers or missing targets, the compact numbers are 1..N.
    if (!c.options.shuffle && c.options.keep.empty() && c.name.rfind("messy", 0) != 0) {
        std::int32_t expected = 1;
        for (const auto n : r.readingOrder)
            EXPECT_EQ(r.map.at(n), expected++);
    }
}

TEST_P(RenumberProperty, RandomPlaythroughsVisitTheSameParagraphs) {
    const auto& c = GetParam();
    const auto r = renumber::renumberGame(c.bytes, c.options);
    TempFolder dir;
    writeFileAtomic(dir.file("before.pgt"), c.bytes);
    writeFileAtomic(dir.file("after.pgt"), r.bytes);
    const WalkOptions options{30, 42, 200};
    const auto before = walkGame(dir.file("before.pgt"), options);
    const auto after = walkGame(dir.file("after.pgt"), options);
    std::map<std::int32_t, int> visits, endings;
    for (const auto& [n, count] : before.visits)
        visits[mapped(r, n)] = count;
    for (const auto& [n, count] : before.endings)
        endings[mapped(r, n)] = count;
    EXPECT_EQ(after.visits, visits);
    EXPECT_EQ(after.endings, endings);
    EXPECT_EQ(after.ended, before.ended);
    EXPECT_EQ(after.stuck, before.stuck);
    EXPECT_EQ(after.longestInventory, before.longestInventory);
}

INSTANTIATE_TEST_SUITE_P(Games, RenumberProperty, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Renumber, TheSeedRepeatsAndAnotherSeedShufflesOtherwise) {
    const auto bytes = gen::generateGame({200, 9});
    const auto a = renumber::renumberGame(bytes, {true, 7, {}});
    const auto b = renumber::renumberGame(bytes, {true, 7, {}});
    const auto c = renumber::renumberGame(bytes, {true, 8, {}});
    EXPECT_EQ(a.map, b.map);
    EXPECT_NE(a.map, c.map);
    // A shuffle uses the same numbers as the compact order.
    std::set<std::int32_t> shuffled, compact;
    for (const auto& [from, to] : a.map)
        shuffled.insert(to);
    for (const auto& [from, to] : renumber::renumberGame(bytes, {}).map)
        compact.insert(to);
    EXPECT_EQ(shuffled, compact);
}

// Every choice between two different paragraphs, as (old number, old target).
std::vector<std::pair<std::int32_t, std::int32_t>> choicesOf(const std::string& bytes) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    const auto shown = shownParagraphs(bytes);
    for (const auto& [n, s] : shown)
        if (n != 0)
            for (const auto& [label, target] : s.choices)
                if (target != n && shown.count(target) && target != 0)
                    out.emplace_back(n, target);
    return out;
}

struct ShuffleGame {
    std::string name;
    std::string bytes;
    bool clears = true; // another order is known to exist for every seed tried
};
std::ostream& operator<<(std::ostream& os, const ShuffleGame& g) {
    return os << g.name;
}

class ShuffleAsAuthorsExpect : public ::testing::TestWithParam<ShuffleGame> {};

// Over many seeds: the first paragraph read is 1, no choice leads to a number one above or below
// its paragraph's (none is reported as left either: these games allow another order), and the
// same seed gives the same bytes.
TEST_P(ShuffleAsAuthorsExpect, FirstIsOneAndNoChoiceLeadsNextDoor) {
    const auto& bytes = GetParam().bytes;
    const auto choices = choicesOf(bytes);
    ASSERT_FALSE(choices.empty());
    int neighboursBefore = 0;
    for (std::uint64_t seed = 0; seed < 150; ++seed) {
        const auto r = renumber::renumberGame(bytes, {true, seed, {}});
        ASSERT_FALSE(r.readingOrder.empty());
        EXPECT_EQ(r.map.at(r.readingOrder.front()), 1) << "seed " << seed;
        // Every choice left next door is reported, and in these games none is left.
        int left = 0, reported = 0;
        for (const auto& [from, to] : choices) {
            left += std::abs(r.map.at(from) - r.map.at(to)) <= 1;
            if (GetParam().clears) {
                EXPECT_GT(std::abs(r.map.at(from) - r.map.at(to)), 1)
                    << "seed " << seed << ": " << from << " -> " << to << " became "
                    << r.map.at(from) << " -> " << r.map.at(to);
            }
        }
        for (const auto& note : r.notes)
            reported += note.kind == renumber::NoteKind::NeighbourTarget;
        EXPECT_EQ(reported, left) << "seed " << seed;
        // The numbers are a permutation of the compact ones.
        std::set<std::int32_t> numbers;
        for (const auto& [old, now] : r.map)
            numbers.insert(now);
        EXPECT_EQ(numbers.size(), r.map.size());
        if (seed < 5) {
            EXPECT_EQ(renumber::renumberGame(bytes, {true, seed, {}}).bytes, r.bytes);
            // Without the repair a shuffle leaves neighbours in these games now and then.
            const auto plain = renumber::renumberGame(bytes, {false, seed, {}});
            for (const auto& [from, to] : choices)
                neighboursBefore += std::abs(plain.map.at(from) - plain.map.at(to)) <= 1;
        }
    }
    EXPECT_GT(neighboursBefore, 0) << "the reading order puts neighbours next to each other";
}

std::vector<ShuffleGame> shuffleGames() {
    std::vector<ShuffleGame> out;
    out.push_back({"wyprawa", readBytes((fs::path(VELMORA_EXAMPLES) / "wyprawa.pgt").string())});
    // Twelve paragraphs of four choices each into the whole game: so dense that for a few seeds
    // the repair finds no order and says so.
    out.push_back({"generated12", gen::generateGame({12, 4}), false});
    out.push_back({"generated300", gen::generateGame({300, 3})});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Renumber, ShuffleAsAuthorsExpect, ::testing::ValuesIn(shuffleGames()),
                         [](const auto& info) { return info.param.name; });

TEST(Renumber, ShuffleFirstAndKeptNumbersAreHonouredAndWhatCannotBeAvoidedIsReported) {
    // 1 -> 2 -> 3: with 1 first and 3 kept, 2 can only stand between them.
    const std::string game = "[0]\r\nPierwsza=a\r\nPierwszaNr=1\r\n"
                             "[1]\r\nText=a\r\nPierwsza=b\r\nPierwszaNr=2\r\n"
                             "[2]\r\nText=b\r\nPierwsza=c\r\nPierwszaNr=3\r\n"
                             "[3]\r\nText=c\r\nPierwsza=d\r\nPierwszaNr=-1\r\n";
    const auto r = renumber::renumberGame(game, {true, 4, {3}});
    EXPECT_EQ(r.map.at(1), 1);
    EXPECT_EQ(r.map.at(3), 3);
    int reported = 0;
    for (const auto& note : r.notes)
        reported += note.kind == renumber::NoteKind::NeighbourTarget;
    EXPECT_EQ(reported, 2) << "1 -> 2 and 2 -> 3";
    // zamek.pgt has two paragraphs, 1 -> 2: with 1 first there is no other order.
    const auto zamek = renumber::renumberGame(
        readBytes((fs::path(VELMORA_EXAMPLES) / "zamek.pgt").string()), {true, 9, {}});
    ASSERT_EQ(zamek.notes.size(), 1u);
    EXPECT_EQ(zamek.notes[0].kind, renumber::NoteKind::NeighbourTarget);
    // Without keeping the first, the shuffle moves it for some seed.
    bool moved = false;
    const auto wyprawa = readBytes((fs::path(VELMORA_EXAMPLES) / "wyprawa.pgt").string());
    for (std::uint64_t seed = 0; seed < 20 && !moved; ++seed) {
        renumber::Options options{true, seed, {}};
        options.keepFirst = false;
        moved = renumber::renumberGame(wyprawa, options).map.at(1) != 1;
    }
    EXPECT_TRUE(moved);
}

TEST(Renumber, HandlesAndReportsTheOddities) {
    const auto bytes = messy();
    const auto r = renumber::renumberGame(bytes, {});
    // Reading order 10, 20, 30, then 40 (only an unlabelled target leads there); 2 is a missing
    // target, so no paragraph takes it.
    EXPECT_EQ(r.readingOrder, (std::vector<std::int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(r.map, (std::map<std::int32_t, std::int32_t>{{10, 1}, {20, 3}, {30, 4}, {40, 5}}));
    std::vector<std::pair<renumber::NoteKind, std::string>> notes;
    for (const auto& n : r.notes)
        notes.emplace_back(n.kind, n.section);
    using K = renumber::NoteKind;
    EXPECT_EQ(notes, (std::vector<std::pair<K, std::string>>{{K::MissingTarget, "10"},
                                                             {K::DuplicateSection, "20"},
                                                             {K::ReservedSection, "-1"},
                                                             {K::NonNumericSection, "007"},
                                                             {K::NonNumericSection, "abc"}}));
    EXPECT_EQ(r.notes[0].number, 2);
    const auto text = r.bytes;
    // Headers renamed keeping what follows the "]"; both copies of 20 renamed alike; the reserved
    // and non-numeric sections and the start screen keep their names.
    EXPECT_NE(text.find("\r\n[3] ; a comment after the header\r\n"), std::string::npos);
    EXPECT_EQ(text.find("[20]"), std::string::npos);
    for (const auto* kept : {"[0]\r\n", "[-1]\r\n", "[007]\r\n", "[abc]\r\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // Targets: hexadecimal and lower-case keys rewritten, the unreachable section's too; the
    // missing target, the empty one and the reserved ones untouched.
    for (const auto* line : {"PierwszaNr=3\r\n", "pierwszanr=4\r\n", "DrugaNr=2\r\n",
                             "TrzeciaNr=\r\n", "DrugaNr=-2\r\n", "DrugaNr=-1\r\n", "DrugaNr=5\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Nothing else changed: the same lines, outside the headers and targets.
    const auto before = optimize::splitLines(bytes), after = optimize::splitLines(text);
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_EQ(differing, r.headersRenamed + r.targetsRewritten);
    EXPECT_EQ(r.headersRenamed, 5);
}

TEST(Renumber, RefusesKeptNumbersThatAreNoParagraph) {
    const auto bytes = messy();
    for (const std::int32_t n : {0, -1, -2, 2, 99})
        EXPECT_THROW(renumber::renumberGame(bytes, {false, 1, {n}}), renumber::KeepError) << n;
}

TEST(Renumber, LeavesAGameWithoutParagraphsAsItIs) {
    for (const std::string bytes : {"", "junk\r\n", "[Glowne]\r\nNazwa=x\r\n[0]\r\nLinia1=a"}) {
        const auto r = renumber::renumberGame(bytes, {true, 3, {}});
        EXPECT_EQ(r.bytes, bytes);
        EXPECT_TRUE(r.map.empty());
    }
}

TEST(Renumber, KeepsLineEndsAndALastLineWithoutOne) {
    const std::string bytes = "[0]\nPierwsza=a\nPierwszaNr=5\r[5]\r\nText=x\r\nPierwszaNr=5";
    const auto r = renumber::renumberGame(bytes, {});
    EXPECT_EQ(r.bytes, "[0]\nPierwsza=a\nPierwszaNr=1\r[1]\r\nText=x\r\nPierwszaNr=1");
}

TEST(Renumber, DefaultOutputGoesBesideTheGame) {
    EXPECT_EQ(renumber::defaultOutputPath("gry/las.pgt"), "gry/las-przenumerowana.pgt");
    EXPECT_EQ(renumber::defaultOutputPath("las"), "las-przenumerowana.pgt");
    EXPECT_EQ(renumber::mappingCsv(renumber::renumberGame(messy(), {})),
              "stary,nowy\n10,1\n20,3\n30,4\n40,5\n");
}

} // namespace
} // namespace velmora
