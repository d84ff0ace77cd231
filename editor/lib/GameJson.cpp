#include "GameJson.h"

#include "Cp1250.h"
#include "ProfileLines.h"

#include <nlohmann/json.hpp>

#include <set>

namespace velmora::gamejson {
namespace {

using Json = nlohmann::ordered_json;
using exchange::ExchangeError;

constexpr const char* kFormat = "velmora-game";
constexpr int kVersion = 1;

} // namespace

std::string gameToJson(const exchange::GameContent& content) {
    Json sections = Json::array();
    for (const auto& s : content.sections) {
        Json entries = Json::object();
        for (const auto& e : s.entries)
            entries[cp1250::toUtf8(e.key)] = cp1250::toUtf8(e.value);
        sections.push_back(Json{{"name", cp1250::toUtf8(s.name)}, {"entries", std::move(entries)}});
    }
    const Json document{{"format", kFormat}, {"version", kVersion}, {"sections", sections}};
    return document.dump(2) + '\n';
}

ImportResult gameFromJson(std::string_view utf8, bool replaceUnknown) {
    const auto document = Json::parse(utf8, nullptr, false);
    if (document.is_discarded())
        throw ExchangeError("to nie jest poprawny JSON");
    if (!document.is_object() || !document.contains("format") || document["format"] != kFormat)
        throw ExchangeError(std::string("to nie jest gra w JSON-ie: brak \"format\": \"") +
                            kFormat + "\"");
    if (!document.contains("version") || !document["version"].is_number_integer() ||
        document["version"].get<long long>() < 1 || document["version"].get<long long>() > kVersion)
        throw ExchangeError("nieznana wersja formatu (\"version\"); ta wersja czyta wersję " +
                            std::to_string(kVersion));
    if (!document.contains("sections") || !document["sections"].is_array())
        throw ExchangeError("brak tablicy \"sections\"");

    ImportResult result;
    std::set<std::string> replacedIn;
    std::set<std::string> names;
    std::size_t index = 0;
    for (const auto& s : document["sections"]) {
        ++index;
        const std::string at = "sekcja nr " + std::to_string(index);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            throw ExchangeError(at + ": brak nazwy (\"name\")");
        const auto nameUtf8 = s["name"].get<std::string>();
        const std::string place = "sekcja [" + nameUtf8 + "]";
        const auto text = [&](const std::string& utf8Text) {
            bool replaced = false;
            std::string out = exchange::gameTextAt(utf8Text, place, replaceUnknown, &replaced);
            if (replaced && replacedIn.insert(place).second)
                result.report.push_back(place + ": znaki spoza Windows-1250 zamienione na „?”");
            return out;
        };
        exchange::Section section{text(nameUtf8), {}};
        if (!names.insert(foldName(section.name)).second)
            throw ExchangeError(place + " stoi drugi raz");
        if (s.contains("entries")) {
            if (!s["entries"].is_object())
                throw ExchangeError(place + ": \"entries\" musi być obiektem");
            std::set<std::string> keys;
            for (const auto& [key, value] : s["entries"].items()) {
                if (!value.is_string())
                    throw ExchangeError(place + ", klucz „" + key + "”: wartość musi być tekstem");
                exchange::Entry entry{text(key), text(value.get<std::string>())};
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
