#include "Twee.h"

#include "Choices.h"
#include "Cp1250.h"
#include "EditorData.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace velmora::twee {
namespace {

using Json = nlohmann::ordered_json;
using exchange::Entry;
using exchange::ExchangeError;
using exchange::GameContent;
using exchange::Section;

constexpr const char* kMetaKey = "velmora";
constexpr const char* kTitleMetaKey = "velmora-title";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Polish number agreement: "2 wiersze", "5 wierszy", "22 wiersze".
std::string counted(std::size_t n, const char* few, const char* many) {
    const bool isFew = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
    return std::to_string(n) + ' ' + (isFew ? few : many);
}

std::string inQuotes(std::string_view utf8) {
    return "„" + std::string(utf8) + "”";
}

struct Link {
    std::string label;
    std::string target;
    std::string setter; // what a "[[...][...]]" link sets, cut off
};

struct Passage {
    std::string name; // unescaped, UTF-8
    int line = 0;     // of the header
    std::vector<std::string> tags;
    std::optional<Json> meta; // the metadata object, when it parsed
    bool badMeta = false;
    std::vector<std::string> content; // lines, trailing blank lines removed

    // Filled while reading the content.
    std::string prose; // the text, one line, UTF-8
    int proseLines = 0;
    std::vector<Link> links;
    std::vector<std::string> emptyLinks; // "[[...]]" without a target, left in the text
    std::string markup;                  // the first macro or markup, quoted in the report

    bool velmora() const { return meta && meta->contains(kMetaKey); }
};

// Twee's escapes: a backslash takes the next character as it is.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

std::string escapeName(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '\\' || c == '[' || c == ']' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

// "::Name [tags] {metadata}" without the "::".
Passage parseHeader(std::string_view rest, int line) {
    Passage p;
    p.line = line;
    std::size_t i = 0;
    std::string rawName;
    while (i < rest.size() && rest[i] != '[' && rest[i] != '{') {
        if (rest[i] == '\\' && i + 1 < rest.size())
            rawName += rest[i++];
        rawName += rest[i++];
    }
    p.name = unescape(trim(rawName));
    while (i < rest.size() && rest[i] == ' ')
        ++i;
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
    if (const auto setter = inner.find("]["); setter != std::string_view::npos) {
        link.setter = std::string(inner.substr(setter + 2));
        inner = inner.substr(0, setter);
    }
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

// The first macro or markup of story formats in `text`, as a short quote; empty when none.
std::string findMarkup(std::string_view text) {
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

// The passage's links and its prose: link-only lines leave, links in prose leave their text.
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
    p.proseLines = static_cast<int>(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        p.prose += (i ? " " : "") + std::string(kept[i]);
    p.markup = findMarkup(p.prose);
}

std::vector<Passage> parsePassages(std::string_view text, std::vector<std::string>& report) {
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
    for (auto& p : passages)
        while (!p.content.empty() && trim(p.content.back()).empty())
            p.content.pop_back();
    return passages;
}

// The canonical order of keys in a section (the editor's), then the others as they came.
std::vector<Entry> ordered(std::vector<Entry> entries, bool title, bool start) {
    std::vector<std::string> order;
    if (title) {
        order = {game::kKeyAuthor, game::kKeyName, game::kKeyPage, game::kKeyMail};
        for (const auto* k : game::kKeyHeaderLines)
            order.emplace_back(k);
        order.emplace_back(game::kKeyHeaderShown);
        order.emplace_back(game::kKeyDate);
    } else {
        if (start)
            for (int i = 1; i <= game::kLogoLines; ++i)
                order.push_back(game::logoKey(i));
        for (const auto* k : {game::kKeyText, game::kKeyAdd, game::kKeyRemove1, game::kKeyRemove2})
            order.emplace_back(k);
        for (const auto* k : game::kKeyChoiceLabels)
            order.emplace_back(k);
        for (const auto* k : game::kKeyChoiceTargets)
            order.emplace_back(k);
    }
    std::vector<Entry> out;
    for (const auto& key : order)
        for (auto& e : entries)
            if (!e.key.empty() && sameName(e.key, key)) {
                out.push_back(std::move(e));
                e.key.clear();
            }
    for (auto& e : entries)
        if (!e.key.empty())
            out.push_back(std::move(e));
    return out;
}

// Sets or (for nothing) removes an entry, matching keys as the store does.
void put(std::vector<Entry>& entries, const std::string& key, std::optional<std::string> value) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return sameName(e.key, key); });
    if (!value) {
        if (it != entries.end())
            entries.erase(it);
    } else if (it != entries.end()) {
        it->value = std::move(*value);
    } else {
        entries.push_back(Entry{key, std::move(*value)});
    }
}

class Importer {
public:
    Importer(std::string_view text, const ImportOptions& options) : m_options(options) {
        m_all = parsePassages(text, m_report);
    }

