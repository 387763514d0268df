#pragma once
// Network reachability monitor. Reachability is what the app calls;
// Reachability::shared() is the installed implementation, the local form
// (LocalReachability) when none is installed. Tests and demos install a
// ReachabilityDriver (ReachabilityDriver.h) and switch the status by hand.
#include <QObject>
#include <functional>

namespace rwa {

class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    Q_ENUM(Status)

    // The installed implementation; the local form when none is installed.
    static Reachability& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(Reachability* impl);

    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
    bool isMonitoring() const { return m_monitoring; }
    Status status() const { return m_status; }
    bool isReachable() const { return m_status == ReachableViaWWAN || m_status == ReachableViaWiFi; }

    // Called on every change while monitoring (and once when monitoring starts).
    void setStatusChangeHandler(std::function<void(Status)> handler) { m_handler = std::move(handler); }

signals:
    void statusChanged(rwa::Reachability::Status status);

protected:
    Reachability() = default;
    // A new status: statusChanged, and the handler while monitoring.
    void changeStatus(Status s);
    // Monitoring starts with `initial` (when nothing is known yet), told to the handler once.
    void beginMonitoring(Status initial);
    void endMonitoring() { m_monitoring = false; }

private:
    bool m_monitoring = false;
    Status m_status = Unknown;
    std::function<void(Status)> m_handler;
};

// The local form: the system's network information where a backend is available;
// otherwise the network counts as reachable by Wi-Fi.
class LocalReachability : public Reachability {
    Q_OBJECT
public:
    LocalReachability() = default;
    // The local form the app runs when no other implementation is installed.
    static LocalReachability& instance();

    void startMonitoring() override;
    void stopMonitoring() override;

private:
    void applySystemStatus();
    bool m_systemBackend = false;
};

} // namespace rwa
