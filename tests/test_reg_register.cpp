// The registration from step 1 to the tab bar, end to end: real screens on an
// offscreen key window, the real API client against the service double's sample
// registration paths on loopback, delays on the virtual clock.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/DefaultsFile.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/UserInput.h"
#include "tests/support/HudsGone.h"
#include "tests/support/ShownWidgets.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "features/account/LoginViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/RadioCell.h"
#include "features/account/RadioViewController.h"
#include "features/account/RegisterViewController.h"
#include "features/account/RegistrationKit.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/RequirementViewController.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/PushKitDriver.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSysInfo>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The notice the sex choice brings up, read and answered as the member does.
void answerSexNotice(QWidget* window, VirtualClock& clock)
{
    // The alert comes up on the virtual clock, so that clock has to pass the presentation time
    // before the button is looked up and clicked. The extra 50 ms puts it past the boundary
    // instead of on it.
    clock.advance(Alert::kPresentationMs + 50);
    Alert* notice = shownAlert(window, QStringLiteral("sexNotice"));
    // A fatal assertion leaves this helper alone and not the test that called it, so the callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE. Without that they would go on with the alert still
    // in the way.
    ASSERT_NE(notice, nullptr);
    QAbstractButton* ok = alertButton(notice, QStringLiteral("确认"));
    ASSERT_NE(ok, nullptr);
    // The alert may be deleted while it is being dismissed. The QPointer turns null when that
    // happens, so the wait below never reads a dead widget and takes either end, deleted or
    // hidden, as done.
    const QPointer<Alert> shown(notice);
    rwa::test::userClick(ok);
    ASSERT_TRUE(waitFor(
        [&] {
            // Virtual time stands still unless it is moved, so each poll pushes it on by 50 ms to
            // let the dismissal run to its end. The 5000 below limits the wait itself.
            clock.advance(50);
            return shown.isNull() || !shown->isVisible();
        },
        5000));
}

// The paths as the service double records them, with the version prefix. The option list is
// fetched with GET, the other calls checked here go out as POST.
const std::string kSendCode = "/v5/Personal/SendValidateCodeToPhone";
const std::string kCheckCode = "/v5/Personal/CheckValidateCode";
const std::string kRegister = "/v5/Personal/RegisterMember";
const std::string kOptions = "/v5/Personal/GetRegisterSetDtl";
const std::string kSave = "/v5/Personal/UpdateMemberBaseInfo";
const std::string kCheckLogin = "/v5/Member/CheckLogin";
const std::string kRegisterDevice = "/v5/Member/RegisterDevice";

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

// Searches the whole history kept by the notification centre, so a test that wants to know about
// one step has to clear the history just before that step.
bool posted(const QString& name)
{
    for (const Notification& n : NotificationCenter::defaultCenter().history())
        if (n.name == name) return true;
    return false;
}

} // namespace

// Fixture for the registration screens. It loads the sample world into the service double, opens
// step 1 over the root controller and offers waits that join real loopback traffic with the
// virtual clock. The usual path is step1WithCode, a click, waitRequests for the call and
// presentedOver for the screen that follows.
class RegistrationTest : public ApiFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line already uses the double and its
        // address.
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        // The draft is reached through static calls and so outlives a single test. Cleared here,
        // no number or password typed in one test can turn up in the next.
        RegistrationDraft::clear();
    }

    dbl::SampleWorld& world() { return *primary.sampleWorld(); }

    RegisterViewController* openStep1()
    {
        // Presented without animation, and the clock is flushed so that work already due is done
        // before the caller touches the fields. A test that opens step 1 repeatedly dismisses it
        // from root before the next round.
        auto* step1 = new RegisterViewController();
        root->presentViewController(step1, false);
        clock.flush();
        return step1;
    }

    // Waits until `n` requests reached `path` and their replies were handled.
    bool waitRequests(const std::string& path, size_t n)
    {
        // The count covers the requests recorded so far, not those since the last call, so the
        // second code request in a test is waited for with 2. The activity indicator must also be
        // off, since a request reaches the double before its reply gets back to the client.
        const bool ok = waitFor([&] {
            return primary.requestsTo(path).size() >= n && !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
        });
        // Handlers queued by the reply, and timers due at the present virtual time, run here, so
        // toasts and new screens can be checked as soon as this returns. This happens after a
        // failed wait too, and the caller learns of the failure from the result.
        processEvents(5);
        clock.flush();
        return ok;
    }

    // Step 1 with a code asked for and typed in; returns the screen.
    RegisterViewController* step1WithCode(const QString& phone)
    {
        // Meant for the first code request of a test, as it waits for a count of 1. It leaves the
        // screen filled in but not submitted, with the countdown running.
        RegisterViewController* step1 = openStep1();
        step1->text1()->setText(phone);
        rwa::test::userClick(step1->button1());
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(waitRequests(kSendCode, 1));
        // The countdown marks that the screen has taken the reply as a success; only then is the
        // code read from the double and typed in.
        waitFor([&] { return SmsCodeCountdown::isCounting(step1->button1()); }, 3000);
        step1->text2()->setText(QString::fromStdString(dbl::lastSmsCode(world(), phone.toStdString())));
        step1->text3()->setText(QStringLiteral("secret66"));
        return step1;
    }

    // Gives the screen of type T presented over vc once its transition is over, or null when none
    // came within the 5 seconds. qobject_cast gives null for a controller of another type as well,
    // so the caller's assertion also catches a wrong screen.
    template <class T>
    T* presentedOver(ViewController* vc)
    {
        T* found = nullptr;
        waitFor([&] { return (found = qobject_cast<T*>(vc->presentedViewController())) != nullptr; }, 5000);
        finishTransitions();
        return found;
    }
};

