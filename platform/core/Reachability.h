#pragma once
// Network reachability monitor. Uses the system's network information where a
// backend is available; otherwise the network counts as reachable by Wi-Fi.
// Tests and the demo switch the status by hand with setStatus().
#include <QObject>
#include <functional>

namespace rwa {

class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    Q_ENUM(Status)

    static Reachability& shared();

    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return m_monitoring; }
    Status status() const { return m_status; }
    bool isReachable() const { return m_status == ReachableViaWWAN || m_status == ReachableViaWiFi; }

    // Called on every change while monitoring (and once when monitoring starts).
    void setStatusChangeHandler(std::function<void(Status)> handler) { m_handler = std::move(handler); }

    // Forces a status (tests, demo); a later system change overrides it.
    void setStatus(Status s);

signals:
    void statusChanged(rwa::Reachability::Status status);

private:
    void applySystemStatus();
    bool m_monitoring = false;
    bool m_systemBackend = false;
    Status m_status = Unknown;
    std::function<void(Status)> m_handler;
};

} // namespace rwa
