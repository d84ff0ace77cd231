// The number agreement of every count a message shows.
#include "Counted.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// One parameter: a count and the whole text that counted must give for it, with the number and the
// word together.
struct CountCase {
    long long n;
    const char* shown;
};

class CountedTest : public ::testing::TestWithParam<CountCase> {};

// The three forms passed are the singular, the form after 2 to 4, and the form for the rest. The
// cases show that the last two digits decide: 22, 283 and 1004 take the 2-to-4 form, but 12 and
// 112 do not.
TEST_P(CountedTest, TakesTheFormOfTheNumber) {
    EXPECT_EQ(counted(GetParam().n, "wiersz", "wiersze", "wierszy"), GetParam().shown);
}

// The cases sit on both sides of each boundary, such as 1/2, 4/5, 11/12, 14/21 and 21/22.
INSTANTIATE_TEST_SUITE_P(Polish, CountedTest,
                         ::testing::Values(CountCase{0, "0 wierszy"}, CountCase{1, "1 wiersz"},
                                           CountCase{2, "2 wiersze"}, CountCase{4, "4 wiersze"},
                                           CountCase{5, "5 wierszy"}, CountCase{11, "11 wierszy"},
                                           CountCase{12, "12 wierszy"}, CountCase{14, "14 wierszy"},
                                           CountCase{21, "21 wierszy"}, CountCase{22, "22 wiersze"},
                                           CountCase{112, "112 wierszy"},
                                           CountCase{283, "283 wiersze"},
                                           CountCase{1004, "1004 wiersze"}));

} // namespace
} // namespace velmora
