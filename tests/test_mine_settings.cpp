// The account page, the settings list, the notification state and log-out, against
// the service double's "我的" area.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownWidgets.h"

#include "features/account/LoginViewController.h"
#include "features/account/ManageViewController.h"
#include "features/messages/RWADataBase.h"
#include "features/profile/MyViewController.h"
#include "features/profile/NotifyViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/ui/Alert.h"

using namespace rwa;
using namespace rwa::test;

// Drives the account page, the settings list, the notification page and log-out through taps and
// clicks, then checks the widgets shown, the requests the service double received, the stored
// session keys and the recorded events. The log-out tests share one path: storeSession() fills the
// session's keys, openSettings() pushes the list, logOutWith() answers the question, and
// storedKeys() counts what is left. storeSession() has to run before the log-out, since an empty
// store afterwards proves nothing if it was empty before.
class MineSettingsTest : public MineFixture {
protected:
    SetViewController* openSettings() { return push(new SetViewController()); }
    // Taps "退出登录" and the question's button.
    void logOutWith(SetViewController* s, const QString& button, bool waitForReplies = true)
    {
        // Row 2 of section 0 is "退出登录", the third of the titles the list test expects.
        tapRow(s->tableview(), IndexPath{0, 2});
        // The wait's result is not looked at: after a time-out the lookup below finds no alert,
        // and the ASSERT ends the helper.
        waitFor([&] { return shownAlert(window.get(), QStringLiteral("logoutAlert")) != nullptr; }, 3000);
        Alert* a = shownAlert(window.get(), QStringLiteral("logoutAlert"));
        // An ASSERT needs a function that returns void, and it leaves only this helper; the
        // calling test runs on to its own checks.
        ASSERT_NE(a, nullptr);
        // The alert's way in runs on the test's clock, so it ends only when the clock is moved
        // past it; the button is clicked after that.
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        QAbstractButton* chosen = alertButton(a, button);
        ASSERT_NE(chosen, nullptr) << "the question has no button \"" << button.toStdString() << "\"";
        userClick(chosen);
        // The same span again for the way out, before the last check that the question is gone.
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        // Waiting here would hide what the log-out does before any answer, so a caller that checks
        // just that passes false.
        if (waitForReplies) waitIdle();
        // Either answer takes the question away.
        EXPECT_EQ(shownAlert(window.get(), QStringLiteral("logoutAlert")), nullptr);
    }
    // One list serves both storing and counting, so the two cannot drift apart. A key that a
    // session gains has to be added here, or its leftover after a log-out goes unnoticed.
    static QStringList sessionKeys()
    {
        return {"user",         "displayName",  "mainPhoto",      "MemberID",       "rwaToken",
                "RestaurantID", "DatingTipsID", "SuccessStoryID", "MediaCoverageID"};
    }
    // Fills the gaps only: a key that already has a value keeps it, and "7" merely makes the
    // others present.
    void storeSession()
    {
        for (const QString& k : sessionKeys())
            if (!UserDefaults::standard().hasKey(k)) UserDefaults::standard().setObject(k, QStringLiteral("7"));
        // Set in any case, because the log-out's request is compared with the number in me.
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), me);
    }
    // Adds up hasKey() as 0 or 1, so the result runs from 0, nothing left, to
    // sessionKeys().size(), a whole session.
    int storedKeys() const
    {
        int n = 0;
        for (const QString& k : sessionKeys()) n += UserDefaults::standard().hasKey(k);
        return n;
    }
};

