/*
 * Records each address that passed the checks, in order, even when scripted to answer that the
 * desktop refused it.
 */
#include "platform/kits/ExternalUrlKitDriver.h"

namespace rwa {

QList<QUrl> ExternalUrlKitDriver::calls() const
{
    QList<QUrl> out;
    for (const QUrl& url : m_opened)
        if (url.scheme() == QLatin1String("tel")) out << url;
    return out;
}

bool ExternalUrlKitDriver::deliver(const QUrl& url)
{
    m_opened << url;
    return m_takes;
}

} // namespace rwa
