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
// author's rights, page and e-mail. Two games that only share a name differ; two games with the
// same title block do not. The web page keys its storage by it.
std::string gameIdentity(const Engine& engine);

// The identity of the place a desktop player keeps: the same hash over the canonical path of the
// engine's game file (links and "." or ".." resolved; the absolute path when the file cannot be
// resolved) and then the title block. Two game files never share it, however alike their title
// blocks; a new edition saved over the same file keeps it, as long as its title block stays.
std::string placeIdentity(const Engine& engine);

// "<folder><placeIdentity>.miejsce": beside the options file and the saved games, but under a
// name no saved game can have (those end in ".ini"). A place file kept under the older name,
// the title block's identity alone, is never read: nothing tells which game file wrote it, so
// it stays on disk unread and that game starts anew once.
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

// The place kept in `path` that a start of `engine`'s game offers to go on from: nothing when
// read() finds none, when it is not worthOffering(), or when the game (an edition saved over the
// file since) no longer has its paragraph (Engine::hasParagraph). Of its history, only the moves
// after the last one whose paragraph the game no longer has are taken, so taking a move back
// never lands on a paragraph that is gone.
std::optional<Kept> offered(const Engine& engine, const std::string& path);
// The question the players ask at start, in Windows-1250: "Kontynuować od paragrafu N?".
std::string question(const Kept& kept);

// Puts the reader on the kept place, with its history (the same loading as a saved game's).
void restore(Engine& engine, const Kept& kept);

// Removes the place file (a game that ended starts anew next time). Nothing when it is missing;
// an error to remove it is ignored: the next keep replaces it.
void forget(const std::string& path);

} // namespace velmora::place
