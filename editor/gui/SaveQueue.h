// Writes to the game file (Save, Save paragraph, Optimize) run off the UI thread, so that a slow
// disk never holds the window: the author types on while the file is written.
//
// Writes run one at a time on a thread of their own, in the order started, and none is ever
// dropped: each carries what the author saved. The outcome of each is handed back on the UI
// thread, in order, to the `done` function given with it (a null error: it is in the file).
// Whoever must see the file as the writes leave it (a read of a section they change, a command
// that reads or copies the whole file, closing the window) waits for them first; waiting hands
// back the outcomes of the writes waited for before it returns. Deleting the queue waits for every
// write started and calls nothing back.
#pragma once

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora::gui {

class SaveQueue : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;
    using Done = std::function<void(std::exception_ptr)>;

    explicit SaveQueue(QObject* parent = nullptr);
    ~SaveQueue() override;

    // Runs `work()` after every write started before; `done(error)` then runs on the UI thread.
    // `sections` are the sections whose values the write changes (names as the file compares
    // them). `work` must not touch widgets nor anything the UI thread changes. Returns the write's
    // ticket.
    std::uint64_t start(Work work, Done done, std::vector<std::string> sections);

    // Whether a write was started whose outcome has not been handed back yet.
    bool busy() const { return !m_pending.empty(); }
    // Blocks until write `ticket` and every one before it ended, and hands back their outcomes.
    void waitFor(std::uint64_t ticket);
    // The same for every write started so far.
    void waitForAll();
    // The same for every write that changes `section`, and those before it.
    void waitForSection(std::string_view section);

signals:
    // After start() gave an idle queue a write: busy() from now on.
    void started();
    // After the outcome of the last pending write was handed back.
    void idle();

private:
    struct Job {
        std::uint64_t ticket;
        Work work;
    };
    struct Outcome {
        std::uint64_t ticket;
        std::exception_ptr error;
    };
    struct Pending {
        Done done;
        std::vector<std::string> sections;
    };

    void run();
    // On the UI thread: hands back every outcome that arrived, in order.
    void deliver();

    // UI thread only.
    std::uint64_t m_last = 0;
    std::map<std::uint64_t, Pending> m_pending;

    // Shared with the writer thread.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::vector<Outcome> m_outcomes;
    std::uint64_t m_ended = 0; // the ticket of the last write that ended
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace velmora::gui
