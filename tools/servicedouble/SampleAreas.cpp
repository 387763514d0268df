#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleProposals.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installProposalsSamples(world);
    installAccountSamples(world);
    installConfirmedSamples(world);
}

} // namespace rwa::dbl
