#include "FilePath.h"

#include <QFile>

namespace velmora::gui {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF

// The length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when the
// first byte does not start one (overlong forms, surrogates and values above U+10FFFF are not
// valid).
std::size_t validSequence(std::string_view s, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    std::size_t n = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string nativePath(const QString& path) {
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    qsizetype run = 0; // the start of the characters Qt converts as they are
    const auto convertRun = [&](qsizetype end) {
        out += QFile::encodeName(path.mid(run, end - run)).toStdString();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path[i].unicode();
        // A low surrogate after a high one is half of a character, never a byte.
        const bool escape = u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF &&
                            (i == 0 || !QChar::isHighSurrogate(path[i - 1].unicode()));
        if (escape) {
            convertRun(i);
            out += static_cast<char>(u - kEscapeBase);
            run = i + 1;
        }
    }
    convertRun(path.size());
    return out;
}

QString qtPath(std::string_view path) {
    QString out;
    out.reserve(static_cast<qsizetype>(path.size()));
    while (!path.empty()) {
        char32_t c = 0;
        if (const std::size_t n = validSequence(path, c); n > 0) {
            out += QString::fromUcs4(&c, 1);
            path.remove_prefix(n);
        } else {
            const auto b = static_cast<unsigned char>(path.front());
            out += b < 0x80 ? QChar(char16_t(b)) : QChar(char16_t(kEscapeBase + b));
            path.remove_prefix(1);
        }
    }
    return out;
}

} // namespace velmora::gui
