// Twee 3 into a game: passages numbered, links made choices, and what does not fit reported.
#include "Twee.h"
#include "TweeParse.h"

#include "Choices.h"
#include "Counted.h"
#include "Cp1250.h"
#include "EditorData.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace velmora::twee {
namespace {

using exchange::Entry;
using exchange::ExchangeError;
using exchange::GameContent;
using exchange::Section;

// The choice that ends the game in the paragraph of a passage without links.
constexpr const char* kEndingLabel = "Koniec";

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
        // Only the start section orders its logo lines first.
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
    // Only the first matching entry is changed or erased.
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
    // The passages own their storage in m_all. Every later pointer points into it, and the vector
    // is not resized after this point.
    Importer(std::string_view text, const ImportOptions& options) : m_options(options) {
        m_all = parsePassages(text, m_report);
    }

    // The order of calls matters. readSpecial fills m_story and m_byName, readContent gives the
    // links that number walks, and findStart must run before number. number gives m_section, which
    // buildTitle and buildPassages read. reportUnreachable walks the finished game.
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
        // Notes about single passages come after the file-wide messages.
        for (auto& line : m_passageReport)
            result.report.push_back(std::move(line));
        return result;
    }

private:
    // The passage's name in the report, with its paragraph when it has one.
    std::string where(const Passage& p) const {
        // Before number runs, m_section is empty, so the paragraph is left out.
        const auto it = m_section.find(&p);
        return "fragment " + inQuotes(p.name) +
               (it == m_section.end() ? std::string()
                                      : " (paragraf " + cp1250::toUtf8(it->second) + ")");
    }
    void note(const Passage& p, const std::string& message) {
        m_passageReport.push_back(where(p) + ": " + message);
    }

    // at names the place for the report, either the passage or the given place. m_replacedIn makes
    // each place report replaced characters only once.
    std::string toGame(std::string_view utf8, const Passage* p, const std::string& place = {}) {
        bool replaced = false;
        const std::string at = p ? "fragment " + inQuotes(p->name) : place;
        std::string out = exchange::gameTextAt(utf8, at, m_options.replaceUnknown, &replaced);
        if (replaced && m_replacedIn.insert(at).second)
            m_report.push_back(at + ": znaki spoza Windows-1250 zamienione na „?”");
        return out;
    }

    // Each passage is sorted here. StoryTitle and StoryData are read and set aside, code and
    // unnamed passages are reported and dropped, and the rest become story passages.
    void readSpecial() {
        std::set<std::string> names;
        for (auto& p : m_all) {
            if (p.badMeta)
                m_report.push_back(
                    "fragment " + inQuotes(p.name) +
                    ": metadane w nagłówku nie są poprawnym obiektem JSON, pominięte");
            if (p.name == "StoryTitle") {
                std::string title;
                // Non-blank lines are trimmed and joined with single spaces. A StoryTitle of only
                // blank lines still sets m_title, to an empty string, and a later StoryTitle
                // replaces an earlier one.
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
                // Parsing with exceptions off returns a discarded value on bad input, which fails
                // is_object.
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
            // A repeated name keeps the first passage in m_byName, so links go there. The later
            // passage still stays in the story and gets its own number.
            if (!names.insert(p.name).second)
                m_repeated.insert(&p);
            else
                m_byName.emplace(p.name, &p);
            m_story.push_back(&p);
        }
    }

    void findStart() {
        // The start is chosen in this order: StoryData's "start" if it names a story passage, then
        // a passage called "Start", then the first story passage. run has already ruled out an
        // empty m_story.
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

    // Names are compared after foldName, so two names that fold alike take one slot.
    bool take(const std::string& name) { return m_taken.insert(foldName(name)).second; }
    // m_next keeps counting across calls and skips taken names. For example, with "1" and "2"
    // taken, the next free name is "3".
    std::string nextFree() {
        for (;;) {
            const auto name = std::to_string(m_next++);
            if (take(name))
                return name;
        }
    }

    // The passes run in order of priority. Export-written names come first, then passages already
    // named by a positive paragraph number, then breadth-first numbers from the start, and last
    // any passage not yet reached.
    void number() {
        m_taken.insert(foldName(game::kSectionMain));
        m_taken.insert(foldName(game::kSectionStart));
        // Sections written by export keep their own names.
        for (auto* p : m_story)
            if (p->velmora() && !m_repeated.count(p)) {
                const auto name = toGame(p->name, p);
                // The start section name was reserved above, so take would refuse it; it is
                // accepted directly for the one unrepeated export-written start passage.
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
            // Only the first kChoices links become choices, so only they lead the walk.
            const auto kept = std::min<std::size_t>(p->links.size(), game::kChoices);
            for (std::size_t i = 0; i < kept; ++i)
                if (auto* t = target(p->links[i].target); t && seen.insert(t).second)
                    queue.push_back(t);
        }
        // Unreached passages get numbers after all reached ones. Only a passage whose own positive
        // number was already taken is told so.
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
        // A link to a named passage takes that passage's section name. This needs number to have
        // run.
        if (auto* t = target(link.target))
            return m_section[t];
        if (const auto n = playerParagraphNumber(link.target)) {
            // Reserved targets are not reported. m_takenNumbers is filled at the start of
            // buildPassages, before any resolve call.
            const bool reserved =
                *n == game::kTargetStart || *n == game::kTargetEnd || *n == game::kTargetLoad;
            if (!reserved && !m_takenNumbers.count(link.target))
                note(from, "odsyłacz " + inQuotes(link.label) + " prowadzi do paragrafu " +
                               link.target + ", którego nie ma");
            return link.target;
        }
        // All links to one missing name share one new number, for example two links to "Cave" both
        // giving "7".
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
        // The first story passage whose metadata holds an object under kTitleMetaKey supplies the
        // title block.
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
            // The metadata is applied over the name from StoryTitle. A null value removes that
            // key, and this is how export says the game had no name.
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
        // With both exported pieces present, nothing is generated.
        if (titleMeta && m_startScreen)
            return;
        // This builds the title block that the editor's Save would write. Its first choice leads
        // to the start passage's section, which is why number must run first.
        editor::TitleBlock fields;
        fields.name = title.value_or("");
        fields.header[0] = fields.name;
        fields.logo[0] = fields.name;
        fields.labels = {"Nowa gra", cp1250::fromUtf8Lossy("Wczytaj zapisaną grę"), "Koniec", ""};
        fields.targets = {m_section[m_start], "-2", "-1", ""};
        Section main{game::kSectionMain, {}}, start{game::kSectionStart, {}};
        for (const auto& e : editor::titleBlockEntries(fields, "")) {
            // The date is always left out, and the name is left out when there is no StoryTitle.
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

    // Every numeric section name is collected first, so resolve can tell whether a number-named
    // target exists.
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
            // For an export-written passage, the body text and links are set first, then its
            // metadata is applied over them, and then the keys are put back in canonical order.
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
                // A passage without links is where a story ends: in the game a paragraph that
                // ends the game, as the player and the checker know one.
                if (kept == 0) {
                    labels[0] = kEndingLabel;
                    targets[0] = std::to_string(game::kTargetEnd);
                    note(*p, "nie ma odsyłaczy, więc kończy opowieść: dodano wybór „" +
                                 std::string(kEndingLabel) + "” → -1 (koniec gry)");
                }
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

    // Each note covers something the game format cannot hold. Links past kChoices, link setters,
    // links without a target, markup, joined lines and tags are reported rather than kept.
    void reportFit(const Passage& p) {
        if (p.links.size() > static_cast<std::size_t>(game::kChoices)) {
            std::string dropped;
            for (std::size_t i = game::kChoices; i < p.links.size(); ++i)
                dropped += (dropped.empty() ? "" : ", ") + inQuotes(p.links[i].label) + " → " +
                           inQuotes(p.links[i].target);
            note(p, counted(static_cast<long long>(p.links.size()), "odsyłacz", "odsyłacze",
                            "odsyłaczy") +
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
            note(p, counted(p.proseLines, "wiersz", "wiersze", "wierszy") +
                        " tekstu złączone w jeden (tekst paragrafu to jeden wiersz)");
        if (!p.tags.empty()) {
            std::string tags;
            for (const auto& t : p.tags)
                tags += (tags.empty() ? "" : " ") + t;
            note(p, "tagi pominięte (gra ich nie ma): " + tags);
        }
    }

    void reportUnreachable(const GameContent& game) {
        // The walk starts at the built start section and follows every offered choice whose target
        // names a section. Comparing by foldName matches how sections are named. With no start
        // section, every passage is noted.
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
        // Passages are checked by their section name, so a passage reached only through a dropped
        // fifth link is still noted.
        for (auto* p : m_story)
            if (!reached.count(foldName(m_section[p])))
                note(*p, "nie prowadzi do niego żaden odsyłacz");
    }

    ImportOptions m_options;
    std::vector<Passage> m_all;
    // m_story holds the story passages in file order and leaves out special, code and unnamed
    // ones.
    std::vector<Passage*> m_story;
    std::set<const Passage*> m_repeated;
    std::map<std::string, Passage*> m_byName;
    // m_section maps each story passage to its section name in the game.
    std::map<const Passage*, std::string> m_section;
    // m_missing maps the name of a missing link target to the number given to it.
    std::map<std::string, std::string> m_missing;
    // m_taken holds the folded section names already used, including the title and start sections.
    std::set<std::string> m_taken;
    // m_takenNumbers holds the section names that read as paragraph numbers.
    std::set<std::string> m_takenNumbers;
    std::set<std::string> m_replacedIn;
    std::optional<std::string> m_title;
    std::optional<std::string> m_startName;
    Passage* m_start = nullptr;
    bool m_startScreen = false;
    // m_next is the next number that nextFree tries.
    int m_next = 1;
    std::vector<std::string> m_report;
    std::vector<std::string> m_passageReport;
};

} // namespace

ImportResult importTwee(std::string_view utf8, const ImportOptions& options) {
    return Importer(utf8, options).run();
}

} // namespace velmora::twee
