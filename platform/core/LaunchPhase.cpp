/*
 * Queues start-up work while a hold is on, then releases it as one batch when the first frame is
 * marked or the guard timer fires, whichever comes first.
 */
#include "platform/core/LaunchPhase.h"

#include "platform/core/Scheduler.h"

#include <QList>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <utility>

namespace rwa {

namespace {
struct Held {
    std::function<void()> work;
    QPointer<QObject> context;
    // Tells work given without a context, which still runs, from work whose context has died: the
    // pointer is null in both.
    bool hasContext = false;
};
bool g_holding = false;
Scheduler::TaskId g_guard = 0;
QList<Held>& held()
{
    static auto* list = new QList<Held>();
    return *list;
}
} // namespace

void LaunchPhase::holdUntilFirstFrame()
{
    if (g_holding) return;
    g_holding = true;
    g_guard = Scheduler::shared().after(kFirstFrameGuardMs, [] { markFirstFrame(); });
}

bool LaunchPhase::isHolding()
{
    return g_holding;
}

void LaunchPhase::markFirstFrame()
{
    if (!g_holding) return;
    g_holding = false;
    if (g_guard) Scheduler::shared().cancel(std::exchange(g_guard, 0));
    // After the frame: on the next turn of the main queue, in the order held.
    Scheduler::shared().async([work = std::exchange(held(), {})] {
        // Each context is checked just before its work, so an entry that deletes a later one's
        // context drops that one.
        for (const Held& h : work)
            if (!h.hasContext || h.context) h.work();
    });
}

void LaunchPhase::afterFirstFrame(std::function<void()> work, QObject* context)
{
    if (!work) return;
    if (!g_holding) {
        work();
        return;
    }
    held().append({std::move(work), context, context != nullptr});
}

void LaunchPhase::writeFirstFrameStamp()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first frame out at %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    // Into a pipe, output is block-buffered: unflushed, the line could wait until exit.
    std::fflush(stdout);
}

} // namespace rwa
