// The verification pop-up and the gates, end to end: the real pop-up on an offscreen
// key window, the real API client against the service double's sample world, the
// image picker, photo album and dialler replaced by their drivers, the virtual clock.
#include "tests/support/AccountFixture.h"
#include "tests/support/UserInput.h"
#include "tests/support/HudsGone.h"

#include "features/common/IdentityForm.h"
#include "features/common/RWAlretView.h"
#include "features/common/VerificationGates.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "foundation/ui/PopupCardPresentation.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/ScreenRegistry.h"

using namespace rwa;
using namespace rwa::test;
using Members = rwa::dbl::SampleAccountMembers;

namespace {


// Opens the verification pop-up through its gates or directly, works it as a member would and
// compares the visible panel, the toasts and the recorded requests. The gates read the shared
// application state, which the tests write directly, while the identity panel loads its state from
// the sample world. The pop-up lives in the window's widget tree, so finding none there is the
// sign that it closed or did not open. Scripted replies take the place of the world's answers
// where a fault is wanted, and the virtual clock has to be moved on by hand for count-downs,
// time-outs and alerts.
AppState& state()
{
    return *AppState::shared();
}

// The dashed edges of an upload placeholder as drawn in `shot` (device pixels): for each
// edge, from the outside in, the first line of pixels of the dashes' colour across the
// middle of the edge, within a quarter of the picture. An edge is whole when such a
// line exists, is dashed (dashes and gaps both along it) and is not the picture's own
// border line (it lies inside the frame). Gives the edges that are not whole, by name.
std::string missingDashedEdges(const QImage& shot)
{
    const QColor dash(0xc9, 0xc9, 0xc9);
    // Allows 10 steps per colour channel, so 0xc9, which is 201, matches from 191 to 211 and
    // slightly blended edge pixels still count.
    auto isDash = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - dash.red()) <= 10 && std::abs(c.green() - dash.green()) <= 10
               && std::abs(c.blue() - dash.blue()) <= 10;
    };
    const int w = shot.width(), h = shot.height();
    // The share of dash pixels along line `i` (a row when `across`, else a column),
    // over the middle 80 % of it.
    auto share = [&](int i, bool across) {
        // Leaves out a tenth at either end, where the neighbouring edges cross the line: of 100
        // pixels those from 10 to 89 are looked at.
        const int length = across ? w : h;
        int n = 0, all = 0;
        for (int t = length / 10; t < length - length / 10; ++t, ++all)
            if (across ? isDash(t, i) : isDash(i, t)) ++n;
        // A picture without extent in this direction has no pixels to count; the guard returns 0
        // and avoids the division by zero.
        return all ? double(n) / all : 0.0;
    };
    QStringList missing;
    const struct {
        const char* name;
        bool across;
        bool fromEnd;
    } edges[] = {{"top", true, false}, {"bottom", true, true}, {"left", false, false}, {"right", false, true}};
    for (const auto& e : edges) {
        // The search goes inwards, at right angles to the edge, so a horizontal edge is measured
        // against the height. Of 100 rows the outer 25 are tried, counted from the far end for the
        // bottom and right edges.
        const int length = e.across ? h : w;
        bool found = false;
        for (int k = 0; k < length / 4 && !found; ++k) {
            const int i = e.fromEnd ? length - 1 - k : k;
            const double s = share(i, e.across);
            if (s < 0.3) continue;
            // A line with a share of 0.6 is accepted at k = 4 but not at k = 0, where it would lie
            // on the border itself. A share of 0.95 is a solid line and is turned down as well. A
            // rejected line does not end the search; the next one is tried.
            found = k > 0 && s < 0.85;
        }
        if (!found) missing << QString::fromLatin1(e.name);
    }
    // An empty result means that the four edges were found, which is why callers compare with "".
    // Otherwise the failure message names the missing ones.
    return missing.join(QLatin1Char(',')).toStdString();
}

} // namespace

// Adds lookups for the pop-up, its panels and the call confirmation to the account fixture. They
// search by object name on each call and keep nothing, so they stay right when a pop-up has been
// closed and another opened.
class VerificationTest : public AccountFixture {
protected:
    // The pop-up on view (the last one shown).
    RWAlretView* popup() const
    {
        // Stays null when the window holds no pop-up; the tests rely on that to see that one has
        // been closed.
        RWAlretView* last = nullptr;
        for (RWAlretView* p : window->findChildren<RWAlretView*>())
            if (p->parentWidget()) last = p;
        return last;
    }
    // Goes straight to the pop-up without passing a gate, so a test gets the panel it names by
    // type whatever the member's state is.
    RWAlretView* open(qint64 type, const QString& tell = QStringLiteral("4008123456"))
    {
        RWAlretView* p = showVerificationPopup(base, tell, type);
        settle();
        return p;
    }
    // Joins the names of the visible panels with commas. If two showed at once the result would
    // read "noCallView,noUserView" and fail the comparison, where returning the first match would
    // hide the mistake.
    static QString visiblePanel(RWAlretView* p)
    {
        QStringList shown;
        for (const char* name : {"noCallView", "passCallView", "noUserView", "passPhoneView"})
            if (auto* w = p->findChild<QWidget*>(name); w && w->isVisibleTo(p)) shown << name;
        return shown.join(',');
    }
    // For the parts inside a panel. The answer is also false if a parent between the part and the
    // pop-up is hidden, or if no child has that name.
    static bool partShown(RWAlretView* p, const char* name)
    {
        auto* w = p->findChild<QWidget*>(name);
        return w && w->isVisibleTo(p);
    }
    // Searched for in the window and not in the pop-up, which has already closed by the time the
    // confirmation appears.
    Alert* confirmation() const { return window->findChild<Alert*>(QStringLiteral("phoneCallConfirm")); }
};

