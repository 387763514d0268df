// The password reset and the account edits, end to end against the service double's
// sample world: form checks (nothing sent), every request's path, method and fields,
// the replies as the member sees them, the new token after a password change, and
// bad replies that must not break the screens.
#include "tests/support/AccountFixture.h"
#include "tests/support/DefaultsFile.h"
#include "tests/support/UserInput.h"
#include "tests/support/HudsGone.h"

#include "features/account/ForgetPasswordViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/ManageViewController.h"
#include "features/account/NumberCell.h"
#include "features/account/SettingsCell.h"
#include "features/account/SettingsViewController.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/NotificationCenter.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using Members = rwa::dbl::SampleAccountMembers;


// ---- password reset ----------------------------------------------------------------------

class ResetTest : public AccountFixture {
protected:
    // The screen is presented over base and not pushed, so the tests follow it through
    // presentedViewController() and not through the fixture's nav.
    ForgetPasswordViewController* openReset()
    {
        auto* reset = new ForgetPasswordViewController();
        base->presentViewController(reset, false);
        settle();
        return reset;
    }
    // Clicks and waits for one more request than the path had before, so it can be used again for
    // the same path: with one request counted, it waits for the second.
    void tapAndWait(QPushButton* button, const std::string& path)
    {
        const size_t before = count(path);
        rwa::test::userClick(button);
        EXPECT_TRUE(waitRequests(path, before + 1));
        // The request's arrival doesn't mean that its reply has been handled; the loading overlay
        // going away is the sign for that.
        waitFor([&] { return window->findChildren<LoadingOverlay*>().isEmpty(); }, 3000);
        settle();
    }
    // Null when nothing is presented, when it isn't a navigation controller or when another screen
    // is on top, since qobject_cast passes null on. So it serves to prove both that the login
    // screen is there and that it isn't yet. The local nav hides the fixture's.
    LoginViewController* presentedLogin(ForgetPasswordViewController* reset)
    {
        ViewController* p = reset->presentedViewController();
        auto* nav = qobject_cast<NavigationController*>(p);
        return nav ? qobject_cast<LoginViewController*>(nav->topViewController()) : nullptr;
    }
};

TEST_F(ResetTest, FormChecksStopBeforeAnyRequestInOrder)
{
    // The checks run in the order phone, code, password, and in each row the fields before the bad
    // one are good, so the toast tells which check stopped it. The phone rows fail by 10 digits,
    // by 12, by a second digit of 6 and by a letter. The passwords fail by being empty, by 17
    // characters and by 5.
    ForgetPasswordViewController* reset = openReset();
    const struct {
        const char* phone;
        const char* code;
        const char* password;
        // Picks the button to click: 100 is the one that asks for the code, anything else the one
        // that submits.
        int tag;
        const char* toast;
    } cases[] = {
        {"", "", "", 100, "请输入有效的手机号码"},
        {"1381381388", "", "", 100, "请输入有效的手机号码"},
        {"138138138881", "", "", 100, "请输入有效的手机号码"},
        {"16813813888", "", "", 100, "请输入有效的手机号码"},
        {"1381381388x", "123456", "secret1", 101, "请输入有效的手机号码"},
        {"13813813888", "12345", "secret1", 101, "请输入有效的验证码"},
        {"13813813888", "1234567", "secret1", 101, "请输入有效的验证码"},
        {"13813813888", "12a456", "secret1", 101, "请输入有效的验证码"},
        {"13813813888", "123456", "", 101, "请输入密码"},
        {"13813813888", "123456", "12345678901234567", 101, "密码长度不能大于16位"},
        {"13813813888", "123456", "12345", 101, "密码长度不能小于6位"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.code + "/" + c.password);
        // The toasts are compared as a whole list, so one left from the row before would fail this
        // one.
        clearToasts();
        reset->nametext()->setText(QString::fromUtf8(c.phone));
        reset->yanzhentext()->setText(QString::fromUtf8(c.code));
        reset->pwdtext()->setText(QString::fromUtf8(c.password));
        rwa::test::userClick(c.tag == 100 ? reset->yanzhenBtn() : reset->yanzhenBtn2());
        settle();
        EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        // A check that stops the form must leave both buttons usable, as no reply will come to
        // enable them again.
        EXPECT_TRUE(reset->yanzhenBtn()->isEnabled());
        EXPECT_TRUE(reset->yanzhenBtn2()->isEnabled());
    }
    // Counted once after the loop: a request from any of the rows would show here.
    EXPECT_EQ(count("/Personal/SendValidateCodeToPhone"), 0u);
    EXPECT_EQ(count("/Personal/getBackPwd"), 0u);
}

TEST_F(ResetTest, PasswordsOfSixAndSixteenCharactersGoThrough)
{
    ForgetPasswordViewController* reset = openReset();
    reset->nametext()->setText(QStringLiteral("13813813888"));
    reset->yanzhentext()->setText(QStringLiteral("123456"));
    // Exactly 6 and exactly 16 characters: both limits are inclusive, while 5 and 17 are refused
    // in the test above.
    for (const char* pwd : {"abcdef", "abcdefghijklmnop"}) {
        reset->pwdtext()->setText(QString::fromLatin1(pwd));
        tapAndWait(reset->yanzhenBtn2(), "/Personal/getBackPwd");
        // The requests pile up over the loop, so the last one belongs to this password.
        EXPECT_EQ(requests("/Personal/getBackPwd").back().param("newPwd"), pwd);
        // Enabled by hand, so the second click lands whatever state the first reply left the
        // button in.
        reset->yanzhenBtn2()->setEnabled(true);
    }
}

