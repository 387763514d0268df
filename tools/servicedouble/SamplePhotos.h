// The own photo albums of the service double. Each member keeps an album: the
// sample member starts with four photos (the cover, one more approved, one waiting
// for review, one rejected); the photoless member starts with none. Photo uploads
// ("dataType" "common") join the album as not yet reviewed ("未处理") and are served
// under the image root; a driver (tests, the demo's command line) ends their review.
// "/Personal/GetEditPhotoJson" lists the album, "/Personal/DeleteMobilePhoto"
// removes a photo, "/Personal/SetCoverPicture" makes an approved photo the cover, and
// "/Member/ViewMember" shows the member's profile with the approved photos, cover
// first. A main-photo upload of the registration ("dataType" "main") is answered as
// before.
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

void installPhotoSamples(SampleWorld& world);

// --- test and demo hooks ---
struct SamplePhoto {
    long long id = 0;
    std::string path;              // relative to the image root, e.g. "/album/10000/9001.jpg"
    std::string fileName;          // the uploaded part's file name ("" for a seeded photo)
    std::string bytes;             // the uploaded JPEG ("" for a seeded photo)
    int approve = 0;               // "ApproveStatus": 0 not yet reviewed, 1 approved, 2 rejected
    std::string status = "未处理"; // the review as text: "未处理", "已通过", "未通过"
};
// A member's album, in its order.
std::vector<SamplePhoto> samplePhotos(SampleWorld& world, long long memberId);
// The id of the member's cover photo; 0 when there is none.
long long sampleCoverPhoto(SampleWorld& world, long long memberId);
// The review of the member's cover photo ("ApproveStatus" as above); 0 when there is
// no cover.
int sampleCoverReview(SampleWorld& world, long long memberId);
// Puts the member's cover photo in that review state (0, 1 or 2), as a cover whose
// review is still open or was reopened; false when the member has no cover.
bool setSampleCoverReview(SampleWorld& world, long long memberId, int approve);
// Ends the review of the member's photos that wait for it (only `photoId` when it
// is not 0): approved or rejected. A member without a cover gets the first photo
// approved here as the cover. Returns how many photos were decided.
int decidePhotoReview(SampleWorld& world, long long memberId, bool approve, long long photoId = 0);

// A member who has no photo yet ("PhotoNo" 0) and signs in by phone.
struct PhotolessMember {
    long long memberId;
    const char* phone;
    const char* password;
    const char* displayName;
};
const PhotolessMember& samplePhotolessMember();

} // namespace rwa::dbl
