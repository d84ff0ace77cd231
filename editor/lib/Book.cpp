#include "Book.h"

#include "Cp1250.h"
#include "Flag.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <map>
#include <set>

namespace velmora::book {
namespace {

std::string utf8(std::string_view bytes) {
    return cp1250::toUtf8(bytes);
}

// What the player reads from a section: the value, or `def` when the key is missing.
std::string read(const ScanSection* section, const char* key, std::string_view def) {
    const auto* e = section ? GameScan::entry(*section, key) : nullptr;
    return std::string(e ? e->value() : def);
}

Paragraph paragraphOf(const ScanSection* section, std::int32_t number) {
    Paragraph p;
    p.number = number;
    p.text = utf8(read(section, game::kKeyText, game::kBadParagraphText));
    p.add = utf8(read(section, game::kKeyAdd, ""));
    for (const char* key : {game::kKeyRemove1, game::kKeyRemove2})
        if (auto remove = read(section, key, ""); !remove.empty())
            p.removes.push_back(utf8(remove));
    if (section)
        for (const auto& c : GameScan::choices(*section))
            if (c.offered())
                p.choices.push_back({utf8(c.label), c.playerTarget});
    return p;
}

// Trailing blanks of an inventory text carry its separator, which a sentence does not need.
std::string trimmed(const std::string& text) {
    return std::string(trimBlanks(text));
}

} // namespace

Book readBook(std::string_view bytes) {
    const GameScan scan(bytes);
    Book book;
    const auto* main = scan.find(game::kSectionMain);
    book.name = utf8(read(main, game::kKeyName, game::kDefaultName));
    book.author = utf8(read(main, game::kKeyAuthor, game::kDefaultAuthor));
    const auto* shown = main ? GameScan::entry(*main, game::kKeyHeaderShown) : nullptr;
    if (flagValue(shown ? std::optional<std::string_view>(shown->value()) : std::nullopt,
                  game::kDefaultHeaderShown))
        for (const char* key : game::kKeyHeaderLines)
            book.headerLines.push_back(utf8(read(main, key, "")));

    const auto* start = scan.find(game::kSectionStart);
    for (int r = 1; r <= game::kLogoLines; ++r) {
        auto line = utf8(read(start, game::logoKey(r).c_str(), ""));
        book.logo.push_back(isKeyInstruction(line) ? std::string() : std::move(line));
    }
    while (!book.logo.empty() && trimBlanks(book.logo.back()).empty())
        book.logo.pop_back();
    book.start = paragraphOf(start, game::kTargetStart);

    std::map<std::int32_t, Paragraph> paragraphs;
    for (const auto& s : scan.sections()) {
        if (!s.visible || GameScan::isMain(s))
            continue;
        const auto n = playerParagraphNumber(s.name);
        if (n && *n == game::kTargetStart)
            continue;
        if (!n || *n == game::kTargetEnd || *n == game::kTargetLoad) {
            book.notes.push_back("sekcja \"" + utf8(s.name) +
                                 "\" pominięta: gracz nigdy jej nie pokazuje");
            continue;
        }
        paragraphs.emplace(*n, paragraphOf(&s, *n));
        if (!GameScan::entry(s, game::kKeyText))
            book.notes.push_back("paragraf " + utf8(s.name) +
                                 " nie ma tekstu: w książce stoi pod nim tekst błędu gracza");
    }

    // Targets without a paragraph are marked, never made up; reserved ones are noted.
    std::set<std::int32_t> missing;
    const auto follow = [&](Paragraph& p) {
        for (auto& c : p.choices) {
            if (c.target == game::kTargetStart)
                book.usesStart |= p.number != game::kTargetStart;
            else if (c.target == game::kTargetLoad)
                book.usesLoad = true;
            else if (c.target != game::kTargetEnd && !paragraphs.count(c.target)) {
                c.missing = true;
                missing.insert(c.target);
            }
        }
    };
    follow(book.start);
    for (auto& [n, p] : paragraphs) {
        follow(p);
        if (trimBlanks(p.text).empty())
            book.notes.push_back("paragraf " + std::to_string(n) +
                                 " jest pusty: w książce stoi sam jego numer");
    }
    for (const auto n : missing)
        book.notes.push_back("paragraf " + std::to_string(n) +
                             " nie istnieje, a prowadzi do niego wybór: w książce stoi przy nim "
                             "znacznik [BRAK PARAGRAFU " +
                             std::to_string(n) + "]");
    book.paragraphs.reserve(paragraphs.size());
    for (auto& [n, p] : paragraphs)
        book.paragraphs.push_back(std::move(p));
    return book;
}

std::string ChoiceParts::text() const {
    return before + go + (go.empty() ? "" : kNoBreakSpace) + number + after;
}

ChoiceParts choiceParts(const Choice& choice) {
    ChoiceParts parts;
    parts.before = "Jeśli wybierasz „" + choice.label + "”, ";
    switch (choice.target) {
    case game::kTargetEnd:
        parts.before += "to koniec przygody";
        break;
    case game::kTargetStart:
        parts.before += "wróć na początek (wymaż ekwipunek z karty postaci)";
        break;
    case game::kTargetLoad:
        parts.before += "wróć do paragrafu zapisanego na karcie postaci";
        break;
    default:
        parts.go = std::string("idź") + kNoBreakSpace + "do";
        parts.number = std::to_string(choice.target);
        if (choice.missing) {
            parts.missing = true;
            parts.after = std::string(kNoBreakSpace) + "[BRAK PARAGRAFU " + parts.number + "]";
        }
    }
    parts.after += ".";
    return parts;
}

std::string choiceSentence(const Choice& choice) {
    return choiceParts(choice).text();
}

std::string addSentence(const std::string& add) {
    return "Zapisz na karcie postaci: " + trimmed(add);
}

std::string removeSentence(const std::string& remove) {
    return "Skreśl z karty postaci: " + trimmed(remove);
}

std::vector<std::string> conventions(const Book& book) {
    std::vector<std::string> out = {
        "Tej książki nie czyta się po kolei. Każdy paragraf ma swój numer; na końcu paragrafu "
        "znajdziesz wybory, a przy każdym numer paragrafu, do którego masz przejść.",
        "Ekwipunek zapisuj na karcie postaci. Gdy paragraf mówi „Zapisz na karcie postaci”, "
        "dopisz podany tekst; gdy mówi „Skreśl z karty postaci”, skreśl każde jego wystąpienie.",
        "Wybór, który kończy się słowami „to koniec przygody”, zamyka grę."};
    if (book.usesStart)
        out.push_back("Gdy wybór każe wrócić na początek, wymaż cały ekwipunek z karty postaci i "
                      "zacznij od wyborów wstępu.");
    if (book.usesLoad)
        out.push_back(
            "Przerywając lekturę, zapisz na karcie postaci numer paragrafu, w którym jesteś, "
            "razem z ekwipunkiem. Wybór „wróć do paragrafu zapisanego na karcie postaci” "
            "przenosi cię do tego paragrafu i przywraca zapisany przy nim ekwipunek; bez zapisu "
            "wróć na początek.");
    return out;
}

namespace {

// Whether the UTF-8 sequence starting at `i` is a letter: an ASCII letter, or any character
// from U+00C0 on (Polish letters and the rest of Latin), which is what a one-letter word is
// made of in a game's text.
std::size_t letterLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return 1;
    if (c >= 0xC3 && c < 0xE0 && i + 1 < text.size()) // U+00C0 to U+07FF
        return 2;
    return 0;
}

// Whether `word` (ASCII letters, Polish in UTF-8) is `lower`, whatever the case of its first
// letter.
bool isWord(std::string_view word, std::string_view lower, std::string_view capital) {
    return word == lower || word == capital;
}

} // namespace

