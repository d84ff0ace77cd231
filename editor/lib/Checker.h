// The game checker: what is wrong with a game file, found without playing it.
//
// checkGame() reads the bytes of a game file (read once; nothing else is opened) and returns
// every finding, sorted by line. Each finding names the line of the entry (or section header) an
// author has to edit, the section it stands in and a Polish message in Windows-1250 (convert with
// cp1250::toUtf8 for a terminal or Qt). A message quotes at most 80 bytes of any game text (a
// longer one is cut, with "…"). A file that is no profile file at all checks as an empty
// game. Nothing here throws for any input.
//
// Errors (the player misbehaves):
//   MissingTarget    a labelled choice leads to a paragraph number whose section does not exist;
//   Stuck            a paragraph reachable from the start screen offers no labelled choice
//                    (also: the start screen itself, or a missing section "0", reported on line 0);
//   UnreachableName  a section whose name the player never looks up ("007", "+5", "abc", "1 2",
//                    an empty name, and "-1"/"-2", which are reserved targets);
//   CaseTwin         a section whose name differs from an earlier one only in letter case (the
//                    store reads only the first);
//   TextOverflow     a paragraph text that, laid out on the player's screen model with the header
//                    as the game sets it, reaches the choice rows (display line 16 on);
//   MergeConflict    a conflict block that a merge left (git's markers "<<<<<<<", "=======",
//                    ">>>>>>>", see Merge.h): two versions of entries, of which the programs read
//                    the first; reported on the opening marker's line. Entries inside such a
//                    block are not reported as DuplicateKey.
// Warnings (probably not what the author meant):
//   Unreachable         a paragraph no chain of labelled choices leads to from the start screen;
//   EmptyTarget         a labelled choice without a target (start screen, inventory emptied);
//   TargetWithoutLabel  a target whose label is empty (never offered);
//   NonDecimalTarget    a target that is not plain decimal ("0x1A", " 12", "012", "abc");
//   EmptyText           a paragraph whose "Text" is empty or missing (the player shows, or after
//                       Optimize will show, the error text);
//   RemoveNeverAdded    a remove-text that no add-text of the game contains;
//   WideLine            a header line (when the header is shown) or logo line wider than the
//   screen;
//   DuplicateKey        a key that stands twice in one section (only the first is read);
//   Utf8File            a file saved as UTF-8 instead of Windows-1250: on the line of its
//                       byte-order mark, or of its first UTF-8 letter when the whole file is valid
//                       UTF-8 (the programs would show its Polish letters as other characters).
//   Spelling            ("pisownia") a word of a field that neither the dictionary nor a word
//                       list knows, one finding per word and field (GameSpelling.h says which
//                       fields); only when Options::spelling is given.
//
// Reachability follows labelled choices only; -1 ends the game and -2 (the saved game) leads
// nowhere new. Checks of paragraph content apply to the visible section of each name.
//
// The work is linear in the size of the file (n log n for sorting the findings): every lookup
// goes through a hash table, and the remove-texts are all sought in one pass over the add-texts.
#pragma once

#include "Screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::spell {
class Spelling;
}

namespace velmora::check {

enum class Severity { Error, Warning };

enum class Rule {
    MissingTarget,
    Stuck,
    UnreachableName,
    CaseTwin,
    TextOverflow,
    Unreachable,
    EmptyTarget,
    TargetWithoutLabel,
    NonDecimalTarget,
    EmptyText,
    RemoveNeverAdded,
    WideLine,
    DuplicateKey,
    Utf8File,
    MergeConflict,
    Spelling,
};

struct Finding {
    Severity severity = Severity::Error;
    Rule rule = Rule::MissingTarget;
    int line = 0;        // 1-based; 0 for the file as a whole
    std::string section; // the section (paragraph) it concerns, as written; may be empty
    std::string message; // Polish, Windows-1250

    bool operator==(const Finding&) const = default;
};

struct Options {
    int columns = Screen::kDefaultColumns; // the width of the player's screen
    // The spell checking of the rule "pisownia"; none: the rule is not applied.
    const spell::Spelling* spelling = nullptr;
};

std::vector<Finding> checkGame(std::string_view bytes, const Options& options = {});
// Reads the file once and checks it; nothing when the file cannot be read.
std::optional<std::vector<Finding>> checkFile(const std::string& path, const Options& options = {});

// "error" or "warning".
const char* severityName(Severity severity);
// A short stable name of the rule ("missing-target", "stuck", ...), for tests and tools.
const char* ruleName(Rule rule);
// The rule's Polish name for the author ("brak celu", "ślepy zaułek", ...), UTF-8; what the
// editor's list shows.
const char* ruleTitle(Rule rule);
Severity severityOf(Rule rule);

} // namespace velmora::check
