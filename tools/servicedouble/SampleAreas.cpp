#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installAccountSamples(world);
}

} // namespace rwa::dbl
