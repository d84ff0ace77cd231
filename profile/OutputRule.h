// Where a command's outputs may go: one rule for every command of the tool and the editor.
//
// An output (a printed book, a web page, a CSV list, a map, a renumbered game) is never written
// onto the game being read, onto any game file, or onto another output of the same command. A
// game file is one whose name ends in ".pgt" (in any letter case), or whose content the store
// reads as a game (readsAsGame).
// Names are compared as the files they reach: "./gra.pgt", a link to the game, and the game are
// one file. Such a target is refused before anything is written. Replacing an existing output
// of the same kind is allowed: a game a command makes (OutputKind::game: renumbered, merged)
// may replace a game file, the game being read included (what the author asked for when naming
// it), never a document (an existing file, not empty, that is no game).
//
// The output "-" (and "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1") is standard output: the
// bytes are written there, never onto the file behind it; a command has at most one such output.
//
// A command with several outputs writes all of them or none: each is written atomically by
// SafeSave, and when a later one fails the earlier ones are put back as they were.
//
// Refusals and failures throw WriteError, "Unable to write to <path>: <reason in Polish>".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class OutputKind {
    document, // anything but a game: PDF, HTML, CSV, SVG, DOT
    game,     // a game file the command makes
};

struct Output {
    std::string path;
    OutputKind kind = OutputKind::document;
    // The bytes to write, given what the file holds now (empty when missing or for standard
    // output). Called once, under the file's writers' lock, before any output is replaced; an
    // error it throws writes nothing.
    std::function<std::string(std::string current)> content;
};

// Whether the first bytes of a file (`head`: its start, a byte-order mark included) read as a
// game's: after blank lines and comments (";") the file opens with a section header, and among
// its headers there is the title block "[Glowne]" or a paragraph's number ("[1]", "[0]"), in any
// order: what the store and the player read as a game.
bool readsAsGame(std::string_view head);

// Whether `path` names standard output ("-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1").
bool isStandardOutput(std::string_view path);

// What stands at `path`, said for a command that does not replace it: "plik <path> już
// istnieje", "<path> to folder, nie plik", or, for a link another user planted in a folder
// everyone may write, the refusal that names the link (as a save through it would say).
std::string existingOutput(const std::string& path);

// Throws WriteError when one of the outputs may not be written by a command that reads `game`
// (empty when it reads none); `content` is not used.
void checkOutputs(const std::string& game, const std::vector<Output>& outputs);

// Checks the outputs as checkOutputs does, then writes all of them or none. Standard output is
// written last, when every file stands.
void writeOutputs(const std::string& game, const std::vector<Output>& outputs);

// The usual case: one document made before the call.
void writeDocument(const std::string& game, const std::string& path, std::string_view bytes);

} // namespace velmora
