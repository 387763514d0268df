// Start-up end to end: the application delegate's launch on an offscreen window,
// the launch advertisement, the three roads away from it, the stored-session check
// through the real API client against the service double on loopback, and the
// delegate's reachability, background, foreground and URL hand-off. Every delay
// (the 5.2 s time-out, the countdown) runs on the virtual clock.
#include "tests/support/LaunchFixture.h"
#include "tests/support/UserInput.h"

#include "app/RWAGuideViewController.h"
#include "app/TabBarController.h"
#include "platform/views/NavigationController.h"
#include "features/account/GuideViewController.h"
#include "features/common/LoginSession.h"
#include "features/account/LoginViewController.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/LaunchPhase.h"
#include "platform/kits/CredentialStoreDriver.h"
#include "platform/kits/KitSettings.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/PaymentKit.h"
#include "platform/kits/PushKit.h"
#include "platform/core/Reachability.h"
#include "platform/kits/SocialKit.h"
#include "platform/core/UserDefaults.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include <map>

// gtest finds PrintTo through the argument's namespace, and QString lives in the global one, so
// this must stay outside the unnamed namespace. With it a failed comparison shows the text as
// UTF-8, Chinese included.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

const std::string kAdPath = "/v5/AppSetting/AppFlashAd";
const std::string kCheckPath = "/v5/Member/CheckLogin";

AppDelegate& app()
{
    return *AppDelegate::shared();
}
AppState& state()
{
    return *AppState::shared();
}
UserDefaults& defaults()
{
    return UserDefaults::standard();
}

std::string json(const QVariantMap& m)
{
    return QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact).toStdString();
}

// The reply of a check that passes: Status 2 is what leads to the tab bar, and MemberID is the one
// storeMember() puts in place.
std::string signedIn()
{
    return json({{"Status", 2},
                 {"Message", "登录成功"},
                 {"MemberID", 10000},
                 {"rwaToken", "tok-10000"},
                 {"displayName", "测试会员"},
                 {"mainPhoto", "/photos/me.png"},
                 {"validateSatus", 1},
                 {"MatchmakerCount", 3},
                 {"progress", 100}});
}