// ---- the gates ----------------------------------------------------------------------

TEST_F(VerificationTest, PhoneGateLetsOnlyAVerifiedPhoneThroughAndPicksThePanel)
{
    // Among these statuses just the text "1" passes, and it does so even without a number.
    // Otherwise the number picks the panel: one on file leads to the call panel, while an empty
    // text or a literal "(null)" leads to the binding panel.
    const struct {
        const char* name;
        QString status, mobile;
        bool passes;
        const char* panel; // the pop-up's panel when it does not pass
    } cases[] = {
        {"verified", "1", "138******88", true, ""},
        {"verified, no number", "1", "", true, ""},
        {"unverified with a number", "0", "138******88", false, "passCallView"},
        {"empty status, a number", "", "138******88", false, "passCallView"},
        {"(null) status", "(null)", "138******88", false, "passCallView"},
        {"not a number", "yes", "138******88", false, "passCallView"},
        {"no number", "0", "", false, "noCallView"},
        {"(null) number", "0", "(null)", false, "noCallView"},
        {"missing both", QString(), QString(), false, "noCallView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gate takes both values from the shared state, so they are written there for each row
        // and no service reply is involved.
        state().PhoneVerifyStatus = c.status;
        state().mobile = c.mobile;
        EXPECT_EQ(phoneVerificationGate(base, QStringLiteral("4008123456")), c.passes);
        settle();
        RWAlretView* p = popup();
        if (c.passes) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(visiblePanel(p), QString::fromLatin1(c.panel));
            EXPECT_EQ(p->controller, base);
            EXPECT_EQ(p->tell, QStringLiteral("4008123456"));
            // Closed before the next row, because popup() would otherwise still find this one when
            // the gate lets the next through.
            p->dismiss();
            settle();
        }
    }
}

// Unlike the gate, this item answers a verified member too, with a panel that just confirms it.
// That panel gets neither an opener nor a service number, so both must be empty; the unverified
// case then falls back to the binding panel.
TEST_F(VerificationTest, TheMineTabPhoneItemShowsTheVerifiedPanelWithoutOpener)
{
    state().PhoneVerifyStatus = QStringLiteral("1");
    phoneItemGate(base, QStringLiteral("4008123456"));
    settle();
    RWAlretView* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(visiblePanel(p), QStringLiteral("passPhoneView"));
    EXPECT_EQ(p->controller, nullptr);
    EXPECT_TRUE(p->tell.isEmpty());
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("sureButton")));
    settle();
    EXPECT_EQ(popup(), nullptr);

    state().PhoneVerifyStatus = QStringLiteral("0");
    state().mobile = QString();
    phoneItemGate(base, QStringLiteral("4008123456"));
    settle();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(visiblePanel(popup()), QStringLiteral("noCallView"));
}

