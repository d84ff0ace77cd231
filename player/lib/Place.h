// The reader's place: where a player keeps the paragraph, the inventory and the moves that can be
// taken back after every move, so that the next start of the same game can go on from there. It
// is a side file of its own, never the saved game ("Zapisz" and "Wczytaj" keep their one slot).
//
// The file is a saved game (section "save", keys "paragraf" and "ekwipunek", so an older page's
// kept place still reads) with the history after it: section "historia", "ruchy" the number of
// moves, then "paragraf<i>" and "ekwipunek<i>" for i = 1 to that number, oldest first. It is
// written whole through the safe save at every keep, so it never holds a half-written move and
// never grows past the engine's history bound.
#pragma once

#include "Engine.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace velmora::place {

inline constexpr const char* kHistorySection = "historia";
inline constexpr const char* kKeyCount = "ruchy";
inline constexpr const char* kExtension = ".miejsce";

// The game's identity: 16 hex digits of a 64-bit FNV-1a hash of the title block's name,
// author's rights, page and e-mail. A new edition of a game keeps them and so finds its place;
// two games that only share a name do not. The web page keys its storage by it too.
std::string gameIdentity(const Engine& engine);

// "<folder><identity>.miejsce": beside the options file and the saved games, but under a name
// no saved game can have (those end in ".ini").
std::string path(const std::string& folder, const Engine& engine);

// What a place file holds.
struct Kept {
    std::int32_t paragraph = 0;
    std::string inventory;
    std::deque<Engine::Move> history;
};

// Writes the engine's place and history to `path`, replacing the whole file (a link there is
// replaced, never written through). Throws the store's WriteError when it cannot.
void keep(const Engine& engine, const std::string& path);

// The place kept in `path`; nothing when there is no file, no paragraph in it, or a reserved
// target (-1, -2) for a paragraph. History entries that are no paragraph number, or a reserved
// target, are left out; only the last Engine::kHistoryLimit are taken.
std::optional<Kept> read(const std::string& path);

// Whether a start offers to go on from `kept`: not when it is the start screen, where a new
// game begins anyway.
bool worthOffering(const Kept& kept);
// The question the players ask at start, in Windows-1250: "Kontynuować od paragrafu N?".
std::string question(const Kept& kept);

// Puts the reader on the kept place, with its history (the same loading as a saved game's).
void restore(Engine& engine, const Kept& kept);

// Removes the place file (a game that ended starts anew next time). Nothing when it is missing;
// an error to remove it is ignored: the next keep replaces it.
void forget(const std::string& path);

} // namespace velmora::place
