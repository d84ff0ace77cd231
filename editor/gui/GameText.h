// Game text at the edge of the windows: Windows-1250 bytes in the file, QString in the widgets.
#pragma once

#include "Cp1250.h"

#include <QString>
#include <string>
#include <string_view>

namespace velmora::gui {

// Every byte becomes one character, so nothing read from a file is ever lost.
inline QString fromGame(std::string_view bytes) {
    return QString::fromStdString(cp1250::toUtf8(bytes));
}

// The widgets refuse characters Windows-1250 cannot hold, so this is exact for their text; a
// character that got past them all the same becomes "?".
inline std::string toGame(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (auto bytes = cp1250::fromUtf8(utf8))
        return *bytes;
    return cp1250::fromUtf8Lossy(utf8);
}

// Whether every character of `text` has a Windows-1250 byte.
bool encodable(const QString& text);
// `text` without the characters Windows-1250 cannot hold; `removed` gets them, once each.
QString onlyEncodable(const QString& text, QString* removed = nullptr);

} // namespace velmora::gui
