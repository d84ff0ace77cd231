/*
 * Generates a game file in memory, in Windows-1250 with CR LF line ends. A seeded Random drives
 * every choice: pick draws words from fixed Polish lists that vocabulary encodes once, sentence
 * joins them into one sentence, and polishText strings sentences together up to a target length.
 * generateGame writes the main section, the start section, then one numbered section per paragraph
 * with its text, item keys, choice labels and targets, and writeGame stores the result in a file.
 * Every draw happens in a fixed order, so the same options give the same bytes, and adding or
 * moving a draw changes every later paragraph.
 */
#include "GameGenerator.h"

#include "Cp1250.h"
#include "GameFormat.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace velmora::gen {
namespace {

// Word lists in UTF-8, turned into Windows-1250 once.
constexpr std::array kNouns = {
    "zamek",     "brama",     "korytarz", "komnata",    "wieża",  "las",     "ścieżka",
    "rzeka",     "most",      "karczma",  "strażnik",   "rycerz", "smok",    "czarownik",
    "kupiec",    "gospodarz", "skrzynia", "drzwi",      "schody", "piwnica", "pochodnia",
    "mgła",      "ciemność",  "głaz",     "jaskinia",   "źródło", "łąka",    "dziedziniec",
    "krata",     "łańcuch",   "miecz",    "tarcza",     "księga", "mapa",    "żołnierz",
    "wędrowiec", "sowa",      "wilk",     "niedźwiedź", "ogień",  "wiatr",   "śnieg",
    "deszcz",
};
constexpr std::array kVerbs = {
    "widzisz",         "słyszysz",     "czujesz",           "zauważasz",    "mijasz",
    "otwierasz",       "zamykasz",     "podnosisz",         "odkładasz",    "przeszukujesz",
    "wspinasz się na", "schodzisz do", "wchodzisz do",      "wychodzisz z", "omijasz",
    "badasz",          "przekraczasz", "rozglądasz się po", "budzisz",
};
constexpr std::array kAdjectives = {
    "stary",      "wysoki",   "ciemny",  "wąski",     "zimny",    "wilgotny",
    "cichy",      "złoty",    "żelazny", "dębowy",    "kamienny", "opuszczony",
    "zapomniany", "ogromny",  "mały",    "krzywy",    "śliski",   "zakurzony",
    "pęknięty",   "świecący", "groźny",  "przyjazny", "głęboki",  "daleki",
};
constexpr std::array kLinks = {
    "a potem", "lecz", "więc", "choć", "gdy nagle", "i wtedy", "ale", "zaś", "tymczasem",
};
constexpr std::array kChoiceWords = {
    "Idź na północ",
    "Idź na południe",
    "Idź na wschód",
    "Idź na zachód",
    "Otwórz drzwi",
    "Zejdź po schodach",
    "Wejdź do karczmy",
    "Walcz",
    "Uciekaj",
    "Porozmawiaj ze strażnikiem",
    "Przeszukaj skrzynię",
    "Zapal pochodnię",
    "Przepłyń rzekę",
    "Przejdź przez most",
    "Wróć na początek",
    "Odpocznij przy ognisku",
    "Zapukaj do bramy",
    "Czytaj księgę",
    "Podnieś miecz",
    "Zawołaj o pomoc",
    "Zaczekaj do świtu",
    "Wespnij się na wieżę",
};
constexpr std::array kItems = {
    "[klucz]",           "[miecz]",         "[lampa]",           "[lina]",
    "[złoty pierścień]", "[mapa]",          "[chleb]",           "[tarcza]",
    "[księga zaklęć]",   "[mieszek złota]", "[srebrny sztylet]", "[żółty kamień]",
};

// Each list is encoded once into Windows-1250 strings, and generated text is built from these
// bytes, never from the UTF-8 literals.
struct Vocabulary {
    std::vector<std::string> nouns, verbs, adjectives, links, choices, items;
};

std::vector<std::string> encodeAll(const auto& words) {
    std::vector<std::string> out;
    for (const char* w : words)
        out.push_back(cp1250::fromUtf8Lossy(w));
    return out;
}

// A function-local static, built on the first call and shared by later ones; C++ runs that first
// build once, even across threads.
const Vocabulary& vocabulary() {
    static const Vocabulary v{encodeAll(kNouns), encodeAll(kVerbs),       encodeAll(kAdjectives),
                              encodeAll(kLinks), encodeAll(kChoiceWords), encodeAll(kItems)};
    return v;
}

// The index runs from 0 to size-1, so each word can be drawn; for example, the 43 nouns give
// indexes 0 to 42.
const std::string& pick(Random& random, const std::vector<std::string>& words) {
    return words[static_cast<std::size_t>(random.between(0, std::int64_t(words.size()) - 1))];
}

// Windows-1250 upper case of a first letter (ASCII, and the Polish letters that can start a
// word of the lists).
char upper(char c) {
    // Only these bytes change: a to z drop by 32 to A to Z, and the four bytes in the switch map
    // as shown. Any other byte comes back as it is.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    switch (b) {
    case 0x9C:
        return '\x8C'; // ś
    case 0x9F:
        return '\x8F'; // ź
    case 0xBF:
        return '\xAF'; // ż
    case 0xB3:
        return '\xA3'; // ł
    default:
        return c;
    }
}

