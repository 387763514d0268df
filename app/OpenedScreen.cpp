#include "app/OpenedScreen.h"

#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/account/BarcodeViewController.h"
#include "features/account/BindViewController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/RegistrationStep.h"
#include "features/browse/AimLookViewController.h"
#include "features/browse/GuestIdentity.h"
#include "features/browse/TakeAimViewController.h"
#include "features/dating/MemberViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/views/NavigationController.h"

namespace rwa {

bool showOpenedScreen(TabBarController* tabs, ViewController* screen)
{
    if (!screen) return false;
    if (!tabs) {
        delete screen;
        return false;
    }
    // The tab bar is on view already, and a tab's root is shown by selecting its tab:
    // pushed, either would stand on a tab's stack with nothing to leave it by.
    auto sameClass = [screen](const ViewController* c) {
        return c && qstrcmp(c->metaObject()->className(), screen->metaObject()->className()) == 0;
    };
    if (sameClass(tabs)) {
        delete screen;
        return true;
    }
    const QList<ViewController*> roots = tabs->viewControllers();
    for (int i = 0; i < roots.size(); ++i) {
        ViewController* root = roots[i];
        if (auto* nav = qobject_cast<NavigationController*>(root); nav && !nav->viewControllers().isEmpty())
            root = nav->viewControllers().first();
        if (sameClass(root)) {
            delete screen;
            tabs->setSelectedIndex(i);
            return true;
        }
    }
    // Whole pages that the app shows as the window's root or presents, never pushes: the
    // registration steps, the launch advertisement, the landing screen and the login
    // screen. Pushed on a tab's stack, the tab bar and the tab's bar would stay around
    // them (the bar over the advertisement's skip button).
    if (qobject_cast<RegistrationStep*>(screen) || qobject_cast<RWAGuideViewController*>(screen)
        || qobject_cast<GuideViewController*>(screen) || qobject_cast<LoginViewController*>(screen)) {
        tabs->presentViewController(screen, true);
        return true;
    }
    if (auto* browsing = qobject_cast<AimLookViewController*>(screen)) {
        // Guest browsing comes in a stack of its own too, and always for a guest identity,
        // which the entry gives it: without one, its list and its passes would name no
        // guest. As the entry's first choice, a man.
        if (browsing->Sex.isEmpty()) browsing->Sex = guestIdentity::sexCode(false);
        if (browsing->DeviceToken.isEmpty()) browsing->DeviceToken = guestIdentity::deviceToken();
        tabs->presentViewController(ATNavigationController::createAppNavigationController(browsing), true);
        return true;
    }
    // Screens their openers present in a stack of their own with the app's bar, which
    // their back item (or the follow-up's "关闭") dismisses: the guest entry, the follow-up
    // after a date, the choice after a first social sign-in and the two screens it leads
    // to (binding a number, a new member's details), the QR reader and the password
    // reset (without animation, as the login screen's "忘记密码?" shows it; its back item
    // presents a login screen over it). Pushed on a tab's stack, the tab bar would stay
    // under them.
    const bool reset = qobject_cast<ForgetPasswordViewController*>(screen);
    if (reset || qobject_cast<TakeAimViewController*>(screen) || qobject_cast<MemberViewController*>(screen)
        || qobject_cast<ChooseUserViewController*>(screen) || qobject_cast<BindViewController*>(screen)
        || qobject_cast<MeansViewController*>(screen) || qobject_cast<BarcodeViewController*>(screen)) {
        tabs->presentViewController(ATNavigationController::createAppNavigationController(screen), !reset);
        return true;
    }
    auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
    if (!nav) {
        delete screen;
        return false;
    }
    nav->pushViewController(screen, true);
    return true;
}

} // namespace rwa
