#pragma once
// The usage statistics' test driver: the local form's kept records, which a test
// clears before the steps it checks.
#include "platform/kits/UsageStats.h"

namespace rwa {

class UsageStatsDriver : public LocalUsageStats {
    Q_OBJECT
public:
    UsageStatsDriver() = default;
    void clear() { clearRecords(); }
};

} // namespace rwa
