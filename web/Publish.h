// The web edition: one self-contained HTML page that plays a game in any browser.
//
// The page holds the game file's bytes (base64), the player's engine compiled to WebAssembly
// (one JavaScript file with the module inside) and the page's own script, all built into this
// library, so an installed program publishes on its own. The page fetches nothing: it plays the
// game with the player's engine, keeps its saved game and colours in the browser's storage, and
// puts every game text on the page as text, never as markup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::web {

// The page for a game given as its file's bytes. Never fails.
std::string pageFor(std::string_view gameBytes);

// What a reader of the page will meet that the author should know of: a paragraph whose text
// reaches the rows of the choices (the checker's rule), whose end the grid of a wide screen
// covers as the window player does (the reading layout shows it whole). `line` is the game
// file's line of the text; `message` Polish, UTF-8.
struct PublishWarning {
    int line = 0;
    std::string message;

    bool operator==(const PublishWarning&) const = default;
};
std::vector<PublishWarning> publishWarnings(std::string_view gameBytes);

// Reads `gamePath` and writes its page to `outPath` in one atomic write, by the output rule
// (OutputRule.h: never onto the game or another game file; "-" is standard output), and returns
// the game's publishWarnings(). Throws the store's ReadError (ProfileStore.h) when the game cannot
// be read and the store's WriteError ("Unable to write to <path>: <reason>") when the page may not
// or cannot be written; the target is then left as it was.
std::vector<PublishWarning> publish(const std::string& gamePath, const std::string& outPath);

// The page's file name for a game name (Windows-1250): "<base>.html", the base being the one
// every file named after the game takes (filenames::gameFileBase), in the file system's bytes.
std::string pageFileName(const std::string& gameName);

} // namespace velmora::web
