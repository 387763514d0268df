#include "platform/core/SystemThreads.h"

#include "platform/core/Scheduler.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThreadPool>

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rwa::systemthreads {

qint64 currentId()
{
    return qint64(::syscall(SYS_gettid));
}

bool runAsBackground()
{
    thread_local const bool taken = [] {
        sched_param param{};
        param.sched_priority = 0;
        return ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &param) == 0;
    }();
    return taken;
}

bool isAlive(qint64 id)
{
    const QByteArray path = "/proc/self/task/" + QByteArray::number(id);
    return ::access(path.constData(), F_OK) == 0;
}

bool waitUntilGone(const QList<qint64>& ids, int timeoutMs)
{
    // A blocking wait at the end of the process, as QThread::wait() is: the event loop
    // and the scheduler are gone by then.
    const QDeadlineTimer deadline(timeoutMs);
    for (qint64 id : ids) {
        while (isAlive(id)) {
            if (deadline.hasExpired()) return false;
            ::usleep(200);
        }
    }
    return true;
}

QList<qint64> named(const QByteArray& name)
{
    QList<qint64> ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) ids.append(task.toLongLong());
    }
    return ids;
}

void waitForEndingThreadsAtExit()
{
    static const bool once = [] {
        std::atexit([] {
            // The threads Qt makes and ends itself, by the names Qt gives them: by now
            // every one of them has been ended (the application is gone).
            QList<qint64> ending;
            for (const char* name : {"QNetworkAccessM", "Thread (pooled)", "rwa-bodies"}) ending += named(name);
            waitUntilGone(ending, 2000);
        });
        return true;
    }();
    (void)once;
}

void joinPool(QThreadPool* pool, int timeoutMs)
{
    if (!pool) return;
    const int threads = pool->maxThreadCount();
    struct Census {
        QMutex mutex;
        QList<qint64> ids;
        QSemaphore arrived;
        QSemaphore release;
    };
    auto census = std::make_shared<Census>();
    for (int i = 0; i < threads; ++i) {
        pool->start([census] {
            {
                QMutexLocker lock(&census->mutex);
                census->ids.append(currentId());
            }
            census->arrived.release();
            census->release.acquire();
        });
    }
    // Every thread holds one task of the census at once: each thread of the pool is in it.
    census->arrived.tryAcquire(threads, timeoutMs);
    census->release.release(threads);
    pool->waitForDone(timeoutMs);
    QList<qint64> ids;
    {
        QMutexLocker lock(&census->mutex);
        ids = census->ids;
    }
    waitUntilGone(ids, timeoutMs);
}

namespace {

// The highest niceness there is (the lowest priority).
constexpr int kLowestPriority = 19;

// The processes the threads of `pid` have started.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + QStringLiteral("/children"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& child : file.readAll().split(' '))
            if (const qint64 id = child.trimmed().toLongLong(); id > 0) children.append(id);
    }
    return children;
}

} // namespace

int lowerChildProcesses(int steps)
{
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    if (errno != 0) return 0;
    const int niceness = std::min(kLowestPriority, own + steps);
    int lowered = 0;
    QList<qint64> pending = childrenOf(::getpid());
    QSet<qint64> seen;
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        if (seen.contains(pid)) continue;
        seen.insert(pid);
        // The niceness is each thread's own: every thread of the process is given it.
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const id_t id = id_t(task.toULong());
            errno = 0;
            const int now = ::getpriority(PRIO_PROCESS, id);
            if (errno == 0 && now < niceness && ::setpriority(PRIO_PROCESS, id, niceness) == 0) ++lowered;
        }
        pending += childrenOf(pid);
    }
    return lowered;
}

int markAsBackground(const QList<qint64>& ids)
{
    int moved = 0;
    sched_param param{};
    param.sched_priority = 0;
    for (qint64 id : ids)
        if (::sched_getscheduler(pid_t(id)) == SCHED_OTHER && ::sched_setscheduler(pid_t(id), SCHED_BATCH, &param) == 0) ++moved;
    return moved;
}

void markHttpThreadOf(QNetworkAccessManager* manager)
{
    if (!manager) return;
    // The thread is there once a reply has finished.
    QObject::connect(
        manager, &QNetworkAccessManager::finished, manager,
        [] {
            // Qt names the thread "QNetworkAccessManager thread"; the system keeps 15 bytes of it.
            Scheduler::workers()->start([] {
                runAsBackground();
                markAsBackground(named(QByteArrayLiteral("QNetworkAccessM")));
            });
        },
        Qt::SingleShotConnection);
}

void runPoolAsBackground(QThreadPool* pool, int holdMs)
{
    if (!pool) return;
    // Threads that never expire: a thread made after this would miss the mark.
    pool->setExpiryTimeout(-1);
    const int threads = pool->maxThreadCount();
    struct Marks {
        std::atomic<int> arrived{0};
        QSemaphore release;
    };
    auto marks = std::make_shared<Marks>();
    // One task for each thread: each holds its thread until the last has come, which lets
    // them all go, so that no two run on one thread. Nobody else waits for them.
    for (int i = 0; i < threads; ++i) {
        pool->start([marks, threads, holdMs] {
            runAsBackground();
            if (++marks->arrived == threads) marks->release.release(threads - 1);
            else marks->release.tryAcquire(1, holdMs);
        });
    }
}

} // namespace rwa::systemthreads