// The value is read as an integer, so the number 1 and the text "1" both pass, while 2, a word and
// a missing entry do not.
TEST_F(VerificationTest, IdentityGateReadsValidateSatusAsTheIntegerOne)
{
    signInSample();
    const struct {
        const char* name;
        QVariant value;
        bool passes;
    } cases[] = {
        {"number 1", 1, true}, {"text 1", QStringLiteral("1"), true}, {"0", 0, false},
        {"2", 2, false},       {"missing", QVariant(), false},        {"text", QStringLiteral("yes"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid value stands for a missing entry, so the map is left empty instead of holding
        // the key with nothing in it.
        state().dic = c.value.isValid() ? QVariantMap{{QStringLiteral("validateSatus"), c.value}} : QVariantMap{};
        EXPECT_EQ(identityVerificationGate(base), c.passes);
        settle();
        if (c.passes) {
            EXPECT_EQ(popup(), nullptr);
        } else {
            ASSERT_NE(popup(), nullptr);
            EXPECT_EQ(visiblePanel(popup()), QStringLiteral("noUserView"));
            popup()->dismiss();
            settle();
        }
    }
}

// ---- binding a phone number ---------------------------------------------------------------

TEST_F(VerificationTest, CodeRequestChecksThePhoneFirstAndSendsNothingOnAFault)
{
    // The member without a bound number is signed in, and the same pop-up serves for the faults
    // and for the good number after them.
    signIn(Members::kUnboundId);
    RWAlretView* p = open(RWAlretView::BindPhone);
    // The faults are an empty field, ten digits, twelve digits, a second digit of 2, a letter at
    // the end and a leading blank. The empty field has a message of its own and the others share
    // one.
    const struct {
        const char* phone;
        const char* toast;
    } faults[] = {
        {"", "请输入手机号码"},
        {"1381381388", "请输入正确的手机号码"},
        {"138138138881", "请输入正确的手机号码"},
        {"12813813888", "请输入正确的手机号码"},
        {"1381381388a", "请输入正确的手机号码"},
        // pasted with a blank
        {" 13813813888", "请输入正确的手机号码"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.phone);
        clearToasts();
        // Pastes instead of setting the text, so that the field's own handling of pasted input is
        // part of the test. The text must stay as pasted; it is judged when the code is asked for.
        userPaste(p->noCallPhone(), QString::fromUtf8(f.phone));
        EXPECT_EQ(p->noCallPhone()->text(), QString::fromUtf8(f.phone));
        userClick(p->Obtain());
        settle();
        EXPECT_TRUE(hasToast(QString::fromUtf8(f.toast))) << toastTexts().join('|').toStdString();
        // The caption still offers a code, so the refused number has not started the count-down.
        EXPECT_EQ(p->Obtain()->text(), QStringLiteral("获取验证码"));
    }
    EXPECT_EQ(count("/Member/SendValidateCodeToPhone"), 0u);
    // Pasted with the line break that ends a copied line, the number comes into the
    // one-line field without it and goes out as it is.
    userPaste(p->noCallPhone(), QStringLiteral("13813813888\r\n"));
    EXPECT_EQ(p->noCallPhone()->text(), QStringLiteral("13813813888"));
    userClick(p->Obtain());
    ASSERT_TRUE(waitRequests("/Member/SendValidateCodeToPhone", 1));
    EXPECT_EQ(requests("/Member/SendValidateCodeToPhone").at(0).param("phone"), "13813813888");
    // A break that slipped into a request parameter would be listed here, even if the field itself
    // displayed the number correctly.
    EXPECT_EQ(paramsWithLineBreaks(), std::vector<std::string>{});
}

// Goes through the binding in one pop-up: ask for a code, fail with a wrong one, ask again and
// succeed. The same object then turns from the binding panel into the call panel, so p stays in
// use to the end.
TEST_F(VerificationTest, BindingANumberMovesThePopupToTheMaskedNumber)
{
    signIn(Members::kUnboundId);
    // Kept at "0" so that the gate type asked for at the end depends on the newly bound number
    // alone.
    state().PhoneVerifyStatus = QStringLiteral("0");
    RWAlretView* p = open(RWAlretView::BindPhone);
    // A number no member has (one that signs another member in is refused).
    p->noCallPhone()->setText(QStringLiteral("13912345678"));
    rwa::test::userClick(p->Obtain());
    ASSERT_TRUE(waitRequests("/Member/SendValidateCodeToPhone", 1));
    const dbl::Request code = requests("/Member/SendValidateCodeToPhone").at(0);
    EXPECT_EQ(code.method, "POST");
    EXPECT_EQ(keysOf(code.form), (std::set<std::string>{"phone"}));
    EXPECT_EQ(code.param("phone"), "13912345678");
    EXPECT_FALSE(hudShown());
    EXPECT_TRUE(p->Obtain()->isEnabled());
    // The count-down starts at 59 as soon as the code has been sent. The clock is virtual, so the
    // text stands still until the test moves it on by 59000 ms further down.
    EXPECT_EQ(p->Obtain()->text(), QStringLiteral("倒计时(59)"));

    // A wrong code: refused, the panel stays as filled, the HUD goes.
    p->noCallyzm()->setText(QStringLiteral("000000"));
    rwa::test::userClick(p->confirm());
    ASSERT_TRUE(waitRequests("/Member/MemberBindMobile", 1));
    EXPECT_TRUE(hasToast(QStringLiteral("验证码错误")));
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(visiblePanel(p), QStringLiteral("noCallView"));
    EXPECT_EQ(p->noCallPhone()->text(), QStringLiteral("13912345678"));
    EXPECT_EQ(p->type, RWAlretView::BindPhone);

    // The right code.
    clearToasts();
    // Ask again once the count-down is over.
    clock.advance(59000);
    EXPECT_EQ(p->Obtain()->text(), QStringLiteral("获取验证码"));
    rwa::test::userClick(p->Obtain());
    ASSERT_TRUE(waitRequests("/Member/SendValidateCodeToPhone", 2));
    // Read from the world after the second request, because it is the last code issued to this
    // number that counts here.
    p->noCallyzm()->setText(qs(dbl::accountLastCode(*world, "13912345678")));
    rwa::test::userClick(p->confirm());
    ASSERT_TRUE(waitRequests("/Member/MemberBindMobile", 2));
    const dbl::Request bind = requests("/Member/MemberBindMobile").back();
    EXPECT_EQ(bind.method, "POST");
    EXPECT_EQ(keysOf(bind.form), (std::set<std::string>{"MemberID", "mobile", "verifyCode"}));
    EXPECT_EQ(bind.param("MemberID"), std::to_string(Members::kUnboundId));
    EXPECT_EQ(bind.param("mobile"), "13912345678");
    EXPECT_FALSE(hudShown());
    EXPECT_TRUE(hasToast(QStringLiteral("绑定成功")));
    // The pop-up changes its own type on success, and the type decides which panel shows; no
    // second pop-up is opened.
    EXPECT_EQ(p->type, RWAlretView::CallService);
    EXPECT_EQ(visiblePanel(p), QStringLiteral("passCallView"));
    // The shared state receives the masked number: 139, six asterisks, then 78. The full number
    // went out in the request but is not what the other screens read.
    EXPECT_EQ(state().mobile, QStringLiteral("139******78"));
    // The leading character is from Unicode's private use area, so it has no meaning as text and
    // depends on the font for its picture.
    EXPECT_EQ(p->number()->text(), QString(QChar(0xE641)) + QStringLiteral("139******78已绑定"));
    EXPECT_EQ(p->noCallPhone()->text(), QStringLiteral("139******78"));
    // Bound, not verified: the next gate shows the call panel.
    EXPECT_EQ(state().PhoneVerifyStatus, QStringLiteral("0"));
    EXPECT_EQ(phoneGateType(), RWAlretView::CallService);
}

TEST_F(VerificationTest, TheNumberIsMaskedByPosition)
{
    // The fourth to ninth characters are replaced, so eleven digits keep three in front and two
    // behind. Nine characters keep the first three alone, and eight are too few to fill the masked
    // stretch and stay as they are.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"13813813888", "138******88"},
        {"13800000000", "138******00"},
        {"13113113111", "131******11"}, // the masked text also stands earlier: by position, not by text
        {"123456789", "123******"},
        {"12345678", "12345678"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RWAlretView::maskedNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(VerificationTest, TransportFaultsLeaveTheFormUsable)
{
    signIn(Members::kUnboundId);
    const struct {
        const char* name;
        dbl::Reply reply;
    } faults[] = {
        {"HTTP 500", dbl::Reply::json("{}", 500)},
        {"no JSON", dbl::Reply::text("<html>oops</html>", "text/html")},
        {"nulls", dbl::Reply::json(R"({"Status":null,"Message":null})")},
        {"a list", dbl::Reply::json("[1,2]")},
        {"time-out",
         [] {
             dbl::Reply r = dbl::Reply::json("{}");
             r.hang = true;
             return r;
         }()},
    };
    // Sent, then (for a hung reply) the client's time-out is let run out.
    const auto sendAndWait = [&](QPushButton* button, const std::string& path, bool hang) {
        // Sends by a click and reports whether the request arrived. The count is taken first
        // because the five faults share one record of requests.
        const size_t before = count(path);
        // A HUD left from the step before would lie over the button and could take the click, so
        // it has to be gone first.
        if (!hudsGone(window.get(), clock)) return false;
        userClick(button);
        const bool sent = waitFor([&] { return count(path) > before; });
        // The clock jumps after the request has arrived, so that the time-out runs out on this
        // request and not before it was sent.
        if (hang) clock.advance(16000);
        waitRequests(path, before + 1);
        return sent;
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        primary.on("POST", "/v5/Member/SendValidateCodeToPhone", f.reply);
        primary.on("POST", "/v5/Member/MemberBindMobile", f.reply);
        RWAlretView* p = open(RWAlretView::BindPhone);
        p->noCallPhone()->setText(QStringLiteral("13813813888"));
        // A code is filled in although none was received, so that the confirmation is not held up
        // by an empty field and its request meets the fault.
        p->noCallyzm()->setText(QStringLiteral("123456"));
        ASSERT_TRUE(sendAndWait(p->Obtain(), "/Member/SendValidateCodeToPhone", f.reply.hang));
        // Failing to get a code must give the button back at once with its first caption, since
        // there is no code worth a count-down.
        waitFor([&] { return p->Obtain()->isEnabled(); }, 3000);
        EXPECT_TRUE(p->Obtain()->isEnabled());
        EXPECT_EQ(p->Obtain()->text(), QStringLiteral("获取验证码"));
        ASSERT_TRUE(sendAndWait(p->confirm(), "/Member/MemberBindMobile", f.reply.hang));
        waitFor([&] { return !hudShown(); }, 3000);
        EXPECT_FALSE(hudShown());
        EXPECT_EQ(visiblePanel(p), QStringLiteral("noCallView"));
        EXPECT_EQ(p->noCallPhone()->text(), QStringLiteral("13813813888"));
        EXPECT_EQ(p->noCallyzm()->text(), QStringLiteral("123456"));
        p->dismiss();
        settle();
        // Lets go of the held replies after the pop-up has been dismissed, so that none is still
        // waiting when the next fault is set up.
        primary.releaseHung();
    }
}

// ---- bound, not verified ---------------------------------------------------------------

TEST_F(VerificationTest, TheCallGoesOutOnlyAfterAConfirmationNamingTheNumber)
{
    // Runs the confirmation twice, first cancelled and then accepted. The number is checked in the
    // message before the tap, since it is what the member agrees to call.
    state().mobile = QStringLiteral("138******88");
    RWAlretView* p = open(RWAlretView::CallService, QStringLiteral("4008123456"));
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("callButton")));
    settle();
    EXPECT_EQ(popup(), nullptr);
    Alert* ask = confirmation();
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(ask->messageText().has_value());
    EXPECT_TRUE(ask->messageText()->contains(QStringLiteral("4008123456")));
    // Asking alone must not dial: the recorded list of opened URLs stays empty until the
    // confirmation is accepted.
    EXPECT_TRUE(urls.calls().isEmpty());
    clock.advance(Alert::kPresentationMs);      // the member taps once it has come up
    rwa::test::userClick(ask->buttons().at(0)); // "取消"
    settle();
    EXPECT_TRUE(urls.calls().isEmpty());

    p = open(RWAlretView::CallService, QStringLiteral("4008123456"));
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("callButton")));
    settle();
    ask = confirmation();
    ASSERT_NE(ask, nullptr);
    clock.advance(Alert::kPresentationMs);      // the member taps once it has come up
    rwa::test::userClick(ask->buttons().at(1)); // "呼叫"
    settle();
    // The list covers both rounds, so the one entry also shows that the cancelled round added
    // nothing later.
    EXPECT_EQ(urls.calls(), (QList<QUrl>{QUrl(QStringLiteral("tel:4008123456"))}));
}