// Walks the whole path once and compares every kind of request with its expected fields: code,
// code check, registration, three option pages, the ages and the final sign-in. The member created
// in the double serves as the reference for the id and token found on the client.
TEST_F(RegistrationTest, ANewNumberReachesTheTabBarWithEveryRequestAsSent)
{
    const QString phone = QStringLiteral("15912345678");
    // The usage labels are compared as one complete list at the end, so labels left from before
    // must not be in it.
    kits().stats.clear();
    RegisterViewController* step1 = step1WithCode(phone);
    {
        const auto sent = primary.requestsTo(kSendCode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(keysOf(sent[0].form), (std::set<std::string>{"phone"}));
        EXPECT_EQ(formOf(sent[0], "phone"), phone);
        // The first second is already counted off when the success is handled, so the button reads
        // 59 and can't be clicked.
        EXPECT_EQ(step1->button1()->text(), QStringLiteral("倒计时(59)"));
        EXPECT_FALSE(step1->button1()->isEnabled());
    }
    rwa::test::userClick(step1->nextbutton());
    ASSERT_TRUE(waitRequests(kCheckCode, 1));
    {
        const auto check = primary.requestsTo(kCheckCode)[0];
        EXPECT_EQ(check.method, "POST");
        // The password stays on the device in step 1.
        EXPECT_EQ(keysOf(check.form), (std::set<std::string>{"phone", "verifyCode"}));
        EXPECT_EQ(formOf(check, "verifyCode"), QString::fromStdString(dbl::lastSmsCode(world(), phone.toStdString())));
    }
    auto* step2 = presentedOver<PhotoViewController>(step1);
    ASSERT_TRUE(step2);
    // The button was disabled at 59 a moment ago. Once step 2 is on view it is offered again
    // without a minute having been waited out.
    EXPECT_TRUE(step1->button1()->isEnabled());
    // Number and password are held in memory only.
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("userNumber")));
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("userPass")));
    // Reads the file on disk as well, since a password stored under some other key would slip past
    // the two key checks above.
    EXPECT_FALSE(defaultsFileHolds(defaults().filePath(), QStringLiteral("secret66")));

    step2->userText()->setText(QStringLiteral("小红"));
    // The choice brings up a notice over the screen, which has to be answered before the wheels
    // and the next button are used.
    rwa::test::userClick(step2->womanbutton());
    ASSERT_NO_FATAL_FAILURE(answerSexNotice(window.get(), clock));
    // Row 0 of each wheel is the blank entry and row 1 of the years is 1960, so row 31 is 1960 +
    // 30 = 1990. Month and day rows equal their numbers: rows 5 and 7 give 05 and 07, and the
    // request carries 1990-05-07.
    step2->datePickerView()->selectRow(31, 0, false); // 1990
    step2->datePickerView()->selectRow(5, 1, false);
    step2->datePickerView()->selectRow(7, 2, false);
    step2->scanField()->setText(QStringLiteral("INV-88"));
    // Cleared right before the click, so that the notification looked for further down can only
    // come from this registration.
    NotificationCenter::defaultCenter().clearHistory();
    rwa::test::userClick(step2->nextBtn());
    ASSERT_TRUE(waitRequests(kRegister, 1));
    auto* pages = presentedOver<RadioViewController>(step2);
    ASSERT_TRUE(pages);
    {
        const auto reg = primary.requestsTo(kRegister)[0];
        EXPECT_EQ(reg.method, "POST");
        // The complete form of the registration. A woman goes out as "1", while the test with the
        // man's button expects "0". The system version is read from the machine running the test,
        // and the empty qq and wx fields belong to the form too.
        const std::map<std::string, QString> expected = {
            {"phone", phone},
            {"displayName", QStringLiteral("小红")},
            {"sex", QStringLiteral("1")},
            {"birthday", QStringLiteral("1990-05-07")},
            {"signupDevice", QStringLiteral("iOS %1").arg(QSysInfo::productVersion())},
            {"Password", QStringLiteral("secret66")},
            {"Channel", QStringLiteral("AppStore")},
            {"qq", QString()},
            {"wx", QString()},
            {"InvitationCode", QStringLiteral("INV-88")}};
        // The count rules out any field beyond the expected ones; the loop then compares each
        // value by its name and prints the name on failure.
        EXPECT_EQ(keysOf(reg.form).size(), expected.size());
        for (const auto& [k, v] : expected) EXPECT_EQ(formOf(reg, k), v) << k;
    }
    // The account as the double stored it. Comparing the client's id and token with it shows that
    // the reply was taken over, not just that something was saved.
    const auto member = world().accounts().byPhone(phone.toStdString());
    ASSERT_TRUE(member);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("MemberID")), QString::number(member->memberId));
    // The token lives in the credential store, never in the defaults file.
    EXPECT_EQ(CredentialStore::shared().secret(QStringLiteral("rwaToken")), QString::fromStdString(member->token));
    EXPECT_FALSE(defaultsFileHolds(defaults().filePath(), QString::fromStdString(member->token)));
    EXPECT_FALSE(defaultsFileHolds(defaults().filePath(), QStringLiteral("secret66")));
    // The draft has served its purpose once the registration is accepted, and the password must
    // not stay behind in it.
    EXPECT_TRUE(RegistrationDraft::password().isEmpty());
    EXPECT_TRUE(posted(QStringLiteral("AppDelegate")));

    // The option pages: each list with the session, each choice saved at once.
    const struct {
        const char* code;
        int row;
        const char* value;
    } choices[] = {{"Education", 2, "3"}, {"Professional", 0, "11"}, {"Income", 0, "2000"}};
    for (size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(choices[page].code);
        // The index alone would not do: each page's rows come from a request of its own, and a row
        // can't be chosen before they are there.
        ASSERT_TRUE(waitFor([&] { return pages->index() == int(page) && pages->dataSource().size() > 0; }));
        processEvents(2);
        // The page on view asked last, so the newest option request is its own.
        const auto list = primary.requestsTo(kOptions).back();
        EXPECT_EQ(list.method, "GET");
        EXPECT_EQ(formOf(list, "SetCode"), QString::fromLatin1(choices[page].code));
        EXPECT_EQ(formOf(list, "MemberID"), QString::number(member->memberId));
        EXPECT_EQ(list.header("appToken"), member->token);
        // The points count the steps from the start of the registration. The first option page is
        // step 3 and shows 3 points, the next ones 4 and 5.
        EXPECT_EQ(pages->dots()->findChildren<QWidget*>(QStringLiteral("corvani_tips_point")).size(), int(page) + 3);
        pages->didSelectRow(*pages->tableview(), IndexPath{0, choices[page].row});
        // Saves add up over the pages, so page 0 waits for one, page 1 for two and page 2 for
        // three.
        ASSERT_TRUE(waitRequests(kSave, page + 1));
        const auto save = primary.requestsTo(kSave).back();
        EXPECT_EQ(save.method, "POST");
        EXPECT_EQ(formOf(save, "UpdateType"), QString::fromLatin1(choices[page].code));
        EXPECT_EQ(formOf(save, "UpdateValue"), QString::fromLatin1(choices[page].value));
        ASSERT_TRUE(waitFor([&] { return pages->index() == int(page) + 1; }));
    }
    // After the third choice the index is 3, where the age wheels and the button take the place of
    // the list.
    EXPECT_TRUE(pages->ageView()->isVisible());
    EXPECT_TRUE(pages->netxBtn()->isVisible());
    EXPECT_FALSE(pages->tableview()->isVisible());
    // Row r of the wheels stands for age 18 + r, so row 7 is 25. The handler is called after the
    // wheel is set and moves the maximum five rows on, to row 12, which is 30. The save below
    // therefore carries "25-30" although the second wheel was not touched.
    pages->ageView()->selectRow(7, 0, false);
    pages->pickerViewDidSelectRow(7, 0);
    rwa::test::userClick(pages->netxBtn());
    // The ages are saved before the sign-in goes out, so by now the newest save is the one with
    // the ages.
    ASSERT_TRUE(waitRequests(kCheckLogin, 1));
    EXPECT_EQ(formOf(primary.requestsTo(kSave).back(), "UpdateValue"), QStringLiteral("25-30"));
    const auto login = primary.requestsTo(kCheckLogin)[0];
    // No push id has been set in this test, and the form then has no JPushID field at all. The
    // test with a push id expects the same set plus that field.
    EXPECT_EQ(keysOf(login.form), (std::set<std::string>{"signupDevice", "AppVersion", "loginMethod", "SocialType", "MemberID"}));
    // The field carries these six characters as plain text; it is neither empty nor left out.
    EXPECT_EQ(formOf(login, "SocialType"), QStringLiteral("(null)"));
    EXPECT_EQ(formOf(login, "loginMethod"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("displayName")), QStringLiteral("小红"));
    EXPECT_FALSE(AppState::shared()->changebtn);
    // Comparing the whole list checks the order as well, and that no step reported twice: code
    // received, step 1 passed, step 2 passed, signed in.
    EXPECT_EQ(kits().stats.eventLabels(),
              (QStringList{QStringLiteral("Onclick 获取验证码成功"), QStringLiteral("Onclick 第一注册界面下一步成功"),
                           QStringLiteral("Onclick 第二注册界面下一步成功"), QStringLiteral("Onclick 注册界面登录成功")}));
}

