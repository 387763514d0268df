#pragma once
// The social login and sharing kit for WeChat, QQ and Weibo.
//
// Registered at launch with the sharing service's application key and one handler
// per platform (application id, key or secret, callback address); signs a member
// in on a platform and hands back the account and the platform's user profile;
// shows a share sheet; claims the URLs by which the platforms' apps return to the
// client.
//
// Local form: there are no platform apps. A sign-in asks, in a small chooser over
// the key window, which test account of the platform to use (or to cancel); tests
// answer ahead with setNextSignInResult(). Shares are recorded and answered with
// the success code. Secrets are kept for the platforms only: nothing here prints,
// logs or shows them.
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

namespace rwa {

class SocialKit : public QObject {
    Q_OBJECT
public:
    enum class Platform { WeChatSession, WeChatTimeline, QQ, Qzone, SinaWeibo };
    Q_ENUM(Platform)

    // Response codes of sign-ins and shares.
    static constexpr int kResponseSuccess = 200;
    static constexpr int kResponseCancelled = 1;
    static constexpr int kResponseFailed = 2;

    // The kit's name of a platform: "wxsession", "wxtimeline", "qq", "qzone", "sina".
    static QString platformName(Platform p);
    static std::optional<Platform> platformForName(const QString& name);

    // A platform handler's registration.
    struct PlatformConfig {
        QString appId;          // WeChat and QQ application id; the Weibo application key
        QString appSecret;      // WeChat and Weibo application secret; the QQ application key
        QString redirectUrl;    // the callback / redirect web address
        bool webViewSupport = false;
    };

    // The signed-in account of a platform. `profile` is the platform's user profile as
    // the platform gives it: WeChat {"sex": 1 man / 2 woman / 0, "province", "city"},
    // QQ {"gender": "男" / "女", "province", "city"}, Weibo {"gender": "m" / "f",
    // "location"}; province and city texts may come percent-escaped (UTF-8).
    struct Account {
        QString openId;         // the platform user id
        QString accessToken;
        QString userName;
        QString avatar;         // avatar URL
        QString sex;            // WeChat "sex" / QQ, Weibo "gender", as text
        QString province;
        QString city;
        QVariantMap profile;
        bool isValid() const { return !openId.isEmpty(); }
    };
    using SignInCallback = std::function<void(int responseCode, const Account& account)>;

    // A share request (the sheet's content).
    struct ShareRequest {
        QString appKey;
        QString title;
        QString text;
        QString url;            // the link of the WeChat and QQ shares
        QString imageUrl;       // the picture as an image resource given by URL
        QString imageName;      // the sheet's own share image (a bundle image)
        QList<Platform> targets;
        QPointer<QObject> presenter;
    };
    using ShareCallback = std::function<void(int responseCode)>;

    static SocialKit& shared();

    // --- set-up ---
    void setAppKey(const QString& appKey);
    bool hasAppKey() const { return !m_appKey.isEmpty(); }
    void registerPlatform(Platform p, const PlatformConfig& config);
    bool isRegistered(Platform p) const;
    QString registeredAppId(Platform p) const;   // the public id only; secrets stay inside
    bool hasSecret(Platform p) const;
    QString redirectUrl(Platform p) const;
    bool webViewSupport(Platform p) const;
    // Registers the WeChat, QQ and Weibo handlers and the application key from KitSettings.
    void registerFromSettings();

    // --- sign-in ---
    // Signs in on the platform, presenting the kit's own screen over `presenter`'s window
    // (the key window when null). The callback runs later on the main thread, exactly once.
    void signIn(Platform p, QObject* presenter, SignInCallback callback);
    // The account kept for a platform after a successful sign-in.
    std::optional<Account> account(Platform p) const;
    bool hasAuthorized(Platform p) const { return account(p).has_value(); }
    // Drops the kept authorisation of a platform; `done` runs later with the success code.
    void cancelAuthorization(Platform p, std::function<void(int responseCode)> done = {});

    // --- sharing ---
    void share(const ShareRequest& request, ShareCallback callback = {});
    QList<ShareRequest> shares() const { return m_shares; }
    // The sheet's supported interface orientations (a mask, as the sheet is told).
    void setSupportedInterfaceOrientations(int mask) { m_orientations = mask; }
    int supportedInterfaceOrientations() const { return m_orientations; }

    // --- URLs from the platforms' apps ---
    // Claims a URL whose scheme is a registered platform's: the WeChat application id,
    // "tencent" followed by the QQ application id, or "wb" followed by the Weibo key.
    bool handleOpenURL(const QUrl& url);
    QList<QUrl> handledURLs() const { return m_handledUrls; }

    // --- local form and test driver ---
    // The test accounts the chooser offers for a platform.
    static QList<Account> testAccounts(Platform p);
    // Answers the next sign-in without the chooser (once).
    void setNextSignInResult(int responseCode, const Account& account = {});
    // Answers the next share with this code (once; default success).
    void setNextShareResult(int responseCode);
    // The chooser on view, or null.
    QWidget* chooser() const { return m_chooser; }
    int signInCount() const { return m_signIns; }
    QList<Platform> revokedPlatforms() const { return m_revoked; }
    void reset();

private:
    SocialKit() = default;
    void finishSignIn(Platform p, int code, const Account& account, const SignInCallback& callback);
    void showChooser(Platform p, QObject* presenter, SignInCallback callback);
    static Platform accountPlatformOf(Platform p);

    QString m_appKey;
    QMap<int, PlatformConfig> m_configs;
    QMap<int, Account> m_accounts;
    QList<ShareRequest> m_shares;
    QList<QUrl> m_handledUrls;
    QList<Platform> m_revoked;
    std::optional<std::pair<int, Account>> m_nextSignIn;
    std::optional<int> m_nextShare;
    QPointer<QWidget> m_chooser;
    int m_signIns = 0;
    int m_orientations = 0;
};

} // namespace rwa
