// The player's start options, for testing a game from the middle: the editor's "Test from here"
// starts the player as
//     player [--paragraf N] [--ekwipunek TEXT] [--] [game file]
// A normal start names no option. Options come before the game file; "--" ends them, so a file
// whose name starts with "--" can still be named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct StartOptions {
    std::optional<std::int32_t> paragraph; // --paragraf: the paragraph shown first
    std::optional<std::string> inventory;  // --ekwipunek: the inventory carried into it
    std::vector<std::string> rest;         // the arguments after the options (the game file)
    std::string error; // Polish; non-empty when the options were malformed (the rest is empty)
};

// Splits `arguments` (the command line without the program) into the options and the rest.
// Fails (error set) on an option without its value, a paragraph that is not a whole number in
// the range of paragraph numbers written as a section's name (game::plainNumber: "7", "-3"; not
// "007", "+7" or " 7", which would name another section), or an unknown option starting with "--".
StartOptions parseStartOptions(const std::vector<std::string>& arguments);

} // namespace velmora
