// The service double's daily proposals and the actions on a proposed member:
// pass, consider, invite, like, report, and the photo viewer's paths (photos of
// a member, liking a photo, choosing the own cover).
#pragma once
#include <string>

namespace rwa::dbl {

class SampleWorld;

void installProposalsSamples(SampleWorld& world);

// What the proposals area recorded (tests read it).
struct SampleProposalsRecord {
    int passes = 0;
    int considerations = 0;
    int invitations = 0;
    int reports = 0;
};
SampleProposalsRecord sampleProposalsRecord(SampleWorld& world);

} // namespace rwa::dbl
