// One JSON document on an output stream, for the commands' --json.
//
// The writer emits compact JSON (RFC 8259) in UTF-8, whatever the terminal's locale: JSON is
// UTF-8 by its own definition, as DOT and SVG are, so commands write it to rawOut(). Strings are
// escaped as JSON requires, and every control character (C0, DEL and the C1 range U+0080 to
// U+009F, which the five undefined Windows-1250 bytes decode to) is written as "\u00XX", so a
// document holds game text byte for byte yet cannot drive a terminal it is printed on.
//
// Use: open a container, write keys and values, close it; a comma or colon is put where one
// belongs. The writer does not check the nesting: a command writes one fixed shape.
//
//     JsonWriter json(rawOut());
//     json.beginObject().key("file").string(name).key("sections").beginArray();
//     for (const auto& s : sections)
//         json.gameText(s);
//     json.endArray().endObject().finish();
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace velmora::cli {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of an object (UTF-8).
    JsonWriter& key(std::string_view utf8);
    // A string value given in UTF-8 (the tool's own texts, file names).
    JsonWriter& string(std::string_view utf8);
    // A string value given in Windows-1250 (anything read from a game file).
    JsonWriter& gameText(std::string_view cp1250);
    JsonWriter& number(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // Ends the document with a new line and flushes; false when the stream failed.
    bool finish();

private:
    void separate();
    void quoted(std::string_view utf8);

    std::ostream& m_out;
    std::vector<bool> m_first; // per open container: whether no value is in it yet
    bool m_afterKey = false;
};

} // namespace velmora::cli
