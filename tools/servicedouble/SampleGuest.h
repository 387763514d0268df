// The guest area of the sample service: guest identities ("/v5/Dating/
// CreateVisitorsMember"), the members proposed to a guest ("/v5/Dating/GetMYMMatch",
// members of the other sex), the guest's passes ("/v5/Dating/DeleteMYMMatchMember",
// remembered per guest key and left out of every later list) and a member's photos
// for the guest viewer ("/v5/Member/GetPhotoBrowserJson").
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

void installGuestSamples(SampleWorld& world);

// Test hooks: the guest keys created so far (in order), and the member ids a guest key has passed on.
std::vector<std::string> sampleGuestKeys(SampleWorld& world);
std::vector<long long> sampleGuestPasses(SampleWorld& world, const std::string& guestKey);

} // namespace rwa::dbl
