// The game open in the editor: the path of its file, the profile store over it, the queue of the
// writes that land in it, the paragraph the fields of "Paragrafy" show (as the file's section
// name, Windows-1250 bytes) and the folder Build wrote to last. An object without widgets: the
// window, the pages and the tools ask it whether a game is open and what it holds, and follow its
// signals; a test drives it without a window.
//
// Reads wait for the writes they depend on; every write goes through the queue (SaveQueue.h), in
// the order started, or through the store. Errors of the store (velmora::ProfileError) leave the
// functions for the caller's guard, with the session as it was.
//
// A command that also changes fields does its reading here first, shows what it read, and then
// tells the session what is now open or shown (open(), create(), show()): the signals go out when
// the fields already show it, so whoever follows them (spelling, recovery, find, the preview, the
// fourth tab) sees the session and the fields agree.
#pragma once

#include "EditorData.h"
#include "ProfileStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace velmora::gui {

class SaveQueue;

class GameSession : public QObject {
    Q_OBJECT
public:
    // What Open reads of a game file: its title block and its list of paragraph numbers (as the
    // drop-downs list them, ParagraphNumbers::listOf).
    struct Contents {
        velmora::editor::TitleBlock titleBlock;
        QStringList numbers;
    };
    // The outcome of a write, on the UI thread: a null error when it is in the file.
    using Done = std::function<void(std::exception_ptr)>;

    explicit GameSession(QObject* parent = nullptr);
    // Waits for every write started (and hands back nothing).
    ~GameSession() override;

    // Whether a game is open (after New or Open); the one answer to that question.
    bool isOpen() const { return !m_path.isEmpty(); }
    // The game file's path; empty when none is open.
    QString path() const { return m_path; }
    velmora::ProfileStore& store() { return m_store; }
    const velmora::ProfileStore& store() const { return m_store; }
    SaveQueue& saves() { return *m_saves; }
    // The section whose fields "Paragrafy" shows, as the file names it; empty for none.
    const std::string& shownSection() const { return m_shown; }
    // The same as the author reads it.
    QString shownParagraph() const;
    // The folder Build or Publish wrote to last while the editor runs; where they start asking.
    QString& buildFolder() { return m_buildFolder; }
    // Where Save takes the "Data" stamp from; by default the locale's long date and time now.
    void setStampSource(std::function<QString()> stamp) { m_stamp = std::move(stamp); }

    // Reads `path` as Open does, off the UI thread while the window answers (after every write to
    // the game open until now). The session is not changed. Throws the store's ReadError.
    static Contents read(const QString& path);
    // The title block of the open game as the file holds it, with the editor's defaults.
    velmora::editor::TitleBlock readTitleBlock() const;
    // Paragraph `number` of the open game as the file holds it, after the writes of that section.
    velmora::editor::Paragraph readParagraph(const QString& number);
    // The file's section names.
    std::vector<std::string> sections() const;

    // New or Open made `path` the open game: nothing is shown of "Paragrafy" any more, and
    // shownChanged() (when something was shown) and opened() go out. New writes nothing: the file
    // is written by the first save.
    void open(const QString& path);
    // The fields of "Paragrafy" show paragraph `number` of the file now (empty: none);
    // shownChanged() when it changed.
    void show(const QString& number);

    // Save: the title block with the "Data" stamp now. Save paragraph: the fields of the
    // paragraph shown (nothing, 0, when none is shown or no game is open). Each writes off the UI
    // thread after the writes started before; an entry that cannot stand in the file throws
    // before anything starts. `done` gets the outcome, and on success written() follows. The
    // write's ticket.
    std::uint64_t saveTitleBlock(const velmora::editor::TitleBlock& fields, Done done);
    std::uint64_t saveParagraph(const velmora::editor::Paragraph& fields, Done done);
    // Blocks until the last Save paragraph has ended (its outcome handed back), or every write.
    void waitForParagraphSave();
    void waitForAll();

    // Add: paragraph `number` gets its empty text unless the file has it (then it is left as it
    // is), after every write started. Whether it wrote; written() when it did.
    bool add(const QString& number);
    // Delete: the section of paragraph `number` leaves the file, after every write started; the
    // fields show no paragraph then. written() follows.
    void erase(const QString& number);
    // The file changed behind the session (a replacement, Optimize): written() tells the others.
    void rewritten() { emit written(); }

signals:
    // A game was made the open one (New, Open): `path`.
    void opened(const QString& path);
    // The paragraph shown changed (empty: none).
    void shownChanged(const QString& number);
    // The session changed the file (Save, Save paragraph, Add when it wrote, Delete) or was told
    // it changed.
    void written();

private:
    std::uint64_t write(std::vector<velmora::ProfileEntry> entries, Done done);

    QString m_path;
    velmora::ProfileStore m_store;
    SaveQueue* m_saves = nullptr;
    std::string m_shown;
    QString m_buildFolder;
    std::uint64_t m_paragraphSave = 0; // the ticket of the last Save paragraph
    std::function<QString()> m_stamp;
};

} // namespace velmora::gui
