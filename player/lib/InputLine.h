// The player's input line, the same in the window, the terminal and the web page: it holds
// nothing or one of the digits 1 to 4 (every other character is filtered out as it is typed), and
// Enter takes the choice the digit names when the paragraph offers it. A digit of a choice the
// paragraph does not offer is dropped without a load. (The window's line can also take a pasted
// text; it converts the line as a number first, and a text that is none is its error box.)
#pragma once

#include <optional>
#include <string_view>

namespace velmora {

class Engine;

namespace input {

// Whether the line takes the typed character `c`: the digits 1 to 4.
constexpr bool takes(char c) {
    return c >= '1' && c <= '4';
}

// What Enter does with the line's text: the number (1 to 4) of the choice to take, or nothing
// when the line is empty or names a choice the paragraph shown does not offer.
std::optional<int> choiceOnEnter(const Engine& engine, std::string_view line);

} // namespace input
} // namespace velmora
