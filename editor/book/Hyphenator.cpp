/*
 * Breaks text into runs of letters and puts soft hyphens into each run through libhyphen, copying
 * every other character as it is. A function-local static loads the patterns, so the first
 * Hyphenator built reads them and every later one shares that pointer. Each instance keeps its own
 * cache of hyphenated words.
 */
#include "Hyphenator.h"

#include <QStringEncoder>

#include <hyphen.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

#ifndef VELMORA_HYPHEN_DIR
#define VELMORA_HYPHEN_DIR "/usr/share/hyphen"
#endif

namespace velmora::book {
namespace {

constexpr int kMinWord = 5; // letters
constexpr int kMinPart = 2; // letters on either side of a break
constexpr QChar kSoftHyphen(0x00AD);

// Loaded once, kept for the life of the process (libhyphen only reads it while hyphenating).
HyphenDict* dictionary() {
    static HyphenDict* const loaded = [] {
        const std::string path = Hyphenator::patternsPath();
        // An unreadable or missing file gives a null dictionary, which makes available() false and
        // makes hyphenate() return its input.
        return ::access(path.c_str(), R_OK) == 0 ? hnj_hyphen_load(path.c_str()) : nullptr;
    }();
    return loaded;
}

} // namespace

Hyphenator::Hyphenator() : m_dictionary(dictionary()) {}

std::string Hyphenator::patternsPath() {
    return VELMORA_HYPHEN_DIR "/hyph_pl_PL.dic";
}

QString Hyphenator::hyphenate(const QString& text) {
    if (!m_dictionary)
        return text;
    QString out;
    // An extra eighth of room for the soft hyphens added.
    out.reserve(text.size() + text.size() / 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isLetter()) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isLetter())
            ++end;
        out += word(text.mid(i, end - i));
        i = end;
    }
    return out;
}

QString Hyphenator::word(const QString& word) {
    if (word.size() < kMinWord)
        return word;
    // The cache is keyed by the word as written, so "Zamek" and "zamek" are stored apart; words
    // left whole are cached too.
    if (const auto it = m_cache.constFind(word); it != m_cache.constEnd())
        return *it;
    auto* dict = static_cast<HyphenDict*>(m_dictionary);
    QStringEncoder encoder(dict->cset[0] ? dict->cset : "ISO-8859-2");
    const QByteArray bytes = encoder.encode(word.toLower());
    QString result = word;
    // One byte per letter, or the word is left whole.
    if (!encoder.hasError() && bytes.size() == word.size()) {
        // The buffer gets one mark per byte, with spare room beyond the word's length.
        std::vector<char> hyphens(static_cast<std::size_t>(bytes.size()) + 5);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        if (hnj_hyphen_hyphenate2(dict, bytes.constData(), static_cast<int>(bytes.size()),
                                  hyphens.data(), nullptr, &rep, &pos, &cut) == 0) {
            result.clear();
            for (qsizetype k = 0; k < word.size(); ++k) {
                result += word[k];
                const bool odd = (hyphens[static_cast<std::size_t>(k)] - '0') % 2 == 1;
                const bool plain = !rep || !rep[k];
                // An odd mark allows a break after letter k; a break that rewrites letters (rep
                // set) is skipped. With "zamek", a break at k = 1 leaves 2 letters before and 3
                // after and is kept, while one at k = 0 would leave a single letter.
                if (odd && plain && k + 1 >= kMinPart && word.size() - k - 1 >= kMinPart)
                    result += kSoftHyphen;
            }
        }
        if (rep) {
            for (qsizetype k = 0; k < bytes.size(); ++k)
                std::free(rep[k]);
            std::free(rep);
            std::free(pos);
            std::free(cut);
        }
    }
    m_cache.insert(word, result);
    return result;
}

} // namespace velmora::book
