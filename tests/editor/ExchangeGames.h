// Helpers of the exchange tests (Twee, JSON): a game's lines and values as a reader of the
// exchange library sees them.
#pragma once

#include "FileBytes.h"

#include "Cp1250.h"
#include "GameContent.h"

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value of `key` in `section` of the game's bytes, in UTF-8; "<brak>" when it is missing.
inline std::string value(const std::string& game, const std::string& section,
                         const std::string& key) {
    const auto content = velmora::exchange::contentOf(game);
    const auto* s = content.find(section);
    const auto* e = s ? s->find(key) : nullptr;
    return e ? velmora::cp1250::toUtf8(e->value) : "<brak>";
}
