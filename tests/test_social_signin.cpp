// The landing screen and the sign-in with a WeChat, QQ or Weibo account, end to
// end: real widgets on an offscreen key window, the social kit answering ahead,
// the real API client against the service double on loopback, delays on the
// virtual clock.
#include "tests/support/SocialAccounts.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/UserInput.h"

#include "foundation/ui/ATNavigationController.h"
#include "app/TabBarController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/RegisterViewController.h"
#include "foundation/ui/StateImageButton.h"
#include "features/browse/TakeAimViewController.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/Animation.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/SocialKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewTags.h"

#include <QJsonDocument>
#include <QSysInfo>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;
using Platform = SocialKit::Platform;

namespace {

// Taps the landing screen's buttons and checks what follows: the request sent, the session stored,
// the profile left in AppState and the screen shown. platformCases() supplies an account and the
// profile expected from it for each platform. tapSocial() prepares the kit's answer, taps and
// waits until the service's reply has been handled, so a test registers that reply first.
// AppState, UserDefaults and the kits are shared objects that outlive a single round, which is why
// the looping tests clear or preset what they are about to check.
const std::string kSocialLogin = "/v5/Member/SocialLogin";
// Escaped place names, as the WeChat and QQ accounts deliver them. The expected profiles hold 广东
// and 广州, so the tests fail if the names are passed on without being unescaped.
const QString kGuangdong = QStringLiteral("%E5%B9%BF%E4%B8%9C");
const QString kGuangzhou = QStringLiteral("%E5%B9%BF%E5%B7%9E");

UserDefaults& defaults()
{
    return UserDefaults::standard();
}
AppDelegate& app()
{
    return *AppDelegate::shared();
}
// Hands out the shared object itself: a value a test writes here is what the screens see, and it
// stays until something overwrites it.
AppState& state()
{
    return *AppState::shared();
}

std::string json(const QVariantMap& m)
{
    return QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact).toStdString();
}

// Status 2 is the answer that signs a member in; in the tests below 1 leads to the choice screen
// and 0 and 3 lead nowhere. The other values differ from one another so that each can be
// recognised where it is stored. The key validateSatus has to keep this spelling, since the stored
// map is compared under it.
std::string signedInReply()
{
    return json({{"Status", 2},
                 {"Message", "登录成功"},
                 {"MemberID", 2002},
                 {"rwaToken", "tok-social-1"},
                 {"displayName", "小林"},
                 {"progress", 6},
                 {"mainPhoto", "/p/9.jpg"},
                 {"validateSatus", 0},
                 {"MatchmakerCount", 2}});
}

using PlatformCase = SocialPlatformCase;

// Gives each platform's button tag, kit platform, short type, account and the eight-field profile
// expected in dataLoatDict. Tests pick entries by position, 0 for WeChat, 1 for QQ and 2 for
// Weibo, so the order must stay. In Sex, "false" stands for a man and "true" for a woman on the
// WeChat and QQ entries. The Weibo entry expects "false" and empty places although its account
// carries a gender and a location.
QList<PlatformCase> platformCases()
{
    return {
        {"WeChat",
         10011,
         Platform::WeChatSession,
         "wx",
         socialAccount("oWx01", "wx-token-01", "微信小林", "https://wx.example/a.png",
                       {{"sex", 1}, {"province", kGuangdong}, {"city", kGuangzhou}}),
         {{"SocialType", "wx"},
          {"OpenID", "oWx01"},
          {"Token", "wx-token-01"},
          {"UserName", "微信小林"},
          {"Sex", "false"},
          {"Province", "广东"},
          {"City", "广州"},
          {"MainPhoto", "https://wx.example/a.png"}}},
        {"QQ",
         10012,
         Platform::QQ,
         "qq",
         socialAccount("QQ01", "qq-token-01", "QQ阿杰", "https://qq.example/b.png",
                       {{"gender", "女"}, {"province", kGuangdong}, {"city", kGuangzhou}}),
         {{"SocialType", "qq"},
          {"OpenID", "QQ01"},
          {"Token", "qq-token-01"},
          {"UserName", "QQ阿杰"},
          {"Sex", "true"},
          {"Province", "广东"},
          {"City", "广州"},
          {"MainPhoto", "https://qq.example/b.png"}}},
        {"Weibo",
         10013,
         Platform::SinaWeibo,
         "wb",
         socialAccount("5001", "wb-token-01", "微博小周", "https://wb.example/c.png",
                       {{"gender", "f"}, {"location", "广东 广州"}, {"province", "44"}, {"city", "1"}}),
         {{"SocialType", "wb"},
          {"OpenID", "5001"},
          {"Token", "wb-token-01"},
          {"UserName", "微博小周"},
          {"Sex", "false"},
          {"Province", ""},
          {"City", ""},
          {"MainPhoto", "https://wb.example/c.png"}}},
    };
}

} // namespace

