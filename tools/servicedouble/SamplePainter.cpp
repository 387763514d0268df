/*
 * Runs drawing work one job at a time on a single background thread and hands each result to the
 * caller that asked. A caller queues a packaged task, wakes the worker and blocks on the task's
 * future, so an exception thrown while drawing reaches that caller and does not end the worker.
 * One mutex guards the queue, the thread handle, its id and the stop flag; the worker releases it
 * while it draws a queued job.
 */
#include "servicedouble/SamplePainter.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace rwa::dbl {

namespace {

class Painter {
public:
    ~Painter() { stop(); }

    std::string draw(const std::function<std::string()>& work)
    {
        std::packaged_task<std::string()> job(work);
        std::future<std::string> done = job.get_future();
        {
            std::lock_guard lock(m_mu);
            // Queued from the painter thread itself, the job would wait for a worker that is busy
            // running its caller, so it runs inline.
            if (std::this_thread::get_id() == m_id) {
                job();
                return done.get();
            }
            if (!m_thread.joinable()) start();
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return done.get();
    }

    void stop()
    {
        // The handle is moved out under the lock, so a second stop() finds nothing to join. The
        // join happens without the lock because the worker needs it to empty the queue.
        std::thread thread;
        {
            std::lock_guard lock(m_mu);
            if (!m_thread.joinable() || std::this_thread::get_id() == m_id) return;
            m_stopping = true;
            thread.swap(m_thread);
        }
        m_wake.notify_all();
        thread.join();
        std::lock_guard lock(m_mu);
        m_stopping = false;
        m_id = {};
    }

    std::thread::id id()
    {
        std::lock_guard lock(m_mu);
        return m_id;
    }

private:
    // Under m_mu.
    void start()
    {
        m_thread = std::thread([this] { work(); });
        m_id = m_thread.get_id();
        // With an application object, the thread ends before it goes (a post routine
        // runs while the font database still stands); one started later ends at exit.
        if (QCoreApplication::instance()) qAddPostRoutine(&stopPainterThread);
    }

    void work()
    {
        std::unique_lock lock(m_mu);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            if (m_jobs.empty()) return; // stopped with nothing left to draw
            std::packaged_task<std::string()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mu;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<std::string()>> m_jobs;
    std::thread m_thread;
    std::thread::id m_id;
    bool m_stopping = false;
};

Painter& painter()
{
    static Painter p;
    return p;
}

} // namespace

std::string drawOnPainterThread(const std::function<std::string()>& draw)
{
    return painter().draw(draw);
}

std::thread::id painterThreadId()
{
    return painter().id();
}

void stopPainterThread()
{
    painter().stop();
}

} // namespace rwa::dbl
