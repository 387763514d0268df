// The own photo album of the service double: photo uploads ("dataType" "common")
// are kept per member, listed as not yet reviewed ("未处理"). A main-photo upload of
// the registration ("dataType" "main") is answered as before.
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

void installPhotoSamples(SampleWorld& world);

// --- test and demo hooks ---
struct SamplePhoto {
    long long id = 0;
    std::string fileName; // the uploaded part's file name
    std::string bytes;    // the uploaded JPEG
    std::string status = "未处理";
};
std::vector<SamplePhoto> samplePhotos(SampleWorld& world, long long memberId);

} // namespace rwa::dbl
