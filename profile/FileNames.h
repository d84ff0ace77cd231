// Names made into file names: one rule for every file named after something an author or a
// player typed (a game's name, a saved game, a side folder), so that each of them is one file in
// the folder it is meant for, and the same name gives the same file on every platform.
//
// The rule, on a name in Windows-1250 (safeName):
// - path separators ("/", "\"), control characters (the five bytes Windows-1250 leaves undefined
//   included, which would become C1 controls once decoded) and the characters Windows refuses in
//   a name (':', '*', '?', '"', '<', '>', '|') each become "_", on every platform;
// - an empty name, "." and ".." become "_" (a name of three or more dots stays: it is one file);
// - on Windows, trailing dots and blanks become "_" (Windows would drop them), and a device name
//   ("CON", "nul.txt", "COM1"…) gets "_" in front;
// - every other byte stays: Polish letters are kept.
//
// nativeName then gives the result in the file system's encoding (UTF-8, or the bytes as they are
// on Windows) and cuts it to kMaxNameBytes at a character boundary, leaving room for the
// extensions and the temporary names that writers add beside a file.
//
// gameFileBase is the base name of the files named after a game (Build's player and game copies,
// Publish's page): the game's name, or "Gra" when the name is empty, through nativeName.
#pragma once

#include <cstddef>
#include <string>

namespace velmora::filenames {

// The longest name nativeName gives, in bytes: file systems take 255, and an extension plus a
// writer's temporary suffix (".pgt.velmora-123456789") must still fit.
inline constexpr std::size_t kMaxNameBytes = 200;

// The name a game without a name is given in file names.
inline constexpr const char* kUnnamedGame = "Gra";

// `name` (Windows-1250) with the characters no file name may hold replaced (see above).
std::string safeName(const std::string& name);

// safeName(name) in the file system's encoding, at most kMaxNameBytes long.
std::string nativeName(const std::string& name);

// The base name of the files named after the game called `gameName` (Windows-1250).
std::string gameFileBase(const std::string& gameName);

} // namespace velmora::filenames
