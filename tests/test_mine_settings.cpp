// The account page, the settings list, the notification state and log-out, against
// the service double's "我的" area.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownWidgets.h"

#include "features/account/LoginViewController.h"
#include "features/account/ManageViewController.h"
#include "features/profile/MyViewController.h"
#include "features/profile/NotifyViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/ui/Alert.h"

using namespace rwa;
using namespace rwa::test;

class MineSettingsTest : public MineFixture {
protected:
    SetViewController* openSettings() { return push(new SetViewController()); }
    // Taps "退出登录" and the question's button.
    void logOutWith(SetViewController* s, const QString& button)
    {
        tapRow(s->tableview(), IndexPath{0, 2});
        waitFor([&] { return shownAlert(window.get(), QStringLiteral("logoutAlert")) != nullptr; }, 3000);
        Alert* a = shownAlert(window.get(), QStringLiteral("logoutAlert"));
        ASSERT_NE(a, nullptr);
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        QAbstractButton* chosen = alertButton(a, button);
        ASSERT_NE(chosen, nullptr) << "the question has no button \"" << button.toStdString() << "\"";
        userClick(chosen);
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        waitIdle();
        // Either answer takes the question away.
        EXPECT_EQ(shownAlert(window.get(), QStringLiteral("logoutAlert")), nullptr);
    }
    static QStringList sessionKeys()
    {
        return {"user", "displayName", "mainPhoto", "MemberID", "rwaToken", "RestaurantID", "DatingTipsID", "SuccessStoryID",
                "MediaCoverageID"};
    }
    void storeSession()
    {
        for (const QString& k : sessionKeys())
            if (!UserDefaults::standard().hasKey(k)) UserDefaults::standard().setObject(k, QStringLiteral("7"));
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), me);
    }
    int storedKeys() const
    {
        int n = 0;
        for (const QString& k : sessionKeys()) n += UserDefaults::standard().hasKey(k);
        return n;
    }
};

