// Scenes of whole screens: the launch advertisement, the landing screen, the phone
// sign-in (as root and presented over the landing, as the app shows it) and the tab bar.
// Only the advertisement needs the service (a sample double on this machine); the other
// scenes send every request to a closed port, where it fails quietly.
#include "app/AppDelegate.h"
#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "platform/core/ReachabilityDriver.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"
#include "servicedouble/ServiceDouble.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

using namespace rwa;

using shots::offline;

} // namespace

RWA_SCENE("launch-ad")
{
    // The advertisement of a sample service fills the screen, with the skip view counting
    // down. The picture comes over real sockets: the scene waits for it, so that no shot is
    // taken while it is still on its way (or with an empty picture view after a failure).
    static std::unique_ptr<dbl::ServiceDouble> service(shots::startSampleService());
    shots::pointAt(*service);
    static ReachabilityDriver network;
    Reachability::install(&network);
    network.setStatus(Reachability::ReachableViaWiFi);
    auto* guide = new RWAGuideViewController();
    window->setRootViewController(guide);
    window->makeKeyAndVisible();
    shots::settle();
    QElapsedTimer waited;
    waited.start();
    while (!guide->advertisementShown() && waited.elapsed() < 10000) {
        shots::settle();
        QThread::msleep(2);
    }
    if (!guide->advertisementShown()) {
        std::fprintf(stderr, "launch-ad: the advertisement picture did not arrive\n");
        return nullptr;
    }
    shots::clock().advance(RWAGuideViewController::kTickMs * 2);
    return window;
}

RWA_SCENE("landing")
{
    offline();
    window->setRootViewController(new GuideViewController());
    return window;
}

RWA_SCENE("login")
{
    offline();
    window->setRootViewController(new LoginViewController());
    return window;
}

RWA_SCENE("login.presented")
{
    offline();
    auto* landing = new GuideViewController();
    window->setRootViewController(landing);
    window->makeKeyAndVisible();
    shots::settle();
    // The landing's "登录": a login screen presented over it, once its fade-in is over.
    landing->login()->click();
    shots::settle();
    shots::clock().advance(ViewController::kPresentationMs);
    shots::settle();
    return window;
}

RWA_SCENE("tabbar")
{
    offline();
    window->setRootViewController(new TabBarController());
    return window;
}

RWA_SCENE("tabbar.badges")
{
    offline();
    auto* tab = new TabBarController();
    window->setRootViewController(tab);
    tab->setBadgeValue(1, QStringLiteral("3"));
    tab->setBadgeValue(3, QStringLiteral("12"));
    tab->setSelectedIndex(3);
    return window;
}
