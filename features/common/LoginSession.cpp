/*
 * Builds the fields a sign-in request carries, turns a social account into a profile, and stores
 * the session once a reply is accepted. setupLoginSession works in a fixed order: the defaults are
 * written first, the request headers are then derived from them, and the tab bar comes last, so
 * its screens start with the session in place. The social road runs through signInWithSocialKit,
 * which leaves its profile in the shared AppState. That object and the user defaults are the state
 * the functions share.
 */
#include "features/common/LoginSession.h"

#include "foundation/models/AppState.h"
#include "platform/views/ScreenRegistry.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "platform/kits/PushKit.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <QSysInfo>
#include <QUrl>

namespace rwa {

namespace {

// One constant serves both as the key the token is stored under and as the key withoutToken drops,
// so the two cannot drift apart.
const QString kTokenKey = QStringLiteral("rwaToken");

// The reply as it may rest in the defaults file: the token lives in the credential
// store only, so no copy of it goes into "user" (at any depth).
QVariant withoutToken(const QVariant& value)
{
    // Maps and lists are rebuilt level by level, so a token inside a list of maps is dropped too;
    // other values pass through unchanged.
    if (isDictionary(value)) {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (it.key() == kTokenKey) continue;
            out.insert(it.key(), withoutToken(it.value()));
        }
        return out;
    }
    if (isList(value)) {
        QVariantList out;
        for (const QVariant& v : value.toList()) out << withoutToken(v);
        return out;
    }
    return value;
}

} // namespace

void setupLoginSession(const QVariantMap& reply)
{
    UserDefaults& defaults = UserDefaults::standard();
    // 1. The session keys (an absent or null value removes the stored one), written together.
    defaults.setObjects({{QStringLiteral("user"), withoutToken(reply)},
                         {QStringLiteral("displayName"), reply.value(QStringLiteral("displayName"))},
                         {QStringLiteral("MemberID"), reply.value(QStringLiteral("MemberID"))},
                         {kTokenKey, reply.value(kTokenKey)},
                         {QStringLiteral("Progress"), reply.value(QStringLiteral("progress"))}});
    // Has to stay ahead of applySessionHeaders, which works from the stored member id and token.
    defaults.synchronize();

    AppState* app = AppState::shared();
    // 2. Own main photo.
    app->Photo1 = textOf(reply.value(QStringLiteral("mainPhoto")));
    // 3. Identity-verification state.
    const QVariant validate = reply.value(QStringLiteral("validateSatus"));
    // An absent value resets the map, so the state of an earlier member does not linger.
    app->dic = isAbsent(validate) ? QVariantMap() : QVariantMap{{QStringLiteral("validateSatus"), validate}};
    // 4. Session headers from what was just stored.
    CKHttpCommunicate::applySessionHeaders();
    // 5. Agent invitations left.
    app->MatchmakerCount = readCount(reply.value(QStringLiteral("MatchmakerCount")));
    // 6. The tab bar replaces whatever the window showed.
    if (Window* window = app->window()) {
        // When the registry has no such screen the window keeps its current root.
        if (ViewController* tabs = ScreenRegistry::create(QStringLiteral("TabBarController")))
            window->setRootViewController(tabs);
    }
}

QString systemVersionText()
{
    return QSysInfo::productVersion();
}

QString currentPushRegistrationId()
{
    return PushKit::shared().registrationID();
}

QVariantMap signInDeviceFields(bool socialRoad)
{
    QVariantMap fields;
    fields.insert(QStringLiteral("loginMethod"), 1);
    const QString pushId =
        socialRoad ? currentPushRegistrationId() : UserDefaults::standard().stringForKey(QStringLiteral("JPushID"));
    // The key is left out altogether when no id is known, rather than sent as an empty text.
    if (!pushId.isEmpty()) fields.insert(QStringLiteral("JPushID"), pushId);
    fields.insert(QStringLiteral("AppVersion"), ServiceConfig::shortVersion());
    fields.insert(QStringLiteral("signupDevice"),
                  (socialRoad ? QStringLiteral("ios %1") : QStringLiteral("iOS %1")).arg(systemVersionText()));
    return fields;
}

QVariantMap socialSignInProfile(const QString& socialType, const SocialKit::Account& account)
{
    const QVariantMap& profile = account.profile;
    // A profile value as text, else the account's own copy of it.
    auto profileText = [&profile](const char* key, const QString& fallback) {
        const QVariant v = profile.value(QString::fromLatin1(key));
        return isAbsent(v) ? fallback : describe(v);
    };
    auto unescaped = [](const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); };

    QString sex, province, city;
    if (socialType == QLatin1String("wx")) {
        const QVariant v = profile.value(QStringLiteral("sex"));
        // The account's own copy is read only when the profile has no value. Code 1 becomes
        // "false"; any other code, 0 included, becomes "true".
        const qint64 code = isAbsent(v) ? readInteger(account.sex) : readInteger(v);
        sex = code == 1 ? QStringLiteral("false") : QStringLiteral("true");
    } else if (socialType == QLatin1String("qq")) {
        // The text may arrive percent-encoded: "%E7%94%B7" decodes to "男" and gives "false".
        // Anything else, an empty text included, gives "true".
        sex = unescaped(profileText("gender", account.sex)) == QStringLiteral("男") ? QStringLiteral("false")
                                                                                    : QStringLiteral("true");
    } else {
        sex = QStringLiteral("false");
    }
    // Weibo gives no province or city: they stay empty.
    if (socialType != QLatin1String("wb")) {
        province = unescaped(profileText("province", account.province));
        city = unescaped(profileText("city", account.city));
    }
    // A value the kit does not deliver is kept as empty text.
    auto text = [](const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    return QVariantMap{
        {QStringLiteral("SocialType"), socialType},
        {QStringLiteral("OpenID"), text(account.openId)},
        {QStringLiteral("Token"), text(account.accessToken)},
        {QStringLiteral("UserName"), text(account.userName)},
        {QStringLiteral("Sex"), sex},
        {QStringLiteral("Province"), text(province)},
        {QStringLiteral("City"), text(city)},
        {QStringLiteral("MainPhoto"), text(account.avatar)},
    };
}

void signInWithSocialKit(SocialKit::Platform platform, QWidget* over, const QString& socialType, QObject* context,
                         std::function<void(const SocialKit::Account&)> signedIn)
{
    QPointer<QObject> alive(context);
    SocialKit::shared().signIn(
        platform, over,
        [alive, platform, socialType, signedIn = std::move(signedIn)](int responseCode, const SocialKit::Account& reported) {
            // The kit can answer after the screen has closed; the guarded pointer then stops the
            // callback before it reaches signedIn.
            if (!alive || responseCode != SocialKit::kResponseSuccess) return;
            const SocialKit::Account account = SocialKit::shared().account(platform).value_or(reported);
            // Runs before the profile is replaced, so the callback still sees the previous
            // dataLoatDict and must take its data from the account it is handed.
            signedIn(account);
            AppState* app = AppState::shared();
            app->dataLoatDict.clear();
            app->dataLoatDict = socialSignInProfile(socialType, account);
        });
}

} // namespace rwa
