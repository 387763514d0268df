#include "app/RoadWaits.h"

#include "platform/core/ServiceReadiness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace rwa::roadwaits {

bool waitUntil(const std::function<bool()>& done, int ms, void (*pauseSpent)(qint64 ns))
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QElapsedTimer pause;
        pause.start();
        QThread::msleep(5);
        if (pauseSpent) pauseSpent(pause.nsecsElapsed());
    }
    return true;
}

bool waitForServiceStart()
{
    constexpr int kNoticeAfterMs = 20000;
    if (!waitUntil([] { return ServiceReadiness::isReady(); }, kNoticeAfterMs)) {
        std::fprintf(stderr, "the local service is still starting; waiting for it\n");
        while (!ServiceReadiness::isReady()) waitUntil([] { return ServiceReadiness::isReady(); }, kNoticeAfterMs);
    }
    return !ServiceReadiness::isUnavailable();
}

bool requestAndWait(const QString& path, const QVariantMap& params, int method, CKHttpCommunicate::SuccessFn onReply, int ms)
{
    // Shared with the callbacks, which may run after this call has returned.
    const auto answered = std::make_shared<bool>(false);
    CKHttpCommunicate::createRequest(
        path, params, method,
        [answered, onReply = std::move(onReply)](const QVariant& reply) {
            if (onReply) onReply(reply);
            *answered = true;
        },
        [answered](const NetworkError&) { *answered = true; });
    return waitUntil([answered] { return *answered; }, ms);
}

} // namespace rwa::roadwaits
