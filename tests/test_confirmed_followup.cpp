// The follow-up after a date end to end: presented as the tab bar presents it, its
// load, the chat with the adviser, the call, the report of being home safely and
// "关闭", through the real API client against the service double and the virtual clock.
#include "tests/support/ConfirmedFixture.h"
#include "tests/support/UserInput.h"
#include "tests/support/HudsGone.h"

#include "features/dating/MemberViewController.h"
#include "features/messages/ChattingViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/LineSpacingLabel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"

#include <QPushButton>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {


// Drives the follow-up screen from outside: a test scripts the service double's replies, presents
// the screen as a modal with its own navigation stack, then clicks and moves the virtual clock.
// The reply has to be scripted before present(), because presenting starts the load. waitLoaded()
// comes before a test touches the chat, call or home button, since these depend on an accepted
// reply. Each present() refills the shared screen and stack, and closing is judged by whether root
// still holds a presented controller.
const std::string kFollow = "/Dating/GetMemberFollow";
const std::string kHome = "/Dating/DatingHome";

// The name carries markup so that the greeting and the chat title show whether it is taken
// literally. The adviser's id is sent as a string although the chat later holds it as a number. An
// empty image stands for an adviser without a photo.
std::string followReply(const QString& image = "/photos/adviser.png")
{
    return jsonText(QJsonObject{{"Status", true},
                                {"DatingAdviserID", "10005"},
                                {"displayName", "<i>阿杰</i>"},
                                {"DatingAdviserImg", image},
                                {"csTelephone", "400-820-5200"}});
}

} // namespace

class FollowUpTest : public ConfirmedFixture {
protected:
    // The number and name are set before the controller is presented, so they are in place when
    // the load starts. A second call replaces both pointers, which is why the tests that loop see
    // the earlier modal closed first.
    MemberViewController* present(const QString& datingNo = "5301", const QString& adviserName = {})
    {
        screen = new MemberViewController();
        screen->setDatingNo(datingNo);
        screen->DatingAdviserName = adviserName;
        stack = ATNavigationController::createAppNavigationController(screen);
        root->presentViewController(stack, false);
        processEvents(3);
        return screen;
    }

    // homeButton() stays null until an accepted reply has laid the screen out, so its appearance
    // marks the end of the load.
    void waitLoaded()
    {
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return screen->homeButton() != nullptr;
        }));
    }

    // Asks about the modal as a whole: a chat pushed on top of the follow-up still counts as
    // presented.
    bool presented() const { return root->presentedViewController() != nullptr; }

    // QPointer turns null by itself if the screen is destroyed after closing; stack is a plain
    // pointer and is used while the modal is up.
    QPointer<MemberViewController> screen;
    NavigationController* stack = nullptr;
};