TEST_F(MineSettingsTest, TheAccountPageShowsTheInvitationsOrThePrompt)
{
    const struct {
        int verified;
        int count;
        bool prompt;
        const char* countText;
    } cases[] = {{1, 0, false, "你已经没有专员邀约次数了哦"},
                 {1, 2, false, "2次"},
                 {0, 0, true, "0次"},
                 {0, 2, true, "2次"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.verified) + "/" + std::to_string(c.count));
        AppState::shared()->dic = {{QStringLiteral("validateSatus"), c.verified}};
        dbl::MineSummary s = dbl::mineSummary(*world, me);
        s.matchmakerCount = c.count;
        dbl::setMineSummary(*world, me, s);
        auto* page = push(new MyViewController());
        ASSERT_TRUE(waitFor([page] { return page->filled(); }, 3000));
        const dbl::Request r = last("/Member/GetMemberAccount");
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(keysOf(r.query), std::set<std::string>{"MemberID"});
        EXPECT_EQ(page->name()->text(), qs(dbl::sampleAccount().displayName) + QStringLiteral("\nID：%1").arg(me));
        EXPECT_EQ(page->promptPanel()->isVisibleTo(page->view()), c.prompt);
        EXPECT_EQ(page->countPanel()->isVisibleTo(page->view()), !c.prompt);
        if (c.prompt) {
            EXPECT_EQ(page->frequency()->text(), QString::fromUtf8(c.countText));
            EXPECT_EQ(page->freTitle()->text(), QStringLiteral("做身份认证，送3次免费专员邀约"));
        } else {
            EXPECT_EQ(page->makerCount()->text(), QString::fromUtf8(c.countText));
        }
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MineSettingsTest, AFailedAccountLoadLeavesThePageEmpty)
{
    for (const dbl::Reply& reply : {dbl::Reply::json("{}", 500), dbl::Reply::text("busy")}) {
        primary.on("GET", "/v5/Member/GetMemberAccount", reply);
        auto* page = push(new MyViewController());
        EXPECT_FALSE(page->filled());
        EXPECT_FALSE(page->promptPanel()->isVisibleTo(page->view()));
        EXPECT_FALSE(page->countPanel()->isVisibleTo(page->view()));
        EXPECT_TRUE(page->name()->text().isEmpty());
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MineSettingsTest, TheListOpensAccountManagementAndTheNotificationState)
{
    SetViewController* s = openSettings();
    EXPECT_EQ(s->titledata(), (QStringList{QStringLiteral("账号管理"), QStringLiteral("消息通知"), QStringLiteral("退出登录")}));
    tapRow(s->tableview(), IndexPath{0, 0});
    EXPECT_NE(qobject_cast<ManageViewController*>(nav->topViewController()), nullptr);
    nav->popViewControllerAnimated(false);
    settle();

    const struct {
        const char* name;
        NotificationPermissionKit::Types types;
        const char* label;
    } cases[] = {{"everything", NotificationPermissionKit::Types(NotificationPermissionKit::Alert | NotificationPermissionKit::Badge |
                                                                NotificationPermissionKit::Sound),
                  "已开启"},
                 {"badges only", NotificationPermissionKit::Badge, "已开启"},
                 {"nothing", NotificationPermissionKit::NoType, "已关闭"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAllowedTypes(c.types);
        tapRow(s->tableview(), IndexPath{0, 1});
        auto* notify = qobject_cast<NotifyViewController*>(nav->topViewController());
        ASSERT_NE(notify, nullptr);
        EXPECT_EQ(notify->switchLabel()->text(), QString::fromUtf8(c.label));
        nav->popViewControllerAnimated(false);
        settle();
    }

    tapRow(s->tableview(), IndexPath{0, 1});
    auto* notify = qobject_cast<NotifyViewController*>(nav->topViewController());
    ASSERT_NE(notify, nullptr);
    // Coming back from the settings does not refresh the state.
    permission.setAllowedTypes(NotificationPermissionKit::Badge);
    userClick(notify->noticeButton());
    settle();
    EXPECT_EQ(permission.settingsOpenedCount(), 1);
    EXPECT_EQ(notify->switchLabel()->text(), QStringLiteral("已关闭"));
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 修改通知状态")));
}

TEST_F(MineSettingsTest, PuttingOffTheLogOutSendsNothing)
{
    storeSession();
    SetViewController* s = openSettings();
    logOutWith(s, QStringLiteral("下次再说"));
    EXPECT_EQ(count("/Member/LoginOut"), 0u);
    EXPECT_EQ(nav->topViewController(), s);
    EXPECT_EQ(storedKeys(), sessionKeys().size());
}

TEST_F(MineSettingsTest, LogOutTellsTheServiceAndLeadsToTheLoginScreen)
{
    const std::string oldToken = world->accounts().byId(me)->token;
    storeSession();
    SetViewController* s = openSettings();
    logOutWith(s, QStringLiteral("狠下心退出"));
    ASSERT_EQ(count("/Member/LoginOut"), 1u);
    const dbl::Request r = last("/Member/LoginOut");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(keysOf(r.form), std::set<std::string>{"MemberID"});
    EXPECT_EQ(r.param("MemberID"), std::to_string(me));
    // The service ended the session's token.
    EXPECT_NE(world->accounts().byId(me)->token, oldToken);
    EXPECT_EQ(storedKeys(), 0);
    EXPECT_NE(qobject_cast<LoginViewController*>(window->rootViewController()), nullptr);
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 退出登录成功")));
}

TEST_F(MineSettingsTest, LogOutAnswersDecideWhatStays)
{
    const struct {
        const char* name;
        dbl::Reply reply;
        bool signedOut;
        const char* event;
    } cases[] = {{"refused", dbl::Reply::json(R"({"Status":false,"Message":"稍后再试"})"), true, "Onclick 退出登录成功"},
                 {"server error", dbl::Reply::json("{}", 500), false, "Onclick 退出登录异常"},
                 {"no object", dbl::Reply::text("ok"), false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newWindow();
        nav = new NavigationController();
        base = new ViewController();
        nav->setViewControllers({base}, false);
        window->setRootViewController(nav);
        settle();
        signInSample();
        storeSession();
        kits().stats.clear();
        primary.on("POST", "/v5/Member/LoginOut", c.reply);
        SetViewController* s = openSettings();
        logOutWith(s, QStringLiteral("狠下心退出"));
        EXPECT_EQ(storedKeys(), c.signedOut ? 0 : sessionKeys().size());
        EXPECT_EQ(qobject_cast<LoginViewController*>(window->rootViewController()) != nullptr, c.signedOut);
        if (c.event) EXPECT_TRUE(events().contains(QString::fromUtf8(c.event)));
        else EXPECT_TRUE(events().filter(QStringLiteral("退出登录")).isEmpty());
    }
}
