// The own profile as other members see it ("/Member/ViewMember"): the member's basic
// data with the labels of its codes, the introduction, the chosen hobbies and sports
// as card entries ("旅游|icon-travel") and the photos, read from the "我的" area's
// records, so what an editor saved shows in the preview. Only the member itself is
// answered. An area installed later (the photo album) may answer the path instead,
// with the album's photos.
#pragma once

namespace rwa::dbl {

class SampleWorld;

void installPreviewSamples(SampleWorld& world);

} // namespace rwa::dbl
