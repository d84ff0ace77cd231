// Spell checking for one editor window: the dictionary (loaded off the UI thread), the word
// lists of the current game and of the user, and what the author passed over ("Pomiń").
//
// Fields attach to it (SpellFields.h) and recheck on changed(). Until the dictionary is loaded,
// and when none is installed, nothing is underlined; unavailable() then says why (in Polish, with
// the package to install), for the window's status bar. Text here is a field's QString; offsets
// are its UTF-16 positions (SpellText.h holds the rules of which words are checked).
//
// Adding a word writes a word list (WordList.h); a write that fails is reported by writeFailed()
// with the error's text, and the word is not added.
#pragma once

#include "Dictionary.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::spell {
class Spelling;
}

namespace velmora::gui {

class LatestJob;

class SpellService : public QObject {
    Q_OBJECT
public:
    // Starts loading the dictionary of `language` at once, off the UI thread.
    explicit SpellService(QObject* parent = nullptr,
                          const QString& language = QString::fromLatin1(spell::kDefaultLanguage));
    // The same over a dictionary already loaded (tests, benchmarks): ready at once.
    SpellService(std::shared_ptr<const spell::Dictionary> dictionary, QObject* parent = nullptr);
    ~SpellService() override;

    // The game whose word list counts (empty: none, a game not saved yet). Reads the lists.
    void setGame(const QString& gamePath);
    QString game() const { return m_game; }

    // Whether words are checked now (the dictionary is loaded).
    bool ready() const { return m_spelling != nullptr; }
    // Why nothing is checked: the dictionary is still loading, or none is installed. Empty
    // when ready.
    QString unavailable() const;

    // The misspelt words of `text`: (start, length) in UTF-16 positions. None when not ready.
    std::vector<std::pair<int, int>> misspelt(const QString& text) const;
    bool correct(const QString& word) const;
    // Suggestions for a word, best first (slow the first time for a word; see Dictionary.h).
    QStringList suggestions(const QString& word) const;

    // Whether the game has a word list to add to (it has a path).
    bool canAddToGame() const;
    // "Pomiń": the word counts as correct in this window until the game changes.
    void ignore(const QString& word);
    // "Dodaj do słownika gry" and "Dodaj do słownika wszystkich gier"; false when the write
    // failed (writeFailed() said why).
    bool addToGame(const QString& word);
    bool addForAllGames(const QString& word);
    // Reads the word lists again (after another program changed them).
    void reload();

signals:
    // Everything underlined may have changed: the dictionary came, the game or a list changed.
    void changed();
    // A word list could not be written: the error's text.
    void writeFailed(const QString& message);

private:
    void rebuild();

    std::shared_ptr<const spell::Dictionary> m_dictionary;
    std::unique_ptr<spell::Spelling> m_spelling;
    QString m_game;
    QString m_unavailable;
    LatestJob* m_job = nullptr;
};

// Text of a field as Windows-1250 with one byte for each UTF-16 position: a character the game
// cannot hold (which the fields refuse anyway) becomes "?", so offsets stay aligned.
std::string gameUnits(const QString& text);

} // namespace velmora::gui