// A real encoded picture, so the client's decoder has something to show. toStdString() keeps the
// length, so the zero bytes inside a PNG do not cut it short.
std::string png()
{
    QImage image(30, 50, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The bytes 0xFF, 0xFE and 0xFD occur in no UTF-8 text, so the body cannot be parsed although it
// is labelled as JSON.
Reply silentReply()
{
    return Reply::text(std::string("\xff\xfe\xfd"), "application/json");
}

// Compared as maps, the fields must match one for one: a missing field, an extra one or another
// value fails, while the order in which they were sent does not matter.
std::map<std::string, std::string> formOf(const dbl::Request& r)
{
    return {r.form.begin(), r.form.end()};
}

// Tests prepare the service double and the stored member, call launch(), then deal with two kinds
// of time: clock.advance() moves the delegate's delays, while waitFor() lets real time pass for
// the loopback requests and leaves the virtual clock where it is. The getters read the outcome
// from the window's root controller, the posted notifications and the requests the double
// received.
class StartupTest : public LaunchFixture {
protected:
    void SetUp() override
    {
        LaunchFixture::SetUp();
        Application::shared().setApplicationState(Application::Active);
        Application::shared().setApplicationIconBadgeNumber(0);
        rwa::test::kits().push.withholdRegistration(true);
        // By default the advertisement reply is a body the client can make nothing of
        // (not even text): the screen then waits, and only a tap or the time-out ends it.
        primary.on("GET", kAdPath, silentReply());
        NotificationCenter::defaultCenter().clearHistory();
    }

    // Calls both launch methods with the same options. Without a push the key is left out rather
    // than set to an empty map. The flush runs what is due at once and does not move the clock, so
    // the time-out is still whole when this returns.
    void launch(const QVariantMap& push = {})
    {
        QVariantMap options;
        if (!push.isEmpty()) options.insert(PushKit::launchOptionsRemoteNotificationKey(), push);
        app().application_willFinishLaunchingWithOptions(options);
        app().application_didFinishLaunchingWithOptions(options);
        clock.flush();
    }

    // The service has an advertisement with a picture: the skip view comes.
    void serveAdvertisement(const std::string& rel = "/ads/launch.png")
    {
        // The reply names /ads/launch.png while the double serves it under /img/ads/launch.png:
        // the client has to put the image root in front. The new reply takes the place of the
        // silent one from SetUp().
        primary.serveFile("/img" + rel, "image/png", png());
        primary.on("GET", kAdPath, Reply::json(json({{"Status", true}, {"AdImg", QString::fromStdString(rel)}})));
    }

    RWAGuideViewController* guide() const { return qobject_cast<RWAGuideViewController*>(app().rwaguide()); }
    QString rootName() const { return window->rootViewController() ? window->rootViewController()->className() : QString(); }
    int posted(const char* name) const { return NotificationCenter::defaultCenter().countPosted(QString::fromLatin1(name)); }
    size_t checks() const { return primary.requestsTo(kCheckPath).size(); }

    void tapPicture()
    {
        QWidget* picture = guide()->qidongtuImage();
        // Checked first, so that a view covering the picture is reported. An ASSERT in a helper
        // returns from the helper only; the calling test runs on.
        ASSERT_EQ(rwa::test::widgetUnder(picture, QPoint(180, 400)), picture) << "the picture is on top where the member taps";
        rwa::test::userClick(picture, QPoint(180, 400));
        clock.flush();
    }
    void tapSkip()
    {
        // The skip view comes with the advertisement's reply, over a real connection, so this
        // waits in real time; a test must have called serveAdvertisement() or set a reply with a
        // picture.
        ASSERT_TRUE(waitFor([&] { return guide() && guide()->passView()->isVisible(); }))
            << "the skip view needs an advertisement; requests " << primary.requestsTo(kAdPath).size() << " huds "
            << hudTexts().join('|').toStdString();
        QWidget* pass = guide()->passView();
        rwa::test::userClick(pass);
        clock.flush();
    }
    // A stored MemberID is what makes a launch one of a member, whose session is checked, rather
    // than a visitor's.
    void storeMember() { defaults().setObject(QStringLiteral("MemberID"), 10000); }
};

// ---- roads of a visitor (no member stored) --------------------------------------------

TEST_F(StartupTest, VisitorRoadsLeadToTheLandingOrTheLoginScreen)
{
    enum class Action { Nothing, TapPicture, Skip, Offline };
    // Each row is a launch without a session and one way off the advertisement. PushType 16 turns
    // the landing into the login screen for the time-out and the skip; the tap leads to the login
    // screen with or without a push. onTapchange stays down only on the time-out road, and is up
    // after the offline one although nobody tapped.
    const struct {
        const char* what;
        QVariantMap launchPush;
        Action action;
        QString root;
        bool marksTap;
    } cases[] = {
        {"time-out", {}, Action::Nothing, "GuideViewController", false},
        {"time-out after a forced-log-out push",
         {{"PushType", 16}, {"aps", QVariantMap{{"alert", "下线"}}}},
         Action::Nothing,
         "LoginViewController",
         false},
        {"tap on the advertisement", {}, Action::TapPicture, "LoginViewController", true},
        {"tap after a launch by another push",
         {{"PushType", 3}, {"MessageType", 1}},
         Action::TapPicture,
         "LoginViewController",
         true},
        {"skip", {}, Action::Skip, "GuideViewController", true},
        {"skip after a forced-log-out push", {{"PushType", 16}}, Action::Skip, "LoginViewController", true},
        {"offline", {}, Action::Offline, "GuideViewController", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenter::defaultCenter().clearHistory();
        // Set again for each row, as a skip row leaves an advertisement behind.
        primary.on("GET", kAdPath, silentReply());
        if (c.action == Action::Skip) serveAdvertisement();
        rwa::test::kits().reachability.setStatus(c.action == Action::Offline ? Reachability::NotReachable
                                                                             : Reachability::ReachableViaWiFi);
        const bool forced = c.launchPush.value("PushType").toInt() == 16;
        // A forced-log-out launch leaves no session behind.
        if (forced) storeMember();

        const qint64 start = clock.now();
        launch(c.launchPush);
        ASSERT_NE(guide(), nullptr);
        if (c.action == Action::Offline) {
            // The first status report, right after launching, says offline.
            EXPECT_EQ(posted("onTap2change"), 1);
        } else {
            EXPECT_EQ(rootName(), QStringLiteral("RWAGuideViewController"));
            EXPECT_EQ(state().AFNetWorkNumber, 5);
        }
        EXPECT_EQ(state().pushNumber, 88);
        EXPECT_EQ(state().datingNoNumber, 88);
        EXPECT_EQ(state().imgdomain, ServiceConfig::imageRoot());
        EXPECT_EQ(state().pushtypebool2, forced);
        EXPECT_EQ(state().launchOptionsDic, c.launchPush) << "kept for the tab bar to route";
        EXPECT_EQ(state().stateBackground, c.launchPush.isEmpty() ? 0 : 2);
        // The row stored a member before launching; its absence shows the launch removed it, and
        // that is why no check is expected below.
        if (forced) EXPECT_FALSE(defaults().hasKey("MemberID"));

        switch (c.action) {
        case Action::Nothing:
            // Both sides of the limit: at 5.2 s, 5199 ms leave the screen up and one more takes it
            // away. The count starts at the launch, as launch() does not move the clock.
            clock.advance(AppDelegate::kLaunchGuideTimeoutMs - 1);
            EXPECT_EQ(rootName(), QStringLiteral("RWAGuideViewController")) << "not before 5.2 s";
            clock.advance(1);
            break;
        case Action::TapPicture:
            tapPicture();
            break;
        case Action::Skip:
            tapSkip();
            break;
        case Action::Offline:
            break; // the advertisement leaves by itself at the first status report
        }
        EXPECT_EQ(rootName(), c.root);
        EXPECT_EQ(state().onTapchange, c.marksTap);
        EXPECT_EQ(checks(), 0u) << "nothing to check without a member";
        if (c.action != Action::Nothing) EXPECT_LT(clock.now() - start, AppDelegate::kLaunchGuideTimeoutMs);
        EXPECT_EQ(state().AFNetWork, c.action != Action::Offline) << "the roads start the reachability monitor";

        // The time-out after a road changes nothing.
        clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
        // A time-out still pending from the launch would have run by now, since the whole limit
        // has gone by once more.
        EXPECT_EQ(rootName(), c.root);
        processEvents();
    }
    rwa::test::kits().reachability.setStatus(Reachability::ReachableViaWiFi);
}

TEST_F(StartupTest, ASlowImageHostDoesNotHoldTheLaunch)
{
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip while the picture loads" : "time-out while the picture loads");
        const std::string rel = skip ? "/ads/slow1.png" : "/ads/slow2.png";
        // hang keeps the request unanswered, so the picture does not arrive before releaseHung().
        // Each pass uses its own name, which keeps the request count at 1 and rules out a picture
        // cached by the pass before.
        primary.on("GET", "/img" + rel, Reply{.hang = true});
        primary.on("GET", kAdPath, Reply::json(json({{"Status", true}, {"AdImg", QString::fromStdString(rel)}})));
        launch();
        ASSERT_TRUE(waitFor([&] { return primary.requestsTo("/img" + rel).size() == 1; })) << "the picture is on its way";
        EXPECT_FALSE(guide()->advertisementShown());
        if (skip) {
            tapSkip();
        } else {
            clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
        }
        EXPECT_EQ(rootName(), QStringLiteral("GuideViewController"));
    }
    primary.releaseHung();
}

// ---- roads of a stored member ---------------------------------------------------------

TEST_F(StartupTest, ASkipBeforeTheTimeOutChecksOnceAndTheTimeOutThenDoesNothing)
{
    storeMember();
    serveAdvertisement();
    primary.on("POST", kCheckPath, Reply::json(signedIn()));
    launch();
    // 2000 ms is short of the 5.2 s limit, so the time-out is still to come when the skip is
    // tapped.
    clock.advance(2000);
    tapSkip();
    ASSERT_TRUE(waitFor([&] { return checks() == 1; })) << "the check starts at once";
    // waitFor() leaves the virtual clock alone, so an unchanged 2000 proves that no delay stood
    // before the check.
    EXPECT_EQ(clock.now(), 2000);
    ASSERT_TRUE(waitFor([&] { return rootName() == QStringLiteral("TabBarController"); }));

    clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
    processEvents();
    EXPECT_EQ(checks(), 1u) << "the 5.2 s block did nothing";
    EXPECT_EQ(rootName(), QStringLiteral("TabBarController"));
    EXPECT_EQ(posted("AppDelegate"), 0) << "a restored session does not register the device again";
    EXPECT_FALSE(state().activitiChange);
}

TEST_F(StartupTest, ASkipAfterTheTimeOutStartsASecondCheck)
{
    storeMember();
    serveAdvertisement();
    // An unanswered check keeps the advertisement on screen, so the skip view can still be tapped
    // after the time-out.
    primary.on("POST", kCheckPath, Reply{.hang = true});
    launch();
    clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
    ASSERT_TRUE(waitFor([&] { return checks() == 1; })) << "the time-out's check";
    EXPECT_FALSE(state().onTapchange) << "the time-out marks nothing";
    EXPECT_EQ(rootName(), QStringLiteral("RWAGuideViewController")) << "the advertisement stays while the check runs";

    tapSkip();
    ASSERT_TRUE(waitFor([&] { return checks() == 2; })) << "the skip takes its own road";
    EXPECT_TRUE(state().onTapchange);
    primary.on("POST", kCheckPath, Reply::json(signedIn()));
    primary.releaseHung();
    processEvents();
}

TEST_F(StartupTest, TheCheckReplyDecidesBetweenTabBarAndLoginScreen)
{
    // In this table only a Status of 2, as number or text, opens the tab bar. true does not pass
    // for 2, and a body without a usable object, or a 502, counts as a refusal without a message.
    // The toast is the reply's Message, word for word; where there is none, no toast is expected.
    const struct {
        const char* what;
        Reply reply;
        QString root;
        QString toast;
        bool opensActivities;
    } cases[] = {
        {"signed in", Reply::json(signedIn()), "TabBarController", {}, true},
        {"signed in, status as text",
         Reply::json(R"({"Status":"2","MemberID":10000,"rwaToken":"t"})"),
         "TabBarController",
         {},
         true},
        {"refused", Reply::json(json({{"Status", 1}, {"Message", "登录已过期，请重新登录"}})), "LoginViewController",
         "登录已过期，请重新登录", false},
        {"refused with a boolean status", Reply::json(json({{"Status", true}, {"Message", "请重新登录"}})), "LoginViewController",
         "请重新登录", false},
        {"refused without a message", Reply::json(R"({"Status":0})"), "LoginViewController", {}, false},
        {"a body that is no JSON object", Reply::text("<html>busy</html>", "text/html"), "LoginViewController", {}, false},
        {"a list", Reply::json("[1,2]"), "LoginViewController", {}, false},
        {"transport failure", Reply::json("{}", 502), "LoginViewController", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenter::defaultCenter().clearHistory();
        storeMember();
        primary.on("POST", kCheckPath, c.reply);
        launch();
        tapPicture(); // the tap road: activitiChange YES before the check
        EXPECT_TRUE(state().activitiChange);
        // Waits for the advertisement to go, not for the expected screen, so a wrong one is named
        // by the next check instead of ending in a time-out.
        ASSERT_TRUE(waitFor([&] { return rootName() != QStringLiteral("RWAGuideViewController"); }));
        EXPECT_EQ(rootName(), c.root);
        // Signed in, the "我的" tab opens the activities list, which takes the flag down.
        EXPECT_FALSE(state().activitiChange);
        if (c.opensActivities) {
            auto* tabs = qobject_cast<TabBarController*>(window->rootViewController());
            ASSERT_TRUE(tabs);
            auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
            ASSERT_TRUE(nav);
            EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("ActivityViewController"));
        }
        EXPECT_EQ(posted("AppDelegate"), 0);
        // All toast labels in the window are gathered, so a second toast fails the comparison as
        // well as a missing one.
        QStringList toasts;
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("toastLabel"))) toasts << l->text();
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(toasts.isEmpty()) << qPrintable(toasts.join('|'));
        } else {
            EXPECT_EQ(toasts, QStringList{c.toast});
            QWidget* box = window->findChild<QWidget*>(QStringLiteral("toastView"));
            ASSERT_NE(box, nullptr);
            // 667 / 1.21 is about 551, so with the margin of 30 the centre may lie from about 521
            // to 581.
            EXPECT_NEAR(box->geometry().center().y(), 667 / 1.21, 30) << "at the screen height divided by 1.21";
        }
        if (c.root == QStringLiteral("TabBarController")) {
            EXPECT_EQ(defaults().stringForKey("MemberID"), QStringLiteral("10000")) << "the session set-up ran";
        }
        // The screens' loads end (a failed one's HUD would come over the next launch's
        // window), then toasts and HUDs go.
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 5000);
        processEvents(2);
        clock.advance(10000);
        // The old window goes first; the next row then finds only its own toasts and root
        // controller.
        window.reset();
        newWindow();
    }
}

