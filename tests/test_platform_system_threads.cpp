// The threads the app ends at its exit (the workers' pool, Qt's shared pool that
// Qt's painting scales pictures on, the transfer thread of the member lists) are gone
// when their end returns, their own ending included: the process never ends while one
// of them still releases its thread data, which the leak checker would report as lost.
#include "foundation/api/CKHttpCommunicateBodyThread.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SystemThreads.h"
#include "servicedouble/HttpLib.h"
#include "servicedouble/ServiceDouble.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace rwa;

namespace {

// A thread's own ending that takes a while: a per-thread value whose destructor, run
// by the C library after the thread's work has ended, sleeps before it says it is done.
struct SlowEnding {
    std::shared_ptr<std::atomic<bool>> done;
    ~SlowEnding()
    {
        if (!done) return;
        ::usleep(300 * 1000);
        done->store(true);
    }
};

struct Planted {
    std::shared_ptr<std::atomic<bool>> endingDone = std::make_shared<std::atomic<bool>>(false);
    std::atomic<qint64> threadId{0};
    QSemaphore ready;
};

// Runs on the thread to end: notes it and gives it the slow ending.
void plantSlowEnding(const std::shared_ptr<Planted>& planted)
{
    thread_local std::optional<SlowEnding> ending;
    if (!ending) ending.emplace(SlowEnding{planted->endingDone});
    planted->threadId = systemthreads::currentId();
    planted->ready.release();
}

struct ThreadCase {
    const char* what;
    std::function<void(std::shared_ptr<Planted>)> plant; // runs plantSlowEnding on the thread
    std::function<void()> end;                           // what the application's end runs
};

TEST(SystemThreads, EachThreadEndedAtTheApplicationsEndIsGoneWithItsOwnEnding)
{
    const ThreadCase cases[] = {
        {"the workers' pool", [](std::shared_ptr<Planted> p) { Scheduler::workers()->start([p] { plantSlowEnding(p); }); },
         [] { systemthreads::joinWorkerPools(); }},
        {"Qt's shared pool",
         [](std::shared_ptr<Planted> p) { QThreadPool::globalInstance()->start([p] { plantSlowEnding(p); }); },
         [] { systemthreads::joinWorkerPools(); }},
        {"the transfer thread",
         [](std::shared_ptr<Planted> p) {
             QMetaObject::invokeMethod(
                 CKHttpCommunicateBodyThread::shared().network(), [p] { plantSlowEnding(p); }, Qt::QueuedConnection);
         },
         [] { CKHttpCommunicateBodyThread::shared().stop(); }},
    };
    for (const ThreadCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto planted = std::make_shared<Planted>();
        c.plant(planted);
        ASSERT_TRUE(planted->ready.tryAcquire(1, 10000));
        const qint64 id = planted->threadId;
        ASSERT_NE(id, systemthreads::currentId());
        ASSERT_TRUE(systemthreads::isAlive(id));

        c.end();

        EXPECT_TRUE(planted->endingDone->load()) << "the end returned while the thread was still ending";
        EXPECT_FALSE(systemthreads::isAlive(id));
    }
}

TEST(SystemThreads, WaitingForThreadsThatAreGoneOrNeverEndReturnsInTime)
{
    // A thread that is gone: at once. This thread never ends while it waits: at the deadline.
    EXPECT_FALSE(systemthreads::isAlive(0));
    EXPECT_TRUE(systemthreads::waitUntilGone({0}, 0));
    EXPECT_TRUE(systemthreads::isAlive(systemthreads::currentId()));
    EXPECT_FALSE(systemthreads::waitUntilGone({systemthreads::currentId()}, 50));
}

// Background work keeps its share of the processor but does not take it from the main
// thread when it wakes: the workers' pool and the transfer thread run in the batch
// class, the thread that hands them work stays where it was.
TEST(SystemThreads, BackgroundThreadsRunInTheBatchClassAndTheMainThreadDoesNot)
{
    ASSERT_FALSE(Scheduler::shared().isVirtual());
    const int mainPolicy = ::sched_getscheduler(0);
    struct Seen {
        std::atomic<int> policy{-1};
        QSemaphore ready;
    };
    const struct {
        const char* what;
        std::function<void(std::shared_ptr<Seen>)> run;
    } cases[] = {
        {"work given to the scheduler's global queue",
         [](std::shared_ptr<Seen> s) {
             Scheduler::shared().global([s] {
                 s->policy = ::sched_getscheduler(0);
                 s->ready.release();
             });
         }},
        {"the transfer thread",
         [](std::shared_ptr<Seen> s) {
             QMetaObject::invokeMethod(
                 CKHttpCommunicateBodyThread::shared().network(),
                 [s] {
                     s->policy = ::sched_getscheduler(0);
                     s->ready.release();
                 },
                 Qt::QueuedConnection);
         }},
        {"the service double's server threads (it stands in for a server far away)",
         [](std::shared_ptr<Seen> s) {
             dbl::ServiceDouble server;
             server.onHandler("GET", "/policy", [s](const dbl::Request&) {
                 s->policy = ::sched_getscheduler(0);
                 s->ready.release();
                 return dbl::Reply::json("{}");
             });
             const int port = server.start();
             ASSERT_GT(port, 0);
             httplib::Client client("127.0.0.1", port);
             EXPECT_TRUE(client.Get("/policy"));
             server.stop();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto seen = std::make_shared<Seen>();
        c.run(seen);
        ASSERT_TRUE(seen->ready.tryAcquire(1, 10000));
        EXPECT_EQ(seen->policy.load(), SCHED_BATCH);
    }
    EXPECT_EQ(::sched_getscheduler(0), mainPolicy);
    EXPECT_NE(mainPolicy, SCHED_BATCH);
}

// Qt's shared pool is marked the same way, every thread of it, and keeps its threads:
// a thread made later, after one had expired, would run in the normal class again.
TEST(SystemThreads, APoolMarkedAsBackgroundRunsEachOfItsThreadsInTheBatchClassFromThenOn)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    pool.setExpiryTimeout(10); // would end an idle thread soon
    systemthreads::runPoolAsBackground(&pool, 10000);
    ::usleep(100 * 1000); // longer than the expiry the pool had

    // Every thread of the pool at once, each holding a task, says its class.
    struct Census {
        std::atomic<int> batch{0};
        QSemaphore arrived;
        QSemaphore release;
    };
    auto census = std::make_shared<Census>();
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start([census] {
            if (::sched_getscheduler(0) == SCHED_BATCH) ++census->batch;
            census->arrived.release();
            census->release.acquire();
        });
    ASSERT_TRUE(census->arrived.tryAcquire(pool.maxThreadCount(), 10000));
    census->release.release(pool.maxThreadCount());
    EXPECT_EQ(census->batch.load(), pool.maxThreadCount());
    EXPECT_NE(::sched_getscheduler(0), SCHED_BATCH); // the thread that asked stays as it was
    pool.waitForDone();
}

// Helper processes are lowered the steps asked below this process, their own children
// too, every thread of each; this process's threads keep theirs.
TEST(SystemThreads, ChildProcessesAndTheirChildrenAreLoweredAndThisProcessIsNot)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & wait")});
    ASSERT_TRUE(shell.waitForStarted(10000));
    const qint64 shellPid = shell.processId();
    // The shell's own child, once it is there.
    qint64 sleeper = 0;
    for (int i = 0; i < 500 && !sleeper; ++i) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(shellPid));
        if (children.open(QIODevice::ReadOnly)) sleeper = children.readAll().trimmed().split(' ').value(0).toLongLong();
        if (!sleeper) ::usleep(10 * 1000);
    }
    ASSERT_GT(sleeper, 0);
    const int own = ::getpriority(PRIO_PROCESS, 0);
    const int lower = std::min(19, own + 5);
    if (lower == own) GTEST_SKIP() << "this test runs at the lowest priority there is";

    EXPECT_GE(systemthreads::lowerChildProcesses(5), 2);

    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(shellPid)), lower);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(sleeper)), lower);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), own);
    // Lowered already: nothing more to do, and never raised back.
    EXPECT_EQ(systemthreads::lowerChildProcesses(1), 0);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(shellPid)), lower);
    ::kill(pid_t(sleeper), SIGKILL);
    shell.kill();
    shell.waitForFinished(10000);
}

