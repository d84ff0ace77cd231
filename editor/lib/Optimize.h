// Optimize: strips the empty entries from a game file, treating it as plain lines of text.
//
// Save and Save paragraph write every field, so an empty field leaves a line "key=" behind.
// Optimize removes those lines and reports the file's size before and after.
//
//   - Lines are the file's lines by its one grammar (ProfileLines.h): they end at CR LF, at a
//     lone CR, at a lone LF or at the end of the file, the line-end characters are not part of
//     the line, and a line end at the very end of the file does not start a further line. A
//     UTF-8 byte-order mark belongs to no line; it is kept at the start and counted in the sizes.
//   - A line is an empty entry when it is an entry whose value is empty: not a comment, not
//     starting with "[" (first non-blank character ";" or "["), and its first "=" is its last
//     character. So "Autor=" goes, while
//     "Text=a=" (a value that ends in "="), "Text= " (a blank after "="), empty lines and section
//     headers stay, even a header whose every entry went.
//   - The sizes are those of the text formed by every line followed by CR LF: the sum over the
//     lines of their length plus 2. For a file written with CR LF after every line this is its
//     size on disk.
//   - The file is written back atomically with CR LF after every remaining line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::optimize {

// The lines of `bytes` (views into it), by the rule above. An empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view bytes);

// Whether a line is an empty entry that Optimize removes.
bool isEmptyEntry(std::string_view line);

// The size of the lines as Optimize counts it: every line's length plus 2.
std::uint64_t measuredSize(const std::vector<std::string_view>& lines);

struct Outcome {
    std::string bytes;      // the remaining lines, each followed by CR LF
    std::uint64_t before{}; // the size before, counted over every line
    std::uint64_t after{};  // the size after, counted over the remaining lines
};

// Optimize on bytes in memory: no file is touched.
Outcome optimizeText(std::string_view bytes);

// Optimize on a file: reads it, removes the empty entries and writes it back atomically.
// Throws velmora::ReadError ("nie można odczytać pliku <path>") when the file cannot be read, and
// velmora::WriteError ("Unable to write to <path>") when it cannot be written; either way the file
// is left as it was.
Outcome optimizeFile(const std::string& path);

// The report of a finished Optimize, in UTF-8: "Opytmalizacja zakończona." (spelled so), the size
// before after "Rozmiar pliku  przed optymalizacją: " (two blanks after "pliku") and the size
// after after "Rozmiar pliku po optymalizacji: ", each followed by " bajtów.". The two line breaks
// are LF then CR, in that order.
std::string reportText(std::uint64_t before, std::uint64_t after);

} // namespace velmora::optimize
