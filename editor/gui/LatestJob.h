// Slow work of a page (reading a whole game file, checking it, laying out its map) run off the UI
// thread, so that the window answers while it runs.
//
// Jobs run one at a time on a thread of their own, in the order started. Only the latest job's
// result counts: starting a job drops any job still waiting, and the result of a job that was
// overtaken by a newer one is thrown away unseen. The result is handed back on the UI thread, to
// the `done` function given with the job, or, when the work threw, to the error function set once.
// Deleting the object waits for a running job and never calls back.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace velmora::gui {

class LatestJob : public QObject {
    Q_OBJECT
public:
    explicit LatestJob(QObject* parent = nullptr);
    ~LatestJob() override;

    // Runs `work()` off the UI thread; `done(result)` then runs on the UI thread if no newer job
    // was started meanwhile. `work` must not touch widgets nor anything the UI thread changes.
    template <class Work, class Done> void start(Work work, Done done) {
        using Result = decltype(work());
        const std::uint64_t ticket = ++m_latest;
        m_busy = true;
        m_pool.clear();
        m_pool.start([this, ticket, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<std::optional<Result>>();
            std::exception_ptr error;
            try {
                result->emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            QMetaObject::invokeMethod(
                this,
                [this, ticket, result, error, done = std::move(done)]() mutable {
                    if (!finish(ticket, error))
                        return;
                    done(std::move(**result));
                    emit finished();
                },
                Qt::QueuedConnection);
        });
    }

    // Forgets every job started so far: none of them calls back.
    void cancel();
    // Whether a job was started whose result has not been handed back yet.
    bool busy() const { return m_busy; }
    // What runs on the UI thread when a job's work threw.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler) {
        m_onError = std::move(handler);
    }

signals:
    // After the latest job's result (or error) was handed back.
    void finished();

private:
    // On the UI thread when a job ends: whether its result is wanted; an error is handed on here.
    bool finish(std::uint64_t ticket, const std::exception_ptr& error);

    QThreadPool m_pool;
    std::uint64_t m_latest = 0; // the ticket of the latest job started (UI thread only)
    bool m_busy = false;
    std::function<void(std::exception_ptr)> m_onError;
};

// Drops `object` on a pool thread when this is its last owner: freeing a large structure (a whole
// game's graph) on the UI thread would hold the window as long as the freeing takes.
template <class T> void releaseOffThread(std::shared_ptr<T> object) {
    if (!object || object.use_count() > 1)
        return; // another owner frees it, or nothing to free
    QThreadPool::globalInstance()->start(
        [object = std::move(object)]() mutable { object.reset(); });
}

// Runs `work()` on a thread of its own and returns what it returns (or throws what it threw),
// for slow work a command cannot go on without (Open reading a whole game). Meanwhile the UI
// thread paints and runs its timers, and the author's keys and clicks wait in the queue until the
// work is done: they reach the window as it is afterwards, never fields about to be replaced.
// `work` must not touch widgets nor anything the UI thread changes.
template <class Work> auto runWhileAnswering(Work work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

} // namespace velmora::gui
