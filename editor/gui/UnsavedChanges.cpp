#include "UnsavedChanges.h"

#include "EditorDialogs.h"
#include "FieldChange.h"

#include <QScopedValueRollback>
#include <QWidget>

namespace velmora::gui {

UnsavedChanges::UnsavedChanges(EditorDialogs& dialogs, QWidget* parent)
    : QObject(parent), m_dialogs(dialogs), m_parent(parent) {}

void UnsavedChanges::watch(Page page, std::function<QStringList()> read,
                           const QList<QWidget*>& fields) {
    m_read[index(page)] = std::move(read);
    const auto changed = [this, page] { update(page); };
    for (QWidget* field : fields)
        onFieldChange(field, this, changed);
    markUnchanged(page);
}

void UnsavedChanges::setSave(Page page, std::function<bool()> canSave, std::function<bool()> save) {
    m_canSave[index(page)] = std::move(canSave);
    m_save[index(page)] = std::move(save);
}

void UnsavedChanges::setParagraphName(std::function<QString()> name) {
    m_paragraphName = std::move(name);
}

void UnsavedChanges::markUnchanged(Page page) {
    const std::size_t i = index(page);
    m_saved[i] = m_read[i] ? m_read[i]() : QStringList();
    update(page);
}

void UnsavedChanges::setBeforeAsking(std::function<void(Stake)> settle) {
    m_beforeAsking = std::move(settle);
}

void UnsavedChanges::markNotSaved(Page page) {
    const std::size_t i = index(page);
    // One value more than the page's fields hold never matches them.
    m_saved[i] = m_read[i] ? m_read[i]() : QStringList();
    m_saved[i].append(QString());
    update(page);
}

void UnsavedChanges::markAllUnchanged() {
    for (Page page : {Page::TitleBlock, Page::Start, Page::Paragraph})
        markUnchanged(page);
}

bool UnsavedChanges::isModified(Page page) const {
    return m_modified[index(page)];
}

void UnsavedChanges::recheck() {
    for (Page page : {Page::TitleBlock, Page::Start, Page::Paragraph})
        update(page);
}

bool UnsavedChanges::anyModified() const {
    return m_any;
}

void UnsavedChanges::update(Page page) {
    const std::size_t i = index(page);
    m_modified[i] = m_read[i] && m_read[i]() != m_saved[i];
    const bool any = m_modified[0] || m_modified[1] || m_modified[2];
    if (any != m_any) {
        m_any = any;
        emit modifiedChanged(any);
    }
}

bool UnsavedChanges::atStake(Page page) const {
    const std::size_t i = index(page);
    const std::size_t saver = page == Page::Start ? index(Page::TitleBlock) : i;
    return m_modified[i] && m_canSave[saver] && m_canSave[saver]();
}

bool UnsavedChanges::wouldAsk(Stake stake) const {
    return atStake(Page::Paragraph) ||
           (stake == Stake::Everything && (atStake(Page::TitleBlock) || atStake(Page::Start)));
}

bool UnsavedChanges::mayReplace(Stake stake) {
    // One question at a time: a command that asks while the question's box is open (its event
    // loop runs) is refused, so the answer is always about the fields the box names.
    if (m_asking)
        return false;
    const QScopedValueRollback asking(m_asking, true);
    if (m_beforeAsking)
        m_beforeAsking(stake);
    const bool paragraph = atStake(Page::Paragraph);
    const bool title = stake == Stake::Everything && atStake(Page::TitleBlock);
    const bool start = stake == Stake::Everything && atStake(Page::Start);
    if (!paragraph && !title && !start)
        return true;

    QStringList parts;
    if (title)
        parts << QStringLiteral("w ustawieniach gry");
    if (start)
        parts << QStringLiteral("w paragrafie startowym");
    if (paragraph)
        parts << QStringLiteral("w paragrafie %1")
                     .arg(m_paragraphName ? m_paragraphName() : QString());
    QString list = parts.takeLast();
    if (!parts.isEmpty())
        list = parts.join(QStringLiteral(", ")) + QStringLiteral(" i ") + list;
    switch (m_dialogs.askSave(m_parent, QStringLiteral("Niezapisane zmiany"),
                              QStringLiteral("Zapisać zmiany %1?").arg(list))) {
    case EditorDialogs::SaveAnswer::Yes:
        if ((title || start) && !m_save[index(Page::TitleBlock)]())
            return false;
        if (paragraph && !m_save[index(Page::Paragraph)]())
            return false;
        return true;
    case EditorDialogs::SaveAnswer::No:
        return true;
    case EditorDialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace velmora::gui
