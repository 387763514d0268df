#pragma once
// Qt's threads are detached from the system's own: QThread::wait() and
// QThreadPool::waitForDone() return once a thread's work has ended, while the thread
// still runs its own ending (the C library's per-thread destructors, Qt's release of the
// thread's data among them). A process that ends in that moment leaves that data held
// only by a thread on its way out, and the leak checker reports it as lost (152 bytes
// made inside Qt Core). A thread the app ends at its exit is therefore waited for until
// the system has removed it.
#include <QList>
#include <QtGlobal>

class QNetworkAccessManager;
class QThreadPool;

namespace rwa::systemthreads {

// The system's id of the calling thread.
qint64 currentId();
// True while `id` is a thread of this process.
bool isAlive(qint64 id);
// Waits until none of `ids` is a thread of this process any more, at most `timeoutMs`;
// true when all are gone.
bool waitUntilGone(const QList<qint64>& ids, int timeoutMs);

// Ends every thread of `pool` (its queued work runs first) and waits until the system
// has removed them. Each thread of the pool is found by holding it with a task of its
// own until the pool runs as many at once as it may (threads it had not made yet are
// made for that and ended with the rest).
void joinPool(QThreadPool* pool, int timeoutMs);

// Marks the calling thread as background work (the system's batch class): it keeps its
// share of the processor, but its wake-ups no longer take the processor from the thread
// that was running, so a worker the main thread hands a piece of work to does not stall
// the main thread's turn on a machine with few cores. Each thread once; true when taken.
bool runAsBackground();

// Marks every thread of `pool` as background work (runAsBackground) and keeps them for
// the process's life, so none is made later without the mark. Meant for Qt's shared pool:
// the raster engine splits a large fill or scale among its threads and waits for them,
// and each wake-up of a normal thread took the core from the main thread in the middle of
// its paint. Returns at once: a task on each thread of the pool marks it, the tasks
// holding their threads (at most `holdMs`) until all have come.
void runPoolAsBackground(QThreadPool* pool, int holdMs);

// Gives every thread of this process's child processes, and of theirs, a niceness at
// least `steps` above this process's own (at most the lowest there is): a lower share
// of a busy processor than this process's threads. A process they start later takes it
// from its parent. For helper processes that work in the background of the window (the
// web engine's): they keep an idle processor to themselves but yield a busy one to the
// main thread. Returns the threads changed.
int lowerChildProcesses(int steps);

// Moves the threads `ids` (of this process) into the batch class, as runAsBackground
// does for the calling thread. Returns how many it moved.
int markAsBackground(const QList<qint64>& ids);

// Qt makes a thread of its own for each network manager's HTTP work ("QNetworkAccessManager
// thread"), in the normal class: its wake-ups took the core from the main thread as the
// main thread sent a request. Called as a manager is made, this moves that thread into
// the batch class once the manager's first reply has finished (on a worker; nobody
// waits for it).
void markHttpThreadOf(QNetworkAccessManager* manager);

// The ids of this process's threads whose system name (at most 15 bytes) is `name`.
QList<qint64> named(const QByteArray& name);

// At the process's exit (after the application and the statics made after this call
// are gone, before the leak check), waits until no thread that Qt ended is still ending:
// the network managers' threads, the pools' and the transfer thread, whoever ended them.
// Called first thing in main.
void waitForEndingThreadsAtExit();

// Joins, as joinPool does, the scheduler's workers (once made) and Qt's shared pool,
// which Qt's painting scales large pictures on. Runs at the application's end (a post
// routine the scheduler adds); a later use of a pool makes new threads.
void joinWorkerPools();

} // namespace rwa::systemthreads
