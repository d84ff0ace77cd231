/*
 * Turns a game file's bytes into the content its readers see, writes such content back as game
 * bytes, and converts imported UTF-8 text to Windows-1250. contentOf scans the bytes once and lets
 * forEachContentSection pick the visible sections and the first entry of each key, adding a Polish
 * line for every skipped one when leftOut is given. gameBytes writes the content back with CR LF
 * lines, refusing repeated folded names or keys and any entry checkEntry rejects. sameGame
 * compares two contents as maps keyed by folded names, and toGameText with gameTextAt stops at
 * malformed UTF-8 and, unless replacing, at characters the code page lacks.
 */
#include "GameContent.h"

#include "Cp1250.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"
#include "Utf8.h"

#include <cstdio>
#include <map>
#include <set>

namespace velmora::exchange {
namespace {

// Converts the Windows-1250 key to UTF-8 and wraps it in Polish quotation marks, so it can stand
// inside the UTF-8 messages.
std::string inQuotes(std::string_view cp1250Text) {
    return "„" + cp1250::toUtf8(cp1250Text) + "”";
}

} // namespace

// A linear scan with sameName, so the first entry whose key matches wins.
const Entry* Section::find(std::string_view key) const {
    for (const auto& e : entries)
        if (sameName(e.key, key))
            return &e;
    return nullptr;
}

const Section* GameContent::find(std::string_view name) const {
    for (const auto& s : sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

// try_emplace keeps the first section stored under each folded name; a later section folding to
// the same key can never be found through the index.
SectionIndex::SectionIndex(const GameContent& content) {
    m_byName.reserve(content.sections.size());
    for (const auto& s : content.sections)
        m_byName.try_emplace(foldName(s.name), &s);
}

// The name is folded as the constructor folded the keys, so a lookup matches whatever foldName
// treats as the same name.
const Section* SectionIndex::find(std::string_view name) const {
    const auto it = m_byName.find(foldName(name));
    return it == m_byName.end() ? nullptr : it->second;
}

void forEachContentSection(
    const GameScan& scan, std::vector<std::string>* leftOut,
    const std::function<void(const ScanSection&, const std::vector<const ScanEntry*>&)>& f) {
    // Both buffers are reused across sections: entries is cleared for each one and
    // markFirstOfEachKey refills first, so only their storage is shared.
    std::vector<const ScanEntry*> entries;
    std::vector<std::uint8_t> first;
    for (const auto& s : scan.sections()) {
        // A section that is not visible is skipped whole with a single message naming its line;
        // its entries are neither reported nor passed to f.
        if (!s.visible) {
            if (leftOut)
                leftOut->push_back("wiersz " + std::to_string(s.line) + ": sekcja [" +
                                   cp1250::toUtf8(s.name) +
                                   "] stoi drugi raz; programy czytają tylko pierwszą, więc jej "
                                   "wpisy pominięto");
            continue;
        }
        entries.clear();
        GameScan::markFirstOfEachKey(s, first);
        for (std::size_t i = 0; i < s.entries().size(); ++i) {
            const ScanEntry& e = s.entries()[i];
            // Only the entry each key reads first is passed on; every later entry of that key is
            // reported with its own line and left out.
            if (!first[i]) {
                if (leftOut)
                    leftOut->push_back("wiersz " + std::to_string(e.line()) + ": klucz " +
                                       inQuotes(e.key()) + " stoi w sekcji [" +
                                       cp1250::toUtf8(s.name) +
                                       "] drugi raz; czytany jest tylko pierwszy, więc ten "
                                       "pominięto");
                continue;
            }
            entries.push_back(&e);
        }
        // f is called for every visible section, even one whose entry list is empty, so an empty
        // section still appears in the content.
        f(s, entries);
    }
}

GameContent contentOf(std::string_view bytes, std::vector<std::string>* leftOut) {
    const GameScan scan(bytes);
    GameContent content;
    forEachContentSection(scan, leftOut, [&](const ScanSection& s, const auto& entries) {
        // Keys and values are copied into owned strings because the scan is local and its entries
        // go when contentOf returns.
        Section section{std::string(s.name), {}};
        section.entries.reserve(entries.size());
        for (const auto* e : entries)
            section.entries.push_back(Entry{std::string(e->key()), std::string(e->value())});
        content.sections.push_back(std::move(section));
    });
    return content;
}

std::string gameBytes(const GameContent& content) {
    std::string out;
    std::set<std::string> names;
    for (const auto& s : content.sections) {
        if (!names.insert(foldName(s.name)).second)
            throw ExchangeError("sekcja [" + cp1250::toUtf8(s.name) + "] stoi drugi raz");
        std::set<std::string> keys;
        // Each line ends in CR LF; for example, section "12" holding Text=abc gives
        // "[12]\r\nText=abc\r\n".
        out += '[' + s.name + "]\r\n";
        for (const auto& e : s.entries) {
            // checkEntry's StructureError is turned into an ExchangeError naming the section and
            // key, so callers handle one kind of error.
            try {
                profile_text::checkEntry(s.name, e.key, e.value);
            } catch (const StructureError&) {
                throw ExchangeError("sekcja [" + cp1250::toUtf8(s.name) + "], klucz " +
                                    inQuotes(e.key) +
                                    ": tego wpisu nie da się zapisać w pliku gry (podział "
                                    "wiersza, „=” w kluczu, „]” w nazwie sekcji albo pusta nazwa)");
            }
            if (!keys.insert(foldName(e.key)).second)
                throw ExchangeError("sekcja [" + cp1250::toUtf8(s.name) + "]: klucz " +
                                    inQuotes(e.key) + " stoi drugi raz");
            out += e.key + '=' + e.value + "\r\n";
        }
    }
    return out;
}

bool sameGame(const GameContent& a, const GameContent& b) {
    using Map = std::map<std::string, std::map<std::string, std::string>>;
    // Folded names become map keys, so neither order nor folding counts; emplace keeps the first
    // value when two keys of a section fold alike.
    const auto mapOf = [](const GameContent& c) {
        Map m;
        for (const auto& s : c.sections) {
            auto& keys = m[foldName(s.name)];
            for (const auto& e : s.entries)
                keys.emplace(foldName(e.key), e.value);
        }
        return m;
    };
    return mapOf(a) == mapOf(b);
}

std::optional<std::string> toGameText(std::string_view utf8, bool replace, bool* replaced,
                                      std::string* refused, bool* malformed) {
    std::string out;
    out.reserve(utf8.size());
    // i is advanced by nextCodePoint, while at remembers where the code point began, so its bytes
    // can be converted or quoted.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const auto cp = cp1250::nextCodePoint(utf8, i);
        if (!cp) {
            if (refused)
                *refused = "nieprawidłowy bajt UTF-8 w pozycji " + std::to_string(at + 1);
            if (malformed)
                *malformed = true;
            return std::nullopt;
        }
        if (cp1250::canEncode(*cp)) {
            // Only this code point's bytes are converted; canEncode has already accepted it.
            out += cp1250::fromUtf8(utf8.substr(at, i - at)).value_or("?");
            continue;
        }
        if (replace) {
            out += '?';
            if (replaced)
                *replaced = true;
            continue;
        }
        if (refused) {
            char code[16];
            // %04X pads to at least four hex digits, so an emoji gives "U+1F600" and a code point
            // below 0x1000 gets leading zeros.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*cp));
            *refused = "„" + std::string(utf8.substr(at, i - at)) + "” (" + code + ")";
        }
        return std::nullopt;
    }
    return out;
}

UnknownCharacter::UnknownCharacter(const std::string& place, const std::string& character)
    : ExchangeError(place + ": znak " + character +
                    " nie ma odpowiednika w Windows-1250; popraw tekst albo użyj "
                    "--replace-unknown, aby zamienić takie znaki na „?”"),
      place(place), character(character) {}

std::string gameTextAt(std::string_view utf8, const std::string& place, bool replace,
                       bool* replaced) {
    std::string refused;
    bool malformed = false;
    auto out = toGameText(utf8, replace, replaced, &refused, &malformed);
    // Checked first because toGameText returns nothing in both cases; only malformed tells a bad
    // byte from a character the code page lacks.
    if (malformed)
        throw ExchangeError(place + ": " + refused);
    if (!out)
        throw UnknownCharacter(place, refused);
    return std::move(*out);
}

} // namespace velmora::exchange
