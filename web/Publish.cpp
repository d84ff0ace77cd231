#include "Publish.h"

#include "Checker.h"
#include "Cp1250.h"
#include "FileNames.h"
#include "OutputRule.h"
#include "ProfileStore.h"
#include "WebAssets.h"

namespace velmora::web {

namespace {

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 1);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += kDigits[(n >> 6) & 63];
        out += kDigits[n & 63];
        if (i % 57 == 54)
            out += '\n'; // lines of 76 digits keep the page readable in an editor
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += rest == 2 ? kDigits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A script put inside <script>: nothing in it may end the element early.
std::string forScriptElement(std::string_view script) {
    std::string out(script);
    for (std::size_t at = 0; (at = out.find("</", at)) != std::string::npos; at += 3)
        out.replace(at, 2, "<\\/");
    return out;
}

} // namespace

std::string pageFor(std::string_view gameBytes) {
    const std::string_view page = assets::page();
    const std::pair<std::string_view, std::string> fills[] = {
        {"@VELMORA_GAME@", base64(gameBytes)},
        {"@VELMORA_ENGINE@", forScriptElement(assets::engine())},
        {"@VELMORA_PAGE_SCRIPT@", forScriptElement(assets::script())},
    };
    // One pass over the template: a filled-in text is never searched for placeholders again.
    std::string out;
    out.reserve(page.size() + gameBytes.size() * 4 / 3 + assets::engine().size() +
                assets::script().size() + 1024);
    std::size_t from = 0;
    for (;;) {
        std::size_t best = std::string_view::npos;
        const std::pair<std::string_view, std::string>* fill = nullptr;
        for (const auto& f : fills) {
            const std::size_t at = page.find(f.first, from);
            if (at < best) {
                best = at;
                fill = &f;
            }
        }
        if (!fill)
            break;
        out.append(page, from, best - from);
        out += fill->second;
        from = best + fill->first.size();
    }
    out.append(page, from);
    return out;
}

std::vector<PublishWarning> publishWarnings(std::string_view gameBytes) {
    std::vector<PublishWarning> warnings;
    for (const auto& finding : check::checkGame(gameBytes))
        if (finding.rule == check::Rule::TextOverflow)
            warnings.push_back({finding.line, cp1250::toUtf8(finding.message)});
    return warnings;
}

std::vector<PublishWarning> publish(const std::string& gamePath, const std::string& outPath) {
    const std::string bytes = readFileOrThrow(gamePath);
    writeOutputs(gamePath, {{outPath, OutputKind::document,
                             [&](const std::string&) { return pageFor(bytes); }}});
    return publishWarnings(bytes);
}

std::string pageFileName(const std::string& gameName) {
    return filenames::gameFileBase(gameName) + ".html";
}

} // namespace velmora::web
