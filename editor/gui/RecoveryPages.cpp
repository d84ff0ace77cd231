#include "RecoveryPages.h"

#include "EditorDialogs.h"
#include "FieldPage.h"
#include "GameSession.h"
#include "ParagraphPage.h"
#include "RecoveryDialog.h"
#include "RecoveryManager.h"
#include "TGlowna.h"
#include "TitleBlockPages.h"

#include <algorithm>

namespace velmora::editor {

namespace {

using velmora::gui::GameSession;
using velmora::gui::RecoveryManager;
using Page = velmora::gui::UnsavedChanges::Page;

recovery::PageKind kindOf(Page page) {
    switch (page) {
    case Page::TitleBlock:
        return recovery::PageKind::Settings;
    case Page::Start:
        return recovery::PageKind::Start;
    case Page::Paragraph:
        break;
    }
    return recovery::PageKind::Paragraph;
}

// Lives as a child of the manager, which holds it by reference.
class PagesRecovery final : public QObject, public velmora::gui::RecoveryHost {
public:
    PagesRecovery(TGlowna& window, GameSession& session) : m_window(window), m_session(session) {}

    QString recoveryGamePath() const override { return m_session.path(); }

    std::vector<recovery::Page> modifiedPages() const override {
        std::vector<recovery::Page> pages;
        // The paragraph first: the offer names the pages in this order.
        const std::array<FieldPage*, 3> order = {m_window.paragraphPage(), m_window.settingsPage(),
                                                 m_window.startPage()};
        for (FieldPage* page : order) {
            if (!m_window.unsaved().isModified(page->kind()))
                continue;
            recovery::Page kept{kindOf(page->kind()), {}, {}};
            if (kept.kind == recovery::PageKind::Paragraph) {
                // Fields that show no paragraph of the file have no place to be saved to.
                if (m_session.shownSection().empty())
                    continue;
                kept.paragraph = m_session.shownParagraph().toStdString();
            }
            // A snapshot holds every value as the file writes it.
            const QStringList values = page->snapshot();
            for (qsizetype i = 0; i < values.size(); ++i)
                kept.fields.push_back(
                    {page->keys()[static_cast<std::size_t>(i)], values[i].toStdString(), {}});
            pages.push_back(std::move(kept));
        }
        return pages;
    }

    bool openGameForRecovery(const QString& gamePath) override {
        if (gamePath == m_session.path())
            return true;
        if (!m_window.mayReplaceFields())
            return false;
        // A game that is gone opens as a new one of that path: nothing is written until a save.
        m_window.openGameFile(gamePath);
        return m_session.path() == gamePath;
    }

    void applyRecoveredPage(const recovery::Page& page) override {
        FieldPage* target = nullptr;
        for (FieldPage* candidate : m_window.fieldPages())
            if (kindOf(candidate->kind()) == page.kind)
                target = candidate;
        if (page.kind == recovery::PageKind::Paragraph &&
            !m_window.selectParagraph(QString::fromStdString(page.paragraph)))
            return;
        QStringList values = target->snapshot();
        for (const recovery::Field& field : page.fields) {
            const auto& keys = target->keys();
            const auto at = std::find(keys.begin(), keys.end(), field.key);
            if (at == keys.end())
                continue;
            values[static_cast<qsizetype>(at - keys.begin())] = QString::fromStdString(field.value);
        }
        // The guard compares the fields with the file: what differs counts as modified.
        target->restore(values);
        m_window.unsaved().recheck();
    }

private:
    TGlowna& m_window;
    GameSession& m_session;
};

} // namespace

RecoveryManager* recoverPages(TGlowna& window, GameSession& session) {
    auto* host = new PagesRecovery(window, session);
    auto* manager = new RecoveryManager(*host, &window, &window);
    host->setParent(manager);
    manager->setAsker([&window](const RecoveryManager::Offer& offer) {
        velmora::gui::RecoveryDialog dialog(offer.text, offer.differences, &window);
        return window.dialogs().execDialog(&dialog) == QDialog::Accepted
                   ? RecoveryManager::Answer::Restore
                   : RecoveryManager::Answer::Discard;
    });
    // A copy that cannot be written leaves the typing in the fields: said, never in the way.
    QObject::connect(
        manager, &RecoveryManager::writeFailed, &window, [&window](const QString& message) {
            window.showStatus(
                QStringLiteral("Nie można zapisać kopii niezapisanych zmian: %1").arg(message));
        });
    QObject::connect(&session, &GameSession::opened, manager, &RecoveryManager::update);
    for (FieldPage* page : window.fieldPages())
        QObject::connect(page, &FieldPage::edited, manager, &RecoveryManager::noteEdit);
    return manager;
}

} // namespace velmora::editor
