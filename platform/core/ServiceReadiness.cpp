/*
 * Two flags hold the state: while starting, callbacks queue up in order; ready and unavailable
 * both release them, so isReady() is also true when the service is unavailable and a callback has
 * to ask isUnavailable() for itself.
 */
#include "platform/core/ServiceReadiness.h"

#include <QHostAddress>
#include <QList>
#include <utility>

namespace rwa {

namespace {
bool g_starting = false;
bool g_unavailable = false;
QList<std::function<void()>>& waiters()
{
    static auto* list = new QList<std::function<void()>>();
    return *list;
}
} // namespace

void ServiceReadiness::markStarting()
{
    g_starting = true;
    g_unavailable = false;
}

void ServiceReadiness::markUnavailable()
{
    g_unavailable = true;
    g_starting = false;
    // The flags are set and the list emptied first, so a waiter that calls whenReady() has its
    // function run at once instead of queued again.
    const QList<std::function<void()>> ready = std::exchange(waiters(), {});
    for (const auto& fn : ready) fn();
}

bool ServiceReadiness::isUnavailable()
{
    return g_unavailable;
}

bool ServiceReadiness::refuses(const QUrl& url)
{
    if (!g_unavailable) return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // Parses a literal address without a name lookup; a host name gives a null address and is not
    // refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void ServiceReadiness::markReady()
{
    g_unavailable = false;
    g_starting = false;
    // A waiter may make a new request: it goes out at once, after the earlier ones.
    const QList<std::function<void()>> ready = std::exchange(waiters(), {});
    for (const auto& fn : ready) fn();
}

bool ServiceReadiness::isReady()
{
    return !g_starting;
}

void ServiceReadiness::whenReady(std::function<void()> fn)
{
    if (!fn) return;
    if (isReady()) {
        fn();
        return;
    }
    waiters().append(std::move(fn));
}

} // namespace rwa
