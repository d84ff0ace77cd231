/*
 * A single writer thread, started in the constructor, takes jobs in ticket order under m_mutex and
 * records each outcome. On the UI thread, deliver() matches those outcomes to m_pending by ticket
 * and calls each `done`. The waits block on m_changed until m_ended reaches the ticket and then
 * deliver directly, so a queued deliver may later find nothing left. The destructor sets
 * m_stopping, lets the thread finish the jobs still queued, and joins it.
 */
#include "SaveQueue.h"

#include "ProfileLines.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace velmora::gui {

// m_thread is declared last, so every other member is initialized before run() starts on the new
// thread.
SaveQueue::SaveQueue(QObject* parent) : QObject(parent), m_thread([this] { run(); }) {}

SaveQueue::~SaveQueue() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join(); // every write started is written first
}

std::uint64_t SaveQueue::start(Work work, Done done, std::vector<std::string> sections) {
    // Tickets start at 1, so 0 can mean "no write", both in m_ended and in waitForSection.
    const std::uint64_t ticket = ++m_last;
    const bool wasIdle = m_pending.empty();
    m_pending.emplace(ticket, Pending{std::move(done), std::move(sections)});
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{ticket, std::move(work)});
    }
    m_changed.notify_all();
    if (wasIdle)
        emit started();
    return ticket;
}

void SaveQueue::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A wake-up for stopping returns only once m_jobs is empty, so queued jobs still run.
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, and nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The lock is released during the write so start() can queue more jobs meanwhile.
        lock.unlock();
        std::exception_ptr error;
        try {
            job.work();
        } catch (...) {
            error = std::current_exception();
        }
        job.work = nullptr; // what it captured goes on this thread
        lock.lock();
        m_outcomes.push_back(Outcome{job.ticket, error});
        // Jobs end in ticket order, so m_ended >= t means every write up to t has ended.
        m_ended = job.ticket;
        m_changed.notify_all();
        if (!m_stopping)
            QMetaObject::invokeMethod(this, &SaveQueue::deliver, Qt::QueuedConnection);
    }
}

void SaveQueue::waitFor(std::uint64_t ticket) {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, ticket] { return m_ended >= ticket; });
    }
    deliver();
}

void SaveQueue::waitForAll() {
    waitFor(m_last);
}

void SaveQueue::waitForSection(std::string_view section) {
    std::uint64_t last = 0;
    // The loop keeps the highest matching ticket, and waiting for that ticket covers the earlier
    // ones too.
    for (const auto& [ticket, pending] : m_pending)
        if (std::any_of(pending.sections.begin(), pending.sections.end(),
                        [section](const std::string& s) { return velmora::sameName(s, section); }))
            last = ticket;
    if (last != 0)
        waitFor(last);
}

void SaveQueue::deliver() {
    std::vector<Outcome> outcomes;
    {
        const std::lock_guard lock(m_mutex);
        outcomes.swap(m_outcomes);
    }
    for (Outcome& outcome : outcomes) {
        const auto found = m_pending.find(outcome.ticket);
        if (found == m_pending.end())
            continue;
        Done done = std::move(found->second.done);
        // The entry is erased before the call, so busy() already counts this write as handed back
        // while `done` runs.
        m_pending.erase(found);
        // `done` may show a message box, whose event loop may hand back later outcomes.
        if (done)
            done(outcome.error);
    }
    // Emitted only when this call handed something back and nothing is pending any more.
    if (!outcomes.empty() && m_pending.empty())
        emit idle();
}

} // namespace velmora::gui
