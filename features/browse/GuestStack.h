#pragma once
// The navigation stack the guest screens are presented in: bar "#f7aaa5", an empty
// title, bar-button text black and title white, both in the system font of 20.
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/UIColorRW.h"

namespace rwa {

inline ATNavigationController* guestStack(ViewController* root)
{
    return ATNavigationController::initNoTransparentOverWithRootViewController(
        root, colorWithHexString(QStringLiteral("#f7aaa5")), QString(), TextAttributes::systemFont(Qt::black, 20),
        TextAttributes::systemFont(Qt::white, 20));
}

} // namespace rwa