// What a newcomer chooses while registering is what "我的档案" and "择偶条件" show
// afterwards: the service keeps one record per member, written by the registration
// steps and read by the member's own screens.
TEST_F(RegistrationTest, ANewcomersChoicesShowInHerOwnDataAndMateCriteria)
{
    RegisterViewController* step1 = step1WithCode(QStringLiteral("15912345679"));
    rwa::test::userClick(step1->nextbutton());
    ASSERT_TRUE(waitRequests(kCheckCode, 1));
    auto* step2 = presentedOver<PhotoViewController>(step1);
    ASSERT_TRUE(step2);
    step2->userText()->setText(QStringLiteral("小青"));
    rwa::test::userClick(step2->womanbutton());
    ASSERT_NO_FATAL_FAILURE(answerSexNotice(window.get(), clock));
    step2->datePickerView()->selectRow(32, 0, false); // 1991
    step2->datePickerView()->selectRow(8, 1, false);  // September
    step2->datePickerView()->selectRow(20, 2, false); // the 21st
    rwa::test::userClick(step2->nextBtn());
    ASSERT_TRUE(waitRequests(kRegister, 1));
    // Taken from the request itself, so the later check compares the profile with what was really
    // sent. By the row numbering of the first test, rows 32, 8 and 20 go out as 1991-08-20.
    const QString birthday = formOf(primary.requestsTo(kRegister).back(), "birthday");
    auto* pages = presentedOver<RadioViewController>(step2);
    ASSERT_TRUE(pages);

    // Steps 3 to 5: a row of each list chosen; the name it shows is kept.
    QStringList chosen;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // More than three rows are asked for because the first page picks row 3.
        ASSERT_TRUE(waitFor([&] { return pages->index() == page && pages->dataSource().size() > 3; }));
        processEvents(2);
        // Rows 3, 2 and 1 in turn. A different row on each page keeps a mix-up between the pages
        // from going unnoticed.
        const IndexPath row{0, 3 - page};
        // Read before the choice, since the data source belongs to the next page once the choice
        // is saved.
        chosen << pages->dataSource().at(row.row).SetDtlName();
        pages->didSelectRow(*pages->tableview(), row);
        ASSERT_TRUE(waitRequests(kSave, size_t(page) + 1));
        ASSERT_TRUE(waitFor([&] { return pages->index() == page + 1; }));
    }
    // Step 6: the mate's ages.
    pages->ageView()->selectRow(9, 0, false);
    pages->pickerViewDidSelectRow(9, 0);
    pages->ageView()->selectRow(16, 1, false);
    pages->pickerViewDidSelectRow(16, 1);
    rwa::test::userClick(pages->netxBtn());
    ASSERT_TRUE(waitRequests(kCheckLogin, 1));
    // The ages travel as one value, "27-34". Both halves are needed below, where the screen shows
    // them with spaces around the dash.
    const QStringList ages = formOf(primary.requestsTo(kSave).back(), "UpdateValue").split(QLatin1Char('-'));
    ASSERT_EQ(ages.size(), 2);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));

    // "我的档案" and "择偶条件" as the member opens them.
    auto* nav = new NavigationController();
    auto* files = new FilesViewController();
    nav->setViewControllers({files}, false);
    // Replacing the root puts the member's screens on the window in place of the tab bar; the
    // profile then fetches its data, which the next line waits for.
    window->setRootViewController(nav);
    ASSERT_TRUE(waitRequests("/v5/Personal/GetMemberBaseInfo", 1));
    auto* criteria = new RequirementViewController();
    nav->pushViewController(criteria, false);
    ASSERT_TRUE(waitRequests("/v5/Personal/GetMemberMateJson", 1));
    clock.flush();

    // The shown texts are read while this table is built, so it has to come after both replies
    // have been handled. The choices were collected in page order: education, profession, income.
    // QList::value gives an empty string for a missing entry instead of failing, which the
    // emptiness check in the loop then reports.
    const struct {
        const char* field;
        QString shown;
        QString expected;
    } fields[] = {
        {"birthday", files->valueText(IndexPath{1, 1}), birthday},
        {"sex", files->valueText(IndexPath{1, 0}), QStringLiteral("女")},
        {"education", files->valueText(IndexPath{3, 1}), chosen.value(0)},
        {"job", files->valueText(IndexPath{3, 2}), chosen.value(1)},
        {"income", files->valueText(IndexPath{3, 0}), chosen.value(2)},
        {"mate age", criteria->valueText(0), ages.at(0) + QStringLiteral(" - ") + ages.at(1)},
    };
    EXPECT_TRUE(birthday.startsWith(QStringLiteral("1991-"))) << birthday.toStdString();
    EXPECT_EQ(ages, (QStringList{QStringLiteral("27"), QStringLiteral("34")}));
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        // Without this, a value lost on both sides would pass as empty equals empty.
        EXPECT_FALSE(f.expected.isEmpty());
        EXPECT_EQ(f.shown, f.expected);
    }
}

