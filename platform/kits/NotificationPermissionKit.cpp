#include "platform/kits/NotificationPermissionKit.h"

#include "platform/core/AppPaths.h"
#include "platform/kits/KitSlot.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace rwa {

namespace {
struct Switch {
    NotificationPermissionKit::Type type;
    const char* key;
};
const Switch kSwitches[] = {
    {NotificationPermissionKit::Alert, "alert"},
    {NotificationPermissionKit::Badge, "badge"},
    {NotificationPermissionKit::Sound, "sound"},
};

// Only the two written forms count; anything else keeps the switch on.
bool readSwitch(const QSettings& record, const char* key)
{
    const QVariant value = record.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return true;
}
} // namespace

NotificationPermissionKit& NotificationPermissionKit::shared() { return KitSlot<NotificationPermissionKit, LocalNotificationPermissionKit>::shared(); }

void NotificationPermissionKit::install(NotificationPermissionKit* impl) { KitSlot<NotificationPermissionKit, LocalNotificationPermissionKit>::install(impl); }

LocalNotificationPermissionKit::LocalNotificationPermissionKit(const QString& recordPath) : m_recordPath(recordPath) {}

QString LocalNotificationPermissionKit::recordPath() const
{
    return m_recordPath.isEmpty() ? AppPaths::dataDir() + QStringLiteral("/notifications.ini") : m_recordPath;
}

NotificationPermissionKit::Types LocalNotificationPermissionKit::allowedTypes() const
{
    const QSettings record(recordPath(), QSettings::IniFormat);
    Types types;
    for (const Switch& s : kSwitches)
        if (readSwitch(record, s.key)) types |= s.type;
    return types;
}

bool LocalNotificationPermissionKit::setAllowed(Type type, bool allowed)
{
    QSettings record(recordPath(), QSettings::IniFormat);
    for (const Switch& s : kSwitches) {
        if (s.type != type) continue;
        record.setValue(QLatin1String(s.key), allowed ? QStringLiteral("true") : QStringLiteral("false"));
        record.sync();
        return record.status() == QSettings::NoError;
    }
    return false;
}

void LocalNotificationPermissionKit::openSettings()
{
    const QString path = recordPath();
    if (!QFileInfo::exists(path)) {
        // Written out in full, so the member sees every switch there is.
        QSettings record(path, QSettings::IniFormat);
        for (const Switch& s : kSwitches) record.setValue(QLatin1String(s.key), readSwitch(record, s.key) ? "true" : "false");
        record.sync();
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace rwa
