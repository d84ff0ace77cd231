// Game text at the edge of the windows: Windows-1250 bytes in the file, QString in the widgets.
// Both programs' windows convert here and nowhere else; the byte table is the one of Cp1250.h.
#pragma once

#include "Cp1250.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::gui {

// Every byte becomes one character, so nothing read from a file is ever lost: toGame(fromGame(b))
// gives b back for every byte string, the bytes Windows-1250 leaves undefined included.
QString fromGame(std::string_view bytes);

// The widgets refuse characters Windows-1250 cannot hold, so this is exact for their text; a
// character that got past them all the same becomes "?".
std::string toGame(const QString& text);

// The bytes of `text`, or nothing when a character of it has no Windows-1250 byte.
std::optional<std::string> toGameExact(const QString& text);

// Whether every character of `text` has a Windows-1250 byte.
bool encodable(const QString& text);
// `text` without the characters Windows-1250 cannot hold; `removed` gets them, once each.
QString onlyEncodable(const QString& text, QString* removed = nullptr);

} // namespace velmora::gui