TEST_F(RegistrationTest, Step1ChecksItsFormInOrderAndSendsNothing)
{
    struct Case {
        const char* phone;
        const char* code;
        const char* password;
        bool ticked;
        // The number handed to Modify: 200 takes the path that asks for a code, 201 the one that
        // checks the code and goes on to step 2.
        int button;
        const char* toast;
    };
    // The form is checked from top to bottom: number, code, password, agreement. The numbers fail
    // by length (10 and 12 digits), by their first digits or by a country prefix, the codes by 5
    // or 7 characters or a letter, and the passwords by being empty or 5 or 17 characters long.
    // The fourth case has three fields wrong or empty and still gets the toast for the number.
    const Case cases[] = {
        {"1381234567", "123456", "abcdef", true, 201, "请输入有效的手机号码"},
        {"138123456789", "123456", "abcdef", true, 201, "请输入有效的手机号码"},
        {"14712345678", "123456", "abcdef", true, 201, "请输入有效的手机号码"},
        {"17712345678", "", "", true, 200, "请输入有效的手机号码"},
        {"+8613812345678", "123456", "abcdef", true, 201, "请输入有效的手机号码"},
        {"13812345678", "12345", "abcdef", true, 201, "请输入有效的验证码"},
        {"13812345678", "1234567", "abcdef", true, 201, "请输入有效的验证码"},
        {"13812345678", "12345a", "abcdef", true, 201, "请输入有效的验证码"},
        {"13812345678", "123456", "", true, 201, "请输入密码"},
        {"13812345678", "123456", "abcde", true, 201, "请输入6位以上的密码"},
        {"13812345678", "123456", "abcdefghijklmnopq", true, 201, "密码长度不能大于16位"},
        {"15812345678", "123456", "abcdef", false, 201, "请勾选服务协议"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.code + "/" + c.password);
        RegisterViewController* step1 = openStep1();
        step1->text1()->setText(QString::fromUtf8(c.phone));
        step1->text2()->setText(QString::fromUtf8(c.code));
        step1->text3()->setText(QString::fromUtf8(c.password));
        // The agreement starts out ticked, so one click takes the tick away, and that alone brings
        // up a toast of its own.
        if (!c.ticked) {
            rwa::test::userClick(step1->gouxuanBtn());
            EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("必须同意勾选服务协议")));
        }
        step1->Modify(c.button);
        EXPECT_TRUE(toastTexts(window.get()).contains(QString::fromUtf8(c.toast)));
        // A form refused on the device leaves the code button enabled, unlike a refusal by the
        // service, after which it stays disabled for a while.
        EXPECT_TRUE(step1->button1()->isEnabled());
        // Several cases in a row expect the same text. A toast left over from one of them would
        // let the next pass without showing anything.
        clock.advance(5000); // the toasts go
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
    processEvents(5);
    // Counted once over all the cases, after pending events have run, so a request that was merely
    // late would be seen too.
    EXPECT_EQ(primary.requestCount(), 0u);
    // Passwords of 6 and 16 characters and the two ends of the number check pass.
    for (const char* password : {"abcdef", "abcdefghijklmnop"}) {
        RegisterViewController* step1 = openStep1();
        step1->text1()->setText(QStringLiteral("18812345678"));
        step1->text2()->setText(QStringLiteral("000000"));
        step1->text3()->setText(QString::fromLatin1(password));
        step1->Modify(201);
        // The character at index 6 tells the two passwords apart: in the one of 6 characters it is
        // the terminating zero, so one request is expected, and in the one of 16 it is a letter,
        // so two are. The count goes on across both rounds.
        ASSERT_TRUE(waitRequests(kCheckCode, password[6] ? 2 : 1));
        root->dismissViewControllerAnimated(false);
    }
}

// A number or a code pasted with the line break that ends a copied line comes into its
// one-line field without it and goes out as it is; the number pad's fields take no blank
// or letter either, and a number too short is refused with its toast, nothing sent.
TEST_F(RegistrationTest, APastedLineBreakAfterTheNumberOrTheCodeIsLeftOut)
{
    const QString phone = QStringLiteral("15912345678");
    RegisterViewController* step1 = openStep1();
    const auto press = [&](QPushButton* button) {
        clock.advance(5000); // earlier toasts go
        userClick(button);
        processEvents(5);
    };
    // The leading blank and the letter are dropped and the seven digits stay, which is still too
    // short for a number.
    userPaste(step1->text1(), QStringLiteral(" 1591234x"));
    EXPECT_EQ(step1->text1()->text(), QStringLiteral("1591234"));
    press(step1->button1());
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("请输入有效的手机号码")));
    EXPECT_TRUE(step1->button1()->isEnabled());
    EXPECT_EQ(primary.requestCount(), 0u);

    // Both forms of line end are tried. The second paste goes into a field that already holds the
    // number, and the number must still be there just once.
    for (const QString& pasted : {phone + QStringLiteral("\r\n"), phone + QStringLiteral("\n")}) {
        userPaste(step1->text1(), pasted);
        EXPECT_EQ(step1->text1()->text(), phone);
    }
    press(step1->button1());
    ASSERT_TRUE(waitRequests(kSendCode, 1));
    EXPECT_EQ(primary.requestsTo(kSendCode)[0].param("phone"), phone.toStdString());
    const QString code = QString::fromStdString(dbl::lastSmsCode(world(), phone.toStdString()));
    userPaste(step1->text3(), QStringLiteral("secret66"));
    // The code is the last field filled, and its line break must neither stay in the field nor
    // reach the request checked below.
    userPaste(step1->text2(), code + QStringLiteral("\n"));
    EXPECT_EQ(step1->text2()->text(), code);
    press(step1->nextbutton());
    ASSERT_TRUE(waitRequests(kCheckCode, 1));
    const auto check = primary.requestsTo(kCheckCode)[0];
    EXPECT_EQ(check.param("phone"), phone.toStdString());
    EXPECT_EQ(check.param("verifyCode"), code.toStdString());
    EXPECT_EQ(paramsWithLineBreaks(), std::vector<std::string>{});
}

