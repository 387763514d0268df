// The arrangement area of the sample service: the date invitations between members
// (under consideration, pending, to pay, expired), their answers, hurries and
// re-activations, and other members' profiles with the actions on them.
#pragma once

#include <string>

namespace rwa::dbl {

class SampleWorld;

void installArrangementSamples(SampleWorld& world);

// The sample member who can also sign in, so that an invitation sent to it can be
// answered from its side: phone and password.
struct ArrangementPartner {
    long long memberId;
    std::string phone;
    std::string password;
};
const ArrangementPartner& arrangementPartner();

// The sample member whose invitation the service refuses until the inviting member's
// identity is verified ("DatingStatus" -1), and the one whose hurry the service refuses.
long long arrangementIdentityRequiredMember();
long long arrangementHurryRefusedMember();

// Counts of what the area holds for a member (tests read them).
struct ArrangementCounts {
    int consider = 0, pending = 0, reach = 0, considerExpired = 0, pendingExpired = 0, payExpired = 0;
    int awaitingAnswer = 0; // pending invitations the member has received and not answered
};
ArrangementCounts arrangementCounts(SampleWorld& world, long long memberId);

} // namespace rwa::dbl
