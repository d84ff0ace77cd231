// See the grammar in ProfileLines.h.
#include "ProfileLines.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {
namespace {

constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    // Š Ś Ť Ž Ź -> š ś ť ž ź
    for (int c = 0x8A; c <= 0x8F; ++c)
        if (c != 0x8B)
            t[c] = static_cast<unsigned char>(c + 0x10);
    t[0xA3] = 0xB3; // Ł
    t[0xA5] = 0xB9; // Ą
    t[0xAA] = 0xBA; // Ş
    t[0xAF] = 0xBF; // Ż
    t[0xBC] = 0xBE; // Ľ
    // À to Ţ -> à to ţ, without × (0xD7)
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            t[c] = static_cast<unsigned char>(c + 0x20);
    return t;
}
constexpr auto kFold = makeFoldTable();

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t firstNonBlank(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

} // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

unsigned char foldByte(unsigned char c) {
    return kFold[c];
}

std::string foldName(std::string_view name) {
    name = trimBlanks(name);
    std::string out(name.size(), '\0');
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = static_cast<char>(kFold[static_cast<unsigned char>(name[i])]);
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    a = trimBlanks(a);
    b = trimBlanks(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

std::size_t byteOrderMarkSize(std::string_view bytes) {
    return bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

std::string_view newLineOf(std::string_view bytes) {
    const std::size_t end = bytes.find_first_of("\r\n");
    return end != std::string_view::npos && bytes[end] == '\n' ? "\n" : "\r\n";
}

std::optional<std::string_view> headerName(std::string_view line) {
    const std::size_t i = firstNonBlank(line);
    if (i == line.size() || line[i] != '[')
        return std::nullopt;
    const auto rest = line.substr(i + 1);
    const auto close = rest.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(rest.substr(0, close));
}

std::optional<std::string_view> entryKey(std::string_view line) {
    const std::size_t i = firstNonBlank(line);
    if (i == line.size() || line[i] == ';' || line[i] == '[')
        return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(line.substr(0, eq));
}

std::string_view entryValue(std::string_view line) {
    return line.substr(line.find('=') + 1);
}

// memchr for LF, then for CR before it, a window at a time: a file whose lines end in only one
// of the two never sends a search past the window to the end of the file for the other.
std::size_t lineEndAt(std::string_view text, std::size_t pos) {
    constexpr std::size_t kWindow = 256;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin + pos; p < end;) {
        const auto n = std::min(kWindow, static_cast<std::size_t>(end - p));
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', n));
        const char* const limit = lf ? lf : p + n;
        if (const auto* cr =
                static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p))))
            return static_cast<std::size_t>(cr - begin);
        if (lf)
            return static_cast<std::size_t>(lf - begin);
        p += n;
    }
    return text.size();
}

std::size_t nextLineAt(std::string_view text, std::size_t end) {
    if (end >= text.size())
        return end;
    return end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
}

// A header is the one kind of line whose first byte after blanks is "[": jump from "[" to "["
// (memchr is many times faster than walking every line) and keep those that start their line.
std::optional<HeaderLine> nextHeader(std::string_view bytes, std::size_t from) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* const origin = begin + byteOrderMarkSize(bytes);
    for (const char* p = begin + from; p < end;) {
        const auto* bracket =
            static_cast<const char*>(std::memchr(p, '[', static_cast<std::size_t>(end - p)));
        if (!bracket)
            return std::nullopt;
        p = bracket + 1;
        const char* lineStart = bracket;
        while (lineStart > origin && isBlank(lineStart[-1]))
            --lineStart;
        if (lineStart < origin ||
            (lineStart > origin && lineStart[-1] != '\r' && lineStart[-1] != '\n'))
            continue;
        const auto offset = static_cast<std::size_t>(lineStart - begin);
        const std::size_t lineEnd = lineEndAt(bytes, static_cast<std::size_t>(bracket - begin));
        const auto name = headerName(bytes.substr(offset, lineEnd - offset));
        p = begin + lineEnd;
        if (name)
            return HeaderLine{offset, lineEnd, *name};
    }
    return std::nullopt;
}

} // namespace velmora