std::string sentence(Random& random) {
    const auto& v = vocabulary();
    // The words are drawn last to first, one statement each, so every compiler draws them in the
    // same order and a seed gives the same game (the tests' recorded outputs depend on it).
    const auto& noun = pick(random, v.nouns);
    const auto& adjective = pick(random, v.adjectives);
    const auto& verb = pick(random, v.verbs);
    // The core is verb, adjective, noun, for example "widzisz stary zamek", before its first
    // letter is raised.
    std::string s = verb + " " + adjective + " " + noun;
    // When random.oneIn(2) holds, a second clause joined by a link word is added, its words again
    // drawn last to first.
    if (random.oneIn(2)) {
        const auto& object = pick(random, v.nouns);
        const auto& action = pick(random, v.verbs);
        const auto& link = pick(random, v.links);
        s += ", " + link + " " + action + " " + object;
    }
    s[0] = upper(s[0]);
    // When oneIn(6) holds the sentence ends with "! ", otherwise with ". ". The trailing blank
    // separates it from the next sentence.
    return s + (random.oneIn(6) ? "! " : ". ");
}

// Each entry is key=value closed by CR LF.
void line(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\r\n");
}

void header(std::string& out, std::string_view section) {
    out.append("[").append(section).append("]\r\n");
}

} // namespace

