#include "GameText.h"

#include <QList>

namespace velmora::gui {

QString fromGame(std::string_view bytes) {
    return QString::fromStdString(cp1250::toUtf8(bytes));
}

std::string toGame(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (auto bytes = cp1250::fromUtf8(utf8))
        return *bytes;
    return cp1250::fromUtf8Lossy(utf8);
}

std::optional<std::string> toGameExact(const QString& text) {
    return cp1250::fromUtf8(text.toStdString());
}

bool encodable(const QString& text) {
    for (char32_t cp : text.toUcs4())
        if (!cp1250::canEncode(cp))
            return false;
    return true;
}

QString onlyEncodable(const QString& text, QString* removed) {
    if (encodable(text))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (char32_t cp : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&cp, 1);
        if (cp1250::canEncode(cp))
            kept += ch;
        else if (removed && !removed->contains(ch))
            *removed += ch;
    }
    return kept;
}

} // namespace velmora::gui
