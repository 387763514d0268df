#pragma once
// The push-notification kit. It registers the device for remote notifications,
// takes the device token and hands back a registration id (the id the service
// pushes to), receives remote notifications and hands them to the app, carries the
// in-app custom-message channel and keeps the badge.
//
// Local form: there is no push service. Registration makes a device token of its
// own on the next turn of the main queue (the system's "registered" callback,
// emitted as didRegisterForRemoteNotifications), and the registration id follows
// the device token (registrationIdChanged). Pushes come from the test driver
// (deliverRemote / deliverInApp) or, in a running app, from the command line:
// `rwa_app --push '<json>'` sends a payload over a local socket that only the same
// user can open (see handlePayload for its shape).
//
// Channels, as the app receives them:
//  - remote notifications: the signal remoteNotification(userInfo), with the
//    application state set as the push found the app (active: arrived in the
//    foreground; inactive: opened by the user from outside; background);
//  - launch by a push: the payload is kept in the launch options under
//    launchOptionsRemoteNotificationKey() (see setLaunchNotification);
//  - in-app messages: the named notification inAppMessageNotification() on the
//    default NotificationCenter, user info {"content": text, "extras": dictionary}.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class QLocalServer;

namespace rwa {

class PushKit : public QObject {
    Q_OBJECT
public:
    enum NotificationType { TypeBadge = 1 << 0, TypeSound = 1 << 1, TypeAlert = 1 << 2 };
    // How a remote notification found the app.
    enum class Delivery { Foreground, OpenedFromOutside, Background };

    static PushKit& shared();

    // Name of the in-app message notification, and the launch-options key of the
    // notification that launched the app.
    static QString inAppMessageNotification() { return QStringLiteral("RWAPushKitDidReceiveMessageNotification"); }
    static QString launchOptionsRemoteNotificationKey() { return QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey"); }

    // --- registration ---
    void registerForRemoteNotificationTypes(int types, const QStringList& categories = {});
    int registeredTypes() const { return m_types; }
    bool isRegisteredForRemoteNotifications() const { return m_types != 0; }
    // Set-up with the launch options, the application key, the channel and the production flag.
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                         bool apsForProduction, const QString& advertisingIdentifier = {});
    bool isSetUp() const { return m_setUp; }
    QString channel() const { return m_channel; }
    bool isProduction() const { return m_production; }
    bool hasAppKey() const { return !m_appKey.isEmpty(); }
    QVariantMap setupLaunchOptions() const { return m_setupLaunchOptions; }

    // The device token hand-over (from the system's "registered" callback).
    void registerDeviceToken(const QByteArray& deviceToken);
    QByteArray deviceToken() const { return m_deviceToken; }
    // The registration id: empty until the kit has registered the device.
    QString registrationID() const { return m_registrationId; }

    // Every remote notification the app hands over (recorded).
    void handleRemoteNotification(const QVariantMap& userInfo);
    QList<QVariantMap> handledRemoteNotifications() const { return m_handled; }

    // --- badge and local notifications ---
    void setBadge(int value);
    void resetBadge() { setBadge(0); }
    int badge() const { return m_badge; }
    void scheduleLocalNotification(const QVariantMap& notification);
    void cancelAllLocalNotifications();
    QList<QVariantMap> pendingLocalNotifications() const { return m_local; }

    // --- launch options ---
    // The app is launched by this push: launchOptions() then holds it.
    void setLaunchNotification(const QVariantMap& userInfo);
    QVariantMap launchOptions() const;

    // --- test driver (also the local form's input) ---
    // The system reports a device token (emits didRegisterForRemoteNotifications).
    void simulateDeviceToken(const QByteArray& token);
    // The kit's service assigns a registration id (emits registrationIdChanged).
    void simulateRegistrationId(const QString& registrationId);
    // A remote notification reaches the app in the given state.
    void deliverRemote(const QVariantMap& userInfo, Delivery state = Delivery::Foreground);
    // An in-app message arrives (posted on the default NotificationCenter).
    void deliverInApp(const QString& content, const QVariantMap& extras);
    // Whether registering makes a device token and a registration id by itself (default on).
    void setAutomaticRegistration(bool on) { m_automatic = on; }
    bool automaticRegistration() const { return m_automatic; }
    // Back to a new launch's state (tests).
    void reset();

    // A JSON payload from the command line or a test:
    //   {"inApp": {"content": "...", "extras": {...}}}            an in-app message
    //   {"remote": {...payload...}, "state": "active"|"inactive"|"background"}
    //   {"registrationId": "..."}                                   a registration id
    //   any other object                                            a remote push in the foreground
    // Returns false for anything it cannot use.
    bool handlePayload(const QVariantMap& payload);
    bool handleJson(const QByteArray& json, QString* error = nullptr);

    // --- command-line delivery to a running app ---
    static QString socketName(); // "rwa-push-<user>" (RWA_PUSH_SOCKET names another)
    // Listens on the socket (the running app); false when another app holds it.
    bool listen();
    void stopListening();
    bool isListening() const;
    // Sends a JSON payload to the running app; false with the reason when it cannot.
    static bool sendToRunningApp(const QByteArray& json, QString* error = nullptr, int timeoutMs = 3000);
    static constexpr qint64 kMaxPayloadBytes = 64 * 1024;

signals:
    void didRegisterForRemoteNotifications(const QByteArray& deviceToken);
    void registrationIdChanged(const QString& registrationId);
    void remoteNotification(const QVariantMap& userInfo);
    void badgeChanged(int value);

private:
    PushKit();
    void acceptConnections();

    int m_types = 0;
    bool m_setUp = false;
    QString m_appKey, m_channel;
    bool m_production = false;
    QVariantMap m_setupLaunchOptions;
    QByteArray m_deviceToken;
    QString m_registrationId;
    QList<QVariantMap> m_handled;
    int m_badge = 0;
    QList<QVariantMap> m_local;
    QVariantMap m_launchNotification;
    bool m_automatic = true;
    QPointer<QLocalServer> m_server;
};

} // namespace rwa
