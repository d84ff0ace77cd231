// The integer rule (parseInt32) against a reference written from its contract, and the colour
// texts: TextToColour either reads a text or throws ConversionError, reads numbers by its own
// rule (the store's, without blanks, and no sign before a hex prefix), and reads back whatever
// ColourToText writes.
#include "Colours.h"
#include "FuzzInput.h"
#include "ProfileStore.h"

#include <cstring>
#include <optional>

using namespace velmora;

namespace {

int digitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

// Blanks, an optional sign, then decimal digits or a hex prefix and at most eight significant
// hex digits; nothing after.
std::optional<std::int32_t> reference(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.starts_with("0x") || t.starts_with("0X")) {
        base = 16;
        t.remove_prefix(2);
    } else if (t.starts_with("$") || t.starts_with("x") || t.starts_with("X")) {
        base = 16;
        t.remove_prefix(1);
    }
    if (t.empty())
        return std::nullopt;
    for (char c : t)
        if (digitValue(c, base) < 0)
            return std::nullopt;
    while (t.size() > 1 && t.front() == '0')
        t.remove_prefix(1);
    if (base == 16) {
        if (t.size() > 8)
            return std::nullopt;
        std::uint32_t v = 0;
        for (char c : t)
            v = v * 16 + static_cast<std::uint32_t>(digitValue(c, 16));
        return static_cast<std::int32_t>(negative ? 0u - v : v);
    }
    if (t.size() > 10)
        return std::nullopt;
    std::int64_t v = 0;
    for (char c : t)
        v = v * 10 + (c - '0');
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// The colour texts' own number rule: no blanks, a sign only before decimal digits.
std::optional<std::int32_t> colourNumber(std::string_view t) {
    for (std::string_view prefix : {"$", "0x", "0X", "x", "X"})
        if (t.starts_with(prefix))
            return t.size() > prefix.size() && digitValue(t[prefix.size()], 16) >= 0 ? reference(t)
                                                                                     : std::nullopt;
    std::string_view digits = t;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (digitValue(c, 10) < 0)
            return std::nullopt;
    return reference(t);
}

bool looksLikeName(std::string_view t) {
    return t.size() >= 2 && (t[0] == 'c' || t[0] == 'C') && (t[1] == 'l' || t[1] == 'L');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto got = parseInt32(text);
    fuzz::check(got == reference(text), "parseInt32 differs from its contract");

    std::optional<std::int32_t> colour;
    try {
        colour = colours::TextToColour(text);
    } catch (const colours::ConversionError&) {
    }
    if (!looksLikeName(text))
        fuzz::check(colour == colourNumber(text), "TextToColour differs from its number rule");
    if (colour)
        fuzz::check(colours::TextToColour(colours::ColourToText(*colour)) == *colour,
                    "a colour's text reads back as another colour");
    if (size >= 4) {
        std::int32_t v;
        std::memcpy(&v, data, sizeof v);
        fuzz::check(colours::TextToColour(colours::ColourToText(v)) == v,
                    "ColourToText wrote a text that does not read back");
    }
    return 0;
}
