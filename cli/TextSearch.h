// What "velmora find" and "velmora replace" share: the search options and the place of a match.
#pragma once

#include "Arguments.h"
#include "FindReplace.h"

#include <string>

namespace velmora::cli {

// The flags and valued options of both commands.
inline const std::set<std::string> kSearchFlags{"--ignore-case", "--word"};
inline const std::set<std::string> kSearchValued{"--field"};

// The query of `text` (a terminal argument) with the options given; a UsageError for an empty
// text or an unknown field, an EncodingError (Terminal.h) for a text Windows-1250 cannot hold.
findtext::Query searchQuery(const Arguments& arguments, const std::string& text);

// "N:Field" for a match: the paragraph's number, or the section's name, then the key.
std::string placeOf(const findtext::Match& match);

// The help text's paragraph on the options and the fields, shared by both commands.
extern const char* const kSearchHelp;

} // namespace velmora::cli
