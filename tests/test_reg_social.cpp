// A first social sign-in with an unknown account, end to end: the choice screen, the
// profile form and the binding screen on an offscreen key window, the real API client
// against the service double's sample paths, delays on the virtual clock.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/account/BindViewController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/RegistrationKit.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewTags.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// These are the paths as the double receives them, version prefix included. settle() counts
// requests by the full path, so a shortened one would wait in vain.
const std::string kCreate = "/v5/Member/CreateSocialAccount";
const std::string kBindCode = "/v5/Member/SendValidateCodeToPhone";
const std::string kBind = "/v5/Member/CheckValidateCodeAutoLogin";

// In this profile Sex is the text "true", not a boolean. Binding passes that text through while
// the form replaces it with a boolean, so the type tells which road filled a request. Province and
// City hold real places so that a test can see them replaced or blanked.
QVariantMap socialProfile()
{
    return {{"SocialType", "wx"}, {"OpenID", "oNew0001"}, {"Token", "wx-tok-1"}, {"UserName", "微信小王"},
            {"Sex", "true"},      {"Province", "广东"},   {"City", "广州"},      {"MainPhoto", "https://wx.example/a.png"}};
}

// Scans the whole notification history, so an older post of the same name would also count. Tests
// call clearHistory() before the action whose notification they look for.
bool posted(const QString& name)
{
    for (const Notification& n : NotificationCenter::defaultCenter().history())
        if (n.name == name) return true;
    return false;
}

// SocialInfo is one form field holding JSON text. Text that does not parse, or is not an object,
// gives an empty object, so a later comparison fails on its keys instead of crashing.
QJsonObject socialInfoOf(const dbl::Request& r)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.param("SocialInfo"))).object();
}

} // namespace

// Starts each test on the choice screen inside a navigation stack, with a social profile already
// stored as if the outside sign-in had succeeded. Tests reach the next screen through open(), act
// on it, then call settle() before reading the recorded requests. The profile lives in the shared
// AppState, which the form also writes its answers to, so one pass through the form changes what
// the next one starts from.
class SocialFirstSignInTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        AppState::shared()->dataLoatDict = socialProfile();
        UserDefaults::standard().setObject(QStringLiteral("SocialType"), QStringLiteral("wx"));
        choice = new ChooseUserViewController();
        // The stack matters: open() reads the new screen from the choice's navigation controller,
        // and tests pop back through it.
        root->presentViewController(ATNavigationController::createAppNavigationController(choice), false);
        clock.flush();
    }
    void TearDown() override
    {
        // The push id is simulated on a shared kit, so it is dropped here; one that outlasted its
        // test would add a JPushID key that other expected maps lack.
        kits().push.reset();
        ApiFixture::TearDown();
    }

    dbl::SampleWorld& world() { return *primary.sampleWorld(); }

    // Clicks the choice screen's button with this tag and returns whatever then tops the stack,
    // cast to T. A screen of another class gives null, so EXPECT_TRUE on the result checks both
    // that something opened and that it is the right kind. The choice screen must be on top before
    // the call, hence the pops between two opens.
    template <class T>
    T* open(int tag)
    {
        QPushButton* button = nullptr;
        for (QPushButton* b : choice->view()->findChildren<QPushButton*>())
            if (tagOf(b) == tag) button = b;
        EXPECT_TRUE(button);
        if (!button) return nullptr;
        rwa::test::userClick(button);
        clock.flush();
        return qobject_cast<T*>(choice->navigationController()->topViewController());
    }

    // The count n is the total for the path so far in the test, not the number of new requests. It
    // is not enough alone, because a request is recorded before its reply has been handled; the
    // dark activity indicator covers that part. The virtual clock is not run here, so a caller
    // that needs delayed work flushes it afterwards.
    bool settle(const std::string& path, size_t n)
    {
        const bool ok = waitFor([&] {
            return primary.requestsTo(path).size() >= n && !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
        });
        processEvents(5);
        return ok;
    }

    // Answers what the form insists on: name, sex, birthday, income and age range. The place row
    // is not touched, which is why the expected request has Province "不限" and an empty City.
    void fill(MeansViewController* form)
    {
        form->username()->setText(QStringLiteral("小王"));
        form->Sex(form->man());
        // Each result is the text a picker hands back: wheel values each led by a blank, or the
        // plain band for the income. The form turns " 1991 04 09" into 1991-04-09.
        const struct {
            int row;
            QString result;
        } picks[] = {{1, QStringLiteral(" 1991 04 09")}, {3, QStringLiteral("2000以下")}, {4, QStringLiteral(" 25 30")}};
        for (const auto& p : picks) {
            form->choose(p.row);
            form->toobarDonBtnHaveClick(form->pickview(), p.result);
            if (form->pickview()) form->pickview()->remove();
        }
    }

    ChooseUserViewController* choice = nullptr;
};

