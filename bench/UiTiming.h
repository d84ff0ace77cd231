// Timing of the UI thread for the benchmarks that drive a real window: how long the application
// works at a stretch without going back to its event loop, which is how long the window does not
// answer.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace velmora::bench {

// The application, timing the longest stretch the UI thread works without going back to wait
// for events: from the start of an event it handles (or its waking in an event loop) to the end
// of that outermost event or the loop's next wait, whichever comes first. A command that runs an
// event loop of its own while a thread does its slow part (Open) counts only what it does on the
// UI thread before and after; events handled inside that loop count each on their own.
class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(
                dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { endStretch(); },
                Qt::DirectConnection);
            QObject::connect(
                dispatcher, &QAbstractEventDispatcher::awake, this,
                [this] { m_busySince = Clock::now(); }, Qt::DirectConnection);
        }
    }
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ == 0 && !m_busySince)
            m_busySince = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        if (--m_depth == 0)
            endStretch();
        return handled;
    }
    static TimedApplication& get() {
        return *static_cast<TimedApplication*>(QCoreApplication::instance());
    }
    double takeLongest() { return std::exchange(m_longest, 0.0); }

private:
    using Clock = std::chrono::steady_clock;
    void endStretch() {
        if (!m_busySince)
            return;
        const std::chrono::duration<double, std::milli> took = Clock::now() - *m_busySince;
        m_longest = std::max(m_longest, took.count());
        m_busySince.reset();
    }

    int m_depth = 0;
    std::optional<Clock::time_point> m_busySince;
    double m_longest = 0;
};

} // namespace velmora::bench
