// A Hunspell dictionary of one language, found the usual way and shared by every user in the
// process.
//
// Words go in and come out as Windows-1250 bytes (the game's text); the conversion to the
// dictionary's own character set (its SET line, ISO8859-2 for Debian's Polish one) is made here.
// A word that character set cannot hold is not in the dictionary. Answers are cached per word,
// so text checked again (the editor checks a line at every keystroke) costs a hash lookup per
// word. Every member may be called from any thread; calls are serialised inside.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Hunspell;

namespace velmora::spell {

// The language of the kit's games.
inline constexpr const char* kDefaultLanguage = "pl_PL";

// No dictionary of a language could be found or read; what() says which and where it was sought,
// in Polish, with the package to install.
struct DictionaryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DictionaryFiles {
    std::string affix;     // ".aff"
    std::string wordsFile; // ".dic"
};

// The folders sought, in order: each of $DICPATH (separated by ":"), the per-user data folder's
// "hunspell", then /usr/local/share/hunspell, /usr/share/hunspell, /usr/local/share/myspell,
// /usr/share/myspell and /usr/share/myspell/dicts.
std::vector<std::string> dictionaryFolders();

// The files of `language` in the first folder that holds both: "<language>.aff" and
// "<language>.dic"; a bare language ("pl") also takes the first "<language>_*.aff" there. A
// `language` holding "/" names the files itself, without the extension. Nothing when none.
std::optional<DictionaryFiles> findDictionary(const std::string& language,
                                              const std::vector<std::string>& folders);

// The Polish text of the DictionaryError for a language not found in `folders`.
std::string missingDictionaryText(const std::string& language,
                                  const std::vector<std::string>& folders);

class Dictionary {
public:
    // Loads the two files (a second or more for a large dictionary). Throws DictionaryError when
    // either cannot be read, worded as ReadError ("nie można odczytać pliku <path>").
    explicit Dictionary(const DictionaryFiles& files);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // The dictionary of `language` from dictionaryFolders(), loaded at the first call and then
    // shared (the process keeps it). Throws DictionaryError when there is none.
    static std::shared_ptr<const Dictionary> shared(const std::string& language = kDefaultLanguage);

    // Whether Hunspell knows the word (in any letter case it allows: "Zamek", "ZAMEK").
    bool knows(std::string_view word) const;
    // Hunspell's suggestions for a word, best first, at most `limit`; those the game's encoding
    // cannot hold are left out. Slow (a good part of a second for Polish): asked only for a
    // word the user looks at, and cached.
    std::vector<std::string> suggest(std::string_view word, std::size_t limit = 8) const;

private:
    std::optional<std::string> toDictionary(std::string_view word) const;
    std::optional<std::string> fromDictionary(std::string_view word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    std::string m_encoding; // the dictionary's character set, as iconv names it
    bool m_utf8 = false;
    // For a single-byte set: each Windows-1250 byte in it and back, -1 where it has none.
    std::array<int, 256> m_toDictionary{};
    std::array<int, 256> m_fromDictionary{};
    mutable std::mutex m_mutex;
    mutable std::unordered_map<std::string, bool> m_known;
    mutable std::unordered_map<std::string, std::vector<std::string>> m_suggestions;
};

} // namespace velmora::spell
