// A list of words that spell checking accepts besides the dictionary: the game's own (names of
// places and characters), kept beside the game, and the user's, for every game.
//
// The file is UTF-8, one word a line; blank lines, a byte-order mark and blanks around a word
// are ignored. In memory the words are Windows-1250 (a line Windows-1250 cannot hold is kept in
// the file but matches nothing). A word matches as Hunspell matches its own: as written, with a
// capital first letter when written in lower case ("smok": "Smok"), and in capitals ("SMOK").
//
// Adding writes the file through SafeSave, replacing a symbolic link at its name instead of
// writing through it (the link's target is neither read nor changed); the file's other lines
// stay as they are. A file that holds a section header ("[...]" at the start of a line) is a
// game or an INI file, not a word list: adding to it is refused and it is not written.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace velmora::spell {

// The game's word list: the game file's name with ".dic" in place of ".pgt" (any letter case),
// or with ".dic" added for a name without ".pgt"; so never the game file itself.
std::string gameWordListPath(const std::string& gamePath);
// The user's word list, for every game: "<per-user data folder>/velmora/slowa.dic".
std::string userWordListPath();

class WordList {
public:
    WordList() = default;
    // Reads the list at `path` (a missing or unreadable file is an empty list).
    explicit WordList(std::string path);

    const std::string& path() const { return m_path; }
    // Reads the file again.
    void reload();
    bool accepts(std::string_view word) const;
    bool empty() const { return m_words.empty(); }

    // Adds a word (Windows-1250, one word: no blank, no line break) to the file and to the list;
    // a word already there changes nothing. The folder of the user's list is created when
    // missing. Throws WriteError (the store's, "Unable to write to …" and the reason) when the
    // file cannot be written, std::invalid_argument for an empty word or one with a blank, and
    // WriteError for a file that is no word list.
    void add(std::string_view word);

private:
    void insert(const std::string& word);

    std::string m_path;
    std::unordered_set<std::string> m_words; // as written
    std::unordered_set<std::string> m_upper; // each word in capitals
};

} // namespace velmora::spell
