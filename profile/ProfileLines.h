// The line grammar of a profile file, in one place: every reader of game files (the store, the
// checker's scan, Optimize) splits lines, finds headers and entries and compares names here.
//
//   - Lines end in CR LF, lone LF or lone CR; a line end at the very end of the file starts no
//     further line. A UTF-8 byte-order mark at the start of the file belongs to no line.
//   - Blanks are spaces and tabs.
//   - A header is a line whose first non-blank byte is "[" and that holds a "]" after it; the
//     section's name is the text between them with blanks around it trimmed. Whatever follows
//     the "]" is ignored. A line that opens with "[" but has no "]" is no header.
//   - An entry is a line that is no header, whose first non-blank byte is neither ";" nor "[",
//     and that holds "=": the key is the text before the first "=" (trimmed), the value is every
//     byte after it.
//   - Every other line (comments, blank lines, junk) means nothing and is kept as it is.
//   - Names (sections and keys) match with blanks around them ignored and without regard to the
//     letter case of ASCII and of the Windows-1250 letters (Ą and ą, Ł and ł, Ż and ż, ...).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// A space or a tab.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
// The text without the blanks around it.
std::string_view trimBlanks(std::string_view text);

// The lower-case byte of a Windows-1250 letter; every other byte stays.
unsigned char foldByte(unsigned char c);
// The name as names are compared: trimmed, every letter folded to lower case.
std::string foldName(std::string_view name);
// Whether two names match: foldName(a) == foldName(b), without allocating.
bool sameName(std::string_view a, std::string_view b);

// 3 when the bytes start with a UTF-8 byte-order mark, else 0.
std::size_t byteOrderMarkSize(std::string_view bytes);
// The line end the file's own lines use, for a line added to it: LF when its first line ends in
// a lone LF, CR LF otherwise (and for a file without line ends).
std::string_view newLineOf(std::string_view bytes);

// The section name of a header line (trimmed), or nothing when the line is no header.
std::optional<std::string_view> headerName(std::string_view line);
// The key of an entry line (trimmed), or nothing when the line is no entry.
std::optional<std::string_view> entryKey(std::string_view line);
// The value of an entry line: every byte after its first "=". Only for lines entryKey() accepts.
std::string_view entryValue(std::string_view line);

// The end of the line that starts at `pos`: the index of its CR or LF, or text.size().
std::size_t lineEndAt(std::string_view text, std::size_t pos);
// The index after the line end at `end` (1 or 2 bytes on; `end` itself at the end of the text).
std::size_t nextLineAt(std::string_view text, std::size_t end);

// The line loop: calls f(text, eol) for every line of `text`, text without its line end, eol
// the line end ("\r\n", "\n", "\r", or empty for a last line without one). No byte-order mark
// is removed: pass the bytes after it for a whole file (see forEachFileLine).
template <typename F> void forEachLine(std::string_view text, F&& f) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = lineEndAt(text, pos);
        const std::size_t next = nextLineAt(text, end);
        f(text.substr(pos, end - pos), text.substr(end, next - end));
        pos = next;
    }
}
// The line loop over a whole file: its byte-order mark skipped.
template <typename F> void forEachFileLine(std::string_view bytes, F&& f) {
    forEachLine(bytes.substr(byteOrderMarkSize(bytes)), std::forward<F>(f));
}

// One header line of a whole file: the offset of the line's first byte, the offset of its line
// end, the section's name.
struct HeaderLine {
    std::size_t offset = 0, lineEnd = 0;
    std::string_view name;
};
// The first header line that starts at or after `from` in a whole file (byte-order mark
// included). Only header lines are looked at, so scanning a large file for its headers costs
// far less than the line loop.
std::optional<HeaderLine> nextHeader(std::string_view bytes, std::size_t from = 0);

// Calls f(header) for every header line of a whole file, in file order; stops when f returns
// false.
template <typename F> void forEachHeader(std::string_view bytes, F&& f) {
    std::size_t from = 0;
    while (const auto h = nextHeader(bytes, from)) {
        if (!f(*h))
            return;
        from = h->lineEnd;
    }
}

} // namespace velmora
