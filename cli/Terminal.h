// Text between the velmora tool and the terminal: the one home of the tool's encoding rules.
// Every command prints and reads through these functions; none converts on its own.
//
// The terminal speaks the character set of the locale (LC_ALL, LC_CTYPE, LANG); game files speak
// Windows-1250. The rules:
//  - The tool's own texts are UTF-8 in the source and are printed to std::cout and std::cerr as
//    they are. startTerminal() puts a converter in front of both streams when the locale's
//    character set is not UTF-8, so a command never asks which one it is: in a Windows-1250
//    locale the text is printed in Windows-1250, in any other (the C/POSIX locale's ASCII, or
//    ISO-8859-2) each character the set cannot hold is printed as its nearest ASCII character
//    ("ł" as "l", "„" as '"'), else "?".
//  - Game text (Windows-1250 bytes from a file) is printed through toTerminal(): control
//    characters (escape codes included) and the five bytes Windows-1250 leaves undefined become
//    "?", a tab a blank, so nothing in a game can drive the terminal.
//  - An argument that is game text (a section, key or value, a default, a paragraph name) goes
//    through fromArgument(), which turns the locale's text into Windows-1250. A character that
//    Windows-1250 cannot hold, or a byte that is not text in the locale's character set (in the C
//    locale: anything beyond ASCII), is refused with an EncodingError naming it, before anything
//    is read or written. File names are never converted: they are the file system's bytes.
//  - rawOut() is standard output without any conversion, for --raw.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::cli {

// An argument that cannot be turned into Windows-1250; what() names the character (UTF-8).
struct EncodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the locale from the environment and, when its character set is not UTF-8, puts the
// converter in front of std::cout and std::cerr. Called once, first thing in main().
void startTerminal();

// The locale's character set as the tool uses it ("UTF-8", "ANSI_X3.4-1968", ...).
const std::string& terminalCodeset();

// Game text for printing, as UTF-8 (the streams convert it further): controls as "?".
std::string toTerminal(std::string_view cp1250);

// An argument that is game text, in Windows-1250. Throws EncodingError as described above.
std::string fromArgument(std::string_view argument);

// Standard output without conversion (flushed in order with std::cout).
std::ostream& rawOut();

} // namespace velmora::cli