TEST_F(RegistrationTest, RefusalsShowTheServiceMessageAndOfferTheButtonAgain)
{
    // A wrong code, then a number that is already a member.
    RegisterViewController* step1 = step1WithCode(QStringLiteral("15900001111"));
    // Lets the countdown of the first code run out, so that the button's state from here on comes
    // from the refusal alone.
    clock.advance(60000);
    // The code must be wrong for certain. 000000 is used unless the double happened to send just
    // that, in which case 111111 is.
    step1->text2()->setText(QStringLiteral("000000") == QString::fromStdString(dbl::lastSmsCode(world(), "15900001111"))
                                ? QStringLiteral("111111")
                                : QStringLiteral("000000"));
    step1->Modify(201);
    ASSERT_TRUE(waitRequests(kCheckCode, 1));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("验证码错误")));
    EXPECT_EQ(step1->presentedViewController(), nullptr);
    // After a refusal the button stays disabled for 1500 ms of virtual time. The checks at 1499
    // and at 1500 pin down that edge.
    EXPECT_FALSE(step1->button1()->isEnabled());
    clock.advance(1499);
    EXPECT_FALSE(step1->button1()->isEnabled());
    clock.advance(1);
    EXPECT_TRUE(step1->button1()->isEnabled());
    EXPECT_EQ(step1->button1()->text(), QStringLiteral("获取验证码"));

    // A number that already has an account is refused when the code is asked for, before any code
    // is typed in. This is the second such request of the test, hence the count of 2.
    step1->text1()->setText(QString::fromStdString(dbl::sampleAccount().phone));
    step1->Modify(200);
    ASSERT_TRUE(waitRequests(kSendCode, 2));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("该手机号已注册，请直接登录")));
    // The countdown belongs to a code that was sent. After a refusal none may run, and the button
    // keeps its normal text.
    EXPECT_FALSE(SmsCodeCountdown::isCounting(step1->button1()));
    EXPECT_EQ(step1->button1()->text(), QStringLiteral("获取验证码"));
    clock.advance(1500);
    EXPECT_TRUE(step1->button1()->isEnabled());
}

TEST_F(RegistrationTest, OnlyTheLastCodeSentIsAccepted)
{
    const std::string phone = "13511112222";
    RegisterViewController* step1 = step1WithCode(QString::fromStdString(phone));
    const QString first = step1->text2()->text();
    // The countdown has to be over before the second code is asked for.
    clock.advance(60000);
    step1->Modify(200);
    ASSERT_TRUE(waitRequests(kSendCode, 2));
    ASSERT_EQ(dbl::smsCodesSent(world(), phone), 2);
    // The two codes can turn out equal by chance. The first would then be accepted rightly and the
    // test could prove nothing, so it is skipped.
    if (QString::fromStdString(dbl::lastSmsCode(world(), phone)) == first) GTEST_SKIP() << "the same code came twice";
    step1->text2()->setText(first);
    step1->Modify(201);
    ASSERT_TRUE(waitRequests(kCheckCode, 1));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("验证码错误")));
    EXPECT_EQ(step1->presentedViewController(), nullptr);
}

TEST_F(RegistrationTest, BrokenRepliesLeaveStep1UsableWithItsEntries)
{
    // Runs the code check against each kind of broken reply. Whatever arrives, the screen must
    // stay, keep what was typed and offer its button again after 1500 ms.
    for (const BrokenReply& c : brokenReplies()) {
        SCOPED_TRACE(c.name);
        primary.on("POST", kCheckCode, c.reply);
        if (c.stopServer) {
            // An unreachable service is played by pointing the client at ports where nothing
            // listens, for the main address and the backup alike. The double itself keeps running
            // for the next round.
            pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                          QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
        }
        RegisterViewController* step1 = openStep1();
        step1->text1()->setText(QStringLiteral("13800005555"));
        step1->text2()->setText(QStringLiteral("123456"));
        step1->text3()->setText(QStringLiteral("abcdefg"));
        step1->Modify(201);
        // With the client pointed elsewhere no request reaches the double, so waiting for one
        // would fail.
        if (!c.stopServer) ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kCheckCode).empty(); }));
        // A hanging reply is released only at the end of the round, so the request can end by its
        // time-out alone, and that runs on the virtual clock.
        if (c.reply.hang) clock.advance(16000);
        ASSERT_TRUE(waitFor([&] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 20000));
        processEvents(5);
        EXPECT_FALSE(step1->button1()->isEnabled());
        clock.advance(1500);
        EXPECT_TRUE(step1->button1()->isEnabled());
        EXPECT_EQ(step1->presentedViewController(), nullptr);
        EXPECT_EQ(step1->text1()->text(), QStringLiteral("13800005555"));
        EXPECT_EQ(step1->text3()->text(), QStringLiteral("abcdefg"));
        root->dismissViewControllerAnimated(false);
        // Puts things back for the next round: held replies are let go, the record is emptied
        // because the wait above takes any recorded request as its own, and the client is pointed
        // at the double again.
        primary.releaseHung();
        primary.clearRequests();
        pointClientAt(qs(primary.root()), qs(backup.root()));
    }
}

