/*
 * Checks a game file's bytes and returns its findings, each with a severity, a rule, a line, a
 * section and a message. Checker scans the bytes once into a GameScan, and run calls every check
 * in a fixed order. readTitleBlock sets the screen and header flag that checkTexts and
 * checkWideLines use. checkConflicts records the conflict blocks whose lines checkDuplicateKeys
 * skips. walkChoices records the edges and choice counts that checkReachability walks. Messages
 * are composed in UTF-8, stored in Windows-1250 and returned sorted by line.
 */
#include "Checker.h"

#include "Choices.h"
#include "Counted.h"
#include "Cp1250.h"
#include "Flag.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "GameSpelling.h"
#include "Merge.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace velmora::check {
namespace {

// The most bytes of game text a message quotes: a longer text is cut, with "…" after it, so that
// a huge value or name cannot make every list and terminal that shows the message choke on it.
constexpr std::size_t kQuotedBytes = 80;

// Game text (Windows-1250) shown inside a message that is composed in UTF-8.
std::string shown(std::string_view bytes) {
    // Windows-1250 has one byte per character, so cutting at a byte count never splits a
    // character.
    if (bytes.size() <= kQuotedBytes)
        return cp1250::toUtf8(bytes);
    return cp1250::toUtf8(bytes.substr(0, kQuotedBytes)) + "…";
}
std::string quoted(std::string_view bytes) {
    return "„" + shown(bytes) + "”";
}

// The line of a choice's entry: its target's when written, else its label's.
int lineOf(const ScanSection& s, const game::Choice& c) {
    // c.k counts from 1, hence the -1. Without a target entry the label entry is dereferenced
    // unchecked, so the choice must have one of the two.
    const auto* target = GameScan::entry(s, game::kKeyChoiceTargets[c.k - 1]);
    return target ? target->line() : GameScan::entry(s, game::kKeyChoiceLabels[c.k - 1])->line();
}

// For each of `patterns` (none empty), whether it occurs in `text`. All are sought in one pass
// over the text (Aho-Corasick), so the work is linear in the text and the patterns together.
std::vector<bool> occursIn(std::string_view text, const std::vector<std::string_view>& patterns) {
    // An empty pattern list returns before any trie is built.
    std::vector<bool> found(patterns.size(), false);
    if (patterns.empty())
        return found;
    // The trie of the patterns; children keyed by node and byte.
    std::unordered_map<std::uint64_t, std::uint32_t> child;
    // The node in the high bits and the byte in the low eight give each edge a unique key.
    const auto edge = [](std::uint32_t node, unsigned char byte) {
        return (std::uint64_t{node} << 8) | byte;
    };
    // Returns -1 for no edge, a value no uint32 node number can take.
    const auto next = [&child, &edge](std::uint32_t node, unsigned char byte) -> std::int64_t {
        const auto it = child.find(edge(node, byte));
        return it == child.end() ? -1 : std::int64_t{it->second};
    };
    // Node 0 is the root; parent and via hold each node's parent and the byte leading to it, for
    // the failure pass.
    std::vector<std::uint32_t> parent{0};
    std::vector<unsigned char> via{0};
    std::vector<std::uint32_t> ends;
    ends.reserve(patterns.size());
    for (const std::string_view p : patterns) {
        std::uint32_t node = 0;
        for (const char c : p) {
            const auto byte = static_cast<unsigned char>(c);
            // try_emplace makes a node only for a new edge. Patterns with a common prefix share
            // its nodes, and equal patterns end on one node.
            const auto it = child.try_emplace(edge(node, byte), std::uint32_t(parent.size()));
            if (it.second) {
                parent.push_back(node);
                via.push_back(byte);
            }
            node = it.first->second;
        }
        // ends[i] is the node where pattern i ends.
        ends.push_back(node);
    }
    // Failure links, breadth first: nodes are numbered in insertion order, not by depth, so the
    // order comes from a queue over the trie.
    const std::size_t count = parent.size();
    std::vector<std::vector<std::uint32_t>> children(count);
    for (std::uint32_t n = 1; n < count; ++n)
        children[parent[n]].push_back(n);
    std::vector<std::uint32_t> order{0};
    std::vector<std::uint32_t> failure(count, 0);
    // order grows while it is read, so it works as a breadth-first queue. Every failure link
    // points to a shallower node, which is finished before its deeper ones.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t n = order[i];
        for (const std::uint32_t c : children[n]) {
            order.push_back(c);
            // Children of the root fail to the root, which the zeroed vector already says.
            if (n == 0)
                continue;
            // Follows the parent's failure chain until a node has an edge on c's byte. That edge's
            // end is the longest proper suffix of c's text present in the trie.
            std::uint32_t f = failure[n];
            std::int64_t to = next(f, via[c]);
            while (to < 0 && f != 0) {
                f = failure[f];
                to = next(f, via[c]);
            }
            failure[c] = to >= 0 && std::uint32_t(to) != c ? std::uint32_t(to) : 0;
        }
    }
    std::vector<bool> reached(count, false);
    std::uint32_t state = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // On a mismatch, falls back along failure links; at the root with no edge, the byte starts
        // no pattern and the state stays 0.
        std::int64_t to = next(state, byte);
        while (to < 0 && state != 0) {
            state = failure[state];
            to = next(state, byte);
        }
        state = to >= 0 ? std::uint32_t(to) : 0;
        // Marks only the deepest node matched at this position; the shorter suffixes it implies
        // are marked below.
        reached[state] = true;
    }
    // A node reached means every pattern that ends its text was seen too.
    for (std::size_t i = order.size(); i-- > 1;)
        if (reached[order[i]])
            reached[failure[order[i]]] = true;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        found[i] = reached[ends[i]];
    return found;
}

