// The editor's crash recovery: keeps what the author typed and has not saved in the game's
// recovery file (Recovery.h), and offers it back after a crash.
//
// The window implements RecoveryHost and tells the manager what happens:
//  - noteEdit() on every change of a field: a snapshot is written when the author has paused
//    for delay() (3 seconds unless set);
//  - update() whenever pages stop or start being modified as a whole (another paragraph
//    loaded, a page saved, "Nie" in the unsaved-changes question, New, Open): it writes the
//    modified pages now, or removes the recovery file when none is modified;
//  - discard() at a normal exit, after the unsaved-changes question was answered;
//  - offer(gamePath) after a game was opened, and offerAtStart() when the editor starts
//    without one (every game of this user with a recovery file, newest first).
// A recovery file that this manager has not offered yet is never overwritten or removed, so the
// typing of a crashed session survives until the author has answered for it. The manager holds
// each copy it writes or answers for (recovery::Hold) while its game is the current one; a copy
// another live editor holds is neither offered nor touched, and the hold of an editor that died
// is gone with it, so its copy is offered.
//
// The offer asks through the asker (RecoveryDialog by default; tests hand in their own): Przywróć
// opens the game if needed and puts the values into the pages as modified, unsaved (the file
// stays until the next snapshot replaces it); Odrzuć removes the file. A copy whose pages the
// game already holds is removed without a question; pages saved with other text after the copy
// are offered with that said, never applied unasked.
#pragma once

#include "Recovery.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace velmora::gui {

// What the editor's window does for the recovery. Texts are UTF-8 in recovery::Field.
class RecoveryHost {
public:
    virtual ~RecoveryHost() = default;
    // The current game's path; empty when there is none.
    virtual QString recoveryGamePath() const = 0;
    // Every page whose fields differ from what was loaded or saved, with all its fields' values
    // now (key: the game file's key; a check box as "1"/"0", a target as its box's text). The
    // `saved` members are left empty: the manager reads them from the game file.
    virtual std::vector<recovery::Page> modifiedPages() const = 0;
    // Makes `gamePath` the current game: opened as Open opens it, or, when the file is gone, a
    // new game of that path. False when it could not be (or the author stayed where they were).
    virtual bool openGameForRecovery(const QString& gamePath) = 0;
    // Puts the page's values into its fields as typed, marked modified and unsaved; a paragraph
    // is selected first (or, when the file has no such section, its number typed in).
    virtual void applyRecoveredPage(const recovery::Page& page) = 0;
};

class RecoveryManager : public QObject {
    Q_OBJECT
public:
    enum class Answer { Restore, Discard };
    struct Offer {
        recovery::Snapshot snapshot;
        recovery::Assessment assessment;
        QString text;        // the question (recovery::offerText)
        QString differences; // recovery::differencesText
    };
    using Asker = std::function<Answer(const Offer& offer)>;

    // `dialogParent`: the window the default asker's dialog belongs to.
    RecoveryManager(RecoveryHost& host, QWidget* dialogParent, QObject* parent = nullptr);

    void setAsker(Asker asker) { m_asker = std::move(asker); }
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    int delay() const { return m_timer.interval(); }

    // Outcome of an offer.
    enum class Outcome { None, Restored, Discarded, Failed };

public slots:
    void noteEdit();
    void update();
    void discard();

public:
    Outcome offer(const QString& gamePath);
    Outcome offerAtStart();

signals:
    // A snapshot could not be written (the error's text); the typing is still in the fields.
    void writeFailed(const QString& message);
    // After a snapshot was written (tests, a status bar).
    void snapshotWritten(const QString& recoveryFile);

private:
    Outcome resolve(const recovery::Snapshot& snapshot, bool openGame);
    // Whether the manager may write or remove the recovery file of `gamePath`: it holds it, or
    // there is no such file and the hold could be taken now.
    bool owns(const QString& gamePath);
    // Whether the manager holds the copy of `gamePath`.
    bool holds(const QString& gamePath) const;
    // Takes the hold on the copy of `gamePath`; false when another live editor has it.
    bool take(const QString& gamePath);
    void release(const QString& gamePath);

    RecoveryHost& m_host;
    QPointer<QWidget> m_dialogParent;
    Asker m_asker;
    QTimer m_timer;
    // The copies this manager wrote or answered for, by recovery file.
    std::map<QString, std::unique_ptr<recovery::Hold>> m_holds;
    QString m_lastGame; // the game of the last update()
};

} // namespace velmora::gui
