#pragma once
// The push kit's test driver: the local form's behaviour, plus the hands of the
// system and the push service, which tests move themselves.
#include "platform/kits/PushKit.h"

namespace rwa {

class PushKitDriver : public LocalPushKit {
    Q_OBJECT
public:
    PushKitDriver() = default;

    // The system reports a device token (emits didRegisterForRemoteNotifications).
    void simulateDeviceToken(const QByteArray& token) { takeDeviceToken(token); }
    // The kit's service assigns a registration id (emits registrationIdChanged).
    void simulateRegistrationId(const QString& registrationId) { takeRegistrationId(registrationId); }
    // A remote notification reaches the app in the given state.
    void deliverRemote(const QVariantMap& userInfo, Delivery state = Delivery::Foreground)
    {
        LocalPushKit::deliverRemote(userInfo, state);
    }
    // An in-app message arrives (posted on the default NotificationCenter).
    void deliverInApp(const QString& content, const QVariantMap& extras) { LocalPushKit::deliverInApp(content, extras); }

    // Withholds the system's device token and the service's registration id (both
    // come by themselves unless withheld); the test then hands them over itself.
    void withholdDeviceToken(bool on) { m_withholdToken = on; }
    void withholdRegistrationId(bool on) { m_withholdId = on; }
    void withholdRegistration(bool on) { m_withholdToken = m_withholdId = on; }

    // Back to a new launch's state: nothing registered, set up or recorded, nothing withheld.
    void reset();

    void handleRemoteNotification(const QVariantMap& userInfo) override;
    // Every remote notification the app handed over.
    QList<QVariantMap> handledRemoteNotifications() const { return m_handled; }

protected:
    bool systemGivesDeviceToken() const override { return !m_withholdToken; }
    bool serviceGivesRegistrationId() const override { return !m_withholdId; }

private:
    bool m_withholdToken = false;
    bool m_withholdId = false;
    QList<QVariantMap> m_handled;
};

} // namespace rwa