TEST_F(SocialFirstSignInTest, TheChoiceOpensTheFormOrTheBinding)
{
    EXPECT_EQ(choice->title(), QStringLiteral("完善资料"));
    EXPECT_TRUE(open<MeansViewController>(10111));
    choice->navigationController()->popViewControllerAnimated(false);
    clock.flush();
    EXPECT_TRUE(open<BindViewController>(10112));
}

TEST_F(SocialFirstSignInTest, TheFormSendsEighteenKeysAndSignsTheNewMemberIn)
{
    // Seventeen keys go out without a push id and eighteen with one. Each round has its own
    // OpenID, since the first leaves an account for oNew0001 in the double's world, and the
    // awaited request count grows from 1 to 2.
    for (bool withPushId : {false, true}) {
        SCOPED_TRACE(withPushId ? "with a push id" : "without a push id");
        if (withPushId) kits().push.simulateRegistrationId(QStringLiteral("push-reg-1"));
        AppState::shared()->dataLoatDict = socialProfile();
        AppState::shared()->dataLoatDict.insert(QStringLiteral("OpenID"), withPushId ? "oNew0002" : "oNew0001");
        auto* form = open<MeansViewController>(10111);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->username()->text(), QStringLiteral("微信小王"));
        fill(form);
        form->scanLabel()->setText(QStringLiteral("INV-7"));
        NotificationCenter::defaultCenter().clearHistory();
        kits().stats.clear();
        // Raised before the click so that the check after sign-in means something: creating an
        // account must leave it true, while the binding road sets it to false.
        AppState::shared()->changebtn = true;
        rwa::test::userClick(form->nextBtn());
        ASSERT_TRUE(settle(kCreate, withPushId ? 2 : 1));
        const dbl::Request r = primary.requestsTo(kCreate).back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"SocialInfo"}));
        const QJsonObject info = socialInfoOf(r);
        // The values show the form's conversions: the man button gives Sex false, "2000以下" becomes
        // Income "2000", and " 25 30" splits into MinAge "25" and MaxAge "30". UserName is the
        // typed 小王, not the profile's 微信小王, while Token and MainPhoto pass through from the
        // profile.
        const QVariantMap expected = {{"OpenID", withPushId ? "oNew0002" : "oNew0001"},
                                      {"Token", "wx-tok-1"},
                                      {"UserName", "小王"},
                                      {"Sex", false},
                                      {"Province", "不限"},
                                      {"City", ""},
                                      {"MainPhoto", "https://wx.example/a.png"},
                                      {"Birthday", "1991-04-09"},
                                      {"Income", "2000"},
                                      {"MinAge", "25"},
                                      {"MaxAge", "30"},
                                      {"Channel", "AppStore"},
                                      {"signupDevice", QStringLiteral("ios %1").arg(QSysInfo::productVersion())},
                                      {"loginMethod", 1},
                                      {"AppVersion", ServiceConfig::shortVersion()},
                                      {"SocialType", "wx"},
                                      {"InvitationCode", "INV-7"}};
        QVariantMap want = expected;
        if (withPushId) want.insert(QStringLiteral("JPushID"), QStringLiteral("push-reg-1"));
        // Whole maps are compared, so an extra key fails the test just as a lacking one does.
        EXPECT_EQ(info.toVariantMap(), want);
        // Pretty-printed text.
        EXPECT_TRUE(QString::fromStdString(r.param("SocialInfo")).contains(QLatin1Char('\n')));
        ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
        EXPECT_TRUE(posted(QStringLiteral("AppDelegate")));
        // This road logs no event and leaves the flag and the stored social type alone.
        EXPECT_TRUE(kits().stats.eventLabels().isEmpty());
        EXPECT_TRUE(AppState::shared()->changebtn);
        EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("SocialType")), QStringLiteral("wx"));
        EXPECT_TRUE(world().accounts().bySocialOpenId(info.value("OpenID").toString().toStdString()));
        // Next round starts from a new choice screen.
        window->setRootViewController(root = new ViewController());
        // The finished round put a tab bar at the window's root, so both root and choice are
        // renewed; open() would otherwise search the buttons of the earlier screen.
        choice = new ChooseUserViewController();
        root->presentViewController(ATNavigationController::createAppNavigationController(choice), false);
        clock.flush();
    }
}

