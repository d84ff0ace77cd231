// The flag rule of the store (ProfileStore::ReadBool; "Naglowek", whether the header is shown):
// a value the integer rule reads (parseInt32) is set unless it is 0; a missing (nothing), empty or
// unreadable value is `def`. The one home of that rule for the player, the editor, the checker and
// the book.
#pragma once

#include <optional>
#include <string_view>

namespace velmora {

bool flagValue(std::optional<std::string_view> text, bool def);

} // namespace velmora