// Adds to the API fixture the steps shared by the social sign-in tests: showing the landing screen
// as root, finding a button by tag, and tapping it with a prepared answer from the kit.
class SocialSignInTest : public ApiFixture {
protected:
    void SetUp() override { ApiFixture::SetUp(); }
    void TearDown() override
    {
        // The kits are reached through a global accessor, so a prepared answer or a recorded
        // revocation could otherwise carry over into the next test.
        rwa::test::kits().social.reset();
        ApiFixture::TearDown();
    }

    // The landing screen as start-up shows it: the window's root.
    GuideViewController* guideAsRoot()
    {
        // The window gets the controller as its root, and a sign-in may replace it there. Tests
        // that use the pointer after such a change hold it in a QPointer.
        auto* guide = new GuideViewController();
        window->setRootViewController(guide);
        processEvents(2);
        return guide;
    }

    // Searches the guide's view by tag, so it also finds a button a test has added itself. Gives
    // null if there is no such view or it is not a button.
    QAbstractButton* buttonFor(GuideViewController* guide, int tag)
    {
        return qobject_cast<QAbstractButton*>(viewWithTag(guide->view(), tag));
    }

    // Taps a social button with the kit answering `code` and `account`; waits until a
    // request (if any) has been answered and handled.
    void tapSocial(GuideViewController* guide, int tag, int code, const SocialKit::Account& acc, bool expectRequest = true)
    {
        // Earlier taps may have left requests on the server, so the wait below looks for the count
        // to grow and not for it to be above zero.
        const size_t before = primary.requestsTo(kSocialLogin).size();
        // Has to come before the tap, which is what makes the kit hand out its answer.
        rwa::test::kits().social.setNextSignInResult(code, acc);
        // A successful sign-in replaces the root controller and may destroy this view. The
        // QPointer then turns null, and the wait takes that as the end of the sign-in.
        QPointer<QWidget> view = guide->view();
        rwa::test::userClick(buttonFor(guide, tag));
        // With nothing to wait for, a few rounds of events give an unwanted request the chance to
        // show before the caller looks for one.
        if (!expectRequest) {
            processEvents(5);
            return;
        }
        // The request reaches the server before the client has dealt with the reply, so its
        // arrival is not enough; the loading overlay going away marks the end. A failed ASSERT
        // here leaves only this method, and the calling test goes on.
        ASSERT_TRUE(waitFor(
            [&] { return primary.requestsTo(kSocialLogin).size() > before && (!view || !LoadingOverlay::findIn(view)); }));
        processEvents(2);
    }
};

// ---- the screen ---------------------------------------------------------------------

