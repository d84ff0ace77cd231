/*
 * Reads Twee 3 text into passages and offers the small text helpers that import and export share.
 * parsePassages splits the file into "::" headers and content lines, and parseHeader takes each
 * header's name, tags and JSON metadata. readContent then turns a passage's content into one line
 * of prose plus a list of links through parseLink, and notes the first markup found by findMarkup.
 * It must run on a passage before that passage's links or prose are read.
 */
#include "TweeParse.h"

#include <algorithm>
#include <cctype>

namespace velmora::twee {

// Only spaces and tabs are trimmed; other whitespace stays.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string inQuotes(std::string_view utf8) {
    return "„" + std::string(utf8) + "”";
}

// A backslash is dropped and the character after it is kept as it is. A lone backslash at the end
// is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

// Backslashes come first among the escaped characters, so unescape undoes this exactly.
std::string escapeName(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '\\' || c == '[' || c == ']' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

Passage parseHeader(std::string_view rest, int line) {
    Passage p;
    p.line = line;
    std::size_t i = 0;
    std::string rawName;
    // A backslash pair is copied whole, so an escaped bracket or brace does not end the name.
    // Unescaping waits until after the trim.
    while (i < rest.size() && rest[i] != '[' && rest[i] != '{') {
        if (rest[i] == '\\' && i + 1 < rest.size())
            rawName += rest[i++];
        rawName += rest[i++];
    }
    p.name = unescape(trim(rawName));
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    // Tags are split on single spaces, and empty pieces are skipped. A "[" with no "]" takes the
    // rest of the line as tags.
    if (i < rest.size() && rest[i] == '[') {
        const auto close = rest.find(']', i);
        const auto tags = rest.substr(
            i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
        std::size_t start = 0;
        while (start < tags.size()) {
            auto end = tags.find(' ', start);
            if (end == std::string_view::npos)
                end = tags.size();
            if (end > start)
                p.tags.emplace_back(tags.substr(start, end - start));
            start = end + 1;
        }
        i = close == std::string_view::npos ? rest.size() : close + 1;
    }
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    if (i < rest.size() && rest[i] == '{') {
        // Everything from "{" to the end of the line must parse as one JSON object. Anything else
        // sets badMeta and leaves meta empty.
        auto meta = Json::parse(rest.substr(i), nullptr, false);
        if (meta.is_object())
            p.meta = std::move(meta);
        else
            p.badMeta = true;
    }
    return p;
}

Link parseLink(std::string_view inner) {
    Link link;
    // A setter part after "][" is removed first, so its arrows do not split the label.
    if (const auto setter = inner.find("]["); setter != std::string_view::npos) {
        link.setter = std::string(inner.substr(setter + 2));
        inner = inner.substr(0, setter);
    }
    // The last "->" splits the link, so "a->b->c" gives label "a->b" and target "c". For "<-" and
    // "|", the first one splits it. A bare link uses its text as both label and target.
    if (const auto arrow = inner.rfind("->"); arrow != std::string_view::npos) {
        link.label = trim(inner.substr(0, arrow));
        link.target = trim(inner.substr(arrow + 2));
    } else if (const auto back = inner.find("<-"); back != std::string_view::npos) {
        link.target = trim(inner.substr(0, back));
        link.label = trim(inner.substr(back + 2));
    } else if (const auto bar = inner.find('|'); bar != std::string_view::npos) {
        link.label = trim(inner.substr(0, bar));
        link.target = trim(inner.substr(bar + 1));
    } else {
        link.label = link.target = trim(inner);
    }
    return link;
}

std::string findMarkup(std::string_view text) {
    // A snippet runs from the opening to the closing token, or to the end of the text, and is cut
    // to 60 bytes.
    const auto until = [&](std::size_t from, std::string_view end) {
        const auto at = text.find(end, from + 2);
        const auto stop = at == std::string_view::npos ? text.size() : at + end.size();
        return std::string(text.substr(from, std::min<std::size_t>(stop - from, 60)));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char n = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '<' && n == '<')
            return until(i, ">>");
        if (c == '<' && (std::isalpha(static_cast<unsigned char>(n)) || n == '/' || n == '!'))
            return until(i, ">");
        // A macro call is an opening parenthesis, a name of letters, digits or dashes, then a
        // colon, for example "(set:".
        if (c == '(') {
            std::size_t j = i + 1;
            while (j < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '-'))
                ++j;
            if (j > i + 1 && j < text.size() && text[j] == ':')
                return until(i, ")");
        }
        if (c == '$' && (std::isalpha(static_cast<unsigned char>(n)) || n == '_')) {
            std::size_t j = i + 1;
            while (j < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
                ++j;
            return std::string(text.substr(i, j - i));
        }
        if ((c == '\'' && n == '\'') || (c == '/' && n == '/' && (i == 0 || text[i - 1] != ':')) ||
            (c == '~' && n == '~'))
            return until(i, std::string(2, c));
    }
    return {};
}

// Each link is replaced by its label, so "Go [[north->N]]" reads as "Go north" and adds the link
// N. A line made only of links and blanks is dropped. A link without a target stays in the text
// literally.
void readContent(Passage& p) {
    std::vector<std::string> lines;
    for (const auto& line : p.content) {
        std::string shown, around; // the line as text; what stands outside its links
        bool hadLink = false;
        std::size_t pos = 0;
        for (;;) {
            const auto open = line.find("[[", pos);
            const auto close =
                open == std::string::npos ? std::string::npos : line.find("]]", open + 2);
            // A "[[" with no "]]" after it is kept as plain text.
            if (close == std::string::npos) {
                shown += line.substr(pos);
                around += line.substr(pos);
                break;
            }
            shown += line.substr(pos, open - pos);
            around += line.substr(pos, open - pos);
            const auto link = parseLink(std::string_view(line).substr(open + 2, close - open - 2));
            if (link.target.empty()) {
                p.emptyLinks.push_back(line.substr(open, close + 2 - open));
                shown += line.substr(open, close + 2 - open);
            } else {
                hadLink = true;
                p.links.push_back(link);
                shown += link.label;
            }
            pos = close + 2;
        }
        if (hadLink && trim(around).empty())
            continue;
        lines.push_back(std::move(shown));
    }
    std::vector<std::string_view> kept;
    for (const auto& l : lines)
        if (!trim(l).empty())
            kept.push_back(trim(l));
    // proseLines counts the non-blank lines that were joined into one, and importing a passage
    // with more than one line reports the join.
    p.proseLines = static_cast<int>(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        p.prose += (i ? " " : "") + std::string(kept[i]);
    p.markup = findMarkup(p.prose);
}

std::vector<Passage> parsePassages(std::string_view text, std::vector<std::string>& report) {
    // A UTF-8 byte order mark is skipped, and a "\r" before each "\n" is dropped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<Passage> passages;
    int number = 0;
    int strayFirst = 0, strayLast = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        auto line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++number;
        if (line.substr(0, 2) == "::") {
            passages.push_back(parseHeader(line.substr(2), number));
            continue;
        }
        // Non-blank text before the first header is counted as stray and reported once as a range
        // of lines; line numbers start at 1.
        if (passages.empty()) {
            if (!trim(line).empty()) {
                strayFirst = strayFirst ? strayFirst : number;
                strayLast = number;
            }
            continue;
        }
        passages.back().content.emplace_back(line);
    }
    if (strayFirst)
        report.push_back((strayFirst == strayLast ? "wiersz " + std::to_string(strayFirst)
                                                  : "wiersze " + std::to_string(strayFirst) + "-" +
                                                        std::to_string(strayLast)) +
                         ": tekst przed pierwszym fragmentem („::”) nie należy do żadnego "
                         "fragmentu, pominięty");
    // Blank lines at the end of a passage are removed, so StoryData's JSON and the prose end
    // cleanly.
    for (auto& p : passages)
        while (!p.content.empty() && trim(p.content.back()).empty())
            p.content.pop_back();
    return passages;
}

} // namespace velmora::twee
