// The invitation block of an information page: the member's code from the service,
// the friend's phone number checked before anything is sent, the invitation and the
// page's pop once the service took it.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownToasts.h"

#include "features/activities/ASViewController.h"
#include "features/activities/FreeDatingCell.h"
#include "foundation/api/ServiceConfig.h"
#include "servicedouble/SamplePayments.h"

#include <QTest>

using namespace rwa;
using namespace rwa::test;

namespace {

// Written without the "/v5" that is put in front when a reply is set on the double. The request
// counts use the short form.
const std::string kCode = "/Personal/CreateInviteCode";
const std::string kSend = "/Personal/SendInviteCode";

class InviteTest : public MineFixture {
protected:
    // An information page on the stack with the block at its foot, its code loaded.
    FreeDatingCell* openBlock()
    {
        // Called again after each accepted invitation, since the pop takes the page and its cell
        // away. Cells from an earlier call must not be used after that.
        page = new ASViewController();
        page->title1 = QStringLiteral("使用流程");
        page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?");
        nav->pushViewController(page, false);
        settle();
        FreeDatingCell* cell = page->addInvitationBlock();
        // Counted before the load, so a second call waits for its own request and is not satisfied
        // by an earlier one.
        const size_t before = count(kCode);
        page->loadFreeDating();
        EXPECT_TRUE(waitRequests(kCode, before + 1));
        // The page's load HUD goes once the page is in.
        waitFor([this] { return !page || HUDView::allIn(page->view()).isEmpty(); }, 30000);
        settle();
        return cell;
    }
    // The member types the number and taps the button.
    void invite(FreeDatingCell* cell, const QString& phone)
    {
        userClick(cell->textfiled());
        // After a refusal the page and the old number are still there, and typing would add to it.
        cell->textfiled()->clear();
        QTest::keyClicks(cell->textfiled(), phone);
        userClick(cell->commitButton());
        settle();
    }
    // The toast's place is the screen height divided by 1.35, which is about 494 on a screen 667
    // high.
    void toastAt135(const QString& text) { expectToastsAt(window.get(), text, Application::mainScreenSize().height() / 1.35); }

    // Turns null when the page is deleted, so the waits and checks can tell a page that has gone
    // from one that stays.
    QPointer<ASViewController> page;
};

TEST_F(InviteTest, TheBlockShowsTheMembersCode)
{
    FreeDatingCell* cell = openBlock();
    const auto asked = requests(kCode);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_TRUE(asked[0].query.empty() && asked[0].form.empty()) << "no parameters";
    EXPECT_EQ(cell->title()->text(), qs(dbl::sampleInviteCode(me)));
    EXPECT_EQ(cell->title()->objectName(), QStringLiteral("title"));
    EXPECT_EQ(cell->textfiled()->objectName(), QStringLiteral("textfiled"));
}

TEST_F(InviteTest, OnlyElevenDigitsBeginning13Or15Or18AreSent)
{
    // Covers ten and twelve digits, eleven digits with another beginning (12, 14, 16, 17, 19),
    // eleven characters with a letter, and a leading space, which is not trimmed away.
    const struct {
        const char* phone;
        bool sent;
    } cases[] = {
        {"1381234567", false},   {"138123456789", false}, {"12812345678", false},
        {"14812345678", false},  {"16812345678", false},  {"17812345678", false},
        {"19812345678", false},  {"1381234567a", false},  {"", false},
        {" 13812345678", false}, {"13812345678", true},   {"15812345678", true},
        {"18812345678", true},
    };
    FreeDatingCell* cell = openBlock();
    // The number of invitations that should have reached the service so far. It grows only in
    // accepted cases, so a refused number sent late shows up as a surplus in the next comparison.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        clearToasts();
        invite(cell, QString::fromUtf8(c.phone));
        if (!c.sent) {
            toastAt135(QStringLiteral("请输入有效的手机号码"));
            // Gives a request sent by mistake time to arrive before the count is compared.
            settle();
            EXPECT_EQ(count(kSend), sent) << "nothing is sent";
            continue;
        }
        ASSERT_TRUE(waitRequests(kSend, ++sent));
        EXPECT_EQ(count(kSend), sent) << "a refused number was sent";
        const dbl::Request r = requests(kSend).back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"memberId", "inviteCode", "phone"}));
        EXPECT_EQ(r.param("memberId"), std::to_string(me));
        EXPECT_EQ(r.param("inviteCode"), dbl::sampleInviteCode(me));
        EXPECT_EQ(r.param("phone"), c.phone);
        // The service took it: its text, and the page goes.
        toastAt135(QStringLiteral("邀请已发送"));
        // The page goes within this second of virtual time, so the base screen must be on top
        // afterwards.
        clock.advance(1000);
        settle();
        EXPECT_EQ(nav->topViewController(), base);
        // The old cell went with its page, so the next number needs a new block.
        cell = openBlock();
    }
}

TEST_F(InviteTest, ARefusalShowsTheServicesTextAndThePageStays)
{
    // Only the first case relies on the double's own answer, so it has to come first: replies set
    // later are never taken back. The number 1 shows its text but does not count as success, and a
    // success text under HTTP 500 does not either.
    const struct {
        const char* what;
        std::optional<dbl::Reply> reply; // none: the double's own answer
        const char* toast;               // nullptr: none of the screen's own
    } cases[] = {
        {"a number invited before", std::nullopt, "该号码已被邀请"},
        {"success as a number", dbl::Reply::json(R"({"success":1,"info":"已处理"})"), "已处理"},
        {"success text 0", dbl::Reply::json(R"({"success":"0","info":"邀请失败"})"), "邀请失败"},
        {"no object", dbl::Reply::json(R"(["1"])"), nullptr},
        {"HTTP 500", dbl::Reply::json(R"({"success":"1","info":"x"})", 500), nullptr},
    };
    FreeDatingCell* cell = openBlock();
    // This first invitation is accepted, which makes the double refuse the same number in the
    // first case. The accepted page pops, so the block is opened again.
    invite(cell, QStringLiteral("13812345678"));
    ASSERT_TRUE(waitRequests(kSend, 1));
    clock.advance(1000);
    settle();
    cell = openBlock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearToasts();
        if (c.reply) primary.on("POST", "/v5" + kSend, *c.reply);
        const size_t before = count(kSend);
        invite(cell, QStringLiteral("13812345678"));
        ASSERT_TRUE(waitRequests(kSend, before + 1));
        if (c.toast) toastAt135(QString::fromUtf8(c.toast));
        else EXPECT_TRUE(toastTexts().isEmpty()) << qPrintable(toastTexts().join(u','));
        // The same second that pops the page after a success. Without it a wrong pop would go
        // unseen.
        clock.advance(1000);
        settle();
        ASSERT_TRUE(page);
        EXPECT_EQ(nav->topViewController(), page.data()) << "the page stays";
    }
}

} // namespace
