#pragma once
// The one place every delay, timer and main-queue hop of the app goes through.
// In production the work runs on Qt timers of the main thread; tests switch the
// scheduler to a virtual clock and move time forward by hand, so no test ever
// waits for a real delay.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QThreadPool;

namespace rwa {

class Scheduler : public QObject {
    Q_OBJECT
public:
    using TaskId = quint64;
    using Task = std::function<void()>;

    static Scheduler& shared();

    // Runs `task` on the main queue after `delayMs` (0: the next turn of the loop).
    // With a `context`, the task is dropped when the context object is gone.
    TaskId after(qint64 delayMs, Task task, QObject* context = nullptr);
    TaskId async(Task task, QObject* context = nullptr) { return after(0, std::move(task), context); }
    // Runs `task` every `intervalMs` until cancelled.
    TaskId every(qint64 intervalMs, Task task, QObject* context = nullptr);
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const;

    // Runs `work` off the main thread (a worker pool; under the virtual clock it runs
    // inline), then `done` on the main queue.
    void global(Task work, Task done = {});
    // The global queue's workers: a pool of its own, as many threads as cores. Qt's
    // painting spreads large image scaling over the application's shared pool and waits
    // for it on the main thread, so long work must never queue there.
    static QThreadPool* workers();

    // Milliseconds on the scheduler's clock (real monotonic time or virtual time).
    qint64 nowMs() const;

    // --- virtual clock (tests) ---
    bool isVirtual() const { return m_virtual; }
    void setVirtual(bool on);
    // Moves virtual time forward by `ms`, running every task that falls due, in order.
    void advance(qint64 ms);
    // Runs the tasks that are due now (zero-delay hops), repeatedly, until none is left.
    void flush();
    size_t pendingCount() const;

private:
    Scheduler() = default;
    struct Entry {
        qint64 due = 0;
        qint64 interval = 0; // > 0 for repeating tasks
        Task task;
        QPointer<QObject> context;
        bool hasContext = false;
        QObject* timer = nullptr; // real mode
    };
    void runEntry(TaskId id);
    void startRealTimer(TaskId id, Entry& e, qint64 delay);

    bool m_virtual = false;
    qint64 m_virtualNow = 0;
    TaskId m_nextId = 1;
    std::map<TaskId, Entry> m_entries;
};

// Switches the shared scheduler to a virtual clock for the lifetime of the object.
class VirtualClock {
public:
    VirtualClock() { Scheduler::shared().setVirtual(true); }
    ~VirtualClock() { Scheduler::shared().setVirtual(false); }
    void advance(qint64 ms) { Scheduler::shared().advance(ms); }
    void flush() { Scheduler::shared().flush(); }
    qint64 now() const { return Scheduler::shared().nowMs(); }
};

} // namespace rwa
