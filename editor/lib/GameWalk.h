// Random playthroughs of a game with the player's own engine, for its author.
//
// Each run starts at the start screen and picks one of the offered choices at random until the
// game ends (a -1 target), no choice is offered (stuck) or the step limit is reached (looped).
// The generator is std::mt19937_64 seeded with `seed`, and a choice is picked as the generator's
// next number modulo the number of offered choices, so a seed repeats its runs on every platform.
//
// A -2 target (the saved game) loads the start screen: a walk keeps no saved game, and a fresh
// player without one would show nothing else worth walking. The engine reads the game file from
// disk as the player does, paragraph by paragraph.
#pragma once

#include "Screen.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora {

struct WalkOptions {
    int runs = 100;
    std::uint64_t seed = 1;
    int maxSteps = 1000; // choices per run
    int columns = Screen::kDefaultColumns;
};

struct WalkReport {
    int runs = 0;
    int ended = 0;                            // runs that chose a -1 target
    int stuck = 0;                            // runs that met a screen without a choice
    int looped = 0;                           // runs that reached the step limit
    std::map<std::int32_t, int> visits;       // paragraph -> times entered, all runs together
    std::map<std::int32_t, int> runsReaching; // paragraph -> runs that entered it
    std::map<std::int32_t, int> endings;      // paragraph whose -1 choice ended a run -> runs
    std::map<std::int32_t, int> stuckAt;      // paragraph without a choice -> runs
    std::vector<std::string> neverReached;    // sections the player can show, never entered
    std::string longestInventory;             // Windows-1250; the first of the longest
};

// Throws the store's errors only; an unreadable file walks as an empty game.
WalkReport walkGame(const std::string& path, const WalkOptions& options);

} // namespace velmora
