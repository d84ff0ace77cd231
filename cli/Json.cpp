#include "Json.h"

#include "Cp1250.h"

#include <cstdio>

namespace velmora::cli {

void JsonWriter::separate() {
    // The value right after a key takes no comma. The flag is cleared so that the next sibling
    // does get one.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // An empty stack means a top-level value, which never takes a comma.
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out << ',';
        m_first.back() = false;
    }
}

void JsonWriter::quoted(std::string_view utf8) {
    m_out << '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // U+0080 to U+009F are the two bytes C2 80 to C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() &&
                        static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        char escape[8];
        if (c == '"' || c == '\\') {
            m_out << '\\' << utf8[i];
        } else if (c == '\n') {
            m_out << "\\n";
        } else if (c == '\r') {
            m_out << "\\r";
        } else if (c == '\t') {
            m_out << "\\t";
        } else if (c < 0x20 || c == 0x7F || c1) {
            const unsigned code = c1 ? static_cast<unsigned char>(utf8[++i]) : c;
            std::snprintf(escape, sizeof escape, "\\u%04X", code);
            m_out << escape;
        } else {
            m_out << utf8[i];
        }
    }
    m_out << '"';
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    m_out << '{';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    // Writes no separator and drops the container's flag; closing with nothing open pops an empty
    // vector.
    m_out << '}';
    m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    m_out << '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    m_out << ']';
    m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view utf8) {
    separate();
    quoted(utf8);
    m_out << ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
    separate();
    quoted(utf8);
    return *this;
}

JsonWriter& JsonWriter::gameText(std::string_view cp1250) {
    // Game text is converted to UTF-8 first, then escaped like any other string.
    return string(cp1250::toUtf8(cp1250));
}

JsonWriter& JsonWriter::number(std::int64_t value) {
    separate();
    m_out << value;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    m_out << (value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    m_out << "null";
    return *this;
}

bool JsonWriter::finish() {
    // A failure on the stream from any earlier write shows up here too, since the stream's state
    // is checked after flushing.
    m_out << '\n';
    m_out.flush();
    return static_cast<bool>(m_out);
}

} // namespace velmora::cli
