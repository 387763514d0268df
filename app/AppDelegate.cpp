#include "app/AppDelegate.h"

#include "app/ScreenCatalog.h"
#include "features/account/LoginViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/WebLinkHandOff.h"
#include "platform/core/LaunchPhase.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewController.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QDebug>

namespace rwa {

AppDelegate* AppDelegate::shared()
{
    static AppDelegate* instance = [] {
        auto* d = new AppDelegate();
        if (!Application::shared().delegate()) Application::shared().setDelegate(d);
        return d;
    }();
    return instance;
}

AppDelegate::AppDelegate()
{
    resetToLaunchValues();
    AppShell::install(this);
    installScreenCatalogue();
    // A session the service ended leads to the login screen, unless it is on view. The
    // client is not made for it before the launch screen's first frame.
    LaunchPhase::afterFirstFrame(
        [this] {
            connect(&CKHttpCommunicate::sharedInstance(), &CKHttpCommunicate::sessionLost, this, [this] {
                if (AppState::shared()->AFNetWorkNumber != ScreenCodeLogin) showWindowHome();
            });
        },
        this);
    // The system hands device tokens and remote notifications to the application delegate.
    PushRouting::connectSystemCallbacks(this);
    // A link of a page that no program of the desktop took: the member learns it and may
    // copy the address, as with the app's own web links.
    WebView::setUndeliveredLinkHandler([](const QUrl& url) {
        const QString address = url.toString();
        WebLinkHandOff::showCopyable(WebLinkHandOff::unreachableTitle(), WebLinkHandOff::unreachableMessageFor(address), address,
                                     QStringLiteral("webLinkUnreachable"));
    });
}

AppDelegate::~AppDelegate()
{
    if (AppShell::current() == this) {
        AppShell::install(nullptr);
        WebView::setUndeliveredLinkHandler({});
    }
}

void AppDelegate::resetToLaunchValues()
{
    AppState::shared()->resetToLaunchValues();
    PushRouting::shared().resetToLaunchValues();
}

void AppDelegate::selectTab(int index)
{
    Window* w = window();
    if (auto* tabs = w ? dynamic_cast<TabBarControllerBase*>(w->rootViewController()) : nullptr) tabs->setSelectedIndex(index);
}

void AppDelegate::showWindowHome()
{
    Window* w = window();
    ViewController* root = w ? w->rootViewController() : nullptr;
    if (!root) return;
    root->presentViewController(new LoginViewController(), true);
}

// ---- pushes -------------------------------------------------------------------------

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    PushRouting::shared().didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo,
                                               const std::function<void(BackgroundFetchResult)>& completionHandler)
{
    PushRouting::shared().didReceiveRemoteNotification(userInfo, completionHandler);
}

void AppDelegate::loadView11()
{
    PushRouting::shared().loadView11();
}

void AppDelegate::networkDidReceiveMessage33(const Notification& notification)
{
    PushRouting::shared().networkDidReceiveMessage33(notification.userInfo);
}

} // namespace rwa
