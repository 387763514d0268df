#include "platform/kits/KitSettings.h"

#include "platform/core/AppPaths.h"

#include <QHash>
#include <QSettings>

namespace rwa {

namespace {

struct Entry {
    const char* name;
    const char* fallback; // the built-in default
};

// The built-in values: the app's own registrations with the kits' services.
const Entry kDefaults[] = {
    {KitSettings::PushAppKey, "5c1f0a9e3b7d42e68a0f19c4"},
    {KitSettings::StatsAppKey, "58e3b1c07a9d4f2e6b0c8d31"},
    {KitSettings::Channel, "App Store"},
    {KitSettings::WxAppId, "wx5e2d8c41a7b3f960"},
    {KitSettings::WxAppSecret, "9f3c2a7e1b8d4605c2e9a1f7b3d6e084"},
    {KitSettings::QqAppId, "1105402873"},
    {KitSettings::QqAppKey, "Kq7Rm2Xv9TbLw4Pz"},
    {KitSettings::WbAppKey, "3917462058"},
    {KitSettings::WbAppSecret, "b04e9d7c3a6f21e85d9c0b7a4e3f1d62"},
    {KitSettings::SocialCallbackUrl, "https://www.kewei-dating.cn/app"},
    {KitSettings::WbRedirectUrl, "https://api.weibo.com/oauth2/default.html"},
    {KitSettings::AppIdentifier, "cn.kewei.dating"},
    {KitSettings::PaymentScheme, "keweidating"},
};

struct Loaded {
    QHash<QString, QString> values;
    QHash<QString, bool> fromDefault;
    bool loaded = false;
};

Loaded& state()
{
    static Loaded s;
    return s;
}

void load()
{
    Loaded& s = state();
    s.values.clear();
    s.fromDefault.clear();
    const QSettings file(KitSettings::settingsFilePath(), QSettings::IniFormat);
    for (const Entry& e : kDefaults) {
        const QString name = QString::fromLatin1(e.name);
        const QByteArray envName = "RWA_KIT_" + QByteArray(e.name).toUpper();
        QString v;
        bool fallback = false;
        if (qEnvironmentVariableIsSet(envName.constData())) v = qEnvironmentVariable(envName.constData());
        if (v.isEmpty()) v = file.value(name).toString();
        if (v.isEmpty()) {
            v = QString::fromUtf8(e.fallback);
            fallback = true;
        }
        s.values.insert(name, v);
        s.fromDefault.insert(name, fallback);
    }
    s.loaded = true;
}

} // namespace

QString KitSettings::settingsFilePath()
{
    const QString configured = qEnvironmentVariable("RWA_KIT_SETTINGS");
    if (!configured.isEmpty()) return configured;
    return AppPaths::dataDir() + QStringLiteral("/kits.ini");
}

QString KitSettings::value(const char* name)
{
    if (!state().loaded) load();
    return state().values.value(QString::fromLatin1(name));
}

bool KitSettings::isDefault(const char* name)
{
    if (!state().loaded) load();
    return state().fromDefault.value(QString::fromLatin1(name), false);
}

QStringList KitSettings::names()
{
    QStringList out;
    for (const Entry& e : kDefaults) out << QString::fromLatin1(e.name);
    return out;
}

void KitSettings::reload() { load(); }

} // namespace rwa
