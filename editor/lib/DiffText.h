// The game as text for reading differences (git's textconv): UTF-8, one block per section, in a
// stable order, so that "git diff" and "git log -p" show what an author changed.
//
// Blocks: the lines before the first header (if any), then "[Glowne]", "[0]", the paragraphs in
// the order of their numbers, the other sections by name (a section that stands twice follows
// the first). Each block is the section's header and lines as the file holds them, in UTF-8,
// without its trailing blank lines, with one blank line after it. Control characters (escape
// codes included) are shown as "?", a tab as a blank, so a game cannot drive the terminal of a
// reader of the diff. Never fails.
#pragma once

#include <string>
#include <string_view>

namespace velmora::difftext {

std::string diffText(std::string_view bytes);

} // namespace velmora::difftext
