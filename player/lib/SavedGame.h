// The player's one saved game per game name: the current paragraph and the inventory, in
// "<side folder><game name>.ini", section "save", keys "paragraf" and "ekwipunek".
#pragma once

#include "Engine.h"

#include <string>

namespace velmora::saved {

inline constexpr const char* kSection = "save";
inline constexpr const char* kKeyParagraph = "paragraf";
inline constexpr const char* kKeyInventory = "ekwipunek";

// "<sideFolder><safe game name>.ini".
std::string path(const std::string& sideFolder, const std::string& gameName);

// Writes CurrentParagraph and Inventory. Throws the store's WriteError when it cannot.
void save(const Engine& engine, const std::string& sideFolder);

// Reads the saved paragraph (default 0; a stored -2 counts as 0), loads it through
// LadujParagraf, then replaces the inventory with the saved one and rewrites the inventory row.
// Without a saved game this is the start screen with an empty inventory. The engine's history
// of moves is emptied: a load cannot be taken back, nor a move before it.
void load(Engine& engine, const std::string& sideFolder);

} // namespace velmora::saved
