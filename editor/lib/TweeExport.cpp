// A game out as Twee 3: sections as passages, choices as links, the rest as metadata.
#include "Twee.h"
#include "TweeParse.h"

#include "Cp1250.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace velmora::twee {
namespace {

using exchange::GameContent;
using exchange::Section;

// Whether import gives back the text exactly from a passage's content.
bool proseSaysExactly(std::string_view text) {
    // Text is exact only when it is non-empty, has no leading or trailing space or tab (the only
    // characters trim strips), contains no "[[" that import would read as a link, and does not
    // begin with "::" that would open a new passage; other text goes into the passage metadata
    // instead of its body.
    return !text.empty() && trim(text) == text && text.find("[[") == std::string_view::npos &&
           text.substr(0, 2) != "::";
}

// A choice can become a link only when its label carries none of the pieces parseLink splits on,
// so the same label reads back. It must also be non-empty and untrimmed, and its target must read
// as a paragraph number.
bool linkable(std::string_view label, std::string_view target) {
    for (const auto* bad : {"[[", "]]", "->", "<-", "|", "]["})
        if (label.find(bad) != std::string_view::npos)
            return false;
    return !label.empty() && trim(label) == label && playerParagraphNumber(target).has_value();
}

// A stable IFID (an UUID, version 4 form) made from the title block, so that exporting the same
// game twice gives the same file.
std::string ifidOf(const GameContent& content) {
    // Two separate 64-bit multiply-xor hashes run byte by byte over every "key=value\n" line of
    // the title block. The same block always gives the same IFID, and a game with no title block
    // keeps both seeds.
    std::uint64_t a = 1469598103934665603ull, b = 1099511628211ull * 7;
    if (const auto* main = content.find(game::kSectionMain))
        for (const auto& e : main->entries)
            for (const char c : e.key + '=' + e.value + '\n') {
                a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
                b = (b ^ static_cast<unsigned char>(c)) * 1469598103934665603ull + 1;
            }
    char out[40];
    // The literal 4 is the version digit, and 0x8000 with 14 bits of b sets the two top variant
    // bits to 10. The 36 characters plus the terminator fit the 40-byte buffer.
    std::snprintf(out, sizeof out, "%08X-%04X-4%03X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return out;
}

// Keys and values go from Windows-1250 to UTF-8. An absent value becomes JSON null, which import's
// put reads as "remove this key". A repeated key keeps the later value, since operator[] assigns.
Json entriesJson(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) {
    Json object = Json::object();
    for (const auto& [key, value] : entries)
        object[cp1250::toUtf8(key)] = value ? Json(cp1250::toUtf8(*value)) : Json(nullptr);
    return object;
}

} // namespace

// notes may be null. Sections that Twee cannot hold are then skipped silently.
std::string exportTwee(const GameContent& content, std::vector<std::string>* notes) {
    const auto* main = content.find(game::kSectionMain);
    const auto* name = main ? main->find(game::kKeyName) : nullptr;
    // The name stays out of the title metadata only when the StoryTitle passage alone gives it
    // back exactly. Import trims and joins the lines of StoryTitle, so a name with edge spaces is
    // written to both places.
    const bool nameExact = name && !name->value.empty() && proseSaysExactly(name->value);
    std::string out =
        ":: StoryTitle\n" +
        cp1250::toUtf8(nameExact
                           ? name->value
                           : (name && !name->value.empty() ? name->value : game::kDefaultName)) +
        "\n\n";
    Json data = Json::object();
    data["ifid"] = ifidOf(content);
    data["format"] = "Harlowe";
    if (content.find(game::kSectionStart))
        data["start"] = game::kSectionStart;
    out += ":: StoryData\n" + data.dump(2) + "\n\n";

    bool titleWritten = false;
    // When the title block has no name key, a null entry tells import to remove the name it would
    // otherwise take from StoryTitle.
    const auto titleMeta = [&] {
        std::vector<std::pair<std::string, std::optional<std::string>>> entries;
        if (main)
            for (const auto& e : main->entries)
                if (!(nameExact && sameName(e.key, game::kKeyName)))
                    entries.emplace_back(e.key, e.value);
        if (!name)
            entries.emplace_back(game::kKeyName, std::nullopt);
        return entriesJson(entries);
    };
    // The title block rides on the start screen's passage, or on the first when there is none.
    const Section* titleOn = content.find(game::kSectionStart);
    for (const auto& s : content.sections) {
        if (GameScan::sameName(s.name, game::kSectionMain))
            continue;
        if (!titleOn)
            titleOn = &s;
        // An empty name would be dropped by the parser, and these two names would be read as
        // special passages.
        if (s.name.empty() || s.name == "StoryTitle" || s.name == "StoryData") {
            if (notes)
                notes->push_back("sekcja [" + cp1250::toUtf8(s.name) +
                                 "] nie może być fragmentem Twee (ta nazwa znaczy w Twee co "
                                 "innego), pominięta");
            continue;
        }
        // Choices from the first slot on become links as long as a link says them exactly.
        int links = 0;
        // Links stop at the first slot that cannot be linked, so choice order survives. For
        // example, if slots 1 and 3 can be linked but slot 2 cannot, only slot 1 becomes a link
        // and slots 2 and 3 stay in the metadata.
        for (; links < game::kChoices; ++links) {
            const auto* label = s.find(game::kKeyChoiceLabels[links]);
            const auto* target = s.find(game::kKeyChoiceTargets[links]);
            if (!label || !target || !linkable(label->value, target->value))
                break;
        }
        const auto* text = s.find(game::kKeyText);
        const bool textExact = text && proseSaysExactly(text->value);
        std::vector<std::pair<std::string, std::optional<std::string>>> meta;
        // A null for a missing text stops import from keeping a text entry built from the body.
        if (!text)
            meta.emplace_back(game::kKeyText, std::nullopt);
        for (const auto& e : s.entries) {
            // Exact text is written as the body. Inexact text stays in the metadata, which import
            // applies over the body.
            if (sameName(e.key, game::kKeyText) && textExact)
                continue;
            bool linked = false;
            for (int k = 0; k < links; ++k)
                linked = linked || sameName(e.key, game::kKeyChoiceLabels[k]) ||
                         sameName(e.key, game::kKeyChoiceTargets[k]);
            if (!linked)
                meta.emplace_back(e.key, e.value);
        }
        Json header = Json::object();
        // titleWritten keeps the title block to a single passage.
        if (&s == titleOn && !titleWritten) {
            header[kTitleMetaKey] = titleMeta();
            titleWritten = true;
        }
        header[kMetaKey] = entriesJson(meta);
        // escapeName keeps brackets and braces in the name from being parsed as tags or metadata.
        out += ":: " + escapeName(cp1250::toUtf8(s.name)) + ' ' + header.dump() + '\n';
        if (textExact)
            out += cp1250::toUtf8(text->value) + (links ? "\n\n" : "\n");
        for (int k = 0; k < links; ++k)
            out += "[[" + cp1250::toUtf8(s.find(game::kKeyChoiceLabels[k])->value) + "->" +
                   s.find(game::kKeyChoiceTargets[k])->value + "]]\n";
        out += '\n';
    }
    return out;
}

} // namespace velmora::twee
