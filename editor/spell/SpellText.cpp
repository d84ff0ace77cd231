#include "SpellText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora::spell {
namespace {

// The Windows-1250 letters: for each byte its lower and upper case, 0 for a non-letter.
struct CaseTable {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};

const CaseTable& caseTable() {
    static const CaseTable table = [] {
        CaseTable t;
        const auto link = [&t](unsigned upper, unsigned lower) {
            t.lower[upper] = t.lower[lower] = static_cast<unsigned char>(lower);
            t.upper[upper] = t.upper[lower] = static_cast<unsigned char>(upper);
        };
        for (unsigned c = 'A'; c <= 'Z'; ++c)
            link(c, c + 32);
        // Š Ś Ť Ž Ź, Ł Ą Ş Ż Ľ, then the Latin-1-like block (× and ÷ are no letters).
        static constexpr std::pair<unsigned, unsigned> kPairs[] = {
            {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
            {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE}};
        for (const auto& [u, l] : kPairs)
            link(u, l);
        for (unsigned c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7)
                link(c, c + 32);
        t.lower[0xDF] = t.upper[0xDF] = 0xDF; // ß has no capital of its own
        return t;
    }();
    return table;
}

bool isDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}
bool isApostrophe(unsigned char b) {
    return b == '\'' || b == 0x92;
}
bool isBlank(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == 0xA0;
}

// Whether `word` (capitals only) is a Roman numeral of the usual form.
bool isRomanNumeral(std::string_view word) {
    static constexpr std::string_view kDigits = "IVXLCDM";
    static constexpr int kValues[] = {1, 5, 10, 50, 100, 500, 1000};
    int total = 0, previous = 0;
    for (std::size_t i = word.size(); i-- > 0;) {
        const auto at = kDigits.find(word[i]);
        if (at == std::string_view::npos)
            return false;
        const int value = kValues[at];
        total += value < previous ? -value : value;
        previous = std::max(previous, value);
    }
    // The round trip rejects "IIII", "VX", "IC": the word must be how the number is written.
    static constexpr std::pair<int, std::string_view> kForms[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string written;
    for (int left = total; const auto& [value, form] : kForms)
        for (; left >= value; left -= value)
            written += form;
    return total > 0 && total < 4000 && written == word;
}

// Whether a chunk of text between blanks is an address (mail or web).
bool isAddress(std::string_view chunk) {
    if (chunk.find('@') != std::string_view::npos || chunk.find("://") != std::string_view::npos)
        return true;
    return toLower(chunk.substr(0, 4)) == "www.";
}

} // namespace

bool isLetter(unsigned char byte) {
    return caseTable().lower[byte] != 0;
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (const auto l = caseTable().lower[static_cast<unsigned char>(c)])
            c = static_cast<char>(l);
    return out;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (const auto u = caseTable().upper[static_cast<unsigned char>(c)])
            c = static_cast<char>(u);
    return out;
}

std::vector<WordSpan> wordsToCheck(std::string_view text) {
    std::vector<WordSpan> words;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t chunkStart = 0;
    std::size_t chunkEnd = 0; // the end of the chunk between blanks that `i` stands in
    bool address = false;
    for (std::size_t i = 0; i < text.size();) {
        if (i >= chunkEnd) {
            chunkStart = i;
            while (chunkStart < text.size() && isBlank(byte(chunkStart)))
                ++chunkStart;
            chunkEnd = chunkStart;
            while (chunkEnd < text.size() && !isBlank(byte(chunkEnd)))
                ++chunkEnd;
            address = isAddress(text.substr(chunkStart, chunkEnd - chunkStart));
            i = chunkStart;
            continue;
        }
        if (!isLetter(byte(i)) && !isDigit(byte(i))) {
            ++i;
            continue;
        }
        // A run of letters and digits, with apostrophes between letters.
        const std::size_t start = i;
        bool digits = false;
        while (i < text.size()) {
            if (isDigit(byte(i)) || isLetter(byte(i))) {
                digits = digits || isDigit(byte(i));
                ++i;
            } else if (isApostrophe(byte(i)) && i > start && i + 1 < text.size() &&
                       isLetter(byte(i - 1)) && isLetter(byte(i + 1))) {
                ++i;
            } else {
                break;
            }
        }
        const std::string_view word = text.substr(start, i - start);
        if (address || digits || word.size() < 2 || isRomanNumeral(word))
            continue;
        words.push_back({start, word.size()});
    }
    return words;
}

} // namespace velmora::spell
