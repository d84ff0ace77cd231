// Twee 3, the plain-text story format of hypertext fiction tools, in and out of a game.
//
// importTwee() reads a Twee 3 file (UTF-8; a byte-order mark is skipped; lines end in LF or
// CR LF): passages "::Name [tags] {metadata}" with their content up to the next header,
// "StoryTitle" (the game's name) and "StoryData" (JSON; its "start" names the start passage,
// else the passage "Start", else the first one). Links "[[Target]]", "[[Text->Target]]" (the
// rightmost "->"), "[[Target<-Text]]" (the leftmost "<-") and "[[Text|Target]]" become choices,
// label and target, in the order they stand; a setter "[[...][...]]" is cut off. A line that
// holds only links leaves the text; a link inside prose leaves its text in place. The lines of
// a passage become one line of text, joined by one blank.
//
// Numbers: a passage named by a paragraph number ("7") keeps it when no earlier passage holds it;
// the start passage takes the lowest free number, then the others in the order a reader first
// reaches them (breadth first, links in order), then the unreachable ones in file order. The
// game gets a start screen (section "0": the title as logo, "Nowa gra" to the start passage,
// "Wczytaj zapisaną grę" -2, "Koniec" -1) and a title block, written as the editor writes them.
//
// A file that export wrote comes back as the same game: a passage whose metadata holds a
// "velmora" object is the section of its own name, with the entries of that object (null: the
// entry is missing) over those its text and links give; "velmora-title" holds the title block
// (its "Nazwa" when the StoryTitle cannot say it exactly).
//
// What does not fit is reported, one Polish line each (UTF-8), never dropped silently: more than
// four links (the first four are kept), macros and markup (kept as text), joined lines, links to
// missing passages, repeated names, taken numbers, tags, script and stylesheet passages (left
// out), passages no link reaches, text before the first passage, characters replaced by "?".
// A character outside Windows-1250 throws UnknownCharacter (GameContent.h) naming the passage
// and the character, unless `replaceUnknown` turns each into "?". A file without a story passage
// throws ExchangeError.
#pragma once

#include "GameContent.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::twee {

struct ImportOptions {
    bool replaceUnknown = false;
};

struct ImportResult {
    std::string game;                // the game file's bytes (Windows-1250, CR LF)
    std::vector<std::string> report; // what did not fit, one line each
};

ImportResult importTwee(std::string_view utf8, const ImportOptions& options = {});

// The game as Twee 3 (UTF-8, LF): StoryTitle, StoryData (a stable IFID made from the title
// block, "start": "0"), then one passage per section in file order, named as the section, its
// text as content and its choices as "[[Label->N]]" lines, every entry that text and links do
// not say exactly in the "velmora" metadata (the title block in "velmora-title" on the start
// screen's passage). `notes` gets a line for each section that cannot be a passage or that the
// readers never see (left out).
std::string exportTwee(const exchange::GameContent& content,
                       std::vector<std::string>* notes = nullptr);

} // namespace velmora::twee
