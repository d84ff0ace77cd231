// Large games for benchmarks and stress tests: realistic Polish Windows-1250 text, laid out byte
// for byte as the editor leaves a game it wrote from scratch.
//
// The layout is that of New, Save (section "Glowne" with its eight keys, section "0" with its
// eighteen, then "Data" last in "Glowne"), and then, for every paragraph from 1 to N, Add and Save
// paragraph (its twelve keys in the editor's order). Every key is present, empty ones end in "=",
// every line ends in CR LF. Paragraph texts are 200 to 600 bytes; every paragraph has four
// choices; some add to the inventory and some take from it.
//
// The output depends only on the options: the same seed gives the same bytes on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::gen {

struct Options {
    int paragraphs = 10000;
    std::uint64_t seed = 1;
};

// The bytes of the game file.
std::string generateGame(const Options& options);

// Writes generateGame(options) to `path`; throws std::runtime_error when it cannot.
void writeGame(const std::string& path, const Options& options);

// A deterministic source of numbers (the same sequence on every platform, unlike the standard
// distributions), shared with the tests that need seeded randomness.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed ^ 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next();
    // A number in [lo, hi]; lo <= hi.
    std::int64_t between(std::int64_t lo, std::int64_t hi);
    // True with probability 1 / n.
    bool oneIn(int n) { return between(1, n) == 1; }

private:
    std::uint64_t m_state;
};

// Sentences of Polish text (Windows-1250), cut on a word boundary: at most `length` bytes and
// at least `length` - 16, ending in "." or "!".
std::string polishText(Random& random, std::size_t length);

} // namespace velmora::gen