TEST_F(StartupTest, TheCheckSendsTheStoredSessionFields)
{
    const QString device = QStringLiteral("iOS %1").arg(systemVersionText());
    // An invalid QVariant means the key is not stored, a QString("") that an empty text is. The
    // two differ in the request: with no SocialType the field carries the literal text (null),
    // with an empty one it carries mobile. A missing JPushID is left out of the form altogether.
    const struct {
        const char* what;
        QVariant jpushId;
        QVariant socialType;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"registration id and social type stored",
         QStringLiteral("1a0018970a5c3d4e9f2"),
         QStringLiteral("wx"),
         {{"signupDevice", device.toStdString()},
          {"AppVersion", ServiceConfig::shortVersion().toStdString()},
          {"loginMethod", "1"},
          {"SocialType", "wx"},
          {"JPushID", "1a0018970a5c3d4e9f2"},
          {"MemberID", "10000"}}},
        {"nothing but the member",
         QVariant(),
         QVariant(),
         {{"signupDevice", device.toStdString()},
          {"AppVersion", ServiceConfig::shortVersion().toStdString()},
          {"loginMethod", "1"},
          {"SocialType", "(null)"},
          {"MemberID", "10000"}}},
        {"an empty social type",
         QVariant(),
         QString(""),
         {{"signupDevice", device.toStdString()},
          {"AppVersion", ServiceConfig::shortVersion().toStdString()},
          {"loginMethod", "1"},
          {"SocialType", "mobile"},
          {"MemberID", "10000"}}},
    };
    // A refusal, so each row ends on the login screen and the next can launch afresh.
    primary.on("POST", kCheckPath, Reply::json(R"({"Status":1,"Message":"x"})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // checks() must count from 0 for each row, or the wait for exactly 1 would fail from the
        // second on.
        primary.clearRequests();
        // A value left by the row before would pass for stored where this row stores nothing.
        defaults().removeObjectForKey("JPushID");
        defaults().removeObjectForKey("SocialType");
        if (c.jpushId.isValid()) defaults().setObject("JPushID", c.jpushId);
        if (c.socialType.isValid()) defaults().setObject("SocialType", c.socialType);
        storeMember();
        launch();
        clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
        ASSERT_TRUE(waitFor([&] { return checks() == 1; }));
        const dbl::Request r = primary.requestsTo(kCheckPath).front();
        EXPECT_EQ(r.method, "POST");
        EXPECT_TRUE(r.query.empty());
        EXPECT_EQ(formOf(r), c.expected);
        ASSERT_TRUE(waitFor([&] { return rootName() == QStringLiteral("LoginViewController"); }));
        clock.advance(10000);
    }
}

