// A three-way merge of game files by section and key, for git's merge driver.
//
// mergeGames(base, ours, theirs) starts from OURS, byte for byte, and brings in what THEIRS
// changed against BASE, entry by entry (keys and names matched as the store matches them; each
// side read as the store reads it, so only the first of a repeated section or key counts):
//   - an entry THEIRS changed, added or removed while OURS left it as in BASE takes THEIRS' form
//     (a changed value is written into OURS' own line; an added one after the last entry of its
//     section; an added section at the end of the file);
//   - an entry both changed the same way, or only OURS changed, stays as OURS has it;
//   - a section THEIRS removed goes when OURS left it as in BASE;
//   - an entry one side removed while it was empty in BASE (as Optimize removes empty entries)
//     and the other side gave a value takes the value: both changes are kept;
//   - "Data" of "Glowne", the stamp of the last Save that no reader reads, keeps OURS when both
//     saved;
//   - anything else both sides changed differently is a conflict, written into the file between
//     git's markers so that neither side is lost:
//         <<<<<<< nasza wersja
//         Text=OURS' line (nothing when OURS removed it)
//         =======
//         Text=THEIRS' line (nothing when THEIRS removed it)
//         >>>>>>> ich wersja
//     (a whole section between them when one side removed a section the other changed). The
//     store reads the first line of a key, so the game still plays as OURS until the author
//     chooses; "velmora check" reports every such block as an error (rule "merge-conflict").
// Comments and other lines that are no entries come from OURS. Lines the merge adds end as
// OURS' lines do (ProfileLines' newLineOf).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::merge {

inline constexpr const char* kOursMarker = "<<<<<<< nasza wersja";
inline constexpr const char* kMiddleMarker = "=======";
inline constexpr const char* kTheirsMarker = ">>>>>>> ich wersja";

struct Result {
    std::string bytes;
    std::vector<std::string> conflicts; // "[section] key" or "[section]" (Windows-1250)
};

Result mergeGames(std::string_view base, std::string_view ours, std::string_view theirs);

// Whether a line opens, divides or closes a conflict block (git's markers of seven characters).
bool isOpeningMarker(std::string_view line);
bool isMiddleMarker(std::string_view line);
bool isClosingMarker(std::string_view line);

} // namespace velmora::merge