// The pop-up is not part of the navigation stack, so the depth taken while it is open is that of
// the screens beneath. It must have closed itself before the call time screen is looked at.
TEST_F(VerificationTest, TheCallTimeButtonClosesThePopupAndPushesTheCallTimeScreen)
{
    state().mobile = QStringLiteral("138******88");
    RWAlretView* p = open(RWAlretView::CallService);
    const int before = int(nav->viewControllers().size());
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("timeButton")));
    settle();
    EXPECT_EQ(popup(), nullptr);
    ASSERT_EQ(int(nav->viewControllers().size()), before + 1);
    EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("TimeOptViewController"));
}

// ---- the identity form ------------------------------------------------------------------

TEST_F(VerificationTest, TheIdentityPanelShowsThePartsOfEachReviewPair)
{
    signIn(Members::kUnverifiedId);
    // The photo form gives way at state 0 alone, with an approved photo treated like a missing
    // one. The name parts follow the name state as on the identity screen: 1 shows the stored
    // name, while -1, 0 and 2 show the form.
    const struct {
        int name, photo;
        bool nameForm, approvedName, photoForm, underReview;
    } cases[] = {
        {-1, -1, true, false, true, false}, {0, 0, true, false, false, true}, {2, 2, true, false, true, false},
        {1, 0, false, true, false, true},   {1, 1, false, true, true, false}, // an approved photo still shows the form here
        {1, 2, false, true, true, false},   {2, 1, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.photo);
        dbl::setAccountReview(*world, Members::kUnverifiedId, {c.name, c.photo, -1});
        world->accounts().update(Members::kUnverifiedId, [](dbl::SampleAccountRecord& a) {
            a.fields["realName"] = "张三";
            a.fields["idCard"] = "110101199003071234";
        });
        const size_t before = count("/Personal/GetValidedMemeber");
        RWAlretView* p = open(RWAlretView::Identity);
        ASSERT_TRUE(waitRequests("/Personal/GetValidedMemeber", before + 1));
        // The parts are arranged when the status reply has been handled, so the request being on
        // record is not enough.
        waitFor([&] { return p->statusLoaded(); }, 3000);
        const dbl::Request r = requests("/Personal/GetValidedMemeber").back();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.param("MemberID"), std::to_string(Members::kUnverifiedId));
        EXPECT_EQ(partShown(p, "noUserPassView"), c.nameForm);
        EXPECT_EQ(partShown(p, "passView"), c.approvedName);
        EXPECT_EQ(partShown(p, "nouserView"), c.photoForm);
        EXPECT_EQ(partShown(p, "userPassView"), c.underReview);
        if (c.approvedName) {
            EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("passname"))->text(), QStringLiteral("真实姓名：张三"));
            EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("passnum"))->text(), QStringLiteral("身份证号：110101199003071234"));
        }
        p->dismiss();
        settle();
    }
}

