// The platform kits' local forms and test drivers: settings, push (with its local
// socket), social login and sharing, payment and photo editing; and how start-up
// hands the settings to them without a secret ever reaching the log.
#include "tests/support/ApiTestFixture.h"

#include "platform/kits/KitSettings.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/SocialKit.h"
#include "platform/kits/UsageStats.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <future>

// Drives the kits through the driver objects that kits() hands out and checks their answers, the
// state they record and the lines they log. Every KitsTest begins with renewed kits and freshly
// read settings; a test that wants other settings puts them in the environment through EnvGuard,
// which takes them out again. Most kit answers are queued, so the usual path is a call, a check
// that nothing has come yet, clock.flush(), and then the result. Tests of the whole start-up call
// the delegate's willFinish and didFinish methods in that order and flush before looking at any
// kit.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace rwa;
using namespace rwa::test;
using Platform = SocialKit::Platform;

namespace {

AppDelegate& app()
{
    // Looked up at each call and not cached, so a test works with the delegate that is current at
    // that moment. It is dereferenced at once, so the fixture must have created the delegate
    // before a test calls this.
    return *AppDelegate::shared();
}
AppState& state()
{
    return *AppState::shared();
}

// Every message that Qt's logging sees while alive.
class LogCapture {
public:
    LogCapture()
    {
        // The list is static and outlives the object, so a new capture has to empty it or it would
        // start with the lines of an earlier test.
        s_lines = {};
        // Qt returns the handler that was in place, and the destructor puts that one back.
        // Captures must not be nested: an inner one would clear the outer one's lines and store
        // this same handler as the previous one.
        s_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Keeps just the text and does not pass the message on to the previous handler, so captured
    // lines do not show in the test output. Tests that need them on failure print them themselves.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg) { s_lines << msg; }
    // Static because Qt's message handler is a plain function without a context argument, which
    // leaves handler() no way to reach an instance.
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Sets environment variables for the lifetime of the object.
class EnvGuard {
public:
    // Removes the variables instead of restoring earlier values, then reads the settings again.
    // The order matters: a reload before the removal would carry the overrides into whatever runs
    // next.
    ~EnvGuard()
    {
        for (const QByteArray& name : m_names) qunsetenv(name.constData());
        KitSettings::reload();
    }
    // Changes the environment alone. KitSettings keeps the values it read last, so a caller must
    // reload, or run the application's start-up, before the new value shows.
    void set(const char* name, const QString& value)
    {
        // An empty string is stored as an empty value and not as a removal; the tests below use
        // that to blank a setting that would otherwise get its value from a file.
        qputenv(name, value.toUtf8());
        m_names << QByteArray(name);
    }

private:
    QList<QByteArray> m_names;
};

class KitsTest : public ApiFixture {
protected:
    // The base fixture comes up first, and TearDown goes the other way round, so the kits are
    // renewed both times while the base fixture's objects are in place. The reload comes last and
    // gives each test the settings of the plain deployment.
    void SetUp() override
    {
        ApiFixture::SetUp();
        rwa::test::renewKits();
        KitSettings::reload();
    }
    void TearDown() override
    {
        rwa::test::renewKits();
        ApiFixture::TearDown();
    }
};

// ---- settings -------------------------------------------------------------------------

TEST_F(KitsTest, SettingsComeFromTheEnvironmentThenTheFileThenTheShippedFile)
{
    // What the app ships: kits.ini in the bundle, read here on its own. It has a value
    // for every id and public key, and none for a secret.
    const QString shippedPath = KitSettings::bundledSettingsPath();
    // Stops the test here if there is no path, since a QSettings on an empty file name holds no
    // shipped values and each comparison below would then fail for a misleading reason.
    ASSERT_FALSE(shippedPath.isEmpty());
    const QSettings shipped(shippedPath, QSettings::IniFormat);
    // The tests' deployment supplies the secrets in the data folder's kits.ini.
    const QSettings deployed(KitSettings::settingsFilePath(), QSettings::IniFormat);
    // Without this check an empty list would send each name into the other branch, and the rules
    // for secrets would pass without having been tested.
    ASSERT_FALSE(KitSettings::secretNames().isEmpty());
    for (const QString& name : KitSettings::names()) {
        SCOPED_TRACE(name.toStdString());
        const bool secret = KitSettings::secretNames().contains(name);
        // The setting functions take a plain C string. The temporary byte array from toLatin1()
        // lives until the end of the full expression, so the pointer stays valid for the call but
        // must not be kept in a variable.
        EXPECT_EQ(KitSettings::isSecret(name.toLatin1().constData()), secret);
        if (secret) {
            EXPECT_FALSE(shipped.contains(name)) << "a secret is never shipped";
            EXPECT_EQ(KitSettings::value(name.toLatin1().constData()), deployed.value(name).toString());
            EXPECT_FALSE(KitSettings::value(name.toLatin1().constData()).isEmpty());
            // isDefault() tells whether the value is the shipped one. A secret has no shipped
            // value, so one supplied by the deployment can't be a default.
            EXPECT_FALSE(KitSettings::isDefault(name.toLatin1().constData()));
        } else {
            EXPECT_FALSE(shipped.value(name).toString().isEmpty()) << "every id and public key has a shipped value";
            EXPECT_EQ(KitSettings::value(name.toLatin1().constData()), shipped.value(name).toString());
            EXPECT_TRUE(KitSettings::isDefault(name.toLatin1().constData()));
        }
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kits.ini"));
    {
        // The inner block matters: QSettings writes its changes to disk when it is destroyed at
        // the closing brace, so the file is complete before the reload further down reads it.
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("wx_app_secret"), QStringLiteral("from-file-secret"));
        ini.setValue(QStringLiteral("wb_app_secret"), QStringLiteral("from-file-wb-secret"));
        ini.setValue(QStringLiteral("qq_app_id"), QStringLiteral("from-file-qq"));
    }
    // Remembered before anything is overridden, for two comparisons: that an override has no
    // effect before the reload, and that the deployment's value is back once the guard is gone.
    const QString deployedSecret = KitSettings::value(KitSettings::WxAppSecret);
    {
        // Declared in its own block so that its destructor runs before the last checks of the
        // test, which expect the deployment's settings again.
        EnvGuard env;
        env.set("RWA_KIT_SETTINGS", file);
        // The file holds a value for this same setting, so the check below shows which source
        // wins: the environment gives "from-env-secret" although the file says "from-file-secret".
        env.set("RWA_KIT_WX_APP_SECRET", QStringLiteral("from-env-secret"));
        EXPECT_EQ(KitSettings::value(KitSettings::WxAppSecret), deployedSecret) << "read at start-up, not at every use";
        KitSettings::reload();
        EXPECT_EQ(KitSettings::value(KitSettings::WxAppSecret), QStringLiteral("from-env-secret")) << "the environment first";
        EXPECT_FALSE(KitSettings::isDefault(KitSettings::WxAppSecret));
        EXPECT_EQ(KitSettings::value(KitSettings::WbAppSecret), QStringLiteral("from-file-wb-secret")) << "then the file";
        EXPECT_EQ(KitSettings::value(KitSettings::QqAppId), QStringLiteral("from-file-qq"));
        EXPECT_FALSE(KitSettings::isDefault(KitSettings::QqAppId));
        EXPECT_EQ(KitSettings::value(KitSettings::WbAppKey), shipped.value(QStringLiteral("wb_app_key")).toString())
            << "then the shipped file";
        EXPECT_TRUE(KitSettings::isDefault(KitSettings::WbAppKey));
        // The file named by RWA_KIT_SETTINGS takes the place of the data folder's file and is not
        // merged with it. The temporary file has no qq_app_key and a secret is not shipped, so
        // nothing is left to supply one.
        EXPECT_TRUE(KitSettings::value(KitSettings::QqAppKey).isEmpty()) << "a secret the deployment leaves out has none";
    }
    EXPECT_EQ(KitSettings::value(KitSettings::WxAppSecret), deployedSecret);
    // An unknown name gives an empty string and no failure, so a misspelt name looks just like a
    // setting without a value.
    EXPECT_TRUE(KitSettings::value("no_such_setting").isEmpty());
}

TEST_F(KitsTest, WithoutItsSecretAPlatformIsOffExceptInTheLocalFormsOfTheEmbeddedService)
{
    const struct {
        const char* what;
        bool secretSupplied;
        bool localFormsOnly;
        bool registered;
    } cases[] = {
        {"a deployment with the secrets", true, false, true},
        {"a deployment without them", false, false, false},
        {"the embedded service's local forms without them", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs fresh drivers, because a registration from the case before would
        // otherwise still count and hide a platform that should be off.
        renewKits();
        EnvGuard env;
        if (!c.secretSupplied)
            for (const QString& name : KitSettings::secretNames())
                env.set(("RWA_KIT_" + name.toUpper().toLatin1()).constData(), QString());
        KitSettings::reload();
        // The switch is shared by all users of KitSettings, so it is on just around the
        // registration and is turned off straight after. The sign-ins below show that a platform
        // registered in that time stays usable.
        KitSettings::setLocalFormsOnly(c.localFormsOnly);
        SocialKitDriver& social = kits().social;
        social.registerFromSettings();
        KitSettings::setLocalFormsOnly(false);
        for (Platform p : {Platform::WeChatSession, Platform::QQ, Platform::SinaWeibo}) {
            SCOPED_TRACE(SocialKit::platformName(p).toStdString());
            EXPECT_EQ(social.isRegistered(p), c.registered);
            int code = -1;
            // The lambda holds code by reference, and code lives for one round of the loop. The
            // answer must therefore arrive within that round, which the flush after the call, or
            // after the click on an account, sees to.
            social.signIn(p, nullptr, [&](int answer, const SocialKit::Account&) { code = answer; });
            clock.flush();
            if (!c.registered) {
                EXPECT_EQ(code, SocialKit::kResponseFailed);
                continue;
            }
            // The local form asks which test account to use.
            QWidget* chooser = social.chooser();
            ASSERT_NE(chooser, nullptr);
            auto* first = chooser->findChild<QPushButton*>(QStringLiteral("socialAccount0"));
            ASSERT_NE(first, nullptr);
            // Lets pending events run first, so that the chooser is laid out and shown before a
            // click is aimed at its button.
            processEvents();
            userClick(first);
            clock.flush();
            processEvents();
            EXPECT_EQ(code, SocialKit::kResponseSuccess);
        }
    }
}

TEST_F(KitsTest, AKitWithoutItsSettingIsDisabledAndSaysSoOnceWithoutAnyValue)
{
    // Emptied by an override (environment or the data folder's file): no value at all.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kits.ini"));
    {
        QSettings ini(file, QSettings::IniFormat);
        // One secret is emptied through the file and the others through the environment, so that
        // both ways of overriding are seen to leave the kit without a value.
        ini.setValue(QStringLiteral("wb_app_secret"), QString());
    }
    EnvGuard env;
    env.set("RWA_KIT_SETTINGS", file);
    env.set("RWA_KIT_WX_APP_SECRET", QString());
    env.set("RWA_KIT_PUSH_APP_KEY", QString());
    // The temporary settings file replaces the deployment's, which leaves QQ without its key as
    // well. Setting it here keeps QQ registered as the one working platform, and gives the log
    // search below a text that can't turn up by chance.
    env.set("RWA_KIT_QQ_APP_KEY", QStringLiteral("qq-key-kept-out-of-the-log"));
    // Needed for the two direct checks that follow, which run before the application's start-up.
    KitSettings::reload();
    EXPECT_TRUE(KitSettings::value(KitSettings::WxAppSecret).isEmpty());
    EXPECT_TRUE(KitSettings::value(KitSettings::WbAppSecret).isEmpty());

    LogCapture log;
    app().application_willFinishLaunchingWithOptions({});
    app().application_didFinishLaunchingWithOptions({});
    clock.flush();
    SocialKit::shared().registerFromSettings(); // a second registration logs nothing new

    SocialKitDriver& social = kits().social;
    EXPECT_FALSE(social.isRegistered(Platform::WeChatSession));
    EXPECT_FALSE(social.isRegistered(Platform::SinaWeibo));
    EXPECT_TRUE(social.isRegistered(Platform::QQ));
    EXPECT_FALSE(kits().push.isSetUp()) << "no push key: push stays off";
    EXPECT_TRUE(kits().stats.started());

    const QStringList lines = log.lines();
    const struct {
        const char* setting;
        const char* what;
    } disabled[] = {{"wx_app_secret", "WeChat"}, {"wb_app_secret", "Weibo"}, {"push_app_key", "Push notifications"}};
    for (const auto& d : disabled) {
        SCOPED_TRACE(d.setting);
        // Picks out the lines that contain the quoted setting name followed by "has no value".
        // Exactly one may remain although registerFromSettings() ran a second time, so the notice
        // must not be repeated for each registration.
        const auto said = lines.filter(QStringLiteral("\"%1\" has no value").arg(QLatin1String(d.setting)));
        ASSERT_EQ(said.size(), 1) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(said.first().contains(QLatin1String(d.what)));
        EXPECT_TRUE(said.first().contains(QLatin1String("disabled")));
    }
    // A disabled platform's sign-in fails without the chooser.
    int code = -1;
    // The timeline has no registration of its own in the settings; it goes with the WeChat one, so
    // the missing WeChat secret must turn it off as well.
    social.signIn(Platform::WeChatTimeline, nullptr, [&](int c, const SocialKit::Account&) { code = c; });
    clock.flush();
    EXPECT_EQ(code, SocialKit::kResponseFailed);
    EXPECT_EQ(social.chooser(), nullptr);

    // No value of any setting reaches the log.
    const QString all = lines.join('\n');
    for (const QString& name : KitSettings::names()) {
        const QString v = KitSettings::value(name.toLatin1().constData());
        // Short values are left out because a few characters can occur in ordinary log text. The
        // limit also drops the blanked settings: contains() is true for an empty string in any
        // text, so they would fail the check without having leaked.
        if (v.size() >= 6) EXPECT_FALSE(all.contains(v)) << name.toStdString();
    }
}

TEST_F(KitsTest, StartUpHandsTheSettingsToTheKitsAndLogsNoSecret)
{
    EnvGuard env;
    // No reload follows here on purpose. The checks below find the overridden QQ id in the social
    // kit, which shows that start-up reads the settings again by itself.
    env.set("RWA_KIT_WX_APP_SECRET", QStringLiteral("0123456789abcdef0123456789abcdef"));
    env.set("RWA_KIT_QQ_APP_ID", QStringLiteral("1234567890"));
    LogCapture log;
    app().application_willFinishLaunchingWithOptions({});
    app().application_didFinishLaunchingWithOptions({});
    clock.flush();

    // Push kit: the three types, set up with its key, the channel and production on; badge 0.
    PushKit& push = PushKit::shared();
    EXPECT_EQ(push.registeredTypes(), PushKit::TypeBadge | PushKit::TypeSound | PushKit::TypeAlert);
    EXPECT_TRUE(push.isSetUp());
    EXPECT_TRUE(push.hasAppKey());
    EXPECT_EQ(push.channel(), QStringLiteral("App Store"));
    EXPECT_TRUE(push.isProduction());
    EXPECT_EQ(push.badge(), 0);
    // Statistics, payment and photo editing.
    EXPECT_TRUE(rwa::test::kits().stats.started());
    EXPECT_EQ(rwa::test::kits().stats.appKey(), KitSettings::value(KitSettings::StatsAppKey));
    EXPECT_EQ(rwa::test::kits().stats.channel(), QStringLiteral("App Store"));
    EXPECT_FALSE(PaymentKit::shared().debugMode());
    EXPECT_TRUE(PhotoEditKit::shared().isStarted());
    // Social kit: the application key and the three handlers from the settings.
    SocialKitDriver& social = kits().social;
    EXPECT_TRUE(social.hasAppKey());
    EXPECT_EQ(social.registeredAppId(Platform::WeChatSession), KitSettings::value(KitSettings::WxAppId));
    EXPECT_EQ(social.registeredAppId(Platform::QQ), QStringLiteral("1234567890")) << "an overridden setting";
    EXPECT_EQ(social.registeredAppId(Platform::SinaWeibo), KitSettings::value(KitSettings::WbAppKey));
    for (Platform p : {Platform::WeChatSession, Platform::QQ, Platform::SinaWeibo}) EXPECT_TRUE(social.hasSecret(p));
    EXPECT_EQ(social.redirectUrl(Platform::WeChatSession), KitSettings::value(KitSettings::SocialCallbackUrl));
    EXPECT_EQ(social.redirectUrl(Platform::SinaWeibo), KitSettings::value(KitSettings::WbRedirectUrl));
    EXPECT_TRUE(social.webViewSupport(Platform::QQ));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));

    // Use the kits a little, then read the log: no secret anywhere.
    social.setNextSignInResult(SocialKit::kResponseSuccess, LocalSocialKit::testAccounts(Platform::QQ).first());
    social.signIn(Platform::QQ, nullptr, {});
    // The first field is the application key. Passing the real setting sends its value through the
    // sharing code, where a careless log line would show it to the search below.
    social.share({KitSettings::value(KitSettings::StatsAppKey), "t", "x", "https://a.example", {}, "icon", {}, {}});
    // The digits after "tencent" are the QQ id set at the top of this test, so the URL belongs to
    // the registered platform and takes the path of a real return to the app.
    app().application_openURL(QUrl(QStringLiteral("tencent1234567890://qzapp")));
    clock.flush();
    const QString all = log.lines().join('\n');
    for (const char* secret : {KitSettings::WxAppSecret, KitSettings::QqAppKey, KitSettings::WbAppSecret, KitSettings::PushAppKey,
                               KitSettings::StatsAppKey}) {
        // An empty value would be found in any text and fail here, so the check also depends on
        // all five settings having a value in the tests' deployment.
        EXPECT_FALSE(all.contains(KitSettings::value(secret))) << secret;
    }
}

// ---- push kit -------------------------------------------------------------------------

TEST_F(KitsTest, PushRegistrationGivesATokenThenARegistrationId)
{
    PushKitDriver& push = kits().push;
    QSignalSpy tokens(&push, &PushKit::didRegisterForRemoteNotifications);
    QSignalSpy ids(&push, &PushKit::registrationIdChanged);

    // While registration is withheld, not even a flush brings a token. This is the state of a
    // device whose system has not answered.
    push.withholdRegistration(true);
    push.registerForRemoteNotificationTypes(PushKit::TypeAlert);
    clock.flush();
    EXPECT_EQ(tokens.count(), 0) << "the driver's switch holds the system's answer back";
    EXPECT_TRUE(push.registrationID().isEmpty());

    // Lifts the withholding as well, as the token that arrives after the next registration shows.
    // Without it the second half of the test would wait for an answer that does not come.
    push.reset();
    push.registerForRemoteNotificationTypes(PushKit::TypeBadge | PushKit::TypeSound | PushKit::TypeAlert);
    EXPECT_EQ(tokens.count(), 0) << "the system answers later, on the main queue";
    clock.flush();
    ASSERT_EQ(tokens.count(), 1);
    const QByteArray token = tokens.at(0).at(0).toByteArray();
    EXPECT_EQ(token.size(), 32);
    // The application delegate takes the token and hands it back to the kit, which
    // then registers and tells the registration id.
    EXPECT_EQ(state().deviceToken11, token);
    EXPECT_EQ(push.deviceToken(), token);
    ASSERT_EQ(ids.count(), 1);
    // The local form makes ids of exactly 19 lower-case hexadecimal digits. The simulated id below
    // has the same shape.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{19}$")).match(push.registrationID()).hasMatch());
    EXPECT_EQ(ids.at(0).at(0).toString(), push.registrationID());

    // The test driver.
    push.simulateRegistrationId(QStringLiteral("160a3797c80f4a5d82b"));
    // The simulate calls act at once, so no flush is needed here. The signal count goes to 2: one
    // id from the registration above and one from this call.
    EXPECT_EQ(push.registrationID(), QStringLiteral("160a3797c80f4a5d82b"));
    EXPECT_EQ(ids.count(), 2);
    push.simulateDeviceToken(QByteArray(32, '\x01'));
    // The simulated token takes the same route as a real one: the application delegate hears the
    // signal and stores it in the app state. The value differs from the first token, so an
    // unchanged state would be noticed.
    EXPECT_EQ(state().deviceToken11, QByteArray(32, '\x01'));

    // Badge and local notifications.
    push.setBadge(4);
    EXPECT_EQ(push.badge(), 4);
    push.resetBadge();
    EXPECT_EQ(push.badge(), 0);
    push.scheduleLocalNotification({{"alert", "a"}});
    push.cancelAllLocalNotifications();
    EXPECT_TRUE(push.pendingLocalNotifications().isEmpty());
}

TEST_F(KitsTest, PushesReachTheAppOnBothChannelsAndAtLaunch)
{
    PushKitDriver& push = kits().push;
    // Holds the application state as it was while the signal was being sent. The state can change
    // again before deliverRemote() returns, so reading it afterwards would not show what a
    // receiver sees.
    struct Seen {
        QVariantMap userInfo;
        Application::State state;
    };
    QList<Seen> seen;
    QObject receiver;
    // The receiver is the connection's context object and is declared after the list, so it is
    // destroyed first. That cuts the connection before the list goes, while the push kit itself
    // lives on past the test body.
    QObject::connect(&push, &PushKit::remoteNotification, &receiver, [&](const QVariantMap& u) {
        seen << Seen{u, Application::shared().applicationState()};
    });

    const QVariantMap payload{{"aps", QVariantMap{{"alert", "你有新的约会"}}}, {"PushType", 1}, {"MessageType", 1}};
    const struct {
        PushKit::Delivery delivery;
        Application::State whenTold;
        Application::State after;
    } cases[] = {
        {PushKit::Delivery::Foreground, Application::Active, Application::Active},
        {PushKit::Delivery::OpenedFromOutside, Application::Inactive, Application::Active},
        {PushKit::Delivery::Background, Application::Background, Application::Background},
    };
    for (const auto& c : cases) {
        seen.clear();
        // Delivery is immediate, without a flush. For OpenedFromOutside the receiver sees Inactive
        // and the app is Active when the call returns; for Background the state stays as it is,
        // and the test has to set it back after the loop.
        push.deliverRemote(payload, c.delivery);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].userInfo, payload);
        EXPECT_EQ(seen[0].state, c.whenTold);
        EXPECT_EQ(Application::shared().applicationState(), c.after);
    }
    Application::shared().setApplicationState(Application::Active);

