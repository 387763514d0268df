// The areas of the sample service. Each lives in its own file
// (tools/servicedouble/Sample<Area>.cpp) with an install function listed here and
// called from installSampleAreas(); its state lives in SampleWorld::area<T>().
#pragma once

namespace rwa::dbl {

class SampleWorld;

// Calls every area's install function below.
void installSampleAreas(SampleWorld& world);

} // namespace rwa::dbl
