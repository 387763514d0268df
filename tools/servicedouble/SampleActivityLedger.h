// Who has joined which activity, shared by the activity pages (free joins, the
// detail's "activityPay") and the payment area (a settled charge joins its member).
// One ledger per sample world: world.area<ActivityLedger>().
#pragma once

#include <mutex>
#include <set>
#include <utility>

namespace rwa::dbl {

class ActivityLedger {
public:
    void markJoined(long long memberId, long long activityId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_joined.insert({memberId, activityId});
    }
    bool joined(long long memberId, long long activityId) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_joined.count({memberId, activityId}) > 0;
    }

    // Every (member, activity) joined, and a saved set put back (the world file).
    std::set<std::pair<long long, long long>> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_joined;
    }
    void replace(std::set<std::pair<long long, long long>> joined)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_joined = std::move(joined);
    }

private:
    mutable std::mutex m_mutex;
    std::set<std::pair<long long, long long>> m_joined;
};

} // namespace rwa::dbl
