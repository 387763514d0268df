/*
 * Runs the app's event loop in short rounds until a condition holds or a deadline passes. The
 * timed waits end in runUntil: waitUntil first stretches its limit by patience(), while runFor
 * passes a condition that is never true and so uses its full time. requestAndWait polls a flag
 * that its callbacks set, and waitForServiceStart repeats waitUntil for as long as the start
 * lasts.
 */
#include "app/RoadWaits.h"

#include "platform/core/ServiceReadiness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace rwa::roadwaits {

namespace {

double patience()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("RWA_ROAD_PATIENCE").toDouble(&ok);
    // Text that is no number, or a factor of 1 or less, gives 1. A factor of 3 turns a wait of
    // 2000 ms into 6000, and 50 is cut to 20.
    return ok && factor > 1 ? std::min(factor, 20.0) : 1.0;
}

bool runUntil(const std::function<bool()>& done, QDeadlineTimer deadline, void (*pauseSpent)(qint64 ns))
{
    while (!done()) {
        // Asks once more, since the condition may have come true after the loop's own check.
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QElapsedTimer pause;
        pause.start();
        QThread::msleep(5);
        if (pauseSpent) pauseSpent(pause.nsecsElapsed());
    }
    return true;
}

} // namespace

bool waitUntil(const std::function<bool()>& done, int ms, void (*pauseSpent)(qint64 ns))
{
    return runUntil(done, QDeadlineTimer(qint64(ms * patience())), pauseSpent);
}

void runFor(int ms, void (*pauseSpent)(qint64 ns))
{
    runUntil([] { return false; }, QDeadlineTimer(ms), pauseSpent);
}

bool waitForServiceStart()
{
    constexpr int kNoticeAfterMs = 20000;
    if (!waitUntil([] { return ServiceReadiness::isReady(); }, kNoticeAfterMs)) {
        std::fprintf(stderr, "the local service is still starting; waiting for it\n");
        while (!ServiceReadiness::isReady()) waitUntil([] { return ServiceReadiness::isReady(); }, kNoticeAfterMs);
    }
    // The loop also ends for a start that failed, so the outcome is asked separately.
    return !ServiceReadiness::isUnavailable();
}

bool requestAndWait(const QString& path, const QVariantMap& params, int method, CKHttpCommunicate::SuccessFn onReply, int ms)
{
    // Shared with the callbacks, which may run after this call has returned.
    const auto answered = std::make_shared<bool>(false);
    CKHttpCommunicate::createRequest(
        path, params, method,
        [answered, onReply = std::move(onReply)](const QVariant& reply) {
            // Handled before the mark is set, so a wait that ends on a reply finds onReply's work
            // done.
            if (onReply) onReply(reply);
            *answered = true;
        },
        [answered](const NetworkError&) { *answered = true; });
    return waitUntil([answered] { return *answered; }, ms);
}

} // namespace rwa::roadwaits
