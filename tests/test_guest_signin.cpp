// The guest sign-in prompt end to end: "约会邀请" on guest browsing opens it; its
// WeChat, QQ and Weibo buttons sign in through the social kit's driver and
// "/Member/SocialLogin" on the service double, its phone button opens the
// registration; offscreen widgets, delays on the virtual clock.
#include "tests/support/SocialAccounts.h"
#include "tests/support/GuestFixture.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/RegisterViewController.h"
#include "foundation/ui/StateImageButton.h"
#include "foundation/api/ServiceConfig.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/SocialKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ViewTags.h"

#include <QJsonDocument>
#include <QSysInfo>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;
using Platform = SocialKit::Platform;

namespace {

const std::string kSocialLogin = "/v5/Member/SocialLogin";
// Percent-encoded UTF-8, as put into the account profiles: E6 B5 99 and E6 B1 9F are the two
// characters of 浙江. The hand-over is expected to hold the decoded names.
const QString kZhejiang = QStringLiteral("%E6%B5%99%E6%B1%9F");
const QString kHangzhou = QStringLiteral("%E6%9D%AD%E5%B7%9E");

UserDefaults& defaults()
{
    return UserDefaults::standard();
}
AppState& state()
{
    return *AppState::shared();
}

std::string json(const QVariantMap& m)
{
    return QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact).toStdString();
}

using PlatformCase = SocialPlatformCase;

// Other tests take entries by index, [0] WeChat, [1] QQ and [2] Weibo, so the order must stay.
// Each entry pairs what the kit returns with the eight values expected in dataLoatDict.
// Percent-encoded places come out decoded, while Weibo's number codes "33" and "1" come out as
// empty text.
QList<PlatformCase> platformCases()
{
    return {
        {"WeChat, sex 2",
         10001,
         Platform::WeChatSession,
         "wx",
         socialAccount("oWxG1", "wx-guest-tok", "微信小周", "https://wx.example/g.png",
                       {{"sex", 2}, {"province", kZhejiang}, {"city", kHangzhou}}),
         {{"SocialType", "wx"},
          {"OpenID", "oWxG1"},
          {"Token", "wx-guest-tok"},
          {"UserName", "微信小周"},
          {"Sex", "true"},
          {"Province", "浙江"},
          {"City", "杭州"},
          {"MainPhoto", "https://wx.example/g.png"}}},
        {"QQ, 女",
         10002,
         Platform::QQ,
         "qq",
         socialAccount("QQG1", "qq-guest-tok", "QQ小吴", "https://qq.example/g.png",
                       {{"gender", "女"}, {"province", kZhejiang}, {"city", kHangzhou}}),
         {{"SocialType", "qq"},
          {"OpenID", "QQG1"},
          {"Token", "qq-guest-tok"},
          {"UserName", "QQ小吴"},
          {"Sex", "true"},
          {"Province", "浙江"},
          {"City", "杭州"},
          {"MainPhoto", "https://qq.example/g.png"}}},
        {"Weibo, a woman",
         10003,
         Platform::SinaWeibo,
         "wb",
         socialAccount("77001", "wb-guest-tok", "微博小郑", "https://wb.example/g.png",
                       {{"gender", "f"}, {"province", "33"}, {"city", "1"}}),
         {{"SocialType", "wb"},
          {"OpenID", "77001"},
          {"Token", "wb-guest-tok"},
          {"UserName", "微博小郑"},
          {"Sex", "false"},
          {"Province", ""},
          {"City", ""},
          {"MainPhoto", "https://wb.example/g.png"}}},
    };
}

// The status 2 test looks these values up where they are stored: progress 6 in the defaults as
// "Progress", mainPhoto in Photo1. MatchmakerCount is 4 here and 3 in the badge reply, so the
// stored number shows which of the two it came from.
std::string signedInReply(const QString& memberId, const QString& token)
{
    return json({{"Status", 2},
                 {"Message", "登录成功"},
                 {"MemberID", memberId},
                 {"rwaToken", token},
                 {"displayName", "小周"},
                 {"progress", 6},
                 {"mainPhoto", "/p/3.jpg"},
                 {"validateSatus", 1},
                 {"MatchmakerCount", 4}});
}

} // namespace