// The upload square of the identity form: its four dashed edges lie whole inside its
// frame, in the pop-up as the window shows it and drawn at each device pixel ratio.
TEST_F(VerificationTest, TheUploadSquareShowsItsFourDashedEdgesInsideItsFrame)
{
    // Three sizes at five pixel ratios give fifteen drawings. Fractional sizes matter because an
    // edge can be lost in rounding: 187.5 points at 1.25 come to 234.375 pixels, which a
    // whole-numbered picture can meet only to within one.
    for (const QSizeF points : {QSizeF(170, 110), QSizeF(187.5, 140.625), QSizeF(100, 100)})
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << points.width() << "x" << points.height() << " @" << ratio);
            const QPixmap picture = IdentityForm::placeholderPicture(points, ratio);
            EXPECT_EQ(picture.devicePixelRatio(), ratio);
            EXPECT_NEAR(picture.width(), points.width() * ratio, 1);
            EXPECT_NEAR(picture.height(), points.height() * ratio, 1);
            EXPECT_EQ(missingDashedEdges(picture.toImage()), "");
        }

    signIn(Members::kUnverifiedId);
    dbl::setAccountReview(*world, Members::kUnverifiedId, {-1, -1, -1}); // nothing sent yet: the photo form
    RWAlretView* p = open(RWAlretView::Identity);
    ASSERT_TRUE(waitFor([&] { return p->statusLoaded(); }));
    // The card as it stands once its presentation has played.
    clock.advance(PopupCardPresentation::kScaleDurationMs + PopupCardPresentation::kBackdropFadeMs + 50);
    settle();
    ASSERT_TRUE(partShown(p, "nouserView"));
    RWImageView* square = p->userImage();
    ASSERT_TRUE(square && square->isVisible());
    // Grabs the window and not the square itself, so that whatever lies over the square or cuts it
    // off shows up in the picture.
    const QImage shot = window->grab(QRect(square->mapTo(window.get(), QPoint(0, 0)), square->size())).toImage();
    // The grab is in device pixels: a square of 170 by 110 points gives 340 by 220 at a ratio of
    // 2. A different size would mean that part of the square lies outside the window.
    ASSERT_EQ(shot.size(), square->size() * shot.devicePixelRatio());
    EXPECT_EQ(missingDashedEdges(shot), "");
}

