#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleArrangement.h"
#include "servicedouble/SampleGuest.h"
#include "servicedouble/SampleProposals.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SampleActivities.h"
#include "servicedouble/SampleMessages.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SamplePayments.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    installRegistrationSamples(world);
    installAccountSamples(world); // after registration: shares its code paths
    installGuestSamples(world);
    installProposalsSamples(world);
    // After the proposals: the invitations and passes of a profile change the arrangement lists.
    installArrangementSamples(world);
    installConfirmedSamples(world);
    installMineSamples(world); // after the account area: answers the own summary in full
    installActivitySamples(world);
    // After the account area: wraps its badge counts with the unread counts of the messages.
    installMessagesSamples(world);
    installMineSamples(world);    // after the account area: answers the own summary in full
    installPhotoSamples(world);   // the album takes the registration's main photo too
    installPaymentSamples(world); // last: wraps the activity detail for its own paid activities
}

} // namespace rwa::dbl
