// The guest entry end to end: the landing screen's "瞄一瞄", the choice of sex, the
// guest identity at the service double ("/Dating/CreateVisitorsMember") through the
// real client, and guest browsing presented for it; offscreen widgets, virtual clock.
#include "tests/support/GuestFixture.h"
#include "tests/support/UserInput.h"

#include "features/browse/GuestIdentity.h"
#include "foundation/api/ServiceConfig.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ViewTags.h"
#include "foundation/ui/RWImageView.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

const std::string kCreate = "/v5/Dating/CreateVisitorsMember";

// The pattern ends in \z because $ would also match before a final line break, and a key followed
// by "\n" would then pass. Just 64 digits 0-9 and a-f are accepted, so an upper-case key fails as
// well.
bool isGuestKey(const QString& key)
{
    return QRegularExpression("^[0-9a-f]{64}\\z").match(key).hasMatch();
}

} // namespace

class GuestEntryTest : public GuestFixture {
protected:
    // Taps "下一步" and waits until the request (if one goes) has been answered and handled.
    void tapNext(TakeAimViewController* aim, bool expectRequest = true)
    {
        // Counted before the tap, so a request from an earlier tap cannot end the wait. When the
        // restart test taps a second time, this is 1 and the wait lasts until there are 2.
        const size_t before = primary.requestsTo(kCreate).size();
        rwa::test::userClick(aim->nextBtn());
        if (!expectRequest) {
            processEvents(5);
            return;
        }
        // The request is awaited before the indicator, which may still be off just after the tap;
        // waiting for it first could end before anything was sent. A failed ASSERT returns from
        // this helper, not from the test, so the callers check the request count or the browsing
        // screen themselves.
        ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kCreate).size() > before; }));
        ASSERT_TRUE(waitFor([&] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
        processEvents(5);
    }
};

TEST_F(GuestEntryTest, TheScreenLoadsDimmedWithItsBackgroundAndTitle)
{
    TakeAimViewController* aim = openEntry();
    ASSERT_TRUE(aim);
    EXPECT_EQ(aim->title(), "选择性别");
    EXPECT_EQ(aim->appdele, AppState::shared());
    auto* background = qobject_cast<RWImageView*>(viewWithTag(aim->view(), 1111));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->contentMode(), RWImageView::ScaleAspectFill);
    EXPECT_FALSE(background->image().isNull());
    EXPECT_EQ(tagOf(aim->xbnanBtn()), 111);
    EXPECT_NE(tagOf(aim->xbnvBtn()), 111);
    EXPECT_NE(tagOf(aim->xbnvBtn()), 0);
    // Four widgets are checked, a pair for each sex, since a choice lights and dims them in pairs.
    // The casts give the braced list a single element type.
    for (QWidget* v : {static_cast<QWidget*>(aim->xbnanBtn()), static_cast<QWidget*>(aim->man()),
                       static_cast<QWidget*>(aim->xbnvBtn()), static_cast<QWidget*>(aim->woman())})
        EXPECT_DOUBLE_EQ(TakeAimViewController::alphaOf(v), 0.5) << v->objectName().toStdString();
    EXPECT_EQ(aim->xbnSelectBtn(), nullptr);
    EXPECT_TRUE(kits().stats.isPageOpen("选择性别"));
}

TEST_F(GuestEntryTest, ChoosingASexLightsItAndDimsTheOther)
{
    TakeAimViewController* aim = openEntry();
    ASSERT_TRUE(aim);
    struct Step {
        const char* name;
        QPushButton* tap;
        QPushButton* chosen;
    };
    // The steps run on one screen, so their order matters: each one after the first starts from
    // the choice the step before left. The third taps the lit button again, which must not switch
    // it off.
    const Step steps[] = {
        {"a man", aim->xbnanBtn(), aim->xbnanBtn()},
        {"a woman after a man", aim->xbnvBtn(), aim->xbnvBtn()},
        {"the chosen again changes nothing", aim->xbnvBtn(), aim->xbnvBtn()},
        {"back to a man", aim->xbnanBtn(), aim->xbnanBtn()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        rwa::test::userClick(s.tap);
        EXPECT_EQ(aim->xbnSelectBtn(), s.chosen);
        // With a man chosen, the man's pair must be at 1.0 and the woman's at 0.5; with a woman,
        // the other way round. All four are read after each tap, so a pair left lit by the step
        // before is found.
        const bool man = s.chosen == aim->xbnanBtn();
        EXPECT_DOUBLE_EQ(TakeAimViewController::alphaOf(aim->xbnanBtn()), man ? 1.0 : 0.5);
        EXPECT_DOUBLE_EQ(TakeAimViewController::alphaOf(aim->man()), man ? 1.0 : 0.5);
        EXPECT_DOUBLE_EQ(TakeAimViewController::alphaOf(aim->xbnvBtn()), man ? 0.5 : 1.0);
        EXPECT_DOUBLE_EQ(TakeAimViewController::alphaOf(aim->woman()), man ? 0.5 : 1.0);
    }
}

TEST_F(GuestEntryTest, NextWithoutAChoiceAsksForOneAndSendsNothing)
{
    TakeAimViewController* aim = openEntry();
    ASSERT_TRUE(aim);
    tapNext(aim, /*expectRequest=*/false);
    EXPECT_TRUE(primary.requestsTo(kCreate).empty());
    const auto shown = toasts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().first, "请选择您的性别");
    // 667 is the window height, and 667 / 1.25 = 533.6. The tolerance of 1.0 leaves room for
    // rounding to whole pixels.
    EXPECT_NEAR(shown.front().second, 667 / 1.25, 1.0);
    EXPECT_EQ(browsingOver(aim), nullptr);
}