// The checks run in the order name, number, photo and stop at the first fault. The row with both
// fields empty therefore complains about the name alone, and a row that reaches the photo message
// has passed the two before it.
TEST_F(VerificationTest, FormChecksStopTheSubmissionInOrder)
{
    signIn(Members::kUnverifiedId);
    RWAlretView* p = open(RWAlretView::Identity);
    waitFor([&] { return p->statusLoaded(); });
    // The month sits at different places in the two lengths: digits 9 and 10 of a 15-digit number,
    // which has a short year, and digits 11 and 12 of an 18-character one. Both lengths are tried
    // with month 13 and with a valid month.
    const struct {
        const char* name;
        const char* number;
        const char* toast;
    } cases[] = {
        {"张", "110101199003071234", "请输入二到五位中文姓名！"},
        {"张三四五六七", "110101199003071234", "请输入二到五位中文姓名！"},
        {"张San", "110101199003071234", "请输入二到五位中文姓名！"},
        {"张 三", "110101199003071234", "请输入二到五位中文姓名！"},
        {"", "", "请输入二到五位中文姓名！"},
        {"张三", "11010119900307123x", "请输入正确的身份证号码格式"},
        {"张三", "011010199003071234", "请输入正确的身份证号码格式"},
        {"张三", "110101901307123", "请输入正确的身份证号码格式"},     // 15 digits, month 13
        {"张三", "11010119901307123X", "请输入正确的身份证号码格式"},  // 18, month 13
        {"张三", "1101011990030712345", "请输入正确的身份证号码格式"}, // 19 characters
        {"张三", "11010119900307123X", "请选择身份证正面照片！"},      // good: the photo is missing
        {"张三", "110101900307123", "请选择身份证正面照片！"},         // 15 digits
        {"欧阳娜娜", "110101199003071234", "请选择身份证正面照片！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.number);
        clearToasts();
        p->nouserName()->setText(QString::fromUtf8(c.name));
        p->nouserNum()->setText(QString::fromUtf8(c.number));
        rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("commitButton")));
        settle();
        // Expecting a list of exactly one toast shows that the later checks were not run as well.
        EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
    }
    EXPECT_EQ(count("/Personal/MemberVerify"), 0u);
}

