// The one list of paragraph numbers behind the editor's drop-downs: the eight choice targets of
// the start screen and of the paragraph, and the paragraph selector. Refreshed from the game file's
// section names; replacing it never changes what a box shows.
#pragma once

#include <QObject>
#include <QStringList>
#include <string>
#include <vector>

class QComboBox;
class QStringListModel;

namespace velmora::gui {
class SwitchableList;
}

namespace velmora::editor {

class ParagraphNumbers : public QObject {
    Q_OBJECT
public:
    explicit ParagraphNumbers(QObject* parent = nullptr);
    ~ParagraphNumbers() override;

    // A choice's target drop-down: it lists the numbers, and none after hideFromTargets() until
    // the next refresh().
    void addTarget(QComboBox* box);
    // The paragraph selector: it keeps the list through hideFromTargets().
    void setSelector(QComboBox* box);

    // Replaces the list with the paragraph numbers among `sections` (EditorData's
    // paragraphList()); the text every box shows stays. Emits listReplaced().
    void refresh(const std::vector<std::string>& sections);
    // The same with the list made beforehand by listOf(), which may run off the UI thread.
    void refreshFromList(const QStringList& items);
    static QStringList listOf(const std::vector<std::string>& sections);
    // New: the target drop-downs show no list; the selector keeps it.
    void hideFromTargets();
    // The numbers as the last refresh left them.
    QStringList numbers() const;

    // Shows `text` in `box` as a command does, without its signals; the list's current item
    // follows the text, so that leaving the box reports no pick.
    static void showText(QComboBox* box, const QString& text);

signals:
    // After refresh(): the boxes showed other texts while their lists were replaced.
    void listReplaced();

private:
    QStringListModel* m_numbers = nullptr;
    velmora::gui::SwitchableList* m_targetList = nullptr;
    std::vector<QComboBox*> m_targets;
    QComboBox* m_selector = nullptr;
};

} // namespace velmora::editor
