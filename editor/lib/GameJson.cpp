/*
 * Writes a game's content as a JSON document tagged with a format name and version, and reads such
 * a document back into content. JsonWriter builds the text by hand in the layout a JSON library
 * prints with two blanks of indent, so gameToJson, from a GameContent, and gameFileToJson,
 * straight from a scan without copying the content, feed the same writer. gameFromJson parses with
 * nlohmann's library, checks the format, version and shape, converts every name, key and value to
 * Windows-1250, refuses repeated folded names and keys, and finally runs gameBytes so that an
 * entry no game file can hold fails the import.
 */
#include "GameJson.h"

#include "Cp1250.h"
#include "ProfileLines.h"

#include <nlohmann/json.hpp>

#include <set>

namespace velmora::gamejson {
namespace {

using Json = nlohmann::ordered_json;
using exchange::ExchangeError;

// The tag and the highest version written; gameFromJson accepts versions 1 through kVersion.
constexpr const char* kFormat = "velmora-game";
constexpr int kVersion = 1;

} // namespace

namespace {

// The document's text, laid out as a JSON library prints it with two blanks of indent: every
// member on a line of its own, an empty object as "{}", an empty array as "[]". Strings are the
// game's Windows-1250 text in UTF-8, with '"', '\\' and the control characters escaped (\b \f
// \n \r \t, the others as \u00xx); every other character stands as it is.
class JsonWriter {
public:
    // The header and the opening of the sections array are written at once; sizeHint only reserves
    // capacity.
    explicit JsonWriter(std::size_t sizeHint) {
        m_out.reserve(sizeHint);
        m_out += "{\n  \"format\": \"";
        m_out += kFormat;
        m_out += "\",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"sections\": [";
    }
    template <typename Entries, typename KeyOf, typename ValueOf>
    void section(std::string_view name, const Entries& entries, KeyOf key, ValueOf value) {
        // m_sections counts the sections written: the first is preceded by a bare newline, each
        // later one by a comma, so no trailing comma appears.
        m_out += m_sections++ ? ",\n    {\n      \"name\": " : "\n    {\n      \"name\": ";
        string(name);
        m_out += ",\n      \"entries\": ";
        // An empty entries object is written as "{}" on the same line, as the library prints one.
        if (entries.empty()) {
            m_out += "{}";
        } else {
            m_out += '{';
            bool firstEntry = true;
            for (const auto& e : entries) {
                // The same separator rule for entries, one level deeper in indent.
                m_out += firstEntry ? "\n        " : ",\n        ";
                firstEntry = false;
                string(key(e));
                m_out += ": ";
                string(value(e));
            }
            m_out += "\n      }";
        }
        m_out += "\n    }";
    }
    std::string finish() {
        // With no sections the array closes right after its "[", giving "\"sections\": []";
        // otherwise the "]" stands on its own line.
        m_out += m_sections ? "\n  ]\n}\n" : "]\n}\n";
        // The buffer is moved out, so the writer is spent after finish.
        return std::move(m_out);
    }

private:
    // The longest run needing no escape goes through appendUtf8 in one call, then the byte that
    // stopped it is escaped; for a"b that is run "a", escape '"', run "b". Bytes from 0x80 up
    // never stop a run, so letters beyond ASCII reach appendUtf8 and come out as UTF-8.
    void string(std::string_view cp1250Text) {
        m_out += '"';
        const char* p = cp1250Text.data();
        const char* const end = p + cp1250Text.size();
        while (p < end) {
            const char* run = p;
            while (run < end && !needsEscape(static_cast<unsigned char>(*run)))
                ++run;
            cp1250::appendUtf8(m_out, {p, static_cast<std::size_t>(run - p)});
            if (run == end)
                break;
            escape(static_cast<unsigned char>(*run));
            p = run + 1;
        }
        m_out += '"';
    }
    // Only bytes below 0x20, the quote and the backslash are escaped; 0x7F and everything above
    // pass as they are.
    static bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }
    void escape(unsigned char c) {
        switch (c) {
        case '"':
            m_out += "\\\"";
            return;
        case '\\':
            m_out += "\\\\";
            return;
        case '\b':
            m_out += "\\b";
            return;
        case '\f':
            m_out += "\\f";
            return;
        case '\n':
            m_out += "\\n";
            return;
        case '\r':
            m_out += "\\r";
            return;
        case '\t':
            m_out += "\\t";
            return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            m_out += "\\u00";
            m_out += kHex[c >> 4];
            m_out += kHex[c & 0xF];
        }
        }
    }

