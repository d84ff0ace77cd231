// A game's content as its readers see it, for the exchange formats (Twee 3, JSON) and their
// round trips: every visible section, in file order, with the first entry of each key.
//
// The content holds what the store reads and nothing else: a section that stands again under a
// matching name, a key that stands again in its section, comments and junk lines are not in it
// (contentOf() says which, so a command can report them). Texts are Windows-1250 bytes, as in
// the game file.
#pragma once

#include "GameScan.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::exchange {

struct Entry {
    std::string key;
    std::string value;
    bool operator==(const Entry&) const = default;
};

struct Section {
    std::string name;
    std::vector<Entry> entries; // file order, one per key (as the store matches keys)
    // The entry of `key` (matched as the store matches keys); nullptr when missing.
    const Entry* find(std::string_view key) const;
};

struct GameContent {
    std::vector<Section> sections; // file order, one per name (as the store matches names)
    // One pass over the sections; for many lookups use SectionIndex.
    const Section* find(std::string_view name) const;
};

// The sections of a content by name (as the store matches names), for many lookups in constant
// time. Holds pointers into the content, which must outlive it unchanged.
class SectionIndex {
public:
    explicit SectionIndex(const GameContent& content);
    const Section* find(std::string_view name) const;

private:
    std::unordered_map<std::string, const Section*> m_byName;
};

// An exchange file that cannot become a game; what() is a Polish message in UTF-8 that names
// the place (a passage, a section, a key).
struct ExchangeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A character Windows-1250 cannot hold, at `place`; the same import with "?" for such
// characters goes through. what() names both and the tool's --replace-unknown.
struct UnknownCharacter : ExchangeError {
    UnknownCharacter(const std::string& place, const std::string& character);
    std::string place;     // "fragment „Start”", "sekcja [1]"
    std::string character; // "„😀” (U+1F600)"
};

// The content of a game file's bytes. `leftOut`, when given, gets one Polish line (UTF-8) for
// every section and entry the readers never see and the content therefore leaves out.
GameContent contentOf(std::string_view bytes, std::vector<std::string>* leftOut = nullptr);
// The same content read straight from a scan, for a writer that needs no copy of it: calls
// f(section, entries) for every section the content holds, in file order, with the entries it
// holds (pointers into the scan, valid during the call); `leftOut` as for contentOf.
void forEachContentSection(
    const GameScan& scan, std::vector<std::string>* leftOut,
    const std::function<void(const ScanSection&, const std::vector<const ScanEntry*>&)>& f);

// The game file of a content, written as the editor writes one: sections and keys in order,
// lines ending in CR LF. Throws ExchangeError naming the section and key when an entry cannot
// stand in a game file (a line break, a key holding "=", a name holding "]", a repeated name).
std::string gameBytes(const GameContent& content);

// Whether two contents are the same game: the same section names and, in each, the same keys
// with the same values, as the store matches names; the order of sections and keys aside.
bool sameGame(const GameContent& a, const GameContent& b);

// UTF-8 text as Windows-1250. A character Windows-1250 cannot hold is "?" when `replace` is
// set (and `replaced` becomes true); otherwise nothing is returned and `refused` names the first
// such character ("„😀” (U+1F600)"). Malformed UTF-8 is refused the same way, whatever `replace`
// (and `malformed` becomes true).
std::optional<std::string> toGameText(std::string_view utf8, bool replace, bool* replaced,
                                      std::string* refused, bool* malformed = nullptr);

// toGameText for the text at `place` (a passage, a section) of an import: throws
// UnknownCharacter for a character Windows-1250 cannot hold (unless `replace`), ExchangeError for
// malformed UTF-8.
std::string gameTextAt(std::string_view utf8, const std::string& place, bool replace,
                       bool* replaced);

} // namespace velmora::exchange
