#pragma once
// Whether the member lets the app show notifications, and in which ways (banners and
// alerts, the icon badge, sounds), and the way to the place where the member changes it.
//
// Local form: a settings page with one switch per way ("横幅和提醒", "应用图标标记",
// "声音"), written as it is flipped to a small record of switches kept with the app's data
// ("<data dir>/notifications.ini": "alert", "badge" and "sound", each "true" or
// "false"; a missing or unreadable switch counts as on). It is read on every query,
// so a change made while the app runs is seen. Tests install
// NotificationPermissionKitDriver and script the answer.
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

namespace rwa {

class NotificationPermissionKit : public QObject {
    Q_OBJECT
public:
    enum Type { NoType = 0, Badge = 1, Sound = 2, Alert = 4 };
    Q_DECLARE_FLAGS(Types, Type)

    static NotificationPermissionKit& shared();
    static void install(NotificationPermissionKit* impl);

    // The ways the app may notify the member now.
    virtual Types allowedTypes() const = 0;
    bool isAllowed() const { return allowedTypes() != NoType; }
    // Opens the place where the member changes the permission.
    virtual void openSettings() = 0;
};

class LocalNotificationPermissionKit : public NotificationPermissionKit {
    Q_OBJECT
public:
    // `recordPath` empty: "<data dir>/notifications.ini".
    explicit LocalNotificationPermissionKit(const QString& recordPath = QString());

    Types allowedTypes() const override;
    void openSettings() override;

    // Turns one way on or off in the record.
    bool setAllowed(Type type, bool allowed);
    QString recordPath() const;
    // The settings page openSettings() shows (null before, or once closed).
    QWidget* settingsPage() const { return m_page; }

private:
    QString m_recordPath;
    QPointer<QWidget> m_page;
};

} // namespace rwa

Q_DECLARE_OPERATORS_FOR_FLAGS(rwa::NotificationPermissionKit::Types)