TEST_F(StartupTest, TheCheckWaitsForALateCredentialStoreAndCarriesTheStoredSession)
{
    // A keychain that answers only after the advertisement has gone.
    CredentialStoreDriver store;
    store.backend.insert(QStringLiteral("rwaToken"), QStringLiteral("tok-stored"));
    store.backend.insert(QStringLiteral("ECM_ID"), QStringLiteral("ECM_ID=sess-1; path=/"));
    store.holdReads = true;
    CredentialStore::install(&store);
    struct Restore {
        // Declared after store and so destroyed before it: the global pointer is taken back even
        // when an ASSERT leaves the test early, while store still exists.
        ~Restore() { CredentialStore::install(nullptr); }
    } restore;

    storeMember();
    primary.on("POST", kCheckPath, Reply::json(signedIn()));
    launch();
    EXPECT_EQ(store.heldReads(), 2) << "the token and the session cookie are read at launch";
    // The time-out falls due while both reads are still open, so it would start the check if
    // nothing held it back.
    clock.advance(AppDelegate::kLaunchGuideTimeoutMs);
    processEvents();
    EXPECT_EQ(checks(), 0u) << "no check before the stored token is known";

    store.answerReads();
    ASSERT_TRUE(waitFor([&] { return checks() == 1; }));
    const dbl::Request r = primary.requestsTo(kCheckPath).front();
    EXPECT_EQ(r.header("appID"), "10000");
    EXPECT_EQ(r.header("appToken"), "tok-stored");
    ASSERT_EQ(r.cookies.count("ECM_ID"), 1u);
    // The name and the path attribute are stripped: ECM_ID=sess-1; path=/ gives the cookie value
    // sess-1.
    EXPECT_EQ(r.cookies.at("ECM_ID"), "sess-1");
    ASSERT_TRUE(waitFor([&] { return rootName() == QStringLiteral("TabBarController"); }));
    EXPECT_EQ(store.reads.count(QStringLiteral("rwaToken")), 1) << "read once a run";
    clock.advance(10000);
}

