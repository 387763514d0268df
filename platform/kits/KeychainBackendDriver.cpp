/*
 * Logs each call and works on a map in memory, leaving the service name out of account: one key
 * under two services is one entry. Only reads wait for the lock; writes and removals take effect
 * at once.
 */
#include "platform/kits/KeychainBackendDriver.h"

#include <utility>

namespace rwa {

void KeychainBackendDriver::read(const QString&, const QString& key, QObject* context, ReadDone done)
{
    log << QStringLiteral("read ") + key;
    Held read{key, context, std::move(done)};
    if (locked) m_held.append(std::move(read));
    else answer(read);
}

void KeychainBackendDriver::unlock()
{
    locked = false;
    // The lock is lifted and the queue taken before the callbacks run, so one that reads again is
    // answered directly.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& read : held) answer(read);
}

void KeychainBackendDriver::answer(const Held& read)
{
    if (!read.context) return; // the reader is gone: its answer goes nowhere
    // Looked at when the answer is given, so a held read follows the state at unlock().
    if (failing) read.done(Result::Failed, QString());
    else if (entries.contains(read.key)) read.done(Result::Found, entries.value(read.key));
    else read.done(Result::NotFound, QString());
}

void KeychainBackendDriver::write(const QString&, const QString& key, const QString& value)
{
    log << QStringLiteral("write %1=%2").arg(key, value);
    entries.insert(key, value);
}

void KeychainBackendDriver::remove(const QString&, const QString& key)
{
    log << QStringLiteral("remove ") + key;
    entries.remove(key);
}

} // namespace rwa