    std::string m_out;
    std::size_t m_sections = 0;
};

} // namespace

std::string gameToJson(const exchange::GameContent& content) {
    JsonWriter json(4096);
    for (const auto& s : content.sections)
        json.section(
            s.name, s.entries, [](const exchange::Entry& e) -> std::string_view { return e.key; },
            [](const exchange::Entry& e) -> std::string_view { return e.value; });
    return json.finish();
}

std::string gameFileToJson(std::string_view bytes, std::vector<std::string>* leftOut) {
    const GameScan scan(bytes);
    // The text grows by the quotes and indent of every entry and by a byte for most letters
    // beyond ASCII: about 1.4 times a game as the editor writes one.
    JsonWriter json(bytes.size() + bytes.size() / 2 + 4096);
    // Each visible section goes straight from the scan to the writer; the entry pointers are valid
    // only during this call.
    exchange::forEachContentSection(scan, leftOut, [&](const ScanSection& s, const auto& entries) {
        json.section(
            s.name, entries, [](const ScanEntry* e) { return e->key(); },
            [](const ScanEntry* e) { return e->value(); });
    });
    return json.finish();
}

ImportResult gameFromJson(std::string_view utf8, bool replaceUnknown) {
    // The third argument turns off exceptions, so a parse failure yields a discarded value instead
    // of throwing.
    const auto document = Json::parse(utf8, nullptr, false);
    if (document.is_discarded())
        throw ExchangeError("to nie jest poprawny JSON");
    if (!document.is_object() || !document.contains("format") || document["format"] != kFormat)
        throw ExchangeError(std::string("to nie jest gra w JSON-ie: brak \"format\": \"") +
                            kFormat + "\"");
    // The version must be a JSON integer from 1 to kVersion: 2, 0 or 1.0 are refused.
    if (!document.contains("version") || !document["version"].is_number_integer() ||
        document["version"].get<long long>() < 1 || document["version"].get<long long>() > kVersion)
        throw ExchangeError("nieznana wersja formatu (\"version\"); ta wersja czyta wersję " +
                            std::to_string(kVersion));
    if (!document.contains("sections") || !document["sections"].is_array())
        throw ExchangeError("brak tablicy \"sections\"");

    ImportResult result;
    std::set<std::string> replacedIn;
    std::set<std::string> names;
    // Counted from 1, it names a section that has no usable name.
    std::size_t index = 0;
    for (const auto& s : document["sections"]) {
        ++index;
        const std::string at = "sekcja nr " + std::to_string(index);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            throw ExchangeError(at + ": brak nazwy (\"name\")");
        const auto nameUtf8 = s["name"].get<std::string>();
        const std::string place = "sekcja [" + nameUtf8 + "]";
        // Converts one text at this place; replacedIn lets each place add at most one report line,
        // however many of its texts had characters replaced.
        const auto text = [&](const std::string& utf8Text) {
            bool replaced = false;
            std::string out = exchange::gameTextAt(utf8Text, place, replaceUnknown, &replaced);
            if (replaced && replacedIn.insert(place).second)
                result.report.push_back(place + ": znaki spoza Windows-1250 zamienione na „?”");
            return out;
        };
        // The name is converted before the duplicate check, so two names are compared in their
        // folded Windows-1250 form.
        exchange::Section section{text(nameUtf8), {}};
        if (!names.insert(foldName(section.name)).second)
            throw ExchangeError(place + " stoi drugi raz");
        // A section without "entries" is kept with none.
        if (s.contains("entries")) {
            if (!s["entries"].is_object())
                throw ExchangeError(place + ": \"entries\" musi być obiektem");
            std::set<std::string> keys;
            for (const auto& [key, value] : s["entries"].items()) {
                if (!value.is_string())
                    throw ExchangeError(place + ", klucz „" + key + "”: wartość musi być tekstem");
                exchange::Entry entry{text(key), text(value.get<std::string>())};
                // Keys are compared after conversion and folding, so two JSON keys that differ
                // only in unknown characters, both turned into "?" under replaceUnknown, are
                // refused as a repeat.
                if (!keys.insert(foldName(entry.key)).second)
                    throw ExchangeError(place + ": klucz „" + key + "” stoi drugi raz");
                section.entries.push_back(std::move(entry));
            }
        }
        result.content.sections.push_back(std::move(section));
    }
    // Whether every entry can stand in a game file is the game writer's rule: ask it now.
    exchange::gameBytes(result.content);
    return result;
}

} // namespace velmora::gamejson