TEST_F(StartupTest, TheSessionsSecretsAndTheKitsSettingsAreReadOnceTheLaunchScreensFirstFrameIsOut)
{
    // At launch the work the first frame does not need is held: the client, the read of
    // the stored session and of the kits' settings (and the kits set up with them) wait
    // for that frame, and are done once it is out.
    const QByteArray pushKey = "RWA_KIT_PUSH_APP_KEY", statsKey = "RWA_KIT_STATS_APP_KEY";
    // Set before the launch, so that the keys can only be missing because their read is held, not
    // because there are none.
    qputenv(pushKey.constData(), "push-key-1");
    qputenv(statsKey.constData(), "stats-key-1");
    kits().push.reset();
    kits().push.withholdRegistration(true);
    kits().stats.reset();
    CredentialStoreDriver store;
    store.backend.insert(QStringLiteral("rwaToken"), QStringLiteral("tok-stored"));
    store.holdReads = true;
    CredentialStore::install(&store);
    struct Restore {
        ~Restore()
        {
            // The frame is marked first, so a test that fails early does not leave later launches
            // held. The variables go before reload(), which would otherwise read the test's keys
            // again.
            LaunchPhase::markFirstFrame();
            CredentialStore::install(nullptr);
            qunsetenv("RWA_KIT_PUSH_APP_KEY");
            qunsetenv("RWA_KIT_STATS_APP_KEY");
            KitSettings::reload();
        }
    } restore;

    // Must come before launch(), as it holds work the launch would otherwise start at once.
    LaunchPhase::holdUntilFirstFrame();
    launch();
    // Gives queued work its chance to run, so the zero below means held and not merely not yet
    // reached.
    processEvents();
    EXPECT_EQ(store.heldReads(), 0) << "nothing read before the first frame";
    EXPECT_FALSE(kits().push.isSetUp()) << "the push kit waits for its key";
    EXPECT_FALSE(kits().stats.started());
    LaunchPhase::markFirstFrame();
    processEvents();
    EXPECT_EQ(store.heldReads(), 2) << "the token and the session cookie, once the frame is out";
    EXPECT_TRUE(kits().push.isSetUp()) << "set up with the key read once the frame is out";
    EXPECT_EQ(kits().stats.appKey(), QStringLiteral("stats-key-1"));
    store.answerReads();
    processEvents();
}