// The expected positions are worked out for a view 375 points wide and 667 high.
TEST_F(FollowUpTest, LoadsTheFollowUpAndLaysItOut)
{
    primary.on("GET", v5(kFollow), Reply::json(followReply()));
    present();
    EXPECT_EQ(screen->title(), "会员跟进");
    ASSERT_TRUE(waitRequests(kFollow, 1));
    dbl::Request r = primary.requestsTo(v5(kFollow)).at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.param("MemberID"), "10000");
    EXPECT_EQ(r.param("DatingNo"), "5301");
    waitLoaded();
    EXPECT_EQ(screen->DatingAdviserID, "10005");
    // With Qt's automatic format detection the tags in the name would turn into italics; plain
    // text keeps them as characters.
    EXPECT_EQ(screen->greetingLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(screen->greetingLabel()->text(),
              "   你好<i>阿杰</i>！我们很关心你的每一个约会，请选择以下的选项告诉我们你的约会情况。");
    // Its lines stand 7 points apart, at (10, 20) in the panel, W - 35 wide.
    auto* greeting = qobject_cast<LineSpacingLabel*>(screen->greetingLabel());
    ASSERT_NE(greeting, nullptr);
    EXPECT_DOUBLE_EQ(greeting->lineSpacing(), 7);
    EXPECT_EQ(greeting->geometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(greeting->width(), 375 - 35);
    // int() drops the fraction, so a text 57.4 points high at a width of 340 is satisfied by a
    // label of 57.
    EXPECT_GE(greeting->height(), int(greeting->textHeightForWidth(375 - 35)));
    EXPECT_EQ(screen->chatButton()->text(), "跟会员专员聊天");
    EXPECT_EQ(screen->callButton()->text(), "打电话给专员");
    EXPECT_EQ(screen->homeButton()->text(), "我已经安全到家");
    // The tops are counted from the bottom edge: 667 - 200 = 467 for the chat button and 667 - 80
    // = 587 for the home button. Both leave 10 points on each side, as 10 + 355 + 10 = 375.
    EXPECT_EQ(screen->chatButton()->geometry(), QRect(10, 667 - 200, 355, 50));
    EXPECT_EQ(screen->homeButton()->geometry(), QRect(10, 667 - 80, 355, 50));
    // 375 / 2 is an integer division, so the left edge is 187 - 60 = 127.
    EXPECT_EQ(screen->adviserPhoto()->geometry(), QRect(375 / 2 - 60, 110, 120, 120));
    // The adviser's name sits in red, centred, above the photo; no reply key fills it.
    auto* name = screen->view()->findChild<QLabel*>("DatingAdviserName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name, screen->adviserNameLabel());
    EXPECT_EQ(name->geometry(), QRect(375 / 2 - 60, 80, 120, 20));
    // QRect::bottom() is top + height - 1, here 80 + 20 - 1 = 99, which lies above the photo's top
    // at 110.
    EXPECT_LT(name->geometry().bottom(), screen->adviserPhoto()->geometry().top());
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(name->alignment(), Qt::AlignCenter);
    EXPECT_EQ(name->font(), systemFontOfSize(17));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(screen->DatingAdviserName.isEmpty());
    EXPECT_TRUE(waitFor([&] { return !primary.requestsTo("/img/photos/adviser.png").empty(); }));
    EXPECT_TRUE(kits().stats.isPageOpen("会员跟进"));
}

TEST_F(FollowUpTest, ChatOpensOnTheFollowUpsStackAndComingBackClosesIt)
{
    primary.on("GET", v5(kFollow), Reply::json(followReply()));
    present();
    waitLoaded();
    rwa::test::userClick(screen->chatButton());
    processEvents(2);
    // Exactly one post is expected, so a tap handled twice would show here.
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("select1"), 1);
    auto* chat = qobject_cast<ChattingViewController*>(stack->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->title(), "<i>阿杰</i>");
    EXPECT_EQ(chat->number, 10005);
    EXPECT_EQ(chat->MCIDNumber, 10005);
    EXPECT_TRUE(presented());

    // Popping brings the follow-up back on top of its stack, and that return is what must dismiss
    // the modal. No close button is tapped.
    stack->popViewControllerAnimated(false);
    processEvents(3);
    EXPECT_FALSE(presented());
}

TEST_F(FollowUpTest, CallGoesToTheDialler)
{
    primary.on("GET", v5(kFollow), Reply::json(followReply()));
    present();
    waitLoaded();
    rwa::test::userClick(screen->callButton());
    processEvents(2);
    clock.flush();
    ASSERT_TRUE(confirmCallTo("400-820-5200"));
    // The recorded calls are compared as a whole list, so a second dial would fail as well.
    EXPECT_EQ(urls.calls(), QList<QUrl>{QUrl("tel:400-820-5200")});
    EXPECT_TRUE(presented());
}

TEST_F(FollowUpTest, OnlyAnAcceptedReportThanksAndCloses)
{
    // Status and the HTTP result both count: the 500 case says Status true and is still a failure.
    // A refusal shows its own message if it has one, while the accepted reply's "ok" gives way to
    // the fixed thanks.
    const struct Case {
        const char* name;
        Reply reply;
        QString toast;
        bool closes;
    } cases[] = {
        {"accepted", Reply::json(R"({"Status":true,"Message":"ok"})"), "谢谢您的反馈", true},
        {"refused with a message", Reply::json(R"({"Status":false,"Message":"请稍后再试"})"), "请稍后再试", false},
        {"refused without a message", Reply::json(R"({"Status":false})"), "发送请求失败", false},
        {"host refused", Reply::json(R"({"Status":true})", 500), "发送请求失败", false},
        {"malformed", Reply::text("oops", "text/html"), "发送请求失败", false},
        {"empty", Reply::text("", "text/plain"), "发送请求失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kFollow), Reply::json(followReply()));
        primary.on("POST", v5(kHome), c.reply);
        present();
        waitLoaded();
        for (int i = 0; i < 3; ++i) rwa::test::userClick(screen->homeButton()); // a triple click reports once
        ASSERT_TRUE(waitRequests(kHome, 1));
        dbl::Request r = primary.requestsTo(v5(kHome)).at(0);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.param("MemberID"), "10000");
        EXPECT_EQ(r.param("DatingNo"), "5301");
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return toastTexts().contains(c.toast);
        })) << toastTexts().join(",").toStdString();
        EXPECT_EQ(primary.requestsTo(v5(kHome)).size(), 1u);
        // An accepted report closes the screen 2000 ms after its toast: at 1999 it still stands,
        // and one more millisecond dismisses it. The other cases pass the same moment and must
        // stay open.
        clock.advance(1999);
        processEvents(2);
        EXPECT_TRUE(presented());
        clock.advance(1);
        processEvents(3);
        EXPECT_EQ(presented(), !c.closes);
        // A refused report leaves the modal up, so it is taken down here to free root for the next
        // present().
        if (presented()) root->dismissViewControllerAnimated(false);
        // Four cases in a row expect the same toast, so one left over from the round before would
        // satisfy the next wait too early.
        clock.advance(6000);
        processEvents(3);
        primary.clearRequests();
    }
}