// Signs that a file was saved as UTF-8: a UTF-8 byte-order mark at its start, or else bytes
// above ASCII that all form valid UTF-8 sequences (Polish text in Windows-1250 practically never
// does). The line of the mark or of the first such sequence.
struct Utf8Sign {
    int line = 1;
    bool byteOrderMark = false;
};

std::optional<Utf8Sign> utf8Evidence(std::string_view bytes) {
    // A byte-order mark is enough on its own, whatever follows.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return Utf8Sign{1, true};
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // ASCII bytes say nothing either way.
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Lead bytes 0x80–0xC1 and 0xF5 up fall to the else branch. The narrowed second-byte
        // ranges reject overlong forms, surrogates and code points above U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Any byte that breaks UTF-8 rules the file out, so there is no evidence at all.
            return std::nullopt;
        }
        // A sequence cut short by the end of the file counts as invalid.
        if (i + length > bytes.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return std::nullopt;
        }
        // Keeps only the first valid sequence's offset, but scans on to the end, since any later
        // invalid byte cancels the evidence.
        if (!first)
            first = i;
        i += length;
    }
    // Returns no evidence for pure ASCII.
    if (!first)
        return std::nullopt;
    // Lines end in CR LF, lone LF or lone CR.
    int line = 1;
    for (std::size_t i = 0; i < *first; ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return Utf8Sign{line, false};
}

class Checker {
public:
    // Clamps columns to at least one, so wrapping always has room. m_bytes only views the caller's
    // bytes, which must outlive the Checker.
    Checker(std::string_view bytes, const Options& options)
        : m_bytes(bytes), m_scan(bytes), m_columns(std::max(1, options.columns)),
          m_spelling(options.spelling) {}

