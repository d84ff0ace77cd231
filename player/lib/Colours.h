// The player's colour scheme: colour values in the Windows layout, their text form, and the
// options file "Opcje.ini" that keeps them.
//
// A colour value is a signed 32-bit integer: 0x00BBGGRR for RGB, 0x80000000 + n for system colour
// n, 0x1FFFFFFF for no colour.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::colours {

inline constexpr const char* kOptionsFile = "Opcje.ini";
inline constexpr const char* kSection = "opcje";
inline constexpr const char* kKeyBackground = "tlo";
inline constexpr const char* kKeyText = "czcionka";
inline constexpr const char* kDefaultBackground = "clBlack";
inline constexpr const char* kDefaultText = "clSilver";
inline constexpr std::int32_t kBlack = 0x00000000;
inline constexpr std::int32_t kSilver = 0x00C0C0C0;
inline constexpr std::int32_t kNone = 0x1FFFFFFF;
inline constexpr std::uint32_t kSystemBase = 0x80000000u;

// "'<text>' is not a valid integer value", in UTF-8 (the text is Windows-1250 bytes, as the
// options file holds them, and is converted for the message); text() is the text as read.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// The basic colours, the first rows of the table: "clBlack", "clMaroon" ... "clWhite".
inline constexpr int kBasicColourCount = 16;
// The name of basic colour `index` (0 to kBasicColourCount - 1), in the table's order.
const char* basicColourName(int index);

// The name of the table row holding `value`, else "$" and eight upper-case hex digits.
std::string ColourToText(std::int32_t value);
// A name of the table (any letter case); else a whole number: decimal digits with an optional
// leading "+" or "-" within the signed 32-bit range, or hexadecimal digits (either case) after
// "$", "0x", "0X", "x" or "X", at most eight of them once leading zeros are skipped, read as a
// 32-bit pattern ("$FFFFFFFF" is -1). Nothing may stand before or after. Anything else, the empty
// text included, throws ConversionError.
std::int32_t TextToColour(std::string_view text);

struct Scheme {
    std::int32_t background = kBlack;
    std::int32_t text = kSilver;
};

// The high-contrast scheme: white text on black (the largest contrast two colours have).
constexpr Scheme highContrast() {
    return {kBlack, 0x00FFFFFF};
}

// "<sideFolder>Opcje.ini".
std::string optionsPath(const std::string& sideFolder);
// Reads both keys of section "opcje" (defaults "clBlack", "clSilver": only a missing key gives
// the default, an empty one is an unreadable text) and converts both before returning; throws
// ConversionError for a text that cannot be read. Never creates the file.
Scheme readScheme(const std::string& optionsPath);
// Writes "tlo" then "czcionka" in their normalised text form, as two writes: when the first
// fails (WriteError) the second is not made. Other sections and keys of the file stay.
void writeScheme(const std::string& optionsPath, const Scheme& scheme);

} // namespace velmora::colours