TEST_F(GuestEntryTest, TheGuestIdentityCarriesItsFiveFieldsAndOpensBrowsingForIt)
{
    struct Case {
        const char* name;
        bool woman;
        QByteArray token;    // empty: the device has none
        bool registrationId; // the push service has registered the device
        QString sex;
    };
    // The first token is 32 bytes long and the second 6, so the keys sent have 64 and 12 digits.
    // The bytes are written here in upper-case hex, but the key is expected in lower case, for
    // example "deadbeef00ff". The last case leaves the key to be made on the device.
    const Case cases[] = {
        {"a man with a push token", false,
         QByteArray::fromHex("0AB1C2D3E4F5061728394A5B6C7D8E9F00112233445566778899AABBCCDDEEFF"), true, "false"},
        {"a woman with a push token, no registration id yet", true, QByteArray::fromHex("DEADBEEF00FF"), false, "true"},
        {"a man without a push token", false, {}, false, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and landing screen for each case, so nothing presented in the case before
        // is still up. The fixture's guide is set too, because the case ends by dismissing through
        // it.
        newWindow();
        guide = new GuideViewController();
        window->setRootViewController(guide);
        // The reset comes first, or the id of the first case could still be there in the next two,
        // which expect an empty one.
        kits().push.reset();
        if (c.registrationId) kits().push.simulateRegistrationId("reg-guest-7");
        AppState::shared()->deviceToken11 = c.token;
        kits().stats.clear();
        primary.clearRequests();

        TakeAimViewController* aim = openEntry();
        ASSERT_TRUE(aim);
        rwa::test::userClick(c.woman ? aim->xbnvBtn() : aim->xbnanBtn());
        tapNext(aim);

        const auto reqs = primary.requestsTo(kCreate);
        ASSERT_EQ(reqs.size(), 1u);
        const dbl::Request& r = reqs.front();
        EXPECT_EQ(r.method, "POST");
        // Comparing the whole set of names finds an extra field as well as a missing one.
        // RegistrationID is in it even for the cases whose value is empty.
        EXPECT_EQ(formKeys(r), (std::set<std::string>{"Sex", "RegistrationID", "DeviceToken", "DeviceInfo", "AppVersion"}));
        EXPECT_EQ(qs(r.param("Sex")), c.sex);
        EXPECT_EQ(qs(r.param("RegistrationID")), c.registrationId ? "reg-guest-7" : "");
        // The key as the service received it. Browsing and its list request are compared with
        // this, which also works when the key is made on the device and cannot be known
        // beforehand.
        const QString key = qs(r.param("DeviceToken"));
        if (c.token.isEmpty()) {
            EXPECT_TRUE(isGuestKey(key)) << key.toStdString();
        } else {
            EXPECT_EQ(key, QString::fromLatin1(c.token.toHex()));
            EXPECT_EQ(key, key.toLower());
        }
        EXPECT_NE(key, "(null)");
        EXPECT_TRUE(qs(r.param("DeviceInfo")).startsWith("iOS "));
        EXPECT_TRUE(qs(r.param("DeviceInfo")).endsWith(" " + QSysInfo::productVersion()));
        EXPECT_EQ(qs(r.param("AppVersion")), ServiceConfig::shortVersion());

        // Guest browsing for the values sent, in its own stack, animated.
        AimLookViewController* browsing = browsingOver(aim);
        ASSERT_TRUE(browsing);
        EXPECT_EQ(browsing->Sex, c.sex);
        EXPECT_EQ(browsing->DeviceToken, key);
        auto* nav = browsing->navigationController();
        ASSERT_TRUE(nav);
        EXPECT_TRUE(nav->lastPresentationAnimated());
        EXPECT_EQ(qobject_cast<ATNavigationController*>(nav)->navigationBar()->barTintColor(), QColor("#f7aaa5"));
        EXPECT_TRUE(kits().stats.eventLabels().contains("Onclick 瞄一瞄注册成功"));
        // ... which asks for its list with the same identity.
        ASSERT_TRUE(waitForListAnswer(browsing));
        const auto lists = primary.requestsTo("/v5/Dating/GetMYMMatch");
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(qs(lists.front().param("DeviceToken")), key);
        EXPECT_EQ(qs(lists.front().param("Sex")), c.sex);
        guide->dismissViewControllerAnimated(false);
        processEvents(2);
    }
}

TEST_F(GuestEntryTest, WithoutATokenTheInstallKeyIsMadeOnceAndKeptAcrossARestart)
{
    // An empty token is what makes the identity fall back to the stored key; a token left here
    // would be returned instead.
    AppState::shared()->deviceToken11.clear();
    const QString first = guestIdentity::deviceToken();
    EXPECT_TRUE(isGuestKey(first));
    EXPECT_EQ(guestIdentity::deviceToken(), first);
    // A new launch reads the stored key.
    UserDefaults::standard().synchronize();
    // synchronize must come before reload, since the key has to be written out before it can be
    // read back. A key kept in memory alone would come back different here.
    UserDefaults::standard().reload();
    EXPECT_EQ(guestIdentity::deviceToken(), first);

    // Sent as the guest identity, again and again.
    TakeAimViewController* aim = openEntry();
    ASSERT_TRUE(aim);
    rwa::test::userClick(aim->xbnvBtn());
    tapNext(aim);
    AimLookViewController* browsing = browsingOver(aim);
    ASSERT_TRUE(browsing);
    ASSERT_TRUE(waitForListAnswer(browsing));
    browsing->goBackAction();
    processEvents(2);
    // The sex is not chosen again: the entry keeps it while browsing is open. Requests are not
    // cleared in between, so both taps are counted below.
    tapNext(aim);
    const auto reqs = primary.requestsTo(kCreate);
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto& r : reqs) EXPECT_EQ(qs(r.param("DeviceToken")), first);

    // Another installation gets a key of its own: two devices without a token are two guests.
    UserDefaults::standard().resetForTesting();
    const QString other = guestIdentity::deviceToken();
    EXPECT_TRUE(isGuestKey(other));
    EXPECT_NE(other, first);

    // A stored value that is not a key (a damaged store) is replaced by a new key.
    UserDefaults::standard().setObject(guestIdentity::installKeyName(), "(null)");
    const QString mended = guestIdentity::deviceToken();
    EXPECT_TRUE(isGuestKey(mended));
    // So is a key with a line break after it: the key is never sent with it.
    UserDefaults::standard().setObject(guestIdentity::installKeyName(), mended + QStringLiteral("\n"));
    const QString again = guestIdentity::deviceToken();
    EXPECT_TRUE(isGuestKey(again));
    EXPECT_FALSE(again.contains(QLatin1Char('\n')));

    // Once the system gives a token, the token is the key.
    AppState::shared()->deviceToken11 = QByteArray::fromHex("00ff10");
    // The stored key is passed over now. The bytes 00, ff and 10 give two digits each, so the
    // leading zero byte is kept in the text.
    EXPECT_EQ(guestIdentity::deviceToken(), "00ff10");
}