// The verification decides which panel shows, the count only the wording in it. So 1/0 gives the
// count panel with the sentence that none are left, while 0/0 gives the prompt with "0次".
TEST_F(MineSettingsTest, TheAccountPageShowsTheInvitationsOrThePrompt)
{
    const struct {
        int verified;
        int count;
        bool prompt;
        const char* countText;
    } cases[] = {{1, 0, false, "你已经没有专员邀约次数了哦"}, {1, 2, false, "2次"}, {0, 0, true, "0次"}, {0, 2, true, "2次"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.verified) + "/" + std::to_string(c.count));
        // The verification comes from the shared state and the count from the service double; both
        // must be in place before push() makes the page load.
        AppState::shared()->dic = {{QStringLiteral("validateSatus"), c.verified}};
        dbl::MineSummary s = dbl::mineSummary(*world, me);
        s.matchmakerCount = c.count;
        dbl::setMineSummary(*world, me, s);
        auto* page = push(new MyViewController());
        ASSERT_TRUE(waitFor([page] { return page->filled(); }, 3000));
        const dbl::Request r = last("/Member/GetMemberAccount");
        EXPECT_EQ(r.method, "GET");
        // The set of keys is compared as a whole, so an extra parameter fails as a missing one
        // does.
        EXPECT_EQ(keysOf(r.query), std::set<std::string>{"MemberID"});
        EXPECT_EQ(page->name()->text(), qs(dbl::sampleAccount().displayName) + QStringLiteral("\nID：%1").arg(me));
        // isVisibleTo() asks whether the panel would show if the page's view did. The two checks
        // together demand that exactly one panel shows.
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

// An HTTP 500 and a body that is no JSON must end alike: not filled, neither panel, no name.
TEST_F(MineSettingsTest, AFailedAccountLoadLeavesThePageEmpty)
{
    for (const dbl::Reply& reply : {dbl::Reply::json("{}", 500), dbl::Reply::text("busy")}) {
        // Scripted paths carry the "/v5" prefix, while last() and count() are given the path
        // without it.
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

// One allowed type is enough for "已开启": badges alone give the same label as alert, badge and sound
// together, and only NoType gives "已关闭".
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
    } cases[] = {{"everything",
                  NotificationPermissionKit::Types(NotificationPermissionKit::Alert | NotificationPermissionKit::Badge
                                                   | NotificationPermissionKit::Sound),
                  "已开启"},
                 {"badges only", NotificationPermissionKit::Badge, "已开启"},
                 {"nothing", NotificationPermissionKit::NoType, "已关闭"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the tap, since the page takes the state as it opens and does not follow it
        // later.
        permission.setAllowedTypes(c.types);
        tapRow(s->tableview(), IndexPath{0, 1});
        auto* notify = qobject_cast<NotifyViewController*>(nav->topViewController());
        ASSERT_NE(notify, nullptr);
        EXPECT_EQ(notify->switchLabel()->text(), QString::fromUtf8(c.label));
        nav->popViewControllerAnimated(false);
        settle();
    }

    // The loop ended with nothing allowed, so this page opens as "已关闭". Allowing badges afterwards
    // makes a refreshed label differ from a kept one.
    tapRow(s->tableview(), IndexPath{0, 1});
    auto* notify = qobject_cast<NotifyViewController*>(nav->topViewController());
    ASSERT_NE(notify, nullptr);
    // Coming back from the settings does not refresh the state.
    permission.setAllowedTypes(NotificationPermissionKit::Badge);
    userClick(notify->noticeButton());
    settle();
    // Shows that the click did go out to the settings, so the unchanged label below does not come
    // from a button that did nothing.
    EXPECT_EQ(permission.settingsOpenedCount(), 1);
    EXPECT_EQ(notify->switchLabel()->text(), QStringLiteral("已关闭"));
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 修改通知状态")));
}

// The question's other answer. logOutWith() waits for the replies here, so a notice sent on this
// road would be counted.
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
    // A copy of the string, since the account's token changes during the log-out and could not be
    // compared with itself.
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
    // The login screen becomes the window's root instead of being pushed, so no way back leads to
    // the member's screens.
    EXPECT_NE(qobject_cast<LoginViewController*>(window->rootViewController()), nullptr);
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 退出登录成功")));
}

// The member who confirms is signed out on this device at once, whatever becomes of
// the notice to the service: an answer of any kind, an error, a refused connection or
// none at all. The notice carries the session's token and cookie, taken before they
// were cleared.
TEST_F(MineSettingsTest, LogOutEndsTheSessionHereWhateverTheServiceAnswers)
{
    // Answered lets the scripted reply through, Refused points the client at ports where nobody
    // listens, and TimedOut holds the reply until the clock has passed the limit.
    enum Road { Answered, Refused, TimedOut };
    const struct {
        const char* name;
        Road road;
        dbl::Reply reply;
        // Whether "Onclick 退出登录异常" is recorded. A body that arrives without an HTTP error is no
        // failure, not even a Status of false or a page of HTML.
        bool noticeFails;
    } cases[] = {
        {"an object", Answered, dbl::Reply::json(R"({"Status":false,"Message":"稍后再试"})"), false},
        {"a text", Answered, dbl::Reply::text("<html>portal</html>", "text/html"), false},
        {"HTTP 503", Answered, dbl::Reply::json("{}", 503), true},
        {"refused", Refused, dbl::Reply::json("{}"), true},
        {"time-out", TimedOut, dbl::Reply::json("{}"), true},
    };
    const QString cookieName = QStringLiteral("ECM_ID");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts anew: the one before left the login screen as the root, and "refused"
        // leaves the client pointed at dead ports, which the time-out case would otherwise
        // inherit.
        pointClientAt(qs(primary.root()), qs(backup.root()));
        primary.clearRequests();
        backup.clearRequests();
        newWindow();
        nav = new NavigationController();
        base = new ViewController();
        nav->setViewControllers({base}, false);
        window->setRootViewController(nav);
        settle();
        signInSample();
        storeSession();
        // Read after the sign-in and before the log-out, while it is still the session's token.
        const std::string token = world->accounts().byId(me)->token;
        // Runs from session-1 to session-5, so a cookie left over from an earlier case cannot pass
        // for this one.
        const std::string cookie = "session-" + std::to_string(++n);
        CredentialStore::shared().setSecret(cookieName, QStringLiteral("ECM_ID=%1; path=/").arg(qs(cookie)));
        RWAChatModel chat;
        chat.MemberID = QStringLiteral("20001");
        chat.displayname = QStringLiteral("林晓雯");
        chat.NoReadFlag = QStringLiteral("1");
        // One stored chat makes isDataExists() true first, so that its turning false can be put
        // down to the log-out.
        RWADataBase::sharedDataBase()->mirrorRows(true, {chat});
        ASSERT_TRUE(RWADataBase::sharedDataBase()->isDataExists());
        // Events of the case before would satisfy the checks on events() below.
        kits().stats.clear();
        if (c.road == Refused) {
            // Neither host listens.
            pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                          QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
        }
        // The table is const, so hang is set on a copy.
        dbl::Reply reply = c.reply;
        reply.hang = c.road == TimedOut;
        primary.on("POST", "/v5/Member/LoginOut", reply);

        SetViewController* s = openSettings();
        logOutWith(s, QStringLiteral("狠下心退出"), /*waitForReplies=*/false);

        // Signed out before any answer: the login screen, and nothing of the session left.
        const auto expectSignedOut = [&] {
            EXPECT_NE(qobject_cast<LoginViewController*>(window->rootViewController()), nullptr);
            EXPECT_EQ(storedKeys(), 0);
            // The token is looked for in both places, the defaults and the credential store.
            EXPECT_FALSE(UserDefaults::standard().hasKey(QStringLiteral("rwaToken")));
            EXPECT_FALSE(CredentialStore::shared().hasSecret(QStringLiteral("rwaToken")));
            EXPECT_FALSE(CredentialStore::shared().hasSecret(cookieName));
            for (const QNetworkCookie& k : CKHttpCommunicate::sharedInstance().HTTPManager()->cookieStorage()->allStoredCookies())
                EXPECT_NE(k.name(), cookieName.toLatin1());
            // These headers belong to the shared manager and would go out with later requests if
            // they stayed.
            const CKRequestSerializer& headers = CKHttpCommunicate::sharedInstance().HTTPManager()->requestSerializer();
            EXPECT_TRUE(headers.valueForHTTPHeaderField(QStringLiteral("appID")).isEmpty());
            EXPECT_TRUE(headers.valueForHTTPHeaderField(QStringLiteral("appToken")).isEmpty());
            EXPECT_FALSE(RWADataBase::sharedDataBase()->isDataExists());
        };
        expectSignedOut();
        EXPECT_TRUE(events().contains(QStringLiteral("Onclick 退出登录成功")));

        if (c.road == TimedOut) {
            // The notice must have reached the double before the clock jumps, or nothing would be
            // there to time out.
            ASSERT_TRUE(waitFor([&] { return count("/Member/LoginOut") == 1; }, 5000));
            clock.advance(15001);
        }
        // A failed notice shows in the events alone, so the wait looks there, letting pending work
        // run before each look.
        if (c.noticeFails)
            EXPECT_TRUE(waitFor(
                [&] {
                    settle(2);
                    return events().contains(QStringLiteral("Onclick 退出登录异常"));
                },
                10000));
        waitIdle();
        // Let go after the time-out, so the second expectSignedOut() also covers an answer that
        // comes too late.
        primary.releaseHung();
        settle();
        // Whatever came back changed nothing, and said nothing on the login screen.
        expectSignedOut();
        // Checks both ways: the event is there for the three failing cases and absent for "an
        // object" and "a text".
        EXPECT_EQ(events().contains(QStringLiteral("Onclick 退出登录异常")), c.noticeFails);
        for (const QString& hud : hudTexts()) EXPECT_TRUE(hud.isEmpty()) << hud.toStdString();

        // Neither double was reachable, so there is no request whose contents could be checked.
        if (c.road == Refused) {
            EXPECT_EQ(primary.requestCount(), 0u);
            EXPECT_EQ(backup.requestCount(), 0u);
            continue;
        }
        // The notice spoke for the ended session.
        ASSERT_EQ(count("/Member/LoginOut"), 1u);
        const dbl::Request r = last("/Member/LoginOut");
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.param("MemberID"), std::to_string(me));
        EXPECT_EQ(r.header("appID"), std::to_string(me));
        EXPECT_EQ(r.header("appToken"), token);
        // at() would throw for a missing cookie; the empty string fails the comparison instead.
        EXPECT_EQ(r.cookies.count("ECM_ID") ? r.cookies.at("ECM_ID") : std::string(), cookie);
    }
}
