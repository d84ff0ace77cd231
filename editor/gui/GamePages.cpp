/*
 * Connects the three field pages to the open GameSession. The constructor registers each page's
 * snapshot with UnsavedChanges and tells it how to save the title block and the paragraph.
 * Commands read from the session into the pages and then mark those pages unchanged. Saves go
 * through save(), which counts pages as saved as soon as a write starts and marks them not saved
 * again if it fails. Session calls that can throw mostly run inside m_host.guard(), and keep()
 * tells the recovery after each change of saved state.
 */
#include "GamePages.h"

#include "EditorData.h"
#include "EditorHost.h"
#include "GameSession.h"
#include "GameText.h"
#include "ParagraphNumbers.h"
#include "ParagraphPage.h"
#include "RecoveryManager.h"
#include "SaveQueue.h"
#include "TitleBlockPages.h"

#include <memory>

namespace velmora::editor {

using velmora::gui::GameSession;
using velmora::gui::UnsavedChanges;
using Stake = UnsavedChanges::Stake;

GamePages::GamePages(GameSession& session, EditorHost& host, const Pages& pages, QWidget* window)
    : QObject(window), m_session(session), m_host(host), m_pages(pages) {
    m_unsaved = new UnsavedChanges(host.dialogs(), window);
    for (FieldPage* page :
         std::initializer_list<FieldPage*>{pages.settings, pages.start, pages.paragraph})
        m_unsaved->watch(
            page->kind(), [page] { return page->snapshot(); }, page->fields());
    // The question's save runs with wait set, so "Tak" answers only after the write has landed or
    // failed.
    m_unsaved->setSave(
        Page::TitleBlock, [this] { return m_session.isOpen(); },
        [this] { return saveTitleBlock(true); });
    m_unsaved->setSave(
        Page::Paragraph, [this] { return m_session.isOpen() && !m_session.shownSection().empty(); },
        [this] { return saveParagraph(true); });
    // Leaving the paragraph waits for its save; everything else waits for every save.
    m_unsaved->setBeforeAsking([this](Stake stake) {
        if (stake == Stake::Paragraph)
            m_session.waitForParagraphSave();
        else
            m_session.waitForAll();
    });
    m_unsaved->setParagraphName([this] { return m_session.shownParagraph(); });
    // The boxes showed other texts while their lists were replaced.
    connect(pages.numbers, &ParagraphNumbers::listReplaced, m_unsaved, &UnsavedChanges::recheck);
}

void GamePages::keep() {
    if (m_recovery)
        m_recovery->update();
}

void GamePages::show(const TitleBlock& titleBlock, const QStringList* numbers) {
    // Without a list of numbers (New) the drop-downs lose their lists and every page is cleared;
    // either way the values now shown become the unchanged baseline.
    if (numbers) {
        m_pages.settings->setValues(titleBlock);
        m_pages.start->setValues(titleBlock);
        m_pages.numbers->refreshFromList(*numbers);
    } else {
        m_pages.numbers
            ->hideFromTargets(); // the eight drop-downs lose their lists, the selector not
        for (FieldPage* page :
             std::initializer_list<FieldPage*>{m_pages.settings, m_pages.start, m_pages.paragraph})
            page->clear();
    }
    m_pages.paragraph->setSelectorText(QString());
    m_unsaved->markAllUnchanged();
}

void GamePages::create(const QString& path) {
    show(TitleBlock(), nullptr);
    m_session.open(path);
}

void GamePages::open(const QString& path) {
    // Reading before show() means a read that throws leaves the fields and the session as they
    // were.
    const GameSession::Contents read = GameSession::read(path);
    show(read.titleBlock, &read.numbers);
    m_session.open(path);
}

bool GamePages::select(const QString& number) {
    // Asking for the paragraph already shown returns true without a question, and false when that
    // "paragraph" is the empty number.
    if (number == m_session.shownParagraph())
        return !number.isEmpty();
    if (!m_session.isOpen() || number.isEmpty())
        return false;
    if (!m_unsaved->mayReplace(Stake::Paragraph))
        return false;
    m_pages.paragraph->setSelectorText(number);
    load(number);
    // Comparing afterwards covers a load whose error the guard caught, which leaves the previous
    // paragraph shown.
    return m_session.shownParagraph() == number;
}

void GamePages::selectorAsks(const QString& number, bool picked) {
    // "1" on the way to "15" is no answer to a question: it waits for the number to settle.
    if (!picked && number != m_session.shownParagraph() && m_unsaved->wouldAsk(Stake::Paragraph))
        return;
    typedOrPicked(number, picked);
}

void GamePages::selectorSettled(const QString& number) {
    typedOrPicked(number, false);
}

void GamePages::typedOrPicked(const QString& number, bool picked) {
    // Nothing to load: the author is still typing, or no file is open.
    if (!m_session.isOpen() || number.isEmpty())
        return;
    // Picking the shown paragraph while its fields are modified goes on to the question and
    // reloads it from the file; e.g. with paragraph 12 modified, picking 12 lets "Nie" bring back
    // the saved text.
    if (number == m_session.shownParagraph() &&
        (!picked || !m_unsaved->isModified(Page::Paragraph))) {
        m_pages.paragraph->setSelectorText(number);
        return;
    }
    if (!m_unsaved->mayReplace(Stake::Paragraph)) {
        // The selector names the paragraph still on screen.
        m_pages.paragraph->setSelectorText(m_session.shownParagraph());
        return;
    }
    m_pages.paragraph->setSelectorText(number);
    load(number);
}

void GamePages::load(const QString& number) {
    // The fields are filled before session.show(), so a read that throws leaves the session on the
    // paragraph it showed.
    m_host.guard([this, number] {
        if (!m_session.isOpen() || number.isEmpty())
            return;
        m_pages.paragraph->setValues(m_session.readParagraph(number));
        m_unsaved->markUnchanged(Page::Paragraph);
        m_session.show(number);
        keep();
    });
}

void GamePages::add(const QString& number) {
    m_session.add(number);
    refreshNumbers();
    m_pages.paragraph->setSelectorText(number);
    load(number);
}

void GamePages::erase(const QString& number) {
    m_session.erase(number);
    refreshNumbers();
    m_pages.paragraph->setSelectorText(QString());
    // Marking the paragraph unchanged keeps the question from asking about a section that is no
    // longer in the file.
    m_unsaved->markUnchanged(Page::Paragraph);
    keep();
}

bool GamePages::saveTitleBlock(bool wait) {
    bool saved = false;
    m_host.guard([this, wait, &saved] {
        if (!m_session.isOpen())
            return;
        // Both pages write into one TitleBlock, so a single save covers both and both are marked.
        TitleBlock t;
        m_pages.settings->values(t);
        m_pages.start->values(t);
        saved = save([this, &t](auto done) { return m_session.saveTitleBlock(t, done); },
                     {Page::TitleBlock, Page::Start},
                     QStringLiteral("Zapisano ustawienia gry i paragraf startowy"), wait);
    });
    return saved;
}

bool GamePages::saveParagraph(bool wait) {
    bool saved = false;
    m_host.guard([this, wait, &saved] {
        const QString number = m_session.shownParagraph();
        if (!m_session.isOpen() || number.isEmpty())
            return;
        const Paragraph fields = m_pages.paragraph->paragraph();
        saved = save([this, &fields](auto done) { return m_session.saveParagraph(fields, done); },
                     {Page::Paragraph}, QStringLiteral("Zapisano paragraf %1").arg(number), wait);
    });
    return saved;
}

bool GamePages::save(
    const std::function<std::uint64_t(std::function<void(std::exception_ptr)>)>& start,
    std::vector<Page> pages, const QString& message, bool wait) {
    // The flag is shared because the callback can run after save() has returned when it does not
    // wait.
    auto wrote = std::make_shared<bool>(false);
    // An entry that cannot stand in the file throws from start(), with the fields still unsaved.
    const std::uint64_t ticket = start([this, pages, message, wrote](std::exception_ptr error) {
        if (error) {
            // The rethrow inside the guard lets the host report the error, after which the pages
            // count as not saved again.
            m_host.guard([&error] { std::rethrow_exception(error); });
            for (Page page : pages)
                m_unsaved->markNotSaved(page);
            keep();
            return;
        }
        *wrote = true;
        m_host.showStatus(message);
        keep();
    });
    // This is reached only when start() did not throw; the pages count as saved from here, before
    // the write lands.
    for (Page page : pages)
        m_unsaved->markUnchanged(page);
    if (!wait)
        return true;
    m_session.saves().waitFor(ticket);
    return *wrote;
}

void GamePages::reload() {
    // Waiting for queued saves first means the values read below include them.
    m_session.waitForAll();
    m_host.guard([this] {
        if (!m_session.isOpen())
            return;
        const TitleBlock t = m_session.readTitleBlock();
        m_pages.settings->setValues(t);
        m_pages.start->setValues(t);
        m_unsaved->markUnchanged(Page::TitleBlock);
        m_unsaved->markUnchanged(Page::Start);
        refreshNumbers();
        const QString shown = m_session.shownParagraph();
        if (!shown.isEmpty()) {
            m_pages.paragraph->setValues(m_session.readParagraph(shown));
            m_unsaved->markUnchanged(Page::Paragraph);
        }
    });
    // The session is told of the rewrite even when the guard caught a read error.
    m_session.rewritten();
}

void GamePages::refreshNumbers() {
    m_pages.numbers->refresh(m_session.sections());
}

QString GamePages::gameName() const {
    TitleBlock t;
    // Taken from the settings page's fields, so an unsaved name is returned.
    m_pages.settings->values(t);
    return gui::fromGame(t.name);
}

} // namespace velmora::editor
