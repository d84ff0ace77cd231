// The reading of Twee 3 text that import and export share: passages with their headers, links
// and prose, and the small text helpers of the report. Internal to the Twee bridge (Twee.h).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::twee {

using Json = nlohmann::ordered_json;

// The metadata keys that carry a section's entries and the title block.
inline constexpr const char* kMetaKey = "velmora";
inline constexpr const char* kTitleMetaKey = "velmora-title";

// `s` without the blanks and tabs at its ends.
std::string_view trim(std::string_view s);
// „text”
std::string inQuotes(std::string_view utf8);

// A link of a passage, as parseLink reads it.
struct Link {
    std::string label;
    std::string target;
    std::string setter; // what a "[[...][...]]" link sets, cut off
};

// One passage: its header as parseHeader reads it, its content as readContent reads it.
struct Passage {
    std::string name; // unescaped, UTF-8
    int line = 0;     // of the header
    std::vector<std::string> tags;
    std::optional<Json> meta; // the metadata object, when it parsed
    bool badMeta = false;
    std::vector<std::string> content; // lines, trailing blank lines removed

    // Filled while reading the content.
    std::string prose; // the text, one line, UTF-8
    int proseLines = 0;
    std::vector<Link> links;
    std::vector<std::string> emptyLinks; // "[[...]]" without a target, left in the text
    std::string markup;                  // the first macro or markup, quoted in the report

    bool velmora() const { return meta && meta->contains(kMetaKey); }
};

// Twee's escapes: a backslash takes the next character as it is.
std::string unescape(std::string_view s);
// A passage name with the characters a header reads specially escaped.
std::string escapeName(std::string_view s);
// "::Name [tags] {metadata}" without the "::"; `line` is the header's line number.
Passage parseHeader(std::string_view rest, int line);
// The inside of "[[...]]": "Target", "Text->Target" (the rightmost "->"), "Target<-Text" (the
// leftmost "<-"), "Text|Target"; a setter "][..." is cut off into `setter`.
Link parseLink(std::string_view inner);
// The first macro or markup of story formats in `text`, as a short quote; empty when none.
std::string findMarkup(std::string_view text);
// Fills the passage's links and its prose: link-only lines leave, links in prose leave their
// text, the lines are joined by one blank.
void readContent(Passage& p);
// The passages of a Twee file (a byte-order mark skipped, LF or CR LF), their content lines with
// trailing blank lines removed; text before the first passage is reported to `report`.
std::vector<Passage> parsePassages(std::string_view text, std::vector<std::string>& report);

} // namespace velmora::twee
