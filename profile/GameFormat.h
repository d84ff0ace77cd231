// The game file's vocabulary: every section name, key and reader default, in one place.
//
// A game file (".pgt") is a profile file with the title block in section "Glowne", the start
// screen in section "0" and one section per paragraph, named by its number. Texts are
// Windows-1250 bytes; the constants below that hold Polish letters are spelled as such bytes.
// The editor and the player read some keys with different defaults: both are given.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora::game {

inline constexpr const char* kExtension = "pgt";

// Sections.
inline constexpr const char* kSectionMain = "Glowne";
inline constexpr const char* kSectionStart = "0";

// Title block, section "Glowne", in the order Save writes them ("Data" comes last).
inline constexpr const char* kKeyAuthor = "Autor";
inline constexpr const char* kKeyName = "Nazwa";
inline constexpr const char* kKeyPage = "StronaWWW";
inline constexpr const char* kKeyMail = "EMail";
inline constexpr std::array<const char*, 3> kKeyHeaderLines = {"Naglowek1", "Naglowek2",
                                                               "Naglowek3"};
inline constexpr const char* kKeyHeaderShown = "Naglowek";
inline constexpr const char* kKeyDate = "Data";

// Start screen, section "0": the ten logo lines "Linia1" to "Linia10".
inline constexpr int kLogoLines = 10;
inline std::string logoKey(int n) {
    return "Linia" + std::to_string(n);
} // n from 1 to 10

// Paragraph sections (and section "0"): the four choices and their targets.
inline constexpr int kChoices = 4;
inline constexpr std::array<const char*, 4> kKeyChoiceLabels = {"Pierwsza", "Druga", "Trzecia",
                                                                "Czwarta"};
inline constexpr std::array<const char*, 4> kKeyChoiceTargets = {"PierwszaNr", "DrugaNr",
                                                                 "TrzeciaNr", "CzwartaNr"};
inline constexpr const char* kKeyText = "Text";
inline constexpr const char* kKeyAdd = "Dodaj";
inline constexpr const char* kKeyRemove1 = "Usun1";
inline constexpr const char* kKeyRemove2 = "Usun2";

// Reserved choice targets.
inline constexpr std::int32_t kTargetStart = 0;
inline constexpr std::int32_t kTargetEnd = -1;
inline constexpr std::int32_t kTargetLoad = -2;

// Defaults of the readers. Where the editor and the player differ, both are named.
inline constexpr const char* kDefaultAuthor = "Brak autora"; // editor and player
inline constexpr const char* kDefaultName = "Gra bez nazwy"; // editor and player
inline constexpr const char* kPlayerDefaultLink = "Brak";    // player: StronaWWW and EMail
inline constexpr const char* kEditorDefaultText = "";        // editor: every other key
inline constexpr bool kDefaultHeaderShown = true;            // editor and player
inline constexpr std::int32_t kPlayerDefaultTarget = 0;      // player reads targets as integers
// The player's text for a paragraph whose section or "Text" entry is missing (Windows-1250).
inline constexpr const char* kBadParagraphText =
    "B\xB3\xEA"
    "dny numer paragrafu lub cz\xEA\x9C\xE6 gry w budowie !!!";

// The player writes a paragraph number as its section name: decimal, "-" for negatives, no
// leading zeros or plus sign.
inline std::string sectionName(std::int32_t number) {
    return std::to_string(number);
}

// The player's file dialog filter, and the editor's.
inline constexpr const char* kPlayerFilter = "Plik gry tekstowej (*.pgt)";
inline constexpr const char* kEditorFilter = "Plik Gry Tekstowej (*.pgt)";

} // namespace velmora::game