TEST_F(FollowUpTest, ATimedOutReportLeavesTheScreenOpen)
{
    primary.on("GET", v5(kFollow), Reply::json(followReply()));
    Reply hang = Reply::json(R"({"Status":true})");
    // The held reply would be an accepted one, so the failure seen below can come only from the
    // timeout.
    hang.hang = true;
    primary.on("POST", v5(kHome), hang);
    present();
    waitLoaded();
    rwa::test::userClick(screen->homeButton());
    ASSERT_TRUE(waitRequests(kHome, 1));
    clock.advance(15000);
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return toastTexts().contains("发送请求失败");
    }));
    // 3000 ms goes past the 2000 ms after which an accepted report closes, so a close scheduled by
    // mistake would have happened by now.
    clock.advance(3000);
    processEvents(2);
    EXPECT_TRUE(presented());
    EXPECT_NE(screen->homeButton(), nullptr);
}

TEST_F(FollowUpTest, CloseStandsFromTheStartSoAFailedLoadNeverTrapsTheMember)
{
    for (const FailureCase& c : failureCases(R"({"Status":false,"Message":"本次约会没有跟进"})", "本次约会没有跟进")) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kFollow), c.reply);
        present();
        // Checked before the load is answered: the way out must not depend on any reply.
        ASSERT_NE(screen->closeItem(), nullptr);
        EXPECT_EQ(screen->closeItem()->text(), "关闭");
        ASSERT_TRUE(waitRequests(kFollow, 1));
        if (c.timesOut) clock.advance(15000);
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return hudTexts().contains(c.hud);
        })) << hudTexts().join(",").toStdString();
        EXPECT_EQ(screen->homeButton(), nullptr);
        EXPECT_TRUE(screen->closeItem()->isVisible());
        // The member taps it once the error HUD over the window has gone.
        ASSERT_TRUE(hudsGone(window.get(), clock));
        rwa::test::userClick(screen->closeItem());
        processEvents(3);
        EXPECT_FALSE(presented());
        // A held reply is let go after the screen has closed, so a late answer meets a dismissed
        // screen and nothing stays pending for the next case.
        primary.releaseHung();
        clock.advance(2000);
        processEvents(3);
        primary.clearRequests();
    }
}

TEST_F(FollowUpTest, AnAdviserNameSetByTheOpenerShowsAsPlainText)
{
    primary.on("GET", v5(kFollow), Reply::json(followReply()));
    // The reply also carries a name, 阿杰; the label must keep the opener's and not take that one.
    present("5301", "<b>王专员</b>");
    waitLoaded();
    QLabel* name = screen->adviserNameLabel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "<b>王专员</b>");
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

TEST_F(FollowUpTest, AnEmptyAdviserPhotoShowsThePlaceholder)
{
    primary.on("GET", v5(kFollow), Reply::json(followReply("")));
    present();
    waitLoaded();
    processEvents(5);
    // The reply names no picture to fetch, so an image that is not null must be the placeholder.
    EXPECT_FALSE(screen->adviserPhoto()->image().isNull());
}
