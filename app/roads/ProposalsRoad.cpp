// The road of the day's proposals: the filled proposals tab, the photo viewer on
// the first member's photos, a pass, and the second proposed member.
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/dating/DatingController.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/models/TabIndex.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ZoomingPhotoPage.h"

namespace rwa {

namespace {

bool walkProposals(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return road.fail(QStringLiteral("no tab bar"));
    tabs->setSelectedIndex(TabProposals);
    auto* dating = road.waitForTop<DatingController>();
    if (!dating) return road.fail(QStringLiteral("the proposals tab is not on top"));
    if (!DemoRoad::waitUntil([&] { return dating->hasMemberOnShow() && !dating->loadingCover(); }, 8000))
        return road.fail(QStringLiteral("no proposed member came"));
    const QString first = dating->member.displayName();
    DemoRoad::settle(1500); // the first photo arrives
    road.shoot(QStringLiteral("proposals"));

    // The viewer on the first photo.
    ImageBrowserController* viewer = openFirstPhoto(road, dating);
    if (!viewer) return false;
    road.shoot(QStringLiteral("viewer"));
    if (NavigationController* nav = viewer->navigationController()) nav->popViewControllerAnimated(false);
    if (!road.waitForTop<DatingController>()) return road.fail(QStringLiteral("back from the viewer failed"));

    // A pass, and the second member.
    dating->tapOnclick();
    if (!DemoRoad::waitUntil([&] { return dating->position == 1; }, 6000))
        return road.fail(QStringLiteral("the pass did not move on"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("pass"));
    DemoRoad::settle(1500);
    if (dating->member.displayName() == first) return road.fail(QStringLiteral("still the first member"));
    road.shoot(QStringLiteral("second-member"));
    return true;
}

} // namespace

void registerProposalsRoads()
{
    addDemoRoad({QStringLiteral("proposals"),
                 QStringLiteral("the filled proposals tab, the photo viewer, a pass, the second member"), walkProposals, true});
}

} // namespace rwa
