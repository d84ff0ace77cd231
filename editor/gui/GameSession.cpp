#include "GameSession.h"

#include "FilePath.h"
#include "GameText.h"
#include "LatestJob.h"
#include "ParagraphNumbers.h"
#include "ProfileLines.h"
#include "SaveQueue.h"
#include "Stamp.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <memory>

namespace velmora::gui {

namespace ed = velmora::editor;

GameSession::GameSession(QObject* parent) : QObject(parent), m_saves(new SaveQueue(this)) {
    m_stamp = [] { return longStamp(QLocale(), QDateTime::currentDateTime()); };
}

GameSession::~GameSession() = default;

QString GameSession::shownParagraph() const {
    return fromGame(m_shown);
}

GameSession::Contents GameSession::read(const QString& path) {
    // A long game takes a while to read and parse: the window paints meanwhile.
    const std::string file = nativePath(path);
    return runWhileAnswering([file] {
        const ProfileStore store(file);
        return Contents{ed::readTitleBlock(store),
                        velmora::editor::ParagraphNumbers::listOf(store.ReadSections())};
    });
}

ed::TitleBlock GameSession::readTitleBlock() const {
    return ed::readTitleBlock(m_store);
}

ed::Paragraph GameSession::readParagraph(const QString& number) {
    const std::string section = toGame(number);
    m_saves->waitForSection(section); // a save of this paragraph still being written
    return ed::readParagraph(m_store, section);
}

std::vector<std::string> GameSession::sections() const {
    return m_store.ReadSections();
}

void GameSession::open(const QString& path) {
    m_saves->waitForAll(); // they write to the game open until now
    m_path = path;
    m_store.Create(nativePath(path));
    show(QString());
    emit opened(path);
}

void GameSession::show(const QString& number) {
    const std::string section = toGame(number);
    if (section == m_shown)
        return;
    m_shown = section;
    emit shownChanged(number);
}

std::uint64_t GameSession::saveTitleBlock(const ed::TitleBlock& fields, Done done) {
    if (!isOpen())
        return 0;
    return write(ed::titleBlockEntries(fields, toGame(m_stamp())), std::move(done));
}

std::uint64_t GameSession::saveParagraph(const ed::Paragraph& fields, Done done) {
    if (!isOpen() || m_shown.empty())
        return 0;
    m_paragraphSave = write(ed::paragraphEntries(m_shown, fields), std::move(done));
    return m_paragraphSave;
}

std::uint64_t GameSession::write(std::vector<ProfileEntry> entries, Done done) {
    // An entry that cannot stand in the file is refused now, before anything is queued.
    std::vector<std::string> sections;
    for (const ProfileEntry& e : entries) {
        profile_text::checkEntry(e.section, e.key, e.value);
        if (std::find(sections.begin(), sections.end(), e.section) == sections.end())
            sections.push_back(e.section);
    }
    const std::string path = m_store.path();
    return m_saves->start(
        [path, entries = std::move(entries)] { ProfileStore(path).WriteEntries(entries); },
        [this, done = std::move(done)](const std::exception_ptr& error) {
            done(error);
            if (!error)
                emit written();
        },
        std::move(sections));
}

void GameSession::waitForParagraphSave() {
    m_saves->waitFor(m_paragraphSave);
}

void GameSession::waitForAll() {
    m_saves->waitForAll();
}

bool GameSession::add(const QString& number) {
    if (!isOpen())
        return false;
    m_saves->waitForAll();
    // An existing paragraph is left as it is: writing "Text" would empty its text.
    const bool wrote = ed::addParagraph(m_store, toGame(number));
    if (wrote)
        emit written();
    return wrote;
}

void GameSession::erase(const QString& number) {
    if (!isOpen())
        return;
    m_saves->waitForAll();
    m_store.EraseSection(toGame(number));
    show(QString());
    emit written();
}

} // namespace velmora::gui
