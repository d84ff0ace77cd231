// Windows-1250 <-> UTF-8, for every place where game text meets the screen or a terminal.
//
// All 256 bytes map to a character and back: the five bytes Windows-1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 controls U+0081 and so on, so opening and saving a
// file never changes a byte. One table serves the windows, the command-line tool and the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::cp1250 {

// Every byte becomes one character; never fails.
std::string toUtf8(std::string_view bytes);
// The same, appended to `out` (for a writer that builds one large text).
void appendUtf8(std::string& out, std::string_view bytes);
// UTF-8 to Windows-1250; nothing when a character cannot be held (or the UTF-8 is malformed).
std::optional<std::string> fromUtf8(std::string_view utf8);
// The same, with every character that cannot be held replaced by `replacement`.
std::string fromUtf8Lossy(std::string_view utf8, char replacement = '?');
// Whether one Unicode code point has a Windows-1250 byte.
bool canEncode(char32_t codePoint);
// Whether a byte is a control character: C0, DEL, or one of the five undefined bytes (which
// decode to C1 controls). Such bytes take no column on a screen and have no place in a name.
constexpr bool isControl(unsigned char b) {
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

} // namespace velmora::cp1250
