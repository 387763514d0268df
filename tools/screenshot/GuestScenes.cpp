// Scenes of the guest screens: the sex choice, guest browsing (loading, a member's
// card, the end, offline with a banner or the reload panel), the sign-in prompt.
// Guest browsing talks to a sample service double on this machine, started once.
#include "app/AppDelegate.h"
#include "features/account/GuideViewController.h"
#include "features/browse/AimLookTangkuangView.h"
#include "features/browse/AimLookViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "features/common/ImageBrowserController.h"
#include "features/browse/TakeAimViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "platform/core/NotificationCenter.h"
#include "platform/views/Window.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <memory>

namespace {

using namespace rwa;

// Points the client and the image host at a sample double (started on first use).
dbl::ServiceDouble& sampleService()
{
    static std::unique_ptr<dbl::ServiceDouble> service(shots::startSampleService());
    shots::pointAt(*service);
    return *service;
}

// Runs the event loop (real I/O) until `done` holds or two seconds passed.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) {
        shots::settle();
        QThread::msleep(5);
    }
    for (int i = 0; i < 20; ++i) {
        shots::settle();
        QThread::msleep(5);
    }
}

TakeAimViewController* entryOver(Window* window)
{
    auto* landing = new GuideViewController();
    window->setRootViewController(landing);
    window->makeKeyAndVisible();
    shots::settle();
    landing->AimLook();
    shots::clock().advance(600);
    auto* nav = qobject_cast<NavigationController*>(landing->presentedViewController());
    return nav ? qobject_cast<TakeAimViewController*>(nav->topViewController()) : nullptr;
}

// Guest browsing for a man over the landing screen; with `waitForList` once its list came.
AimLookViewController* browsing(Window* window, bool waitForList = true, bool online = true)
{
    sampleService();
    AppState::shared()->AFNetWork = online;
    auto* landing = new GuideViewController();
    window->setRootViewController(landing);
    window->makeKeyAndVisible();
    shots::settle();
    auto* screen = new AimLookViewController();
    screen->Sex = QStringLiteral("false");
    screen->DeviceToken = QString(64, QLatin1Char('5'));
    landing->presentViewController(ATNavigationController::createAppNavigationController(screen), false);
    if (waitForList) waitFor([screen] { return screen->loadingCover() == nullptr; });
    shots::clock().advance(300);
    return screen;
}

} // namespace

RWA_SCENE("guest.entry")
{
    sampleService();
    entryOver(window);
    return window;
}

RWA_SCENE("guest.entry.chosen")
{
    sampleService();
    if (TakeAimViewController* aim = entryOver(window)) aim->xbnvOnclick();
    return window;
}

RWA_SCENE("guest.entry.no-choice")
{
    sampleService();
    if (TakeAimViewController* aim = entryOver(window)) aim->rightOnclick();
    shots::clock().advance(300);
    return window;
}

RWA_SCENE("guest.browsing.loading")
{
    // The list is held open: the cover stays while it loads.
    dbl::Reply held = dbl::Reply::json("{}");
    held.hang = true;
    sampleService().on("GET", "/v5/Dating/GetMYMMatch", held);
    browsing(window, /*waitForList=*/false);
    shots::clock().advance(500);
    return window;
}

RWA_SCENE("guest.browsing.card")
{
    browsing(window);
    waitFor([] { return false; }); // the photos
    return window;
}

RWA_SCENE("guest.browsing.end")
{
    AimLookViewController* screen = browsing(window);
    for (int i = 0; i < 100 && screen->hasMemberOnView(); ++i) screen->nextUser();
    shots::clock().advance(1000);
    return window;
}

RWA_SCENE("guest.browsing.offline-banner")
{
    AimLookViewController* screen = browsing(window);
    waitFor([] { return false; });
    AppState::shared()->AFNetWork = false;
    screen->isConnectionAvailableZero();
    shots::settle();
    return window;
}

RWA_SCENE("guest.browsing.reload-panel")
{
    browsing(window, /*waitForList=*/false, /*online=*/false);
    shots::settle();
    return window;
}

RWA_SCENE("guest.prompt")
{
    AimLookViewController* screen = browsing(window);
    waitFor([] { return false; });
    screen->tapOnclick1();
    shots::settle();
    shots::clock().advance(400);
    return window;
}

RWA_SCENE("guest.viewer")
{
    AimLookViewController* screen = browsing(window);
    waitFor([] { return false; });
    // The viewer the card's first photo opens, as a guest sees it (no like button).
    auto* viewer = new ImageBrowserController();
    viewer->index1 = ImageBrowserController::MemberPhotos;
    viewer->photoMemberID = qint32(screen->member.ToIDNo());
    viewer->ToMemberID = screen->member.MemberID();
    viewer->index = 1;
    if (NavigationController* nav = screen->navigationController()) nav->pushViewController(viewer, false);
    waitFor([] { return false; });
    shots::clock().advance(500);
    return window;
}
