#include "app/OpenedScreen.h"

#include "app/TabBarController.h"
#include "features/account/RegistrationStep.h"
#include "features/browse/AimLookViewController.h"
#include "features/browse/GuestStack.h"
#include "platform/views/NavigationController.h"

namespace rwa {

bool showOpenedScreen(TabBarController* tabs, ViewController* screen)
{
    if (!screen) return false;
    if (!tabs) {
        delete screen;
        return false;
    }
    // The registration steps are whole pages that their openers present, never push.
    if (qobject_cast<RegistrationStep*>(screen)) {
        tabs->presentViewController(screen, true);
        return true;
    }
    // Guest browsing comes in the guest stack presented over its opener; its back item
    // dismisses that stack.
    if (auto* browsing = qobject_cast<AimLookViewController*>(screen)) {
        tabs->presentViewController(guestStack(browsing), true);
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