    // The in-app channel.
    NotificationCenter::defaultCenter().clearHistory();
    push.deliverInApp(QStringLiteral("新消息"), {{"PushType", 17}, {"MessageType", 1}});
    ASSERT_EQ(NotificationCenter::defaultCenter().countPosted(PushKit::inAppMessageNotification()), 1);
    const auto& history = NotificationCenter::defaultCenter().history();
    // The result can be dereferenced without comparing it with end(), because the assertion on the
    // count has just shown that one such notification is in the history.
    const Notification& n = *std::find_if(history.begin(), history.end(),
                                          [](const Notification& x) { return x.name == PushKit::inAppMessageNotification(); });
    EXPECT_EQ(n.object, &push);
    EXPECT_EQ(n.userInfo.value("content").toString(), QStringLiteral("新消息"));
    EXPECT_EQ(n.userInfo.value("extras").toMap().value("PushType").toInt(), 17);

    // A launch by a push.
    EXPECT_TRUE(push.launchOptions().isEmpty());
    push.setLaunchNotification(payload);
    EXPECT_EQ(push.launchOptions().value(PushKit::launchOptionsRemoteNotificationKey()).toMap(), payload);
}

TEST_F(KitsTest, PushPayloadsOfEveryShape)
{
    PushKitDriver& push = kits().push;
    QList<QPair<QVariantMap, Application::State>> remote;
    QObject receiver;
    QObject::connect(&push, &PushKit::remoteNotification, &receiver,
                     [&](const QVariantMap& u) { remote << qMakePair(u, Application::shared().applicationState()); });
    // A message may carry "inApp", "remote" with an optional "state", a "registrationId", or be a
    // bare payload, which counts as a remote push in the active state. Anything else is refused as
    // a whole: the push with state "sideways" has a usable payload, yet nothing is delivered. The
    // oversized case fills the content alone with kMaxPayloadBytes characters, so the JSON around
    // it takes the total over the limit.
    const struct {
        const char* what;
        QByteArray json;
        bool ok;
        int remotes;
        int inApps;
        Application::State state;
    } cases[] = {
        {"in-app message", R"({"inApp":{"content":"你好","extras":{"PushType":13,"MessageType":1}}})", true, 0, 1,
         Application::Active},
        {"remote, opened", R"({"remote":{"PushType":4,"DatingNo":7},"state":"inactive"})", true, 1, 0, Application::Inactive},
        {"remote, background", R"({"remote":{"PushType":4},"state":"background"})", true, 1, 0, Application::Background},
        {"a bare payload", R"({"aps":{"alert":"x"},"PushType":3})", true, 1, 0, Application::Active},
        {"a registration id", R"({"registrationId":"1a0018970a5c3d4e9f2"})", true, 0, 0, Application::Active},
        {"a list", "[1,2]", false, 0, 0, Application::Active},
        {"no JSON", "PushType=3", false, 0, 0, Application::Active},
        {"empty object", "{}", false, 0, 0, Application::Active},
        {"remote of another shape", R"({"remote":5})", false, 0, 0, Application::Active},
        {"unknown state", R"({"remote":{"PushType":1},"state":"sideways"})", false, 0, 0, Application::Active},
        {"extras of another shape", R"({"inApp":{"content":"x","extras":[1]}})", false, 0, 0, Application::Active},
        {"too large", "{\"inApp\":{\"content\":\"" + QByteArray(LocalPushKit::kMaxPayloadBytes, 'a') + "\"}}", false, 0, 0,
         Application::Active},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remote.clear();
        NotificationCenter::defaultCenter().clearHistory();
        // An earlier case may have left the application in the background, and the next one would
        // then report that state instead of its own.
        Application::shared().setApplicationState(Application::Active);
        QString error;
        EXPECT_EQ(push.handleJson(c.json, &error), c.ok);
        // The error text is set exactly when the payload is refused, so a caller can rely on
        // either the return value or the text.
        EXPECT_EQ(error.isEmpty(), c.ok);
        EXPECT_EQ(remote.size(), c.remotes);
        if (c.remotes) EXPECT_EQ(remote[0].second, c.state);
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(PushKit::inAppMessageNotification()), c.inApps);
    }
    // The registration id case delivers no push, so its effect is checked here. It also shows that
    // the refused payloads after it left the id alone.
    EXPECT_EQ(push.registrationID(), QStringLiteral("1a0018970a5c3d4e9f2"));
    Application::shared().setApplicationState(Application::Active);
}

