// Optimize's line rule on any bytes: it removes exactly the empty entries (not a header or a
// comment, first "=" is the last character), keeps every other line in order, counts the sizes
// as every line plus CR LF, and a second run changes nothing.
#include "FuzzInput.h"
#include "Optimize.h"

using namespace velmora;

namespace {

bool emptyEntry(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '[' || line[first] == ';')
        return false;
    return line.find('=') == line.size() - 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = optimize::splitLines(bytes);
    std::uint64_t before = 0;
    std::string expected;
    for (const auto line : lines) {
        fuzz::check(line.find_first_of("\r\n") == std::string_view::npos,
                    "a line holds a line end");
        before += line.size() + 2;
        fuzz::check(optimize::isEmptyEntry(line) == emptyEntry(line),
                    "the empty-entry rule differs");
        if (!emptyEntry(line))
            expected.append(line).append("\r\n");
    }
    const auto out = optimize::optimizeText(bytes);
    fuzz::check(out.bytes == expected, "Optimize kept other lines than the rule says");
    fuzz::check(out.before == before, "size before miscounted");
    fuzz::check(out.after == out.bytes.size(), "size after miscounted");
    const auto again = optimize::optimizeText(out.bytes);
    fuzz::check(again.bytes == out.bytes && again.before == out.after,
                "a second Optimize changed more");
    return 0;
}