class GuestSignInTest : public GuestFixture {
protected:
    void TearDown() override
    {
        // The kit is reset so that a prepared sign-in result or a count does not reach the next
        // test. The fixture's own teardown must still be called, since overriding TearDown
        // replaces it.
        kits().social.reset();
        GuestFixture::TearDown();
    }

    // "约会邀请" on the card; the prompt once it is on the window.
    AimLookTangkuangView* openPrompt(AimLookViewController* b)
    {
        b->tapOnclick1();
        // The result of the wait is not asserted, since ASSERT cannot be used in a function that
        // returns a value. If no prompt comes, null is returned, and the callers check for it.
        waitFor([&] { return b->prompt() && b->prompt()->isVisible(); }, 3000);
        clock.advance(400); // the entrance
        processEvents(2);
        return b->prompt();
    }

    // Taps a prompt button with the kit answering `code` and `acc`; waits for the
    // sign-in request's answer when one goes.
    void choose(AimLookViewController* b, int tag, int code, const SocialKit::Account& acc, bool expectRequest = true)
    {
        AimLookTangkuangView* prompt = openPrompt(b);
        ASSERT_TRUE(prompt);
        const size_t before = primary.requestsTo(kSocialLogin).size();
        // Set before the click, because the tap starts the sign-in that uses it. The button is
        // then found by its tag, the number by which the cases name a platform.
        kits().social.setNextSignInResult(code, acc);
        auto* button = qobject_cast<QAbstractButton*>(viewWithTag(prompt, tag));
        ASSERT_TRUE(button);
        rwa::test::userClick(button);
        processEvents(3);
        if (!expectRequest) return;
        ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kSocialLogin).size() > before; }));
        ASSERT_TRUE(waitFor([&] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
        processEvents(5);
    }
};

TEST_F(GuestSignInTest, ThePromptLaysOutItsChoicesAndOnlyItsButtonsCloseIt)
{
    AimLookViewController* b = openBrowsing();
    AimLookTangkuangView* prompt = openPrompt(b);
    ASSERT_TRUE(prompt);
    // The prompt lies on the window, not inside browsing's view, and covers all of its 375 x 667.
    // Its width() is the card's 335, which is why it differs from the width of the frame.
    EXPECT_EQ(prompt->window(), window.get());
    EXPECT_EQ(frameOf(prompt), QRectF(0, 0, 375, 667));
    EXPECT_DOUBLE_EQ(prompt->width(), 335);
    EXPECT_NEAR(frameOf(prompt->card()).width(), 335, 0.5);
    EXPECT_EQ(prompt->delegate, b);
    struct Button {
        StateImageButton* button;
        int tag;
        const char* normal;
        const char* highlighted;
    };
    const Button buttons[] = {{prompt->wxbtn(), 10001, "wxdisclick1", "wxclick1"},
                              {prompt->qqbtn(), 10002, "qqdisclick1", "qqclick1"},
                              {prompt->wbbtn(), 10003, "wbdisclick1", "wbclick1"}};
    for (const Button& x : buttons) {
        SCOPED_TRACE(x.normal);
        EXPECT_EQ(tagOf(x.button), x.tag);
        EXPECT_EQ(x.button->imageName(StateImageButton::Normal), x.normal);
        EXPECT_EQ(x.button->imageName(StateImageButton::Highlighted), x.highlighted);
        EXPECT_FALSE(x.button->image(StateImageButton::Normal).isNull());
    }
    const int phoneTag = tagOf(prompt->phoBtn());
    EXPECT_TRUE(phoneTag != 10001 && phoneTag != 10002 && phoneTag != 10003);
    EXPECT_EQ(prompt->cancelbtn()->text(), QString(QChar(0xE6D4)));
    // 375 / 22 is about 17.05, and pixelSize() is a whole number, so 17 must be accepted.
    EXPECT_NEAR(prompt->qulLaben()->font().pixelSize(), 375 / 22.0, 1.0);

    // A touch on the dimmed area leaves it up.
    rwa::test::userClick(prompt, QPoint(5, 5));
    processEvents(2);
    ASSERT_TRUE(b->prompt());
    EXPECT_TRUE(b->prompt()->isVisible());

    // Cancel closes it and nothing else happens.
    rwa::test::userClick(prompt->cancelbtn());
    processEvents(3);
    EXPECT_EQ(b->prompt(), nullptr);
    EXPECT_EQ(kits().social.signInCount(), 0);
    EXPECT_TRUE(primary.requestsTo(kSocialLogin).empty());
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_TRUE(state().miaoyimiao);
}

