#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleGuest.h"
#include "servicedouble/SampleProposals.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installGuestSamples(world);
    installProposalsSamples(world);
}

} // namespace rwa::dbl
