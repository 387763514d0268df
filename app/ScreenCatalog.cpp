// Every screen class that the app creates by name. Add a line for each new screen.
#include "app/ScreenCatalog.h"

#include "platform/views/ScreenRegistry.h"

#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "features/account/AuthentiController.h"
#include "features/account/TimeOptViewController.h"
#include "features/account/SettingsViewController.h"
#include "features/account/ManageViewController.h"
#include "features/account/IdentityViewController.h"
#include "features/account/CertificationViewController.h"
#include "features/account/BarcodeViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/BindViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/RadioViewController.h"
#include "features/account/PresentViewController.h"
#include "features/account/EmailViewController.h"
#include "features/account/ContentViewController.h"
#include "features/activities/ASTableController.h"
#include "features/activities/AboutViewController.h"
#include "features/activities/AskAnswerViewController.h"
#include "features/activities/ASViewController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/RegisterViewController.h"
#include "features/browse/AimLookViewController.h"
#include "features/browse/TakeAimViewController.h"
#include "features/common/ImageBrowserController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DatingController.h"
#include "features/dating/DatingTableController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MapViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/RuntimeViewController.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/wellElseViewController.h"
#include "features/messages/wellMiViewController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityViewController.h"
#include "features/profile/RequirementViewController.h"
#include "features/profile/UploadPhotoViewController.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/SetViewController.h"
#include "features/profile/ConcealViewController.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/MyViewController.h"
#include "features/profile/NotifyViewController.h"
#include "features/profile/PreviewCollectionViewController.h"

