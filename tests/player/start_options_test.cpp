/*
 * Checks parseStartOptions, which splits the player's command-line words into an optional starting
 * paragraph, an optional starting inventory and the remaining words, or gives an error text. Each
 * case lists the words and the expected split. In every failing case the paragraph, the inventory
 * and the remaining words are expected to be empty.
 */
#include "StartOptions.h"

#include <gtest/gtest.h>

using velmora::parseStartOptions;

namespace {

// fails is true when a non-empty error text is expected; the optionals are empty when the option
// was not given.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::int32_t> paragraph;
    std::optional<std::string> inventory;
    std::vector<std::string> rest;
    bool fails;
};

class StartOptionsTest : public testing::TestWithParam<Case> {};

TEST_P(StartOptionsTest, SplitsOptionsFromTheGameFile) {
    const Case& c = GetParam();
    const velmora::StartOptions o = parseStartOptions(c.arguments);
    EXPECT_EQ(!o.error.empty(), c.fails) << o.error;
    EXPECT_EQ(o.paragraph, c.paragraph);
    EXPECT_EQ(o.inventory, c.inventory);
    EXPECT_EQ(o.rest, c.rest);
}

// Options are read only before the first other word, and a "--" ends them and is dropped. The
// paragraph must be plain decimal, with an optional minus and no plus, blank or leading zero, and
// it must fit in 32 bits. An empty inventory is kept as "", which differs from no option.
const Case kCases[] = {
    {"normal_start", {"gra.pgt"}, {}, {}, {"gra.pgt"}, false},
    {"no_arguments", {}, {}, {}, {}, false},
    {"both_options",
     {"--paragraf", "12", "--ekwipunek", "miecz, lina", "gra.pgt"},
     12,
     "miecz, lina",
     {"gra.pgt"},
     false},
    {"empty_inventory", {"--ekwipunek", "", "g.pgt"}, {}, "", {"g.pgt"}, false},
    {"double_dash_ends_options", {"--", "--paragraf"}, {}, {}, {"--paragraf"}, false},
    {"options_only_before_the_file",
     {"g.pgt", "--paragraf", "3"},
     {},
     {},
     {"g.pgt", "--paragraf", "3"},
     false},
    {"missing_value", {"--paragraf"}, {}, {}, {}, true},
    {"not_a_number", {"--paragraf", "12a", "g.pgt"}, {}, {}, {}, true},
    {"out_of_range", {"--paragraf", "99999999999", "g.pgt"}, {}, {}, {}, true},
    {"negative", {"--paragraf", "-3", "g.pgt"}, -3, {}, {"g.pgt"}, false},
    // A section written so is not the paragraph the number names.
    {"leading_zeros", {"--paragraf", "007", "g.pgt"}, {}, {}, {}, true},
    {"plus_sign", {"--paragraf", "+7", "g.pgt"}, {}, {}, {}, true},
    {"blank_before", {"--paragraf", " 7", "g.pgt"}, {}, {}, {}, true},
    {"unknown_option", {"--start", "1", "g.pgt"}, {}, {}, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartOptionsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
