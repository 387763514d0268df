// The phone sign-in screen and the session set-up, end to end: real widgets on an
// offscreen key window, the real API client against the service double on
// loopback, and every delay of the screen on the virtual clock.
#include "tests/support/DefaultsFile.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/UserInput.h"

#include "foundation/ui/ATNavigationController.h"
#include "app/TabBarController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/common/LoginSession.h"
#include "features/account/LoginViewController.h"
#include "features/account/RegistrationKit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/views/Animation.h"
#include "platform/core/Bundle.h"
#include "platform/core/CredentialStore.h"
#include "platform/views/Keyboard.h"
#include "platform/kits/PushKit.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/UsageStats.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewTags.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QSysInfo>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The path as the service double sees it. Callers of the client name paths without the "/v5"
// prefix, as the "/Member/Echo" calls below show.
const std::string kLogin = "/v5/Member/Login";

UserDefaults& defaults()
{
    return UserDefaults::standard();
}
AppDelegate& app()
{
    return *AppDelegate::shared();
}
AppState& state()
{
    return *AppState::shared();
}

// The toasts on the window, with their texts.
QList<QWidget*> toasts(QWidget* window)
{
    // Searches the whole widget tree by object name and keeps the visible ones, so a toast that is
    // already hidden but not yet deleted does not count.
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("toastView")))
        if (w->isVisible()) out << w;
    return out;
}

QString toastText(QWidget* toast)
{
    // Gives a null string when the toast has no label, so a comparison with the expected text
    // fails instead of crashing.
    auto* label = toast->findChild<QLabel*>(QStringLiteral("toastLabel"));
    return label ? label->text() : QString();
}

} // namespace

// Adds the login screen's steps to the API fixture, whose `window`, `root`, `clock` and `primary`
// service double the tests share. A test sets the reply on `primary`, calls presentLogin(), then
// signIn(), and moves `clock` on itself when it wants the screen's delays to pass.
class LoginTest : public ApiFixture {
protected:
    // A login screen presented over the window's root, as start-up shows it.
    LoginViewController* presentLogin(const QString& phone = QString(), const QString& password = QString())
    {
        // The texts are set before the screen is presented, as an opener would do. A null string
        // means the setter is not called at all, while an empty one is passed on. The result is a
        // plain pointer, so a test whose sign-in succeeds should hold it in a QPointer, because
        // the root is replaced then.
        auto* login = new LoginViewController();
        if (!phone.isNull()) login->setPhoneNumber(phone);
        if (!password.isNull()) login->setPassword(password);
        root->presentViewController(login, false);
        processEvents(2);
        return login;
    }

    // Fills the fields, taps the sign-in button and waits until the reply has been handled.
    void signIn(LoginViewController* login, const QString& phone, const QString& password)
    {
        login->nametext()->setText(phone);
        login->pwdtext()->setText(password);
        // Counting from the number already received lets one test sign in several times without
        // clearing the log: with 1 earlier request the wait needs a second one.
        const size_t before = primary.requestsTo(kLogin).size();
        // A successful sign-in replaces the root controller and may delete this view while the
        // helper still waits. The QPointer turns null then, and a null view counts as done.
        QPointer<QWidget> view = login->view();
        rwa::test::userClick(login->logbutton());
        // The arrival of the request is not enough, since the service sees it before the client
        // has handled the reply. The loading overlay's disappearance marks that second moment. A
        // timeout here ends this helper but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(
            waitFor([&] { return primary.requestsTo(kLogin).size() > before && (!view || !LoadingOverlay::findIn(view)); }));
        processEvents(2);
    }

    // A reply with Status 2, the value that signs a member in. MemberID is a number and
    // MatchmakerCount a text, so the tests also cover the conversions: 1001 is stored as "1001"
    // and "4" becomes 4. The key "validateSatus" is spelled as the code under test reads it.
    static std::string signedInReply(bool withValidate = true)
    {
        QVariantMap r{{"Status", 2},           {"Message", "登录成功"}, {"MemberID", 1001},        {"rwaToken", "tok-9f3a"},
                      {"displayName", "小红"}, {"progress", 3},         {"mainPhoto", "/p/1.jpg"}, {"MatchmakerCount", "4"},
                      {"AppVersionCode", 7}};
        if (withValidate) r.insert("validateSatus", 1);
        return QJsonDocument::fromVariant(r).toJson(QJsonDocument::Compact).toStdString();
    }
};

// ---- the request -----------------------------------------------------------------