TEST_F(KitsTest, PushesFromTheCommandLineArriveOverTheLocalSocket)
{
    EnvGuard env;
    // A fresh name for each run keeps the test away from a running app and from other test runs on
    // the same machine that would use the same socket.
    const QString name = QStringLiteral("rwa-push-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    // No reload is needed for this variable: it is not one of the kit settings, and the checks
    // below find the name in use straight away.
    env.set("RWA_PUSH_SOCKET", name);
    PushKitDriver& push = kits().push;

    QString error;
    EXPECT_FALSE(LocalPushKit::sendToRunningApp(R"({"inApp":{"content":"x"}})", &error, 300)) << "nobody listens yet";
    EXPECT_TRUE(error.contains(name));

    // A socket file left behind by an app that did not clean up is taken over.
    const QString path = LocalPushKit::socketPath();
    // Asserted before the path is used, because the next lines create a file there. A wrong path
    // would put that file somewhere outside the test's control.
    ASSERT_TRUE(path.endsWith(QLatin1Char('/') + name)) << "in the user's runtime folder";
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // Succeeds although an ordinary file is in the way, so listening has to clear the path before
    // it binds.
    ASSERT_TRUE(push.listen());
    EXPECT_TRUE(push.isListening());

    const struct {
        const char* what;
        QByteArray json;
        bool delivered;
    } cases[] = {
        {"an in-app message", R"({"inApp":{"content":"命令行消息","extras":{"PushType":17}}})", true},
        {"a payload on several lines", "{\n \"remote\": {\"PushType\": 3},\n \"state\": \"active\"\n}", true},
        {"no JSON object", "hello", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenter::defaultCenter().clearHistory();
        QString sendError;
        // Sending blocks until the app has answered, and the listening side needs this thread's
        // event loop to accept and reply. A direct call would wait for itself, so it runs on
        // another thread. The error text is declared before the future and outlives the thread,
        // since the destructor of a future from std::async waits for it.
        std::future<bool> sent =
            std::async(std::launch::async, [&] { return LocalPushKit::sendToRunningApp(c.json, &sendError); });
        // A wait of zero milliseconds just asks whether the result is there, so waitFor() can keep
        // the event loop turning between the questions. Calling get() first would block this
        // thread and the reply with it.
        ASSERT_TRUE(waitFor([&] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(sent.get(), c.delivered) << qPrintable(sendError);
        if (!c.delivered) EXPECT_TRUE(sendError.contains(QStringLiteral("not a JSON object"))) << qPrintable(sendError);
    }
    push.stopListening();
    EXPECT_FALSE(push.isListening());
}

// ---- social kit -----------------------------------------------------------------------

TEST_F(KitsTest, SocialSignInAsksWhichTestAccountToUse)
{
    SocialKitDriver& social = kits().social;
    social.registerFromSettings();
    for (Platform p : {Platform::WeChatSession, Platform::QQ, Platform::SinaWeibo}) {
        SCOPED_TRACE(SocialKit::platformName(p).toStdString());
        QList<QPair<int, SocialKit::Account>> answers;
        // Each sign-in adds one entry, so the sizes 1, 2 and 3 checked below also prove that no
        // sign-in is answered twice.
        auto record = [&](int code, const SocialKit::Account& a) { answers << qMakePair(code, a); };

        social.signIn(p, nullptr, record);
        QWidget* chooser = social.chooser();
        ASSERT_NE(chooser, nullptr);
        // The chooser is a child widget inside the app's window and not a window of its own, which
        // is why window() leads to the fixture's window.
        EXPECT_EQ(chooser->window(), window.get()) << "over the key window";
        EXPECT_TRUE(chooser->isVisible());
        auto* first = chooser->findChild<QPushButton*>(QStringLiteral("socialAccount0"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(chooser->findChild<QPushButton*>(QStringLiteral("socialAccount1")), nullptr);
        rwa::test::userClick(first);
        EXPECT_TRUE(answers.isEmpty()) << "the answer comes on the main queue";
        clock.flush();
        processEvents();
        ASSERT_EQ(answers.size(), 1);
        // The number in a button's name is the index into testAccounts(), so socialAccount0 must
        // give the first account.
        const SocialKit::Account expected = LocalSocialKit::testAccounts(p).first();
        EXPECT_EQ(answers[0].first, SocialKit::kResponseSuccess);
        EXPECT_EQ(answers[0].second.openId, expected.openId);
        EXPECT_FALSE(answers[0].second.accessToken.isEmpty());
        EXPECT_FALSE(answers[0].second.userName.isEmpty());
        EXPECT_FALSE(answers[0].second.profile.isEmpty());
        ASSERT_TRUE(social.account(p).has_value());
        EXPECT_EQ(social.account(p)->openId, expected.openId);
        EXPECT_EQ(social.chooser(), nullptr);

        // Cancelled: the code says so, and the kept account stays.
        social.signIn(p, nullptr, record);
        ASSERT_NE(social.chooser(), nullptr);
        auto* cancel = social.chooser()->findChild<QPushButton*>(QStringLiteral("socialCancel"));
        ASSERT_NE(cancel, nullptr);
        rwa::test::userClick(cancel);
        clock.flush();
        ASSERT_EQ(answers.size(), 2);
        EXPECT_EQ(answers[1].first, SocialKit::kResponseCancelled);
        EXPECT_TRUE(answers[1].second.openId.isEmpty());
        // A cancelled sign-in hands the callback an empty account but leaves the stored one from
        // the earlier success alone. Code that reads account() after a cancel therefore still
        // finds the previous member.
        EXPECT_EQ(social.account(p)->openId, expected.openId);

        // Escape on the window cancels as the cancel button does.
        social.signIn(p, nullptr, record);
        ASSERT_NE(social.chooser(), nullptr);
        // The key goes to the window and not to the chooser, so cancelling must not depend on
        // which widget has the focus.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        clock.flush();
        ASSERT_EQ(answers.size(), 3);
        EXPECT_EQ(answers[2].first, SocialKit::kResponseCancelled);
        EXPECT_EQ(social.chooser(), nullptr);
    }
    // The WeChat profile gives "sex" as a number, QQ "gender" as text.
    EXPECT_EQ(LocalSocialKit::testAccounts(Platform::WeChatSession).first().profile.value("sex").toInt(), 1);
    EXPECT_EQ(LocalSocialKit::testAccounts(Platform::QQ).first().profile.value("gender").toString(), QStringLiteral("男"));
    EXPECT_EQ(LocalSocialKit::testAccounts(Platform::WeChatTimeline).first().openId,
              LocalSocialKit::testAccounts(Platform::WeChatSession).first().openId);
}

TEST_F(KitsTest, SocialDriverAnswersAheadAndOnlyOneChooserIsUp)
{
    SocialKitDriver& social = kits().social;
    social.registerFromSettings();
    QList<int> codes;
    QStringList ids;
    auto record = [&](int code, const SocialKit::Account& a) {
        codes << code;
        ids << a.openId;
    };

    SocialKit::Account chosen;
    chosen.openId = QStringLiteral("driver-open-id");
    chosen.accessToken = QStringLiteral("driver-token");
    // A prepared answer serves one sign-in and is then used up. After the failed QQ attempt below,
    // the next QQ sign-in finds none and brings up the chooser again.
    social.setNextSignInResult(SocialKit::kResponseSuccess, chosen);
    social.signIn(Platform::WeChatSession, nullptr, record);
    EXPECT_EQ(social.chooser(), nullptr);
    clock.flush();
    EXPECT_EQ(codes, QList<int>{SocialKit::kResponseSuccess});
    EXPECT_EQ(ids, QStringList{"driver-open-id"});

    social.setNextSignInResult(SocialKit::kResponseFailed);
    social.signIn(Platform::QQ, nullptr, record);
    clock.flush();
    EXPECT_EQ(codes.last(), SocialKit::kResponseFailed);
    EXPECT_FALSE(social.account(Platform::QQ).has_value());

    // A second sign-in while the chooser is up: the first ends as cancelled.
    social.signIn(Platform::QQ, nullptr, record);
    // Starting another sign-in may delete the first chooser or merely hide it. The guarded pointer
    // turns null in the first case, so the check below can accept both without touching a deleted
    // widget.
    QPointer<QWidget> firstChooser = social.chooser();
    social.signIn(Platform::SinaWeibo, nullptr, record);
    clock.flush();
    processEvents();
    // The last code belongs to the first sign-in: the second still waits for a choice and has not
    // answered.
    EXPECT_EQ(codes.last(), SocialKit::kResponseCancelled);
    EXPECT_TRUE(firstChooser.isNull() || !firstChooser->isVisible());
    ASSERT_NE(social.chooser(), nullptr);
    auto* second = social.chooser()->findChild<QPushButton*>(QStringLiteral("socialAccount1"));
    ASSERT_NE(second, nullptr);
    rwa::test::userClick(second);
    clock.flush();
    EXPECT_EQ(ids.last(), LocalSocialKit::testAccounts(Platform::SinaWeibo).at(1).openId);

    // Revoking the Weibo authorisation drops its account.
    int revoked = 0;
    social.cancelAuthorization(Platform::SinaWeibo, [&](int code) { revoked = code; });
    // The account is gone as soon as the call returns, while the callback waits for the flush.
    // Code that asks in between already sees the platform as not authorised.
    EXPECT_FALSE(social.hasAuthorized(Platform::SinaWeibo));
    clock.flush();
    EXPECT_EQ(revoked, SocialKit::kResponseSuccess);
    EXPECT_EQ(social.revokedPlatforms(), QList<Platform>{Platform::SinaWeibo});

    // Without registration a platform cannot sign in.
    social.reset();
    social.signIn(Platform::WeChatSession, nullptr, record);
    EXPECT_EQ(social.chooser(), nullptr);
    clock.flush();
    EXPECT_EQ(codes.last(), SocialKit::kResponseFailed);
}

TEST_F(KitsTest, SocialKitClaimsOnlyItsPlatformsURLsAndRecordsShares)
{
    SocialKitDriver& social = kits().social;
    const QString wx = KitSettings::value(KitSettings::WxAppId);
    const QString qq = KitSettings::value(KitSettings::QqAppId);
    const QString wb = KitSettings::value(KitSettings::WbAppKey);
    EXPECT_FALSE(social.handleOpenURL(QUrl(wx + "://oauth?code=1"))) << "nothing registered yet";
    social.registerFromSettings();
    // A URL is claimed by its scheme: the bare id for WeChat, "tencent" plus the id for QQ, "wb"
    // plus the key for Weibo. "tencent" without an id is not enough, and the https case carries
    // the WeChat id in its host, where it does not count.
    const struct {
        QString url;
        bool claimed;
    } cases[] = {
        {wx + "://oauth?code=1", true},
        {"tencent" + qq + "://qzapp/mqzone/0", true},
        {"wb" + wb + "://response?id=1", true},
        {"tencent://qzapp", false},
        {"wx00000000://oauth", false},
        {"https://" + wx + ".example/x", false},
        {KitSettings::value(KitSettings::PaymentScheme) + "://pay?result=success", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(social.handleOpenURL(QUrl(c.url)), c.claimed) << qPrintable(c.url);
    // Claimed URLs alone are recorded. Nine were offered, counting the one before the
    // registration, and the six refused ones leave no trace.
    EXPECT_EQ(social.handledURLs().size(), 3);

    QList<int> answers;
    SocialKit::ShareRequest share;
    share.appKey = KitSettings::value(KitSettings::StatsAppKey);
    share.title = QStringLiteral("珂维约会分享");
    share.text = QStringLiteral("加入珂维约会，开启珂维爱旅程，https://a.example/s");
    share.url = QStringLiteral("https://a.example/s");
    share.imageName = QStringLiteral("icon");
    share.targets = {Platform::WeChatSession, Platform::WeChatTimeline, Platform::QQ, Platform::Qzone, Platform::SinaWeibo};
    social.share(share, [&](int code) { answers << code; });
    // Set between the two shares while the first is still waiting for its callback. The first
    // answers with success and the second as cancelled, so a share takes its result when it is
    // called and not when the answer is delivered.
    social.setNextShareResult(SocialKit::kResponseCancelled);
    social.share(share, [&](int code) { answers << code; });
    EXPECT_TRUE(answers.isEmpty());
    clock.flush();
    EXPECT_EQ(answers, (QList<int>{SocialKit::kResponseSuccess, SocialKit::kResponseCancelled}));
    ASSERT_EQ(social.shares().size(), 2);
    EXPECT_EQ(social.shares()[0].text, share.text);
    EXPECT_EQ(social.shares()[0].targets.size(), 5);
}

// ---- payment kit ----------------------------------------------------------------------

TEST_F(KitsTest, PaymentsCompleteWithTheDriversResult)
{
    PaymentKitDriver& pay = kits().payment;
    const QVariantMap charge{{"id", "ch_1"}, {"channel", "alipay"}, {"amount", 100}};
    const struct {
        const char* what;
        QVariant charge;
        // Left empty, the driver keeps its own result, which is success. It is a separate state
        // from any text, so a case can also ask for "success" outright.
        std::optional<QString> next;
        QString result;
        int errorCode;
    } cases[] = {
        {"paid", charge, std::nullopt, "success", 0},
        {"cancelled", charge, QStringLiteral("cancel"), "cancel", PaymentKit::kErrorCancelled},
        {"failed", charge, QStringLiteral("fail"), "fail", PaymentKit::kErrorFailed},
        {"charge as JSON text", QStringLiteral(R"({"id":"ch_2"})"), std::nullopt, "success", 0},
        {"a charge that is no object", QVariantList{1, 2}, QStringLiteral("success"), "fail", PaymentKit::kErrorInvalidCharge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the recorded charges and a result left from the case before; the count of one
        // charge at the end of the loop depends on it.
        pay.reset();
        if (c.next) pay.setNextResult(*c.next);
        QStringList results;
        PaymentError error;
        pay.createPayment(c.charge, KitSettings::value(KitSettings::PaymentScheme), [&](const QString& r, const PaymentError& e) {
            results << r;
            error = e;
        });
        EXPECT_TRUE(results.isEmpty()) << "the result comes later";
        clock.flush();
        EXPECT_EQ(results, QStringList{c.result});
        // The last case prepares "success" and still gets the invalid-charge error, so the charge
        // is examined before the prepared result is used. The bad charge is recorded all the same,
        // as the count below shows.
        EXPECT_EQ(error.code, c.errorCode);
        EXPECT_EQ(error.isEmpty(), c.errorCode == 0);
        EXPECT_EQ(pay.charges().size(), 1);
    }
    pay.setDebugMode(true);
    EXPECT_TRUE(pay.debugMode());
}

TEST_F(KitsTest, PaymentReturnURLsCarryTheResult)
{
    PaymentKitDriver& pay = kits().payment;
    const QString scheme = KitSettings::value(KitSettings::PaymentScheme);
    // The scheme and the host "pay" decide whether a URL is claimed, and the result is looked at
    // after that. An unknown or missing result is still claimed and reported as "fail", so a
    // damaged return does not count as paid.
    const struct {
        QString url;
        bool claimed;
        QString result;
    } cases[] = {
        {scheme + "://pay?result=success", true, "success"},
        {scheme + "://pay?result=cancel", true, "cancel"},
        {scheme + "://pay?result=fail", true, "fail"},
        {scheme + "://pay?result=weird", true, "fail"},
        {scheme + "://pay", true, "fail"},
        {scheme + "://other?result=success", false, {}},
        {"otherscheme://pay?result=success", false, {}},
    };
    for (const auto& c : cases) {
        QStringList results;
        EXPECT_EQ(pay.handleOpenURL(QUrl(c.url), [&](const QString& r, const PaymentError&) { results << r; }), c.claimed)
            << qPrintable(c.url);
        // A claimed URL calls the handler once, before handleOpenURL() returns. An unclaimed one
        // must not call it, or a payment would end on a URL meant for someone else.
        EXPECT_EQ(results, c.claimed ? QStringList{c.result} : QStringList()) << qPrintable(c.url);
    }
    // A payment started with another scheme expects its returns there.
    pay.createPayment(QVariantMap{{"id", "c"}}, QStringLiteral("otherscheme"), {});
    // The loop offered this same URL and it was refused. It is claimed now because createPayment()
    // has made "otherscheme" the expected one.
    EXPECT_TRUE(pay.handleOpenURL(QUrl("otherscheme://pay?result=success"), {}));
}

// ---- photo-editing kit ----------------------------------------------------------------

class EditReceiver : public QObject, public PhotoEditorReceiver {
public:
    void photoEditorFinished(PhotoEditorViewController*, const QByteArray& data) override { finished << data; }
    // The flag is true when the member chose to keep the original picture and false for a plain
    // cancel; both arrive here and not in photoEditorFinished().
    void photoEditorCancelled(PhotoEditorViewController*, bool keep) override { cancelled << keep; }
    QList<QByteArray> finished;
    QList<bool> cancelled;
};

TEST_F(KitsTest, PhotoEditorReportsFinishedOrCancelled)
{
    PhotoEditKitDriver& kit = kits().photoEdit;
    kit.start();
    // The sides differ on purpose: a rotation turns 40 by 20 into 20 by 40, which a square picture
    // could not show.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    EXPECT_EQ(kit.createEditor(QImage(), nullptr), nullptr) << "no picture, no editor";
    kit.setCreationFails(true);
    EditReceiver receiver;
    EXPECT_EQ(kit.createEditor(picture, &receiver), nullptr) << "the driver's switch";
    kit.setCreationFails(false);

    const struct {
        const char* what;
        QStringList buttons;
        int finished;
        QList<bool> cancelled;
        QSize size;
    } cases[] = {
        {"done", {"photoEditorDone"}, 1, {}, {40, 20}},
        {"rotated, then done", {"photoEditorRotate", "photoEditorDone"}, 1, {}, {20, 40}},
        {"keep the original", {"photoEditorKeepOriginal"}, 0, {true}, {}},
        {"cancel", {"photoEditorCancel"}, 0, {false}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditReceiver r;
        // The editor on the window as a screen shows it; the presenter owns it until it goes.
        QPointer<PhotoEditorViewController> editor(kit.createEditor(picture, &r));
        ASSERT_NE(editor, nullptr);
        root->presentViewController(editor, false);
        processEvents(2);
        QWidget* view = editor->view();
        for (const QString& name : c.buttons) {
            auto* b = view->findChild<QPushButton*>(name);
            ASSERT_NE(b, nullptr) << qPrintable(name);
            // Finds the widget that lies on top at the button's place. If something covered the
            // button, the click would go elsewhere and the case would fail with a less helpful
            // message.
            ASSERT_EQ(rwa::test::widgetUnder(b), b) << qPrintable(name) << " is where the member taps";
            rwa::test::userClick(b);
        }
        ASSERT_EQ(r.finished.size(), c.finished);
        EXPECT_EQ(r.cancelled, c.cancelled);
        if (c.finished) {
            QImage out;
            ASSERT_TRUE(out.loadFromData(r.finished[0], "JPEG"));
            EXPECT_EQ(out.size(), c.size);
        }
        // The editor reports and stays; finishing does not dismiss it. Taking it off the screen is
        // up to the presenter, as the call below does.
        ASSERT_FALSE(editor.isNull());
        EXPECT_EQ(editor->originalImage().size(), picture.size());
        root->dismissViewControllerAnimated(false);
        // Deferred deletions wait for the event loop to reach the right level, which does not
        // happen inside a test body. Sending them by hand makes the deletion take place before the
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
    }

    // A receiver that is gone hears nothing (and nothing breaks).
    auto* gone = new EditReceiver();
    // This editor is not presented, so no presenter owns it and the test has to delete it itself.
    std::unique_ptr<PhotoEditorViewController> editor(kit.createEditor(picture, gone));
    delete gone;
    editor->finish();
    editor->cancel(true);
    EXPECT_EQ(editor->receiver(), nullptr);
    // Four editors from the cases and this last one make five. The null picture and the
    // switched-off creation return before anything is counted.
    EXPECT_EQ(kit.createdCount(), 5) << "the two refused creations made nothing";
}

} // namespace

// ---- log-out and statistics -----------------------------------------------------------

TEST_F(KitsTest, LogOutDropsEveryPlatformAccountAndToken)
{
    app().application_willFinishLaunchingWithOptions({});
    app().application_didFinishLaunchingWithOptions({});
    clock.flush();
    SocialKitDriver& social = kits().social;
    // Signed in on two platforms: one through the driver's answer, one through the chooser.
    const SocialKit::Account wechat = LocalSocialKit::testAccounts(Platform::WeChatSession).first();
    social.setNextSignInResult(SocialKit::kResponseSuccess, wechat);
    // Uses up the prepared answer, so the Weibo sign-in on the next line finds none and opens the
    // chooser.
    social.signIn(Platform::WeChatSession, nullptr, {});
    social.signIn(Platform::SinaWeibo, nullptr, {});
    ASSERT_NE(social.chooser(), nullptr);
    auto* first = social.chooser()->findChild<QPushButton*>(QStringLiteral("socialAccount0"));
    ASSERT_NE(first, nullptr);
    rwa::test::userClick(first);
    clock.flush();
    // The session sign-in authorises the timeline too, because both WeChat targets share one
    // account. The log-out below has to clear it for both.
    ASSERT_TRUE(social.hasAuthorized(Platform::WeChatTimeline));
    ASSERT_EQ(social.account(Platform::SinaWeibo)->accessToken,
              LocalSocialKit::testAccounts(Platform::SinaWeibo).first().accessToken);

    // Clearing the app's session reaches the social kit without a flush: the loop below expects
    // the accounts to be gone as soon as this returns.
    CKHttpCommunicate::clearStoredSession();

    for (Platform p : {Platform::WeChatSession, Platform::WeChatTimeline, Platform::QQ, Platform::Qzone, Platform::SinaWeibo}) {
        SCOPED_TRACE(SocialKit::platformName(p).toStdString());
        EXPECT_FALSE(social.account(p).has_value());
        EXPECT_FALSE(social.hasAuthorized(p));
    }
    // The platforms stay registered: a member can sign in again.
    EXPECT_TRUE(social.isRegistered(Platform::SinaWeibo));
    social.setNextSignInResult(SocialKit::kResponseSuccess, wechat);
    social.signIn(Platform::WeChatSession, nullptr, {});
    clock.flush();
    EXPECT_EQ(social.account(Platform::WeChatSession)->accessToken, wechat.accessToken);
}

TEST_F(KitsTest, LocalStatisticsKeepOnlyTheMostRecentRecords)
{
    LocalUsageStats stats; // the local form itself, as the app runs it
    stats.start(QStringLiteral("stats-key"), QStringLiteral("App Store"), QStringLiteral("1.0"), false);
    // With the page begin and the page end, 252 records more than the limit are made. The begin
    // and the events e0 to e250 are pushed out.
    const int total = int(LocalUsageStats::kMaxRecords) + 250;
    stats.beginLogPageView(QStringLiteral("首页"));
    for (int i = 0; i < total; ++i) {
        // Moves the time on by one step for each event, so that the comparison of time stamps at
        // the end has an order to check.
        clock.advance(1);
        stats.event(QStringLiteral("function"), QStringLiteral("e%1").arg(i));
    }
    // Ends a page that was not begun here; the record is kept all the same and becomes the newest
    // one.
    stats.endLogPageView(QStringLiteral("消息"));

    ASSERT_EQ(stats.records().size(), LocalUsageStats::kMaxRecords);
    const QStringList labels = stats.eventLabels();
    // One of the kept records is the page end, so one fewer than the limit are events.
    ASSERT_EQ(labels.size(), qsizetype(LocalUsageStats::kMaxRecords) - 1);
    // The events kept are the last kMaxRecords - 1 of them, so the first has the index total -
    // kMaxRecords + 1, which is 251 for a total of kMaxRecords + 250.
    EXPECT_EQ(labels.first(), QStringLiteral("e%1").arg(total - int(LocalUsageStats::kMaxRecords) + 1))
        << "the oldest went first";
    EXPECT_EQ(labels.last(), QStringLiteral("e%1").arg(total - 1));
    EXPECT_EQ(stats.records().back().kind, LocalUsageStats::Record::PageEnd);
    // Whether a page is open is worked out from the kept records. Its begin has been dropped and
    // no end was logged for it, yet it counts as closed.
    EXPECT_FALSE(stats.isPageOpen(QStringLiteral("首页"))) << "its begin fell out of the kept records";
    // Records stay in the order they were made, oldest first, even after the front has been
    // trimmed.
    for (std::size_t i = 1; i < stats.records().size(); ++i) EXPECT_LE(stats.records()[i - 1].atMs, stats.records()[i].atMs);

    // Without an application key the statistics stay off and keep nothing.
    LocalUsageStats off;
    off.start(QString(), QStringLiteral("App Store"), QStringLiteral("1.0"), false);
    off.event(QStringLiteral("function"), QStringLiteral("x"));
    EXPECT_FALSE(off.started());
    EXPECT_TRUE(off.records().empty());
}