// Takes the photo through two cancelled attempts and a camera shot to the accepted upload. The
// album is checked after the pick and again after the upload, so that neither step can leave a
// copy of the card there.
TEST_F(VerificationTest, AChosenPhotoIsUploadedFromMemoryAndNeverSavedToTheAlbum)
{
    signIn(Members::kUnverifiedId);
    RWAlretView* p = open(RWAlretView::Identity);
    waitFor([&] { return p->statusLoaded(); });
    p->nouserName()->setText(QStringLiteral("张三"));
    p->nouserNum()->setText(QStringLiteral("11010119900307123X"));

    // Cancelled in the sheet, then in the picker: the pop-up comes back each time.
    p->setImage();
    settle();
    ASSERT_TRUE(tapSheetButton(QStringLiteral("取消")));
    EXPECT_TRUE(p->isVisible());
    p->setImage();
    settle();
    // The sheet is already open here, but the picker starts with the tap below, so the
    // cancellation is scripted in time.
    picker.scriptCancel();
    ASSERT_TRUE(tapSheetButton(QStringLiteral("拍照")));
    waitFor([&] { return p->isVisible(); }, 3000);
    EXPECT_TRUE(p->isVisible());
    // Neither cancelled attempt may count as a choice, or the placeholder could be sent as the
    // member's photo.
    EXPECT_FALSE(p->hasChosenPhoto());

    // A photo from the camera: shown, kept in memory, not saved.
    p->setImage();
    settle();
    picker.scriptPick(picture(Qt::darkCyan));
    ASSERT_TRUE(tapSheetButton(QStringLiteral("拍照")));
    waitFor([&] { return p->hasChosenPhoto(); }, 3000);
    settle();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(picker.requests().back(), ImagePickerKit::Source::Camera);
    EXPECT_EQ(picker.editings().back(), ImagePickerKit::Editing::SquareCrop) << "the picker's own square crop";
    EXPECT_TRUE(album.saved().isEmpty());

    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("commitButton")));
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    const dbl::Request up = requests("/Personal/MemberVerify").at(0);
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(keysOf(up.form), (std::set<std::string>{"MemberID", "realName", "idCard"}));
    EXPECT_EQ(up.param("realName"), "张三");
    EXPECT_EQ(up.param("idCard"), "11010119900307123X");
    ASSERT_EQ(up.files.size(), 1u);
    EXPECT_EQ(up.files[0].name, "myIDPhoto");
    const QImage sent = QImage::fromData(QByteArray::fromStdString(up.files[0].content));
    // The scripted picture is given no size, so this is the helper's default of 320 by 200; the
    // upload must keep it.
    EXPECT_EQ(sent.size(), QSize(320, 200));
    // Success closes the pop-up, whereas a refusal leaves it open, as
    // ARefusedUploadKeepsThePopupAndItsPhoto shows.
    waitFor([&] { return popup() == nullptr; }, 3000);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(hasToast(QStringLiteral("提交成功，请等待审核")));
    EXPECT_TRUE(album.saved().isEmpty());
    // The world has moved the photo to state 0, so the upload was taken in as a submission and did
    // not merely get a friendly reply.
    EXPECT_EQ(dbl::accountReview(*world, Members::kUnverifiedId).IDImgApproved, 0);
}

// The pop-up still submits at 1/0, where the identity screen hides its button. It sends the stored
// name and number with no file part, because the picture in its image view is not a choice of the
// member.
TEST_F(VerificationTest, WhileThePhotoIsUnderReviewNoPlaceholderGoesUp)
{
    signIn(Members::kUnverifiedId);
    dbl::setAccountReview(*world, Members::kUnverifiedId, {1, 0, -1});
    world->accounts().update(Members::kUnverifiedId, [](dbl::SampleAccountRecord& a) {
        a.fields["realName"] = "李四";
        a.fields["idCard"] = "110101199003071234";
    });
    RWAlretView* p = open(RWAlretView::Identity);
    waitFor([&] { return p->statusLoaded(); });
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("commitButton")));
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    const dbl::Request up = requests("/Personal/MemberVerify").at(0);
    EXPECT_EQ(up.param("realName"), "李四");
    EXPECT_EQ(up.param("idCard"), "110101199003071234");
    EXPECT_TRUE(up.files.empty());
}

TEST_F(VerificationTest, ARefusedUploadKeepsThePopupAndItsPhoto)
{
    signIn(Members::kUnverifiedId);
    // Stands in for the world's answer, so the refusal does not depend on what the member has
    // stored.
    primary.on("POST", "/v5/Personal/MemberVerify", dbl::Reply::json(R"({"Status":false,"Message":"身份证号已被使用"})"));
    RWAlretView* p = open(RWAlretView::Identity);
    waitFor([&] { return p->statusLoaded(); });
    p->nouserName()->setText(QStringLiteral("张三"));
    p->nouserNum()->setText(QStringLiteral("110101199003071234"));
    picker.scriptPick(picture(Qt::darkGreen));
    p->setImage();
    settle();
    ASSERT_TRUE(tapSheetButton(QStringLiteral("选取现有的")));
    waitFor([&] { return p->hasChosenPhoto(); }, 3000);
    EXPECT_EQ(picker.requests().back(), ImagePickerKit::Source::PhotoLibrary);
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("commitButton")));
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    EXPECT_TRUE(hasToast(QStringLiteral("身份证号已被使用")));
    // Compared with the pointer itself, so that a closed pop-up replaced by a new one would not
    // pass.
    EXPECT_EQ(popup(), p);
    EXPECT_TRUE(p->hasChosenPhoto());
    EXPECT_EQ(p->nouserName()->text(), QStringLiteral("张三"));

    // A transport failure: "提交失败", the same again.
    clearToasts();
    // Takes the place of the refusal scripted above for the second attempt. An HTTP error brings
    // no usable message, so the pop-up falls back on its own text.
    primary.on("POST", "/v5/Personal/MemberVerify", dbl::Reply::json("{}", 500));
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("commitButton")));
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 2));
    // The toast follows the handled reply, which may come after the request has been recorded.
    waitFor([&] { return hasToast(QStringLiteral("提交失败")); }, 3000);
    EXPECT_TRUE(hasToast(QStringLiteral("提交失败")));
    EXPECT_EQ(popup(), p);
    EXPECT_TRUE(p->hasChosenPhoto());
    EXPECT_FALSE(hudShown());
}

