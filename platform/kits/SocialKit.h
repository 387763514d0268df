#pragma once
// The social login and sharing kit for WeChat, QQ and Weibo.
//
// Registered at launch with the sharing service's application key and one handler
// per platform (application id, key or secret, callback address); signs a member
// in on a platform and hands back the account and the platform's user profile;
// shows a share sheet; claims the URLs by which the platforms' apps return to the
// client.
//
// SocialKit is what the app calls; SocialKit::shared() is the installed
// implementation, the local form (LocalSocialKit) when none is installed. Tests
// install a SocialKitDriver (SocialKitDriver.h). Secrets are kept for the platforms
// only: nothing here prints, logs or shows them.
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

#include <QWidget>

namespace rwa {

class Window;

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

    // A platform handler's registration.
    struct PlatformConfig {
        QString appId;       // WeChat and QQ application id; the Weibo application key
        QString appSecret;   // WeChat and Weibo application secret; the QQ application key
        QString redirectUrl; // the callback / redirect web address
        bool webViewSupport = false;
    };

    // The signed-in account of a platform. `profile` is the platform's user profile as
    // the platform gives it: WeChat {"sex": 1 man / 2 woman / 0, "province", "city"},
    // QQ {"gender": "男" / "女", "province", "city"}, Weibo {"gender": "m" / "f",
    // "location"}; province and city texts may come percent-escaped (UTF-8).
    struct Account {
        QString openId; // the platform user id
        QString accessToken;
        QString userName;
        QString avatar; // avatar URL
        QString sex;    // WeChat "sex" / QQ, Weibo "gender", as text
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
        QString url;       // the link of the WeChat and QQ shares
        QString imageUrl;  // the picture as an image resource given by URL
        QString imageName; // the sheet's own share image (a bundle image)
        QList<Platform> targets;
        QPointer<QObject> presenter;
    };
    using ShareCallback = std::function<void(int responseCode)>;

    // The installed implementation; the local form when none is installed.
    static SocialKit& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(SocialKit* impl);

    // --- set-up ---
    virtual void setAppKey(const QString& appKey) = 0;
    virtual bool hasAppKey() const = 0;
    virtual void registerPlatform(Platform p, const PlatformConfig& config) = 0;
    virtual bool isRegistered(Platform p) const = 0;
    virtual QString registeredAppId(Platform p) const = 0; // the public id only; secrets stay inside
    virtual bool hasSecret(Platform p) const = 0;
    virtual QString redirectUrl(Platform p) const = 0;
    virtual bool webViewSupport(Platform p) const = 0;
    // Registers the WeChat, QQ and Weibo handlers and the application key from
    // KitSettings. A platform whose id or secret has no value stays unregistered (its
    // sign-in fails); KitSettings says so once in the log, naming the setting only.
    void registerFromSettings();

    // --- sign-in ---
    // Signs in on the platform, presenting the kit's own screen over `presenter`'s window
    // (the key window when null). The callback runs later on the main thread, exactly once.
    virtual void signIn(Platform p, QObject* presenter, SignInCallback callback) = 0;
    // The account kept for a platform after a successful sign-in.
    virtual std::optional<Account> account(Platform p) const = 0;
    bool hasAuthorized(Platform p) const { return account(p).has_value(); }
    // Drops the kept authorisation of a platform; `done` runs later with the success code.
    virtual void cancelAuthorization(Platform p, std::function<void(int responseCode)> done = {}) = 0;
    // Drops every kept account and access token at once (log-out).
    virtual void forgetAllAuthorizations() = 0;

    // --- sharing ---
    virtual void share(const ShareRequest& request, ShareCallback callback = {}) = 0;
    // The sheet's supported interface orientations (a mask, as the sheet is told).
    virtual void setSupportedInterfaceOrientations(int mask) = 0;
    virtual int supportedInterfaceOrientations() const = 0;

    // --- URLs from the platforms' apps ---
    // Claims a URL whose scheme is a registered platform's: the WeChat application id,
    // "tencent" followed by the QQ application id, or "wb" followed by the Weibo key.
    virtual bool handleOpenURL(const QUrl& url) = 0;

protected:
    SocialKit() = default;
    // WeChat chats and moments share one registration and one account, as do QQ and Qzone.
    static Platform accountPlatformOf(Platform p);
};

// The local form: there are no platform apps. A sign-in asks, in a small chooser over
// the key window, which test account of the platform to use (or to cancel). Shares
// are answered with the success code.
class LocalSocialKit : public SocialKit {
    Q_OBJECT
public:
    LocalSocialKit() = default;
    ~LocalSocialKit() override;
    // The local form the app runs when no other implementation is installed.
    static LocalSocialKit& instance();

    void setAppKey(const QString& appKey) override { m_appKey = appKey; }
    bool hasAppKey() const override { return !m_appKey.isEmpty(); }
    void registerPlatform(Platform p, const PlatformConfig& config) override;
    bool isRegistered(Platform p) const override;
    QString registeredAppId(Platform p) const override;
    bool hasSecret(Platform p) const override;
    QString redirectUrl(Platform p) const override;
    bool webViewSupport(Platform p) const override;
    void signIn(Platform p, QObject* presenter, SignInCallback callback) override;
    std::optional<Account> account(Platform p) const override;
    void cancelAuthorization(Platform p, std::function<void(int responseCode)> done = {}) override;
    void forgetAllAuthorizations() override;
    void share(const ShareRequest& request, ShareCallback callback = {}) override;
    void setSupportedInterfaceOrientations(int mask) override { m_orientations = mask; }
    int supportedInterfaceOrientations() const override { return m_orientations; }
    bool handleOpenURL(const QUrl& url) override;

    // The test accounts the chooser offers for a platform.
    static QList<Account> testAccounts(Platform p);
    // The chooser on view, or null.
    QWidget* chooser() const { return m_chooser; }
    // The share sheet on view, or null: one button per target of the request, in its
    // order ("shareTarget_<name>"), then "取消" ("shareCancel").
    QWidget* shareSheet() const { return m_shareSheet; }
    // What the member picked on each sheet, in order: a target's name or "cancel".
    QStringList shareChoices() const { return m_shareChoices; }
    // The card that tells the outcome of a picked target, or null: there is no platform
    // app here, so it says the share did not go out and offers to copy the link
    // ("shareOutcomeCopy", "shareOutcomeDismiss").
    QWidget* shareOutcome() const { return m_shareOutcome; }

protected:
    // Ends a sign-in later on the main queue: keeps the account of a success, then answers.
    void finishSignInLater(Platform p, int code, const Account& account, const SignInCallback& callback);

private:
    void finishSignIn(Platform p, int code, const Account& account, const SignInCallback& callback);
    void showChooser(Platform p, QObject* presenter, SignInCallback callback);
    void showShareOutcome(Window* window, Platform p, const QString& link);

protected:
    // The state of a launch (drivers restore it).
    QString m_appKey;
    QMap<int, PlatformConfig> m_configs;
    QMap<int, Account> m_accounts;
    QPointer<QWidget> m_chooser;
    QPointer<QWidget> m_shareSheet;
    QPointer<QWidget> m_shareOutcome;
    QStringList m_shareChoices;
    int m_orientations = 0;
};

} // namespace rwa