TEST_F(GuestSignInTest, APlatformSignInSendsTheSevenFieldsAndHandsTheProfileOver)
{
    kits().push.simulateRegistrationId("reg-guest-9");
    // Status 0 neither signs in nor presents anything, so the guest stays on browsing and all
    // three platforms can be run on the same screen.
    primary.on("POST", kSocialLogin, Reply::json(R"({"Status":0,"Message":""})"));
    AimLookViewController* b = openBrowsing();
    for (const PlatformCase& c : platformCases()) {
        SCOPED_TRACE(c.name);
        kits().social.reset();
        primary.clearRequests();
        state().dataLoatDict = QVariantMap{{"Birthday", "1990-01-01"}}; // an earlier record goes whole
        choose(b, c.tag, SocialKit::kResponseSuccess, c.account);
        const auto reqs = primary.requestsTo(kSocialLogin);
        ASSERT_EQ(reqs.size(), 1u);
        const dbl::Request& r = reqs.front();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(formKeys(r), (std::set<std::string>{"loginMethod", "JPushID", "OpenID", "Token", "SocialType", "signupDevice",
                                                      "AppVersion"}));
        EXPECT_EQ(r.param("loginMethod"), "1");
        EXPECT_EQ(r.param("JPushID"), "reg-guest-9");
        EXPECT_EQ(qs(r.param("OpenID")), c.account.openId);
        EXPECT_EQ(qs(r.param("Token")), c.account.accessToken);
        EXPECT_EQ(qs(r.param("SocialType")), c.type);
        // Lower-case "ios " here, unlike the "iOS " that begins the guest identity's DeviceInfo,
        // and the whole value is fixed, with nothing between name and version.
        EXPECT_EQ(qs(r.param("signupDevice")), "ios " + QSysInfo::productVersion());
        EXPECT_EQ(qs(r.param("AppVersion")), ServiceConfig::shortVersion());
        EXPECT_EQ(state().dataLoatDict, c.handOver);
        EXPECT_EQ(b->OpenID, c.account.openId);
        EXPECT_EQ(b->Token, c.account.accessToken);
        EXPECT_EQ(b->SocialType, c.type);
        // Comparing two booleans tests both directions: Weibo must be revoked after its own
        // sign-in and must not be after WeChat or QQ.
        EXPECT_EQ(kits().social.revokedPlatforms().contains(Platform::SinaWeibo), c.platform == Platform::SinaWeibo);
        // Another status: the guest stays, only the social type is kept.
        EXPECT_EQ(b->presentedViewController(), nullptr);
        EXPECT_EQ(qobject_cast<GuideViewController*>(window->rootViewController()), guide.data());
        EXPECT_EQ(defaults().stringForKey("SocialType"), c.type);
        EXPECT_FALSE(defaults().hasKey("MemberID"));
        EXPECT_TRUE(state().miaoyimiao);
    }
}

TEST_F(GuestSignInTest, MissingAccountAndProfileValuesGoAsEmptyText)
{
    primary.on("POST", kSocialLogin, Reply::json(R"({"Status":0})"));
    AimLookViewController* b = openBrowsing();
    choose(b, 10002, SocialKit::kResponseSuccess, socialAccount("QQG9", QString(), QString(), QString(), {}));
    const dbl::Request r = primary.requestsTo(kSocialLogin).back();
    EXPECT_TRUE(r.form.count("Token"));
    EXPECT_EQ(r.param("Token"), "");
    const QVariantMap& h = state().dataLoatDict;
    EXPECT_EQ(h.size(), 8);
    for (const char* key : {"Token", "UserName", "Province", "City", "MainPhoto"}) {
        // QVariantMap::value() gives an invalid QVariant for a missing key, and its text is empty
        // too; isValid() is what shows that the key is there.
        EXPECT_TRUE(h.value(key).isValid()) << key;
        EXPECT_EQ(h.value(key).toString(), "") << key;
    }
    EXPECT_EQ(h.value("Sex").toString(), "true");
}

