/*
 * Notes each key read, then answers at once or holds the callback; a held read sees the backend as
 * it stands when answered.
 */
#include "platform/kits/CredentialStoreDriver.h"

namespace rwa {

void CredentialStoreDriver::readFromBackend(const QString& key, ReadDone done)
{
    reads << key;
    if (holdReads) {
        m_held.append({key, std::move(done)});
        return;
    }
    done(backend.contains(key), backend.value(key));
}

void CredentialStoreDriver::answerReads()
{
    // The queue is emptied first, so a read held during these callbacks waits for the next call.
    const QList<QPair<QString, ReadDone>> held = std::exchange(m_held, {});
    for (const auto& [key, done] : held) done(backend.contains(key), backend.value(key));
}

} // namespace rwa
