#include "TerminalText.h"

#include "Colours.h"
#include "Cp1250.h"
#include "Screen.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <limits>
#include <strings.h>

namespace velmora::term {

namespace {

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The nearest ASCII character of each Windows-1250 byte from 0x80 on: the letter without its
// mark, the quote or dash of the same look. It does not depend on the locale's tables.
constexpr std::string_view kAsciiOf = "E?,?\".++?%S<STZZ"
                                      "?''\"\"*--?Ts>stzz"
                                      " ^^L*A|S\"CS<--RZ"
                                      "o+,l'uP.,as>L\"lz"
                                      "RAAAALCCCEEEEIID"
                                      "DNNOOOOxRUUUUYTs"
                                      "raaaalccceeeeiid"
                                      "dnnoooo/ruuuuyt'";
static_assert(kAsciiOf.size() == 128);

// One character at a time, so each byte stays one column: what the character set holds
// exactly, else the nearest ASCII character.
std::string throughIconv(const std::string& codeset, const std::string& cp1250) {
    iconv_t cd = iconv_open(codeset.c_str(), "WINDOWS-1250");
    std::string out;
    for (char c : cp1250) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char in[1] = {c};
            char buffer[8];
            char* inPtr = in;
            size_t inLeft = 1;
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                sizeof buffer - outLeft == 1) {
                out += buffer[0];
                continue;
            }
        }
        out += kAsciiOf[b - 0x80];
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return out;
}

} // namespace

Encoder::Encoder(std::string codeset) : m_codeset(std::move(codeset)) {
    if (sameName(m_codeset, "UTF-8") || sameName(m_codeset, "UTF8"))
        m_kind = Kind::Utf8;
    else if (sameName(m_codeset, "CP1250") || sameName(m_codeset, "WINDOWS-1250"))
        m_kind = Kind::Cp1250;
    else
        m_kind = Kind::Iconv;
}

Encoder Encoder::forLocale() {
    return Encoder(nl_langinfo(CODESET));
}

std::string Encoder::operator()(std::string_view cp1250) const {
    const std::string text = Screen::printable(cp1250);
    switch (m_kind) {
    case Kind::Utf8:
        return cp1250::toUtf8(text);
    case Kind::Cp1250:
        return text;
    case Kind::Iconv:
        return throughIconv(m_codeset, text);
    }
    return text;
}

bool rgbOf(std::int32_t colour, Rgb& out) {
    // The desktop's default system colours, by index (scroll bar, background, ... info
    // background).
    static constexpr std::array<std::uint32_t, 25> kSystem = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
        0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
        0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1};
    const auto value = static_cast<std::uint32_t>(colour);
    if ((value & 0xFF000000u) == 0) {
        out = {int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)};
        return true;
    }
    if (value >= colours::kSystemBase && value - colours::kSystemBase < kSystem.size()) {
        const std::uint32_t rgb = kSystem[value - colours::kSystemBase]; // 0xRRGGBB
        out = {int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
        return true;
    }
    return false;
}

namespace {

Rgb xtermColour(int index) {
    static constexpr std::array<Rgb, 16> kBasic = {{{0, 0, 0},
                                                    {205, 0, 0},
                                                    {0, 205, 0},
                                                    {205, 205, 0},
                                                    {0, 0, 238},
                                                    {205, 0, 205},
                                                    {0, 205, 205},
                                                    {229, 229, 229},
                                                    {127, 127, 127},
                                                    {255, 0, 0},
                                                    {0, 255, 0},
                                                    {255, 255, 0},
                                                    {92, 92, 255},
                                                    {255, 0, 255},
                                                    {0, 255, 255},
                                                    {255, 255, 255}}};
    if (index < 16)
        return kBasic[index];
    if (index < 232) {
        static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return {kLevel[i / 36], kLevel[(i / 6) % 6], kLevel[i % 6]};
    }
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
}

} // namespace

int nearestTerminalColour(std::int32_t colour, int paletteSize) {
    Rgb want;
    if (!rgbOf(colour, want) || paletteSize < 8)
        return -1;
    // The first sixteen are the ones terminal themes change; a cube colour keeps its look.
    const int first = paletteSize >= 256 ? 16 : 0;
    const int last = paletteSize >= 256 ? 256 : (paletteSize >= 16 ? 16 : 8);
    int best = first;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = first; i < last; ++i) {
        const Rgb c = xtermColour(i);
        const long dr = c.r - want.r, dg = c.g - want.g, db = c.b - want.b;
        // Weighted as the eye weighs the three.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace velmora::term