// ---- the delegate's other duties ------------------------------------------------------

TEST_F(StartupTest, ReachabilityChangesAreToldToTheTabOnView)
{
    launch();
    app().isConnectionAvailable();
    clock.flush();
    EXPECT_TRUE(state().AFNetWork);

    const struct {
        qint64 screen;
        const char* notification; // none for screens without a banner
    } cases[] = {
        {0, "AFNetworkisConnectionAvailableZero"},
        {1, "AFNetworkisConnectionAvailableOne"},
        {2, "AFNetworkisConnectionAvailableTwo"},
        {3, "AFNetworkisConnectionAvailableThree"},
        {4, nullptr},
        {5, nullptr},
        {8, nullptr},
    };
    const QStringList all{"AFNetworkisConnectionAvailableZero", "AFNetworkisConnectionAvailableOne",
                          "AFNetworkisConnectionAvailableTwo", "AFNetworkisConnectionAvailableThree"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        state().AFNetWorkNumber = c.screen;
        // The order goes off, on, off, on, so each step changes the flag, and ending on WiFi makes
        // the first step of the next screen a change too. Unknown counts as offline.
        for (Reachability::Status status : {Reachability::NotReachable, Reachability::ReachableViaWWAN, Reachability::Unknown,
                                            Reachability::ReachableViaWiFi}) {
            NotificationCenter::defaultCenter().clearHistory();
            rwa::test::kits().reachability.setStatus(status);
            EXPECT_EQ(state().AFNetWork, status == Reachability::ReachableViaWWAN || status == Reachability::ReachableViaWiFi);
            QStringList names;
            for (const Notification& n : NotificationCenter::defaultCenter().history())
                if (all.contains(n.name)) names << n.name;
            // Exactly one name for a screen with a banner, on losing the network as on its return,
            // and none of the other tabs' names.
            EXPECT_EQ(names, c.notification ? QStringList{QString::fromLatin1(c.notification)} : QStringList());
        }
    }
}