    ImportResult run() {
        readSpecial();
        if (m_story.empty())
            throw ExchangeError("w pliku nie ma żadnego fragmentu opowieści („:: Nazwa”)");
        for (auto* p : m_story)
            readContent(*p);
        findStart();
        number();
        GameContent game;
        buildTitle(game);
        buildPassages(game);
        reportUnreachable(game);
        ImportResult result;
        result.game = exchange::gameBytes(game);
        result.report = std::move(m_report);
        for (auto& line : m_passageReport)
            result.report.push_back(std::move(line));
        return result;
    }

private:
    // The passage's name in the report, with its paragraph when it has one.
    std::string where(const Passage& p) const {
        const auto it = m_section.find(&p);
        return "fragment " + inQuotes(p.name) +
               (it == m_section.end() ? std::string()
                                      : " (paragraf " + cp1250::toUtf8(it->second) + ")");
    }
    void note(const Passage& p, const std::string& message) {
        m_passageReport.push_back(where(p) + ": " + message);
    }

    std::string toGame(std::string_view utf8, const Passage* p, const std::string& place = {}) {
        bool replaced = false;
        const std::string at = p ? "fragment " + inQuotes(p->name) : place;
        std::string out = exchange::gameTextAt(utf8, at, m_options.replaceUnknown, &replaced);
        if (replaced && m_replacedIn.insert(at).second)
            m_report.push_back(at + ": znaki spoza Windows-1250 zamienione na „?”");
        return out;
    }

    void readSpecial() {
        std::set<std::string> names;
        for (auto& p : m_all) {
            if (p.badMeta)
                m_report.push_back(
                    "fragment " + inQuotes(p.name) +
                    ": metadane w nagłówku nie są poprawnym obiektem JSON, pominięte");
            if (p.name == "StoryTitle") {
                std::string title;
                for (const auto& l : p.content)
                    if (!trim(l).empty())
                        title += (title.empty() ? "" : " ") + std::string(trim(l));
                m_title = title;
                continue;
            }
            if (p.name == "StoryData") {
                std::string json;
                for (const auto& l : p.content)
                    json += l + '\n';
                const auto data = Json::parse(json, nullptr, false);
                if (!data.is_object())
                    m_report.push_back("fragment „StoryData”: to nie jest poprawny obiekt JSON, "
                                       "pominięty");
                else if (data.contains("start") && data["start"].is_string())
                    m_startName = data["start"].get<std::string>();
                continue;
            }
            const bool code = std::any_of(p.tags.begin(), p.tags.end(), [](const auto& t) {
                return t == "script" || t == "stylesheet" || t == "Twine.private";
            });
            if (code) {
                m_report.push_back("fragment " + inQuotes(p.name) +
                                   ": skrypt, arkusz stylów albo fragment prywatny; gra go nie "
                                   "wykonuje, pominięty");
                continue;
            }
            if (p.name.empty()) {
                m_report.push_back("wiersz " + std::to_string(p.line) +
                                   ": fragment bez nazwy, pominięty");
                continue;
            }
            if (!names.insert(p.name).second)
                m_repeated.insert(&p);
            else
                m_byName.emplace(p.name, &p);
            m_story.push_back(&p);
        }
    }

    void findStart() {
        if (m_startName && m_byName.count(*m_startName)) {
            m_start = m_byName[*m_startName];
        } else if (m_byName.count("Start")) {
            m_start = m_byName["Start"];
        } else {
            m_start = m_story.front();
            m_report.push_back("brak „start” w StoryData i fragmentu „Start”: grę zaczyna pierwszy "
                               "fragment, " +
                               inQuotes(m_start->name));
        }
        // A start screen that export wrote stays the start screen, whichever passage starts.
        m_startScreen = std::any_of(m_story.begin(), m_story.end(), [this](const Passage* p) {
            return p->velmora() && p->name == game::kSectionStart && !m_repeated.count(p);
        });
    }

    // The passage a link target names, or nullptr.
    Passage* target(const std::string& name) const {
        const auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second;
    }

    bool take(const std::string& name) { return m_taken.insert(foldName(name)).second; }
    std::string nextFree() {
        for (;;) {
            const auto name = std::to_string(m_next++);
            if (take(name))
                return name;
        }
    }