TEST_F(SocialSignInTest, LandingScreenLoadsItsPictureFontsAndButtonImages)
{
    GuideViewController* guide = guideAsRoot();
    EXPECT_EQ(guide->appdele, AppState::shared());
    // The value before a platform has been chosen; the test with a cancelled sign-in relies on it
    // staying so.
    EXPECT_EQ(guide->SocialType, "mobile");

    auto* feature = findView<RWImageView>(guide->Scrollview(), "featureImage");
    ASSERT_TRUE(feature);
    EXPECT_EQ(frameOf(feature), QRectF(0, 0, 375, 667));
    EXPECT_EQ(feature->contentMode(), RWImageView::ScaleAspectFit);
    EXPECT_TRUE(feature->clipsToBounds());
    EXPECT_FALSE(feature->image().isNull());

    // Font sizes follow the screen width of 375: 375 / 22 is about 17.05 and rounds to 17 pixels,
    // while 375 / 19.74 further down is about 18.997 and rounds to 19.
    EXPECT_EQ(guide->loginLabel()->font().pixelSize(), qRound(375 / 22.0));
    EXPECT_EQ(guide->phoneBtn()->font().pixelSize(), qRound(375 / 22.0));
    EXPECT_EQ(guide->login()->font().pixelSize(), qRound(375 / 22.0));
    EXPECT_EQ(guide->aimBtn()->font().pixelSize(), qRound(375 / 19.74));

    struct Case {
        StateImageButton* button;
        int tag;
        const char* normal;
        const char* highlighted;
    };
    // The tags matter beyond this test: a tap is assigned to its platform by the tag of the
    // button.
    const Case cases[] = {{guide->wxbtn(), 10011, "wxdisclick", "wxclick"},
                          {guide->qqbtn(), 10012, "qqdisclick", "qqclick"},
                          {guide->wbbtn(), 10013, "wbdisclick", "wbclick"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal);
        ASSERT_TRUE(c.button);
        EXPECT_EQ(tagOf(c.button), c.tag);
        EXPECT_EQ(c.button->imageName(StateImageButton::Normal), c.normal);
        EXPECT_EQ(c.button->imageName(StateImageButton::Highlighted), c.highlighted);
        EXPECT_FALSE(c.button->image(StateImageButton::Normal).isNull());
        // Pressed, the highlighted picture shows.
        c.button->setDown(true);
        // Equal cache keys mean that both are the same image data, which is a stricter test than
        // comparing sizes and needs no comparison of pixels.
        EXPECT_EQ(c.button->currentImage().cacheKey(), c.button->image(StateImageButton::Highlighted).cacheKey());
        c.button->setDown(false);
        EXPECT_EQ(c.button->currentImage().cacheKey(), c.button->image(StateImageButton::Normal).cacheKey());
    }
    // Showing the screen is enough to open its page in the usage statistics; nothing has been
    // tapped yet.
    EXPECT_TRUE(rwa::test::kits().stats.isPageOpen("引导页"));
}