TEST_F(GuestEntryTest, ARefusedOrFailedIdentityKeepsTheScreen)
{
    struct Case {
        const char* name;
        Reply reply;
        bool unreachable;
        QString toast; // the refusal's message, shown at H / 1.21
        const char* event;
    };
    // A refusal has "Status" false, as a boolean or as the text "false", and both must show the
    // server's message. The last two cases have an event to check instead of a toast. The reply of
    // the very last is not installed, because the client is pointed away from the double.
    const Case cases[] = {
        {"refused", Reply::json(R"({"Status":false,"Message":"访客创建失败"})"), false, "访客创建失败", nullptr},
        {"refused as text", Reply::json(R"({"Status":"false","Message":"请稍后再试"})"), false, "请稍后再试", nullptr},
        {"server error", Reply::json(R"({"Message":"boom"})", 500), false, "", "Onclick 瞄一瞄注册异常"},
        {"refused connection", Reply::json("{}"), true, "", "Onclick 瞄一瞄注册异常"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unreachable)
            pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                          QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
        else primary.on("POST", kCreate, c.reply);
        kits().stats.clear();
        TakeAimViewController* aim = openEntry();
        ASSERT_TRUE(aim);
        rwa::test::userClick(aim->xbnanBtn());
        rwa::test::userClick(aim->nextBtn());
        if (c.unreachable) {
            // No request reaches the double in this case, so the logged event is the sign that the
            // failure was handled.
            ASSERT_TRUE(waitFor([&] { return kits().stats.eventLabels().contains(c.event); }));
        } else {
            ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kCreate).empty(); }));
            ASSERT_TRUE(waitFor([&] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
        }
        processEvents(5);
        EXPECT_EQ(browsingOver(aim), nullptr);
        EXPECT_FALSE(kits().stats.eventLabels().contains("Onclick 瞄一瞄注册成功"));
        if (!c.toast.isEmpty()) {
            const auto shown = toasts();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.front().first, c.toast);
            // 667 / 1.21 = 551.2, about 18 away from the 533.6 of the missing-choice toast, so a
            // tolerance of 1.0 keeps the two positions apart.
            EXPECT_NEAR(shown.front().second, 667 / 1.21, 1.0);
        }
        if (c.event) EXPECT_TRUE(kits().stats.eventLabels().contains(c.event));
        guide->dismissViewControllerAnimated(false);
        // Lets this case's toast run its time on the virtual clock; a case with a message expects
        // to find exactly one.
        clock.advance(5000);
        processEvents(3);
        // Ended before the client points back: a re-send to the closed backup host that
        // failed later would move the client to the backup host in the next case.
        ASSERT_TRUE(waitForNoCallUnderWay());
        primary.clearRequests();
        pointClientAt(qs(primary.root()), qs(backup.root()));
    }
}