// Advances the state by a fixed step on each call and returns a mix of the new state, so one seed
// fixes the whole sequence.
std::uint64_t Random::next() {
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int64_t Random::between(std::int64_t lo, std::int64_t hi) {
    // span counts the values in [lo, hi]. For example, between(1, 6) has span 6 and returns 1 +
    // next() % 6, that is 1 to 6. When hi - lo covers all 64 bits, the +1 wraps span to 0, and the
    // raw next() is used so there is no division by zero.
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(span == 0 ? next() : next() % span);
}

// Appends whole sentences until length is reached, then trims. For example, if length is 400 and
// the sentences reach 412, the text is cut to 400, taken back to its last blank, stripped of a
// trailing comma and closed with a full stop. A length of 0 gives an empty text.
std::string polishText(Random& random, std::size_t length) {
    std::string text;
    while (text.size() < length)
        text += sentence(random);
    if (text.size() > length) {
        // Cut on a word boundary, then close the sentence.
        text.resize(length);
        const auto blank = text.find_last_of(' ');
        if (blank != std::string::npos && blank > 0)
            text.resize(blank);
        while (!text.empty() && (text.back() == ',' || text.back() == ' '))
            text.pop_back();
        if (!text.empty() && text.back() != '.' && text.back() != '!')
            text += '.';
    }
    // A text that ended exactly at length still ends in the last sentence's blank, which is
    // removed here.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string generateGame(const Options& options) {
    using namespace game;
    Random random(options.seed);
    const auto& v = vocabulary();
    const int n = options.paragraphs;
    std::string out;
    // About 700 bytes per paragraph plus room for the two fixed sections, so the string rarely
    // grows while paragraphs are appended.
    out.reserve(static_cast<std::size_t>(n) * 700 + 2048);

    // Save of a new game: "Glowne" (eight keys), "0" (eighteen), then "Data" in "Glowne".
    header(out, kSectionMain);
    line(out, kKeyAuthor,
         cp1250::fromUtf8Lossy("© 2026 Zespół Velmora, wszelkie prawa zastrzeżone"));
    line(out, kKeyName, cp1250::fromUtf8Lossy("Wielka wyprawa"));
    line(out, kKeyPage, "https://velmora.invalid/wyprawa");
    line(out, kKeyMail, "autor@velmora.invalid");
    line(out, kKeyHeaderLines[0], "**************************************************");
    line(out, kKeyHeaderLines[1],
         cp1250::fromUtf8Lossy("*        W I E L K A   W Y P R A W A             *"));
    line(out, kKeyHeaderLines[2], "**************************************************");
    line(out, kKeyHeaderShown, "1");
    line(out, kKeyDate, "2026-12-12 21:30:00"); // written after "0", but it stands in "Glowne"
    header(out, kSectionStart);
    static constexpr std::array kLogo = {
        "  __        __  _        _ _          ",
        " \\ \\      / / (_)      | | |         ",
        "  \\ \\ /\\ / /   _  ___  | | | ____ _  ",
        "   \\ V  V /   | |/ _ \\ | | |/ / _` | ",
        "    \\_/\\_/    |_|\\___/ |_|_|\\_\\__,_| ",
        "",
        "        W Y P R A W A                 ",
        "",
        "   (c) Velmora 2026",
        "",
    };
    // Takes the first kLogoLines lines of kLogo, which needs kLogoLines to be at most the list's
    // ten entries.
    for (int i = 0; i < kLogoLines; ++i)
        line(out, logoKey(i + 1), kLogo[static_cast<std::size_t>(i)]);
    line(out, kKeyChoiceLabels[0], "Nowa gra");
    line(out, kKeyChoiceLabels[1], cp1250::fromUtf8Lossy("Wczytaj zapisaną grę"));
    line(out, kKeyChoiceLabels[2], "Koniec");
    line(out, kKeyChoiceLabels[3], "");
    // The first start choice points at paragraph 1, or at 0 when the game has no paragraphs.
    line(out, kKeyChoiceTargets[0], n > 0 ? "1" : "0");
    line(out, kKeyChoiceTargets[1], "-2");
    line(out, kKeyChoiceTargets[2], "-1");
    line(out, kKeyChoiceTargets[3], "");

    // Add and Save paragraph for every paragraph.
    for (int p = 1; p <= n; ++p) {
        header(out, std::to_string(p));
        // The text length is drawn from 216 to 600; polishText can end the text shorter after
        // cutting on a blank.
        const auto length = static_cast<std::size_t>(random.between(216, 600));
        line(out, kKeyText, polishText(random, length));
        // Each item key gets an item only when its oneIn check holds (5, 6 and 12 here), and is
        // left empty otherwise.
        line(out, kKeyAdd, random.oneIn(5) ? pick(random, v.items) : "");
        line(out, kKeyRemove1, random.oneIn(6) ? pick(random, v.items) : "");
        line(out, kKeyRemove2, random.oneIn(12) ? pick(random, v.items) : "");
        for (int k = 0; k < kChoices; ++k)
            line(out, kKeyChoiceLabels[static_cast<std::size_t>(k)], pick(random, v.choices));
        for (int k = 0; k < kChoices; ++k) {
            // The paragraph number is drawn even when it is then replaced: first by kTargetEnd
            // when oneIn(200) holds, otherwise by kTargetStart when oneIn(100) holds.
            std::int64_t target = random.between(1, n);
            if (random.oneIn(200))
                target = kTargetEnd;
            else if (random.oneIn(100))
                target = kTargetStart;
            line(out, kKeyChoiceTargets[static_cast<std::size_t>(k)], std::to_string(target));
        }
    }
    return out;
}

void writeGame(const std::string& path, const Options& options) {
    const std::string bytes = generateGame(options);
    // Binary mode keeps the CR LF ends and the Windows-1250 bytes as they are, and trunc replaces
    // any earlier file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure while flushing the buffered bytes is caught too.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace velmora::gen