TEST_F(SocialSignInTest, LoginOpensThePhoneSignInOrLeavesWhenAMemberIsStored)
{
    // One round: what is stored as MemberID, which of the two buttons is tapped, and whether the
    // phone sign-in should open or the guide should leave.
    struct Case {
        const char* name;
        QVariant storedMember;
        bool tapPhoneButton;
        bool opensLogin;
    };
    const Case cases[] = {
        {"no member", QVariant(), false, true},
        {"the text (null) counts as no member", QString("(null)"), false, true},
        {"phone button, no member", QVariant(), true, true},
        {"a stored member", QString("1001"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The labels are compared as a complete list below, so events of the previous round have
        // to go.
        rwa::test::kits().stats.clear();
        defaults().setObject("MemberID", c.storedMember);
        // With a stored member the guide dismisses itself and may be deleted, so it is held by a
        // pointer that notices.
        QPointer<GuideViewController> guide = new GuideViewController();
        // Presented on root instead of being made the window's root, because the case that leaves
        // needs a screen underneath to return to.
        root->presentViewController(guide, false);
        processEvents(2);

        rwa::test::userClick(c.tapPhoneButton ? guide->phoneBtn() : guide->login());
        // Both buttons log the same label, and each tap logs it exactly once.
        EXPECT_EQ(rwa::test::kits().stats.eventLabels(), QStringList{"Onclick 登录"});
        if (c.opensLogin) {
            ASSERT_TRUE(guide);
            auto* login = qobject_cast<LoginViewController*>(guide->presentedViewController());
            ASSERT_TRUE(login);
            EXPECT_TRUE(login->lastPresentationAnimated());
            // Dismissing from root takes away the guide along with the sign-in above it, so the
            // next round can present on root again.
            root->dismissViewControllerAnimated(false);
        } else {
            EXPECT_EQ(root->presentedViewController(), nullptr);
        }
        processEvents(2);
    }
}

TEST_F(SocialSignInTest, RegistrationAndGuestEntryArePresentedAnimated)
{
    GuideViewController* guide = guideAsRoot();

    rwa::test::userClick(guide->Register());
    auto* registration = qobject_cast<RegisterViewController*>(guide->presentedViewController());
    ASSERT_TRUE(registration);
    EXPECT_TRUE(registration->lastPresentationAnimated());
    // The guide has to be free of a presented screen before the next tap can present another one.
    registration->dismissViewControllerAnimated(false);
    processEvents(2);

    rwa::test::userClick(guide->aimBtn());
    auto* nav = qobject_cast<ATNavigationController*>(guide->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->lastPresentationAnimated());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor("#f7aaa5"));
    EXPECT_EQ(nav->navigationBar()->title(), "选择性别"); // the guest entry titles itself
    // Held in a QPointer because the controller goes away with its navigation controller later in
    // the test.
    QPointer<TakeAimViewController> aim = qobject_cast<TakeAimViewController*>(nav->topViewController());
    ASSERT_TRUE(aim);
    // The list has not been cleared in between, so it shows both taps in the order they were made.
    EXPECT_EQ(rwa::test::kits().stats.eventLabels(), (QStringList{"Onclick 注册", "Onclick 瞄一瞄注册"}));

    // Its back item, once it is in place, dismisses it without animation.
    finishTransitions();
    rwa::test::userClick(aim->backBBI());
    EXPECT_EQ(guide->presentedViewController(), nullptr);

    // Leaving guest browsing dismisses it too.
    rwa::test::userClick(guide->aimBtn());
    ASSERT_TRUE(guide->presentedViewController());
    // The guide listens for this exact name. Posting it by hand stands for the guest screens
    // announcing that they are done.
    NotificationCenter::defaultCenter().post("takeaimViewcontroller");
    EXPECT_EQ(guide->presentedViewController(), nullptr);
}

// ---- social sign-in ----------------------------------------------------------------------

TEST_F(SocialSignInTest, SignedInWithEachPlatformStoresTheSessionAndOpensTheTabBar)
{
    // The kit and the defaults hold different ids, so the request shows which of the two was used.
    rwa::test::kits().push.simulateRegistrationId("kit-reg-9");
    defaults().setObject("JPushID", "stored-reg-1"); // the social roads ask the kit instead
    primary.on("POST", kSocialLogin, Reply::json(signedInReply()));

    for (const PlatformCase& c : platformCases()) {
        SCOPED_TRACE(c.name);
        // The previous round ended with the tab bar as the window's root, so each platform starts
        // with a new window.
        newWindow();
        // Postings are counted below, and those of earlier rounds would be included.
        NotificationCenter::defaultCenter().clearHistory();
        rwa::test::kits().stats.clear();
        rwa::test::kits().social.reset();
        // Set to the opposite of the expected value, so that the false found afterwards must come
        // from the sign-in.
        state().changebtn = true;
        primary.clearRequests();

        // The tab bar takes the guide's place as root, so the guide may be gone when its fields
        // are read at the end of the round.
        QPointer<GuideViewController> guide = guideAsRoot();
        tapSocial(guide, c.tag, SocialKit::kResponseSuccess, c.account);

        // The request.
        const auto reqs = primary.requestsTo(kSocialLogin);
        // The log was cleared at the start of the round, so one entry means that a single tap
        // sends a single request.
        ASSERT_EQ(reqs.size(), 1u);
        const dbl::Request& req = reqs.front();
        EXPECT_EQ(req.method, "POST");
        // The complete set of names is compared, so an additional field fails the test just as a
        // missing one does.
        EXPECT_EQ(keysOf(req.form), (std::set<std::string>{"loginMethod", "JPushID", "OpenID", "Token", "SocialType",
                                                           "signupDevice", "AppVersion"}));
        EXPECT_EQ(req.param("loginMethod"), "1");
        EXPECT_EQ(req.param("JPushID"), "kit-reg-9");
        EXPECT_EQ(qs(req.param("OpenID")), c.account.openId);
        EXPECT_EQ(qs(req.param("Token")), c.account.accessToken);
        EXPECT_EQ(qs(req.param("SocialType")), c.type);
        EXPECT_EQ(qs(req.param("signupDevice")), "ios " + QSysInfo::productVersion());
        EXPECT_EQ(qs(req.param("AppVersion")), ServiceConfig::shortVersion());

        // Signed in.
        EXPECT_TRUE(qobject_cast<TabBarController*>(window->rootViewController()));
        // The reply holds 2002 as a number, while the stored value is read back as text.
        EXPECT_EQ(defaults().stringForKey("MemberID"), "2002");
        // The token is looked up in the credential store, not in UserDefaults, where the member
        // number and the display name are.
        EXPECT_EQ(CredentialStore::shared().secret("rwaToken"), "tok-social-1");
        EXPECT_EQ(defaults().stringForKey("displayName"), "小林");
        EXPECT_EQ(defaults().integerForKey("Progress"), 6);
        EXPECT_EQ(defaults().stringForKey("SocialType"), c.type);
        EXPECT_EQ(state().Photo1, "/p/9.jpg");
        // dic is compared as a whole: of all the reply's fields, only validateSatus may be in it.
        EXPECT_EQ(state().dic, (QVariantMap{{"validateSatus", 0}}));
        EXPECT_EQ(state().MatchmakerCount, 2);
        EXPECT_FALSE(state().changebtn);
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("AppDelegate"), 1);
        EXPECT_TRUE(rwa::test::kits().stats.eventLabels().contains("Onclick 引导页的第三方登录成功"));
        // The platform's profile is left in AppState even when the account already belongs to a
        // member and no registration follows.
        EXPECT_EQ(state().dataLoatDict, c.handOver);
        // Read only if the guide has outlived the change of root; otherwise there is nothing left
        // to check.
        if (guide) {
            EXPECT_EQ(guide->OpenID, c.account.openId);
            EXPECT_EQ(guide->Token, c.account.accessToken);
            EXPECT_EQ(guide->SocialType, c.type);
        }
        // Weibo revokes the earlier authorisation first; the others do not.
        EXPECT_EQ(rwa::test::kits().social.revokedPlatforms().contains(Platform::SinaWeibo), c.platform == Platform::SinaWeibo);
    }
}

