#include "platform/core/Reachability.h"

#include "platform/core/Scheduler.h"

#include <QNetworkInformation>

namespace rwa {

Reachability& Reachability::shared()
{
    static Reachability* r = new Reachability();
    return *r;
}

void Reachability::applySystemStatus()
{
    auto* info = QNetworkInformation::instance();
    if (!info) return;
    Status s = ReachableViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        s = NotReachable;
        break;
    case QNetworkInformation::Reachability::Unknown:
        s = ReachableViaWiFi; // nothing known: do not claim the network is gone
        break;
    default:
        s = ReachableViaWiFi;
        break;
    }
    setStatus(s);
}

void Reachability::startMonitoring()
{
    if (m_monitoring) return;
    m_monitoring = true;
    if (qEnvironmentVariableIsEmpty("RWA_NO_SYSTEM_NETWORK_INFO") && !Scheduler::shared().isVirtual()) {
        m_systemBackend = QNetworkInformation::loadDefaultBackend()
                          || QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
    }
    const bool wasMonitoring = m_monitoring;
    m_monitoring = false; // report the first status once, below
    if (m_systemBackend && QNetworkInformation::instance()) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this] { if (m_monitoring) applySystemStatus(); });
        applySystemStatus();
    } else if (m_status == Unknown) {
        setStatus(ReachableViaWiFi);
    }
    m_monitoring = wasMonitoring;
    if (m_handler) m_handler(m_status);
}

void Reachability::stopMonitoring()
{
    m_monitoring = false;
    if (auto* info = QNetworkInformation::instance()) disconnect(info, nullptr, this, nullptr);
}

void Reachability::setStatus(Status s)
{
    if (s == m_status) return;
    m_status = s;
    emit statusChanged(s);
    if (m_monitoring && m_handler) m_handler(s);
}

} // namespace rwa