TEST_F(GuestEntryTest, BackItemsAndLeavingBrowsingReturnToTheLanding)
{
    // The entry's own back item.
    TakeAimViewController* aim = openEntry();
    ASSERT_TRUE(aim);
    rwa::test::userClick(aim->backBBI());
    processEvents(2);
    EXPECT_EQ(guide->presentedViewController(), nullptr);
    EXPECT_FALSE(kits().stats.isPageOpen("选择性别"));

    // Browsing's back item shows the sex choice again, the choice kept, the guest flag cleared.
    QPointer<TakeAimViewController> entry = openEntry();
    ASSERT_TRUE(entry);
    rwa::test::userClick(entry->xbnvBtn());
    tapNext(entry);
    // QPointer turns null when its object is deleted, so a check after a dismissal does not read a
    // dangling pointer.
    QPointer<AimLookViewController> browsing = browsingOver(entry);
    ASSERT_TRUE(browsing);
    ASSERT_TRUE(waitForListAnswer(browsing));
    EXPECT_TRUE(AppState::shared()->miaoyimiao);
    // The member taps the back item once browsing has slid in over the entry.
    clock.advance(ViewController::kPresentationMs);
    processEvents(2);
    ASSERT_TRUE(QRect(QPoint(0, 0), window->size()).contains(rectInWindow(browsing->backBBI())));
    rwa::test::userClick(browsing->backBBI());
    processEvents(2);
    EXPECT_EQ(browsingOver(entry), nullptr);
    EXPECT_FALSE(AppState::shared()->miaoyimiao);
    // The kept choice is also what lets the next tap on "下一步" send a request without another
    // choice.
    EXPECT_EQ(entry->xbnSelectBtn(), entry->xbnvBtn());
    EXPECT_TRUE(entry->isOnScreen());

    // "takeaimViewcontroller" (left with "立即登录") closes the entry too.
    tapNext(entry);
    browsing = browsingOver(entry);
    ASSERT_TRUE(browsing);
    ASSERT_TRUE(waitForListAnswer(browsing));
    // The test posts the notification itself instead of going through the prompt. Entry and
    // browsing both lie over the landing, so nothing presented there means that both are closed.
    NotificationCenter::defaultCenter().post("takeaimViewcontroller");
    processEvents(2);
    EXPECT_EQ(guide->presentedViewController(), nullptr);
    EXPECT_TRUE(guide->isOnScreen());
}
