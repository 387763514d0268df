// A member the sample service did not seed (a registration or a first social sign-in
// while it runs) starts with a history of its own: no dates and no badge counts,
// not the sample member's.
#pragma once

namespace rwa::dbl {

class SampleWorld;

// Installed after every area: ends the seeding and puts a newcomer's answer in front
// of each area's answer that would show the sample member's history.
void installNewcomerHistory(SampleWorld& world);

} // namespace rwa::dbl
