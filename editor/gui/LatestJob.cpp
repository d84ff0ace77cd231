#include "LatestJob.h"

namespace velmora::gui {

LatestJob::LatestJob(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(1);
    // The thread stays for the next job a while, not for ever.
    m_pool.setExpiryTimeout(30000);
}

LatestJob::~LatestJob() {
    cancel();
    // A job still running posts its result to this object; the post is dropped with the object.
    m_pool.waitForDone();
}

void LatestJob::cancel() {
    ++m_latest;
    m_pool.clear();
    m_busy = false;
}

bool LatestJob::finish(std::uint64_t ticket, const std::exception_ptr& error) {
    if (ticket != m_latest)
        return false;
    m_busy = false;
    if (error) {
        if (m_onError)
            m_onError(error);
        emit finished();
        return false;
    }
    return true;
}

} // namespace velmora::gui
