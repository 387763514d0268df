#include "servicedouble/SampleAreas.h"

#include "servicedouble/SampleWorld.h"

namespace rwa::dbl {

void installSampleAreas(SampleWorld& world)
{
    (void)world;
}

} // namespace rwa::dbl
