// The words of game text that spell checking looks at, and letter case in Windows-1250.
//
// Text here is Windows-1250 bytes, one byte a character, so that an offset into the bytes is an
// offset into the same text in a widget (every character the editor's fields hold has one byte).
//
// A word is a run of letters, with apostrophes ("'" or "’") inside it; anything else separates
// words, brackets, hyphens and slashes included, so "[klucz]" gives "klucz" and
// "biało-czerwony" gives its two parts. Not checked, and so never reported:
//  - a run of letters joined to digits ("2x", "K9", "10m"), and numbers themselves;
//  - words of one letter ("a", "w", an initial, a list's "b)");
//  - Roman numerals written in capitals ("XIV", "MCM"): chapter and king numbers;
//  - every word of a chunk between blanks that holds "@", "://" or starts with "www.": mail and
//    web addresses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::spell {

struct WordSpan {
    std::size_t offset = 0; // in bytes
    std::size_t length = 0;
    bool operator==(const WordSpan&) const = default;
};

// Every word of `text` that spell checking looks at, in order.
std::vector<WordSpan> wordsToCheck(std::string_view text);

// Whether a Windows-1250 byte is a letter.
bool isLetter(unsigned char byte);
// Letter case of Windows-1250 text; other bytes stay.
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

} // namespace velmora::spell
