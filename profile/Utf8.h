// UTF-8 decoding one sequence at a time: the decoder of the Windows-1250 codec (Cp1250.h), for
// callers that name the character they refuse.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora::cp1250 {

// The code point of the UTF-8 sequence that starts at `i`, with `i` moved past it; nothing (and
// `i` unchanged) for a malformed sequence or `i` at the end.
std::optional<char32_t> nextCodePoint(std::string_view utf8, std::size_t& i);

} // namespace velmora::cp1250
