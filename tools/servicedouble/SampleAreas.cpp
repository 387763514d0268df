#include "servicedouble/SampleAreas.h"
#include "servicedouble/SampleArrangement.h"

#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installArrangementSamples(world);
}

} // namespace rwa::dbl
