// Every screen class that the app creates by name. Add a line for each new screen.
#include "platform/ScreenRegistry.h"

#include "features/account/LoginViewController.h"

namespace rwa {

void registerAppScreens()
{
    registerScreenClass<LoginViewController>(QStringLiteral("LoginViewController"));
}

} // namespace rwa
