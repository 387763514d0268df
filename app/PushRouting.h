#pragma once
// Push registration and routing.
//
// Pushes reach the app on two channels that can both carry the same push: the
// system's remote notifications (handed to the application delegate) and the push
// kit's in-app message channel (a notification the application delegate observes
// from launch on). A push is routed by the road it came in by:
//   A  opened by the member from outside the app, or the push that launched it
//      (TabBarController::networkDidReceiveMessage222);
//   B  arrived while the app was active (TabBarController::networkDidReceiveMessage111);
//   C  the in-app push banner was tapped (TabBarController::onTap3);
//   D  the push kit's in-app message (networkDidReceiveMessage33 here).
// A notice push ("MessageType" 1) goes through noticePushRouting to a tab, a screen
// or a notification; a chat push ("MessageType" 2) through chatPushRouting. Time
// guards keep one push from being routed twice: TabBarController::isGodata (8 s for
// a date, 5 s for the "我的" tab), AppState::safetyBool (10 s for the date
// follow-up), and the once-flag of the forced-offline alert (8 s).
//
// The device is registered with the service ("/Member/RegisterDevice") after every
// interactive sign-in ("AppDelegate" notification, loadView11). Without a push
// registration id at that moment nothing is sent, now or later: the next interactive
// sign-in registers again. Without a device token the registration waits and goes out
// as soon as the token arrives.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace rwa {

class AppDelegate;
class TabBarController;

enum class PushRoad { A, B, C, D };

// What the remote-notification entry tells the system about the fetch.
enum class BackgroundFetchResult { NewData, NoData, Failed };

class PushRouting : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDateGuardMs = 8 * 1000; // isGodata after a date push (types 4, 5)
    static constexpr qint64 kMineGuardMs = 5 * 1000; // isGodata after a "我的" push (type 19)
    static constexpr qint64 kForcedOfflineGuardMs = 8 * 1000;

    static PushRouting& shared();

    // The fixed identifier the service knows the client by (sent as "appID").
    static QString appIdentifier();
    // The device model name sent as "deviceType".
    static QString deviceModel();
    // The token as text: its bytes in lower-case hexadecimal digits.
    static QString deviceTokenText(const QByteArray& deviceToken);

    // Lets the push kit's system callbacks (device token, remote notifications) reach
    // the application delegate. Done once; later calls do nothing.
    static void connectSystemCallbacks(AppDelegate* app);

    // --- application delegate entries ---
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    // The remote-notification entry: the push kit gets it, the completion is told
    // NewData, then by the application state: active road B, inactive road A,
    // background nothing. A forced log-out push (type 16) is left to the in-app channel.
    void didReceiveRemoteNotification(const QVariantMap& userInfo,
                                      const std::function<void(BackgroundFetchResult)>& completionHandler = {});
    // Device registration after an interactive sign-in.
    void loadView11();
    // Road D: the push kit's in-app message {"content": text, "extras": {...}}.
    void networkDidReceiveMessage33(const QVariantMap& userInfo);
    // Type 16 on road D: clears the session and asks the tab bar for the alert.
    void forcedOfflineLogout(const QVariantMap& userInfo);

    // --- routing ---
    // `push` is the working copy (the push's keys with "content"). `tab` is the
    // routing tab bar; road D needs none.
    static void noticePushRouting(PushRoad road, const QVariantMap& push, TabBarController* tab);
    static void chatPushRouting(PushRoad road, const QVariantMap& push, TabBarController* tab);

    // --- state of the run ---
    // A registration waits for the device token.
    bool registrationPending() const { return m_registrationPending; }
    // The push that launched the app has been routed by a tab bar.
    bool launchPushRouted() const { return m_launchPushRouted; }
    void setLaunchPushRouted(bool routed) { m_launchPushRouted = routed; }
    // The forced-offline alert was asked for less than 8 s ago.
    bool forcedOfflineOnce() const { return m_forcedOfflineOnce; }
    // Marks the alert as asked for and schedules the clearing 8 s later; returns
    // whether the flag was clear before.
    bool takeForcedOfflineOnce();
    // A new run: nothing pending, nothing routed.
    void resetToLaunchValues();

private:
    PushRouting();
    void sendPendingRegistration();
    void sendRegistration(const QString& registrationId, const QByteArray& deviceToken);

    bool m_registrationPending = false;
    bool m_launchPushRouted = false;
    bool m_forcedOfflineOnce = false;
    quint64 m_onceGeneration = 0;
};

} // namespace rwa
