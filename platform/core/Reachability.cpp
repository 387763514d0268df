/*
 * Holds the network status and passes each change to a signal and, while monitoring, to one
 * handler. The local form derives the status from the system's network information and falls back
 * to Wi-Fi when no backend loads. Callers get the monitor through a process-wide pointer, so
 * connections made to an earlier implementation stay with it after an install.
 */
#include "platform/core/Reachability.h"

#include "platform/core/Scheduler.h"

#include <QNetworkInformation>

namespace rwa {

namespace {
Reachability* g_installed = nullptr;
}

Reachability& Reachability::shared()
{
    return g_installed ? *g_installed : LocalReachability::instance();
}

void Reachability::install(Reachability* impl)
{
    g_installed = impl;
}

void Reachability::changeStatus(Status s)
{
    if (s == m_status) return;
    m_status = s;
    emit statusChanged(s);
    if (m_monitoring && m_handler) m_handler(s);
}

// A status that is already known wins over `initial`, so monitoring that starts again tells the
// handler the kept one.
void Reachability::beginMonitoring(Status initial)
{
    if (m_status == Unknown) changeStatus(initial); // not monitoring yet: reported once, below
    m_monitoring = true;
    if (m_handler) m_handler(m_status);
}

LocalReachability& LocalReachability::instance()
{
    static LocalReachability* r = new LocalReachability();
    return *r;
}

void LocalReachability::applySystemStatus()
{
    auto* info = QNetworkInformation::instance();
    if (!info) return;
    // Nothing known counts as reachable: do not claim the network is gone.
    changeStatus(info->reachability() == QNetworkInformation::Reachability::Disconnected ? NotReachable : ReachableViaWiFi);
}

void LocalReachability::startMonitoring()
{
    if (isMonitoring()) return;
    if (qEnvironmentVariableIsEmpty("RWA_NO_SYSTEM_NETWORK_INFO") && !Scheduler::shared().isVirtual()) {
        m_systemBackend =
            QNetworkInformation::loadDefaultBackend() || QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
    }
    if (m_systemBackend && QNetworkInformation::instance()) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this, [this] {
            if (isMonitoring()) applySystemStatus();
        });
        // Runs before beginMonitoring so that the system's answer replaces Unknown and the Wi-Fi
        // default below is not applied.
        applySystemStatus();
    }
    beginMonitoring(ReachableViaWiFi);
}

void LocalReachability::stopMonitoring()
{
    endMonitoring();
    // Dropped so that a later start does not stack a second connection.
    if (auto* info = QNetworkInformation::instance()) disconnect(info, nullptr, this, nullptr);
}

} // namespace rwa