    std::vector<Finding> run() {
        readTitleBlock();
        checkConflicts();
        checkSectionNames();
        walkChoices();
        checkReachability();
        checkTexts();
        checkRemoveTexts();
        checkWideLines();
        checkDuplicateKeys();
        checkEncoding();
        checkSpelling();
        std::stable_sort(m_findings.begin(), m_findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        // Moves the findings out, so run serves one call.
        return std::move(m_findings);
    }

private:
    void add(Rule rule, int line, std::string_view section, const std::string& utf8) {
        // Converts lossily, so a character Windows-1250 lacks never stops a finding from being
        // added.
        m_findings.push_back(Finding{severityOf(rule), rule, line, std::string(section),
                                     cp1250::fromUtf8Lossy(utf8)});
    }

    // Sections whose content the player shows: visible, not the title block, with a name the
    // player looks up. The start screen is one of them.
    bool isPlayed(const ScanSection& s) const {
        // Invisible sections and the main section are never shown as paragraphs.
        if (!s.visible || GameScan::isMain(s))
            return false;
        const auto n = playerParagraphNumber(s.name);
        // Names that read as the end or load target are excluded, since choosing those targets
        // ends the game or loads a save and shows no section.
        return n && *n != game::kTargetEnd && *n != game::kTargetLoad;
    }
    static bool isStart(const ScanSection& s) { return s.name == game::kSectionStart; }
    std::uint32_t index(const ScanSection& s) const {
        // Pointer difference gives the index, so s must be a reference into m_scan.sections(), not
        // a copy.
        return static_cast<std::uint32_t>(&s - m_scan.sections().data());
    }
    // A labelled choice from `from` to the section `to` leads to (none: a missing one).
    void addEdge(const ScanSection& from, const ScanSection* to) {
        // A missing target adds no edge; walkChoices reports it itself.
        if (!to)
            return;
        // Each section's edges form a list threaded through m_edges by next, newest first. head
        // holds the latest edge's index, or kNoEdge.
        auto& head = m_edgeStart[index(from)];
        m_edges.push_back(Edge{index(*to), head});
        head = static_cast<std::uint32_t>(m_edges.size() - 1);
    }
    // Sections with up to 32 entries compare keys pairwise, at most 496 comparisons; larger ones
    // go through a hash map.
    static constexpr std::size_t kPairwiseKeys = 32;

    void readTitleBlock() {
        const auto shownText = m_scan.value(game::kSectionMain, game::kKeyHeaderShown);
        // Absent key: the game's default decides whether the header is shown.
        m_headerShown =
            flagValue(shownText ? std::optional<std::string_view>(*shownText) : std::nullopt,
                      game::kDefaultHeaderShown);
        // A fresh screen of kRows empty rows, with the header rows written when shown; checkTexts
        // lays texts out on exactly this screen.
        m_screen = Screen(m_columns);
        m_screen.clear();
        m_screen.appendEmptyRows(Screen::kRows);
        if (m_headerShown)
            for (int i = 0; i < Screen::kHeaderLines; ++i)
                m_screen.writeRow(
                    Screen::kHeaderRow + i,
                    m_scan.value(game::kSectionMain, game::kKeyHeaderLines[i]).value_or(""));
    }

    void checkSectionNames() {
        for (const auto& s : m_scan.sections()) {
            if (!s.visible) {
                // The first section of this name, the one the programs read; it is dereferenced
                // without a check.
                const auto* first = m_scan.find(s.name);
                // Names are compared trimmed: "[ 5 ]" repeats "[5]" word for word.
                const std::string how = s.name == first->name
                                            ? "] powtarza [" + shown(first->name) + "] z wiersza " +
                                                  std::to_string(first->line)
                                            : "] różni się od [" + shown(first->name) +
                                                  "] z wiersza " + std::to_string(first->line) +
                                                  " tylko wielkością liter";
                add(Rule::CaseTwin, s.line, s.name,
                    "sekcja [" + shown(s.name) + how + ": programy czytają tylko pierwszą z nich");
                continue;
            }
            // Main and played sections can be shown; what is left never can.
            if (GameScan::isMain(s) || isPlayed(s))
                continue;
            const auto n = playerParagraphNumber(s.name);
            // Three cases: an empty name, a number the player turns into ending or loading, or a
            // name that is not a plain decimal.
            if (s.name.empty())
                add(Rule::UnreachableName, s.line, s.name,
                    "sekcja bez nazwy: gracz nigdy jej nie odczyta");
            else if (n)
                add(Rule::UnreachableName, s.line, s.name,
                    "sekcji [" + shown(s.name) + "] gracz nigdy nie pokaże: " +
                        (*n == game::kTargetEnd ? "cel -1 kończy grę"
                                                : "cel -2 wczytuje zapisaną grę"));
            else
                add(Rule::UnreachableName, s.line, s.name,
                    "sekcji [" + shown(s.name) +
                        "] gracz nigdy nie odczyta: numer paragrafu musi być liczbą dziesiętną "
                        "bez zer na początku, znaku + i odstępów");
        }
    }

    void walkChoices() {
        // Both vectors are sized to all sections and indexed by position in the scan.
        m_edgeStart.assign(m_scan.sections().size(), kNoEdge);
        m_offered.assign(m_scan.sections().size(), 0);
        for (const auto& s : m_scan.sections()) {
            if (!isPlayed(s))
                continue;
            for (const auto& c : GameScan::choices(s)) {
                const std::string which = "wybór " + std::to_string(c.k);
                // A choice without a label is not offered; a target on it is reported but adds no
                // edge.
                if (!c.offered()) {
                    if (c.target && !c.target->empty())
                        add(Rule::TargetWithoutLabel, lineOf(s, c), s.name,
                            which + " ma cel " + quoted(*c.target) +
                                ", ale nie ma opisu: gracz go nie zaproponuje");
                    continue;
                }
                // Only offered choices count toward a paragraph having a way out.
                ++m_offered[index(s)];
                const std::string labelled = which + " (" + quoted(c.label) + ")";
                if (!c.target || c.target->empty()) {
                    add(Rule::EmptyTarget, lineOf(s, c), s.name,
                        labelled + " nie ma celu: prowadzi do ekranu startowego i opróżnia "
                                   "ekwipunek");
                    // An empty target leads to the start screen, so the edge goes there.
                    addEdge(s, m_scan.find(game::kSectionStart));
                    continue;
                }
                // A malformed target is still followed, as the player reads it, through
                // playerTarget below.
                if (!c.validTarget) {
                    if (!c.targetNumber)
                        add(Rule::NonDecimalTarget, lineOf(s, c), s.name,
                            "cel " + quoted(*c.target) + " wyboru " + std::to_string(c.k) +
                                " nie jest liczbą: gracz czyta go jako 0 (ekran startowy, "
                                "ekwipunek opróżniony)");
                    else
                        add(Rule::NonDecimalTarget, lineOf(s, c), s.name,
                            "cel " + quoted(*c.target) + " wyboru " + std::to_string(c.k) +
                                " nie jest zwykłą liczbą dziesiętną: gracz czyta go jako " +
                                std::to_string(c.playerTarget));
                }
                const auto n = c.playerTarget;
                // Ending and loading lead to no section, so they add no edge.
                if (n == game::kTargetEnd || n == game::kTargetLoad)
                    continue;
                // A missing start screen is reported once, as the file's own finding.
                const auto* target = m_scan.find(game::sectionName(n));
                // A missing start screen is not reported here, and addEdge then gets null and adds
                // nothing.
                if (n != game::kTargetStart && !target)
                    add(Rule::MissingTarget, lineOf(s, c), s.name,
                        labelled + " prowadzi do paragrafu " + std::to_string(n) +
                            ", którego nie ma: gracz pokaże „" + shown(game::kBadParagraphText) +
                            "”");
                addEdge(s, target);
            }
        }
    }

    void checkReachability() {
        std::vector<std::uint32_t> queue;
        m_reached.assign(m_scan.sections().size(), false);
        // Breadth-first from the start section. The queue is read while it grows, and m_reached
        // lets each section in once.
        if (const auto* start = m_scan.find(game::kSectionStart)) {
            queue.push_back(index(*start));
            m_reached[index(*start)] = true;
        } else {
            add(Rule::Stuck, 0, game::kSectionStart,
                "brak sekcji [0]: ekran startowy jest pusty i nie ma żadnego wyboru");
        }
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const auto from = queue[i];
            for (std::uint32_t e = m_edgeStart[from]; e != kNoEdge; e = m_edges[e].next) {
                const auto to = m_edges[e].to;
                if (!m_reached[to]) {
                    m_reached[to] = true;
                    queue.push_back(to);
                }
            }
        }
        for (const auto& s : m_scan.sections()) {
            if (!isPlayed(s))
                continue;
            const bool reached = m_reached[index(s)];
            // A reached section with no labelled choice traps the reader; an unreached one gets
            // only the unreachable finding.
            if (reached && m_offered[index(s)] == 0)
                add(Rule::Stuck, s.line, s.name,
                    isStart(s) ? std::string("ekran startowy nie ma żadnego wyboru z opisem: gry "
                                             "nie da się zacząć")
                               : "paragraf " + shown(s.name) +
                                     " nie ma żadnego wyboru z opisem: czytelnik utknie");
            if (!reached)
                add(Rule::Unreachable, s.line, s.name,
                    "paragraf " + shown(s.name) +
                        " jest nieosiągalny: żaden ciąg wyborów nie prowadzi do niego z ekranu "
                        "startowego");
        }
    }

