#pragma once
// The settings of the platform kits: application keys, the social platforms'
// application ids, keys and secrets, callback addresses, the app's identifier and
// URL scheme. They are read once at start-up, each from (first that has it):
//   1. the environment: RWA_KIT_<NAME>, e.g. RWA_KIT_WX_APP_SECRET;
//   2. the settings file: RWA_KIT_SETTINGS, else "<data dir>/kits.ini", key <name>
//      (e.g. "wx_app_secret=...") in its general section;
//   3. the built-in default of the same value (one table in KitSettings.cpp).
// Secrets are handed to the kits only; nothing here prints or logs a value.
#include <QString>
#include <QStringList>

namespace rwa {

struct KitSettings {
    // Names (the keys of the settings file; upper-cased they make the environment names).
    static constexpr const char* PushAppKey = "push_app_key";
    static constexpr const char* StatsAppKey = "stats_app_key";   // also the sharing service's key
    static constexpr const char* Channel = "channel";
    static constexpr const char* WxAppId = "wx_app_id";
    static constexpr const char* WxAppSecret = "wx_app_secret";
    static constexpr const char* QqAppId = "qq_app_id";
    static constexpr const char* QqAppKey = "qq_app_key";
    static constexpr const char* WbAppKey = "wb_app_key";
    static constexpr const char* WbAppSecret = "wb_app_secret";
    static constexpr const char* SocialCallbackUrl = "social_callback_url"; // WeChat and QQ handlers
    static constexpr const char* WbRedirectUrl = "wb_redirect_url";
    static constexpr const char* AppIdentifier = "app_identifier";           // reverse-domain id of the app
    static constexpr const char* PaymentScheme = "payment_scheme";           // URL scheme of returns from payment apps

    // The value of a setting (see above for where it comes from); empty for an unknown name.
    static QString value(const char* name);
    // Every known name.
    static QStringList names();
    // Reads the environment and the settings file again (start-up; tests after changing either).
    static void reload();
    // Whether the value came from the built-in default.
    static bool isDefault(const char* name);
    // The settings file that is read (it need not exist).
    static QString settingsFilePath();
};

} // namespace rwa