namespace rwa {

// Pairs a class, checked by the compiler, with a text key that is not. A misspelt key still builds
// and shows only when ScreenRegistry::create finds nothing under the name asked for.
// TabBarController then puts a plain ViewController in a tab, or leaves a screen unopened, with no
// more than a warning in the log.
void registerAppScreens()
{
    // The keys are bare class names. Qt's metaObject()->className() gives "rwa::TabBarController"
    // for this class, so that text does not match the key. The tab bar in turn asks the registry
    // for its tabs' root screens, by names read at run time from the "tabbar" property list.
    // Renaming such a screen means changing its key here and its entry in that list together.
    registerScreenClass<TabBarController>(QStringLiteral("TabBarController"));
    registerScreenClass<LoginViewController>(QStringLiteral("LoginViewController"));
    // The launch advertisement. GuideViewController, two lines down, is a different class from the
    // account feature; the keys differ only by the "RWA" prefix, and exchanging them would build
    // without complaint.
    registerScreenClass<RWAGuideViewController>(QStringLiteral("RWAGuideViewController"));
    registerScreenClass<ForgetPasswordViewController>(QStringLiteral("ForgetPasswordViewController"));
    registerScreenClass<GuideViewController>(QStringLiteral("GuideViewController"));
    registerScreenClass<ChooseUserViewController>(QStringLiteral("ChooseUserViewController"));
    registerScreenClass<RegisterViewController>(QStringLiteral("RegisterViewController"));
    // The lines follow the feature folders only loosely: more account screens stand near the end
    // of the function. Search for the class name before adding a line, as it may already be
    // registered further down.
    registerScreenClass<BarcodeViewController>(QStringLiteral("BarcodeViewController"));
    registerScreenClass<MeansViewController>(QStringLiteral("MeansViewController"));
    registerScreenClass<BindViewController>(QStringLiteral("BindViewController"));
    registerScreenClass<PhotoViewController>(QStringLiteral("PhotoViewController"));
    registerScreenClass<RadioViewController>(QStringLiteral("RadioViewController"));
    registerScreenClass<PresentViewController>(QStringLiteral("PresentViewController"));
    registerScreenClass<EmailViewController>(QStringLiteral("EmailViewController"));
    registerScreenClass<ContentViewController>(QStringLiteral("ContentViewController"));
    // ASViewController and ASTableController are separate screens with separate keys, so a caller
    // has to ask for the exact one.
    registerScreenClass<ASViewController>(QStringLiteral("ASViewController"));
    registerScreenClass<ASTableController>(QStringLiteral("ASTableController"));
    registerScreenClass<AboutViewController>(QStringLiteral("AboutViewController"));
    registerScreenClass<AskAnswerViewController>(QStringLiteral("AskAnswerViewController"));
    registerScreenClass<TakeAimViewController>(QStringLiteral("TakeAimViewController"));
    registerScreenClass<AimLookViewController>(QStringLiteral("AimLookViewController"));
    // The four Dating keys end in "Controller", not "ViewController", because the classes do. A
    // key follows its class name even where that breaks the usual pattern.
    registerScreenClass<DatingController>(QStringLiteral("DatingController"));
    registerScreenClass<DatingArrangeController>(QStringLiteral("DatingArrangeController"));
    registerScreenClass<DatingConfirmController>(QStringLiteral("DatingConfirmController"));
    registerScreenClass<DatingTableController>(QStringLiteral("DatingTableController"));
    registerScreenClass<MapViewController>(QStringLiteral("MapViewController"));
    registerScreenClass<RestaurantViewController>(QStringLiteral("RestaurantViewController"));
    registerScreenClass<RestDetailController>(QStringLiteral("RestDetailController"));
    registerScreenClass<MessageViewController>(QStringLiteral("MessageViewController"));
    registerScreenClass<MineViewController>(QStringLiteral("MineViewController"));
    // TabBarController creates this screen, MemberViewController and ChattingViewController with
    // new, because it sets their date or member number before showing them. Those routes do not
    // pass through the registry, so changing these three keys affects only callers that create the
    // screens by name.
    registerScreenClass<DeterDetailViewController>(QStringLiteral("DeterDetailViewController"));
    registerScreenClass<MemberViewController>(QStringLiteral("MemberViewController"));
    registerScreenClass<ChattingViewController>(QStringLiteral("ChattingViewController"));
    registerScreenClass<SystemViewController>(QStringLiteral("SystemViewController"));
    // This class and wellElseViewController begin with a small letter, and their keys keep it.
    // Capitalising the key alone would make it differ from the class name.
    registerScreenClass<wellMiViewController>(QStringLiteral("wellMiViewController"));
    registerScreenClass<wellElseViewController>(QStringLiteral("wellElseViewController"));
    registerScreenClass<RuntimeViewController>(QStringLiteral("RuntimeViewController"));
    registerScreenClass<LookFilesViewController>(QStringLiteral("LookFilesViewController"));
    registerScreenClass<ActivityParViewController>(QStringLiteral("ActivityParViewController"));
    registerScreenClass<ActivityViewController>(QStringLiteral("ActivityViewController"));
    registerScreenClass<ActivityDetailController>(QStringLiteral("ActivityDetailController"));
    registerScreenClass<ImageBrowserController>(QStringLiteral("ImageBrowserController"));
    registerScreenClass<UploadPhotoViewController>(QStringLiteral("UploadPhotoViewController"));
    registerScreenClass<RequirementViewController>(QStringLiteral("RequirementViewController"));
    // TabBarController::push() asks for exactly this text when it opens identity verification.
    // Without a match it logs a warning and pushes nothing, so the member stays on the current
    // screen.
    registerScreenClass<AuthentiController>(QStringLiteral("AuthentiController"));
    registerScreenClass<CertificationViewController>(QStringLiteral("CertificationViewController"));
    registerScreenClass<IdentityViewController>(QStringLiteral("IdentityViewController"));
    registerScreenClass<ManageViewController>(QStringLiteral("ManageViewController"));
    registerScreenClass<SettingsViewController>(QStringLiteral("SettingsViewController"));
    registerScreenClass<TimeOptViewController>(QStringLiteral("TimeOptViewController"));
    // Not to be confused with SettingsViewController above: that one belongs to the account
    // feature, this one to profile.
    registerScreenClass<SetViewController>(QStringLiteral("SetViewController"));
    registerScreenClass<ChangeImageController>(QStringLiteral("ChangeImageController"));
    registerScreenClass<PreviewCollectionViewController>(QStringLiteral("PreviewCollectionViewController"));
    // MyViewController and MineViewController, registered higher up, are both profile screens with
    // similar names. Check the class as well as the key when editing either line.
    registerScreenClass<MyViewController>(QStringLiteral("MyViewController"));
    registerScreenClass<NotifyViewController>(QStringLiteral("NotifyViewController"));
    registerScreenClass<FilesViewController>(QStringLiteral("FilesViewController"));
    registerScreenClass<HobbyViewController>(QStringLiteral("HobbyViewController"));
    registerScreenClass<IntroduceViewController>(QStringLiteral("IntroduceViewController"));
    // A line for a new screen also needs the include of its header at the top, since the class is
    // named as a template argument.
    registerScreenClass<ConcealViewController>(QStringLiteral("ConcealViewController"));
}

// Has to run before the first screen is created by name. The tab bar, for one, asks the registry
// for its root screens as soon as its view loads.
void installScreenCatalogue()
{
    // Hands over the function itself, not the result of a call, so the registry can run the
    // registrations. It is a plain function with no captured state, so nothing has to be kept
    // alive for it.
    ScreenRegistry::setCatalogue(&registerAppScreens);
}

} // namespace rwa
