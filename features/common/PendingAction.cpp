#include "features/common/PendingAction.h"

#include "platform/core/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QVariant>

namespace rwa::pending {

namespace {

QHash<QString, qint64>& started()
{
    static QHash<QString, qint64> keys; // key -> when it was sent (the scheduler's clock)
    return keys;
}

} // namespace

QString keyOf(QObject* owner, const QString& what)
{
    static const char* const kSerial = "rwaPendingSerial";
    static qint64 next = 0;
    if (!owner) return what;
    // A serial of its own, not its address: a screen made after another one went may
    // stand at the same address.
    QVariant serial = owner->property(kSerial);
    if (!serial.isValid()) {
        serial = ++next;
        owner->setProperty(kSerial, serial);
    }
    return what + QLatin1Char('@') + QString::number(serial.toLongLong());
}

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
