// Spell checking of one game's text: the dictionary, the game's word list, the user's word list
// and the words the author chose to pass over ("Pomiń") in this session.
//
// Text and words are Windows-1250 bytes (SpellText.h). A word is correct when any of the four
// accepts it. Not thread-safe as a whole (one per user: the editor's window, a check); the
// dictionary it holds is shared and may be used by others meanwhile.
#pragma once

#include "Dictionary.h"
#include "SpellText.h"
#include "WordList.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora::spell {

class Spelling {
public:
    // For the game at `gamePath` (empty: a game not saved yet, which has no word list of its
    // own); reads the game's and the user's word lists.
    Spelling(std::shared_ptr<const Dictionary> dictionary, const std::string& gamePath);

    const Dictionary& dictionary() const { return *m_dictionary; }
    bool correct(std::string_view word) const;
    // The words of `text` that are not correct, in order.
    std::vector<WordSpan> misspelt(std::string_view text) const;
    std::vector<std::string> suggestions(std::string_view word, std::size_t limit = 8) const;

    // Whether the game has a word list (the game has a path).
    bool hasGameList() const { return !m_game.path().empty(); }
    const WordList& gameList() const { return m_game; }
    const WordList& userList() const { return m_user; }

    // "Pomiń": the word is correct until this object ends; nothing is written.
    void ignore(std::string_view word);
    // "Dodaj do słownika gry" and "for all games": the word goes into that list's file (see
    // WordList::add for what fails and how).
    void addToGame(std::string_view word);
    void addForAllGames(std::string_view word);
    // Reads both word lists again (a co-author's list pulled in, another window's addition).
    void reload();

private:
    std::shared_ptr<const Dictionary> m_dictionary;
    WordList m_game;
    WordList m_user;
    std::unordered_set<std::string> m_ignored;
};

} // namespace velmora::spell
