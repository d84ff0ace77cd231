/*
 * Finds the two files of a Hunspell dictionary among the search folders, loads them, and answers
 * spelling questions about Windows-1250 words. Lookup runs dictionaryFolders, then findDictionary,
 * and shared keeps one loaded Dictionary per language name under a static mutex. The constructor
 * reads the affix file's SET line; for a single-byte set it builds two 256-entry byte tables
 * through iconv, and for UTF-8 it uses the cp1250 conversions instead. knows and suggest convert a
 * word to the dictionary's set, ask Hunspell, and cache the answer under the original bytes,
 * guarded by the object's mutex.
 */
#include "Dictionary.h"

#include "Cp1250.h"
#include "Paths.h"
#include "ProfileStore.h"

#include <hunspell.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <map>

namespace fs = std::filesystem;

namespace velmora::spell {
namespace {

// Cached answers beyond this many words are dropped all at once: a bound on memory for a
// process that checks many large games.
constexpr std::size_t kCacheWords = 400000;

// A path passes only when it is a regular file and also opens, so a folder with a dictionary's
// name fails here, and so does an unreadable file.
bool readable(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream probe(path, std::ios::binary);
    return probe.good();
}

// `text` converted between two character sets by iconv; nothing when a character cannot be.
std::optional<std::string> convert(std::string_view text, const char* to, const char* from) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Four output bytes for each input byte, plus slack; for the single bytes the constructor
    // converts, that is 12 bytes.
    std::string out(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(cd, &in, &inLeft, &at, &outLeft);
    ::iconv_close(cd);
    // A partial conversion also counts as failure, so a byte with no counterpart gives nothing
    // rather than a shorter string.
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The dictionary's SET line as iconv names the set ("ISO8859-2", "UTF-8"); ISO8859-1 when the
// affix file has none, as Hunspell assumes.
std::string encodingOf(const std::string& affix) {
    std::ifstream in(affix, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Only a line that starts with "SET" and then a blank or a tab counts, and the first such
        // line wins; "SET ISO8859-2\r" gives "ISO8859-2", because the trim also drops a CR LF
        // file's "\r".
        if (line.rfind("SET", 0) != 0 || line.size() < 4 || (line[3] != ' ' && line[3] != '\t'))
            continue;
        std::string set = line.substr(4);
        set.erase(0, set.find_first_not_of(" \t"));
        set.erase(set.find_last_not_of(" \t\r") + 1);
        return set;
    }
    return "ISO8859-1";
}

} // namespace

std::vector<std::string> dictionaryFolders() {
    std::vector<std::string> folders;
    if (const char* dicpath = std::getenv("DICPATH"); dicpath && *dicpath) {
        std::string all = dicpath;
        // Empty pieces are skipped, so "a::b:" yields "a" and "b"; the loop runs until start
        // passes the size, so the last piece is taken even without a trailing colon.
        for (std::size_t start = 0; start <= all.size();) {
            const auto end = std::min(all.find(':', start), all.size());
            if (end > start)
                folders.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    // The per-user folder comes before the system folders, so a dictionary the user installed wins
    // over the system's.
    folders.push_back(paths::userDataFolder() + "/hunspell");
    for (const char* system :
         {"/usr/local/share/hunspell", "/usr/share/hunspell", "/usr/local/share/myspell",
          "/usr/share/myspell", "/usr/share/myspell/dicts"})
        folders.emplace_back(system);
    return folders;
}

std::optional<DictionaryFiles> findDictionary(const std::string& language,
                                              const std::vector<std::string>& folders) {
    const auto pairAt = [](const std::string& base) -> std::optional<DictionaryFiles> {
        DictionaryFiles files{base + ".aff", base + ".dic"};
        if (readable(files.affix) && readable(files.wordsFile))
            return files;
        return std::nullopt;
    };
    if (language.empty())
        return std::nullopt;
    // A path is used exactly as given and is never searched for in the folders.
    if (language.find('/') != std::string::npos)
        return pairAt(language);
    for (const auto& folder : folders) {
        if (auto files = pairAt(folder + "/" + language))
            return files;
        // A regional name such as "pl_PL" matches only its own exact files.
        if (language.find('_') != std::string::npos)
            continue;
        // "pl": the first "pl_*" there, in name order so the choice does not vary.
        std::error_code ec;
        std::map<std::string, std::string> regional;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(language + "_", 0) == 0 && it->path().extension() == ".aff")
                regional.emplace(name, it->path().string());
        }
        // The map walks the names in sorted order. Cutting the 4-character ".aff" gives the base,
        // and an .aff whose .dic is missing is passed over for the next name.
        for (const auto& [name, affix] : regional)
            if (auto files = pairAt(affix.substr(0, affix.size() - 4)))
                return files;
    }
    return std::nullopt;
}

std::string missingDictionaryText(const std::string& language,
                                  const std::vector<std::string>& folders) {
    std::string where;
    for (const auto& folder : folders)
        where += (where.empty() ? "" : ", ") + folder;
    // Any name that starts with "pl", "pl_PL" included, gets the Polish package hint.
    const std::string install = language.rfind("pl", 0) == 0
                                    ? "zainstaluj pakiet hunspell-pl"
                                    : "zainstaluj słownik Hunspell tego języka";
    return "brak słownika pisowni „" + language + "” (pliki " + language + ".aff i " + language +
           ".dic); " + install + ". Szukano w: " + where;
}

Dictionary::Dictionary(const DictionaryFiles& files) {
    for (const std::string* file : {&files.affix, &files.wordsFile})
        if (!readable(*file))
            throw DictionaryError(readFailureText(*file, ReadFailure::cannotRead));
    m_encoding = encodingOf(files.affix);
    for (char& c : m_encoding)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Because the name was upper-cased just above, "utf-8" and "utf8" match as well.
    m_utf8 = m_encoding == "UTF-8" || m_encoding == "UTF8";
    if (!m_utf8) {
        // A single-byte set: one table each way, made once through iconv.
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const auto to = convert({&byte, 1}, m_encoding.c_str(), "CP1250");
            const auto from = convert({&byte, 1}, "CP1250", m_encoding.c_str());
            m_toDictionary[b] = to && to->size() == 1 ? static_cast<unsigned char>((*to)[0]) : -1;
            m_fromDictionary[b] =
                from && from->size() == 1 ? static_cast<unsigned char>((*from)[0]) : -1;
        }
        // When iconv cannot open the set at all, every entry is -1. An ASCII letter that does not
        // map to itself therefore marks a set that cannot be used.
        if (m_toDictionary['a'] != 'a')
            throw DictionaryError("nieznane kodowanie słownika pisowni " + files.wordsFile + ": " +
                                  m_encoding);
    }
    // Hunspell takes the files' names in the system's own encoding: they are passed as bytes.
    m_hunspell = std::make_unique<Hunspell>(files.affix.c_str(), files.wordsFile.c_str());
}

Dictionary::~Dictionary() = default;

std::shared_ptr<const Dictionary> Dictionary::shared(const std::string& language) {
    // The lock is held through the whole load, so a second thread asking for the same language
    // waits and then shares the result. A failure throws before the emplace, so it is not
    // remembered and the next call searches again. The keys are the names as given: "pl" and
    // "pl_PL" load separately even when they resolve to the same files.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Dictionary>> loaded;
    const std::lock_guard lock(mutex);
    if (const auto it = loaded.find(language); it != loaded.end())
        return it->second;
    const auto folders = dictionaryFolders();
    const auto files = findDictionary(language, folders);
    if (!files)
        throw DictionaryError(missingDictionaryText(language, folders));
    auto dictionary = std::make_shared<const Dictionary>(*files);
    loaded.emplace(language, dictionary);
    return dictionary;
}

namespace {
std::optional<std::string> byTable(std::string_view word, const std::array<int, 256>& table) {
    std::string out(word);
    for (char& c : out) {
        // A single byte mapped to -1 makes the whole word fail.
        const int mapped = table[static_cast<unsigned char>(c)];
        if (mapped < 0)
            return std::nullopt;
        c = static_cast<char>(mapped);
    }
    return out;
}
} // namespace

std::optional<std::string> Dictionary::toDictionary(std::string_view word) const {
    if (m_utf8)
        return cp1250::toUtf8(word);
    return byTable(word, m_toDictionary);
}

std::optional<std::string> Dictionary::fromDictionary(std::string_view word) const {
    if (m_utf8)
        return cp1250::fromUtf8(word);
    return byTable(word, m_fromDictionary);
}

bool Dictionary::knows(std::string_view word) const {
    const std::lock_guard lock(m_mutex);
    std::string key(word);
    if (const auto it = m_known.find(key); it != m_known.end())
        return it->second;
    const auto converted = toDictionary(word);
    // A word that the dictionary's set cannot hold is cached as unknown, exactly like a
    // misspelling.
    const bool known = converted && m_hunspell->spell(*converted);
    // The whole cache is cleared at once. Once it holds 400000 words, the next new word starts it
    // again from empty.
    if (m_known.size() >= kCacheWords)
        m_known.clear();
    m_known.emplace(std::move(key), known);
    return known;
}

std::vector<std::string> Dictionary::suggest(std::string_view word, std::size_t limit) const {
    const std::lock_guard lock(m_mutex);
    std::string key(word);
    auto it = m_suggestions.find(key);
    if (it == m_suggestions.end()) {
        std::vector<std::string> found;
        if (const auto converted = toDictionary(word))
            for (const auto& s : m_hunspell->suggest(*converted))
                if (auto back = fromDictionary(s))
                    found.push_back(std::move(*back));
        // Suggestions are far costlier to keep and to make, and their cache is bounded at a
        // hundredth of the word cache: 4000 words.
        if (m_suggestions.size() >= kCacheWords / 100)
            m_suggestions.clear();
        // The full list is cached whatever `limit` is, so a later call with a larger limit is
        // answered from the cache.
        it = m_suggestions.emplace(std::move(key), std::move(found)).first;
    }
    std::vector<std::string> out = it->second;
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

} // namespace velmora::spell