// Qt's own thread for a network manager's HTTP work runs in the batch class from the
// manager's first reply on, as the app's other background threads do.
TEST(SystemThreads, ANetworkManagersHttpThreadJoinsTheBatchClassAfterItsFirstReply)
{
    dbl::ServiceDouble server;
    server.onHandler("GET", "/first", [](const dbl::Request&) { return dbl::Reply::json("{}"); });
    const int port = server.start();
    ASSERT_GT(port, 0);
    const QList<qint64> before = systemthreads::named(QByteArrayLiteral("QNetworkAccessM"));

    QNetworkAccessManager manager;
    systemthreads::markHttpThreadOf(&manager);
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/first").arg(port))));
    QDeadlineTimer deadline(10000);
    while (!reply->isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(reply->isFinished());
    reply->deleteLater();

    QList<qint64> made;
    for (qint64 id : systemthreads::named(QByteArrayLiteral("QNetworkAccessM")))
        if (!before.contains(id)) made.append(id);
    ASSERT_FALSE(made.isEmpty()) << "Qt made no thread of its own for the manager";
    auto allBatch = [&made] {
        return std::all_of(made.begin(), made.end(), [](qint64 id) { return ::sched_getscheduler(pid_t(id)) == SCHED_BATCH; });
    };
    while (!allBatch() && !deadline.hasExpired()) ::usleep(10 * 1000);
    EXPECT_TRUE(allBatch());
    server.stop();
}

} // namespace