TEST_F(SocialSignInTest, FirstSignInWithAnAccountOpensTheChoiceWithTheNewProfile)
{
    // The reply is held until the HUD below stands on the window.
    Reply held = Reply::json(R"({"Status":1,"Message":"新用户"})");
    // Keeps the request unanswered until releaseHung() is called, so the moment of the reply is in
    // the test's hands.
    held.hang = true;
    primary.on("POST", kSocialLogin, held);
    for (const PlatformCase& c : platformCases()) {
        SCOPED_TRACE(c.name);
        newWindow();
        NotificationCenter::defaultCenter().clearHistory();
        // Birthday is not a field of the new profile. Comparing the whole map later therefore
        // shows that the earlier profile is replaced and not merged with the new one.
        state().dataLoatDict = QVariantMap{{"SocialType", "qq"}, {"Birthday", "1990-01-01"}}; // an earlier profile
        GuideViewController* guide = guideAsRoot();

        // The member taps the platform's button; while the sign-in is under way a HUD
        // stands over the window, and the reply takes it away.
        const size_t before = primary.requestsTo(kSocialLogin).size();
        // These are the steps of tapSocial() done one at a time. That method waits for the overlay
        // to go, which cannot happen while the reply is held back.
        rwa::test::kits().social.setNextSignInResult(SocialKit::kResponseSuccess, c.account);
        rwa::test::userClick(buttonFor(guide, c.tag));
        // The request has to be at the service before releaseHung(), so that there is a held reply
        // to let go.
        ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kSocialLogin).size() > before; }));
        // The test puts this HUD up itself; the assertion after it makes sure that there is
        // something for the reply to remove.
        HUDHelper::showMessage("登录中", nullptr);
        ASSERT_TRUE(HUDView::topmostIn(window.get()));
        primary.releaseHung();
        // The choice being presented and the overlay being gone are awaited separately, so the
        // checks below do not depend on which comes first.
        ASSERT_TRUE(waitFor([&] { return guide->presentedViewController() != nullptr; }));
        ASSERT_TRUE(waitFor([&] { return !LoadingOverlay::findIn(guide->view()); }));
        processEvents(2);

        auto* nav = qobject_cast<ATNavigationController*>(guide->presentedViewController());
        ASSERT_TRUE(nav);
        EXPECT_TRUE(nav->lastPresentationAnimated());
        EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor("#f7aaa5"));
        EXPECT_TRUE(qobject_cast<ChooseUserViewController*>(nav->topViewController()));
        EXPECT_EQ(HUDView::topmostIn(window.get()), nullptr);
        // The choice finds the new profile, whole.
        EXPECT_EQ(state().dataLoatDict, c.handOver);
        EXPECT_EQ(defaults().stringForKey("SocialType"), c.type);
        // Status 1 signs nobody in: no member number is stored, the guide stays as root below the
        // choice, and no AppDelegate notification is posted.
        EXPECT_FALSE(defaults().hasKey("MemberID"));
        EXPECT_EQ(window->rootViewController(), guide);
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("AppDelegate"), 0);
    }
}