    void number() {
        m_taken.insert(foldName(game::kSectionMain));
        m_taken.insert(foldName(game::kSectionStart));
        // Sections written by export keep their own names.
        for (auto* p : m_story)
            if (p->velmora() && !m_repeated.count(p)) {
                const auto name = toGame(p->name, p);
                if (name == game::kSectionStart || take(name))
                    m_section[p] = name;
            }
        for (auto* p : m_story) {
            if (m_section.count(p) || m_repeated.count(p))
                continue;
            const auto n = playerParagraphNumber(p->name);
            if (n && *n > 0 && take(p->name))
                m_section[p] = p->name;
        }
        // The start passage, then breadth first along the links a paragraph keeps.
        std::deque<Passage*> queue{m_start};
        std::set<Passage*> seen{m_start};
        while (!queue.empty()) {
            auto* p = queue.front();
            queue.pop_front();
            if (!m_section.count(p))
                m_section[p] = nextFree();
            const auto kept = std::min<std::size_t>(p->links.size(), game::kChoices);
            for (std::size_t i = 0; i < kept; ++i)
                if (auto* t = target(p->links[i].target); t && seen.insert(t).second)
                    queue.push_back(t);
        }
        for (auto* p : m_story)
            if (!m_section.count(p)) {
                m_section[p] = nextFree();
                if (const auto n = playerParagraphNumber(p->name);
                    n && *n > 0 && !m_repeated.count(p) && !p->velmora())
                    note(*p, "numer " + p->name + " jest już zajęty, fragment dostał numer " +
                                 m_section[p]);
            }
    }

    // The target text of a link: the section of the passage it names, a paragraph number, or a
    // new number for a missing passage (reported; its paragraph does not exist).
    std::string resolve(const Passage& from, const Link& link) {
        if (auto* t = target(link.target))
            return m_section[t];
        if (const auto n = playerParagraphNumber(link.target)) {
            const bool reserved =
                *n == game::kTargetStart || *n == game::kTargetEnd || *n == game::kTargetLoad;
            if (!reserved && !m_takenNumbers.count(link.target))
                note(from, "odsyłacz " + inQuotes(link.label) + " prowadzi do paragrafu " +
                               link.target + ", którego nie ma");
            return link.target;
        }
        auto it = m_missing.find(link.target);
        if (it == m_missing.end())
            it = m_missing.emplace(link.target, nextFree()).first;
        note(from, "odsyłacz " + inQuotes(link.label) + " prowadzi do nieistniejącego fragmentu " +
                       inQuotes(link.target) + "; wybór prowadzi do paragrafu " + it->second +
                       ", którego nie ma");
        return it->second;
    }

    void buildTitle(GameContent& game) {
        // The title block: from export's metadata when there, else made as the editor's Save.
        const Json* titleMeta = nullptr;
        const Passage* titleFrom = nullptr;
        for (auto* p : m_story)
            if (p->meta && p->meta->contains(kTitleMetaKey) &&
                (*p->meta)[kTitleMetaKey].is_object()) {
                titleMeta = &(*p->meta)[kTitleMetaKey];
                titleFrom = p;
                break;
            }
        const auto title =
            m_title ? std::optional<std::string>(toGame(*m_title, nullptr, "fragment „StoryTitle”"))
                    : std::nullopt;
        if (titleMeta) {
            Section main{game::kSectionMain, {}};
            if (title)
                main.entries.push_back(Entry{game::kKeyName, *title});
            for (const auto& [key, value] : titleMeta->items())
                put(main.entries, toGame(key, titleFrom),
                    value.is_string() ? std::optional(toGame(value.get<std::string>(), titleFrom))
                                      : std::nullopt);
            if (!main.entries.empty())
                game.sections.push_back(Section{main.name, ordered(main.entries, true, false)});
        }
        if (!m_title)
            m_report.push_back("brak fragmentu „StoryTitle”: gra nie ma nazwy (gracz pokaże „" +
                               cp1250::toUtf8(game::kDefaultName) + "”)");
        if (titleMeta && m_startScreen)
            return;
        editor::TitleBlock fields;
        fields.name = title.value_or("");
        fields.header[0] = fields.name;
        fields.logo[0] = fields.name;
        fields.labels = {"Nowa gra", cp1250::fromUtf8Lossy("Wczytaj zapisaną grę"), "Koniec", ""};
        fields.targets = {m_section[m_start], "-2", "-1", ""};
        Section main{game::kSectionMain, {}}, start{game::kSectionStart, {}};
        for (const auto& e : editor::titleBlockEntries(fields, "")) {
            if (e.key == game::kKeyDate || (e.key == game::kKeyName && !title))
                continue;
            (e.section == game::kSectionMain ? main : start)
                .entries.push_back(Entry{e.key, e.value});
        }
        if (!titleMeta)
            game.sections.push_back(std::move(main));
        if (!m_startScreen) {
            game.sections.push_back(std::move(start));
            m_report.push_back("dodano ekran startowy (0): „Nowa gra” → " + m_section[m_start] +
                               ", „Wczytaj zapisaną grę” → -2, „Koniec” → -1");
        }
    }

