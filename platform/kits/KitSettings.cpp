/*
 * Resolves the named settings into one table held in memory, which value(), require() and
 * isDefault() then consult. The first of these calls fills the table through loaded(), and
 * reload() rebuilds it, so a change in the environment or the files goes unseen until then. The
 * table also remembers which values came from the bundle and which missing ones were logged.
 */
#include "platform/kits/KitSettings.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Bundle.h"
#include "platform/core/LogCategories.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSettings>

namespace rwa {

namespace {

// load() goes through this list alone: a name left out is never read, and value() gives empty for
// it even if a file sets it.
const char* const kNames[] = {
    KitSettings::PushAppKey,    KitSettings::StatsAppKey,       KitSettings::Channel,       KitSettings::WxAppId,
    KitSettings::WxAppSecret,   KitSettings::QqAppId,           KitSettings::QqAppKey,      KitSettings::WbAppKey,
    KitSettings::WbAppSecret,   KitSettings::SocialCallbackUrl, KitSettings::WbRedirectUrl, KitSettings::AppIdentifier,
    KitSettings::PaymentScheme, KitSettings::ShareLogoUrl,      KitSettings::StoreLink,
};

// The settings that are secrets: never shipped with the app.
const char* const kSecretNames[] = {KitSettings::WxAppSecret, KitSettings::QqAppKey, KitSettings::WbAppSecret};

// Kept outside the loaded table, so reload() does not change it.
bool g_localFormsOnly = false;

struct Loaded {
    QHash<QString, QString> values;
    QSet<QString> fromBundle;
    QSet<QString> reported; // settings whose absence has been logged
    bool loaded = false;
};

Loaded& state()
{
    static Loaded s;
    return s;
}

QByteArray environmentName(const char* name)
{
    return "RWA_KIT_" + QByteArray(name).toUpper();
}

void load()
{
    Loaded& s = state();
    s.values.clear();
    s.fromBundle.clear();
    // Forgetting these lets require() log a setting again if it is still missing after a reload.
    s.reported.clear();
    const QSettings file(KitSettings::settingsFilePath(), QSettings::IniFormat);
    const QString bundledPath = KitSettings::bundledSettingsPath();
    QHash<QString, QString> shipped;
    if (!bundledPath.isEmpty()) {
        const QSettings bundled(bundledPath, QSettings::IniFormat);
        for (const QString& key : bundled.allKeys()) shipped.insert(key, bundled.value(key).toString());
    }
    for (const char* n : kNames) {
        const QString name = QString::fromLatin1(n);
        const QByteArray envName = environmentName(n);
        QString v;
        // Tests whether the variable is set, not whether it has text: one set to nothing ends the
        // search here and hides any value in the files.
        if (qEnvironmentVariableIsSet(envName.constData())) {
            v = qEnvironmentVariable(envName.constData());
        } else if (file.contains(name)) {
            // As with the environment, a key present with an empty value stops the search before
            // the shipped settings.
            v = file.value(name).toString();
        } else if (!KitSettings::isSecret(n)) {
            // A secret that neither earlier source names skips this branch and keeps the empty
            // value, whatever the shipped file holds.
            v = shipped.value(name);
            // Only a value with text is marked, so isDefault() is false for a setting that the
            // bundle lacks or leaves empty.
            if (!v.isEmpty()) s.fromBundle.insert(name);
        }
        // Every known name gets an entry, and a value made of spaces alone becomes empty, which
        // require() treats as missing.
        s.values.insert(name, v.trimmed());
    }
    s.loaded = true;
}

Loaded& loaded()
{
    if (!state().loaded) load();
    return state();
}

} // namespace

QString KitSettings::settingsFilePath()
{
    const QString configured = qEnvironmentVariable("RWA_KIT_SETTINGS");
    // Unlike the settings themselves, an empty path counts as not given and falls back to the data
    // directory.
    if (!configured.isEmpty()) return configured;
    return AppPaths::dataDir() + QStringLiteral("/kits.ini");
}

QString KitSettings::bundledSettingsPath()
{
    return Bundle::path(QStringLiteral("kits.ini"));
}

QString KitSettings::value(const char* name)
{
    return loaded().values.value(QString::fromLatin1(name));
}

QString KitSettings::require(const char* name, const QString& what)
{
    Loaded& s = loaded();
    const QString key = QString::fromLatin1(name);
    const QString v = s.values.value(key);
    if (v.isEmpty() && !s.reported.contains(key)) {
        s.reported.insert(key);
        // Names the setting and where to set it, never a value. The arguments go in with a single
        // arg() call, so a "%1" inside a path is not replaced in turn.
        qCWarning(lcKits).noquote() << QStringLiteral("%1 is disabled: the kit setting \"%2\" has no value (set %3 or %2 in %4)")
                                           .arg(what, key, QString::fromLatin1(environmentName(name)), settingsFilePath());
    }
    return v;
}

bool KitSettings::isDefault(const char* name)
{
    return loaded().fromBundle.contains(QString::fromLatin1(name));
}

QStringList KitSettings::names()
{
    QStringList out;
    for (const char* n : kNames) out << QString::fromLatin1(n);
    return out;
}

QStringList KitSettings::secretNames()
{
    QStringList out;
    for (const char* n : kSecretNames) out << QString::fromLatin1(n);
    return out;
}

bool KitSettings::isSecret(const char* name)
{
    // Compares the text and not the pointers, so a name that comes from another string still
    // matches.
    for (const char* n : kSecretNames)
        if (qstrcmp(n, name) == 0) return true;
    return false;
}

void KitSettings::setLocalFormsOnly(bool localOnly)
{
    g_localFormsOnly = localOnly;
}

bool KitSettings::localFormsOnly()
{
    return g_localFormsOnly;
}

void KitSettings::reload()
{
    load();
}

} // namespace rwa