TEST_F(GuestSignInTest, ACancelledOrFailedKitSignInSendsNothing)
{
    AimLookViewController* b = openBrowsing();
    const PlatformCase wx = platformCases()[0];
    state().dataLoatDict = wx.handOver;
    for (int code : {SocialKit::kResponseCancelled, SocialKit::kResponseFailed}) {
        SCOPED_TRACE(code);
        choose(b, wx.tag, code, wx.account, /*expectRequest=*/false);
        processEvents(5);
        EXPECT_TRUE(primary.requestsTo(kSocialLogin).empty());
        // Browsing is newly opened in this test, so OpenID stays empty unless the kit's account
        // was taken over in spite of the code. The account is passed with both codes, which is
        // what makes this check count.
        EXPECT_TRUE(b->OpenID.isEmpty());
        EXPECT_FALSE(defaults().hasKey("SocialType"));
        EXPECT_EQ(state().dataLoatDict, wx.handOver);
        EXPECT_TRUE(b->hasMemberOnView());
    }
}

TEST_F(GuestSignInTest, StatusOneOpensTheAccountChoiceAndClearsTheGuestFlag)
{
    primary.on("POST", kSocialLogin, Reply::json(R"({"Status":1,"Message":"新用户"})"));
    AimLookViewController* b = openBrowsing();
    const PlatformCase wx = platformCases()[0];
    ASSERT_TRUE(state().miaoyimiao);
    choose(b, wx.tag, SocialKit::kResponseSuccess, wx.account);
    // The account choice is presented by browsing's navigation controller, not by browsing itself,
    // and comes wrapped in a navigation controller of its own. So the cast goes to that one first,
    // and the screen is its top.
    auto* nav = qobject_cast<ATNavigationController*>(b->navigationController()->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->lastPresentationAnimated());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor("#f7aaa5"));
    EXPECT_TRUE(qobject_cast<ChooseUserViewController*>(nav->topViewController()));
    EXPECT_FALSE(state().miaoyimiao);
    EXPECT_EQ(defaults().stringForKey("SocialType"), "wx");
    EXPECT_EQ(state().dataLoatDict, wx.handOver);
    EXPECT_FALSE(defaults().hasKey("MemberID"));
}

TEST_F(GuestSignInTest, StatusTwoSignsInAndTheTabBarTakesOver)
{
    // A member the sample service knows, so that the tab bar's first requests pass.
    dbl::SampleAccountRecord known;
    known.displayName = "小周";
    known.socialOpenId = "QQG1";
    // create() returns the stored record, which replaces the local one before the member id and
    // token are read from it. The reply then names a session the sample service knows.
    known = world->accounts().create(known);
    const QString id = QString::number(known.memberId);
    const QString token = qs(known.token);
    primary.on("POST", kSocialLogin, Reply::json(signedInReply(id, token)));
    // The tab bar's badge counts (which set the agent invitations too) wait.
    Reply badges = Reply::json(R"([{"MatchmakerCount":3}])");
    // Held back so that its count of 3 cannot overwrite the 4 of the sign-in reply before that is
    // checked.
    badges.hang = true;
    primary.on("GET", "/v5/Member/GetMemberDigitalAngleJson", badges);
    AimLookViewController* b = openBrowsing();
    // Set to the opposite of what is expected, and the notification history is cleared, so that
    // the checks below see what this sign-in did: changebtn back to false and exactly one
    // "AppDelegate" posted.
    state().changebtn = true;
    NotificationCenter::defaultCenter().clearHistory();
    kits().stats.clear();
    const PlatformCase qq = platformCases()[1];
    choose(b, qq.tag, SocialKit::kResponseSuccess, qq.account);
    // From here on the test reads the window, the stores and the request headers and leaves
    // browsing alone, because the landing it was shown over is no longer the root.
    EXPECT_TRUE(qobject_cast<TabBarController*>(window->rootViewController()));
    EXPECT_EQ(defaults().stringForKey("MemberID"), id);
    EXPECT_EQ(CredentialStore::shared().secret("rwaToken"), token);
    EXPECT_EQ(defaults().stringForKey("displayName"), "小周");
    EXPECT_EQ(defaults().integerForKey("Progress"), 6);
    EXPECT_EQ(defaults().stringForKey("SocialType"), "qq");
    const CKRequestSerializer& headers = CKHttpCommunicate::sharedInstance().HTTPManager()->requestSerializer();
    EXPECT_EQ(headers.valueForHTTPHeaderField("appID"), id);
    EXPECT_EQ(headers.valueForHTTPHeaderField("appToken"), token);
    EXPECT_EQ(state().Photo1, "/p/3.jpg");
    EXPECT_EQ(state().MatchmakerCount, 4);
    EXPECT_FALSE(state().changebtn);
    EXPECT_FALSE(state().miaoyimiao);
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("AppDelegate"), 1);
    EXPECT_TRUE(kits().stats.eventLabels().contains("Onclick 引导页的第三方登录成功"));
    EXPECT_EQ(state().dataLoatDict, qq.handOver);
    // The tab bar's first requests carry the new session and pass.
    primary.remove("GET", "/v5/Member/GetMemberDigitalAngleJson");
    // The prepared badge reply is removed before the held one is let go, so later calls get the
    // service's own answer for the known member. The member id still being there afterwards shows
    // that none of them ended the session.
    primary.releaseHung();
    processEvents(10);
    EXPECT_EQ(defaults().stringForKey("MemberID"), id);
}

