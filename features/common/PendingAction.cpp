#include "features/common/PendingAction.h"

#include "platform/core/Scheduler.h"

#include <QHash>

namespace rwa::pending {

namespace {

QHash<QString, qint64>& started()
{
    static QHash<QString, qint64> keys; // key -> when it was sent (the scheduler's clock)
    return keys;
}

} // namespace

bool begin(const QString& key)
{
    const qint64 now = Scheduler::shared().nowMs();
    const auto it = started().constFind(key);
    if (it != started().constEnd() && now - it.value() < kHoldLimitMs) return false;
    started().insert(key, now);
    return true;
}

void end(const QString& key)
{
    started().remove(key);
}

} // namespace rwa::pending
