#include "app/RoadWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace rwa::roadwaits {

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool requestAndWait(const QString& path, const QVariantMap& params, int method,
                    CKHttpCommunicate::SuccessFn onReply, int ms)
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