TEST_F(SocialFirstSignInTest, TheFormChecksInOrderAndSendsNothing)
{
    auto* form = open<MeansViewController>(10111);
    ASSERT_TRUE(form);
    struct Step {
        std::function<void()> apply;
        const char* toast;
    };
    // The steps build on each other: each supplies the answer the one before was refused for, and
    // the toast names the next gap. After the third step, for instance, name and sex are set and
    // the form asks for the birthday.
    const Step steps[] = {
        {[&] { form->username()->clear(); }, "请输入用户名"},
        {[&] { form->username()->setText(QStringLiteral("小王")); }, "请选择性别"},
        {[&] { form->Sex(form->woman()); }, "请选择你的出生日期"},
        {[&] {
             form->choose(1);
             form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral(" 1990 01 02"));
         },
         "请选择你的收入"},
        {[&] {
             form->choose(3);
             form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral("5000-10000"));
         },
         "请选择你的择偶对象的年龄"},
    };
    for (const Step& s : steps) {
        s.apply();
        if (form->pickview()) form->pickview()->remove();
        form->next();
        EXPECT_TRUE(toastTexts(window.get()).contains(QString::fromUtf8(s.toast))) << s.toast;
        // Runs the toasts out, so that the next contains() cannot be met by an earlier message.
        clock.advance(5000);
    }
    processEvents(5);
    EXPECT_TRUE(primary.requestsTo(kCreate).empty());
    // The age picker gets the row count; the answer still goes to the age row.
    form->choose(4);
    ASSERT_TRUE(form->pickview());
    EXPECT_EQ(form->pickview()->count(), 53);
    EXPECT_TRUE(form->pickview()->isTure());
    // The range wheels: minimum 21 moves the maximum to 26; 66 or more moves it to 70.
    const struct {
        // Row 0 stands for age 18, so row 3 is 21, row 48 is 66 and row 52 is 70, which makes the
        // 53 rows above. The maximum follows at the minimum plus 5 and stops at 70: 21 gives 26,
        // while 66 would give 71 and is held at 70.
        int minRow;
        const char* max;
    } moves[] = {{3, "26"}, {48, "70"}, {52, "70"}};
    for (const auto& m : moves) {
        form->pickview()->pickerView()->selectRow(m.minRow, 0, false);
        form->pickview()->didSelectRow(m.minRow, 0);
        EXPECT_EQ(form->pickview()->pickerView()->selectedTitle(1), QString::fromLatin1(m.max)) << m.minRow;
    }
    form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral(" 30 35"));
    EXPECT_EQ(form->ageLabel()->text(), QStringLiteral("30 - 35"));
    // A place or age text that cannot be split sends "" for the missing part.
    form->dressLabel()->setText(QStringLiteral("北京"));
    form->ageLabel()->setText(QStringLiteral("30"));
    // Copies the labels into the shared profile without sending anything. Sex comes out true
    // because the woman button was chosen in the steps above, the opposite of the man's false.
    form->setDictory();
    const QVariantMap d = AppState::shared()->dataLoatDict;
    EXPECT_EQ(d.value("Province").toString(), QStringLiteral("北京"));
    EXPECT_EQ(d.value("City").toString(), QString());
    EXPECT_EQ(d.value("MinAge").toString(), QStringLiteral("30"));
    EXPECT_EQ(d.value("MaxAge").toString(), QString());
    EXPECT_EQ(d.value("Sex"), QVariant(true));
}

