/*
 * Converts between colour values and their options-file text. ColourToText looks a value up in the
 * name table, else writes "$" and eight upper-case hex digits. TextToColour tries the names
 * without regard to ASCII case, then a hex or decimal number, and throws ConversionError when
 * neither fits. Any text ColourToText produces reads back to the same value.
 */
#include "Colours.h"

#include "Cp1250.h"

#include <array>
#include <cstdio>
#include <optional>

namespace velmora::colours {

namespace {

struct NamedColour {
    std::int32_t value;
    const char* name;
};

// System colour values are offsets from kSystemBase, added as unsigned before the cast.
constexpr std::int32_t system(std::uint32_t n) {
    return static_cast<std::int32_t>(kSystemBase + n);
}

// Searched in this order: the 16 basic colours, the 25 system colours, then "clNone".
constexpr std::array<NamedColour, 42> kNames = {{
    {0x00000000, "clBlack"},         {0x00000080, "clMaroon"},
    {0x00008000, "clGreen"},         {0x00008080, "clOlive"},
    {0x00800000, "clNavy"},          {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},          {0x00808080, "clGray"},
    {0x00C0C0C0, "clSilver"},        {0x000000FF, "clRed"},
    {0x0000FF00, "clLime"},          {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},          {0x00FF00FF, "clFuchsia"},
    {0x00FFFF00, "clAqua"},          {0x00FFFFFF, "clWhite"},
    {system(0), "clScrollBar"},      {system(1), "clBackground"},
    {system(2), "clActiveCaption"},  {system(3), "clInactiveCaption"},
    {system(4), "clMenu"},           {system(5), "clWindow"},
    {system(6), "clWindowFrame"},    {system(7), "clMenuText"},
    {system(8), "clWindowText"},     {system(9), "clCaptionText"},
    {system(10), "clActiveBorder"},  {system(11), "clInactiveBorder"},
    {system(12), "clAppWorkSpace"},  {system(13), "clHighlight"},
    {system(14), "clHighlightText"}, {system(15), "clBtnFace"},
    {system(16), "clBtnShadow"},     {system(17), "clGrayText"},
    {system(18), "clBtnText"},       {system(19), "clInactiveCaptionText"},
    {system(20), "clBtnHighlight"},  {system(21), "cl3DDkShadow"},
    {system(22), "cl3DLight"},       {system(23), "clInfoText"},
    {system(24), "clInfoBk"},        {kNone, "clNone"},
}};

// Guards basicColourName: its rows, 0 to kBasicColourCount - 1, must end at the clWhite row.
static_assert(kNames[kBasicColourCount - 1].value == 0x00FFFFFF,
              "the basic colours lead the table");

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only ASCII A to Z; other bytes, such as Windows-1250 letters, must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hex digits only, at least one, at most eight once leading zeros are skipped.
std::optional<std::int32_t> readHex(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Leading zeros are skipped before counting, so "$000000000000FF" gives 0xFF; nine
        // significant digits fail.
        if (value == 0 && d == 0)
            continue;
        if (++significant > 8)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Values above 0x7FFFFFFF come back negative: "$FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(value);
}

// Optional sign, then decimal digits only, at least one, within the signed 32-bit range.
std::optional<std::int32_t> readDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative limit is one larger, so "-2147483648" is accepted; checking after each digit
    // keeps value far inside int64.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> readNumber(std::string_view text) {
    // A prefix sends the rest to readHex, so "$" or "0x" alone fails; "0x1A" and "$1a" both give
    // 26, while "0" is read as decimal.
    for (std::string_view prefix : {"$", "0x", "0X", "x", "X"})
        if (text.starts_with(prefix))
            return readHex(text.substr(prefix.size()));
    return readDecimal(text);
}

} // namespace

const char* basicColourName(int index) {
    if (index < 0 || index >= kBasicColourCount)
        throw std::out_of_range("basicColourName");
    return kNames[static_cast<std::size_t>(index)].name;
}

// The message shows the text converted to UTF-8; m_text keeps the original bytes.
ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + cp1250::toUtf8(text) + "' is not a valid integer value"),
      m_text(text) {}

std::string ColourToText(std::int32_t value) {
    for (const NamedColour& row : kNames)
        if (row.value == value)
            return row.name;
    // Ten bytes fit "$", eight hex digits and the terminator; the unsigned cast keeps a negative
    // value to eight digits.
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(value));
    return buffer;
}

// Names are tried first; an empty text matches no name and fails readDecimal, so it throws.
std::int32_t TextToColour(std::string_view text) {
    for (const NamedColour& row : kNames)
        if (equalsIgnoringCase(text, row.name))
            return row.value;
    if (const auto value = readNumber(text))
        return *value;
    throw ConversionError(text);
}

} // namespace velmora::colours