TEST_F(VerificationTest, OnATallScreenTheIdentityPanelIs430High)
{
    // The screen size is global to the process, so it is kept here and put back below. The checks
    // in between are EXPECTs; an ASSERT that failed would leave the test before the size was
    // restored.
    const QSize before = Application::mainScreenSize();
    Application::setMainScreenSize(QSize(414, 736));
    RWAlretView* p = open(RWAlretView::Identity);
    EXPECT_EQ(p->identityPanelHeight(), 430);
    EXPECT_EQ(p->noUserView()->height(), 430);
    // The panel keeps a margin of 40 in total across the width, so 414 gives 374.
    EXPECT_EQ(p->noUserView()->width(), 414 - 40);
    p->dismiss();
    Application::setMainScreenSize(before);
    // Opened again after the size is restored, since the height follows from the screen; here the
    // ordinary panel height must come back.
    p = open(RWAlretView::Identity);
    EXPECT_EQ(p->identityPanelHeight(), RWAlretView::kPanelHeight);
}

// freshUI() switches the binding panel off for this one pop-up object. The test tries typing, then
// the buttons with good input, then the colours, and ends with a second pop-up that must work
// normally.
TEST_F(VerificationTest, AFreshedBindingPanelIsGreyAndTakesNoInput)
{
    signIn(Members::kUnboundId);
    RWAlretView* p = open(RWAlretView::BindPhone);
    p->freshUI();
    settle();

    // Nothing can be typed.
    QTest::keyClicks(p->noCallPhone(), QStringLiteral("13813813888"));
    QTest::keyClicks(p->noCallyzm(), QStringLiteral("123456"));
    EXPECT_TRUE(p->noCallPhone()->text().isEmpty());
    EXPECT_TRUE(p->noCallyzm()->text().isEmpty());

    // With a valid number and code in place, neither button does anything: no
    // count-down, no HUD, no request.
    p->noCallPhone()->setText(QStringLiteral("13813813888"));
    // Setting the text in code gets past the blocked typing. With good values in both fields, a
    // button that does nothing must be switched off and is not merely failing a form check.
    p->noCallyzm()->setText(QStringLiteral("123456"));
    rwa::test::userClick(p->Obtain());
    rwa::test::userClick(p->confirm());
    settle();
    EXPECT_EQ(p->Obtain()->text(), QStringLiteral("获取验证码"));
    EXPECT_FALSE(hudShown());

    // The panel's labels stand on light grey, its buttons on a darker grey.
    const auto cornerOf = [](QWidget* w) { return w->grab().toImage().pixelColor(1, 1); };
    auto* title = p->findChild<QLabel*>(QStringLiteral("noCallTitle"));
    ASSERT_NE(title, nullptr);
    // The pixel next to the corner lies clear of the caption, so it gives the background colour
    // and not that of a letter.
    EXPECT_EQ(cornerOf(title), QColor(240, 240, 240));
    EXPECT_EQ(cornerOf(p->confirm()), QColor(217, 217, 217));

    // The close button still closes it; a fresh pop-up works, and its request is
    // the only one the service saw.
    rwa::test::userClick(p->findChild<QPushButton*>(QStringLiteral("delete1")));
    settle();
    EXPECT_EQ(popup(), nullptr);
    // The grey state belongs to the closed object and not to the shared state, so a new pop-up
    // must take input again.
    RWAlretView* again = open(RWAlretView::BindPhone);
    again->noCallPhone()->setText(QStringLiteral("13813813888"));
    rwa::test::userClick(again->Obtain());
    ASSERT_TRUE(waitRequests("/Member/SendValidateCodeToPhone", 1));
    settle();
    // Counted over the whole test: a request from the disabled button, even a late one, would make
    // this two.
    EXPECT_EQ(count("/Member/SendValidateCodeToPhone"), 1u);
    EXPECT_EQ(count("/Member/MemberBindMobile"), 0u);
}