    void buildPassages(GameContent& game) {
        for (auto* p : m_story)
            if (playerParagraphNumber(m_section[p]))
                m_takenNumbers.insert(m_section[p]);
        std::vector<std::pair<Passage*, Section>> made;
        for (auto* p : m_story) {
            if (m_repeated.count(p))
                note(*p, "nazwa stoi drugi raz; odsyłacze prowadzą do pierwszego fragmentu o tej "
                         "nazwie");
            Section s{m_section[p], {}};
            const auto text = toGame(p->prose, p);
            std::array<std::string, game::kChoices> labels, targets;
            const auto kept = std::min<std::size_t>(p->links.size(), game::kChoices);
            for (std::size_t i = 0; i < kept; ++i) {
                labels[i] = toGame(p->links[i].label, p);
                targets[i] = resolve(*p, p->links[i]);
            }
            if (p->velmora()) {
                if (!p->prose.empty())
                    s.entries.push_back(Entry{game::kKeyText, text});
                for (std::size_t i = 0; i < kept; ++i) {
                    s.entries.push_back(Entry{game::kKeyChoiceLabels[i], labels[i]});
                    s.entries.push_back(Entry{game::kKeyChoiceTargets[i], targets[i]});
                }
                const auto& meta = (*p->meta)[kMetaKey];
                if (meta.is_object())
                    for (const auto& [key, value] : meta.items())
                        put(s.entries, toGame(key, p),
                            value.is_string() ? std::optional(toGame(value.get<std::string>(), p))
                                              : std::nullopt);
                s.entries = ordered(std::move(s.entries), false, s.name == game::kSectionStart);
            } else {
                editor::Paragraph fields;
                fields.text = text;
                fields.labels = labels;
                fields.targets = targets;
                for (const auto& e : editor::paragraphEntries(s.name, fields))
                    s.entries.push_back(Entry{e.key, e.value});
            }
            reportFit(*p);
            made.emplace_back(p, std::move(s));
        }
        // Sections export wrote stay in their order; new paragraphs follow by number.
        std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
            const bool av = a.first->velmora(), bv = b.first->velmora();
            if (av != bv)
                return av;
            if (av)
                return false;
            return parseInt32(a.second.name).value_or(0) < parseInt32(b.second.name).value_or(0);
        });
        for (auto& [p, s] : made)
            game.sections.push_back(std::move(s));
    }

    void reportFit(const Passage& p) {
        if (p.links.size() > static_cast<std::size_t>(game::kChoices)) {
            std::string dropped;
            for (std::size_t i = game::kChoices; i < p.links.size(); ++i)
                dropped += (dropped.empty() ? "" : ", ") + inQuotes(p.links[i].label) + " → " +
                           inQuotes(p.links[i].target);
            note(p, counted(p.links.size(), "odsyłacze", "odsyłaczy") +
                        ", a paragraf ma najwyżej 4 wybory; zachowano pierwsze cztery, "
                        "pominięto: " +
                        dropped);
        }
        for (const auto& link : p.links)
            if (!link.setter.empty())
                note(p, "odsyłacz " + inQuotes(link.label) + " ustawia " + inQuotes(link.setter) +
                            "; gra nie ma zmiennych, to pominięto");
        for (const auto& raw : p.emptyLinks)
            note(p, "odsyłacz bez celu " + inQuotes(raw) + " został w tekście dosłownie");
        if (!p.markup.empty())
            note(p, "makra lub znaczniki zostały w tekście dosłownie, np. " + inQuotes(p.markup));
        if (p.proseLines > 1)
            note(p, counted(static_cast<std::size_t>(p.proseLines), "wiersze", "wierszy") +
                        " tekstu złączone w jeden (tekst paragrafu to jeden wiersz)");
        if (!p.tags.empty()) {
            std::string tags;
            for (const auto& t : p.tags)
                tags += (tags.empty() ? "" : " ") + t;
            note(p, "tagi pominięte (gra ich nie ma): " + tags);
        }
    }

    void reportUnreachable(const GameContent& game) {
        const exchange::SectionIndex index(game);
        std::set<std::string> reached;
        std::deque<const Section*> queue;
        if (const auto* start = game.find(game::kSectionStart)) {
            queue.push_back(start);
            reached.insert(foldName(start->name));
        }
        while (!queue.empty()) {
            const auto* s = queue.front();
            queue.pop_front();
            const auto valueOf = [s](std::string_view key) -> std::optional<std::string_view> {
                if (const auto* e = s->find(key))
                    return e->value;
                return std::nullopt;
            };
            for (const auto& c : game::sectionChoices(valueOf)) {
                if (!c.offered())
                    continue;
                const auto* to = index.find(game::sectionName(c.playerTarget));
                if (to && reached.insert(foldName(to->name)).second)
                    queue.push_back(to);
            }
        }
        for (auto* p : m_story)
            if (!reached.count(foldName(m_section[p])))
                note(*p, "nie prowadzi do niego żaden odsyłacz");
    }

    ImportOptions m_options;
    std::vector<Passage> m_all;
    std::vector<Passage*> m_story;
    std::set<const Passage*> m_repeated;
    std::map<std::string, Passage*> m_byName;
    std::map<const Passage*, std::string> m_section;
    std::map<std::string, std::string> m_missing;
    std::set<std::string> m_taken;
    std::set<std::string> m_takenNumbers;
    std::set<std::string> m_replacedIn;
    std::optional<std::string> m_title;
    std::optional<std::string> m_startName;
    Passage* m_start = nullptr;
    bool m_startScreen = false;
    int m_next = 1;
    std::vector<std::string> m_report;
    std::vector<std::string> m_passageReport;
};

