#include "FindReplace.h"

#include "FieldTable.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace velmora::findtext {
namespace {

// The three kinds of section find reads, each with the fields of its model.
enum class SectionKind { Main, Start, Paragraph };

// Whether a field of this kind is an author's text: a line or the paragraph's text, never a
// target or a flag.
bool isText(editor::FieldKind kind) {
    return kind == editor::FieldKind::Line || kind == editor::FieldKind::Text;
}

// Where a text stands in find's report of its section: what the reader meets first (the game's
// name, the logo, the paragraph's text), then the choices, then the rest.
int readingRank(const std::string& key, editor::FieldKind kind) {
    const auto& labels = game::kKeyChoiceLabels;
    bool logo = false;
    for (int n = 1; n <= game::kLogoLines; ++n)
        logo = logo || sameName(key, game::logoKey(n));
    if (kind == editor::FieldKind::Text || logo || sameName(key, game::kKeyName))
        return 0;
    if (std::any_of(labels.begin(), labels.end(),
                    [&key](const auto& label) { return sameName(key, label); }))
        return 1;
    return 2;
}

// The keys searched in a section of `kind`: the texts of its model's field table (lines and the
// paragraph's text, never targets or flags), in reading order, the table's order within a rank.
std::vector<std::string> searchedKeys(SectionKind kind) {
    std::vector<std::pair<int, std::string>> ranked;
    const auto add = [&ranked](const std::string& key, editor::FieldKind k) {
        if (isText(k))
            ranked.emplace_back(readingRank(key, k), key);
    };
    if (kind == SectionKind::Paragraph) {
        for (const auto& row : editor::paragraphFields())
            add(row.key, row.kind);
    } else {
        const char* section = kind == SectionKind::Main ? game::kSectionMain : game::kSectionStart;
        for (const auto& row : editor::titleBlockFields())
            if (sameName(row.section, section))
                add(row.key, row.kind);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> keys;
    for (auto& [rank, key] : ranked)
        keys.push_back(std::move(key));
    return keys;
}

// Whether a byte is part of a word: an ASCII letter or digit, "_", or a Windows-1250 letter
// (a byte that folds to another, or that another folds to, and "ß", which has no capital).
const std::array<bool, 256>& wordBytes() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<unsigned char>(c);
            const auto folded = foldByte(b);
            if (folded != b) {
                t[b] = true;
                t[folded] = true;
            }
            if ((c >= '0' && c <= '9') || c == '_' || (c >= 'a' && c <= 'z') || c == 0xDF)
                t[b] = true;
        }
        return t;
    }();
    return table;
}

bool isWordByte(char c) {
    return wordBytes()[static_cast<unsigned char>(c)];
}

std::string folded(std::string_view text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(foldByte(static_cast<unsigned char>(text[i])));
    return out;
}

// The offsets of the query's matches in one value, leftmost first, not overlapping.
std::vector<std::size_t> matchesIn(std::string_view value, std::string_view needle,
                                   const Query& query) {
    std::vector<std::size_t> found;
    // The folded copy of one value at a time, in one buffer that every value reuses.
    thread_local std::string foldedValue;
    std::string_view hay = value;
    if (query.ignoreCase) {
        foldedValue.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            foldedValue[i] = static_cast<char>(foldByte(static_cast<unsigned char>(value[i])));
        hay = foldedValue;
    }
    for (std::size_t pos = hay.find(needle); pos != std::string_view::npos;
         pos = hay.find(needle, pos)) {
        const std::size_t end = pos + needle.size();
        if (query.wholeWord && ((pos > 0 && isWordByte(value[pos - 1])) ||
                                (end < value.size() && isWordByte(value[end])))) {
            ++pos;
            continue;
        }
        found.push_back(pos);
        pos = end;
    }
    return found;
}

Match matchAt(const ScanSection& section, const std::string& field, const ScanEntry& entry,
              std::size_t offset, std::size_t length) {
    Match m;
    m.section = std::string(section.name);
    if (!GameScan::isMain(section))
        m.paragraph = playerParagraphNumber(section.name);
    m.field = field;
    m.line = entry.line();
    m.offset = offset;
    m.length = length;
    const std::string_view value = entry.value();
    const std::size_t from = offset > kContext ? offset - kContext : 0;
    m.before = std::string(value.substr(from, offset - from));
    m.found = std::string(value.substr(offset, length));
    m.after = std::string(value.substr(offset + length, kContext));
    m.cutBefore = from > 0;
    m.cutAfter = offset + length + kContext < value.size();
    return m;
}

// The keys searched in a section, or nullptr for a section the player never reads.
const std::vector<std::string>* fieldsOf(const ScanSection& section) {
    static const auto main = searchedKeys(SectionKind::Main);
    static const auto start = searchedKeys(SectionKind::Start);
    static const auto paragraph = searchedKeys(SectionKind::Paragraph);
    if (!section.visible)
        return nullptr;
    if (GameScan::isMain(section))
        return &main;
    const auto number = playerParagraphNumber(section.name);
    if (!number)
        return nullptr;
    return *number == game::kTargetStart ? &start : &paragraph;
}

void refuseLineBreak(std::string_view replacement) {
    if (replacement.find_first_of("\r\n") != std::string_view::npos)
        throw ReplaceError("nowy tekst nie może zawierać znaku nowego wiersza (jeden wpis to "
                           "jeden wiersz pliku); nic nie zapisano");
}

} // namespace

