#include "Terminal.h"

#include "Cp1250.h"
#include "TerminalText.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iconv.h>
#include <iostream>
#include <langinfo.h>
#include <optional>
#include <streambuf>
#include <strings.h>

namespace velmora::cli {

namespace {

std::string& codesetSlot() {
    static std::string codeset = "UTF-8";
    return codeset;
}

bool isUtf8(const std::string& codeset) {
    return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

bool isCp1250(const std::string& codeset) {
    return strcasecmp(codeset.c_str(), "CP1250") == 0 ||
           strcasecmp(codeset.c_str(), "WINDOWS-1250") == 0;
}

// The length of a UTF-8 sequence from its first byte; 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The code point of one well-formed UTF-8 sequence at the start of `text`, and its length;
// nothing for malformed UTF-8.
std::optional<std::pair<char32_t, std::size_t>> decodeOne(std::string_view text) {
    const int length = sequenceLength(static_cast<unsigned char>(text[0]));
    if (length == 0 || text.size() < static_cast<std::size_t>(length))
        return std::nullopt;
    if (length == 1)
        return std::pair<char32_t, std::size_t>{static_cast<unsigned char>(text[0]), 1};
    char32_t cp = static_cast<unsigned char>(text[0]) & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return std::pair<char32_t, std::size_t>{cp, static_cast<std::size_t>(length)};
}

std::string codePointName(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// UTF-8 text to Windows-1250, refusing what it cannot hold with the character named.
std::string cp1250OfUtf8(std::string_view utf8, std::string_view argument) {
    if (auto bytes = cp1250::fromUtf8(utf8))
        return std::move(*bytes);
    for (std::size_t at = 0; at < utf8.size();) {
        const auto one = decodeOne(utf8.substr(at));
        if (!one)
            throw EncodingError("argument „" + toTerminal(cp1250::fromUtf8Lossy(argument)) +
                                "” nie jest poprawnym tekstem UTF-8");
        if (!cp1250::canEncode(one->first)) {
            const std::string shown = one->first < 0x20 || (one->first >= 0x7F && one->first < 0xA0)
                                          ? std::string()
                                          : "„" + std::string(utf8.substr(at, one->second)) + "” ";
            throw EncodingError("znaku " + shown + "(" + codePointName(one->first) +
                                ") nie da się zapisać w Windows-1250, kodowaniu plików gry");
        }
        at += one->second;
    }
    throw EncodingError("argument nie jest poprawnym tekstem UTF-8");
}

// Text in the locale's character set to UTF-8; nothing when it is not text in that set.
std::optional<std::string> utf8OfLocale(std::string_view text, const std::string& codeset) {
    iconv_t cd = iconv_open("UTF-8", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(text.size() * 4 + 4, '\0');
    std::string in(text);
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// A stream buffer in front of a standard stream that turns the UTF-8 written to it into the
// locale's character set, one character at a time, so nothing waits in it for the end of a line.
class LocaleBuffer : public std::streambuf {
public:
    LocaleBuffer(std::streambuf* target, const std::string& codeset) : m_target(target) {
        // What each Windows-1250 byte from 0x80 on becomes in the locale's character set.
        const term::Encoder encode(codeset);
        for (int b = 0x80; b < 0x100; ++b)
            m_upper[b - 0x80] = encode(std::string(1, static_cast<char>(b)));
    }
    std::streambuf* target() const { return m_target; }

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        return put(static_cast<unsigned char>(traits_type::to_char_type(ch))) ? ch
                                                                              : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (!put(static_cast<unsigned char>(s[i])))
                return i;
        return n;
    }
    int sync() override { return m_target->pubsync(); }

private:
    bool emit(std::string_view bytes) {
        return m_target->sputn(bytes.data(), static_cast<std::streamsize>(bytes.size())) ==
               static_cast<std::streamsize>(bytes.size());
    }
    bool emitCharacter() {
        const auto bytes = cp1250::fromUtf8(m_pending);
        m_pending.clear();
        const auto b = bytes ? static_cast<unsigned char>((*bytes)[0]) : 0;
        return emit(b >= 0x80 ? m_upper[b - 0x80] : "?");
    }
    bool put(unsigned char b) {
        if (!m_pending.empty()) {
            if ((b & 0xC0) == 0x80) {
                m_pending += static_cast<char>(b);
                if (decodeOne(m_pending))
                    return emitCharacter();
                if (m_pending.size() < static_cast<std::size_t>(sequenceLength(
                                           static_cast<unsigned char>(m_pending[0]))))
                    return true;
            }
            // A broken sequence shows as one "?", and the byte is read afresh.
            m_pending.clear();
            if (!emit("?"))
                return false;
            if ((b & 0xC0) == 0x80)
                return true;
        }
        if (b < 0x80) {
            const char c = static_cast<char>(b);
            return emit(std::string_view(&c, 1));
        }
        if (sequenceLength(b) == 0)
            return emit("?");
        m_pending = std::string(1, static_cast<char>(b));
        return true;
    }

    std::streambuf* m_target;
    std::array<std::string, 128> m_upper;
    std::string m_pending;
};

// Never destroyed: std::cout and std::cerr write through them until the very end of the program,
// after every static destructor.
LocaleBuffer* g_out = nullptr;
LocaleBuffer* g_err = nullptr;

} // namespace

void startTerminal() {
    std::setlocale(LC_ALL, "");
    codesetSlot() = nl_langinfo(CODESET);
    if (isUtf8(codesetSlot()))
        return;
    g_out = new LocaleBuffer(std::cout.rdbuf(), codesetSlot());
    g_err = new LocaleBuffer(std::cerr.rdbuf(), codesetSlot());
    std::cout.rdbuf(g_out);
    std::cerr.rdbuf(g_err);
}

const std::string& terminalCodeset() {
    return codesetSlot();
}

std::string toTerminal(std::string_view cp1250) {
    return term::Encoder("UTF-8")(cp1250);
}

std::string fromArgument(std::string_view argument) {
    const std::string& codeset = codesetSlot();
    if (isUtf8(codeset))
        return cp1250OfUtf8(argument, argument);
    if (isCp1250(codeset))
        return std::string(argument);
    bool ascii = true;
    for (const char c : argument)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return std::string(argument);
    const auto utf8 = utf8OfLocale(argument, codeset);
    if (!utf8)
        throw EncodingError("argument zawiera bajty spoza kodowania terminala (" + codeset +
                            "); ustaw lokalizację UTF-8, np. LANG=C.UTF-8, albo użyj --raw");
    return cp1250OfUtf8(*utf8, argument);
}

std::ostream& rawOut() {
    static std::ostream raw(nullptr);
    std::cout.flush();
    raw.rdbuf(g_out ? g_out->target() : std::cout.rdbuf());
    return raw;
}

} // namespace velmora::cli