TEST_F(LoginTest, SignInSendsTheFieldsAsTypedWithTheDeviceFields)
{
    // A refusal leaves the login screen up and the root unchanged, so all cases can run one after
    // another over the same root.
    primary.on("POST", kLogin, Reply::json(R"({"Status":1,"Message":"密码错误"})"));
    struct Case {
        const char* name;
        QVariant storedPushId; // invalid: none stored
        QString phone, password;
        bool sendsPushId;
    };
    // An empty stored push id must behave like a missing one: the field is left out, not sent
    // empty. The last two rows show that neither empty fields nor a malformed number stop the
    // request, and that the spaces in "abc 12" and "p w" survive the form encoding.
    const Case cases[] = {
        {"no push id stored", QVariant(), "13800138000", "secret1", false},
        {"empty push id", QString(""), "13800138000", "secret1", false},
        {"push id stored", QString("1a0018970aa"), "13800138000", "secret1", true},
        {"empty fields are sent as they are", QString("1a0018970aa"), "", "", true},
        {"nothing checks the number", QVariant(), "abc 12", "p w", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setObject("JPushID", c.storedPushId);
        // Keeps the count below per case; otherwise the second case would find two requests.
        primary.clearRequests();
        LoginViewController* login = presentLogin();
        signIn(login, c.phone, c.password);

        const auto reqs = primary.requestsTo(kLogin);
        ASSERT_EQ(reqs.size(), 1u);
        const dbl::Request& req = reqs.front();
        EXPECT_EQ(req.method, "POST");
        // The whole key set is compared, so a field sent in addition fails the test just as a
        // missing one does.
        std::set<std::string> expected{"username", "password", "loginMethod", "AppVersion", "signupDevice"};
        if (c.sendsPushId) expected.insert("JPushID");
        EXPECT_EQ(keysOf(req.form), expected);
        EXPECT_EQ(qs(req.param("username")), c.phone);
        EXPECT_EQ(qs(req.param("password")), c.password);
        EXPECT_EQ(req.param("loginMethod"), "1");
        EXPECT_EQ(qs(req.param("AppVersion")), ServiceConfig::shortVersion());
        EXPECT_EQ(qs(req.param("signupDevice")), "iOS " + QSysInfo::productVersion());
        if (c.sendsPushId) EXPECT_EQ(qs(req.param("JPushID")), c.storedPushId.toString());
        // The root must be free again before the next case presents its own login screen.
        root->dismissViewControllerAnimated(false);
        processEvents(2);
    }
}

// The phone road, signInDeviceFields(false), reads the push id from the user defaults, and the
// social road, signInDeviceFields(true), asks the push kit. Neither falls back on the other: with
// only "reg-77" stored the social fields have no id, and with only "kit-55" in the kit the phone
// fields have none.
TEST_F(LoginTest, DeviceFieldsTakeThePushIdFromTheDefaultsOrFromThePushKit)
{
    struct Case {
        const char* name;
        QString stored;   // user default "JPushID" (null: none)
        QString kit;      // the push kit's registration id (null: none yet)
        QString phoneId;  // expected on the phone road (null: left out)
        QString socialId; // expected on the social roads (null: left out)
    };
    const Case cases[] = {
        {"both known", "reg-77", "kit-55", "reg-77", "kit-55"},
        {"only stored", "reg-77", QString(), "reg-77", QString()},
        {"only the kit", QString(), "kit-55", QString(), "kit-55"},
        {"none", QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kit is shared by the tests and the cases, so an id simulated earlier must be dropped
        // before this case decides whether there is one.
        rwa::test::kits().push.reset();
        if (!c.kit.isNull()) rwa::test::kits().push.simulateRegistrationId(c.kit);
        defaults().setObject("JPushID", c.stored.isNull() ? QVariant() : QVariant(c.stored));

        const QVariantMap phone = signInDeviceFields(false);
        const QVariantMap social = signInDeviceFields(true);
        // The two roads differ in the case of the prefix too: "iOS " for the phone and "ios " for
        // the social ones.
        EXPECT_EQ(phone.value("signupDevice").toString(), "iOS " + QSysInfo::productVersion());
        EXPECT_EQ(social.value("signupDevice").toString(), "ios " + QSysInfo::productVersion());
        for (const auto& [fields, expected] : {std::pair{phone, c.phoneId}, std::pair{social, c.socialId}}) {
            EXPECT_EQ(fields.value("loginMethod").toInt(), 1);
            EXPECT_EQ(fields.value("AppVersion").toString(), ServiceConfig::shortVersion());
            EXPECT_EQ(fields.contains("JPushID"), !expected.isNull());
            if (!expected.isNull()) EXPECT_EQ(fields.value("JPushID").toString(), expected);
            // Three fields are common to both roads: signupDevice, loginMethod and AppVersion.
            // JPushID makes the fourth, and the size check rules out further ones.
            EXPECT_EQ(fields.size(), expected.isNull() ? 3 : 4);
        }
    }
    rwa::test::kits().push.reset();
}

TEST_F(LoginTest, DoubleTapSendsOneRequest)
{
    // The reply is held back, so the second tap falls while the first request is still open.
    // signIn() cannot be used here, because it waits for the reply to be handled.
    primary.on("POST", kLogin, Reply{.hang = true});
    LoginViewController* login = presentLogin("13800138000", "secret1");
    rwa::test::userClick(login->logbutton());
    rwa::test::userClick(login->logbutton());
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kLogin).size() >= 1; }));
    // Gives a second request time to arrive. Without these extra rounds the count of 1 could be
    // read before a duplicate had reached the service.
    processEvents(10);
    EXPECT_EQ(primary.requestsTo(kLogin).size(), 1u);
    EXPECT_FALSE(login->logbutton()->isEnabled());
    EXPECT_EQ(login->logbutton()->text(), "登录中...");
    // Lets the held request finish before the fixture is taken down.
    primary.releaseHung();
}

// ---- signed in ---------------------------------------------------------------------