TEST_F(RegistrationTest, Step2ChecksNameWidthSexAndDate)
{
    auto* step2 = new PhotoViewController();
    root->presentViewController(step2, false);
    clock.flush();
    // The name's width in units.
    const struct {
        QString text;
        int units;
    } widths[] = {{QString(), 0},
                  {QStringLiteral("abcdefghijkl"), 6},
                  {QStringLiteral("abcdefghijklm"), 7},
                  {QString(6, QChar(0x5F20)), 6},
                  {QString(2, QChar(0x4E00)), 1}};
    for (const auto& w : widths) EXPECT_EQ(PhotoViewController::stringConvertToInt(w.text), w.units) << w.text.toStdString();
    // A seventh CJK character passes, an eighth is refused and the field falls back.
    step2->userText()->setText(QString(6, QChar(0x5F20)));
    EXPECT_TRUE(step2->shouldChangeName(QStringLiteral("张")));
    // An accepted change keeps the text the field held before it. The call above was accepted with
    // six characters in the field, so the refusal at seven goes back to those six.
    step2->userText()->setText(QString(7, QChar(0x5F20)));
    EXPECT_FALSE(step2->shouldChangeName(QStringLiteral("张")));
    EXPECT_EQ(step2->userText()->text(), QString(6, QChar(0x5F20)));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("不能超过7位字节数哦")));
    EXPECT_TRUE(step2->shouldChangeName(QString())); // deleting

    // Typed keys, pastes (menu or Ctrl+V) and inserts all meet the same limit: an
    // edit is played as if typed one character at a time.
    enum How { Key, Paste, CtrlV, Insert };
    // Each edit goes in character by character, and a character is refused once the field has
    // reached 7 units. Of the 16 pasted letters, "m" is accepted at 12 letters, which are 6 units,
    // and that text is kept; "n" meets 13 letters, which are 7 units, is refused, and the field
    // falls back to the 12. Seven full-width characters fit because the last one arrives at 6
    // units.
    const struct {
        How how;
        QString before;
        int cursor;
        QString added;
        QString after;
        bool refused;
    } edits[] = {{Key, QStringLiteral("小明"), 2, QStringLiteral("红"), QStringLiteral("小明红"), false},
                 {Key, QString(7, QChar(0x5F20)), 7, QStringLiteral("a"), QString(), true},
                 {Paste, QStringLiteral("小明"), 1, QStringLiteral("红"), QStringLiteral("小红明"), false},
                 {Paste, QString(), 0, QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijkl"), true},
                 {CtrlV, QString(6, QChar(0x5F20)), 6, QStringLiteral("张张"), QString(6, QChar(0x5F20)), true},
                 {CtrlV, QString(), 0, QString(7, QChar(0x5F20)), QString(7, QChar(0x5F20)), false},
                 {Insert, QStringLiteral("abcdefghijkl"), 12, QStringLiteral("张三"), QStringLiteral("abcdefghijkl"), true},
                 {Insert, QString(7, QChar(0x5F20)), 7, QStringLiteral("x"), QString(), true}};
    QLineEdit* name = step2->userText();
    for (const auto& e : edits) {
        SCOPED_TRACE(int(e.how));
        SCOPED_TRACE(e.added.toStdString());
        clock.advance(5000); // earlier toasts go
        name->setText(QString());
        // Accepting a change while the field is empty sets the text to fall back on to empty. That
        // is why the edits starting from seven full-width characters end with an empty field: no
        // character was accepted after this point.
        ASSERT_TRUE(step2->shouldChangeName(QStringLiteral("-"))); // the last accepted name is empty
        name->setText(e.before);
        name->setCursorPosition(e.cursor);
        if (e.how == Key) {
            // The key code is 0 and only the text is filled in, the way a character without a key
            // of its own reaches the field.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, e.added);
            QCoreApplication::sendEvent(name, &press);
        } else if (e.how == Insert) {
            name->insert(e.added);
        } else {
            QGuiApplication::clipboard()->setText(e.added);
            if (e.how == Paste) {
                name->paste();
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                QCoreApplication::sendEvent(name, &press);
            }
        }
        EXPECT_EQ(name->text(), e.after);
        EXPECT_EQ(toastTexts(window.get()).contains(QStringLiteral("不能超过7位字节数哦")), e.refused);
    }

    // Day snapping: (year row text, month, day) -> day.
    const struct {
        const char* year;
        int month;
        int day;
        int expected;
    } snaps[] = {{"1990", 4, 31, 30}, {"1990", 9, 31, 30}, {"1990", 8, 31, 31}, {"1960", 2, 29, 29}, {"2000", 2, 29, 29},
                 {"1961", 2, 29, 28}, {"1999", 2, 29, 28}, {"----", 2, 31, 29}, {"1990", 0, 31, 31}};
    PickerView* wheels = step2->datePickerView();
    for (const auto& s : snaps) {
        SCOPED_TRACE(std::string(s.year) + "-" + std::to_string(s.month));
        wheels->selectRow(int(step2->yearArray().indexOf(QString::fromLatin1(s.year))), 0, false);
        // The day goes in before the month, so that the month's handler finds a day that may be
        // too high. It is this handler, called by hand below, that the snapping is tested through.
        wheels->selectRow(s.day, 2, false);
        wheels->selectRow(s.month, 1, false);
        step2->pickerViewDidSelectRow(s.month, 1);
        EXPECT_EQ(wheels->selectedRowInComponent(2), s.expected);
    }
    EXPECT_EQ(step2->yearArray().first(), QStringLiteral("----"));
    // The youngest member allowed turns 18 this year, so the end of the list moves with the real
    // date and is worked out here instead of written down.
    EXPECT_EQ(step2->yearArray().last(), QString::number(QDate::currentDate().year() - 18));

    // The checks, in order; nothing is sent.
    const struct {
        const char* name;
        bool sex;
        bool date;
        const char* toast;
    } checks[] = {
        {"", true, true, "用户名不能为空"}, {"小明", false, true, "请选择您的性别"}, {"小明", true, false, "请选择您的出生日期"}};
    for (const auto& c : checks) {
        // A new screen for each case, since a sex chosen in one case would otherwise still be set
        // in the next.
        auto* fresh = new PhotoViewController();
        step2->presentViewController(fresh, false);
        clock.flush();
        fresh->userText()->setText(QString::fromUtf8(c.name));
        if (c.sex) fresh->choose(fresh->manbutton());
        // Row 3 on all wheels makes a complete date, 1962-03-03; row 0 is the blank entry on each
        // of them.
        for (int col = 0; col < 3; ++col) fresh->datePickerView()->selectRow(c.date ? 3 : 0, col, false);
        fresh->next();
        EXPECT_TRUE(toastTexts(window.get()).contains(QString::fromUtf8(c.toast))) << c.toast;
        clock.advance(5000);
        step2->dismissViewControllerAnimated(false);
        clock.flush();
    }
    processEvents(5);
    EXPECT_TRUE(primary.requestsTo(kRegister).empty());
}

// Starts at the option pages without going through steps 1 and 2. The account is created directly
// in the double and its id and token are stored on the client, so the pages find a session like
// the one a registration leaves.
class OptionPagesTest : public RegistrationTest {
protected:
    // A member signed in as after step 2, with the option pages on view.
    RadioViewController* openPages()
    {
        dbl::SampleAccountRecord r;
        r.phone = "13822223333";
        r.password = "abcdef";
        r.displayName = "新人";
        // The returned record is the one to use: it has the member id and token that were not
        // filled in above.
        const dbl::SampleAccountRecord m = world().accounts().create(r);
        defaults().setObject(QStringLiteral("MemberID"), QVariant::fromValue<qint64>(m.memberId));
        defaults().setObject(QStringLiteral("rwaToken"), QString::fromStdString(m.token));
        // Has to follow the two lines that store the session and precede the pages, which ask for
        // their first list as soon as they are on view.
        CKHttpCommunicate::applySessionHeaders();
        auto* pages = new RadioViewController();
        root->presentViewController(pages, false);
        clock.flush();
        return pages;
    }
};