TEST_F(SocialFirstSignInTest, RefusalsByStatusAsTheMemberSeesThem)
{
    const struct {
        int status;
        bool backToChoice;
    } cases[] = {{0, false}, {1, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // QString::arg() replaces every %1 in the text, so one status number fills both the Status
        // value and the message, e.g. 拒绝3, and each case has a toast of its own.
        primary.on("POST", kCreate,
                   Reply::json(QStringLiteral("{\"Status\":%1,\"Message\":\"拒绝%1\"}").arg(c.status).toStdString()));
        auto* form = open<MeansViewController>(10111);
        ASSERT_TRUE(form);
        fill(form);
        const size_t before = primary.requestsTo(kCreate).size();
        form->next();
        ASSERT_TRUE(settle(kCreate, before + 1));
        EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("拒绝%1").arg(c.status)));
        ViewController* top = choice->navigationController()->topViewController();
        EXPECT_EQ(top == choice, c.backToChoice);
        EXPECT_FALSE(qobject_cast<TabBarController*>(window->rootViewController()));
        clock.advance(5000);
        // Status 1 has already taken the member back to the choice screen. In the other cases the
        // form is still on top and must be popped, or the next open() would not start from the
        // choice.
        if (top != choice) choice->navigationController()->popViewControllerAnimated(false);
        clock.flush();
    }
}

TEST_F(SocialFirstSignInTest, BindingSendsSeventeenKeysWithTheCodeAndSignsIn)
{
    auto* bind = open<BindViewController>(10112);
    ASSERT_TRUE(bind);
    // The number must belong to an account of the sample world: the double refuses a code for an
    // unknown one, and the sign-in attaches the OpenID to this account.
    const std::string phone = dbl::sampleAccount().phone;
    bind->phoneField()->setText(QString::fromStdString(phone));
    rwa::test::userClick(bind->vfcBtn());
    EXPECT_EQ(bind->vfcBtn()->text(), QStringLiteral("发送中..."));
    EXPECT_TRUE(bind->vfcBtn()->isEnabled());
    ASSERT_TRUE(settle(kBindCode, 1));
    EXPECT_EQ(keysOf(primary.requestsTo(kBindCode)[0].form), (std::set<std::string>{"phone"}));
    clock.flush();
    EXPECT_EQ(bind->vfcBtn()->text(), QStringLiteral("倒计时(59)"));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("验证码已发送")));

    bind->codeField()->setText(QString::fromStdString(dbl::lastSmsCode(world(), phone)));
    NotificationCenter::defaultCenter().clearHistory();
    kits().stats.clear();
    AppState::shared()->changebtn = true;
    rwa::test::userClick(bind->phoneBtn());
    EXPECT_EQ(bind->phoneBtn()->text(), QStringLiteral("绑定中..."));
    EXPECT_FALSE(bind->phoneBtn()->isEnabled());
    ASSERT_TRUE(settle(kBind, 1));
    const dbl::Request r = primary.requestsTo(kBind)[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"SocialInfo", "mobile", "verifyCode"}));
    const QString text = QString::fromStdString(r.param("SocialInfo"));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_EQ(text, text.trimmed());
    // Binding keeps SocialType, OpenID, Token and Sex from the profile and blanks the name, place
    // and photo, although the profile has values for them. The ages are the number 0, where the
    // form sends text. No push id is simulated in this test, so JPushID is absent.
    const QVariantMap want = {{"SocialType", "wx"},
                              {"OpenID", "oNew0001"},
                              {"Token", "wx-tok-1"},
                              {"UserName", ""},
                              {"Sex", "true"},
                              {"Province", ""},
                              {"City", ""},
                              {"MainPhoto", ""},
                              {"Birthday", ""},
                              {"Income", ""},
                              {"MinAge", 0},
                              {"MaxAge", 0},
                              {"Channel", "AppStore"},
                              {"signupDevice", QStringLiteral("ios %1").arg(QSysInfo::productVersion())},
                              {"loginMethod", 1},
                              {"AppVersion", ServiceConfig::shortVersion()}};
    EXPECT_EQ(socialInfoOf(r).toVariantMap(), want);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
    EXPECT_TRUE(posted(QStringLiteral("AppDelegate")));
    EXPECT_EQ(world().accounts().byPhone(phone)->socialOpenId, "oNew0001");
    EXPECT_EQ(kits().stats.eventLabels(), QStringList{QStringLiteral("Onclick 注册界面登录成功")});
    EXPECT_FALSE(AppState::shared()->changebtn);
}

