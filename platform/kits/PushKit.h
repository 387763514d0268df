#pragma once
// The push-notification kit. It registers the device for remote notifications,
// takes the device token and hands back a registration id (the id the service
// pushes to), receives remote notifications and hands them to the app, carries the
// in-app custom-message channel and keeps the badge.
//
// PushKit is what the app calls; PushKit::shared() is the installed implementation,
// the local form (LocalPushKit) when none is installed. Tests install a
// PushKitDriver (PushKitDriver.h).
//
// Channels, as the app receives them:
//  - remote notifications: the signal remoteNotification(userInfo), with the
//    application state set as the push found the app (active: arrived in the
//    foreground; inactive: opened by the user from outside; background);
//  - launch by a push: the payload is kept in the launch options under
//    launchOptionsRemoteNotificationKey();
//  - in-app messages: the named notification inAppMessageNotification() on the
//    default NotificationCenter, user info {"content": text, "extras": dictionary}.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "platform/core/NotificationNames.h"

class QLocalServer;

namespace rwa {

class PushKit : public QObject {
    Q_OBJECT
public:
    enum NotificationType { TypeBadge = 1 << 0, TypeSound = 1 << 1, TypeAlert = 1 << 2 };
    // How a remote notification found the app.
    enum class Delivery { Foreground, OpenedFromOutside, Background };

    // The installed implementation; the local form when none is installed.
    static PushKit& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(PushKit* impl);

    // Name of the in-app message notification, and the launch-options key of the
    // notification that launched the app.
    static QString inAppMessageNotification() { return notify::kPushKitMessage; }
    static QString launchOptionsRemoteNotificationKey()
    {
        return QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey");
    }

    // --- registration ---
    virtual void registerForRemoteNotificationTypes(int types, const QStringList& categories = {}) = 0;
    virtual int registeredTypes() const = 0;
    // Set-up with the launch options, the application key, the channel and the production flag.
    virtual void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                                 bool apsForProduction, const QString& advertisingIdentifier = {}) = 0;
    virtual bool isSetUp() const = 0;
    virtual QString channel() const = 0;
    virtual bool isProduction() const = 0;
    virtual bool hasAppKey() const = 0;
    // The device token hand-over (from the system's "registered" callback).
    virtual void registerDeviceToken(const QByteArray& deviceToken) = 0;
    virtual QByteArray deviceToken() const = 0;
    // The registration id: empty until the kit has registered the device.
    virtual QString registrationID() const = 0;
    // A remote notification the app has handled.
    virtual void handleRemoteNotification(const QVariantMap& userInfo) = 0;

    // --- badge and local notifications ---
    virtual void setBadge(int value) = 0;
    void resetBadge() { setBadge(0); }
    virtual int badge() const = 0;
    virtual void scheduleLocalNotification(const QVariantMap& notification) = 0;
    virtual void cancelAllLocalNotifications() = 0;
    virtual QList<QVariantMap> pendingLocalNotifications() const = 0;

    // The launch options of a launch by a push (empty otherwise).
    virtual QVariantMap launchOptions() const = 0;

signals:
    void didRegisterForRemoteNotifications(const QByteArray& deviceToken);
    void registrationIdChanged(const QString& registrationId);
    void remoteNotification(const QVariantMap& userInfo);
    void badgeChanged(int value);

protected:
    PushKit() = default;
};

// The local form: there is no push service. Registration makes a device token of its
// own on the next turn of the main queue (emitted as didRegisterForRemoteNotifications),
// and the registration id follows the device token (registrationIdChanged). Pushes
// come from the command line: `rwa_app --push '<json>'` sends a payload over a local
// socket in the user's runtime folder that only the same user can open, each end
// checking the other's uid (see PrivateSocket, and handlePayload for its shape).
class LocalPushKit : public PushKit {
    Q_OBJECT
public:
    LocalPushKit() = default;
    ~LocalPushKit() override;
    // The local form the app runs when no other implementation is installed.
    static LocalPushKit& instance();

    void registerForRemoteNotificationTypes(int types, const QStringList& categories = {}) override;
    int registeredTypes() const override { return m_types; }
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel, bool apsForProduction,
                         const QString& advertisingIdentifier = {}) override;
    bool isSetUp() const override { return m_setUp; }
    QString channel() const override { return m_channel; }
    bool isProduction() const override { return m_production; }
    bool hasAppKey() const override { return !m_appKey.isEmpty(); }
    void registerDeviceToken(const QByteArray& deviceToken) override;
    QByteArray deviceToken() const override { return m_deviceToken; }
    QString registrationID() const override { return m_registrationId; }
    void handleRemoteNotification(const QVariantMap& userInfo) override;
    void setBadge(int value) override;
    int badge() const override { return m_badge; }
    void scheduleLocalNotification(const QVariantMap& notification) override;
    void cancelAllLocalNotifications() override;
    QList<QVariantMap> pendingLocalNotifications() const override { return m_local; }
    QVariantMap launchOptions() const override;

    // The app is launched by this push (the run command's --launch-push): launchOptions() then holds it.
    void setLaunchNotification(const QVariantMap& userInfo);

    // A JSON payload from the command line:
    //   {"inApp": {"content": "...", "extras": {...}}}            an in-app message
    //   {"remote": {...payload...}, "state": "active"|"inactive"|"background"}
    //   {"registrationId": "..."}                                   a registration id
    //   any other object                                            a remote push in the foreground
    // Returns false for anything it cannot use.
    bool handlePayload(const QVariantMap& payload);
    bool handleJson(const QByteArray& json, QString* error = nullptr);

    // --- command-line delivery to a running app ---
    // "<runtime folder>/rwa-push" (RWA_PUSH_SOCKET names another: an absolute path, or a
    // name in the runtime folder); empty, with the reason, without a private runtime folder.
    static QString socketPath(QString* why = nullptr);
    // Listens on the socket (the running app); false, with the reason, when another app
    // holds it or its place is not this user's alone (see PrivateSocket).
    bool listen(QString* why = nullptr);
    void stopListening();
    bool isListening() const;
    // Sends a JSON payload to the running app; false with the reason when it cannot.
    static bool sendToRunningApp(const QByteArray& json, QString* error = nullptr, int timeoutMs = 3000);
    static constexpr qint64 kMaxPayloadBytes = 64 * 1024;

protected:
    // The system reports a device token; the kit's service assigns a registration id.
    void takeDeviceToken(const QByteArray& token);
    void takeRegistrationId(const QString& registrationId);
    // A remote notification reaches the app in the given state; an in-app message arrives.
    void deliverRemote(const QVariantMap& userInfo, Delivery state = Delivery::Foreground);
    void deliverInApp(const QString& content, const QVariantMap& extras);
    // Whether the system answers a registration with a device token, and the service
    // a device token with a registration id (always, in the local form).
    virtual bool systemGivesDeviceToken() const { return true; }
    virtual bool serviceGivesRegistrationId() const { return true; }

private:
    void acceptConnections();

protected:
    // The state of a launch (drivers restore it).

    int m_types = 0;
    bool m_setUp = false;
    QString m_appKey, m_channel;
    bool m_production = false;
    QByteArray m_deviceToken;
    QString m_registrationId;
    int m_badge = 0;
    QList<QVariantMap> m_local;
    QVariantMap m_launchNotification;
    QPointer<QLocalServer> m_server;
};

} // namespace rwa
