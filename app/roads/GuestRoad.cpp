// The road of a visitor who looks before signing in: from the landing screen to the
// sex choice, the first guest member, a pass, the sign-in prompt, and back to the
// landing screen with the back items.
#include "app/roads/DemoRoad.h"

#include "features/account/GuideViewController.h"
#include "features/browse/AimLookTangkuangView.h"
#include "features/browse/AimLookViewController.h"
#include "features/browse/TakeAimViewController.h"
#include "platform/views/LayerTransition.h"

namespace rwa {

namespace {

// A screen that does not come stops the road with its reason. The results of the shoot() calls
// made here are ignored, so a picture that cannot be written does not end the walk.
bool walkGuest(DemoRoad& road)
{
    GuideViewController* guide = road.toLanding(true);
    if (!guide) return road.fail(QStringLiteral("no landing screen"));
    DemoRoad::tap(guide->aimBtn());
    auto* aim = road.waitForTop<TakeAimViewController>();
    if (!aim) return road.fail(QStringLiteral("the sex choice did not open"));
    road.shoot(QStringLiteral("sex-choice"));
    DemoRoad::tap(aim->xbnanBtn());
    road.shoot(QStringLiteral("sex-chosen"));
    DemoRoad::tap(aim->nextBtn());

    auto* browsing = road.waitForTop<AimLookViewController>();
    if (!browsing) return road.fail(QStringLiteral("guest browsing did not open"));
    // Both conditions are needed: the member has to be there and the loading cover gone, or the
    // picture would show the cover.
    if (!DemoRoad::waitUntil([browsing] { return browsing->hasMemberOnView() && !browsing->loadingCover(); }, 8000))
        return road.fail(QStringLiteral("no guest member came"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("first-member"));

    // The title is copied before the pass; a different title afterwards is the sign that the next
    // member has come.
    const QString before = browsing->title();
    browsing->tapOnclick();
    if (!DemoRoad::waitUntil([browsing, before] { return browsing->title() != before; }, 6000))
        return road.fail(QStringLiteral("the pass was not taken"));
    // The result is dropped: a transition still running after 2 seconds does not stop the road,
    // and a missing web view counts as finished.
    DemoRoad::waitUntil([browsing] { return !browsing->webView() || !LayerTransition::running(browsing->webView()); }, 2000);
    DemoRoad::settle(700);
    road.shoot(QStringLiteral("after-pass"));

    browsing->tapOnclick1();
    if (!DemoRoad::waitUntil([browsing] { return browsing->prompt() && browsing->prompt()->isVisible(); }, 3000))
        return road.fail(QStringLiteral("the sign-in prompt did not show"));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("sign-in-prompt"));
    // tap() hits the widget lying at the point, so the prompt is cancelled before the back item
    // beneath is used.
    DemoRoad::tap(browsing->prompt()->cancelbtn());
    DemoRoad::settle(200);

    // Back to the sex choice, then to the landing screen.
    DemoRoad::tap(browsing->backBBI());
    // The screen is looked up again instead of reusing the old pointer, which also proves that the
    // back item worked.
    aim = road.waitForTop<TakeAimViewController>();
    if (!aim) return road.fail(QStringLiteral("the back item did not return to the sex choice"));
    DemoRoad::tap(aim->backBBI());
    guide = road.waitForTop<GuideViewController>();
    if (!guide) return road.fail(QStringLiteral("the back item did not return to the landing screen"));
    road.shoot(QStringLiteral("landing-again"));
    return true;
}

} // namespace

void registerGuestRoads()
{
    // The final true puts this road into the plain offscreen run.
    addDemoRoad({QStringLiteral("guest"),
                 QStringLiteral("landing, sex choice, a guest member, a pass, the sign-in prompt, back to landing"), walkGuest,
                 true});
}

} // namespace rwa