TEST_F(ResetTest, AResetLeadsToAFilledLoginScreenThatSignsIn)
{
    ForgetPasswordViewController* reset = openReset();
    const QString phone = QString::fromLatin1(Members::kUnverifiedPhone);
    reset->nametext()->setText(phone);
    tapAndWait(reset->yanzhenBtn(), "/Personal/SendValidateCodeToPhone");
    const dbl::Request code = requests("/Personal/SendValidateCodeToPhone").at(0);
    EXPECT_EQ(code.method, "POST");
    // The whole set of field names is compared, so an extra field fails as well as a missing one.
    EXPECT_EQ(keysOf(code.form), (std::set<std::string>{"phone", "codeType"}));
    EXPECT_EQ(code.param("phone"), phone.toStdString());
    EXPECT_EQ(code.param("codeType"), "1");
    // The code button counts down and comes back 58 s after the reply.
    EXPECT_FALSE(reset->yanzhenBtn()->isEnabled());
    EXPECT_EQ(toastTexts().size(), 1);
    // 57 s and then 1 s more: the button has to be still disabled at 57 s and back at 58 s.
    clock.advance(57000);
    EXPECT_FALSE(reset->yanzhenBtn()->isEnabled());
    clock.advance(1000);
    EXPECT_TRUE(reset->yanzhenBtn()->isEnabled());

    // The service double keeps the last code it made for a number; the test reads it there, as the
    // member would from the message.
    reset->yanzhentext()->setText(qs(dbl::accountLastCode(*world, Members::kUnverifiedPhone)));
    reset->pwdtext()->setText(QStringLiteral("brandnew9"));
    tapAndWait(reset->yanzhenBtn2(), "/Personal/getBackPwd");
    const dbl::Request back = requests("/Personal/getBackPwd").at(0);
    EXPECT_EQ(back.method, "POST");
    EXPECT_EQ(keysOf(back.form), (std::set<std::string>{"phone", "code", "newPwd"}));
    EXPECT_EQ(back.param("newPwd"), "brandnew9");
    EXPECT_TRUE(hasToast(QStringLiteral("密码重置成功，请登录")));
    // Stays disabled after a success, so the member can't send the reset again before the login
    // screen comes.
    EXPECT_FALSE(reset->yanzhenBtn2()->isEnabled());
    // 1.2 s later, and not before: the login screen, filled in.
    clock.advance(1100);
    settle();
    EXPECT_EQ(presentedLogin(reset), nullptr);
    // 1100 ms and 100 ms make the 1200 ms after which the login screen is due.
    clock.advance(100);
    settle();
    LoginViewController* login = presentedLogin(reset);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->nametext()->text(), phone);
    EXPECT_EQ(login->pwdtext()->text(), QStringLiteral("brandnew9"));
    // Counted beforehand, so that just the sign-in clicked here satisfies the wait.
    const size_t signIns = count("/Member/Login");
    rwa::test::userClick(login->logbutton());
    ASSERT_TRUE(waitRequests("/Member/Login", signIns + 1));
    // A stored MemberID shows that the service took the new password, not merely that the form was
    // filled in.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("MemberID")), QString::number(Members::kUnverifiedId));
}

TEST_F(ResetTest, TheLoginScreenOpensItUnderItsTitle)
{
    auto* login = new LoginViewController();
    base->presentViewController(login, false);
    settle();
    // Called directly in place of a click; it presents a navigation controller with the reset
    // screen on top.
    login->passOnclick();
    settle();
    auto* nav = qobject_cast<NavigationController*>(login->presentedViewController());
    ASSERT_NE(nav, nullptr);
    auto* reset = qobject_cast<ForgetPasswordViewController*>(nav->topViewController());
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->title(), QStringLiteral("修改密码"));
    // The controller's title and the bar's label are checked apart, since the first alone wouldn't
    // show that the text got to the bar.
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), QStringLiteral("修改密码"));
}

TEST_F(ResetTest, TheBackItemPresentsAnEmptyLoginScreen)
{
    ForgetPasswordViewController* reset = openReset();
    reset->nametext()->setText(QStringLiteral("13813813888"));
    reset->pwdtext()->setText(QStringLiteral("secret1"));
    // Going back presents a new login screen on top of this one, and what was typed here isn't
    // handed over, unlike after a successful reset.
    rwa::test::userClick(reset->backBBI());
    settle();
    LoginViewController* login = presentedLogin(reset);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->nametext()->text().isEmpty());
    EXPECT_TRUE(login->pwdtext()->text().isEmpty());
    EXPECT_NE(reset->presentingViewController(), nullptr); // nothing is dismissed
}

