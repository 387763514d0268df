// The road of a returning member: the launch advertisement, the landing screen, the
// phone sign-in with the sample account, the tab bar.
#include "app/roads/DemoRoad.h"

#include "app/TabBarController.h"

namespace rwa {

void registerLoginRoads()
{
    addDemoRoad({QStringLiteral("login"), QStringLiteral("launch, landing, phone sign-in, tab bar"),
                 [](DemoRoad& road) { return road.toTabBar(true) != nullptr; }, true});
}

} // namespace rwa
