#pragma once
// The application delegate: starts the app and holds the state that screens of
// every part of the app share (who the member is, the image prefix, what is on
// view, hand-over flags between screens, push-routing state). Fields are plain:
// screens read and write them directly on the main thread.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "platform/NavigationController.h"
#include "platform/Window.h"
#include "app/PushRouting.h"
#include "platform/NotificationCenter.h"

#include <functional>

namespace rwa {

class Window;


// The tab bar routes pushes through this.
class AppJumeDelegate {
public:
    virtual ~AppJumeDelegate() = default;
    virtual void networkDidReceiveMessage111(const QVariantMap& userInfo) = 0; // a push arrived while active
    virtual void networkDidReceiveMessage222(const QVariantMap& userInfo) = 0; // a push was opened, or launched the app
};

// The open chat screen takes chat pushes through this.
class AppJumeDelegate2 {
public:
    virtual ~AppJumeDelegate2() = default;
    virtual void notiChatMessage(const QVariantMap& userInfo) = 0;
    virtual void notiChatMessage2() = 0;
};

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static AppDelegate* shared();      // the one delegate of the run (created on first use)
    ~AppDelegate() override;

    // Puts every field back to its launch value (a new run; tests).
    void resetToLaunchValues();
    // Member fields back to launch values at log-out, so the next member inherits nothing.
    void resetMemberFields();

    // Presents a new login screen, animated, over the window's root screen.
    virtual void showWindowHome();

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
    void checkLogin();
    void checkLoginSucceeded(const QVariant& reply);
    void checkLoginFailed();
    // The parameters of the stored-session check.
    static QVariantMap checkLoginParameters();
    // A member is stored: the user default "MemberID" is not "(null)".
    static bool hasStoredMember();
    // The launch advertisement this launch made (null once start-up replaced it).
    ViewController* rwaguide() const { return m_rwaguide; }

    // Life cycle of the application (connected to Application's state signals).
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

    // --- member and session ---
    QString imgdomain;                 // prefix of every image URL
    QString Photo1;                    // own main photo (relative path)
    QString mobile;                    // masked phone number
    QString PhoneVerifyStatus;         // "1" when the phone is verified
    QVariantMap dic;                   // {"validateSatus": 1 when identity verified}
    qint64 MatchmakerCount = 0;        // agent invitations left
    qint64 PhotoNo = 0;                // photos uploaded
    QVariantMap dataLoatDict;          // social profile of the last platform sign-in
    QByteArray deviceToken11;          // device token for remote notifications

    // --- screen and network ---
    qint64 AFNetWorkNumber = 5;        // code of the screen on view
    bool AFNetWork = false;            // network reachable
    Window* window() const;            // the app's window
    void setWindow(Window* w);

    // --- launch and hand-over flags ---
    bool onTapchange = false;
    bool pushtypebool2 = false;
    bool activitiChange = false;
    bool changebtn = false;
    bool miaoyimiao = false;
    bool xieyiBool = false;
    bool toiuxiangBool = false;
    bool zeOutiaojianbool = false;
    bool payOnclick = false;
    QString ToIDNoStr;
    QString ToMberIDStr;
    bool isShowOne = false;

    // --- push routing ---
    AppJumeDelegate* delegate() const;
    void setDelegate(AppJumeDelegate* d, QObject* lifetime);   // weak: cleared when `lifetime` goes
    AppJumeDelegate2* delegate2() const;
    void setDelegate2(AppJumeDelegate2* d, QObject* lifetime);
    QVariantMap launchOptionsDic;
    qint64 stateBackground = 0;
    QVariantMap extras;
    qint64 pushNumber = 88;
    qint64 datingNoNumber = 88;
    qint64 sendPushMemberNumber = 0;
    bool notiMessBool = false;
    bool notiChatBool = false;
    bool notiLookBool = false;
    bool choozeBool = false;
    bool zidingyiBool = false;
    bool safetyBool = false;
    bool liaotianBool = false;
    QVariantList noticeArray;
    QString notReaderString;
    bool isDating = false;
    bool isConfirm = false;
    QString change1, change2, change3, change4;
    QPointer<NavigationController> nav1, nav2, nav3, nav4, nav5;

protected:
    AppDelegate();

private:
    void setRoot(ViewController* vc);
    void leaveAdvertisement(); // the road of a skip, and of the time-out
    QPointer<ViewController> m_rwaguide;
    quint64 m_launchTimeoutTask = 0;
    QPointer<Window> m_window;
    AppJumeDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLife;
    AppJumeDelegate2* m_delegate2 = nullptr;
    QPointer<QObject> m_delegate2Life;
};

} // namespace rwa
