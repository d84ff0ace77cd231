// Where the player's files are: the executable folder, its own base name, the folder of its side
// files (options and saved games), and the choice of the game file at start-up.
//
// The platform's differences (executable suffix, folder separator, per-user data folder) live
// here and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::paths {

// ".exe" on Windows, empty elsewhere.
const char* executableSuffix();
// The folder separator of the platform ("/" or "\\").
char separator();

// The folder part of `executablePath` with a separator appended when it does not end in one.
std::string folderOf(const std::string& executablePath);
// The file name of `executablePath` without the executable suffix ("story.exe" -> "story" on
// Windows, "story" -> "story" elsewhere).
std::string baseNameOf(const std::string& executablePath);

// The folder of the side files of a player executable: its own folder when that folder can be
// written, else "<per-user data folder>/velmora/<base name>/" (created when missing). Ends in a
// separator. The per-user data folder is $XDG_DATA_HOME, else $HOME/.local/share (on Windows
// %APPDATA%).
std::string sideFolder(const std::string& executablePath);

// The game file a player executable plays, by the start-up rule: "<folder><base name>.pgt" when
// that file exists; else the first argument when it names an existing file (unchanged); else
// nothing, and the caller asks the user.
std::optional<std::string> chooseGameFile(const std::string& executablePath,
                                          const std::vector<std::string>& arguments);

// A game name (Windows-1250) made safe as a file name: path separators, control characters (the
// five bytes Windows-1250 leaves undefined included, which would become C1 controls), and
// characters a file name cannot hold become "_", and an empty name, "." or ".." becomes "_" too.
// Other bytes (Windows-1250 letters) stay.
std::string safeFileName(const std::string& name);

} // namespace velmora::paths