TEST_F(StartupTest, ForegroundWithABadgeReloadsTheCountsOnceAndClearsTheBadge)
{
    launch();
    Application& application = Application::shared();
    state().zidingyiBool = state().choozeBool = state().liaotianBool = true;
    // The count is kept twice, by the push kit and by the application, so both are raised and both
    // must be cleared.
    PushKit::shared().setBadge(2);
    application.setApplicationIconBadgeNumber(2);
    application.setApplicationState(Application::Background);
    EXPECT_FALSE(state().zidingyiBool || state().choozeBool || state().liaotianBool);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(PushKit::shared().badge(), 0);
    EXPECT_EQ(posted("getData"), 0);

    // Pushes raised the badge while in the background.
    application.setApplicationIconBadgeNumber(3);
    PushKit::shared().setBadge(3);
    PushKit::shared().scheduleLocalNotification({{"alert", "x"}});
    state().zidingyiBool = state().choozeBool = state().liaotianBool = state().safetyBool = true;
    state().stateBackground = 1;
    application.setApplicationState(Application::Active);
    EXPECT_EQ(posted("getData"), 1);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(PushKit::shared().badge(), 0);
    EXPECT_TRUE(PushKit::shared().pendingLocalNotifications().isEmpty());
    EXPECT_FALSE(state().zidingyiBool || state().choozeBool || state().liaotianBool || state().safetyBool);
    EXPECT_EQ(state().stateBackground, 0);

    // Without a badge the counts are not reloaded.
    application.setApplicationState(Application::Background);
    application.setApplicationState(Application::Active);
    // posted() counts since SetUp(), so 1 means the second return added nothing: the first had
    // already cleared the badge.
    EXPECT_EQ(posted("getData"), 1);
}

