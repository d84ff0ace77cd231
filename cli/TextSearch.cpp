/*
 * Turns a search text from the command line and the shared options into a findtext::Query,
 * converting the text to Windows-1250 first, so an empty text, an unknown field or a character the
 * game encoding lacks is refused as an exception before any file is searched. placeOf gives a
 * match's place in terminal text.
 */
#include "TextSearch.h"

#include "Terminal.h"

namespace velmora::cli {

findtext::Query searchQuery(const Arguments& arguments, const std::string& text) {
    findtext::Query query;
    // The text is converted before the empty check, so the check and the search both work on the
    // same Windows-1250 bytes.
    query.text = fromArgument(text);
    if (query.text.empty())
        throw UsageError("szukany tekst nie może być pusty");
    query.ignoreCase = arguments.has("--ignore-case");
    query.wholeWord = arguments.has("--word");
    if (const auto field = arguments.value("--field")) {
        const auto known = findtext::fieldNamed(*field);
        if (!known) {
            std::string names;
            // Builds the list of valid names for the message, comma-separated: the fields A, B and
            // C give "A, B, C".
            for (const auto& f : findtext::searchableFields())
                names += (names.empty() ? "" : ", ") + f;
            throw UsageError("nieznane pole „" + *field + "”; pola: " + names);
        }
        query.field = *known;
    }
    return query;
}

std::string placeOf(const findtext::Match& match) {
    // Only the section is game text and goes through toTerminal; the field name is appended
    // unchanged.
    return toTerminal(match.section) + ':' + match.field;
}

const char* const kSearchHelp =
    "Przeszukiwane są teksty autora: w paragrafach Text, Pierwsza..Czwarta (opisy wyborów),\n"
    "Dodaj, Usun1 i Usun2; na ekranie startowym (sekcja 0) Linia1..Linia10 i opisy wyborów;\n"
    "w sekcji Glowne Nazwa, Autor, StronaWWW, EMail i Naglowek1..Naglowek3. Numery celów\n"
    "i inne ustawienia nie są przeszukiwane.\n\n"
    "  --ignore-case  bez względu na wielkość liter, także polskich (ą i Ą, ł i Ł, ...),\n"
    "                 tak jak plik porównuje nazwy\n"
    "  --word         tylko całe słowa (nie część dłuższego słowa)\n"
    "  --field POLE   tylko w tym polu (np. Text, Pierwsza, Dodaj, Nazwa, Linia3)\n";

} // namespace velmora::cli
