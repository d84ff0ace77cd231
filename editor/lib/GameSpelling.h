// The misspelt words of a game file: which fields are checked, in one place for `velmora spell`
// and the checker's rule "pisownia".
//
// Checked, in every visible section (of names that repeat, the one the programs read): the
// title block's "Autor", "Nazwa" and header lines "Naglowek1" to "Naglowek3"; the start screen's
// logo lines "Linia1" to "Linia10"; in the start screen and every paragraph "Text", "Dodaj",
// "Usun1", "Usun2" and the four choice labels. Not checked: "StronaWWW" and "EMail"
// (addresses), targets and "Naglowek" (numbers), "Data" (the program's time stamp), keys the
// programs never read. Which words of a field are checked is SpellText.h's rule.
#pragma once

#include "GameScan.h"
#include "Spelling.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::spell {

struct Misspelling {
    std::string section; // as written ("Glowne", "0", "12")
    std::string key;     // as written ("Text", "Pierwsza")
    int line = 0;        // of the entry, 1-based
    std::string word;    // Windows-1250
    bool operator==(const Misspelling&) const = default;
};

// Every misspelt word of the checked fields, in file order; a word that repeats in one field is
// listed once for it.
std::vector<Misspelling> misspellingsOf(const GameScan& game, const Spelling& spelling);

} // namespace velmora::spell
