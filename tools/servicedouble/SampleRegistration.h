// The registration paths of the service double: SMS codes for new members and for
// binding a social account, the new member's account and its option pages, the
// member agreement and a first social sign-in completed or bound.
#pragma once

#include <string>

namespace rwa::dbl {

class SampleWorld;

void installRegistrationSamples(SampleWorld& world);

// The last SMS code the double sent to `phone` ("" when none); only that one is accepted.
std::string lastSmsCode(SampleWorld& world, const std::string& phone);
// How many codes the double has sent to `phone`.
int smsCodesSent(SampleWorld& world, const std::string& phone);

} // namespace rwa::dbl
