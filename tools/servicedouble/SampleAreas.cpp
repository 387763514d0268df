#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installConfirmedSamples(world);
}

} // namespace rwa::dbl
