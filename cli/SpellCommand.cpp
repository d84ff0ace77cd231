// velmora spell: the misspelt words of a game, one a line, for an author or a CI job.
#include "Arguments.h"
#include "Command.h"
#include "Terminal.h"

#include "GameSpelling.h"

#include <iostream>

namespace velmora::cli {
namespace {

const Command& command();

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(args, "GRA", {"--no-suggestions"}, {"--dictionary"});
    const auto& game = a.positional[0];
    // A missing --dictionary falls back to the default language, but an explicit empty value
    // ("--dictionary=") is refused.
    const std::string language = a.value("--dictionary").value_or(spell::kDefaultLanguage);
    if (language.empty())
        throw UsageError("--dictionary wymaga nazwy języka, np. pl_PL");
    // The game is read before the dictionary is loaded, so an unreadable game fails first.
    const std::string bytes = readInput(game);
    // No dictionary: the DictionaryError's text, exit status 1.
    const spell::Spelling spelling(spell::Dictionary::shared(language), game);
    // Every misspelling is collected before anything is printed, which lets the exit status depend
    // on the count.
    const auto found = spell::misspellingsOf(GameScan(bytes), spelling);
    for (const auto& m : found) {
        // One line per finding: GRA:section:key: word, with section, key and word converted to the
        // terminal encoding.
        std::cout << game << ':' << toTerminal(m.section) << ':' << toTerminal(m.key) << ": "
                  << toTerminal(m.word);
        if (!a.has("--no-suggestions")) {
            // At most five suggestions, joined by ", ". For example, suggestions "kot" and "kto"
            // print " → kot, kto"; none prints " → (brak propozycji)".
            const auto suggestions = spelling.suggestions(m.word, 5);
            std::string joined;
            for (const auto& s : suggestions)
                joined += (joined.empty() ? "" : ", ") + toTerminal(s);
            std::cout << " → " << (joined.empty() ? std::string("(brak propozycji)") : joined);
        }
        std::cout << '\n';
    }
    // Any finding gives status 1, so a CI job fails on the first misspelt word.
    return found.empty() ? 0 : 1;
}

const Command& command() {
    static const Command c{
        "spell", "szuka błędów pisowni w tekstach gry",
        "Użycie: velmora spell GRA [--dictionary JĘZYK] [--no-suggestions]\n\n"
        "Sprawdza pisownię tekstów, które widzi gracz: treści paragrafów, opisów wyborów,\n"
        "ekwipunku (także słów w nawiasach kwadratowych), nazwy gry, praw autorskich, wierszy\n"
        "nagłówka i logo. Każde nieznane słowo wypisuje w osobnym wierszu:\n"
        "GRA:PARAGRAF:POLE: słowo → propozycje\n"
        "(PARAGRAF to nazwa sekcji: numer paragrafu, 0 dla ekranu startowego, Glowne dla\n"
        "ustawień gry; POLE to klucz w pliku, np. Text, Pierwsza, Dodaj, Linia3).\n\n"
        "Pomija liczby i słowa z cyframi, słowa jednoliterowe, liczby rzymskie pisane wielkimi\n"
        "literami, adresy stron i poczty, cele wyborów, adres strony WWW i e-mail autora.\n"
        "Słowa własne gry (nazwy miejsc i postaci) czyta z listy obok gry, nazwanej jak gra z\n"
        ".dic zamiast .pgt (UTF-8, jedno słowo w wierszu), a słowa wszystkich gier z listy\n"
        "~/.local/share/velmora/slowa.dic ($XDG_DATA_HOME/velmora/slowa.dic).\n\n"
        "  --dictionary JĘZYK  słownik Hunspell (domyślnie pl_PL), szukany w $DICPATH,\n"
        "                      ~/.local/share/hunspell, /usr/share/hunspell i /usr/share/myspell;\n"
        "                      JĘZYK z \"/\" to ścieżka plików słownika bez rozszerzenia\n"
        "  --no-suggestions    bez propozycji poprawek (szybciej: Hunspell szuka ich długo)\n\n"
        "Kod wyjścia: 0 brak błędów, 1 są błędy pisowni albo brak słownika lub pliku gry,\n"
        "2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
