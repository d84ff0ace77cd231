/*
 * Decides whether a word is correct by checking, in order, the words ignored in this object, the
 * game's word list, the user's word list and finally the dictionary. misspelt runs that test on
 * each word wordsToCheck yields. Each addition goes to exactly one of the three stores, and reload
 * passes on to both word lists.
 */
#include "Spelling.h"

namespace velmora::spell {

Spelling::Spelling(std::shared_ptr<const Dictionary> dictionary, const std::string& gamePath)
    : m_dictionary(std::move(dictionary)),
      m_game(gamePath.empty() ? std::string() : gameWordListPath(gamePath)),
      m_user(userWordListPath()) {}

bool Spelling::correct(std::string_view word) const {
    // The in-memory set and the word lists are tried before the dictionary, so a word accepted
    // there never reaches Hunspell or its cache.
    return m_ignored.count(std::string(word)) != 0 || m_game.accepts(word) ||
           m_user.accepts(word) || m_dictionary->knows(word);
}

std::vector<WordSpan> Spelling::misspelt(std::string_view text) const {
    std::vector<WordSpan> out;
    for (const WordSpan& w : wordsToCheck(text))
        if (!correct(text.substr(w.offset, w.length)))
            out.push_back(w);
    return out;
}

std::vector<std::string> Spelling::suggestions(std::string_view word, std::size_t limit) const {
    return m_dictionary->suggest(word, limit);
}

void Spelling::ignore(std::string_view word) {
    m_ignored.emplace(word);
}

void Spelling::addToGame(std::string_view word) {
    m_game.add(word);
}

void Spelling::addForAllGames(std::string_view word) {
    m_user.add(word);
}

void Spelling::reload() {
    m_game.reload();
    m_user.reload();
}

} // namespace velmora::spell
