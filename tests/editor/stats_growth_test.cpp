// velmora stats over many inventory items: the work grows with the number of items, not with
// its square. Counted, not timed: the comparisons of two add-texts the statistics make.
#include "GameStats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velmora {
namespace {

struct ItemsCase {
    const char* name;
    std::function<std::string(int paragraph)> item; // the add-text of a paragraph
};

void PrintTo(const ItemsCase& c, std::ostream* os) {
    *os << c.name;
}

std::string gameWithItems(int paragraphs, const std::function<std::string(int)>& item) {
    std::string game = "[Glowne]\r\nNazwa=Przedmioty\r\n";
    for (int p = 1; p <= paragraphs; ++p)
        game += "[" + std::to_string(p) + "]\r\nText=t\r\nDodaj=" + item(p) + "\r\n";
    return game;
}

class StatsGrowth : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(StatsGrowth, ComparesItemsLinearlyInTheirNumber) {
    constexpr int kSmall = 20000;
    std::size_t once = 0;
    std::size_t twice = 0;
    const auto small = gameStats(gameWithItems(kSmall, GetParam().item), 74, &once);
    const auto large = gameStats(gameWithItems(2 * kSmall, GetParam().item), 74, &twice);
    EXPECT_LE(once, 2u * kSmall);
    EXPECT_LE(twice, 2 * once + 16);
    EXPECT_EQ(small.paragraphs, kSmall);
    EXPECT_EQ(large.paragraphs, 2 * kSmall);
}

INSTANTIATE_TEST_SUITE_P(
    Stats, StatsGrowth,
    ::testing::Values(
        ItemsCase{"allDistinct", [](int p) { return "przedmiot " + std::to_string(p); }},
        ItemsCase{"allTheSame", [](int) { return std::string("klucz"); }},
        ItemsCase{"eachTwice", [](int p) { return "przedmiot " + std::to_string(p / 2); }},
        ItemsCase{"longSharedStart",
                  [](int p) { return std::string(200, 'x') + std::to_string(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The distinct items stay in file order, each once.
TEST(Stats, ListsEachItemOnceInFileOrder) {
    const auto s = gameStats("[1]\r\nDodaj=miecz\r\n[2]\r\nDodaj=klucz\r\n[3]\r\nDodaj=miecz\r\n"
                             "[4]\r\nDodaj=\r\n[5]\r\nDodaj=tarcza\r\n");
    EXPECT_EQ(s.items, (std::vector<std::string>{"miecz", "klucz", "tarcza"}));
}

} // namespace
} // namespace velmora
