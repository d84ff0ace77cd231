// Game text and colours as a terminal shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::term {

// Turns Windows-1250 text into the bytes of a terminal's character set, one character for
// every byte, so the screen's columns stay the terminal's columns: control characters (and the
// five bytes Windows-1250 leaves undefined) show as "?", a tab as a blank. UTF-8 goes through
// the one codec of the kit; Windows-1250 passes unchanged; any other single-byte character set
// through iconv, with the nearest ASCII character ("ł" as "l", "„" as '"') for what it cannot
// hold.
class Encoder {
public:
    // For a character-set name as nl_langinfo(CODESET) gives it ("UTF-8", "ANSI_X3.4-1968").
    explicit Encoder(std::string codeset);
    // For the character set of the current locale (after setlocale(LC_ALL, "")).
    static Encoder forLocale();

    std::string operator()(std::string_view cp1250) const;
    const std::string& codeset() const { return m_codeset; }

private:
    enum class Kind { Utf8, Cp1250, Iconv };
    std::string m_codeset;
    Kind m_kind;
};

// The red, green and blue of a scheme colour: RGB values as they are, system colours as the
// desktop's usual defaults. Nothing for "no colour" (clNone) or a value that names no colour.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
bool rgbOf(std::int32_t colour, Rgb& out);

// The palette index nearest to a scheme colour for a terminal of `paletteSize` colours, in the
// xterm palette: the eight basic colours, the sixteen, or with 256 and more the colour cube and
// the greys (the first sixteen, which terminal themes change, are passed over). -1, the
// terminal's own default colour, for a colour that has no RGB or a terminal of fewer than 8.
int nearestTerminalColour(std::int32_t colour, int paletteSize);

} // namespace velmora::term
