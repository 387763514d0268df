// The paid registration of an activity: the payment screen against the service double's
// payment area (the provider stand-in included), the payment kit's driver or its local
// sheet, and the two roads a result comes back by (the payment's completion and the
// return URL the shell hands over). A success counts only once the service says the
// member has joined.
#include "tests/support/CuttingServer.h"
#include "tests/support/MineFixture.h"
#include "tests/support/ShownToasts.h"

#include "app/DesktopShell.h"
#include "features/activities/ActivityParViewController.h"
#include "foundation/ui/HUDView.h"
#include "platform/kits/KitSettings.h"
#include "servicedouble/SampleActivityLedger.h"
#include "servicedouble/SamplePayments.h"

#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

using namespace rwa;
using namespace rwa::test;

namespace {

// Requests are counted and looked up under these bare paths, while a scripted reply is installed
// with "/v5" in front, as in primary.on("POST", "/v5" + kPayment, ...).
const std::string kPayment = "/Payment/ActivityPayment";
const std::string kDetail = "/Activity/GetActivitydetailJson";

// Drives the payment screen from the first tap to the recorded outcome. The kit, the AppState and
// the notification history are shared state that outlives a single loop pass, so tests that run
// several cases in one body put back what they touched before the next case.
class PaymentTest : public MineFixture {
protected:
    void SetUp() override
    {
        MineFixture::SetUp();
        // The tests lean on this activity's price: the "0.50" shown to the member becomes an
        // amount of 50 in the charge, counted in hundredths.
        paid = dbl::samplePaidActivities().front(); // "0.50"
    }

    PaymentKitDriver& kit() { return kits().payment; }
    AppState& app() { return *AppState::shared(); }

