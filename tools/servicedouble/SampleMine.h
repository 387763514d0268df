// The "我的" area of the service double: the member's own summary, the account
// state, log-out, the basic data with its code lists, the mate criteria, the hobbies
// and sports, the introduction, feedback and the privacy level. Every member keeps
// its own copy of each record in the sample world, made from the seed on first use;
// a save changes what later loads return.
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

void installMineSamples(SampleWorld& world);

// --- test and demo hooks ---
// The content ids the summary names for the newest restaurant, dating tip, success
// story and media report ("RestaurantID" ...).
struct MineContentIds {
    long long restaurant = 5;
    long long datingTips = 3;
    long long successStory = 8;
    long long mediaCoverage = 0;
};
// What the summary says beyond the stored records. Its "PhotoApproveStatus" is the
// review of the album's cover photo (SamplePhotos.h).
struct MineSummary {
    int photoCount = 4; // verified photos ("PhotoCount" of the privacy reply)
    long long matchmakerCount = 3;
    std::string latestActivities = "夏日游艇派对";
    MineContentIds ids;
};
MineSummary mineSummary(SampleWorld& world, long long memberId);
void setMineSummary(SampleWorld& world, long long memberId, const MineSummary& summary);

// The stored records as compact JSON objects.
std::string mineBaseInfoJson(SampleWorld& world, long long memberId);
std::string mineMateJson(SampleWorld& world, long long memberId);
// The basic data as a profile shows it (names in place of codes), with "Interest" and
// "LikeSports" as "name|icon" entries joined by "," and the introduction as "Remarks".
std::string mineProfileJson(SampleWorld& world, long long memberId);
// The chosen codes of "Interest" or "LikeSports", in the order they were saved.
std::vector<std::string> mineInterests(SampleWorld& world, long long memberId, const std::string& attrType);
std::string mineRemark(SampleWorld& world, long long memberId);
std::string minePrivacyLevel(SampleWorld& world, long long memberId);
// Every feedback text received, oldest first.
std::vector<std::string> mineSuggestions(SampleWorld& world);

} // namespace rwa::dbl