// The reply may carry its text in "Message", in "info" or in both, and each text that isn't null
// or empty gets a toast of its own. So the reply with 失败 and 错误 gives two toasts, and the one with
// nulls gives none.
TEST_F(ResetTest, RepliesAreToastedOnlyWithWhatTheyCarry)
{
    ForgetPasswordViewController* reset = openReset();
    reset->nametext()->setText(QStringLiteral("13813813888"));
    reset->yanzhentext()->setText(QStringLiteral("123456"));
    reset->pwdtext()->setText(QStringLiteral("secret1"));
    const struct {
        const char* name;
        const char* body;
        QStringList toasts;
        bool submitEnabled;
    } cases[] = {
        {"refused with info", R"({"success":0,"info":"验证码错误"})", {QStringLiteral("验证码错误")}, true},
        {"no texts", R"({"success":0})", {}, true},
        {"null texts", R"({"Status":null,"Message":null,"success":null,"info":null})", {}, true},
        {"empty texts", R"({"Status":false,"Message":"","success":0,"info":""})", {}, true},
        {"both shapes",
         R"({"Status":false,"Message":"失败","success":0,"info":"错误"})",
         {QStringLiteral("失败"), QStringLiteral("错误")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        // Replaces the reply of the case before; it has to be set before the click that asks for
        // it.
        primary.on("POST", "/v5/Personal/getBackPwd", dbl::Reply::json(c.body));
        tapAndWait(reset->yanzhenBtn2(), "/Personal/getBackPwd");
        QStringList got = toastTexts();
        // Both lists are sorted, as the order of the two toasts isn't part of what is promised.
        got.sort();
        QStringList want = c.toasts;
        want.sort();
        EXPECT_EQ(got, want);
        // This is what a null text turns into when it is formatted as a string; the member must
        // not see it.
        EXPECT_FALSE(got.contains(QStringLiteral("(null)")));
        EXPECT_EQ(reset->yanzhenBtn2()->isEnabled(), c.submitEnabled);
    }
}

TEST_F(ResetTest, BadRepliesAndDeadServersLeaveTheFormUsable)
{
    // One form serves all the faults in turn, so a state that one of them leaves behind shows in
    // the next.
    ForgetPasswordViewController* reset = openReset();
    const struct {
        const char* name;
        dbl::Reply reply;
    } faults[] = {
        {"HTTP 500", dbl::Reply::json("{}", 500)},
        {"no JSON", dbl::Reply::text("<html>busy</html>", "text/html")},
        {"a list", dbl::Reply::json("[1]")},
        {"time-out",
         [] {
             dbl::Reply r = dbl::Reply::json("{}");
             // The service takes the request but holds its answer until releaseHung().
             r.hang = true;
             return r;
         }()},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        primary.on("POST", "/v5/Personal/SendValidateCodeToPhone", f.reply);
        reset->nametext()->setText(QStringLiteral("13813813888"));
        reset->yanzhentext()->setText(QStringLiteral("123456"));
        reset->pwdtext()->setText(QStringLiteral("secret1"));
        // The counts add up over the faults, so the wait below needs the number from before this
        // click.
        const size_t before = count("/Personal/SendValidateCodeToPhone");
        // Loading views from the case before must not be in the way of the click.
        ASSERT_TRUE(hudsGone(window.get(), clock));
        userClick(reset->yanzhenBtn());
        ASSERT_TRUE(waitFor([&] { return count("/Personal/SendValidateCodeToPhone") > before; }));
        // The request gives up by the test clock, so 16 s are passed at once and not waited out.
        // The other faults get their answer by themselves.
        if (f.reply.hang) clock.advance(16000);
        waitFor([&] { return reset->yanzhenBtn()->isEnabled(); }, 5000);
        settle();
        // The reply itself starts no countdown when it is bad: the button is back at once, with
        // its first title and not a number of seconds.
        EXPECT_TRUE(reset->yanzhenBtn()->isEnabled());
        EXPECT_TRUE(reset->yanzhenBtn2()->isEnabled());
        EXPECT_EQ(reset->yanzhenBtn()->text(), QStringLiteral("获取验证码"));
        EXPECT_EQ(reset->pwdtext()->text(), QStringLiteral("secret1"));
        // Lets go of the held answer, so that it doesn't stay open into the next case.
        primary.releaseHung();
    }
}

TEST_F(ResetTest, ARefusedConnectionLeavesTheFormUsable)
{
    ForgetPasswordViewController* reset = openReset();
    primary.stop();
    // Both servers are stopped, so no second address can answer in place of the first.
    backup.stop();
    reset->nametext()->setText(QStringLiteral("13813813888"));
    rwa::test::userClick(reset->yanzhenBtn());
    // There is no reply to wait for here, so the button coming back is the sign that the attempt
    // is over.
    waitFor([&] { return reset->yanzhenBtn()->isEnabled(); }, 8000);
    settle();
    EXPECT_TRUE(reset->yanzhenBtn()->isEnabled());
    EXPECT_TRUE(reset->yanzhenBtn2()->isEnabled());
    EXPECT_EQ(reset->nametext()->text(), QStringLiteral("13813813888"));
}

// The form's container rises over a keyboard that would cover it (its 230 points under the
// 64 of the bar) and goes back under the bar when the keyboard goes; a keyboard that
// leaves room moves nothing.
TEST_F(ResetTest, TheFormRisesOverAKeyboardThatWouldCoverIt)
{
    ForgetPasswordViewController* reset = openReset();
    QWidget* form = reset->viewbg();
    ASSERT_EQ(frameOf(form).top(), 64);
    // The top is the smaller of 64 and 667 - keyboard - 230. A keyboard of 400 gives 37, and 374
    // gives 63, the first whole point at which the form moves; 373 gives exactly 64, and 216 would
    // give 221, so the form stays at 64.
    const struct {
        double keyboard;
        double over;
    } cases[] = {{400, 667 - 400 - 230}, {374, 667 - 374 - 230}, {373, 64}, {216, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyboard);
        Keyboard::postWillShow(c.keyboard);
        // The move is animated by the test clock; without the advance the frame would still be
        // read at its start.
        clock.advance(300);
        // Half a point of tolerance takes in the rounding of an animated frame.
        EXPECT_NEAR(frameOf(form).top(), c.over, 0.5);
        Keyboard::postWillHide(c.keyboard);
        clock.advance(300);
        // Checked in each case, so the next one starts from the form's place under the bar.
        EXPECT_NEAR(frameOf(form).top(), 64, 0.5);
    }
}

// A number or a code pasted with the line break that ends a copied line comes into its
// one-line field without it: the number is taken and goes out as it is.
TEST_F(ResetTest, APastedLineBreakAfterTheNumberOrTheCodeIsLeftOut)
{
    ForgetPasswordViewController* reset = openReset();
    userPaste(reset->nametext(), QStringLiteral("13813813888\n"));
    EXPECT_EQ(reset->nametext()->text(), QStringLiteral("13813813888"));
    // The other line ending, \r\n: both of its characters have to go, not the last one alone.
    userPaste(reset->yanzhentext(), QStringLiteral("123456\r\n"));
    EXPECT_EQ(reset->yanzhentext()->text(), QStringLiteral("123456"));
    userClick(reset->yanzhenBtn());
    ASSERT_TRUE(waitFor([&] { return count("/Personal/SendValidateCodeToPhone") == 1; }));
    EXPECT_EQ(requests("/Personal/SendValidateCodeToPhone").at(0).param("phone"), "13813813888");
    // Compared with an empty list and not just tested for emptiness, so a failure prints the
    // parameters at fault.
    EXPECT_EQ(paramsWithLineBreaks(), std::vector<std::string>{});
}

// ---- account management ----------------------------------------------------------------------

namespace {

// The two kinds of the number edit: the phone (row 2) and the e-mail address (row 3).
struct EditKind {
    // The row in the account menu, which openEdit() selects.
    int row;
    // A value that passes the form's check; it is also the key under which the service double
    // gives back the code it sent.
    const char* value;
    const char* codePath;
    const char* changePath;
    // The exact field names of the two requests: the change carries those of the code request and
    // the code itself.
    std::set<std::string> codeKeys, changeKeys;
    // The field that holds the new number or address, the same in both requests.
    const char* valueKey;
    // The field that holds the code; it goes out with the change alone.
    const char* codeKey;
    const char* buttonTitle;
    // The toast for a bad number or address. Both of the form's buttons check that value first, so
    // both can show it.
    const char* badValue;
    // The toast for a code that fails its check once the value has passed.
    const char* badCode;
};
// The two forms share one cell and one flow but differ in paths, field names and texts, so a test
// can run both from this table. The member's id is spelled memberId in both, not MemberID as in
// the contact load.
const EditKind kEditKinds[] = {
    {2,
     "13512345678",
     "/Personal/SendValidateCodeToPhone",
     "/Personal/SubmitValidateCode",
     {"memberId", "phone"},
     {"memberId", "phone", "validateCode"},
     "phone",
     "validateCode",
     "获取验证码",
     "请输入有效的新手机号码！",
     "请输入有效的手机验证码"},
    {3,
     "xh@example.com",
     "/Personal/SendValidEmail",
     "/Personal/UpdateEmail",
     {"memberId", "newEmail"},
     {"memberId", "newEmail", "verifyCode"},
     "newEmail",
     "verifyCode",
     "发送验证码",
     "请输入正确的邮箱格式",
     "请输入有效地邮箱验证码"},
};

} // namespace

class ManageTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp isn't called by googletest when it is overridden, and it comes
        // before the sign-in.
        AccountFixture::SetUp();
        signInSample();
        // The menu is pushed first, so an edit that closes itself comes back to it and not to
        // base.
        manage = new ManageViewController();
        nav->pushViewController(manage, false);
        settle();
    }
    // Selects the row directly and returns the edit that it pushed. The result is null when
    // another screen came up; the failure is then recorded, but the caller still gets the pointer.
    SettingsViewController* openEdit(int row)
    {
        manage->didSelectRow(*manage->tableview(), IndexPath{0, row});
        settle();
        auto* edit = qobject_cast<SettingsViewController*>(nav->topViewController());
        EXPECT_NE(edit, nullptr);
        return edit;
    }
    // An edit closes itself by leaving the stack, which puts the menu back on top.
    bool closed() const { return nav->topViewController() == manage; }
    ManageViewController* manage = nullptr;
};

