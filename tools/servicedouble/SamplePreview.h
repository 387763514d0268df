// The own profile as other members see it ("/Member/ViewMember"): the member's basic
// data with the labels of its codes, the introduction, the chosen hobbies and sports
// as card entries ("旅游|icon-travel") and the photos, read from the "我的" area's
// records, so what an editor saved shows in the preview.
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

void installPreviewSamples(SampleWorld& world);

// --- test and demo hooks ---
// What the own profile shows beyond the "我的" records.
struct PreviewSample {
    std::vector<std::string> photos; // relative paths, the cover first
    bool validated = false;          // "validateStatus"
};
PreviewSample previewSample(SampleWorld& world, long long memberId);
void setPreviewSample(SampleWorld& world, long long memberId, const PreviewSample& sample);
// The reply the member gets, as compact JSON.
std::string previewReplyJson(SampleWorld& world, long long memberId);

} // namespace rwa::dbl
