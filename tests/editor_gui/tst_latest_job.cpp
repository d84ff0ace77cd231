// Work run off the UI thread: results come back on the UI thread, only the latest job's result
// counts, errors reach the error function, and a deleted runner never calls back.
#include "LatestJob.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using velmora::gui::LatestJob;

class TestLatestJob : public QObject {
    Q_OBJECT

private slots:
    void theResultComesBackOnTheUiThread() {
        LatestJob job;
        QThread* worker = nullptr;
        QThread* answered = nullptr;
        int value = 0;
        job.start(
            [&worker] {
                worker = QThread::currentThread();
                return 42;
            },
            [&](int result) {
                answered = QThread::currentThread();
                value = result;
            });
        QVERIFY(job.busy());
        QTRY_VERIFY(!job.busy());
        QCOMPARE(value, 42);
        QVERIFY(worker != nullptr);
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(answered, QThread::currentThread());
    }

    // Three jobs started at once: the first may already run, the second waits and is dropped;
    // only the third's result is handed back.
    void onlyTheLatestResultCounts() {
        LatestJob job;
        QSemaphore gate;
        std::vector<int> ran;
        std::vector<int> answered;
        job.start(
            [&] {
                gate.acquire();
                ran.push_back(1);
                return 1;
            },
            [&](int r) { answered.push_back(r); });
        job.start(
            [&] {
                ran.push_back(2);
                return 2;
            },
            [&](int r) { answered.push_back(r); });
        job.start(
            [&] {
                ran.push_back(3);
                return 3;
            },
            [&](int r) { answered.push_back(r); });
        gate.release();
        QTRY_VERIFY(!job.busy());
        QCOMPARE(answered, std::vector<int>{3});
        QVERIFY(std::find(ran.begin(), ran.end(), 2) == ran.end());
        QCOMPARE(ran.back(), 3);
    }

    void anErrorReachesTheErrorFunction() {
        LatestJob job;
        QSignalSpy finished(&job, &LatestJob::finished);
        std::string message;
        bool done = false;
        job.setErrorHandler([&](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                message = e.what();
            }
        });
        job.start([]() -> int { throw std::runtime_error("nie ma pliku"); },
                  [&](int) { done = true; });
        QTRY_VERIFY(!job.busy());
        QCOMPARE(message, std::string("nie ma pliku"));
        QVERIFY(!done);
        QCOMPARE(finished.count(), 1);
    }

    void aCancelledJobNeverCallsBack() {
        LatestJob job;
        bool done = false;
        job.start([] { return 1; }, [&](int) { done = true; });
        job.cancel();
        QVERIFY(!job.busy());
        // A job after the cancelled one still answers; the cancelled one, done by then, did not.
        int value = 0;
        job.start([] { return 2; }, [&](int r) { value = r; });
        QTRY_COMPARE(value, 2);
        QVERIFY(!done);
    }

    // Deleting the runner while its job runs waits for the job; its answer is dropped.
    void deletingWaitsAndDropsTheAnswer() {
        auto job = std::make_unique<LatestJob>();
        QSemaphore started;
        QSemaphore gate;
        bool finishedWork = false;
        bool done = false;
        job->start(
            [&] {
                started.release();
                gate.acquire();
                finishedWork = true;
                return 1;
            },
            [&](int) { done = true; });
        started.acquire();
        gate.release();
        job.reset();
        QVERIFY(finishedWork);
        QCoreApplication::processEvents();
        QVERIFY(!done);
    }
};

QTEST_GUILESS_MAIN(TestLatestJob)
#include "tst_latest_job.moc"