TEST_F(OptionPagesTest, AgeWheelsKeepTheRangeInOrder)
{
    RadioViewController* pages = openPages();
    PickerView* ages = pages->ageView();
    // Ages 18 to 70, both included, make 53 rows, with 52 as the last.
    EXPECT_EQ(pages->ageData1().size(), 53);
    // (wheel, row chosen, the other wheel before) -> maximum row after.
    const struct {
        // Moving the minimum puts the maximum five rows above it, held at the last row: 12 gives
        // 17, 47 gives 52, and 48 would give 53 but stops at 52. Moving the maximum changes it
        // only if it fell below the minimum, as row 3 does under row 12.
        int wheel;
        int row;
        int maxBefore;
        int maxAfter;
    } moves[] = {
        {0, 12, 0, 17}, // 30 -> 35
        {0, 47, 0, 52}, // 65 -> 70
        {0, 48, 0, 52}, // 66 -> 70
        {0, 52, 0, 52}, // 70 -> 70
        {1, 3, 3, 12},  // maximum below the minimum (30) snaps back
    };
    for (const auto& m : moves) {
        if (m.wheel == 0) {
            // The maximum starts at row 0, below the new minimum, so the row read afterwards must
            // come from the handler.
            ages->selectRow(m.maxBefore, 1, false);
            ages->selectRow(m.row, 0, false);
            pages->pickerViewDidSelectRow(m.row, 0);
        } else {
            ages->selectRow(12, 0, false);
            ages->selectRow(m.row, 1, false);
            pages->pickerViewDidSelectRow(m.row, 1);
        }
        EXPECT_EQ(ages->selectedRowInComponent(1), m.maxAfter) << m.wheel << "/" << m.row;
    }
}

TEST_F(OptionPagesTest, AFailedOrEmptyListOffersAReload)
{
    // Answers three loads in turn: a server error, a valid but empty list, and a list with one
    // usable entry. The first two must end in the same panel, as an empty page would leave the
    // member nothing to choose.
    primary.onSequence("GET", kOptions,
                       {Reply::json("{}", 500), Reply::json("[]"),
                        Reply::json("[{\"SetDtlName\":\"无代码\"},{\"SetDtlKind\":\"3\",\"SetDtlName\":\"本科\"}]")});
    RadioViewController* pages = openPages();
    ASSERT_TRUE(waitFor([&] { return pages->failurePanel()->isVisible(); }));
    auto* reload = pages->failurePanel()->findChild<QPushButton*>(QStringLiteral("reloadButton"));
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->text(), QStringLiteral("重新加载"));
    auto* text = pages->failurePanel()->findChild<QLabel*>(QStringLiteral("failureLabel"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("数据加载失败"));
    // The click below is played as real input on the window, so the huds of the failed load have
    // to be gone first.
    ASSERT_TRUE(hudsGone(window.get(), clock));
    rwa::test::userClick(reload);
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kOptions).size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return pages->failurePanel()->isVisible(); }));
    ASSERT_TRUE(hudsGone(window.get(), clock));
    rwa::test::userClick(reload);
    ASSERT_TRUE(waitFor([&] { return !pages->dataSource().isEmpty(); }));
    // An option without a code is not offered.
    ASSERT_EQ(pages->dataSource().size(), 1);
    EXPECT_EQ(pages->dataSource().first().SetDtlName(), QStringLiteral("本科"));
    EXPECT_FALSE(pages->failurePanel()->isVisible());
}

TEST_F(OptionPagesTest, ARefusedSaveStaysAndASignInRefusalShowsTheLoginScreen)
{
    RadioViewController* pages = openPages();
    ASSERT_TRUE(waitFor([&] { return !pages->dataSource().isEmpty(); }));
    // The reply arrives in good order and says no, which is a different path from a failed
    // request: the service's own message is shown as the toast.
    primary.on("POST", kSave, Reply::json("{\"Status\":false,\"Message\":\"保存失败\"}"));
    pages->didSelectRow(*pages->tableview(), IndexPath{0, 1});
    ASSERT_TRUE(waitRequests(kSave, 1));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("保存失败")));
    // The page turns only when a save is accepted. After the refusal the member is still on the
    // first page and the refused choice is not kept.
    EXPECT_EQ(pages->index(), 0);
    EXPECT_TRUE(pages->str().isEmpty());
    EXPECT_TRUE(pages->Str1().isEmpty());

    // A Status of 1 is a refusal of the sign-in here. The member is then sent to the login screen
    // instead of the tab bar.
    primary.on("POST", kCheckLogin, Reply::json("{\"Status\":1,\"Message\":\"请重新登录\"}"));
    pages->logbuttonclick();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<LoginViewController*>(window->rootViewController()) != nullptr; }));
    EXPECT_FALSE(qobject_cast<TabBarController*>(window->rootViewController()));
}