TEST_F(ManageTest, TheMenuOpensEachEditWithItsTitle)
{
    const QStringList titles{QStringLiteral("密码修改"), QStringLiteral("用户名修改"), QStringLiteral("手机号码修改"),
                             QStringLiteral("E-mail修改"), QStringLiteral("QQ、微博、微信")};
    EXPECT_EQ(manage->data(), titles);
    EXPECT_EQ(manage->title(), QStringLiteral("账号管理"));
    for (int row = 0; row < 5; ++row) {
        SettingsViewController* edit = openEdit(row);
        ASSERT_NE(edit, nullptr);
        // The edit screens are all one class; index is what tells them apart, and it has to match
        // the row.
        EXPECT_EQ(edit->index, row);
        EXPECT_EQ(edit->title(), titles[row]);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ManageTest, PasswordChecksStopBeforeAnyRequest)
{
    SettingsViewController* edit = openEdit(0);
    // One character over the limit of 16.
    const QString p17(17, QLatin1Char('a'));
    // The length is checked first: an old password of 17 characters gets the length toast though
    // the other two fields are empty. Then none of the three may be empty, and last the new one
    // and its repeat must match. There is no lower limit here, unlike in the reset form.
    const struct {
        QString a, b, c;
        const char* toast;
    } cases[] = {
        {p17, QString(), QString(), "密码长度不能大于16位"},
        {QStringLiteral("old"), p17, p17, "密码长度不能大于16位"},
        {QString(), QStringLiteral("n"), QStringLiteral("n"), "请输入有效的原密码和新密码"},
        {QStringLiteral("o"), QStringLiteral("n"), QString(), "请输入有效的原密码和新密码"},
        {QStringLiteral("o"), QStringLiteral("new1"), QStringLiteral("new2"), "新密码和确认密码不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        clearToasts();
        edit->fieldTagged(1)->setText(c.a);
        edit->fieldTagged(2)->setText(c.b);
        edit->fieldTagged(3)->setText(c.c);
        // Called directly, as the edit item's action; the fields are set without any key events.
        edit->Modify();
        settle();
        EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
    }
    EXPECT_EQ(count("/Personal/SaveNewPassword"), 0u);
}

TEST_F(ManageTest, AChangedPasswordBringsANewTokenThatTheNextRequestCarries)
{
    // Copied as text before the change, because the account's record gets another token with it.
    const std::string oldToken = world->accounts().byId(dbl::sampleAccount().memberId)->token;
    SettingsViewController* edit = openEdit(0);
    edit->fieldTagged(1)->setText(qs(dbl::sampleAccount().password));
    edit->fieldTagged(2)->setText(QStringLiteral("x")); // one character is enough here
    edit->fieldTagged(3)->setText(QStringLiteral("x"));
    edit->Modify();
    ASSERT_TRUE(waitRequests("/Personal/SaveNewPassword", 1));
    const dbl::Request r = requests("/Personal/SaveNewPassword").at(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"memberId", "oldPwd", "newPwd"}));
    EXPECT_EQ(r.param("newPwd"), "x");
    // The change itself still goes out under the old token; the new one comes with its reply.
    EXPECT_EQ(r.header("appToken"), oldToken);
    waitFor([&] { return closed(); }, 3000);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(hasToast(QStringLiteral("密码修改成功")));

    const std::string newToken = world->accounts().byId(dbl::sampleAccount().memberId)->token;
    // If the token stayed the same, the checks below would pass without proving anything.
    ASSERT_NE(newToken, oldToken);
    EXPECT_EQ(CredentialStore::shared().secret(QStringLiteral("rwaToken")), qs(newToken));
    // The token belongs in the credential store and must not turn up in the defaults file as well.
    EXPECT_FALSE(defaultsFileHolds(UserDefaults::standard().filePath(), qs(newToken)));

    // The next request carries the new token, and the service takes it.
    SettingsViewController* contacts = openEdit(4);
    ASSERT_TRUE(waitRequests("/Personal/GetContactInfo", 1));
    const dbl::Request next = requests("/Personal/GetContactInfo").at(0);
    EXPECT_EQ(next.header("appToken"), newToken);
    waitFor([&] { return contacts->contactsLoaded(); }, 3000);
    EXPECT_TRUE(UserDefaults::standard().hasKey(QStringLiteral("MemberID"))); // still signed in
}

TEST_F(ManageTest, TheRotatedTokenIsKeptWhenTheScreenIsGoneButNotAfterALogOut)
{
    // The member leaves (or signs out) while the password change is on its way.
    const struct {
        const char* what;
        // Whether the stored session is cleared while the reply is still held.
        bool logOut;
        bool tokenKept;
    } cases[] = {
        {"the screen is closed and gone", false, true},
        {"the member signed out", true, false},
    };
    // A text of its own, so that finding it in the store or in the file can only come from the
    // held reply.
    const QString rotated = QStringLiteral("tok-rotated-after-leaving");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Signs in again if an earlier case has signed out, so the order of the cases doesn't
        // matter.
        if (!UserDefaults::standard().hasKey(QStringLiteral("MemberID"))) signInSample();
        const QString before = CredentialStore::shared().secret(QStringLiteral("rwaToken"));
        ASSERT_FALSE(before.isEmpty());
        // The new token comes as the reply's "info"; the raw string is closed around it so that it
        // can be put in.
        dbl::Reply held = dbl::Reply::json(R"({"success":1,"info":")" + rotated.toStdString() + R"("})");
        held.hang = true;
        primary.on("POST", "/v5/Personal/SaveNewPassword", held);
        const size_t sent = count("/Personal/SaveNewPassword");

        // Becomes null when the screen is deleted, whether by the pop or by the delete below.
        QPointer<SettingsViewController> edit = openEdit(0);
        for (int tag : {1, 2, 3})
            edit->fieldTagged(tag)->setText(tag == 1 ? qs(dbl::sampleAccount().password) : QStringLiteral("n"));
        edit->Modify();
        // The request has to be with the service before the screen goes, or there would be no late
        // reply to test.
        ASSERT_TRUE(waitFor([&] { return count("/Personal/SaveNewPassword") > sent; }));
        nav->popViewControllerAnimated(false);
        settle();
        // Deleting null is harmless, so this is right also when the pop has already destroyed the
        // screen.
        delete edit.data();
        ASSERT_TRUE(edit.isNull());
        // Cleared after the request went out and before its reply: a token stored now would bring
        // back a session that has ended.
        if (c.logOut) CKHttpCommunicate::clearStoredSession();

        primary.releaseHung();
        // No screen is left to ask whether the reply was handled, so the wait is for the network
        // to fall idle.
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); });
        settle();
        const QString expected = c.tokenKept ? rotated : QString();
        // An empty string stands for no token, which is what must be left after the log-out.
        EXPECT_EQ(CredentialStore::shared().secret(QStringLiteral("rwaToken")), expected);
        EXPECT_FALSE(defaultsFileHolds(UserDefaults::standard().filePath(), rotated));
        // The next request carries the token kept, or none after the log-out.
        primary.clearRequests();
        CallRecord next;
        CKHttpCommunicate::createRequest(QStringLiteral("/Member/Echo"), {}, 1, next.success(), next.failure(), nullptr);
        ASSERT_TRUE(waitCalls(next, 1));
        // Checks the header that really goes out, beyond what the store holds; without a token it
        // reads as empty.
        EXPECT_EQ(primary.requests().front().header("appToken"), expected.toStdString());
    }
}