    void checkTexts() {
        // The text's first row depends on whether the header takes rows above it.
        const int row = Screen::textRow(m_headerShown);
        for (const auto& s : m_scan.sections()) {
            if (!isPlayed(s) || isStart(s))
                continue;
            const auto* text = GameScan::entry(s, game::kKeyText);
            const std::string bad = "„" + shown(game::kBadParagraphText) + "”";
            if (!text) {
                add(Rule::EmptyText, s.line, s.name,
                    "paragraf " + shown(s.name) + " nie ma wpisu Text: gracz pokaże " + bad);
                continue;
            }
            if (text->value().empty()) {
                add(Rule::EmptyText, text->line(), s.name,
                    "treść paragrafu " + shown(s.name) +
                        " jest pusta: po optymalizacji gracz pokaże " + bad);
                continue;
            }
            // lastRowOf gives the last row the wrapped text fills from row. The text takes last -
            // row + 1 rows, and kFirstChoiceRow - row rows are free.
            const int last = m_screen.lastRowOf(row, text->value());
            if (last >= Screen::kFirstChoiceRow)
                add(Rule::TextOverflow, text->line(), s.name,
                    "treść paragrafu " + shown(s.name) + " zajmuje " +
                        counted(last - row + 1, "wiersz", "wiersze", "wierszy") +
                        " ekranu, a mieści się " + std::to_string(Screen::kFirstChoiceRow - row) +
                        ": wchodzi na wiersze wyborów i zostanie przez nie zasłonięta");
        }
    }

