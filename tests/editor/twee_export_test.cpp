// A game out as Twee 3.
#include "ExchangeGames.h"
#include "Twee.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace velmora;

// The example game is exported to Twee 3. Paragraph entries that are not shown in the passage body
// go into the JSON after the passage name. Choices become label->target links, with special
// targets such as -2 kept as numbers. The start passage is named in a JSON entry.
TEST(TweeExport, ChoicesAreLinksAndTheRestMetadata) {
    const auto twee = twee::exportTwee(
        exchange::contentOf(readBytes(std::string(VELMORA_EXAMPLES) + "/zamek.pgt")));
    const auto lines = linesOf(twee);
    // Direct indexing assumes the export has at least two lines.
    EXPECT_EQ(lines[0], ":: StoryTitle");
    EXPECT_EQ(lines[1], "Zamek");
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(":: 1 {\"velmora\":{\"Dodaj\":\"[klucz]\"}}"));
    EXPECT_TRUE(has("Stoisz przed bramą zamku. W trawie leży klucz."));
    EXPECT_TRUE(has("[[Otwórz bramę->2]]"));
    EXPECT_TRUE(has("[[Wróć na początek->0]]"));
    EXPECT_TRUE(has("[[Wczytaj zapisaną grę->-2]]"));
    EXPECT_TRUE(has("  \"start\": \"0\""));
}

} // namespace
