// The red wavy line under misspelt words of the editor's fields, and the context menu that goes
// with it. Each attach function takes a field as the pages build it and needs nothing of the
// page: the field keeps its class, its object name and its own menu entries.
//
//  - Multi-line fields (QPlainTextEdit, QTextEdit): a QSyntaxHighlighter on the field's
//    document gives each misspelt word QTextCharFormat::SpellCheckUnderline in red. It formats
//    the layout only: the document, its undo stack and its modified flag are untouched. Qt calls
//    it for the block being typed in, so a keystroke rechecks one block, word by word from the
//    cache (bench/README.md has the figure).
//  - Single-line fields (QLineEdit): QLineEdit has no formats of its own, so a transparent child
//    widget over the field paints the wavy lines (SpellLineUnderline). An overlay rather than a
//    QLineEdit subclass: it attaches to the fields the pages already make, with no change to
//    their construction, and follows the field's scrolling from the cursor's place, which
//    QLineEdit tells through its input-method query.
//
// The context menu of a field (right button or the menu key) gets, above the field's own
// entries, when the word at that place is misspelt: the suggestions (choosing one replaces the
// word as typing would, so the field counts as changed and Undo takes it back), "Dodaj do
// słownika gry" (disabled for a game not saved yet), "Dodaj do słownika wszystkich gier" and
// "Pomiń". Every field of the window then rechecks.
#pragma once

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextLayout>
#include <QWidget>
#include <utility>
#include <vector>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextEdit;

namespace velmora::editor {
class FieldPage;
}

namespace velmora::gui {

class SpellService;

// Object names of the menu's entries (for tests; the code finds them by pointer).
inline constexpr const char* kSpellSuggestion = "PropozycjaPisowni";
inline constexpr const char* kSpellAddToGame = "DodajDoSlownikaGry";
inline constexpr const char* kSpellAddForAll = "DodajDoSlownikaWszystkich";
inline constexpr const char* kSpellIgnore = "PominSlowo";

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(QTextDocument* document, SpellService* service);

protected:
    void highlightBlock(const QString& text) override;

private:
    QPointer<SpellService> m_service;
};

class SpellLineUnderline : public QWidget {
    Q_OBJECT
public:
    SpellLineUnderline(QLineEdit* edit, SpellService* service);
    // The misspelt words now underlined: (start, length) in the field's text.
    const std::vector<std::pair<int, int>>& words() const { return m_words; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recheck();
    // The field's text laid out on one line in its font, kept while neither changes.
    const QTextLine& laidOut() const;

    QLineEdit* m_edit;
    mutable QTextLayout m_layout;
    mutable QTextLine m_line;
    QPointer<SpellService> m_service;
    std::vector<std::pair<int, int>> m_words;
};

// Attach the underline and the menu to a field; each returns what it made (owned by the field).
SpellHighlighter* attachSpelling(QPlainTextEdit* edit, SpellService* service);
SpellHighlighter* attachSpelling(QTextEdit* edit, SpellService* service);
SpellLineUnderline* attachSpelling(QLineEdit* edit, SpellService* service);
// The same for every field of `page` whose text the reader sees (its field table's column): not
// the author's page and e-mail, the targets or the check box.
void attachSpelling(const velmora::editor::FieldPage& page, SpellService* service);

// The context menu of a field at `position` (the field's coordinates for a QLineEdit, its
// viewport's for the text edits): the spelling entries (when the word there is misspelt) above
// the field's standard menu. The caller owns it. The attach functions show it on a context-menu
// event; tests take it from here.
QMenu* spellingMenu(QLineEdit* edit, SpellService* service, const QPoint& position);
QMenu* spellingMenu(QPlainTextEdit* edit, SpellService* service, const QPoint& position);
QMenu* spellingMenu(QTextEdit* edit, SpellService* service, const QPoint& position);

} // namespace velmora::gui