    void checkRemoveTexts() {
        // Most remove-texts are some add-text exactly; the others are all searched for at once
        // inside the add-texts, joined with a byte no value holds.
        std::unordered_set<std::string_view> adds;
        // Joins add-texts with '\n', so a found remove-text lies within one add-text and never
        // spans two.
        std::string joined;
        for (const auto& s : m_scan.sections())
            if (isPlayed(s))
                if (const auto* e = GameScan::entry(s, game::kKeyAdd); e && !e->value().empty()) {
                    adds.insert(e->value());
                    joined += e->value();
                    joined += '\n';
                }
        std::vector<std::pair<const ScanSection*, const char*>> removes;
        std::vector<const ScanEntry*> entries;
        std::vector<std::string_view> sought;
        for (const auto& s : m_scan.sections()) {
            if (!isPlayed(s))
                continue;
            for (const char* key : {game::kKeyRemove1, game::kKeyRemove2}) {
                const auto* e = GameScan::entry(s, key);
                // Settles empty values and exact matches of an add-text without a search.
                if (!e || e->value().empty() || adds.count(e->value()) != 0)
                    continue;
                // removes, entries and sought are parallel: index i is one remove entry in all
                // three, and found[i] answers it.
                removes.emplace_back(&s, key);
                entries.push_back(e);
                sought.push_back(e->value());
            }
        }
        // A remove-text counts as added when it occurs anywhere inside any add-text.
        const std::vector<bool> found = occursIn(joined, sought);
        for (std::size_t i = 0; i < removes.size(); ++i) {
            if (found[i])
                continue;
            const auto& [s, key] = removes[i];
            add(Rule::RemoveNeverAdded, entries[i]->line(), s->name,
                "tekstu " + quoted(entries[i]->value()) + " (" + key +
                    ") nie dodaje żaden paragraf: usuwanie niczego nie zmieni");
        }
    }

    void checkWideLines() {
        const auto check = [&](const ScanSection& s, const std::string& key,
                               const std::string& what) {
            const auto* e = GameScan::entry(s, key);
            // A value that wraps to more than one line at m_columns is too wide.
            if (!e || Screen::wrap(e->value(), m_columns).size() <= 1)
                return;
            add(Rule::WideLine, e->line(), s.name,
                what + " ma " + std::to_string(e->value().size()) + " znaków, a ekran " +
                    std::to_string(m_columns) +
                    " kolumn: zawinie się, a następny wiersz zasłoni jego koniec");
        };
        // Checks header lines only when the header is shown.
        if (const auto* main = m_scan.find(game::kSectionMain); main && m_headerShown)
            for (int i = 0; i < Screen::kHeaderLines; ++i)
                check(*main, game::kKeyHeaderLines[i], "wiersz nagłówka " + std::to_string(i + 1));
        if (const auto* start = m_scan.find(game::kSectionStart))
            for (int i = 1; i <= game::kLogoLines; ++i)
                check(*start, game::logoKey(i), "wiersz logo " + std::to_string(i));
    }

