#pragma once
// The reachability monitor's test driver: the status is whatever the test (or the
// demo) sets; monitoring starts reachable by Wi-Fi when nothing was set.
#include "platform/core/Reachability.h"

namespace rwa {

class ReachabilityDriver : public Reachability {
    Q_OBJECT
public:
    ReachabilityDriver() = default;

    void startMonitoring() override
    {
        if (!isMonitoring()) beginMonitoring(ReachableViaWiFi);
    }
    void stopMonitoring() override { endMonitoring(); }
    // The network changes to this status.
    void setStatus(Status s) { changeStatus(s); }
};

} // namespace rwa
