#include "GameText.h"

#include <QList>

namespace velmora::gui {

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
