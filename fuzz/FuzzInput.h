// Splits a fuzzer's bytes into the pieces a target needs: small numbers from the front, texts
// cut at a separator byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    // One byte as a number (0 when the input is used up).
    unsigned byte() {
        if (m_rest.empty())
            return 0;
        const auto b = static_cast<unsigned char>(m_rest.front());
        m_rest.remove_prefix(1);
        return b;
    }
    // The text up to the next 0xFF byte (which is dropped), or all that is left.
    std::string text() {
        const auto end = m_rest.find('\xFF');
        std::string out(m_rest.substr(0, end));
        m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end + 1);
        return out;
    }
    std::string_view rest() const { return m_rest; }
    bool empty() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

// Stops the fuzzer with a message when an invariant does not hold.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok)
        fail(what);
}

} // namespace velmora::fuzz