TEST_F(SocialSignInTest, OtherRepliesChangeNothingOnScreenButStoreTheSocialType)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    // The last three replies are not maps at all. The list even contains a Status of 2, which must
    // not count as a sign-in because it sits inside an array.
    const Case cases[] = {
        {"status 0", Reply::json(R"({"Status":0,"Message":"账号被冻结"})")},
        {"status 3", Reply::json(R"({"Status":3})")},
        {"a list", Reply::json(R"([{"Status":2}])")},
        {"html text", Reply::text("<html>oops</html>", "text/html")},
        {"json null", Reply::json("null")},
    };
    const PlatformCase qq = platformCases()[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newWindow();
        // Removed in every round, so the value found at the end was written by this round's
        // sign-in.
        defaults().removeObjectForKey("SocialType");
        // Registered anew for the same path, so each round gets its own answer.
        primary.on("POST", kSocialLogin, c.reply);
        GuideViewController* guide = guideAsRoot();
        tapSocial(guide, qq.tag, SocialKit::kResponseSuccess, qq.account);

        EXPECT_EQ(window->rootViewController(), guide);
        EXPECT_EQ(guide->presentedViewController(), nullptr);
        EXPECT_TRUE(window->findChildren<QWidget*>("toastView").isEmpty());
        EXPECT_FALSE(defaults().hasKey("MemberID"));
        // The type is stored as soon as the service has answered, even if the answer is a refusal
        // or cannot be used. The test with the failed request shows the opposite case.
        EXPECT_EQ(defaults().stringForKey("SocialType"), "qq");
    }
}

TEST_F(SocialSignInTest, CancelledPlatformSignInSendsNothing)
{
    const PlatformCase wx = platformCases()[0];
    // Filled in advance because an empty profile would look the same whether it had been cleared
    // or left alone.
    state().dataLoatDict = wx.handOver;
    GuideViewController* guide = guideAsRoot();
    for (int code : {SocialKit::kResponseCancelled, SocialKit::kResponseFailed}) {
        SCOPED_TRACE(code);
        // The account is complete in both rounds, so it is the response code alone that must keep
        // the request from being sent.
        tapSocial(guide, wx.tag, code, wx.account, /*expectRequest=*/false);
        EXPECT_TRUE(primary.requestsTo(kSocialLogin).empty());
        EXPECT_EQ(guide->SocialType, "mobile");
        EXPECT_TRUE(guide->OpenID.isEmpty());
        EXPECT_FALSE(defaults().hasKey("SocialType"));
        EXPECT_EQ(state().dataLoatDict, wx.handOver);
    }
}

TEST_F(SocialSignInTest, WithoutAPushRegistrationIdTheOtherSixFieldsGo)
{
    // A Status of 0 leaves the guide on screen, which is all this test needs, since it looks at
    // the request only.
    primary.on("POST", kSocialLogin, Reply::json(R"({"Status":0})"));
    defaults().setObject("JPushID", "stored-reg-1"); // not the kit's: not sent on this road
    const PlatformCase wb = platformCases()[2];
    GuideViewController* guide = guideAsRoot();
    tapSocial(guide, wb.tag, SocialKit::kResponseSuccess, wb.account);
    const auto reqs = primary.requestsTo(kSocialLogin);
    ASSERT_EQ(reqs.size(), 1u);
    // JPushID must be absent altogether; a field sent with an empty value would still appear among
    // these keys.
    EXPECT_EQ(keysOf(reqs.front().form),
              (std::set<std::string>{"loginMethod", "OpenID", "Token", "SocialType", "signupDevice", "AppVersion"}));
}