const std::vector<std::string>& searchableFields() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> keys = searchedKeys(SectionKind::Paragraph);
        for (const auto kind : {SectionKind::Main, SectionKind::Start})
            for (auto& key : searchedKeys(kind))
                if (std::none_of(keys.begin(), keys.end(),
                                 [&key](const std::string& k) { return sameName(k, key); }))
                    keys.push_back(std::move(key));
        return keys;
    }();
    return all;
}

std::optional<std::string> fieldNamed(std::string_view name) {
    for (const auto& key : searchableFields())
        if (sameName(key, name))
            return key;
    return std::nullopt;
}

std::vector<Match> findInGame(std::string_view bytes, const Query& query) {
    std::vector<Match> out;
    if (query.text.empty())
        return out;
    const std::string needle = query.ignoreCase ? folded(query.text) : query.text;
    const GameScan scan(bytes);
    for (const auto& section : scan.sections()) {
        const auto* fields = fieldsOf(section);
        if (!fields)
            continue;
        for (const auto& field : *fields) {
            if (!query.field.empty() && !sameName(field, query.field))
                continue;
            const auto* entry = GameScan::entry(section, field);
            if (!entry)
                continue;
            for (const std::size_t offset : matchesIn(entry->value(), needle, query))
                out.push_back(matchAt(section, field, *entry, offset, needle.size()));
        }
    }
    return out;
}

Plan planReplace(std::string_view bytes, const Query& query, std::string_view replacement,
                 const std::vector<bool>* chosen) {
    refuseLineBreak(replacement);
    const auto matches = findInGame(bytes, query);
    if (chosen && chosen->size() != matches.size())
        throw ReplaceError("lista zaznaczonych zmian nie odpowiada wynikom wyszukiwania; "
                           "wyszukaj ponownie");
    Plan plan;
    const GameScan scan(bytes);
    // Matches come entry by entry, in file order; each entry's new value is built from its
    // chosen matches and stands in place of the old value, every other byte of the file kept.
    // Only bytes after an entry's "=" change and no line break comes in, so every line keeps
    // its kind (header, entry, other) and every entry its key: the file's structure stays.
    struct Edit {
        std::size_t at = 0, size = 0; // the old value's place in the file
        std::string value;
    };
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < matches.size();) {
        const Match& first = matches[i];
        const std::string_view value =
            scan.find(first.section) ? GameScan::valueIn(*scan.find(first.section), first.field)
                                           .value_or(std::string_view{})
                                     : std::string_view{};
        std::string changed;
        std::size_t copied = 0;
        bool any = false;
        for (; i < matches.size() && matches[i].section == first.section &&
               matches[i].field == first.field;
             ++i) {
            if (chosen && !(*chosen)[i])
                continue;
            const Match& m = matches[i];
            changed.append(value, copied, m.offset - copied);
            changed.append(replacement);
            copied = m.offset + m.length;
            plan.changes.push_back({m, std::string(replacement)});
            any = true;
        }
        if (!any)
            continue;
        changed.append(value, copied);
        edits.push_back({static_cast<std::size_t>(value.data() - bytes.data()), value.size(),
                         std::move(changed)});
    }
    // A section's fields are searched in a fixed order, not the file's.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::size_t size = bytes.size();
    for (const auto& e : edits)
        size = size - e.size + e.value.size();
    std::string& result = plan.result;
    result.reserve(size);
    std::size_t kept = 0; // bytes of the file copied so far
    for (const auto& e : edits) {
        result.append(bytes, kept, e.at - kept);
        result += e.value;
        kept = e.at + e.size;
    }
    result.append(bytes, kept);
    return plan;
}

Replaced replaceInFile(const std::string& path, const Query& query, std::string_view replacement,
                       const std::vector<bool>* chosen, const std::string* expected) {
    refuseLineBreak(replacement);
    Replaced out;
    rewriteFileAtomic(path, [&](std::string bytes) -> std::optional<std::string> {
        if (expected && bytes != *expected)
            throw ReplaceError("plik gry zmienił się od wyszukania (zapisano go w międzyczasie); "
                               "wyszukaj ponownie; nic nie zapisano");
        out.plan = planReplace(bytes, query, replacement, chosen);
        if (out.plan.result == bytes)
            return std::nullopt;
        out.undo = UndoRecord{path, std::move(bytes), out.plan.result};
        return out.plan.result;
    });
    return out;
}

void undoReplace(const UndoRecord& record) {
    rewriteFileAtomic(record.path, [&](std::string bytes) -> std::optional<std::string> {
        if (bytes == record.after)
            return record.before;
        std::error_code ec;
        if (!std::filesystem::exists(record.path, ec))
            throw ReplaceError("nie można cofnąć zamiany: pliku gry już nie ma; nic nie "
                               "zapisano");
        throw ReplaceError("nie można cofnąć zamiany: plik gry zmienił się od niej (zapisano go "
                           "ponownie), a cofnięcie zgubiłoby te zmiany; nic nie zapisano");
    });
}

std::string contextLine(const Match& match, std::string_view middle) {
    std::string out;
    if (match.cutBefore)
        out += '\x85';
    out += match.before;
    out += middle;
    out += match.after;
    if (match.cutAfter)
        out += '\x85';
    return out;
}

} // namespace velmora::findtext
