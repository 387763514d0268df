// Scenes of whole screens: the launch advertisement, the landing screen, the phone
// sign-in (as root and presented over the landing, as the app shows it) and the tab bar.
// No scene needs the service: every request goes to a closed port on this machine and
// fails quietly.
#include "app/AppDelegate.h"
#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "foundation/api/ServiceConfig.h"
#include "platform/core/ReachabilityDriver.h"
#include "platform/views/Window.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"
#include "servicedouble/ServiceDouble.h"

#include <QPushButton>

namespace {

using namespace rwa;

using shots::offline;

} // namespace

RWA_SCENE("launch-ad")
{
    offline();
    // No network: the screen shows its launch picture and starts the countdown; an
    // advertisement whose picture cannot be loaded keeps the launch picture with the skip view.
    static ReachabilityDriver network;
    Reachability::install(&network);
    network.setStatus(Reachability::NotReachable);
    auto* guide = new RWAGuideViewController();
    window->setRootViewController(guide);
    window->makeKeyAndVisible();
    shots::settle();
    guide->advertisementReply(QVariantMap{{QStringLiteral("AdImg"), QStringLiteral("ad/flash.jpg")}});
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
    // The landing's "登录": a login screen presented over it.
    landing->login()->click();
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
