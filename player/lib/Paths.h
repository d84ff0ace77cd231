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

// The path of the running program (its link in /proc on Linux, the module's file name on
// Windows); empty when it cannot be told.
std::string ownExecutable();

// The folder part of `executablePath` with a separator appended when it does not end in one.
std::string folderOf(const std::string& executablePath);
// The file name of `executablePath` without the executable suffix ("story.exe" -> "story" on
// Windows, "story" -> "story" elsewhere).
std::string baseNameOf(const std::string& executablePath);

// The kit's data folder of an installed program: "<prefix>/share/velmora/" when the program is
// "<prefix>/bin/<name>" and that folder exists (it holds the editor's help); nothing for a
// program anywhere else (a build tree, a game folder made by Build). Ends in a separator.
std::optional<std::string> installedDataFolder(const std::string& executablePath);

// A data file of the kit for a program: "<its folder><name>" when that file exists, else
// "<installed data folder><name>" when that one does; else the first (for the message saying
// it is missing).
std::string dataFile(const std::string& executablePath, const std::string& name);

// A helper program of the kit (velmora-layout, velmora-print) for a program: "<its folder><name>"
// (plus the executable suffix) when that file exists, as in a build folder; else, for an
// installed program, "<prefix>/libexec/velmora/<name>", where the package keeps the helpers off
// the PATH; else the first (for the message saying it is missing).
std::string helperProgram(const std::string& executablePath, const std::string& name);

// The per-user folders of the platform, without a separator at the end. Data (word lists, a
// player's side files): $XDG_DATA_HOME, else $HOME/.local/share (%APPDATA% on Windows). State
// that outlives a run but is no document (the editor's crash recovery): $XDG_STATE_HOME, else
// $HOME/.local/state (%LOCALAPPDATA% on Windows). A variable that is not an absolute path is
// ignored, as the XDG base directory rules say. Neither folder is created here.
std::string userDataFolder();
std::string userStateFolder();

// The folder of the side files of a player executable. An installed player (one with an
// installed data folder, above) never writes beside itself, whoever runs it, root included: its
// side files are always in "<per-user data folder>/velmora/player/", whatever name it is
// installed under ("velmora-player"), the folder `velmora play` shares with it. Any other player (a
// copy made by Build, one in a build tree) uses its own folder when that folder can be written,
// else "<per-user data folder>/velmora/<base name>/". The per-user folder is created when missing.
// Ends in a separator. The per-user data folder is $XDG_DATA_HOME, else $HOME/.local/share (on
// Windows %APPDATA%).
std::string sideFolder(const std::string& executablePath);

// The game file a player executable plays, by the start-up rule: "<folder><base name>.pgt" when
// that file exists; else the first argument when it names an existing file (unchanged); else
// nothing, and the caller asks the user.
std::optional<std::string> chooseGameFile(const std::string& executablePath,
                                          const std::vector<std::string>& arguments);

} // namespace velmora::paths
