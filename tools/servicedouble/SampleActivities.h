// The information area of the service double: the article lists of each category
// with their picture strips (every path listed is served), the FAQ
// with answers in HTML, the share settings, and the information pages and articles
// as HTML under the primary base.
#pragma once

#include <string>

namespace rwa::dbl {

class SampleWorld;

void installActivitySamples(SampleWorld& world);

// The strip picture paths a category lists, in order.
std::string infoStripPath(int category, int k);
// Heights of the success stories' strip pictures, 375 wide.
constexpr int kStoryStripHeights[] = {300, 600, 400};

} // namespace rwa::dbl
