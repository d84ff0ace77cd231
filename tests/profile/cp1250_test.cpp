/*
 * Checks the Windows-1250 codec from both sides. Every one of the 256 bytes goes to UTF-8 and back
 * unchanged, and Polish letters map both ways. Characters with no byte are refused by the strict
 * calls, while the lossy call puts "?" in their place.
 */
#include "Cp1250.h"
#include "GameFormat.h"

#include <gtest/gtest.h>

namespace cp = velmora::cp1250;

TEST(Cp1250, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const auto utf8 = cp::toUtf8(all);
    EXPECT_EQ(cp::fromUtf8(utf8), all);
}

TEST(Cp1250, PolishLettersMapBothWays) {
    const std::string utf8 = "Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ";
    const auto bytes = cp::fromUtf8(utf8);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(
        *bytes,
        "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(cp::toUtf8(*bytes), utf8);
    EXPECT_EQ(cp::toUtf8(velmora::game::kBadParagraphText),
              "Błędny numer paragrafu lub część gry w budowie !!!");
}

TEST(Cp1250, CharactersWithoutAByteAreRefused) {
    // fromUtf8 gives an empty result both for a character outside the code page and for a
    // truncated UTF-8 sequence.
    EXPECT_FALSE(cp::fromUtf8("日本"));
    EXPECT_FALSE(cp::fromUtf8("\xC3")); // cut UTF-8
    EXPECT_FALSE(cp::canEncode(U'ñ'));
    EXPECT_TRUE(cp::canEncode(U'€'));
    EXPECT_EQ(cp::fromUtf8Lossy("a日b"), "a?b");
}
