#pragma once
// The usage statistics' test driver: the local form's kept records, which a test
// clears before the steps it checks.
#include "platform/kits/UsageStats.h"

namespace rwa {

class UsageStatsDriver : public LocalUsageStats {
    Q_OBJECT
public:
    UsageStatsDriver() = default;
    void clear() { m_records.clear(); }
    // Back to a new launch's state: not started, nothing kept.
    void reset()
    {
        clear();
        m_appKey.clear();
        m_channel.clear();
        m_version.clear();
        m_started = m_disabled = m_log = false;
    }
};

} // namespace rwa
