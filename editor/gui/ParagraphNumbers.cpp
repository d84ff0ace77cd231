/*
 * Keeps one QStringListModel of paragraph numbers behind every target drop-down and the selector.
 * Targets see it through a filter proxy that can hide every row at once, while the selector uses
 * the model directly and so keeps its items. refreshFromList saves each box's shown text, swaps
 * the list, shows the targets again and puts the texts back without signals, then emits
 * listReplaced. listOf builds the list from section names without touching any box.
 */
#include "ParagraphNumbers.h"

#include "EditorData.h"
#include "GameText.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStringListModel>

namespace velmora::gui {

// The list of paragraph numbers as the target drop-downs see it: the one list, or nothing after
// New has emptied their lists (the selector keeps the list itself).
class SwitchableList : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setShown(bool shown) {
        // Returning on no change spares a needless invalidateFilter and the view resets it causes.
        if (shown == m_shown)
            return;
        m_shown = shown;
        invalidateFilter();
    }

protected:
    // Accepts every row or none, so hiding empties the targets' lists without touching the source
    // model.
    bool filterAcceptsRow(int, const QModelIndex&) const override { return m_shown; }

private:
    bool m_shown = true;
};

} // namespace velmora::gui

namespace velmora::editor {

ParagraphNumbers::ParagraphNumbers(QObject* parent)
    : QObject(parent), m_numbers(new QStringListModel(this)),
      m_targetList(new gui::SwitchableList(this)) {
    m_targetList->setSourceModel(m_numbers);
}

ParagraphNumbers::~ParagraphNumbers() = default;

void ParagraphNumbers::addTarget(QComboBox* box) {
    box->setModel(m_targetList);
    m_targets.push_back(box);
}

void ParagraphNumbers::setSelector(QComboBox* box) {
    box->setModel(m_numbers);
    m_selector = box;
}

QStringList ParagraphNumbers::listOf(const std::vector<std::string>& sections) {
    const std::vector<std::string> list = paragraphList(sections);
    QStringList items;
    items.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& name : list)
        items.push_back(gui::fromGame(name));
    return items;
}

void ParagraphNumbers::refresh(const std::vector<std::string>& sections) {
    refreshFromList(listOf(sections));
}

void ParagraphNumbers::refreshFromList(const QStringList& items) {
    // The selector goes last, so texts.back() below is its saved text.
    std::vector<QComboBox*> boxes = m_targets;
    if (m_selector)
        boxes.push_back(m_selector);
    std::vector<QString> texts;
    texts.reserve(boxes.size());
    for (QComboBox* box : boxes)
        texts.push_back(box->currentText());
    // setStringList resets the model, which can change each box's current item and shown text; the
    // texts saved above put them back.
    m_numbers->setStringList(items);
    m_targetList->setShown(true);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker block(boxes[i]);
        // Index -1 first so no stale item stays current under the restored text; the blocker keeps
        // these changes from reaching listeners as edits or picks.
        boxes[i]->setCurrentIndex(-1);
        boxes[i]->setEditText(texts[i]);
    }
    // showText makes the selector's current item follow its text when the number is still listed.
    if (m_selector)
        showText(m_selector, texts.back());
    emit listReplaced();
}

void ParagraphNumbers::hideFromTargets() {
    m_targetList->setShown(false);
}

QStringList ParagraphNumbers::numbers() const {
    return m_numbers->stringList();
}

void ParagraphNumbers::showText(QComboBox* box, const QString& text) {
    const QSignalBlocker block(box);
    // Only a found, non-empty text moves the current item; otherwise the index stays as it was and
    // only the edit text changes.
    const int item = text.isEmpty() ? -1 : box->findText(text);
    if (item >= 0)
        box->setCurrentIndex(item);
    box->setEditText(text);
}

} // namespace velmora::editor