// Whether import gives back the text exactly from a passage's content.
bool proseSaysExactly(std::string_view text) {
    return !text.empty() && trim(text) == text && text.find("[[") == std::string_view::npos &&
           text.substr(0, 2) != "::";
}

bool linkable(std::string_view label, std::string_view target) {
    for (const auto* bad : {"[[", "]]", "->", "<-", "|", "]["})
        if (label.find(bad) != std::string_view::npos)
            return false;
    return !label.empty() && trim(label) == label && playerParagraphNumber(target).has_value();
}

// A stable IFID (an UUID, version 4 form) made from the title block, so that exporting the same
// game twice gives the same file.
std::string ifidOf(const GameContent& content) {
    std::uint64_t a = 1469598103934665603ull, b = 1099511628211ull * 7;
    if (const auto* main = content.find(game::kSectionMain))
        for (const auto& e : main->entries)
            for (const char c : e.key + '=' + e.value + '\n') {
                a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
                b = (b ^ static_cast<unsigned char>(c)) * 1469598103934665603ull + 1;
            }
    char out[40];
    std::snprintf(out, sizeof out, "%08X-%04X-4%03X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return out;
}

Json entriesJson(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) {
    Json object = Json::object();
    for (const auto& [key, value] : entries)
        object[cp1250::toUtf8(key)] = value ? Json(cp1250::toUtf8(*value)) : Json(nullptr);
    return object;
}

} // namespace

ImportResult importTwee(std::string_view utf8, const ImportOptions& options) {
    return Importer(utf8, options).run();
}

std::string exportTwee(const GameContent& content, std::vector<std::string>* notes) {
    const auto* main = content.find(game::kSectionMain);
    const auto* name = main ? main->find(game::kKeyName) : nullptr;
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
        if (s.name.empty() || s.name == "StoryTitle" || s.name == "StoryData") {
            if (notes)
                notes->push_back("sekcja [" + cp1250::toUtf8(s.name) +
                                 "] nie może być fragmentem Twee (ta nazwa znaczy w Twee co "
                                 "innego), pominięta");
            continue;
        }
        // Choices from the first slot on become links as long as a link says them exactly.
        int links = 0;
        for (; links < game::kChoices; ++links) {
            const auto* label = s.find(game::kKeyChoiceLabels[links]);
            const auto* target = s.find(game::kKeyChoiceTargets[links]);
            if (!label || !target || !linkable(label->value, target->value))
                break;
        }
        const auto* text = s.find(game::kKeyText);
        const bool textExact = text && proseSaysExactly(text->value);
        std::vector<std::pair<std::string, std::optional<std::string>>> meta;
        if (!text)
            meta.emplace_back(game::kKeyText, std::nullopt);
        for (const auto& e : s.entries) {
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
        if (&s == titleOn && !titleWritten) {
            header[kTitleMetaKey] = titleMeta();
            titleWritten = true;
        }
        header[kMetaKey] = entriesJson(meta);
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
