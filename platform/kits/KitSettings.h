#pragma once
// The settings of the platform kits: application keys, the social platforms'
// application ids, keys and secrets, callback addresses, the app's identifier and
// URL scheme. They are read once at start-up, each from the first of these that
// names it (a name given with an empty value counts: the setting then has none):
//   1. the environment: RWA_KIT_<NAME>, e.g. RWA_KIT_WX_APP_SECRET;
//   2. the settings file: RWA_KIT_SETTINGS, else "<data dir>/kits.ini", key <name>
//      (e.g. "wx_app_secret=...") in its general section;
//   3. the settings shipped with the app: "kits.ini" in the bundle, for ids and
//      public keys only. A secret (secretNames()) is supplied where the app is
//      deployed, by 1 or 2: one found in the shipped file is never used.
// A kit whose setting has no value is disabled; require() says so once in the log.
// Secrets are handed to the kits only; nothing here prints or logs a value.
#include <QString>
#include <QStringList>

namespace rwa {

struct KitSettings {
    // Names (the keys of the settings files; upper-cased they make the environment names).
    static constexpr const char* PushAppKey = "push_app_key";
    static constexpr const char* StatsAppKey = "stats_app_key"; // also the sharing service's key
    static constexpr const char* Channel = "channel";
    static constexpr const char* WxAppId = "wx_app_id";
    static constexpr const char* WxAppSecret = "wx_app_secret";
    static constexpr const char* QqAppId = "qq_app_id";
    static constexpr const char* QqAppKey = "qq_app_key";
    static constexpr const char* WbAppKey = "wb_app_key";
    static constexpr const char* WbAppSecret = "wb_app_secret";
    static constexpr const char* SocialCallbackUrl = "social_callback_url"; // WeChat and QQ handlers
    static constexpr const char* WbRedirectUrl = "wb_redirect_url";
    static constexpr const char* AppIdentifier = "app_identifier"; // reverse-domain id of the app
    static constexpr const char* PaymentScheme = "payment_scheme"; // URL scheme of returns from payment apps
    static constexpr const char* ShareLogoUrl = "share_logo_url";  // the app's logo on the file host (share cards)
    static constexpr const char* StoreLink = "store_link";         // the app's store page

    // The value of a setting (see above for where it comes from); empty for an unknown
    // name or a setting without value.
    static QString value(const char* name);
    // The value of a setting a kit cannot work without. When it has none, logs once (per
    // load) that `what` is disabled and which setting is missing, and returns empty.
    static QString require(const char* name, const QString& what);
    // Every known name, and those of them that are secrets.
    static QStringList names();
    static QStringList secretNames();
    static bool isSecret(const char* name);
    // Whether the kits run their local forms only (the app against its embedded
    // service): those reach no platform, so a platform without its secret still works.
    static void setLocalFormsOnly(bool localOnly);
    static bool localFormsOnly();
    // Reads the environment and the settings files again (start-up; tests after changing either).
    static void reload();
    // Whether the value came from the settings shipped with the app.
    static bool isDefault(const char* name);
    // The settings file that is read (it need not exist), and the one shipped with the app.
    static QString settingsFilePath();
    static QString bundledSettingsPath();
};

} // namespace rwa
