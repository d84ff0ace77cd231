// Test and Build without widgets: which player program Test starts, and the two copies of Build
// that leave a game ready to hand out.
//
// Build copies the player program from the editor's folder and the game file into a chosen
// folder, as "<game name><executable suffix>" and "<game name>.pgt". Started from there with no
// argument, the copied player finds the game file by its own base name.
//
// Paths are native file-system bytes (UTF-8 on Linux); the texts for the user are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::distribution {

// The file name of the player program: "player" plus the platform's executable suffix.
std::string playerFileName();

// The program Test starts: the player in the editor's folder (which ends in a separator) when a
// file of that name is there, or "velmora-player", the name the package installs it under; else the
// first one found in the folders of `searchPath` (the PATH variable's value; empty entries are
// skipped, never read as the current folder); nothing when there is none.
std::optional<std::string> findPlayer(const std::string& editorFolder, std::string_view searchPath);

// `folder` with the platform's separator appended when it does not already end in one.
std::string withSeparator(std::string folder);

// One copy of Build.
struct Copy {
    std::string source;
    std::string target;
    bool ok = false;
    std::string reason; // why it failed, in Polish (UTF-8); empty when ok
};

struct BuildResult {
    Copy player; // the player program to "<folder><name><suffix>"
    Copy game;   // the game file to "<folder><name>.pgt"
    bool ok() const { return player.ok && game.ok; }
};

// Copies `source` over `target`: into a temporary file beside the target, with the source's
// permissions (so a player keeps its run bit), then renamed over it, so an existing file
// (even a running player) is replaced whole and a failed copy leaves it as it was. A source and
// target that are one file already count as copied.
Copy copyReplacing(const std::string& source, const std::string& target);

// Build: copies the player in the editor's folder ("player<suffix>", else the installed
// "velmora-player<suffix>") to "<folder><name><suffix>" and `gameFile` to
// "<folder><name>.pgt", `name` being the game's file base (filenames::gameFileBase). The second
// copy is made whether or not the first succeeded. A name that still cannot stand as one file
// name in the folder (empty, ".", "..", holding a folder separator or a control character) fails
// both copies before anything is written, instead of writing elsewhere.
// So does a pair that would collide: a player copy that takes a game file's name (a name ending
// in ".pgt" where the executable suffix is empty), a player copy that would replace the game
// file being built from (or a game copy the player program), or two copies of one name. A copy
// counts as made only when its file stands at the target afterwards with the copied size.
BuildResult build(const std::string& editorFolder, const std::string& gameFile,
                  const std::string& folder, const std::string& name);

// What Build tells the author (UTF-8): "Gra zapisana poprawnie." when both copies succeeded,
// else one line per failed copy saying which copy failed, from where to where, and why.
std::string buildMessage(const BuildResult& result);

} // namespace velmora::distribution