// A password change tapped again before its answer goes once: a second one, sent with the
// token the first rotates, would be refused and sign the member out.
TEST_F(ManageTest, APasswordChangeTappedAgainBeforeItsAnswerGoesOnce)
{
    dbl::Reply held = dbl::Reply::json(R"({"success":1,"info":"tok-after-one-change"})");
    // Held so that the later clicks fall between the request and its answer.
    held.hang = true;
    primary.on("POST", "/v5/Personal/SaveNewPassword", held);
    SettingsViewController* edit = openEdit(0);
    for (int tag : {1, 2, 3}) edit->fieldTagged(tag)->setText(tag == 1 ? qs(dbl::sampleAccount().password) : QStringLiteral("n"));
    // Guarded, as the item may go away with its screen while the loop still clicks it.
    QPointer<QWidget> save = edit->ModifyBBI();
    ASSERT_TRUE(save);
    userClick(save);
    ASSERT_TRUE(waitRequests("/Personal/SaveNewPassword", 1));
    for (int i = 0; i < 2 && save; ++i) {
        userClick(save);
        // Gives a second request, if one were made, the time to reach the service.
        processEvents(5);
    }
    processEvents(10);
    EXPECT_EQ(count("/Personal/SaveNewPassword"), 1u);
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return closed(); }, 5000));
    // Counted again after the reply, since a click kept back until then would go out only now.
    EXPECT_EQ(count("/Personal/SaveNewPassword"), 1u);
    EXPECT_EQ(CredentialStore::shared().secret(QStringLiteral("rwaToken")), QStringLiteral("tok-after-one-change"));
    EXPECT_TRUE(UserDefaults::standard().hasKey(QStringLiteral("MemberID"))) << "signed out";
}

TEST_F(ManageTest, ARefusedPasswordChangeKeepsTheScreenAndTheToken)
{
    const QString before = CredentialStore::shared().secret(QStringLiteral("rwaToken"));
    SettingsViewController* edit = openEdit(0);
    // The service double compares this with the stored password and refuses it; the form's own
    // checks let it pass.
    edit->fieldTagged(1)->setText(QStringLiteral("wrongold"));
    edit->fieldTagged(2)->setText(QStringLiteral("n"));
    edit->fieldTagged(3)->setText(QStringLiteral("n"));
    edit->Modify();
    ASSERT_TRUE(waitRequests("/Personal/SaveNewPassword", 1));
    EXPECT_TRUE(hasToast(QStringLiteral("原密码错误")));
    // The screen stays, so the member can correct the old password.
    EXPECT_EQ(nav->topViewController(), edit);
    EXPECT_EQ(CredentialStore::shared().secret(QStringLiteral("rwaToken")), before);
}

TEST_F(ManageTest, TheDisplayNameWeighsHalfForAsciiAndOneForWideCharacters)
{
    // A wide character weighs 1 and an ASCII one a half, and the sum is rounded up: "abc" is 1.5
    // and gives 2, 小红a is 2.5 and gives 3, and thirteen letters are 6.5 and give 7.
    const struct {
        const char* text;
        int weight;
    } cases[] = {{"", 0}, {"a", 1}, {"ab", 1}, {"abc", 2}, {"小", 1}, {"小红a", 3}, {"abcdefghijklm", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingsViewController::stringConvertToInt(QString::fromUtf8(c.text)), c.weight) << c.text;

    // Stored before the edit opens, because the field is filled from it at that point.
    UserDefaults::standard().setObject(QStringLiteral("displayName"), QStringLiteral("小红"));
    SettingsViewController* edit = openEdit(1);
    QLineEdit* field = edit->setview1()->field;
    EXPECT_EQ(field->text(), QStringLiteral("小红"));
    field->setFocus();
    // Puts the cursor behind the last character with nothing selected, so the typed ones are added
    // and don't replace the name.
    field->end(false);
    // A keystroke as the keyboard delivers a character (the input method's text).
    const auto type = [field](const QString& ch) {
        // The key is unknown and the character travels as the event's text, since no key code
        // stands for a Chinese character. sendEvent() delivers it at once, so the field can be
        // read straight after.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(field, &press);
    };
    for (const char* ch : {"一", "二", "三", "四", "五"}) type(QString::fromUtf8(ch));
    EXPECT_EQ(field->text(), QStringLiteral("小红一二三四五")); // seven of weight one stand
    // This would be the eighth. The field doesn't just refuse it: it is cut back to six, so 五 goes
    // as well.
    type(QStringLiteral("六"));
    EXPECT_EQ(field->text(), QStringLiteral("小红一二三四")); // back to six
    EXPECT_TRUE(hasToast(QStringLiteral("不能超过7位字节数哦")));

    // At the limit, taking a character out goes through wherever it stands.
    type(QString::fromUtf8("五"));
    ASSERT_EQ(field->text(), QStringLiteral("小红一二三四五"));
    clearToasts();
    // Between 红 and 一, so the backspace takes out 红, from the middle of a name that is at the
    // limit.
    field->setCursorPosition(2);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &backspace);
    EXPECT_EQ(field->text(), QStringLiteral("小一二三四五"));
    // A deletion makes the name lighter and must not be treated as one character too many.
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(ManageTest, ANewDisplayNameIsStoredAnnouncedAndClosesTheScreen)
{
    // The history is shared by the whole process, so what sign-in and earlier tests posted would
    // otherwise be in the list.
    NotificationCenter::defaultCenter().clearHistory();
    SettingsViewController* edit = openEdit(1);
    edit->setview1()->field->setText(QStringLiteral("小红豆"));
    edit->Modify();
    ASSERT_TRUE(waitRequests("/Personal/SaveUsername", 1));
    EXPECT_EQ(requests("/Personal/SaveUsername").at(0).param("newUsername"), "小红豆");
    EXPECT_EQ(keysOf(requests("/Personal/SaveUsername").at(0).form), (std::set<std::string>{"memberId", "newUsername"}));
    waitFor([&] { return closed(); }, 3000);
    EXPECT_TRUE(closed());
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("displayName")), QStringLiteral("小红豆"));
    QStringList posted;
    for (const Notification& n : NotificationCenter::defaultCenter().history()) posted << n.name;
    // indexOf() gives the first place or -1. A missing passCallView fails here, but two missing
    // names would compare -1 with -1 and pass, which is why displayName is also looked for by
    // itself.
    EXPECT_GE(posted.indexOf(QStringLiteral("passCallView")), posted.indexOf(QStringLiteral("displayName")));
    EXPECT_TRUE(posted.contains(QStringLiteral("displayName")));
    EXPECT_TRUE(hasToast(QStringLiteral("用户名修改成功")));
}

