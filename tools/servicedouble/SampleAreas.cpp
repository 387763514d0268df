#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
    installRegistrationSamples(world);
}

} // namespace rwa::dbl
