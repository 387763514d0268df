#pragma once
// Holds the only thread of the scheduler's worker pool until released, so work sent to
// the global queue waits: a test sees what the main thread does alone.
#include <QSemaphore>
#include <QThreadPool>

#include "platform/core/Scheduler.h"
#include <memory>

namespace rwa::test {

class HeldPool {
public:
    HeldPool()
    {
        m_oldMax = Scheduler::workers()->maxThreadCount();
        Scheduler::workers()->setMaxThreadCount(1);
        Scheduler::workers()->start([gate = m_gate] { gate->acquire(); });
    }
    ~HeldPool()
    {
        release();
        Scheduler::workers()->waitForDone();
        Scheduler::workers()->setMaxThreadCount(m_oldMax);
    }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;
    void release()
    {
        if (m_released) return;
        m_released = true;
        m_gate->release();
    }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>(0);
    int m_oldMax = 0;
    bool m_released = false;
};

} // namespace rwa::test