TEST_F(ManageTest, ContactIdsTypedBeforeTheLoadAnswersStayAsTyped)
{
    // The member starts typing a new QQ while the stored ids are still on their way.
    dbl::Reply held = dbl::Reply::json(R"({"success":1,"info":{"qq":"123","MicroBlog":"mb_1","WeChat":"wx_1"}})");
    // Keeps the load open until releaseHung(), so that the typing surely comes first.
    held.hang = true;
    primary.on("POST", "/v5/Personal/GetContactInfo", held);
    SettingsViewController* edit = openEdit(4);
    ASSERT_TRUE(waitFor([&] { return count("/Personal/GetContactInfo") >= 1; }));
    // A widget has the keyboard focus only in the active window; without this hasFocus() below
    // would be false.
    QApplication::setActiveWindow(window.get());
    QLineEdit* qq = edit->fieldTagged(1);
    ASSERT_TRUE(qq);
    userClick(qq);
    settle();
    ASSERT_TRUE(qq->hasFocus());
    // Sent to the window and not to the field, so the keys take the way of real ones and land
    // where the focus is.
    for (int i = 0; i < 3; ++i) QTest::keyClick(windowOf(qq), Qt::Key_5);
    // The typing has to have arrived, or the comparison after the load would say nothing.
    ASSERT_EQ(qq->text(), QStringLiteral("555"));

    primary.releaseHung();
    // The flag shows that the reply was taken in; an earlier look at the field would find 555 in
    // any case.
    ASSERT_TRUE(waitFor([&] { return edit->contactsLoaded(); }, 3000));
    settle();
    EXPECT_EQ(qq->text(), QStringLiteral("555"));
    // The fields the member left alone show what is stored.
    EXPECT_EQ(edit->fieldTagged(2)->text(), QStringLiteral("mb_1"));
    EXPECT_EQ(edit->fieldTagged(3)->text(), QStringLiteral("wx_1"));
}

TEST_F(ManageTest, ContactIdsLoadAndOnlyTheBareTextTrueCloses)
{
    // Put into the account before the edit opens and loads. The microblog id is left out, so its
    // field has to come up empty.
    world->accounts().update(dbl::sampleAccount().memberId, [](dbl::SampleAccountRecord& a) {
        a.fields["QQ"] = "123";
        a.fields["WeChat"] = "wx_1";
    });
    SettingsViewController* edit = openEdit(4);
    waitFor([&] { return edit->contactsLoaded(); }, 3000);
    ASSERT_EQ(count("/Personal/GetContactInfo"), 1u);
    const dbl::Request load = requests("/Personal/GetContactInfo").at(0);
    EXPECT_EQ(load.method, "POST");
    // The load spells the field MemberID, while the update further down sends memberId.
    EXPECT_EQ(keysOf(load.form), (std::set<std::string>{"MemberID"}));
    EXPECT_EQ(load.param("MemberID"), std::to_string(dbl::sampleAccount().memberId));
    EXPECT_EQ(edit->fieldTagged(1)->text(), QStringLiteral("123"));
    EXPECT_EQ(edit->fieldTagged(2)->text(), QString());
    EXPECT_EQ(edit->fieldTagged(3)->text(), QStringLiteral("wx_1"));

    // With all three empty there is nothing to change, so the form answers with a toast and sends
    // nothing. One filled field is enough, as the next step shows.
    for (int i = 1; i <= 3; ++i) edit->fieldTagged(i)->clear();
    edit->Modify();
    settle();
    EXPECT_TRUE(hasToast(QStringLiteral("请输入要修改的QQ、微博、微信！")));
    EXPECT_EQ(count("/Personal/UpdateContactInfo"), 0u);

    // The sample service answers the bare text true: the screen closes.
    edit->fieldTagged(2)->setText(QStringLiteral("weibo_9"));
    edit->Modify();
    ASSERT_TRUE(waitRequests("/Personal/UpdateContactInfo", 1));
    const dbl::Request r = requests("/Personal/UpdateContactInfo").back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"memberId", "newQQ", "newWeibo", "newWeixin"}));
    // Fields left empty are sent as empty texts and not left out, so the request has the same four
    // names however many are filled.
    EXPECT_EQ(r.param("newQQ"), "");
    EXPECT_EQ(r.param("newWeibo"), "weibo_9");
    EXPECT_EQ(r.param("newWeixin"), "");
    waitFor([&] { return closed(); }, 3000);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(hasToast(QStringLiteral("信息修改成功")));

    // Anything else keeps it open.
    const struct {
        const char* name;
        dbl::Reply reply;
        // Whether the failure toast has to appear; for the HTTP error the test asks only that the
        // screen and the text stay.
        bool toast;
    } replies[] = {
        {"an object", dbl::Reply::json(R"({"success":1,"info":"ok"})"), true},
        {"other text", dbl::Reply::text("false"), true},
        {"null", dbl::Reply::json("null"), true},
        {"HTTP 500", dbl::Reply::json("{}", 500), false},
    };
    // The successful update closed the edit, so a new one is opened; it then stays for all the
    // replies below.
    edit = openEdit(4);
    // Waits for the load first, so that its reply can't arrive in the middle of the updates.
    waitFor([&] { return edit->contactsLoaded(); }, 3000);
    edit->fieldTagged(1)->setText(QStringLiteral("42"));
    for (const auto& c : replies) {
        SCOPED_TRACE(c.name);
        clearToasts();
        primary.on("POST", "/v5/Personal/UpdateContactInfo", c.reply);
        // The update that succeeded is already counted, so the wait has to start from the current
        // number.
        const size_t before = count("/Personal/UpdateContactInfo");
        edit->Modify();
        ASSERT_TRUE(waitRequests("/Personal/UpdateContactInfo", before + 1));
        if (c.toast) {
            waitFor([&] { return hasToast(QStringLiteral("信息修改失败")); }, 3000);
            EXPECT_TRUE(hasToast(QStringLiteral("信息修改失败")));
        }
        EXPECT_EQ(nav->topViewController(), edit);
        EXPECT_EQ(edit->fieldTagged(1)->text(), QStringLiteral("42"));
    }
}

TEST_F(ManageTest, ThePhoneAndEmailFormsSendTheirKindsFields)
{
    // The first round closes its own edit by succeeding, so the second starts from the menu again.
    for (const EditKind& k : kEditKinds) {
        SCOPED_TRACE(k.row);
        SettingsViewController* edit = openEdit(k.row);
        NumberCell* cell = edit->numberCell();
        EXPECT_EQ(cell->button1->text(), QString::fromUtf8(k.buttonTitle));
        cell->field1->setText(QString::fromUtf8(k.value));
        rwa::test::userClick(cell->button1);
        ASSERT_TRUE(waitRequests(k.codePath, 1));
        const dbl::Request code = requests(k.codePath).back();
        EXPECT_EQ(code.method, "POST");
        EXPECT_EQ(keysOf(code.form), k.codeKeys);
        EXPECT_EQ(code.param(k.valueKey), k.value);
        // The double files the code under the number or the address it was sent to, so the same
        // call works for both kinds.
        cell->field2->setText(qs(dbl::accountLastCode(*world, k.value)));
        rwa::test::userClick(cell->button2);
        ASSERT_TRUE(waitRequests(k.changePath, 1));
        EXPECT_EQ(keysOf(requests(k.changePath).back().form), k.changeKeys);
        // The form closes on the reply to the change, which comes after the request that was
        // waited for above.
        waitFor([&] { return closed(); }, 3000);
        EXPECT_TRUE(closed());
    }
}

