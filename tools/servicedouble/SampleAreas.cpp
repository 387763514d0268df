#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleProposals.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installRegistrationSamples(world);
    installAccountSamples(world); // after registration: shares its code paths
    installProposalsSamples(world);
    installAccountSamples(world);
}

} // namespace rwa::dbl