    // The three fields are filled before the push, so the screen already has them when it is
    // shown. The charge travels as text, which lets a test hand in values that are not numbers.
    ActivityParViewController* open(qint64 id, const QString& charge, const QString& title = QStringLiteral("周末烘焙体验课"))
    {
        auto* screen = new ActivityParViewController();
        screen->activitiNumber = id;
        screen->paystr = charge;
        screen->titlestr = title;
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    ActivityParViewController* openPaid() { return open(paid.id, QString::fromUtf8(paid.charge), QString::fromUtf8(paid.title)); }

    // The member confirms; the charge's reply has been handled when this returns.
    void confirm(ActivityParViewController* screen)
    {
        // The count is taken before the click, so the wait is for one request more than before and
        // earlier requests do not satisfy it. A failed ASSERT_TRUE leaves this helper only; the
        // calling test runs on.
        const size_t before = count(kPayment);
        userClick(screen->confirmBuyBtn());
        ASSERT_TRUE(waitRequests(kPayment, before + 1));
        settle();
    }

    // The HUDs on view with their pictures: "text|picture".
    QStringList huds()
    {
        QStringList out;
        // Hidden HUDs are skipped, so a HUD that still exists but has been dismissed does not
        // count as seen. A visible one gives an entry such as "支付成功|success.png".
        for (HUDView* hud : HUDView::allIn(window.get()))
            if (hud->isVisible()) out << hud->text() + u'|' + hud->iconName();
        return out;
    }
    int systemMessageCounts() const
    {
        // Counts over the whole recorded history, so a test with several cases has to call
        // clearHistory() before each one or earlier successes are added in. Every matching
        // notification must also carry the value 1.
        int n = 0;
        for (const Notification& note : NotificationCenter::defaultCenter().history()) {
            if (note.name != QLatin1String("SystemMessageCount")) continue;
            EXPECT_EQ(note.userInfo, (QVariantMap{{QStringLiteral("SystemMessageCount"), 1}}));
            ++n;
        }
        return n;
    }
    // Reads the ledger through world, so world has to be fetched again after the sample data is
    // reloaded.
    bool joined() const { return world->area<dbl::ActivityLedger>()->joined(me, paid.id); }
    QString scheme() const { return KitSettings::value(KitSettings::PaymentScheme); }

    // The provider settles the last charge the kit was given, as a payment app would.
    bool providerSettlesLastCharge()
    {
        // False means that no charge reached the kit or that the provider's answer was not 200.
        // The request is built here and passed straight to the registered handler, without the
        // client or its kit taking part.
        if (kit().charges().isEmpty()) return false;
        const QVariantMap charge = kit().charges().last().toMap();
        dbl::Request settle;
        settle.method = "POST";
        settle.path = dbl::kSettlePath;
        settle.form.emplace("id", charge.value(QStringLiteral("id")).toString().toStdString());
        const dbl::Reply reply = primary.handlerFor("POST", dbl::kSettlePath)(settle);
        return reply.status == 200;
    }
    // The payment app returns to the client: the same hand-over as `rwa_app --open-url`.
    void paymentAppReturns(const QString& result)
    {
        // The scheme comes from the kit settings, so the URL matches the one the client is
        // configured for. A result of "cancel" is handed over as the scheme followed by
        // "://pay?result=cancel".
        QString error;
        ASSERT_TRUE(shell::takeHandOver(
            window.get(), {QStringLiteral("--open-url"), scheme() + QStringLiteral("://pay?result=") + result}, &error))
            << qPrintable(error);
        settle();
    }
    // Waits for the confirmation's reply when one went out.
    void awaitConfirmation(size_t before)
    {
        // The outcome of this wait is dropped on purpose: when no confirmation goes out it ends
        // after its limit without failing, and the caller judges by the count. The caller must
        // take "before" ahead of the payment, or a quick confirmation is missed.
        waitFor([&] { return count(kDetail) > before; }, 3000);
        waitIdle();
    }
    QPushButton* sheetButton(const char* name)
    {
        // Null stands both for no sheet on view and for a sheet without that button, so a check
        // for null before the click covers the two.
        QWidget* sheet = kit().paymentSheet();
        return sheet ? sheet->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }

    dbl::SamplePaidActivity paid{};
};

// ---- the screen ----------------------------------------------------------------------------

TEST_F(PaymentTest, TheScreenShowsTheActivityAndReadsTheChargeAsADecimal)
{
    // A readable charge keeps its own writing, so "0.50" stays "0.50" and is not shortened, while
    // zero in any of these forms shows as "0". Empty text, letters, a negative number and 1e999,
    // which is beyond the range of a double, all read as 0.
    const struct {
        const char* charge;
        const char* shown;
    } cases[] = {
        {"0.50", "消费：0.50元"}, {"30", "消费：30元"}, {"50", "消费：50元"}, {"0", "消费：0元"},     {"0.00", "消费：0元"},
        {"", "消费：0元"},        {"abc", "消费：0元"}, {"-5", "消费：0元"},  {"1e999", "消费：0元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charge);
        ActivityParViewController* screen = open(paid.id, QString::fromUtf8(c.charge), QStringLiteral("湖畔徒步交友"));
        EXPECT_EQ(screen->consumeLabel()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("湖畔徒步交友"));
        EXPECT_EQ(screen->explainLabel()->text(), QStringLiteral("说明：参加"));
        EXPECT_EQ(screen->title(), QStringLiteral("活动支付方式"));
        // Takes the screen off again so that screens do not pile up on the stack from case to
        // case.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PaymentTest, TheChosenChannelIsWhatTheRequestCarries)
{
    const struct {
        const char* what;
        // The taps are made in order and the last one decides: {2, 0} chooses wx and then goes
        // back to upacp. An empty list checks the channel that is chosen before any tap.
        std::vector<int> taps; // channel tags; 0 the upacp button
        const char* payWay;
    } cases[] = {
        {"no channel tapped", {}, "upacp"},
        {"alipay", {1}, "alipay"},
        {"wx", {2}, "wx"},
        {"bfb", {3}, "bfb"},
        {"wx, then back to upacp", {2, 0}, "upacp"},
        {"the chosen one tapped again", {1, 1}, "alipay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActivityParViewController* screen = openPaid();
        for (int tag : c.taps) {
            userClick(screen->channelButton(tag));
            settle(3);
        }
        // One red border, on the chosen button.
        for (int tag : {0, 1, 2, 3}) {
            QPushButton* b = screen->channelButton(tag);
            // The button the screen reports as chosen must be red and the other three clear, so a
            // border left behind on an earlier choice fails here.
            EXPECT_EQ(b->property("rwaBorderColor").toString(), b == screen->currentSelectPayBtn() ? "red" : "clear") << tag;
        }
        // Drops the requests of earlier cases and of opening the screen, so the single request
        // expected below belongs to this confirmation.
        primary.clearRequests();
        confirm(screen);
        const auto sent = requests(kPayment);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        // The whole set of keys is compared, so an additional form field fails the test as much as
        // a missing one.
        EXPECT_EQ(keysOf(sent[0].form), (std::set<std::string>{"memberID", "ActivityID", "payWay"}));
        EXPECT_EQ(sent[0].param("memberID"), std::to_string(me));
        EXPECT_EQ(sent[0].param("ActivityID"), std::to_string(paid.id));
        EXPECT_EQ(sent[0].param("payWay"), c.payWay);
        // Moves the virtual clock past the one-second pop delay, so that no pop is pending when
        // the next case opens its screen. The "bfb" charge is refused and leaves its screen up,
        // which is why the stack is then set back to base explicitly.
        clock.advance(3000);
        settle();
        nav->setViewControllers({base}, false);
        settle();
        // The kit's record of charges and the payOnclick flag would otherwise carry over into the
        // next case.
        kit().reset();
        app().payOnclick = false;
    }
}

TEST_F(PaymentTest, ARefusedChargeShowsItsTextAndHandsNothingToTheKit)
{
    ActivityParViewController* screen = openPaid();
    // The QPointer turns null if the screen is deleted, so the check after the clock has moved
    // fails cleanly before the raw pointer is used again.
    QPointer<ActivityParViewController> alive(screen);
    userClick(screen->channelButton(3)); // the sample provider does not take "bfb"
    confirm(screen);
    EXPECT_TRUE(huds().contains(QStringLiteral("百度钱包暂不可用，请选择其他支付方式|error.png")))
        << qPrintable(huds().join(u','));
    EXPECT_TRUE(kit().charges().isEmpty());
    EXPECT_FALSE(app().payOnclick);
    // Three seconds is well past the delay after which a successful charge makes the screen leave,
    // so a pop wrongly scheduled by the refusal would show up here.
    clock.advance(3000);
    settle();
    ASSERT_TRUE(alive);
    EXPECT_EQ(nav->topViewController(), screen) << "the screen stays";
    EXPECT_TRUE(screen->confirmBuyBtn()->isEnabled());

    // Another channel goes through; the member has not answered the kit yet.
    kit().setShowsSheet(true);
    userClick(screen->channelButton(2));
    confirm(screen);
    // One charge, not two: the refused attempt must not have left anything with the kit.
    ASSERT_EQ(kit().charges().size(), 1);
    const QVariantMap charge = kit().charges().first().toMap();
    EXPECT_EQ(charge.value(QStringLiteral("channel")).toString(), QStringLiteral("wx"));
    EXPECT_EQ(charge.value(QStringLiteral("amount")).toInt(), 50);
    // The flag and the activity id are set once a charge has gone to the kit. After the refusal
    // above the flag was still clear.
    EXPECT_TRUE(app().payOnclick);
    EXPECT_EQ(app().payActivityID, paid.id);
}

TEST_F(PaymentTest, UnreadableOrFailedPaymentRepliesHandNothingToTheKit)
{
    // A hanging reply keeps the request open until releaseHung() is called, so the client has to
    // give up by its own timeout.
    dbl::Reply hang = dbl::Reply::json("{}");
    hang.hang = true;
    const struct {
        const char* what;
        std::optional<dbl::Reply> reply; // none: the connection is refused
        QString hud;                     // the error HUD the member sees
        qint64 waitMs = 0;               // virtual time the reply needs
    } cases[] = {
        {"bare text", dbl::Reply::text("ok"), "支付失败|error.png"},
        {"a list", dbl::Reply::json("[1,2]"), "支付失败|error.png"},
        {"success without a charge", dbl::Reply::json(R"({"success":true})"), "支付失败|error.png"},
        {"success with a charge text", dbl::Reply::json(R"({"success":true,"charge":"ch_1"})"), "支付失败|error.png"},
        {"success with a charge list", dbl::Reply::json(R"({"success":true,"charge":[{"id":"ch_1"}]})"), "支付失败|error.png"},
        {"success with a null charge", dbl::Reply::json(R"({"success":true,"charge":null})"), "支付失败|error.png"},
        {"refused without a text", dbl::Reply::json(R"({"success":false})"), "支付失败|error.png"},
        {"truncated JSON", dbl::Reply::json(R"({"success":true,"charge":{"id")"), "支付失败|error.png"},
        {"HTTP 500", dbl::Reply::json(R"({"success":true,"charge":{"id":"x"}})", 500), "网络异常|error.png"},
        {"no answer", hang, "请求超时|error.png", 15000},
        // The client moves to the backup host without a word (refused there too).
        {"refused connection", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each override replaces the one from the case before. The refused case points both client
        // addresses at unused ports, so the backup host cannot answer either; it stands last, as
        // the client is not pointed back afterwards.
        if (c.reply) primary.on("POST", "/v5" + kPayment, *c.reply);
        else
            pointClientAt(qs("http://127.0.0.1:") + QString::number(dbl::ServiceDouble::unusedPort()),
                          qs("http://127.0.0.1:") + QString::number(dbl::ServiceDouble::unusedPort()));
        ActivityParViewController* screen = openPaid();
        userClick(screen->confirmBuyBtn());
        // The request must have arrived before the clock moves, so that the 15000 ms of virtual
        // time count against a request that is waiting. With a refused connection nothing reaches
        // the double, so there is no arrival to wait for.
        if (c.reply) ASSERT_TRUE(waitFor([&] { return count(kPayment) >= 1; }));
        if (c.waitMs) clock.advance(c.waitMs);
        waitIdle();
        settle();
        // An empty text does not mean that no HUD may be shown; it only rules out the payment
        // failure HUD. In the HTTP 500 case the body holds a well-formed charge, yet the status
        // decides and the network error is expected.
        if (c.hud.isEmpty()) EXPECT_FALSE(huds().contains(QStringLiteral("支付失败|error.png")));
        else EXPECT_TRUE(huds().contains(c.hud)) << qPrintable(huds().join(u','));
        EXPECT_TRUE(kit().charges().isEmpty());
        EXPECT_FALSE(app().payOnclick);
        // The id is still at 0, since it is set when a charge goes to the kit and none did in
        // these cases.
        EXPECT_EQ(app().payActivityID, 0);
        // The waiting HUD went, the screen stays, confirming works again.
        EXPECT_FALSE(hudShown());
        clock.advance(3000);
        settle();
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_TRUE(screen->confirmBuyBtn()->isEnabled());
        // Ends the hanging reply before the next case, and clearing the requests makes the "at
        // least one" wait above start from zero again.
        primary.releaseHung();
        primary.clearRequests();
        nav->setViewControllers({base}, false);
        settle();
    }
}

TEST_F(PaymentTest, TheScreenLeavesOneSecondAfterTheChargeWentToTheKit)
{
    kit().setShowsSheet(true); // the member has not answered the kit yet
    ActivityParViewController* screen = openPaid();
    QPointer<ActivityParViewController> alive(screen);
    confirm(screen);
    ASSERT_EQ(kit().charges().size(), 1);
    ASSERT_NE(kit().paymentSheet(), nullptr);
    EXPECT_TRUE(app().payOnclick);
    // The button stays disabled while the charge is with the kit, so a second tap during the
    // remaining second cannot ask for another charge.
    EXPECT_FALSE(screen->confirmBuyBtn()->isEnabled());
    // The delay is tested at its edge: one millisecond short of it the screen is still on top, and
    // the one millisecond added next takes it away.
    clock.advance(ActivityParViewController::kPopDelayMs - 1);
    settle(3);
    EXPECT_EQ(nav->topViewController(), screen);
    clock.advance(1);
    settle(3);
    EXPECT_EQ(nav->topViewController(), base);
    // The member answers the kit after the screen has gone.
    userClick(sheetButton("paymentPay"));
    // The confirmation goes out although the screen has been popped, so handling a result must not
    // depend on the screen still being there.
    ASSERT_TRUE(waitFor([&] { return count(kDetail) >= 1; }));
    waitIdle();
    EXPECT_TRUE(huds().contains(QStringLiteral("支付成功|success.png"))) << qPrintable(huds().join(u','));
    EXPECT_EQ(systemMessageCounts(), 1);
}

TEST_F(PaymentTest, EscapeLeavesTheSheetUpWhileItsPaymentIsUnderWay)
{
    dbl::Reply hang = dbl::Reply::json("{}");
    hang.hang = true;
    // With the settlement left unanswered, the payment stays under way for as long as the test
    // needs.
    primary.on("POST", dbl::kSettlePath, hang);
    kit().setShowsSheet(true);
    ActivityParViewController* screen = openPaid();
    confirm(screen);
    ASSERT_NE(sheetButton("paymentPay"), nullptr);
    userClick(sheetButton("paymentPay"));
    // Escape is pressed only after the settlement request has arrived. Pressed earlier, it could
    // meet a sheet that is still waiting for the member, where it counts as a cancel.
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(dbl::kSettlePath).size() == 1; }));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    settle();
    EXPECT_NE(kit().paymentSheet(), nullptr) << "a payment under way is not cancelled";
    EXPECT_EQ(nav->topViewController(), screen) << "nor does the screen under it go back";
    EXPECT_FALSE(toastTexts().contains(QStringLiteral("支付已取消")));
    // Ends the open settlement request, which would otherwise still be hanging when the test is
    // over.
    primary.releaseHung();
}

// ---- results -------------------------------------------------------------------------------

TEST_F(PaymentTest, ASuccessByEitherRoadCountsOnlyOnceTheServiceConfirmsIt)
{
    enum class Road { Completion, ReturnUrl };
    const struct {
        const char* what;
        Road road;
        // Settling at the provider is what joins the member, so this value is also what joined()
        // must give at the end. The kit's own word for success does not change it.
        bool settled; // the provider settled the charge
        QString hud;
        // The number of SystemMessageCount notifications expected: one for a confirmed success,
        // none when the service does not confirm.
        int posted;
    } cases[] = {
        {"the kit pays on its sheet", Road::Completion, true, "支付成功|success.png", 1},
        {"the kit says success with nothing settled", Road::Completion, false, "支付未确认|error.png", 0},
        {"the payment app returns after settling", Road::ReturnUrl, true, "支付成功|success.png", 1},
        {"a forged return URL, nothing settled", Road::ReturnUrl, false, "支付未确认|error.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case joins the member, and the service refuses a charge for an activity
        // already joined, so the later cases need a new ledger. After that world is fetched again
        // for joined(), and the member signs in anew.
        primary.loadSampleData(primary.root() + "/img"); // a fresh ledger
        world = primary.sampleWorld();
        signInSample();
        kit().reset();
        NotificationCenter::defaultCenter().clearHistory();
        if (c.road == Road::Completion) {
            // Settling needs the sheet, because its pay button posts the settlement. The scripted
            // "success" reports the result with no settlement made, which is how the two are told
            // apart.
            if (c.settled) kit().setShowsSheet(true);
            else kit().setNextResult(QStringLiteral("success"));
        } else {
            kit().setShowsSheet(true); // the sheet stands for the payment app, which answers by URL
        }
        ActivityParViewController* screen = openPaid();
        // Taken before confirming, because the scripted kit can report success at once and the
        // confirmation may then be under way before confirm() returns.
        const size_t asked = count(kDetail);
        confirm(screen);
        ASSERT_EQ(kit().charges().size(), 1);
        if (c.road == Road::Completion && c.settled) {
            ASSERT_NE(sheetButton("paymentPay"), nullptr);
            userClick(sheetButton("paymentPay"));
        }
        if (c.road == Road::ReturnUrl) {
            // The provider settles before the return URL is handed over, so the member has already
            // joined when the client asks the service.
            if (c.settled) ASSERT_TRUE(providerSettlesLastCharge());
            paymentAppReturns(QStringLiteral("success"));
        }
        awaitConfirmation(asked);
        settle();
        ASSERT_GT(count(kDetail), asked) << "the service was asked";
        // The latest request is the confirmation. It must name both the activity and the member,
        // since the answer is about this member having joined.
        const dbl::Request ask = requests(kDetail).back();
        EXPECT_EQ(ask.method, "GET");
        EXPECT_EQ(ask.param("id"), std::to_string(paid.id));
        EXPECT_EQ(ask.param("memberId"), std::to_string(me));
        EXPECT_TRUE(huds().contains(c.hud)) << qPrintable(huds().join(u','));
        EXPECT_FALSE(huds().contains(QStringLiteral("支付成功|success.png")) && c.posted == 0);
        EXPECT_EQ(systemMessageCounts(), c.posted);
        EXPECT_EQ(joined(), c.settled);
        // After a success the flag is cleared by either road, even when the service does not
        // confirm it.
        EXPECT_FALSE(app().payOnclick);
        clock.advance(3000);
        settle();
        // A sheet still on view is deleted, so the next case cannot find it through
        // paymentSheet().
        if (QWidget* sheet = kit().paymentSheet()) delete sheet;
        nav->setViewControllers({base}, false);
        settle();
    }
}

TEST_F(PaymentTest, CancelFailAndKitErrorsByEitherRoad)
{
    enum class Road { Sheet, Escape, Scripted, ReturnUrl };
    const struct {
        const char* what;
        Road road;
        const char* answer;   // the sheet's button, the scripted result, or the URL's result
        // Only the scripted case fills this in. Its text must reach the member unchanged in the
        // toast, in place of the general failure text.
        PaymentError error;   // a scripted error
        QString hud;          // "" none
        QString toast;        // "" none
        // Cancelling on the sheet leaves the flag true, while a return URL with "cancel" leaves it
        // false. The two roads also speak differently: a toast for the completion, a HUD for the
        // URL.
        bool payOnclickAfter; // a result with an error through the completion leaves it set
    } cases[] = {
        {"cancel on the kit's sheet", Road::Sheet, "paymentCancel", {}, {}, "支付已取消", true},
        {"Escape over the kit's sheet", Road::Escape, "", {}, {}, "支付已取消", true},
        {"fail on the kit's sheet", Road::Sheet, "paymentFail", {}, {}, "支付失败", true},
        {"a kit error",
         Road::Scripted,
         "fail",
         {42, QStringLiteral("渠道维护中，请稍后再试")},
         {},
         "渠道维护中，请稍后再试",
         true},
        {"the payment app returns cancelled", Road::ReturnUrl, "cancel", {}, "取消订单|success.png", {}, false},
        {"the payment app returns failed", Road::ReturnUrl, "fail", {}, "支付失败|error.png", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit().reset();
        NotificationCenter::defaultCenter().clearHistory();
        // Toasts from the case before would otherwise be taken for this one's, as two cases in a
        // row expect the same text.
        clearToasts();
        if (c.road == Road::Scripted) kit().setNextResult(QString::fromUtf8(c.answer), c.error);
        else kit().setShowsSheet(true);
        ActivityParViewController* screen = openPaid();
        confirm(screen);
        ASSERT_EQ(kit().charges().size(), 1);
        if (c.road == Road::Sheet) {
            ASSERT_NE(sheetButton(c.answer), nullptr);
            userClick(sheetButton(c.answer));
        } else if (c.road == Road::Escape) {
            ASSERT_NE(kit().paymentSheet(), nullptr);
            // The key goes to the main window's handle, so the sheet has to take it before the
            // screen underneath does. The check on the top screen below fails if Escape also
            // navigates back.
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        } else if (c.road == Road::ReturnUrl) {
            paymentAppReturns(QString::fromUtf8(c.answer));
        }
        settle();
        EXPECT_EQ(nav->topViewController(), screen) << "the screen under the sheet stays until its own time";
        if (!c.hud.isEmpty()) EXPECT_TRUE(huds().contains(c.hud)) << qPrintable(huds().join(u','));
        if (!c.toast.isEmpty()) {
            expectToastsAt(window.get(), c.toast, Application::mainScreenSize().height() / 1.21);
        }
        EXPECT_EQ(kit().paymentSheet(), nullptr);
        EXPECT_EQ(app().payOnclick, c.payOnclickAfter);
        EXPECT_EQ(systemMessageCounts(), 0);
        EXPECT_FALSE(joined());
        // The requests are not cleared between the cases, so zero here means that none of the
        // cases so far asked the service.
        EXPECT_EQ(count(kDetail), 0u) << "nothing to confirm";
        EXPECT_FALSE(huds().contains(QStringLiteral("支付成功|success.png")));
        clock.advance(3000);
        settle();
        nav->setViewControllers({base}, false);
        settle();
    }
}

// Every case reports success through the return URL, so the kit's result is the same throughout
// and the service's answer alone decides. It counts only as a JSON object with a true activityPay
// and a good status: the text "false", a list around the object and a 500 with true inside all
// leave the payment unconfirmed.
TEST_F(PaymentTest, TheConfirmationsOwnFailuresCountNothing)
{
    dbl::Reply hang = dbl::Reply::json("{}");
    hang.hang = true;
    const struct {
        const char* what;
        dbl::Reply reply;
        qint64 waitMs = 0;
    } cases[] = {
        {"not joined", dbl::Reply::json(R"({"activityPay":false,"activityDetail":{"ID":"9101"}})")},
        {"joined as text", dbl::Reply::json(R"({"activityPay":"false"})")},
        {"no object", dbl::Reply::json(R"([{"activityPay":true}])")},
        {"bare text", dbl::Reply::text("true")},
        {"HTTP 500", dbl::Reply::json(R"({"activityPay":true})", 500)},
        {"no answer", hang, 15000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit().reset();
        kit().setShowsSheet(true); // the payment app answers by its return URL
        NotificationCenter::defaultCenter().clearHistory();
        ActivityParViewController* screen = openPaid();
        confirm(screen);
        // Installed after confirm(), so that the scripted reply meets the confirmation and not a
        // request made while the screen opens.
        primary.on("GET", "/v5" + kDetail, c.reply);
        paymentAppReturns(QStringLiteral("success"));
        ASSERT_TRUE(waitFor([&] { return count(kDetail) >= 1; }));
        if (c.waitMs) clock.advance(c.waitMs);
        waitIdle();
        EXPECT_TRUE(huds().contains(QStringLiteral("支付未确认|error.png"))) << qPrintable(huds().join(u',')) << count(kDetail);
        EXPECT_EQ(systemMessageCounts(), 0);
        primary.releaseHung();
        primary.clearRequests();
        // The scripted reply is taken away so that it does not outlive its case, and the cleared
        // requests let the next wait start from zero.
        primary.remove("GET", "/v5" + kDetail);
        clock.advance(3000);
        settle();
        nav->setViewControllers({base}, false);
        settle();
    }
}

// ---- the service double's payment area ------------------------------------------------------

TEST_F(PaymentTest, TheServiceMakesChargesOnlyForTheSignedInMemberAndAnOpenPaidActivity)
{
    // The second sample activity is marked as joined for the last case. The first one stays
    // unjoined, which the check at the end of the test relies on.
    world->area<dbl::ActivityLedger>()->markJoined(me, dbl::samplePaidActivities().at(1).id);
    const QString mine = QString::number(me);
    const struct {
        const char* what;
        QVariantMap params;
        QString refusal; // empty: a charge is made
    } cases[] = {
        {"for oneself", {{"memberID", mine}, {"ActivityID", paid.id}, {"payWay", "alipay"}}, {}},
        {"for another member", {{"memberID", "20001"}, {"ActivityID", paid.id}, {"payWay", "alipay"}}, "无权为其他会员支付"},
        {"an unknown channel", {{"memberID", mine}, {"ActivityID", paid.id}, {"payWay", "applepay"}}, "不支持的支付方式"},
        {"no activity id", {{"memberID", mine}, {"ActivityID", "abc"}, {"payWay", "wx"}}, "活动不存在"},
        {"an unknown activity", {{"memberID", mine}, {"ActivityID", 424242}, {"payWay", "wx"}}, "活动不存在"},
        {"an activity joined before",
         {{"memberID", mine}, {"ActivityID", dbl::samplePaidActivities().at(1).id}, {"payWay", "wx"}},
         "您已参加该活动"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallRecord r;
        // The call is made directly, without the screen, because the screen fills in its own
        // member and channel and could not send these combinations.
        CKHttpCommunicate::createRequest(QStringLiteral("/Payment/ActivityPayment"), c.params, 0, r.success(), r.failure());
        ASSERT_TRUE(waitCalls(r, 1));
        // A refusal is still a successful call at this level. It shows in the body, where
        // "success" is false and "charge" holds the reason as text; for a charge that was made,
        // the same key holds an object.
        ASSERT_EQ(r.successes, 1);
        const QVariantMap reply = r.reply.toMap();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(reply.value(QStringLiteral("success")), QVariant(true));
            const QVariantMap charge = reply.value(QStringLiteral("charge")).toMap();
            EXPECT_EQ(charge.value(QStringLiteral("amount")).toInt(), 50);
            EXPECT_EQ(charge.value(QStringLiteral("paid")), QVariant(false));
            // The service's own settlement address has to pass the check of the local sheet, or
            // its pay button could not settle the charge.
            EXPECT_TRUE(LocalPaymentKit::settlementAllowed(QUrl(charge.value(QStringLiteral("settle_url")).toString())));
        } else {
            EXPECT_EQ(reply.value(QStringLiteral("success")), QVariant(false));
            EXPECT_EQ(reply.value(QStringLiteral("charge")).toString(), c.refusal);
        }
    }
    EXPECT_FALSE(joined()) << "a charge alone joins nobody";
}

// ---- the kit's local form --------------------------------------------------------------------

TEST_F(PaymentTest, TheLocalSheetSettlesOnlyAtAnAllowedAddress)
{
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:1/provider/charges/pay", true},
        {"http://localhost:8/p", true},
        {"https://pay.example.com/settle", true},
        {"http://pay.example.com/settle", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/x", false},
        {"", false},
        {"/provider/charges/pay", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalPaymentKit::settlementAllowed(QUrl(QString::fromUtf8(c.address), QUrl::StrictMode)), c.allowed)
            << c.address;

    // A charge whose settlement address is not allowed fails on "pay", and nothing is posted.
    kit().setShowsSheet(true);
    // The completions append by reference, and the whole list is compared afterwards. A completion
    // called twice gives two entries and fails, which a single stored result would hide.
    QStringList results;
    const QString root = qs(primary.root());
    const QVariantMap charge{{"id", "ch_x"}, {"amount", 50}, {"channel", "wx"}, {"settle_url", "file:///tmp/x"}};
    kit().createPayment(charge, scheme(), [&](const QString& r, const PaymentError&) { results << r; });
    settle();
    QWidget* sheet = kit().paymentSheet();
    ASSERT_NE(sheet, nullptr);
    // The amount is in hundredths, so 50 reads as ¥0.50, and the channel "wx" appears under the
    // name the member knows.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("paymentAmount"))->text(), QStringLiteral("¥0.50"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("paymentChannel"))->text(), QStringLiteral("微信支付"));
    userClick(sheetButton("paymentPay"));
    settle();
    EXPECT_EQ(results, QStringList{QStringLiteral("fail")});

    // An unknown charge at the stand-in is not paid.
    results.clear();
    const QVariantMap unknown{{"id", "ch_unknown"}, {"amount", 50}, {"settle_url", root + QString::fromLatin1(dbl::kSettlePath)}};
    kit().createPayment(unknown, scheme(), [&](const QString& r, const PaymentError&) { results << r; });
    settle();
    userClick(sheetButton("paymentPay"));
    // This result depends on an answer over the network and has to be waited for. The turned-down
    // address above failed without a request, so settling the event loop was enough there.
    ASSERT_TRUE(waitFor([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QStringList{QStringLiteral("fail")});

    // A provider that took the payment and dropped the connection before answering is not
    // asked to settle it a second time; the payment fails.
    results.clear();
    CuttingServer provider(true);
    const QVariantMap dropped{{"id", "ch_dropped"}, {"amount", 50}, {"settle_url", provider.root() + QStringLiteral("/pay")}};
    kit().createPayment(dropped, scheme(), [&](const QString& r, const PaymentError&) { results << r; });
    settle();
    userClick(sheetButton("paymentPay"));
    ASSERT_TRUE(waitFor([&] { return !results.isEmpty(); }));
    // Keeps the event loop running a little after the first result, so that a repeated post or a
    // second completion has time to show before both are counted.
    processEvents(20);
    EXPECT_EQ(results, QStringList{QStringLiteral("fail")});
    EXPECT_EQ(provider.requests(), 1) << "the settlement was posted again";
}

} // namespace
