// The activities of the service double: the list page by page, each activity's detail
// with whether the member has joined it (the shared ActivityLedger), and the free join.
//
// The sample activities cover the cases the client must tell apart: open and over,
// already joined, charges "0", "0.00", missing, "50" and "0.50", one without a cover,
// and one whose "Title" and "Content" carry scripts.
#pragma once

#include <string>

namespace rwa::dbl {

class SampleWorld;

void installActivityPages(SampleWorld& world);

// How many activities a page holds, and how many pages there are; later pages are empty.
constexpr int kActivitiesPerPage = 4;
constexpr int kActivityPages = 3;

// Ids of the sample activities worth naming.
struct SampleActivityIds {
    static constexpr long long kFree = 301;        // "Charge" "0"
    static constexpr long long kPaid = 302;        // "Charge" "50"
    static constexpr long long kOver = 303;        // ActivityType "0"
    static constexpr long long kHalfYuan = 304;    // "Charge" "0.50"
    static constexpr long long kZeroDecimal = 305; // "Charge" "0.00"
    static constexpr long long kNoCharge = 306;    // no "Charge"
    static constexpr long long kNoCover = 307;     // "CoverImgUrl" empty
    static constexpr long long kScripts = 308;     // scripts in "Title" and "Content"
    static constexpr long long kJoined = 309;      // the sample member has joined it
    static constexpr long long kOverJoined = 310;  // over, and joined
};

// The link a detail reply gives for sharing an activity.
std::string activityShareUrl(long long id);
// The cover path of an activity (relative to the image root); "" for the one without.
std::string activityCoverPath(long long id);

} // namespace rwa::dbl
