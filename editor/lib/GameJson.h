// JSON, the machine-readable form of a game: every section the readers see, in file order, with
// its entries under the file's own key names (docs/velmora-game.schema.json describes it):
//
//   {"format": "velmora-game", "version": 1,
//    "sections": [{"name": "Glowne", "entries": {"Autor": "...", "Nazwa": "..."}},
//                 {"name": "0", "entries": {...}}, {"name": "1", "entries": {"Text": "..."}}]}
//
// Texts are UTF-8 (the game's Windows-1250 converted); a missing entry is absent, an empty one
// is "". gameFromJson() reads the same form back: the game of gameFromJson(gameToJson(g)) is g.
#pragma once

#include "GameContent.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::gamejson {

// The content as pretty-printed JSON (two blanks of indent, a final line end).
std::string gameToJson(const exchange::GameContent& content);
// The JSON form of a game file's bytes, written straight from its scan: the text of
// gameToJson(contentOf(bytes, leftOut)), without a copy of the content.
std::string gameFileToJson(std::string_view bytes, std::vector<std::string>* leftOut = nullptr);

struct ImportResult {
    exchange::GameContent content;
    std::vector<std::string> report; // one Polish line (UTF-8) per text changed on the way
};

// Reads the JSON form. Throws ExchangeError (Polish, naming the place) for text that is no JSON,
// a document not of this form (another "format", a "version" above 1, a section without "name",
// a value that is no text), a name or key that stands twice (as the store matches names);
// UnknownCharacter for a character Windows-1250 cannot hold (unless `replaceUnknown` turns it
// into "?", reported once per section).
ImportResult gameFromJson(std::string_view utf8, bool replaceUnknown = false);

} // namespace velmora::gamejson