// On the desktop Enter goes through an edit's fields and, from the last, saves as the
// edit item (or the phone and e-mail forms' change button) does: its checks speak, or
// the change goes out.
TEST_F(ManageTest, EnterFromAnEditsLastFieldSavesAsItsButtonDoes)
{
    // Row 0 stops at its check with empty fields. Row 1 needs no typing, as its field comes filled
    // with the stored name. Row 4 needs something typed, because three empty contact fields are
    // refused.
    const struct {
        int row;
        const char* typed; // into the first field, empty: nothing
        const char* toast; // empty: the change goes out
        const char* path;
    } cases[] = {
        {0, "", "请输入有效的原密码和新密码", ""},       {1, "", "", "/Personal/SaveUsername"},
        {2, "", "请输入有效的新手机号码！", ""},         {3, "", "请输入正确的邮箱格式", ""},
        {4, "12345", "", "/Personal/UpdateContactInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SettingsViewController* edit = openEdit(c.row);
        ASSERT_NE(edit, nullptr);
        settle();
        clearToasts();
        // The fields that Enter goes through, in that order; the edits have different numbers of
        // them.
        const QList<QLineEdit*> fields = desktop::formFields(edit->view());
        ASSERT_FALSE(fields.isEmpty());
        // Without an active window no field could take the focus, and the keys would go nowhere.
        QApplication::setActiveWindow(window.get());
        fields.first()->setFocus();
        if (*c.typed) QTest::keyClicks(fields.first(), QString::fromUtf8(c.typed));
        // One Enter for each field: with three fields the first two move on and the third saves.
        // One too few and nothing would be saved.
        for (int i = 0; i < fields.size(); ++i) {
            // Goes to the window, so it reaches whichever field has the focus by then.
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            settle();
        }
        // The list is compared whole, so a check that spoke on the way, before the last field,
        // would show as a second toast.
        if (*c.toast) EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        if (*c.path) EXPECT_TRUE(waitRequests(c.path, 1)) << c.path;
        clock.advance(3000);
        settle();
        // Right for both outcomes: an edit that was refused is still open, and one that was saved
        // may have closed. A plain pop would take the menu itself away in the second case.
        nav->popToViewController(manage, false);
        settle();
    }
}

TEST_F(ManageTest, PhoneAndEmailChecksStopBeforeAnyRequest)
{
    const struct {
        int row;
        const char* value;
        const char* code;
        // 1 is the button that asks for the code, 2 the one that sends the change; the code is
        // checked by the second.
        int button;
        const char* toast;
    } cases[] = {
        {2, "1351234567", "", 1, "请输入有效的新手机号码！"},     {2, "23512345678", "", 1, "请输入有效的新手机号码！"},
        {2, "13512345678", "12345", 2, "请输入有效的手机验证码"}, {3, "xh@example", "", 1, "请输入正确的邮箱格式"},
        {3, "xh example.com", "", 1, "请输入正确的邮箱格式"},     {3, "xh@example.com", "1234567", 2, "请输入有效地邮箱验证码"},
    };
    // The values fail by 10 digits, by a first digit of 2, by a domain without a dot and by a
    // missing @. The two code rows have a good value, with 5 characters and with 7, so it is the
    // code's check that speaks.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + "/" + c.code);
        clearToasts();
        // A new edit for each row, so nothing typed in the row before is left in its fields.
        SettingsViewController* edit = openEdit(c.row);
        NumberCell* cell = edit->numberCell();
        cell->field1->setText(QString::fromUtf8(c.value));
        cell->field2->setText(QString::fromUtf8(c.code));
        rwa::test::userClick((c.button == 1 ? cell->button1 : cell->button2));
        settle();
        EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        nav->popViewControllerAnimated(false);
        settle();
    }
    // Looks at all four paths of both forms, so a request sent by the wrong form would be seen
    // too.
    for (const char* p : {"/Personal/SendValidateCodeToPhone", "/Personal/SubmitValidateCode", "/Personal/SendValidEmail",
                          "/Personal/UpdateEmail"})
        EXPECT_EQ(count(p), 0u) << p;
}

// A new number, an address or a code pasted with the line break that ends a copied line
// comes into its one-line field without it, and goes out as it is; pasted after a blank,
// the check refuses it and nothing goes out.
TEST_F(ManageTest, ANumberAddressOrCodePastedWithItsLineBreakGoesOutWithoutIt)
{
    for (const EditKind& k : kEditKinds) {
        SCOPED_TRACE(k.row);
        SettingsViewController* edit = openEdit(k.row);
        NumberCell* cell = edit->numberCell();
        const QString value = QString::fromUtf8(k.value);
        // Clears first and then compares the whole list, so exactly this one toast came from this
        // click.
        const auto pressAndSee = [&](QPushButton* button, const char* toast) {
            clearToasts();
            userClick(button);
            settle();
            EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(toast)});
        };
        // The blank in front isn't taken off as the line break is, so the check sees it and
        // refuses the value.
        userPaste(cell->field1, QStringLiteral(" ") + value);
        pressAndSee(cell->button1, k.badValue);
        // The code field is still empty here, yet the toast is about the value: it is checked
        // before the code.
        pressAndSee(cell->button2, k.badValue);
        EXPECT_EQ(count(k.codePath), 0u);
        for (const QString& pasted : {value + QStringLiteral("\r\n"), value + QStringLiteral("\n")}) {
            userPaste(cell->field1, pasted);
            // The paste takes the place of what the field held, or the value would stand there
            // twice after the second round.
            EXPECT_EQ(cell->field1->text(), value);
        }
        userClick(cell->button1);
        ASSERT_TRUE(waitRequests(k.codePath, 1));
        // The service has to get the number or address as it was copied, without the break, not
        // just the field show it so.
        EXPECT_EQ(requests(k.codePath).back().param(k.valueKey), k.value);
        const QString code = qs(dbl::accountLastCode(*world, k.value));
        userPaste(cell->field2, code + QStringLiteral("\n"));
        EXPECT_EQ(cell->field2->text(), code);
        userClick(cell->button2);
        ASSERT_TRUE(waitRequests(k.changePath, 1));
        const dbl::Request change = requests(k.changePath).back();
        // The change sends the value again from the same field, so it is checked there as well as
        // in the code request.
        EXPECT_EQ(change.param(k.valueKey), k.value);
        EXPECT_EQ(change.param(k.codeKey), code.toStdString());
        waitFor([&] { return closed(); }, 3000);
        EXPECT_TRUE(closed());
    }
    // Looks for line breaks in what was sent over both rounds, beyond the fields named above.
    EXPECT_EQ(paramsWithLineBreaks(), std::vector<std::string>{});
}