TEST_F(SocialFirstSignInTest, BindingChecksRefusalsAndFailuresKeepTheButtons)
{
    auto* bind = open<BindViewController>(10112);
    ASSERT_TRUE(bind);
    // The phone is checked before the code: the first three rows carry a code and still fail on
    // the number. 13812345678 passes the number check, so the empty code is what stops it.
    const struct {
        const char* phone;
        const char* code;
        const char* toast;
    } checks[] = {{"", "1", "请输入手机号码"},
                  {"17712345678", "1", "请输入正确的手机号码"},
                  {"14712345678", "1", "请输入正确的手机号码"},
                  {"13812345678", "", "请输入手机验证码"}};
    for (const auto& c : checks) {
        bind->phoneField()->setText(QString::fromUtf8(c.phone));
        bind->codeField()->setText(QString::fromUtf8(c.code));
        bind->phoneOnclick();
        EXPECT_TRUE(toastTexts(window.get()).contains(QString::fromUtf8(c.toast))) << c.phone;
        clock.advance(5000);
    }
    processEvents(5);
    EXPECT_EQ(primary.requestCount(), 0u);

    // A code request for an unknown number is refused: no count-down.
    bind->phoneField()->setText(QStringLiteral("15800009999"));
    bind->vfcOnclick();
    ASSERT_TRUE(settle(kBindCode, 1));
    EXPECT_EQ(bind->vfcBtn()->text(), QStringLiteral("获取验证码"));
    EXPECT_FALSE(SmsCodeCountdown::isCounting(bind->vfcBtn()));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("该手机号尚未注册")));

    // A wrong code, then broken replies: the bind button comes back each time.
    const Reply replies[] = {Reply::json("{\"Status\":0,\"Message\":\"验证码错误\"}"), Reply::json("{}", 500),
                             Reply::text("nonsense"), Reply::json("{\"Status\":null}")};
    size_t n = 0;
    for (const Reply& reply : replies) {
        primary.on("POST", kBind, reply);
        // Both fields are set again for each reply, as the phone still holds the unknown number on
        // the first pass. The check on the code field below shows that a failed bind does not wipe
        // what was typed.
        bind->phoneField()->setText(QString::fromStdString(dbl::sampleAccount().phone));
        bind->codeField()->setText(QStringLiteral("000000"));
        bind->phoneOnclick();
        ASSERT_TRUE(settle(kBind, ++n));
        EXPECT_EQ(bind->phoneBtn()->text(), QStringLiteral("确认绑定"));
        EXPECT_TRUE(bind->phoneBtn()->isEnabled());
        EXPECT_EQ(bind->codeField()->text(), QStringLiteral("000000"));
    }
    EXPECT_FALSE(qobject_cast<TabBarController*>(window->rootViewController()));
}