TEST_F(StartupTest, URLsGoToTheSharingKitFirstThenToThePaymentKitDuringAPayment)
{
    launch();
    const QString wx = KitSettings::value(KitSettings::WxAppId);
    const QString qq = KitSettings::value(KitSettings::QqAppId);
    const QString pay = KitSettings::value(KitSettings::PaymentScheme);
    // answer is true only when the sharing kit takes the URL; a payment URL is answered false even
    // when the payment kit has handled it. The payment kit sees a URL only if payOnclick is up and
    // the sharing kit has not taken it, which is why the QQ return during a payment leaves
    // paymentURLs at 0.
    const struct {
        const char* what;
        QString url;
        bool paying;
        bool answer;
        int paymentURLs;
        QString hud;             // the payment screen's answer
        bool systemMessageCount; // posted after a successful payment
    } cases[] = {
        {"WeChat returns", wx + "://oauth?code=abc&state=1", false, true, 0, {}, false},
        {"QQ returns during a payment", "tencent" + qq + "://qzapp/mqzone/0", true, true, 0, {}, false},
        {"an unknown URL", "https://example.com/x", false, false, 0, {}, false},
        {"a payment return, no payment running", pay + "://pay?result=success", false, false, 0, {}, false},
        // Nothing pending with the service: the success is not confirmed (the road with a
        // settled charge is in the payment screen's tests).
        {"a success nothing confirms", pay + "://pay?result=success", true, false, 1, "支付未确认", false},
        {"a cancelled payment", pay + "://pay?result=cancel", true, false, 1, "取消订单", false},
        {"a failed payment", pay + "://pay?result=fail", true, false, 1, "支付失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenter::defaultCenter().clearHistory();
        const qsizetype paymentURLsBefore = rwa::test::kits().payment.handledURLs().size();
        state().payOnclick = c.paying;
        EXPECT_EQ(app().application_openURL(QUrl(c.url)), c.answer);
        EXPECT_EQ(rwa::test::kits().payment.handledURLs().size() - paymentURLsBefore, c.paymentURLs);
        processEvents();
        if (c.paymentURLs) {
            EXPECT_FALSE(state().payOnclick) << "the payment screen took the result";
            EXPECT_TRUE(hudTexts().contains(c.hud)) << qPrintable(hudTexts().join('|'));
        } else {
            EXPECT_EQ(state().payOnclick, c.paying);
        }
        EXPECT_EQ(posted("SystemMessageCount"), c.systemMessageCount ? 1 : 0);
        // A URL that neither kit took must leave no trace, not even a notification.
        if (!c.answer && !c.paymentURLs) EXPECT_TRUE(NotificationCenter::defaultCenter().history().empty());
        // Time for the HUD to go, so the next row does not find this one's text.
        clock.advance(3000);
    }
    // Just the WeChat and QQ rows: the sharing kit records what it took, not what it was offered.
    EXPECT_EQ(rwa::test::kits().social.handledURLs().size(), 2);
}

} // namespace
