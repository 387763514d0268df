// A new member ends the registration on the tab bar: the sign-in's toast and every
// HUD leave after their time, whatever screens change meanwhile. The member clicks
// through the window; the real API client talks to the service double's sample world.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/account/RadioViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/TableView.h"
#include "servicedouble/SampleWorld.h"

#include <QApplication>

using namespace rwa;
using namespace rwa::test;

namespace {
const std::string kSaveOption = "/v5/Personal/UpdateMemberBaseInfo";
const std::string kCheckLogin = "/v5/Member/CheckLogin";
} // namespace

class NewMemberToastsTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        dbl::SampleAccountRecord r;
        r.phone = "13800000101";
        r.password = "demo1234";
        r.displayName = "新人";
        member = primary.sampleWorld()->accounts().create(r);
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), QVariant::fromValue<qint64>(member.memberId));
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), QString::fromStdString(member.token));
        CKHttpCommunicate::applySessionHeaders();
    }

    // Lets the requests out so far be answered and their replies handled.
    void settle(const std::string& path, size_t n)
    {
        ASSERT_TRUE(waitFor([&] {
            return primary.requestsTo(path).size() >= n && !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
        }));
        processEvents(5);
        clock.flush();
    }

    // The member's registration pages, each answered by a click on the first option,
    // then the age page's "下一步": the last step signs in and shows the tab bar.
    void finishRegistration()
    {
        auto* pages = new RadioViewController();
        root->presentViewController(pages, false);
        clock.flush();
        for (int page = 0; page < 3; ++page) {
            ASSERT_TRUE(waitFor([&] {
                return !pages->dataSource().isEmpty() && pages->tableview()->cellForRow(IndexPath{0, 0});
            })) << "page "
                << page;
            clock.flush();
            userClick(pages->tableview()->cellForRow(IndexPath{0, 0}));
            settle(kSaveOption, size_t(page + 1));
            clock.advance(1000);
        }
        ASSERT_EQ(pages->index(), 3);
        userClick(pages->netxBtn());
        settle(kCheckLogin, 1);
        ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
    }

    dbl::SampleAccountRecord member;
};

// The toast of the last step is there at once, and gone once its 3 s and the fade are
// over, although the tab bar replaced the registration and the member moved between tabs.
TEST_F(NewMemberToastsTest, TheSignInToastLeavesAfterItsTimeAcrossTabChanges)
{
    finishRegistration();
    ASSERT_TRUE(toastTexts(window.get()).contains(QStringLiteral("登录成功")))
        << toastTexts(window.get()).join(u'|').toStdString();

    auto* tabs = qobject_cast<TabBarController*>(window->rootViewController());
    for (int tab : {1, 2, 0}) {
        clock.advance(600);
        if (TabBarItem* item = tabs->tabBarItem(tab)) userClick(item);
        processEvents(2);
    }
    clock.advance(3 * 1000 + Animation::kFrameMs);
    processEvents(2);
    EXPECT_TRUE(toastTexts(window.get()).isEmpty()) << toastTexts(window.get()).join(u'|').toStdString();
    EXPECT_TRUE(window->findChildren<QWidget*>(QStringLiteral("toastView")).isEmpty());
}

// Every timed toast and HUD goes after its time while the window's root is replaced
// under it; a later toast is then the only one on the window.
TEST_F(NewMemberToastsTest, TimedToastsAndHudsLeaveWhenTheRootChangesUnderThem)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        qint64 lifeMs; // shown for this long, then gone
    };
    const double y = Application::mainScreenSize().height() / 1.21;
    const Case cases[] = {
        {"one-line toast", [&] { Alert::showMessage(QStringLiteral("a"), y); }, Alert::kToastDefaultSeconds * 1000},
        {"timed toast", [&] { Alert::showMessage(QStringLiteral("b"), y, 5); }, 5000},
        {"held toast", [&] { Alert::showMessage(QStringLiteral("c"), y, 2, nullptr); }, 2000 + 2000},
        {"success HUD", [&] { HUDHelper::showSuccess(QStringLiteral("d")); }, 1500 + HUDView::kFadeMs},
        {"error HUD", [&] { HUDHelper::showError(QStringLiteral("e")); }, 1500 + HUDView::kFadeMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        clock.advance(10);
        const bool shown = !toastTexts(window.get()).isEmpty() || !HUDView::allIn(window.get()).isEmpty();
        EXPECT_TRUE(shown);
        window->setRootViewController(root = new ViewController());
        clock.advance(c.lifeMs - 100);
        EXPECT_TRUE(!toastTexts(window.get()).isEmpty() || !HUDView::allIn(window.get()).isEmpty());
        clock.advance(100 + Animation::kFrameMs);
        processEvents(2);
        EXPECT_TRUE(toastTexts(window.get()).isEmpty());
        EXPECT_TRUE(HUDView::allIn(window.get()).isEmpty());
    }
}