TEST_F(ManageTest, CodeRefusalsAndFaultsGiveTheButtonItsTitleBackAndKeepTheForm)
{
    // Built once by a lambda, so that the reply can be const although its flag is set after it is
    // made.
    const dbl::Reply hung = [] {
        dbl::Reply r = dbl::Reply::json("{}");
        r.hang = true;
        return r;
    }();
    const struct {
        const char* name;
        dbl::Reply reply;
        const char* phoneToast; // the phone row shows "Message", the e-mail row "info"
        const char* emailToast;
    } faults[] = {
        {"refused", dbl::Reply::json(R"({"success":0,"Message":"号码已被使用","info":"邮箱已被使用"})"), "号码已被使用",
         "邮箱已被使用"},
        {"nulls", dbl::Reply::json(R"({"success":null,"Message":null,"info":null})"), "", ""},
        {"HTTP 500", dbl::Reply::json("{}", 500), "", ""},
        {"no JSON", dbl::Reply::text("<html>busy</html>", "text/html"), "", ""},
        {"time-out", hung, "", ""},
    };
    const struct {
        int row;
        const char* value;
        const char* path;
        const char* title;
    } kinds[] = {{2, "13512345678", "/Personal/SendValidateCodeToPhone", "获取验证码"},
                 {3, "xh@example.com", "/Personal/SendValidEmail", "发送验证码"}};
    for (const auto& k : kinds) {
        SettingsViewController* edit = openEdit(k.row);
        NumberCell* cell = edit->numberCell();
        // The same form goes through all the faults, so a button that one of them left waiting
        // would fail the next.
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(k.path) + " " + f.name);
            clearToasts();
            primary.on("POST", "/v5" + std::string(k.path), f.reply);
            cell->field1->setText(QString::fromUtf8(k.value));
            // Filled in so that a loss of the typed code would show after the fault; asking for a
            // code doesn't need it.
            cell->field2->setText(QStringLiteral("123456"));
            const size_t before = count(k.path);
            // Loading views from the fault before have to be gone before the button is clicked
            // again.
            ASSERT_TRUE(hudsGone(window.get(), clock));
            userClick(cell->button1);
            // Read straight after the click, before any reply: the title changes when the request
            // goes out.
            EXPECT_EQ(cell->button1->text(), QStringLiteral("发送中..."));
            ASSERT_TRUE(waitFor([&] { return count(k.path) > before; }));
            // A held reply never comes by itself, so the test clock is moved past the request's
            // time-out.
            if (f.reply.hang) clock.advance(16000);
            // The title coming back is the sign that the fault was handled; its toast is looked
            // for only after that.
            waitFor([&] { return cell->button1->text() == QString::fromUtf8(k.title); }, 5000);
            settle();
            EXPECT_EQ(cell->button1->text(), QString::fromUtf8(k.title));
            EXPECT_TRUE(cell->button1->isEnabled());
            // The reply that is refused carries both texts, so a form that read the other one's
            // field would show the wrong toast.
            const char* want = k.row == 2 ? f.phoneToast : f.emailToast;
            if (*want) EXPECT_TRUE(hasToast(QString::fromUtf8(want)));
            EXPECT_FALSE(hasToast(QStringLiteral("(null)")));
            EXPECT_EQ(nav->topViewController(), edit);
            EXPECT_EQ(cell->field1->text(), QString::fromUtf8(k.value));
            EXPECT_EQ(cell->field2->text(), QStringLiteral("123456"));
            // Frees the held reply before the next fault sets another one for the same path.
            primary.releaseHung();
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ManageTest, BadRepliesToThePasswordAndNameEditsKeepTheScreenAndTheToken)
{
    // Both are read before the first fault, and none of them may change either one.
    const QString token = CredentialStore::shared().secret(QStringLiteral("rwaToken"));
    const QString name = UserDefaults::standard().stringForKey(QStringLiteral("displayName"));
    const dbl::Reply hung = [] {
        dbl::Reply r = dbl::Reply::json("{}");
        r.hang = true;
        return r;
    }();
    // A reply counts as a success only in its proper form: the text "true" in "success" must not
    // pass for it, or its "info" of ? would be stored as the new token.
    const struct {
        const char* name;
        dbl::Reply reply;
    } faults[] = {
        {"nulls", dbl::Reply::json(R"({"success":null,"info":null})")},
        {"success as text", dbl::Reply::json(R"({"success":"true","info":"?"})")},
        {"a list", dbl::Reply::json("[1]")},
        {"HTTP 500", dbl::Reply::json("{}", 500)},
        {"no JSON", dbl::Reply::text("<html>busy</html>", "text/html")},
        {"time-out", hung},
    };
    const struct {
        int row;
        const char* path;
    } edits[] = {{0, "/Personal/SaveNewPassword"}, {1, "/Personal/SaveUsername"}};
    for (const auto& e : edits) {
        SettingsViewController* edit = openEdit(e.row);
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(e.path) + " " + f.name);
            clearToasts();
            primary.on("POST", "/v5" + std::string(e.path), f.reply);
            // Gives pw1, pw2 and pw2: the new password and its repeat match, so the form's own
            // checks pass and the request goes out.
            if (e.row == 0)
                for (int tag : {1, 2, 3}) edit->fieldTagged(tag)->setText(QStringLiteral("pw%1").arg(tag == 1 ? 1 : 2));
            else edit->setview1()->field->setText(QStringLiteral("小红豆"));
            const size_t before = count(e.path);
            edit->Modify();
            // A plain count, as a held reply is still open at this point; the clock is moved only
            // once the request has arrived.
            ASSERT_TRUE(waitFor([&] { return count(e.path) > before; }));
            if (f.reply.hang) clock.advance(16000);
            waitRequests(e.path, before + 1);
            EXPECT_EQ(nav->topViewController(), edit);
            EXPECT_FALSE(hasToast(QStringLiteral("(null)")));
            // Checked for both edits, so a bad reply to the name change can't touch the token
            // either, nor one to the password change the name.
            EXPECT_EQ(CredentialStore::shared().secret(QStringLiteral("rwaToken")), token);
            EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("displayName")), name);
            // The typed text stays, so the member can try again without filling in the form anew.
            if (e.row == 0) EXPECT_EQ(edit->fieldTagged(3)->text(), QStringLiteral("pw2"));
            else EXPECT_EQ(edit->setview1()->field->text(), QStringLiteral("小红豆"));
            primary.releaseHung();
        }
        // No fault closes the edit, so it has to be taken off by hand before the next one opens.
        nav->popViewControllerAnimated(false);
        settle();
    }
}
