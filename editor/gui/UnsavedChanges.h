// Whether the fields of the editor's pages differ from the game file, and the one question asked
// before anything replaces fields that do.
//
// The window has three pages of fields: the title block ("Ustawienia gry"), the start screen
// ("Paragraf startowy") and the paragraph shown ("Paragrafy"). Each page registers a reader that
// returns every value of its fields; after a load or a save the page's values are remembered, and
// the page is modified while its fields hold anything else. The comparison is exact: typing and
// then undoing back to the file's text leaves the page unchanged.
//
// mayReplace() is the only place that decides whether a command may go on over modified fields:
// it asks once, in Polish, "save, drop, or stay?", and saves through the page's save function on
// Yes. Every command that replaces fields (a pick in the selector, a number typed there, a map
// box opened, a finding opened, Add, Delete, New, Open, Exit, the close box) calls it first.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class EditorDialogs;
class QWidget;

namespace velmora::gui {

class UnsavedChanges : public QObject {
    Q_OBJECT
public:
    enum class Page { TitleBlock, Start, Paragraph };
    // What a command would replace: the paragraph shown only, or every page.
    enum class Stake { Paragraph, Everything };

    // The question is asked over `parent` through `dialogs`.
    UnsavedChanges(EditorDialogs& dialogs, QWidget* parent);

    // Follows the fields of `page`: `read` returns their values; a change of any of `fields`
    // (line edits, editable combo boxes, check boxes, plain text edits) updates the state.
    void watch(Page page, std::function<QStringList()> read, const QList<QWidget*>& fields);
    // The save of a page, used on Yes: whether it wrote. The title block and the start screen
    // share one save (Save writes both), registered for the title block. `canSave` says whether
    // the page has a place in the file now (a file is open; a paragraph number is shown): fields
    // that have none are not asked about.
    void setSave(Page page, std::function<bool()> canSave, std::function<bool()> save);
    // The number of the paragraph shown, named in the question.
    void setParagraphName(std::function<QString()> name);
    // What runs before the question is weighed: saves of the pages at `stake` still being
    // written end first, so that one that failed is asked about.
    void setBeforeAsking(std::function<void(Stake)> settle);

    // The fields of `page` now match the file (after a load or a successful save).
    void markUnchanged(Page page);
    void markAllUnchanged();
    // The fields of `page` are not in the file (their save failed): modified whatever they hold,
    // until the next load or successful save.
    void markNotSaved(Page page);
    bool isModified(Page page) const;
    // Compares every page again, after fields were set with their signals blocked.
    void recheck();
    bool anyModified() const;

    // Before a command replaces the fields at `stake`: true when it may go on (nothing modified,
    // or the author answered Yes and the save succeeded, or No), false when the author chose to
    // stay (Cancel, or a save that failed). While a question is open, a further call is refused
    // (false) without a second question.
    bool mayReplace(Stake stake);
    // Whether mayReplace(stake) would ask now: fields at `stake` are modified and have a place
    // in the file.
    bool wouldAsk(Stake stake) const;

signals:
    // Whether any page is modified, after it changed.
    void modifiedChanged(bool modified);

private:
    void update(Page page);
    // Whether `page` is modified and could be saved.
    bool atStake(Page page) const;
    static std::size_t index(Page page) { return static_cast<std::size_t>(page); }

    EditorDialogs& m_dialogs;
    QWidget* m_parent;
    std::array<std::function<QStringList()>, 3> m_read;
    std::array<std::function<bool()>, 3> m_canSave;
    std::array<std::function<bool()>, 3> m_save;
    std::array<QStringList, 3> m_saved;
    std::array<bool, 3> m_modified{};
    std::function<QString()> m_paragraphName;
    std::function<void(Stake)> m_beforeAsking;
    bool m_any = false;
    bool m_asking = false; // a question (or the save it led to) is under way
};

} // namespace velmora::gui