TEST_F(LoginTest, SignedInStoresTheSessionAndMakesTheTabBarTheRoot)
{
    struct Case {
        const char* name;
        bool withValidate;
        QVariantMap expectedDic;
    };
    const Case cases[] = {
        {"verified member", true, QVariantMap{{"validateSatus", 1}}},
        {"reply without validateSatus", false, QVariantMap()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has made the tab bar the root of its window, so each case starts with a
        // fresh window and root.
        newWindow();
        // The notification history and the statistics outlive a case; cleared here, the count of
        // exactly 1 below belongs to this sign-in.
        NotificationCenter::defaultCenter().clearHistory();
        rwa::test::kits().stats.clear();
        // These start at the opposite of what is expected afterwards. If they began as false and
        // empty, the checks below would pass even if the sign-in did not touch them.
        state().changebtn = true;
        state().pushtypebool2 = true;
        state().dic = QVariantMap{{"stale", 1}};
        primary.on("POST", kLogin, Reply::json(signedInReply(c.withValidate)));

        QPointer<LoginViewController> login = presentLogin();
        signIn(login, "13800138000", "secret1");

        // The session keys.
        const QVariantMap user = defaults().dictionaryForKey("user");
        EXPECT_EQ(user.value("MemberID").toInt(), 1001);
        EXPECT_EQ(user.value("AppVersionCode").toInt(), 7);
        EXPECT_FALSE(user.contains("rwaToken")); // the token is kept by the credential store only
        EXPECT_EQ(defaults().stringForKey("displayName"), "小红");
        EXPECT_EQ(defaults().stringForKey("MemberID"), "1001");
        // The token can still be read through the user defaults although their file must not hold
        // it; the checks below compare both sides.
        EXPECT_EQ(defaults().stringForKey("rwaToken"), "tok-9f3a");
        EXPECT_EQ(CredentialStore::shared().secret("rwaToken"), "tok-9f3a");
        EXPECT_EQ(defaults().integerForKey("Progress"), 3);
        EXPECT_EQ(defaults().stringForKey("SocialType"), "mobile");
        // The file must be readable first, or the next check would prove nothing: a file that
        // cannot be read holds no token either.
        ASSERT_TRUE(readDefaultsFile(defaults().filePath()).has_value());
        EXPECT_FALSE(defaultsFileHolds(defaults().filePath(), "tok-9f3a"));

        // The app-wide state.
        EXPECT_EQ(state().Photo1, "/p/1.jpg");
        // The dictionary is replaced, not merged: "stale" is gone in both cases, and a reply
        // without validateSatus leaves it empty.
        EXPECT_EQ(state().dic, c.expectedDic);
        EXPECT_EQ(state().MatchmakerCount, 4);
        EXPECT_FALSE(state().changebtn);
        EXPECT_FALSE(state().pushtypebool2);

        // The tab bar is the root; the device is registered once.
        EXPECT_TRUE(qobject_cast<TabBarController*>(window->rootViewController()));
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("AppDelegate"), 1);
        EXPECT_TRUE(rwa::test::kits().stats.eventLabels().contains("Onclick 登录成功"));
        // The screen may be gone by now, hence the check. If it still exists, its button is back
        // without the test moving the clock, unlike after a refusal, where 1500 ms must pass.
        if (login) {
            EXPECT_TRUE(login->logbutton()->isEnabled());
            EXPECT_EQ(login->logbutton()->text(), "登录");
        }

        // The next request carries the session headers.
        primary.on("GET", "/v5/Member/Echo", Reply::json("{}"));
        CallRecord r;
        CKHttpCommunicate::createRequest("/Member/Echo", {}, 1, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        const auto echo = primary.requestsTo("/v5/Member/Echo");
        // The log may hold the echo of the case before, so the newest entry is the one examined.
        ASSERT_FALSE(echo.empty());
        EXPECT_EQ(echo.back().header("appID"), "1001");
        EXPECT_EQ(echo.back().header("appToken"), "tok-9f3a");
    }
}

TEST_F(LoginTest, ALogOutLeavesNoFieldOfTheMemberBehind)
{
    primary.on("POST", kLogin, Reply::json(signedInReply()));
    QPointer<LoginViewController> login = presentLogin();
    signIn(login, "13800138000", "secret1");
    ASSERT_EQ(defaults().stringForKey("MemberID"), "1001");
    ASSERT_EQ(state().Photo1, "/p/1.jpg") << "the sign-in filled the member's fields";

    using Fill = std::function<void(AppState&)>;
    using Cleared = std::function<bool(const AppState&)>;
    // One row per member field: `fill` gives it a value a signed-in member could have, and
    // `cleared` tells whether it is back at its empty value. A new member field in AppState needs
    // a row here to be covered.
    struct Field {
        const char* name;
        Fill fill;
        Cleared cleared;
    };
    const Field fields[] = {
        {"Photo1", [](AppState& s) { s.Photo1 = "/p/2.jpg"; }, [](const AppState& s) { return s.Photo1.isEmpty(); }},
        {"mobile", [](AppState& s) { s.mobile = "138****0000"; }, [](const AppState& s) { return s.mobile.isEmpty(); }},
        {"PhoneVerifyStatus", [](AppState& s) { s.PhoneVerifyStatus = "1"; },
         [](const AppState& s) { return s.PhoneVerifyStatus.isEmpty(); }},
        {"dic",
         [](AppState& s) {
             s.dic = {{"validateSatus", 1}};
         },
         [](const AppState& s) { return s.dic.isEmpty(); }},
        {"MatchmakerCount", [](AppState& s) { s.MatchmakerCount = 9; }, [](const AppState& s) { return s.MatchmakerCount == 0; }},
        {"PhotoNo", [](AppState& s) { s.PhotoNo = 4; }, [](const AppState& s) { return s.PhotoNo == 0; }},
        {"dataLoatDict",
         [](AppState& s) {
             s.dataLoatDict = {{"SocialType", "wx"}};
         },
         [](const AppState& s) { return s.dataLoatDict.isEmpty(); }},
        {"change1", [](AppState& s) { s.change1 = "3"; }, [](const AppState& s) { return s.change1.isEmpty(); }},
        {"change2", [](AppState& s) { s.change2 = "1"; }, [](const AppState& s) { return s.change2.isEmpty(); }},
        {"change3", [](AppState& s) { s.change3 = "7"; }, [](const AppState& s) { return s.change3.isEmpty(); }},
        {"change4", [](AppState& s) { s.change4 = "2"; }, [](const AppState& s) { return s.change4.isEmpty(); }},
        {"noticeArray",
         [](AppState& s) {
             s.noticeArray = {QVariantMap{{"Title", "n"}}};
         },
         [](const AppState& s) { return s.noticeArray.isEmpty(); }},
        {"ToIDNoStr", [](AppState& s) { s.ToIDNoStr = "D-77"; }, [](const AppState& s) { return s.ToIDNoStr.isEmpty(); }},
        {"ToMberIDStr", [](AppState& s) { s.ToMberIDStr = "2002"; }, [](const AppState& s) { return s.ToMberIDStr.isEmpty(); }},
        {"extras",
         [](AppState& s) {
             s.extras = {{"PushType", 2}};
         },
         [](const AppState& s) { return s.extras.isEmpty(); }},
        {"sendPushMemberNumber", [](AppState& s) { s.sendPushMemberNumber = 2002; },
         [](const AppState& s) { return s.sendPushMemberNumber == 0; }},
        {"notReaderString", [](AppState& s) { s.notReaderString = "5"; },
         [](const AppState& s) { return s.notReaderString.isEmpty(); }},
    };
    // The sign-in itself fills just some of the fields, so the table fills them all. The assertion
    // makes sure that `cleared` can tell a filled field from an empty one; otherwise the check
    // after the log-out would mean nothing.
    for (const Field& f : fields) {
        f.fill(state());
        ASSERT_FALSE(f.cleared(state())) << f.name << " was not filled";
    }
    // Not the member's: the image prefix, the window.
    const QString imageRoot = state().imgdomain;

    // The service ends the session in a reply.
    Reply ended = Reply::json(R"({"Status":false})");
    // The header tells the client that the session has ended, while the request itself is an
    // ordinary one that has nothing to do with signing out.
    ended.headers = {{"SecurityStatus", "false"}};
    primary.on("GET", "/v5/Member/Echo", ended);
    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/Echo", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    // Separates the two possible failures: without this, a log-out that did not happen would show
    // up as seventeen fields that outlived it.
    ASSERT_FALSE(defaults().hasKey("MemberID")) << "the reply signed the member out";

    for (const Field& f : fields) EXPECT_TRUE(f.cleared(state())) << f.name << " outlived the log-out";
    EXPECT_EQ(state().imgdomain, imageRoot);
    EXPECT_EQ(state().window(), window.get());
}

TEST_F(LoginTest, ALogOutRemovesEveryKeyOfTheSignInButTheSocialTypeAndDropsTheRegistrationDraft)
{
    // Both ways out of a session must leave the same keys behind, so they run through the same
    // steps and differ only in `logOut`.
    const struct {
        const char* road;
        std::function<void()> logOut;
    } roads[] = {
        {"the member's own log-out", [] { CKHttpCommunicate::clearStoredSession(); }},
        {"the service ends the session",
         [this] {
             Reply ended = Reply::json(R"({"Status":false})");
             ended.headers = {{"SecurityStatus", "false"}};
             primary.on("GET", "/v5/Member/Echo", ended);
             CallRecord r;
             CKHttpCommunicate::createRequest("/Member/Echo", {}, 1, r.success(), r.failure(), nullptr);
             ASSERT_TRUE(waitCalls(r, 1));
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        newWindow();
        defaults().resetForTesting();
        defaults().setObject("JPushID", "push-1"); // the device's, not the member's
        // The keys present before any member data is written are the baseline, read from the file
        // and not listed by hand, so the test holds even if a reset leaves keys of its own. The
        // assertion below catches a file that could not be read, which value_or() turns into an
        // empty map.
        const QStringList deviceKeys = readDefaultsFile(defaults().filePath()).value_or(QVariantMap()).keys();
        ASSERT_FALSE(deviceKeys.isEmpty());
        // An older file kept the registration's phone and password in plain text.
        defaults().setObject("userNumber", "13900139000");
        defaults().setObject("userPass", "draft-secret");
        // The draft is kept apart from the two old keys set above, so both places have to be
        // emptied by the log-out.
        RegistrationDraft::keep("13900139000", "draft-secret");

        primary.on("POST", kLogin, Reply::json(signedInReply()));
        signIn(presentLogin(), "13800138000", "secret1");
        const QStringList signedInKeys = readDefaultsFile(defaults().filePath()).value_or(QVariantMap()).keys();
        // Shows that the file really holds the sign-in's keys at this point, so that their absence
        // later is the work of the log-out.
        ASSERT_TRUE(signedInKeys.contains("Progress")) << "the sign-in wrote its keys";
        ASSERT_TRUE(CredentialStore::shared().hasSecret("rwaToken"));

        road.logOut();
        // With JPushID as the sole device key, the expected list is JPushID and SocialType. The
        // lists are sorted because the appended key need not be in its alphabetical place.
        QStringList expected = deviceKeys;
        expected << "SocialType";
        expected.sort();
        QStringList left = readDefaultsFile(defaults().filePath()).value_or(QVariantMap()).keys();
        left.sort();
        // Equality of the whole list also catches a key that the sign-in may start to write later
        // and the log-out does not know about, as well as the old userNumber and userPass.
        EXPECT_EQ(left, expected);
        EXPECT_EQ(defaults().stringForKey("SocialType"), "mobile");
        EXPECT_FALSE(CredentialStore::shared().hasSecret("rwaToken"));
        EXPECT_TRUE(RegistrationDraft::phone().isEmpty());
        EXPECT_TRUE(RegistrationDraft::password().isEmpty());
        EXPECT_FALSE(defaultsFileHolds(defaults().filePath(), "draft-secret"));
    }
}

TEST_F(LoginTest, AbsentReplyKeysRemoveStoredValues)
{
    // Values of an earlier member. The reply below has neither a displayName nor a progress, and
    // the session set-up must remove both keys, so that the new member does not appear with the
    // old name or progress.
    defaults().setObject("displayName", "旧名字");
    defaults().setObject("Progress", 9);
    state().mobile = "138****8000";
    // Calls the set-up directly, without a request. The null mainPhoto stands for a JSON null and
    // must end as an empty text, and the missing MatchmakerCount must end as 0.
    setupLoginSession(
        QVariantMap{{"Status", 2}, {"MemberID", "77"}, {"rwaToken", "t-77"}, {"mainPhoto", QVariant::fromValue(nullptr)}});
    EXPECT_FALSE(defaults().hasKey("displayName"));
    EXPECT_FALSE(defaults().hasKey("Progress"));
    EXPECT_EQ(defaults().stringForKey("MemberID"), "77");
    EXPECT_TRUE(state().Photo1.isEmpty());
    EXPECT_EQ(state().MatchmakerCount, 0);
    EXPECT_TRUE(state().dic.isEmpty());
    EXPECT_TRUE(qobject_cast<TabBarController*>(window->rootViewController()));
    // The plain sequence posts nothing: each road decides.
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("AppDelegate"), 0);
}

// ---- refused, failed, malformed -------------------------------------------------------

TEST_F(LoginTest, RefusalShowsTheMessageAtOnceAndTheButtonReturnsAfterOneAndAHalfSeconds)
{
    primary.on("POST", kLogin, Reply::json(R"({"Status":1,"Message":"用户名或密码错误"})"));
    LoginViewController* login = presentLogin();
    signIn(login, "13800138000", "bad");

    const QList<QWidget*> shown = toasts(window.get());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(toastText(shown.front()), "用户名或密码错误");
    // 667 / 1.21 is about 551.2, and half a point of tolerance allows for rounding to whole
    // pixels.
    EXPECT_NEAR(frameOf(shown.front()).y(), 667 / 1.21, 0.5);
    // The fields keep their texts; nothing was stored.
    EXPECT_EQ(login->nametext()->text(), "13800138000");
    EXPECT_EQ(login->pwdtext()->text(), "bad");
    EXPECT_FALSE(defaults().hasKey("MemberID"));
    EXPECT_EQ(window->rootViewController(), root);

    EXPECT_FALSE(login->logbutton()->isEnabled());
    EXPECT_EQ(login->logbutton()->text(), "登录中...");
    // One millisecond short of the delay and then the last one: 1499 + 1 = 1500. Together they pin
    // the delay exactly, because it runs on the virtual clock.
    clock.advance(1499);
    EXPECT_FALSE(login->logbutton()->isEnabled());
    clock.advance(1);
    EXPECT_TRUE(login->logbutton()->isEnabled());
    EXPECT_EQ(login->logbutton()->text(), "登录");
}

TEST_F(LoginTest, RepliesThatAreNoObjectCountAsRefusals)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    // What does not parse to an object with the number 2 as its Status must not sign anyone in.
    // The list is the closest miss: it contains an object with Status 2 but is not one itself. The
    // bytes that are no UTF-8 are given with their length of 3.
    const Case cases[] = {
        {"a list", Reply::json(R"([{"Status":2,"MemberID":1}])")},
        {"html text", Reply::text("<html>502 Bad Gateway</html>", "text/html")},
        {"json null", Reply::json("null")},
        {"empty body", Reply::text("", "text/plain")},
        {"not even utf-8", Reply::text(std::string("\xff\xfe\xfd", 3), "text/plain")},
        {"status as text that is no number", Reply::json(R"({"Status":"two"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registers the same path again for each case and relies on the latest reply being the one
        // served.
        primary.on("POST", kLogin, c.reply);
        LoginViewController* login = presentLogin();
        signIn(login, "13800138000", "secret1");
        EXPECT_EQ(window->rootViewController(), root);
        EXPECT_FALSE(defaults().hasKey("MemberID"));
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("AppDelegate"), 0);
        clock.advance(1500);
        EXPECT_TRUE(login->logbutton()->isEnabled());
        EXPECT_EQ(login->logbutton()->text(), "登录");
        root->dismissViewControllerAnimated(false);
        processEvents(2);
    }
}

TEST_F(LoginTest, TransportFailureLogsTheEventAndTheButtonReturns)
{
    // The body alone would read as a success, as its Status is 2. The HTTP code 500 has to win, so
    // the screen takes the failure path and stores nothing.
    primary.on("POST", kLogin, Reply::json(R"({"Status":2})", 500));
    LoginViewController* login = presentLogin();
    signIn(login, "13800138000", "secret1");

    EXPECT_EQ(rwa::test::kits().stats.eventLabels().count("Onclick 登录异常"), 1);
    EXPECT_TRUE(hudTexts().contains("网络异常"));
    EXPECT_FALSE(defaults().hasKey("MemberID"));
    EXPECT_FALSE(login->logbutton()->isEnabled());
    clock.advance(1500);
    EXPECT_TRUE(login->logbutton()->isEnabled());
    EXPECT_EQ(login->logbutton()->text(), "登录");
}

TEST_F(LoginTest, ExpiredSessionWhileOnTheLoginScreenPresentsNoSecondLoginScreen)
{
    defaults().setObject("MemberID", "1001");
    defaults().setObject("rwaToken", "tok-old");
    // The reply refuses the sign-in and also ends the stored session through its header. The
    // client handles both for the same request.
    primary.on("POST", kLogin, Reply{.body = R"({"Status":1,"Message":"请重新登录"})", .headers = {{"SecurityStatus", "false"}}});
    LoginViewController* login = presentLogin();
    // While the login screen is on view, the app-wide screen code is its own. The session's end
    // must find that code and not open another login screen.
    EXPECT_EQ(state().AFNetWorkNumber, LoginViewController::kScreenCode);
    signIn(login, "13800138000", "secret1");

    EXPECT_FALSE(defaults().hasKey("MemberID"));
    EXPECT_FALSE(defaults().hasKey("rwaToken"));
    // The root still presents the very same controller, and nothing is stacked on top of it.
    EXPECT_EQ(root->presentedViewController(), login);
    EXPECT_EQ(login->presentedViewController(), nullptr);
}

// ---- the screen --------------------------------------------------------------------

TEST_F(LoginTest, LayoutFollowsTheScreenWidth)
{
    struct Case {
        QSize screen;
    };
    const Case cases[] = {{{375, 667}}, {{414, 736}}, {{320, 568}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        // The screen size is app-wide and has to be set before the controller builds its view,
        // which takes its measures from it.
        Application::setMainScreenSize(c.screen);
        const double W = c.screen.width();
        LoginViewController login;
        QWidget* v = login.view();

        // The expected frames are built from top to bottom. For a width of 375 the logo is 60
        // high, the name field starts at 115, the password field at 170 and ends at 210, and the
        // panel is 210 + 85 = 295 high. The fields lie inside the panel, which itself starts at
        // 64.
        const double logo = W / 6.25;
        const double nameTop = logo + 55;
        const double pwdTop = nameTop + 40 + 15;
        const double pwdBottom = pwdTop + 40;
        EXPECT_EQ(frameOf(login.viewbg()), QRectF(0, 64, W, pwdBottom + 85));
        EXPECT_EQ(frameOf(findView(v, "logo")), QRectF((W - logo) / 2, 0, logo, logo));
        EXPECT_EQ(frameOf(login.nametext()), QRectF(45, nameTop, W - 65, 40));
        EXPECT_EQ(frameOf(login.pwdtext()), QRectF(45, pwdTop, W - 65, 40));
        EXPECT_EQ(frameOf(findView(v, "nameIcon")), QRectF(18, nameTop + 7.5, 20, 20));
        EXPECT_EQ(frameOf(findView(v, "pwdLine")), QRectF(20, pwdBottom, W - 40, 1));
        EXPECT_EQ(frameOf(findView(v, "forgetButton")).center(), QPointF(W - 60, pwdBottom + 15));
        // The button is 40 high with its middle 60 below the password field, hence the minus 20:
        // at a width of 375 its top is at 250.
        EXPECT_EQ(frameOf(login.logbutton()), QRectF(40, pwdBottom + 60 - 20, W - 80, 40));
        EXPECT_EQ(frameOf(findView(v, "backButton")), QRectF(10, 20, 30, 30));
        EXPECT_EQ(frameOf(findView(v, "titleLabel")).center().x(), W / 2);

        // The tags are another way to reach the two fields and must lead to the same widgets as
        // the accessors.
        EXPECT_EQ(viewWithTag(v, 100), login.nametext());
        EXPECT_EQ(viewWithTag(v, 200), login.pwdtext());
        EXPECT_EQ(login.nametext()->placeholderText(), "请输入手机号");
        EXPECT_EQ(login.pwdtext()->placeholderText(), "请输入密码");
        EXPECT_EQ(login.pwdtext()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(login.logbutton()->text(), "登录");
        // Nothing stored fills the fields.
        EXPECT_TRUE(login.nametext()->text().isEmpty());
        EXPECT_TRUE(login.pwdtext()->text().isEmpty());
    }
    // An empty size removes the override. Without this, the tests that follow in the process would
    // lay out for the last case, 320 by 568.
    Application::setMainScreenSize(QSize());
}

TEST_F(LoginTest, OpenerCanPrefillPhoneAndPassword)
{
    defaults().setObject("MemberID", "1001"); // a stored member fills nothing
    LoginViewController* login = presentLogin("13912345678", "newpass1");
    EXPECT_EQ(login->nametext()->text(), "13912345678");
    EXPECT_EQ(login->pwdtext()->text(), "newpass1");
}

TEST_F(LoginTest, PanelStaysAboveTheKeyboard)
{
    LoginViewController* login = presentLogin();
    const QRectF rest = frameOf(login->viewbg());
    ASSERT_EQ(rest.y(), 64);

    // At rest the panel ends at 64 + 295 = 359, which leaves 667 - 359 = 308 points below it. A
    // keyboard of up to 308 therefore moves nothing; 309 lifts the top to 63, and 400 lifts it to
    // -28, past the screen's upper edge.
    struct Case {
        double keyboard;
        double expectedTop;
    };
    // 295 high panel under a 64-point bar on a 667-point screen.
    const Case cases[] = {{216, 64}, {308, 64}, {309, 667 - 309 - rest.height()}, {400, 667 - 400 - rest.height()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        Keyboard::postWillShow(c.keyboard);
        // The move is animated on the virtual clock, so the final position is there once its full
        // duration has passed.
        clock.advance(LoginViewController::kPanelMoveMs);
        EXPECT_NEAR(frameOf(login->viewbg()).y(), c.expectedTop, 0.01);
        Keyboard::postWillHide(c.keyboard);
        clock.advance(LoginViewController::kPanelMoveMs);
        EXPECT_NEAR(frameOf(login->viewbg()).y(), 64, 0.01);
    }

    // A touch outside the fields and the Done key take the keyboard away.
    window->activateWindow();
    login->nametext()->setFocus();
    processEvents(2);
    // The focus must really be in the field first, or losing it below would prove nothing.
    ASSERT_TRUE(login->nametext()->hasFocus());
    // The point lies below the resting panel, which ends at 359, and so outside both fields.
    rwa::test::userClick(login->view(), QPoint(200, 600));
    EXPECT_FALSE(login->nametext()->hasFocus());
    login->pwdtext()->setFocus();
    processEvents(2);
    ASSERT_TRUE(login->pwdtext()->hasFocus());
    QTest::keyClick(login->pwdtext(), Qt::Key_Return);
    EXPECT_FALSE(login->pwdtext()->hasFocus());
}

TEST_F(LoginTest, ForgottenPasswordAndBackOpenTheirScreensWithoutAnimation)
{
    LoginViewController* login = presentLogin();
    rwa::test::userClick(findView<QPushButton>(login->view(), "forgetButton"));
    auto* nav = qobject_cast<ATNavigationController*>(login->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_FALSE(nav->lastPresentationAnimated());
    // The reset screen comes inside a navigation stack of its own, as the single entry.
    ASSERT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(qobject_cast<ForgetPasswordViewController*>(nav->topViewController()));
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor("#f7aaa5"));
    // The stack is made with an empty title; the reset screen names itself when its view loads.
    EXPECT_EQ(nav->navigationBar()->title(), QStringLiteral("修改密码"));
    EXPECT_TRUE(rwa::test::kits().stats.eventLabels().contains("Onclick 忘记密码"));
    // The login screen must be free again before the back button can present the landing screen
    // from it.
    nav->dismissViewControllerAnimated(false);
    processEvents(2);

    rwa::test::userClick(findView<QPushButton>(login->view(), "backButton"));
    auto* guide = qobject_cast<GuideViewController*>(login->presentedViewController());
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide->lastPresentationAnimated());
}

TEST_F(LoginTest, ScreenCodeAndPageViewFollowTheScreenOnView)
{
    LoginViewController* login = presentLogin();
    // The code is 8 while the screen is shown and 5 once it has been dismissed. The page view in
    // the statistics opens and closes with it, and an unanimated dismissal does both before it
    // returns.
    EXPECT_EQ(state().AFNetWorkNumber, 8);
    EXPECT_TRUE(rwa::test::kits().stats.isPageOpen("登录"));
    login->dismissViewControllerAnimated(false);
    EXPECT_EQ(state().AFNetWorkNumber, 5);
    EXPECT_FALSE(rwa::test::kits().stats.isPageOpen("登录"));
}

TEST_F(LoginTest, CheckTelNumberAcceptsMobileNumbersOnly)
{
    EXPECT_TRUE(LoginViewController::checkTelNumber("13800138000"));
    EXPECT_TRUE(LoginViewController::checkTelNumber("18912345678"));
    // Each refused number breaks one rule: a second digit of 2, ten digits, twelve digits, a
    // leading space and a trailing line break. The last needs care in a regular expression, where
    // a plain "$" also matches before a final line break.
    EXPECT_FALSE(LoginViewController::checkTelNumber("12800138000"));
    EXPECT_FALSE(LoginViewController::checkTelNumber("1380013800"));
    EXPECT_FALSE(LoginViewController::checkTelNumber("138001380001"));
    EXPECT_FALSE(LoginViewController::checkTelNumber(" 13800138000"));
    EXPECT_FALSE(LoginViewController::checkTelNumber("13800138000\n")); // as pasted with its line break
}

// ---- what the window shows ---------------------------------------------------------

namespace {

// What the window shows, with no field focused (so no text cursor is drawn).
QImage shown(QWidget* window)
{
    // Changes the window it pictures: the focus is taken away and not given back. The common RGB32
    // format makes pictures from different windows comparable pixel by pixel.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    processEvents(2);
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b)
{
    // Pictures of different sizes count as different in every pixel, which also keeps the loop
    // from reading outside the smaller one.
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

bool nearWhite(QRgb c)
{
    // Allows a little less than full white, so that smoothed or scaled white areas count too.
    return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250;
}

} // namespace

TEST_F(LoginTest, PresentedOverTheLandingScreenItCoversItWhole)
{
    // The landing screen as the window's root; its "登录" presents the login screen.
    auto* landing = new GuideViewController();
    window->setRootViewController(landing);
    processEvents(2);
    // Taken before the tap, as the landing screen is to be covered afterwards.
    const QImage landingShot = shown(window.get());
    rwa::test::userClick(landing->login());
    processEvents(2);
    ASSERT_TRUE(qobject_cast<LoginViewController*>(landing->presentedViewController()));
    clock.advance(ViewController::kPresentationMs); // the slide up from the bottom edge
    const QImage presented = shown(window.get());

    // The login screen as the root of a window of its own: the same picture, pixel for pixel.
    Window alone;
    alone.setRootViewController(new LoginViewController());
    alone.makeKeyAndVisible();
    processEvents(2);
    const QImage byItself = shown(&alone);

    // A difference in size is reported as such here, and not as a picture full of differing
    // pixels.
    ASSERT_EQ(presented.size(), byItself.size());
    EXPECT_EQ(differingPixels(presented, byItself), 0) << "something of the landing screen shows through";
    // Guards the check above: the login picture must differ clearly from the landing picture, in
    // more than a quarter of the pixels. For 375 by 667 that is more than 62531.
    EXPECT_GT(differingPixels(presented, landingShot), presented.width() * presented.height() / 4);
}

TEST_F(LoginTest, BackgroundBehindThePanelIsAPlainPicture)
{
    ASSERT_FALSE(Bundle::image(QStringLiteral("bg1.jpg")).isNull()) << "the bundle's pictures are compiled in";
    LoginViewController* login = presentLogin();
    const QImage shot = shown(window.get());
    QWidget* v = login->view();
    // The regions below are in the view's coordinates but the picture is of the whole window, so
    // this offset is added when a pixel is read.
    const QPoint origin = v->mapTo(window.get(), QPoint(0, 0));

    // Where only the background picture shows: outside every visible part of the screen
    // but its picture, its two clear containers and its clear fields.
    QWidget* const clear[] = {findView(v, "backgroundImage"), login->viewbg(), findView(v, "topBar")};
    // Starts with the whole view and takes away the rectangle of each visible widget that paints
    // something of its own. The containers named as clear are skipped, but their children are
    // still visited, because findChildren() goes down the whole tree.
    QRegion bare(v->rect());
    for (QWidget* w : v->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget would show if `v` did, so hidden children take
        // nothing away from the region.
        if (!w->isVisibleTo(v) || std::find(std::begin(clear), std::end(clear), w) != std::end(clear)) continue;
        if (qobject_cast<QLineEdit*>(w)) continue;
        bare -= QRect(w->mapTo(v, QPoint(0, 0)), w->size());
    }
    // The middle of the screen, where the fields lie over the picture, is part of it.
    const QSize screen = Application::mainScreenSize();
    // The middle of the 40-high password field, at 20 from its top. If a container were wrongly
    // counted as painted, this point would be missing and the test would examine little more than
    // the edges.
    ASSERT_TRUE(bare.contains(QPoint(screen.width() / 2, login->pwdtext()->mapTo(v, QPoint(0, 20)).y())));

    // The picture's hearts and circles are translucent: nothing there is white, as a
    // logo or any other picture of its own would be.
    int white = 0, counted = 0;
    // The rectangles of a QRegion do not overlap, so no pixel is counted twice. bottom() and
    // right() name the last row and column inside a rectangle, hence the "<=" in the loops.
    for (const QRect& r : bare) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                ++counted;
                white += nearWhite(shot.pixel(origin + QPoint(x, y)));
            }
    }
    // More than half of the screen must have been looked at; with a nearly empty region the white
    // count would be low for the wrong reason.
    EXPECT_GT(counted, screen.width() * screen.height() / 2);
    EXPECT_LT(white, 20) << "white pixels on the bare background";
}
