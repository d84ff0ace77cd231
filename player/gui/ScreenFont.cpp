#include "ScreenFont.h"

namespace velmora::player {

QFont screenFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace velmora::player