    void checkDuplicateKeys() {
        for (const auto& s : m_scan.sections()) {
            // Skips invisible sections, which checkSectionNames reports as twins.
            if (!s.visible)
                continue;
            // The first entry of every key as the store reads it, found once per section: a
            // paragraph's dozen keys are compared pairwise, a longer section's go through a
            // table of folded keys.
            const auto entries = s.entries();
            const auto report = [&](const ScanEntry& e, const ScanEntry& first) {
                add(Rule::DuplicateKey, e.line(), s.name,
                    "klucz " + quoted(e.key()) + " stoi w sekcji [" + shown(s.name) +
                        "] drugi raz (pierwszy w wierszu " + std::to_string(first.line()) +
                        "): czytany jest tylko pierwszy");
            };
            if (entries.size() <= kPairwiseKeys) {
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    // Skips entries inside conflict blocks on both sides, so the two versions of a
                    // block are not also reported as duplicates.
                    if (inConflict(entries[i].line()))
                        continue;
                    // j runs from the section's start, so the match is the key's first occurrence;
                    // the break reports each entry once.
                    for (std::size_t j = 0; j < i; ++j)
                        if (!inConflict(entries[j].line()) &&
                            GameScan::sameName(entries[j].key(), entries[i].key())) {
                            report(entries[i], entries[j]);
                            break;
                        }
                }
                continue;
            }
            std::unordered_map<std::string, const ScanEntry*> first;
            first.reserve(entries.size());
            for (const auto& e : entries) {
                if (inConflict(e.line()))
                    continue;
                // try_emplace keeps the first entry of each folded key, so later ones are reported
                // against it, as in the pairwise branch.
                const auto [it, isFirst] = first.try_emplace(foldName(e.key()), &e);
                if (!isFirst)
                    report(e, *it->second);
            }
        }
    }

    // Conflict blocks a merge left: one finding per block, on its opening marker.
    void checkConflicts() {
        // open holds the opening marker's line, or 0 while no block is open; lines count from 1.
        int number = 0;
        int open = 0;
        std::string section;
        const auto report = [&](int last) {
            add(Rule::MergeConflict, open, section,
                "nierozstrzygnięty konflikt scalania (wiersze " + std::to_string(open) + "-" +
                    std::to_string(last) +
                    "): między „<<<<<<<” a „=======” stoi nasza wersja, dalej do „>>>>>>>” ich; "
                    "gra czyta pierwszą; zostaw jedną wersję i usuń znaczniki");
            m_conflicts.emplace_back(open, last);
            open = 0;
        };
        forEachFileLine(m_bytes, [&](std::string_view line, std::string_view) {
            ++number;
            // Updates the section only outside a block, so a header inside one does not rename the
            // block's finding.
            if (const auto name = headerName(line); name && !open)
                section = std::string(*name);
            // Ignores openings inside an open block; the first closing marker ends the block.
            if (merge::isOpeningMarker(line) && !open)
                open = number;
            else if (merge::isClosingMarker(line) && open)
                report(number);
        });
        // A block still open at the end runs to the file's last line.
        if (open)
            report(number);
    }
    // The blocks stand in line order and do not overlap: one binary search.
    bool inConflict(int line) const {
        const auto after = std::upper_bound(
            m_conflicts.begin(), m_conflicts.end(), line,
            [](int l, const std::pair<int, int>& block) { return l < block.first; });
        return after != m_conflicts.begin() && line <= std::prev(after)->second;
    }

    void checkEncoding() {
        const auto found = utf8Evidence(m_bytes);
        if (!found)
            return;
        const std::string consequence =
            ": programy czytają plik jako Windows-1250, więc polskie litery pokażą jako inne "
            "znaki; zapisz plik w kodowaniu Windows-1250";
        // The empty section marks a finding about the whole file.
        add(Rule::Utf8File, found->line, "",
            found->byteOrderMark
                ? "plik zaczyna się znacznikiem kolejności bajtów UTF-8 (BOM): jest zapisany w "
                  "UTF-8, a nie w Windows-1250" +
                      consequence
                : "plik jest zapisany w UTF-8, a nie w Windows-1250 (pierwsza litera UTF-8 stoi "
                  "w tym wierszu)" +
                      consequence);
    }

    void checkSpelling() {
        // Spelling is checked only when a Spelling was given.
        if (!m_spelling)
            return;
        for (const auto& m : spell::misspellingsOf(m_scan, *m_spelling))
            add(Rule::Spelling, m.line, m.section,
                quoted(m.word) + " (" + shown(m.key) +
                    "): tego słowa nie ma w słowniku ani na listach słów gry i użytkownika");
    }

    // checkConflicts and checkEncoding read these raw bytes; the other checks go through m_scan.
    std::string_view m_bytes;
    GameScan m_scan;
    int m_columns;
    const spell::Spelling* m_spelling;
    bool m_headerShown = true;
    Screen m_screen;
    // The labelled choices between sections, by index in the scan: a list per section, linked
    // through one array.
    struct Edge {
        // to is the target section's index; next is the previous edge from the same section, or
        // kNoEdge.
        std::uint32_t to, next;
    };
    static constexpr std::uint32_t kNoEdge = 0xFFFFFFFFu;
    std::vector<Edge> m_edges;
    std::vector<std::uint32_t> m_edgeStart;
    std::vector<std::uint8_t> m_offered; // labelled choices, per section
    // Set by checkReachability and indexed like the sections.
    std::vector<bool> m_reached;
    std::vector<Finding> m_findings;
    std::vector<std::pair<int, int>> m_conflicts; // first and last line of each block
};

} // namespace

