/*
 * Keeps pending tasks in a map keyed by rising id and runs them from one of two clocks. In real
 * mode each entry has its own QTimer that calls runEntry; in virtual mode advance picks the due
 * entries and calls the same runEntry. Work for other threads goes through global, whose
 * completion comes back as a zero-delay task. Switching clocks drops what is pending, so the mode
 * is set before tasks are scheduled.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/SystemThreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <vector>

namespace rwa {

namespace {
// How long the end of the application waits for the workers' threads.
constexpr int kJoinTimeoutMs = 10000;

// The workers' threads end with the application, not after it (see joinWorkerPools).
void joinWorkerThreadsAtExit()
{
    static const bool once = [] {
        qAddPostRoutine([] { systemthreads::joinWorkerPools(); });
        return true;
    }();
    (void)once;
}

// The workers' pool, once made.
QThreadPool* g_workers = nullptr;

QElapsedTimer& monotonic()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

Scheduler& Scheduler::shared()
{
    static Scheduler* s = [] {
        joinWorkerThreadsAtExit();
        return new Scheduler();
    }();
    return *s;
}

qint64 Scheduler::nowMs() const
{
    return m_virtual ? m_virtualNow : monotonic().elapsed();
}

Scheduler::TaskId Scheduler::after(qint64 delayMs, Task task, QObject* context)
{
    if (!task) return 0;
    const TaskId id = m_nextId++;
    Entry e;
    e.due = nowMs() + std::max<qint64>(0, delayMs);
    e.task = std::move(task);
    e.context = context;
    // A QPointer is null both when no context was given and when the context has died; this flag
    // tells the two apart for runEntry.
    e.hasContext = context != nullptr;
    auto& stored = m_entries.emplace(id, std::move(e)).first->second;
    if (!m_virtual) startRealTimer(id, stored, std::max<qint64>(0, delayMs));
    return id;
}

Scheduler::TaskId Scheduler::every(qint64 intervalMs, Task task, QObject* context)
{
    if (!task) return 0;
    // An interval of 0 marks a one-shot entry, so a repeating task gets at least 1 ms.
    const qint64 interval = std::max<qint64>(1, intervalMs);
    const TaskId id = m_nextId++;
    Entry e;
    e.due = nowMs() + interval;
    e.interval = interval;
    e.task = std::move(task);
    e.context = context;
    e.hasContext = context != nullptr;
    auto& stored = m_entries.emplace(id, std::move(e)).first->second;
    if (!m_virtual) startRealTimer(id, stored, interval);
    return id;
}

void Scheduler::startRealTimer(TaskId id, Entry& e, qint64 delay)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(e.interval == 0);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(int(std::min<qint64>(delay, INT_MAX)));
    connect(timer, &QTimer::timeout, this, [this, id] { runEntry(id); });
    e.timer = timer;
    timer->start();
}

void Scheduler::cancel(TaskId id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    if (it->second.timer) it->second.timer->deleteLater();
    m_entries.erase(it);
}

bool Scheduler::isScheduled(TaskId id) const
{
    return m_entries.count(id) > 0;
}

void Scheduler::runEntry(TaskId id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    Entry& e = it->second;
    if (e.hasContext && !e.context) {
        cancel(id);
        return;
    }
    Task task = e.task; // copy: the task may cancel itself
    if (e.interval > 0) {
        // Counted from the previous due time, not from now: with an interval of 100 started at 0,
        // advance(250) runs the task at 100 and 200 and leaves 300 due.
        e.due += e.interval;
    } else {
        if (e.timer) e.timer->deleteLater();
        // Erased before the task runs, so inside it isScheduled(id) is already false; `e` is
        // invalid from here on.
        m_entries.erase(it);
    }
    task();
}

QThreadPool* Scheduler::workers()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setObjectName(QStringLiteral("rwa-workers"));
        joinWorkerThreadsAtExit();
        g_workers = p;
        return p;
    }();
    return pool;
}

// Here, beside the pool it joins.
void systemthreads::joinWorkerPools()
{
    // g_workers is read instead of calling workers(), which would create the pool at exit when
    // nothing had used it.
    systemthreads::joinPool(g_workers, kJoinTimeoutMs);
    systemthreads::joinPool(QThreadPool::globalInstance(), kJoinTimeoutMs);
}

void Scheduler::global(Task work, Task done)
{
    if (m_virtual) {
        if (work) work();
        if (done) after(0, std::move(done));
        return;
    }
    QPointer<Scheduler> self(this);
    workers()->start([self, work = std::move(work), done = std::move(done)]() mutable {
        systemthreads::runAsBackground();
        if (work) work();
        if (done && self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, done] {
                    // after() creates a QTimer and changes the map, so it is called on the
                    // scheduler's thread, not on the worker's.
                    if (self) self->after(0, done);
                },
                Qt::QueuedConnection);
    });
}

void Scheduler::setVirtual(bool on)
{
    if (on == m_virtual) return;
    // Pending work does not carry over between clocks.
    for (auto& [id, e] : m_entries)
        if (e.timer) e.timer->deleteLater();
    // Ids keep counting across the switch, so a late timeout from an old timer finds no entry
    // instead of hitting a new one.
    m_entries.clear();
    m_virtual = on;
    m_virtualNow = 0;
}

void Scheduler::advance(qint64 ms)
{
    if (!m_virtual) return;
    const qint64 target = m_virtualNow + std::max<qint64>(0, ms);
    // Searched afresh each round because a task may add or cancel entries: in advance(100) from 0,
    // a task at 30 that calls after(50) has its follow-up run at 80 in the same call.
    for (;;) {
        // earliest due task within the target, ties in scheduling order
        TaskId best = 0;
        qint64 bestDue = 0;
        for (const auto& [id, e] : m_entries) {
            if (e.due <= target && (best == 0 || e.due < bestDue)) {
                best = id;
                bestDue = e.due;
            }
        }
        if (best == 0) break;
        if (bestDue > m_virtualNow) m_virtualNow = bestDue;
        runEntry(best);
    }
    m_virtualNow = target;
}

void Scheduler::flush()
{
    advance(0);
}

size_t Scheduler::pendingCount() const
{
    return m_entries.size();
}

} // namespace rwa
