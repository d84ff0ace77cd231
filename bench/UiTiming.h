// Timing of the UI thread for the benchmarks that drive a real window: how long the application
// takes over each event it handles, which is how long the window does not answer.
#pragma once

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velmora::bench {

// The application, timing how long the UI thread takes over each event it handles (nested
// events inside the outermost one).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        m_longest = std::max(m_longest, took.count());
        --m_depth;
        return handled;
    }
    static TimedApplication& get() {
        return *static_cast<TimedApplication*>(QCoreApplication::instance());
    }
    double takeLongest() { return std::exchange(m_longest, 0.0); }

private:
    int m_depth = 0;
    double m_longest = 0;
};

} // namespace velmora::bench
