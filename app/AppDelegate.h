#pragma once
// The application delegate: starts the app, follows its life cycle and answers
// what screens ask of the shell. The state that screens of every part of the app
// share lives in AppState (foundation/models/AppState.h).
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "app/PushRouting.h"
#include "foundation/models/AppShell.h"
#include "foundation/models/AppState.h"
#include "platform/core/NotificationCenter.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <functional>

namespace rwa {

class Window;


class AppDelegate : public QObject, public AppShell {
    Q_OBJECT
public:
    static AppDelegate* shared(); // the one delegate of the run (created on first use)
    ~AppDelegate() override;

    // Puts the app-wide state and the push routing back to launch values (a new run; tests).
    void resetToLaunchValues();

    // Presents a new login screen, animated, over the window's root screen.
    void showWindowHome() override;

    // --- start-up (app/AppDelegateLaunch.cpp) ---
    // The launch as the platform runs it: the window is made first (setWindow), then
    // willFinish and didFinish with the launch options (a launch by a push holds it
    // under PushKit::launchOptionsRemoteNotificationKey()). Both answer true.
    bool application_willFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    bool application_didFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    // The three roads away from the launch advertisement: tapped, skipped (or no
    // network, no advertisement), and the time-out 5.2 s after launch.
    void onTap1change();
    void onTap2change();
    void launchGuideTimeout();
    static constexpr qint64 kLaunchGuideTimeoutMs = 5200;
    // Starts the reachability monitor with reachabilityStatusChanged as its callback.
    void isConnectionAvailable();
    void reachabilityStatusChanged(int status); // a Reachability::Status
    // The stored-session check ("/Member/CheckLogin") and its two callbacks.
    void checkLogin(); // waits for the stored token when the launch is still reading it
    void sendCheckLogin();
    void checkLoginSucceeded(const QVariant& reply);
    void checkLoginFailed();
    // The parameters of the stored-session check.
    static QVariantMap checkLoginParameters();
    // A member is stored: the user default "MemberID" is not "(null)".
    static bool hasStoredMember();
    // The launch advertisement this launch made (null once start-up replaced it).
    ViewController* rwaguide() const { return m_rwaguide; }

    // Life cycle of the application (connected to Application's state signals); the
    // other three moments have nothing to do.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillResignActive() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}
    // A URL another app opened the client with: the sharing kit first, then, while an
    // activity payment runs, the payment kit. Answers whether the sharing kit claimed it.
    bool application_openURL(const QUrl& url, const QString& sourceApplication = {}, const QVariant& annotation = {});

    // --- pushes (the work is done in app/PushRouting.h) ---
    // The system's device token for remote notifications: kept in deviceToken11 and
    // handed to the push kit; a device registration waiting for it goes out.
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    // A remote notification: routed by the application state (active, opened, background).
    void didReceiveRemoteNotification(const QVariantMap& userInfo,
                                      const std::function<void(BackgroundFetchResult)>& completionHandler);
    // "AppDelegate" (a member signed in): registers the device for pushes.
    void loadView11();
    // The push kit's in-app message channel.
    void networkDidReceiveMessage33(const Notification& notification);

    // The app-wide state the delegate starts and follows.
    AppState* state() const { return AppState::shared(); }
    // The app's window (kept in the app-wide state).
    Window* window() const { return AppState::shared()->window(); }
    void setWindow(Window* w) { AppState::shared()->setWindow(w); }

    // AppShell: what screens ask of the shell.
    void selectTab(int index) override;

protected:
    AppDelegate();

private:
    void setRoot(ViewController* vc);
    void leaveAdvertisement(); // the road of a skip, and of the time-out
    QPointer<ViewController> m_rwaguide;
    quint64 m_launchTimeoutTask = 0;
};

} // namespace rwa