std::vector<Finding> checkGame(std::string_view bytes, const Options& options) {
    // The bytes are only viewed, and they live for the whole call.
    return Checker(bytes, options).run();
}

std::optional<std::vector<Finding>> checkFile(const std::string& path, const Options& options) {
    const auto bytes = readFileBytes(path);
    // nullopt means the file could not be read, unlike an empty list, which means no findings.
    if (!bytes)
        return std::nullopt;
    return checkGame(*bytes, options);
}

const char* severityName(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

Severity severityOf(Rule rule) {
    // Six rules are errors; every other rule is a warning.
    switch (rule) {
    case Rule::MissingTarget:
    case Rule::Stuck:
    case Rule::UnreachableName:
    case Rule::CaseTwin:
    case Rule::TextOverflow:
    case Rule::MergeConflict:
        return Severity::Error;
    default:
        return Severity::Warning;
    }
}

const char* ruleTitle(Rule rule) {
    switch (rule) {
    case Rule::MissingTarget:
        return "brak celu";
    case Rule::Stuck:
        return "ślepy zaułek";
    case Rule::UnreachableName:
        return "nazwa nie do odczytania";
    case Rule::CaseTwin:
        return "nazwa różna tylko wielkością liter";
    case Rule::TextOverflow:
        return "treść pod wyborami";
    case Rule::Unreachable:
        return "paragraf nieosiągalny";
    case Rule::EmptyTarget:
        return "wybór bez celu";
    case Rule::TargetWithoutLabel:
        return "cel bez opisu";
    case Rule::NonDecimalTarget:
        return "cel zapisany nietypowo";
    case Rule::EmptyText:
        return "pusta treść";
    case Rule::RemoveNeverAdded:
        return "usuwany przedmiot nigdy nie dodany";
    case Rule::WideLine:
        return "za szeroki wiersz";
    case Rule::DuplicateKey:
        return "powtórzony klucz";
    case Rule::Utf8File:
        return "plik w UTF-8";
    case Rule::MergeConflict:
        return "konflikt scalania";
    case Rule::Spelling:
        return "pisownia";
    }
    // Reached only for a value outside the listed rules.
    return "";
}

const char* ruleName(Rule rule) {
    switch (rule) {
    case Rule::MissingTarget:
        return "missing-target";
    case Rule::Stuck:
        return "stuck";
    case Rule::UnreachableName:
        return "unreachable-name";
    case Rule::CaseTwin:
        return "case-twin";
    case Rule::TextOverflow:
        return "text-overflow";
    case Rule::Unreachable:
        return "unreachable";
    case Rule::EmptyTarget:
        return "empty-target";
    case Rule::TargetWithoutLabel:
        return "target-without-label";
    case Rule::NonDecimalTarget:
        return "non-decimal-target";
    case Rule::EmptyText:
        return "empty-text";
    case Rule::RemoveNeverAdded:
        return "remove-never-added";
    case Rule::WideLine:
        return "wide-line";
    case Rule::DuplicateKey:
        return "duplicate-key";
    case Rule::Utf8File:
        return "utf8-file";
    case Rule::MergeConflict:
        return "merge-conflict";
    case Rule::Spelling:
        return "pisownia";
    }
    // Reached only for a value outside the listed rules.
    return "?";
}

} // namespace velmora::check
