/*
 * Turns the input line's text into the choice to take: one digit 1 to 4 the paragraph offers.
 */
#include "InputLine.h"

#include "Engine.h"

namespace velmora::input {

std::optional<int> choiceOnEnter(const Engine& engine, std::string_view line) {
    if (line.size() != 1 || !takes(line[0]))
        return std::nullopt;
    const int k = line[0] - '0';
    if (!engine.hasChoice(k))
        return std::nullopt;
    return k;
}

} // namespace velmora::input