TEST_F(SocialSignInTest, ProfileReadingPerPlatform)
{
    primary.on("POST", kSocialLogin, Reply::json(R"({"Status":0})"));
    struct Case {
        const char* name;
        int tag;
        QVariantMap profile;
        QString sex, province, city;
    };
    // For WeChat, sex 1 as a number or as text gives "false", while 2 and 0 give "true". For QQ
    // only 男, plain or escaped, gives "false", so even "m" ends up as "true". For Weibo the result
    // is "false" with empty places whatever the profile says.
    const Case cases[] = {
        {"WeChat sex 1 is a man", 10011, {{"sex", 1}, {"province", kGuangdong}, {"city", kGuangzhou}}, "false", "广东", "广州"},
        {"WeChat sex 2", 10011, {{"sex", 2}, {"province", "Zhejiang"}, {"city", "Hangzhou"}}, "true", "Zhejiang", "Hangzhou"},
        {"WeChat sex 0", 10011, {{"sex", 0}}, "true", "", ""},
        {"WeChat sex as text", 10011, {{"sex", "1"}}, "false", "", ""},
        {"QQ 男 is a man", 10012, {{"gender", "男"}, {"province", kGuangdong}, {"city", kGuangzhou}}, "false", "广东", "广州"},
        {"QQ escaped 男", 10012, {{"gender", "%E7%94%B7"}}, "false", "", ""},
        {"QQ 女", 10012, {{"gender", "女"}}, "true", "", ""},
        {"QQ anything else", 10012, {{"gender", "m"}}, "true", "", ""},
        {"Weibo man", 10013, {{"gender", "m"}, {"province", kGuangdong}, {"city", kGuangzhou}}, "false", "", ""},
        {"Weibo woman", 10013, {{"gender", "f"}}, "false", "", ""},
        {"Weibo, another tag", 4242, {{"gender", "f"}}, "false", "", ""},
    };
    // One guide serves all the rounds: a Status of 0 never replaces it, so the button added below
    // remains usable throughout.
    GuideViewController* guide = guideAsRoot();
    // A button with another tag signs in on Weibo too.
    auto* other = new QPushButton(guide->view());
    setTag(other, 4242);
    // Passes the button to the guide's own handler, which has only its tag to go by; 4242 belongs
    // to none of the three platform buttons.
    QObject::connect(other, &QPushButton::clicked, guide, [guide, other] { guide->allwqwOnclick(other); });
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it needs an
    // explicit show() before it can be tapped.
    other->show();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded revocations, so that the check at the end of the round sees only its
        // own.
        rwa::test::kits().social.reset();
        const SocialKit::Account acc = socialAccount("id-1", "tok-1", "某人", QString(), c.profile);
        tapSocial(guide, c.tag, SocialKit::kResponseSuccess, acc);
        const QVariantMap& p = state().dataLoatDict;
        // The same eight fields are present even when the account gives no place, as with WeChat
        // sex 0; the missing ones are there as empty text.
        EXPECT_EQ(p.size(), 8);
        EXPECT_EQ(p.value("Sex").toString(), c.sex);
        EXPECT_EQ(p.value("Province").toString(), c.province);
        EXPECT_EQ(p.value("City").toString(), c.city);
        // An account without an avatar is kept as empty text.
        EXPECT_TRUE(p.value("MainPhoto").toString().isEmpty());
        // value() on a missing key also turns into empty text, so only isValid() shows that the
        // key is really there.
        EXPECT_TRUE(p.value("MainPhoto").isValid());
        // Everything but the WeChat and QQ tags counts as Weibo here, the added button included.
        const bool weibo = c.tag != 10011 && c.tag != 10012;
        EXPECT_EQ(rwa::test::kits().social.revokedPlatforms().contains(Platform::SinaWeibo), weibo);
        EXPECT_EQ(p.value("SocialType").toString(), weibo ? "wb" : (c.tag == 10011 ? "wx" : "qq"));
    }
}

TEST_F(SocialSignInTest, FailedRequestLogsTheEventOnly)
{
    // The body is valid JSON, so it is the status code 500 that makes the request fail.
    primary.on("POST", kSocialLogin, Reply::json("{}", 500));
    const PlatformCase wx = platformCases()[0];
    GuideViewController* guide = guideAsRoot();
    tapSocial(guide, wx.tag, SocialKit::kResponseSuccess, wx.account);
    EXPECT_EQ(rwa::test::kits().stats.eventLabels().count("Onclick 快速登录异常"), 1);
    EXPECT_TRUE(hudTexts().contains("网络异常"));
    EXPECT_EQ(window->rootViewController(), guide);
    EXPECT_EQ(guide->presentedViewController(), nullptr);
    // Unlike a reply with an unknown Status, a failed request leaves SocialType unset.
    EXPECT_FALSE(defaults().hasKey("SocialType"));
    // The profile was taken all the same.
    EXPECT_EQ(state().dataLoatDict, wx.handOver);
}