// A number pasted with the line break that ends a copied line comes into the one-line
// field without it and goes out as it is; with a blank after it, both buttons refuse it
// and nothing goes out.
TEST_F(SocialFirstSignInTest, BindingTakesANumberPastedWithItsLineBreakWithoutIt)
{
    auto* bind = open<BindViewController>(10112);
    ASSERT_TRUE(bind);
    const QString phone = QString::fromStdString(dbl::sampleAccount().phone);
    // With a code already present, the bind button has just the number to object to, so the toast
    // list can be compared exactly.
    userPaste(bind->codeField(), QStringLiteral("123456"));
    for (QPushButton* button : {bind->vfcBtn(), bind->phoneBtn()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        clock.advance(5000); // earlier toasts go
        userPaste(bind->phoneField(), phone + QStringLiteral(" "));
        userClick(button);
        processEvents(5);
        EXPECT_EQ(toastTexts(window.get()), QStringList{QStringLiteral("请输入正确的手机号码")});
    }
    EXPECT_EQ(primary.requestCount(), 0u);

    userPaste(bind->phoneField(), phone + QStringLiteral("\r\n"));
    EXPECT_EQ(bind->phoneField()->text(), phone);
    userClick(bind->vfcBtn());
    ASSERT_TRUE(settle(kBindCode, 1));
    EXPECT_EQ(primary.requestsTo(kBindCode)[0].param("phone"), phone.toStdString());
    userPaste(bind->codeField(), QString::fromStdString(dbl::lastSmsCode(world(), phone.toStdString())) + QStringLiteral("\n"));
    userClick(bind->phoneBtn());
    ASSERT_TRUE(settle(kBind, 1));
    EXPECT_EQ(primary.requestsTo(kBind)[0].param("mobile"), phone.toStdString());
    EXPECT_EQ(paramsWithLineBreaks(), std::vector<std::string>{});
}

TEST_F(SocialFirstSignInTest, TheFormsPickersPreselectAndItsBandsAreSentAsAmounts)
{
    auto* form = open<MeansViewController>(10111);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->yearArray().first(), QStringLiteral("1960"));
    // The last year offered is 18 back by calendar year alone, e.g. 2007 in 2025.
    EXPECT_EQ(form->yearArray().last(), QString::number(QDate::currentDate().year() - 18));
    // While the placeholder shows, the wheels start at their first rows; a chosen date comes back.
    const struct {
        const char* result;
        QStringList shown;
    } dates[] = {{nullptr, {"1960", "01", "01"}}, {" 1991 04 09", {"1991", "04", "09"}}};
    for (const auto& d : dates) {
        // On the second pass a date is picked first and the picker then opened again, so the
        // wheels must show the earlier choice; on the first pass nothing has been chosen yet.
        if (d.result) {
            form->choose(1);
            form->toobarDonBtnHaveClick(form->pickview(), QString::fromLatin1(d.result));
        }
        form->choose(1);
        ASSERT_TRUE(form->pickview());
        PickerView* wheels = form->pickview()->pickerView();
        ASSERT_TRUE(wheels);
        EXPECT_EQ((QStringList{wheels->selectedTitle(0), wheels->selectedTitle(1), wheels->selectedTitle(2)}), d.shown);
        form->pickview()->remove();
    }
    EXPECT_EQ(form->deteLabel()->text(), QStringLiteral("1991-04-09"));
    // The chosen ages come back on the age wheels.
    form->choose(4);
    form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral(" 25 30"));
    form->choose(4);
    ASSERT_TRUE(form->pickview());
    EXPECT_EQ(form->pickview()->pickerView()->selectedTitle(0), QStringLiteral("25"));
    EXPECT_EQ(form->pickview()->pickerView()->selectedTitle(1), QStringLiteral("30"));
    form->pickview()->remove();
    // Each band's "Income".
    const struct {
        // A band with an open end sends its number alone: "2000以下" gives "2000" and "30000以上"
        // gives "30000". The closed band "5000-10000" goes out unchanged. The label keeps the full
        // band in each case.
        const char* band;
        const char* income;
    } bands[] = {{"2000以下", "2000"}, {"5000-10000", "5000-10000"}, {"30000以上", "30000"}};
    for (const auto& b : bands) {
        form->choose(3);
        form->toobarDonBtnHaveClick(form->pickview(), QString::fromUtf8(b.band));
        form->pickview()->remove();
        EXPECT_EQ(form->incomeLabel()->text(), QString::fromUtf8(b.band));
        form->setDictory();
        EXPECT_EQ(AppState::shared()->dataLoatDict.value(QStringLiteral("Income")).toString(), QString::fromUtf8(b.income));
    }
    // A member who sent the form and came back to bind sends the form's boolean sex.
    form->Sex(form->woman());
    // setDictory() puts a real boolean in the shared profile. The binding payload is then built
    // from that same profile, so the type carries over into its JSON instead of the text "true"
    // that a fresh social profile has.
    form->setDictory();
    const QJsonObject bound =
        QJsonDocument::fromJson(reg::jsonText(reg::socialInfoForBinding(AppState::shared()->dataLoatDict), false).toUtf8())
            .object();
    EXPECT_TRUE(bound.value(QStringLiteral("Sex")).isBool());
    EXPECT_TRUE(bound.value(QStringLiteral("Sex")).toBool());
}
