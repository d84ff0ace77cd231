#include "WordList.h"

#include "Cp1250.h"
#include "FileRead.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "SafeSave.h"
#include "SpellText.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace velmora::spell {
namespace {

// The lines of a UTF-8 word list, each trimmed; the byte-order mark skipped.
template <class Each> void forEachLine(std::string_view text, Each each) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        if (!each(line))
            return;
    }
}

// A file at the list's name that is no word list: it is never written.
class NotAWordList : public WriteError {
public:
    explicit NotAWordList(const std::string& path)
        : WriteError(path, "Unable to write to " + path +
                               ": plik nie jest listą słów (ma nagłówek sekcji), więc słowo nie "
                               "zostało dopisane") {}
};

bool endsWithPgt(const std::string& path) {
    return path.size() > 4 && toLower(path.substr(path.size() - 4)) == ".pgt";
}

} // namespace

std::string gameWordListPath(const std::string& gamePath) {
    if (endsWithPgt(gamePath))
        return gamePath.substr(0, gamePath.size() - 4) + ".dic";
    return gamePath + ".dic";
}

std::string userWordListPath() {
    return paths::userDataFolder() + "/velmora/slowa.dic";
}

WordList::WordList(std::string path) : m_path(std::move(path)) {
    reload();
}

void WordList::reload() {
    m_words.clear();
    m_upper.clear();
    if (m_path.empty())
        return;
    const auto content = readFile(m_path);
    if (!content)
        return;
    forEachLine(content->bytes(), [this](std::string_view line) {
        if (const auto word = cp1250::fromUtf8(line))
            insert(*word);
        return true;
    });
}

void WordList::insert(const std::string& word) {
    m_words.insert(word);
    m_upper.insert(toUpper(word));
}

bool WordList::accepts(std::string_view word) const {
    const std::string w(word);
    if (m_words.count(w))
        return true;
    if (w.empty())
        return false;
    const std::string upper = toUpper(w);
    if (upper == w)
        return m_upper.count(w) != 0;
    // "Smok" for "smok": a capital first letter, the rest as listed in lower case.
    const std::string lowered = toLower(w);
    return w.substr(1) == lowered.substr(1) && m_words.count(lowered) != 0;
}

void WordList::add(std::string_view word) {
    if (word.empty() || word.find_first_of(" \t\r\n") != std::string_view::npos)
        throw std::invalid_argument("not one word");
    const std::string utf8 = cp1250::toUtf8(word);
    if (m_path == userWordListPath()) {
        std::error_code ec; // a folder that cannot be made fails as the save's error
        fs::create_directories(fs::path(m_path).parent_path(), ec);
    }
    SafeSave(m_path, LinkPolicy::replace)
        .save([&](std::string current) -> std::optional<std::string> {
            bool present = false, foreign = false;
            forEachLine(current, [&](std::string_view line) {
                foreign = foreign || line.front() == '[';
                present = present || line == utf8;
                return !foreign;
            });
            if (foreign)
                throw NotAWordList(m_path);
            if (present)
                return std::nullopt;
            if (!current.empty() && current.back() != '\n')
                current += '\n';
            return current + utf8 + "\n";
        });
    insert(std::string(word));
}

} // namespace velmora::spell
