// Polish hyphenation for the typesetting: libhyphen with the patterns of Debian's hyphen-pl
// (hyph_pl_PL.dic in the hyphenation folder, /usr/share/hyphen unless the build says otherwise).
//
// hyphenate() returns the text with soft hyphens (U+00AD) at every point where a word may be
// broken; Qt's text layout breaks a line there and shows a hyphen, and draws nothing at the
// points where it does not break. Only words of letters are hyphenated, at least two letters
// stay on either side of a break, and a word of fewer than five letters is never broken. A word
// that the patterns' encoding (ISO 8859-2) cannot hold is left whole.
//
// The patterns are read once per process; a Hyphenator keeps its own cache of words, so each
// thread uses its own. Without the patterns file available() is false and hyphenate() returns
// the text as it is.
#pragma once

#include <QHash>
#include <QString>

#include <string>

namespace velmora::book {

class Hyphenator {
public:
    Hyphenator();

    bool available() const { return m_dictionary != nullptr; }
    QString hyphenate(const QString& text);

    // The patterns file read (the file system's bytes).
    static std::string patternsPath();

private:
    QString word(const QString& word);

    void* m_dictionary = nullptr; // HyphenDict, shared and never changed
    QHash<QString, QString> m_cache;
};

} // namespace velmora::book
