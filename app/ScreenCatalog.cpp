// Every screen class that the app creates by name. Add a line for each new screen.
#include "app/ScreenCatalog.h"

#include "platform/views/ScreenRegistry.h"

#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/RegisterViewController.h"
#include "features/browse/TakeAimViewController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DatingController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MapViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/profile/ActivityParViewController.h"
#include "features/profile/MineViewController.h"

namespace rwa {

void registerAppScreens()
{
    registerScreenClass<TabBarController>(QStringLiteral("TabBarController"));
    registerScreenClass<LoginViewController>(QStringLiteral("LoginViewController"));
    registerScreenClass<RWAGuideViewController>(QStringLiteral("RWAGuideViewController"));
    registerScreenClass<ForgetPasswordViewController>(QStringLiteral("ForgetPasswordViewController"));
    registerScreenClass<GuideViewController>(QStringLiteral("GuideViewController"));
    registerScreenClass<ChooseUserViewController>(QStringLiteral("ChooseUserViewController"));
    registerScreenClass<RegisterViewController>(QStringLiteral("RegisterViewController"));
    registerScreenClass<TakeAimViewController>(QStringLiteral("TakeAimViewController"));
    registerScreenClass<DatingController>(QStringLiteral("DatingController"));
    registerScreenClass<DatingArrangeController>(QStringLiteral("DatingArrangeController"));
    registerScreenClass<DatingConfirmController>(QStringLiteral("DatingConfirmController"));
    registerScreenClass<MapViewController>(QStringLiteral("MapViewController"));
    registerScreenClass<RestaurantViewController>(QStringLiteral("RestaurantViewController"));
    registerScreenClass<RestDetailController>(QStringLiteral("RestDetailController"));
    registerScreenClass<MessageViewController>(QStringLiteral("MessageViewController"));
    registerScreenClass<MineViewController>(QStringLiteral("MineViewController"));
    registerScreenClass<DeterDetailViewController>(QStringLiteral("DeterDetailViewController"));
    registerScreenClass<MemberViewController>(QStringLiteral("MemberViewController"));
    registerScreenClass<ChattingViewController>(QStringLiteral("ChattingViewController"));
    registerScreenClass<LookFilesViewController>(QStringLiteral("LookFilesViewController"));
    registerScreenClass<ActivityParViewController>(QStringLiteral("ActivityParViewController"));
}

void installScreenCatalogue() { ScreenRegistry::setCatalogue(&registerAppScreens); }

} // namespace rwa