TEST_F(RegistrationTest, TheNewAccountRegistersTheDeviceAndTheLastSignInCarriesThePushId)
{
    // The application delegate registers the device when "AppDelegate" is posted.
    struct DelegateSide : QObject {
        DelegateSide()
        {
            NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("AppDelegate"),
                                                            [](const Notification&) { AppDelegate::shared()->loadView11(); });
        }
        ~DelegateSide() override
        {
            NotificationCenter::defaultCenter().removeObserver(this);
            kits().push.reset();
        }
    } delegateSide;
    // Set before the registration starts, because the notification posted on its success triggers
    // the device call, which carries this id.
    kits().push.simulateRegistrationId(QStringLiteral("push-reg-7"));
    AppState::shared()->deviceToken11 = QByteArray::fromHex("0a0b0c0d");
    const QString phone = QStringLiteral("13566667777");
    RegisterViewController* step1 = step1WithCode(phone);
    rwa::test::userClick(step1->nextbutton());
    ASSERT_TRUE(waitRequests(kCheckCode, 1));
    auto* step2 = presentedOver<PhotoViewController>(step1);
    ASSERT_TRUE(step2);
    step2->userText()->setText(QStringLiteral("小刚"));
    rwa::test::userClick(step2->manbutton());
    ASSERT_NO_FATAL_FAILURE(answerSexNotice(window.get(), clock));
    for (int c = 0; c < 3; ++c) step2->datePickerView()->selectRow(2, c, false);
    rwa::test::userClick(step2->nextBtn());
    ASSERT_TRUE(waitRequests(kRegister, 1));
    EXPECT_EQ(formOf(primary.requestsTo(kRegister)[0], "sex"), QStringLiteral("0"));
    auto* pages = presentedOver<RadioViewController>(step2);
    ASSERT_TRUE(pages);
    ASSERT_TRUE(waitRequests(kRegisterDevice, 1));
    const auto member = world().accounts().byPhone(phone.toStdString());
    ASSERT_TRUE(member);
    const auto device = primary.requestsTo(kRegisterDevice)[0];
    EXPECT_EQ(device.method, "POST");
    EXPECT_EQ(formOf(device, "memberID"), QString::number(member->memberId));
    EXPECT_EQ(formOf(device, "registrationID"), QStringLiteral("push-reg-7"));
    // The call already carries the new member's token, so the session must be in place before the
    // notification is posted.
    EXPECT_EQ(device.header("appToken"), member->token);

    // Signs in straight from the first option page; the pages between are not needed for what is
    // checked here.
    pages->logbuttonclick();
    ASSERT_TRUE(waitRequests(kCheckLogin, 1));
    const auto login = primary.requestsTo(kCheckLogin)[0];
    EXPECT_EQ(keysOf(login.form),
              (std::set<std::string>{"signupDevice", "AppVersion", "loginMethod", "SocialType", "JPushID", "MemberID"}));
    EXPECT_EQ(formOf(login, "JPushID"), QStringLiteral("push-reg-7"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
    // The new member signs in with the number and password of step 1 from now on.
    CallRecord signIn;
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/Login"),
        {{QStringLiteral("username"), phone}, {QStringLiteral("password"), QStringLiteral("secret66")}}, 0, signIn.success(),
        signIn.failure());
    ASSERT_TRUE(waitFor([&] { return signIn.calls() > 0; }));
    EXPECT_EQ(readInteger(signIn.reply.toMap().value(QStringLiteral("Status"))), 2);
}

// A second choice while the first is being saved is not taken: one save, one page on,
// and the profession page that follows is not skipped.
TEST_F(OptionPagesTest, AChoiceWhileTheLastIsBeingSavedIsNotTaken)
{
    RadioViewController* pages = openPages();
    ASSERT_TRUE(waitFor([&] { return pages->index() == 0 && pages->dataSource().size() > 1; }));
    Reply held = Reply::json(R"({"Status":true})");
    // Holding the reply back keeps the save open until releaseHung, so the second click is certain
    // to fall within it.
    held.hang = true;
    primary.on("POST", kSave, held);
    const size_t before = primary.requestsTo(kSave).size();
    for (int row : {0, 1}) {
        // Clicks on the cells themselves, not calls to didSelectRow, so the choice takes the way a
        // member's would through the table.
        TableViewCell* cell = pages->tableview()->cellForRow(IndexPath{0, row});
        ASSERT_NE(cell, nullptr);
        rwa::test::userClick(cell);
        processEvents(5);
    }
    // Waits for more than before, not for exactly one more, and then lets events run on, so that a
    // second save has time to arrive and be counted.
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kSave).size() > before; }));
    processEvents(10);
    EXPECT_EQ(primary.requestsTo(kSave).size(), before + 1);
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return pages->index() == 1; }));
    processEvents(10);
    // Takes the virtual clock past the page transition, after which a second page turn would show
    // in the index.
    clock.advance(400);
    processEvents(10);
    EXPECT_EQ(pages->index(), 1) << "a page skipped";
    EXPECT_EQ(primary.requestsTo(kSave).size(), before + 1);
}

TEST_F(OptionPagesTest, IncomeIsSentAsItsAmountAndEachPageComesInFromTheRight)
{
    RadioViewController* pages = openPages();
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(waitFor([&] { return pages->index() == page && !pages->dataSource().isEmpty(); }));
        pages->didSelectRow(*pages->tableview(), IndexPath{0, 0});
        ASSERT_TRUE(waitFor([&] { return pages->index() == page + 1; }));
        // Virtual time has not moved since the page turned, so the transition is still running and
        // can be examined. After 400 ms it must be over.
        LayerTransition* push = LayerTransition::running(window.get());
        ASSERT_TRUE(push);
        EXPECT_EQ(push->type(), LayerTransition::Type::Push);
        EXPECT_EQ(push->subtype(), LayerTransition::Subtype::FromRight);
        EXPECT_EQ(pages->titlelabel()->text(), pages->titleArray().at(page + 1));
        clock.advance(400);
        EXPECT_FALSE(LayerTransition::running(window.get()));
    }
    ASSERT_TRUE(waitFor([&] { return !pages->dataSource().isEmpty(); }));
    // The button belongs to the age page; on the list pages a choice is saved by the tap on its
    // row.
    EXPECT_FALSE(pages->netxBtn()->isVisible());
    // Refused saves keep the page, so each band's value can be read in turn.
    primary.on("POST", kSave, Reply::json("{\"Status\":false,\"Message\":\"再选一次\"}"));
    // The open-ended bands go out as their bare amount, so "2000以下" becomes "2000" and "30000以上"
    // becomes "30000". A band with two ends is sent unchanged.
    const struct {
        const char* band;
        const char* value;
    } bands[] = {{"2000以下", "2000"}, {"5000-10000", "5000-10000"}, {"30000以上", "30000"}};
    // The saves of the first two pages are already counted, so the loop goes on from this number.
    size_t saves = primary.requestsTo(kSave).size();
    for (const auto& b : bands) {
        SCOPED_TRACE(b.band);
        // The row is looked up by its name, so the test doesn't depend on the order of the sample
        // list. A missing band leaves -1 and fails the assertion.
        int row = -1;
        for (int i = 0; i < pages->dataSource().size(); ++i)
            if (pages->dataSource().at(i).SetDtlName() == QString::fromUtf8(b.band)) row = i;
        ASSERT_GE(row, 0);
        pages->didSelectRow(*pages->tableview(), IndexPath{0, row});
        ASSERT_TRUE(waitRequests(kSave, ++saves));
        const auto save = primary.requestsTo(kSave).back();
        EXPECT_EQ(formOf(save, "UpdateType"), QStringLiteral("Income"));
        EXPECT_EQ(formOf(save, "UpdateValue"), QString::fromUtf8(b.value));
        EXPECT_EQ(pages->index(), 2);
    }
}
