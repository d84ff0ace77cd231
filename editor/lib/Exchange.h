// Import and export between files, for the velmora tool and the editor's "Importuj…" and
// "Eksportuj…": the formats (Twee.h, GameJson.h) and where their results may be written, in one
// place. No widgets; every message is Polish (UTF-8) and names the file.
//
// The rules of the outputs: those of every command (OutputRule.h: an export never writes onto
// the game it reads nor onto any game file; "-" is standard output), and besides: an import
// writes a new game file and never replaces a file; an export replaces an existing file only
// when asked and only a file of its own kind. Refusals come before anything is written; every
// write goes through SafeSave (atomic, under the writers' lock).
#pragma once

#include "GameContent.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::exchange {

enum class Format { twee, json };

// The format a file name says: ".json" is JSON, anything else Twee.
Format formatOfName(const std::string& path);
// "twee" or "json".
const char* formatName(Format format);
// Whether the file name ends in an extension of the format (".twee", ".tw"; ".json").
bool hasExtensionOf(const std::string& path, Format format);

// Whether two names are one existing file.
bool sameFile(const std::string& a, const std::string& b);
// `path` with the extension of its file name replaced by `extension` (".pgt"), or it added.
std::string withExtension(const std::string& path, const std::string& extension);

// Makes the game of `story` (the bytes of a Twee 3 or JSON file) and writes it as the new file
// `gamePath`. Returns the report (what did not fit, one line each). Throws ExchangeError for a
// story that cannot become a game (UnknownCharacter for a character Windows-1250 cannot hold,
// unless `replaceUnknown` makes it "?"), ExistingFile when `gamePath` exists (also when it appeared
// while the game was made: checked again under the writers' lock), the store's WriteError when
// the write fails. Nothing is written when it throws.
std::vector<std::string> importStory(std::string_view story, Format format,
                                     const std::string& gamePath, bool replaceUnknown);

enum class Replace { never, sameKind };

// Writes the game (`game`, the bytes of the file at `gamePath`) as `format` to `output`.
// Returns the notes (what the export left out). Throws, before anything is written, the output
// rule's WriteError when `output` is the game or any game file, and ExistingFile for an existing
// file that `replace` does not allow (Replace::sameKind: a file with the format's extension);
// WriteError when the write fails.
std::vector<std::string> exportGame(std::string_view game, const std::string& gamePath,
                                    Format format, const std::string& output, Replace replace);

// An output that exists and may not be replaced.
struct ExistingFile : ExchangeError {
    explicit ExistingFile(const std::string& path);
};

} // namespace velmora::exchange