TEST_F(GuestSignInTest, OtherRepliesAndFailuresKeepTheGuest)
{
    struct Case {
        const char* name;
        Reply reply;
        bool storesType; // a reply object stores "SocialType"
        const char* event;
    };
    // Storing "SocialType" depends on a successful reply being an object, not on its status: 0 and
    // 3 store it, while a list, null and HTML do not. The list holds an entry with Status 2 and
    // the server error has Status 2 in its body, yet neither may sign the guest in.
    const Case cases[] = {
        {"status 0", Reply::json(R"({"Status":0,"Message":"账号被冻结"})"), true, nullptr},
        {"status 3", Reply::json(R"({"Status":3})"), true, nullptr},
        {"a list", Reply::json(R"([{"Status":2}])"), false, nullptr},
        {"json null", Reply::json("null"), false, nullptr},
        {"html", Reply::text("<html/>", "text/html"), false, nullptr},
        {"server error", Reply::json(R"({"Status":2})", 500), false, "Onclick 快速登录异常"},
    };
    const PlatformCase wb = platformCases()[2];
    AimLookViewController* b = openBrowsing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One browsing screen serves all the cases, so what a case leaves behind is removed first;
        // otherwise the type stored by "status 3" would still be found in the list case.
        defaults().removeObjectForKey("SocialType");
        kits().stats.clear();
        kits().social.reset();
        primary.on("POST", kSocialLogin, c.reply);
        choose(b, wb.tag, SocialKit::kResponseSuccess, wb.account);
        EXPECT_EQ(qobject_cast<GuideViewController*>(window->rootViewController()), guide.data());
        EXPECT_EQ(b->presentedViewController(), nullptr);
        EXPECT_TRUE(b->hasMemberOnView());
        EXPECT_TRUE(state().miaoyimiao);
        EXPECT_FALSE(defaults().hasKey("MemberID"));
        EXPECT_EQ(defaults().hasKey("SocialType"), c.storesType);
        // An equality of booleans, so the five cases without an event fail if it is logged, not
        // just the sixth if it is missing.
        EXPECT_EQ(kits().stats.eventLabels().contains("Onclick 快速登录异常"), c.event != nullptr);
        // No toast in any case, not even for "status 0", whose reply brings a message; a refused
        // guest identity, by contrast, shows its message.
        EXPECT_TRUE(toastTexts().isEmpty());
    }
}

TEST_F(GuestSignInTest, ThePhoneButtonOpensTheRegistration)
{
    AimLookViewController* b = openBrowsing();
    AimLookTangkuangView* prompt = openPrompt(b);
    ASSERT_TRUE(prompt);
    rwa::test::userClick(prompt->phoBtn());
    processEvents(3);
    EXPECT_EQ(b->prompt(), nullptr);
    // Unlike the account choice, the registration is presented without a navigation controller
    // around it, so it is cast directly.
    auto* registration = qobject_cast<RegisterViewController*>(b->navigationController()->presentedViewController());
    ASSERT_TRUE(registration);
    EXPECT_TRUE(registration->lastPresentationAnimated());
    EXPECT_FALSE(state().miaoyimiao);
    EXPECT_EQ(kits().social.signInCount(), 0);
    EXPECT_TRUE(primary.requestsTo(kSocialLogin).empty());
}