bool isKeyInstruction(std::string_view line) {
    // Words of a screen's prompt: the keys it names and the verbs that tell one to press them.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && !letterLength(line, i))
            ++i;
        std::size_t end = i;
        while (end < line.size()) {
            const auto length = letterLength(line, end);
            if (!length)
                break;
            end += length;
        }
        const auto word = line.substr(i, end - i);
        if (isWord(word, "enter", "Enter") || word == "ENTER" ||
            isWord(word, "naciśnij", "Naciśnij") || isWord(word, "wciśnij", "Wciśnij") ||
            isWord(word, "klawisz", "Klawisz") || isWord(word, "klawiszy", "Klawiszy"))
            return true;
        i = end;
    }
    return false;
}

std::string bindShortWords(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    // A word starts wherever the character before is neither a letter nor a digit: after a
    // blank, a quotation mark, a bracket, a dash or an ellipsis alike.
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto length = letterLength(text, i);
        if (wordStart && length && i + length < text.size() && text[i + length] == ' ') {
            // Every blank of the run is bound, or the line could break at the second one.
            out.append(text.substr(i, length));
            for (i += length; i < text.size() && text[i] == ' '; ++i)
                out += kNoBreakSpace;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digit = c >= '0' && c <= '9';
        // The bytes of one character go over together, so a mark of three bytes is one.
        std::size_t bytes = length ? length : 1;
        if (!length && c >= 0xC0)
            while (i + bytes < text.size() &&
                   (static_cast<unsigned char>(text[i + bytes]) & 0xC0) == 0x80)
                ++bytes;
        out.append(text.substr(i, bytes));
        i += bytes;
        wordStart = !length && !digit;
    }
    return out;
}

} // namespace velmora::book
