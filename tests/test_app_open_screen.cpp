// The run command's `--open <class>` shows a screen over the signed-in member's tabs as
// the app itself shows it: the registration steps are whole pages presented over the
// tabs (no tab bar in sight), other screens go on the selected tab's stack.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/UserInput.h"

#include "app/OpenedScreen.h"
#include "app/TabBarController.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"

#include <QPushButton>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

class OpenScreenTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        rwa::test::kits().push.reset();
        rwa::test::kits().push.withholdRegistration(true);
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), QStringLiteral("1001"));
        primary.on("GET", "/v5/Member/GetMemberDigitalAngleJson", Reply::json("[{}]"));
        tabs = new TabBarController();
        window->setRootViewController(tabs);
        settle();
    }

    // The screens' loads end and their HUDs and toasts go.
    void settle()
    {
        processEvents(2);
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 5000);
        clock.advance(10000);
        processEvents(2);
    }
    void TearDown() override
    {
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 2000);
        if (window) window->setRootViewController(nullptr);
        processEvents();
        ApiFixture::TearDown();
        AppDelegate::shared()->resetToLaunchValues();
    }

    // Whether a user sees the tab bar: some point of it is the widget on top there.
    bool tabBarInSight() const
    {
        QWidget* bar = tabs->tabBar();
        if (!bar || !bar->isVisible()) return false;
        for (QPoint local : {bar->rect().center(), QPoint(4, bar->height() / 2), QPoint(bar->width() - 4, bar->height() / 2)}) {
            QWidget* under = widgetUnder(bar, local);
            if (under && (under == bar || bar->isAncestorOf(under))) return true;
        }
        return false;
    }

    TabBarController* tabs = nullptr;
};

} // namespace

TEST_F(OpenScreenTest, ARegistrationStepFillsTheWindowWithNoTabBarInSight)
{
    ASSERT_TRUE(tabBarInSight());
    for (const char* name : {"RegisterViewController", "PhotoViewController", "RadioViewController", "PresentViewController",
                             "EmailViewController", "ContentViewController"}) {
        SCOPED_TRACE(name);
        ViewController* screen = ScreenRegistry::create(QString::fromLatin1(name));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(showOpenedScreen(tabs, screen));
        settle();
        EXPECT_EQ(tabs->presentedViewController(), screen);
        EXPECT_EQ(screen->navigationController(), nullptr);
        EXPECT_EQ(QRect(screen->view()->mapTo(window.get(), QPoint(0, 0)), screen->view()->size()), window->rect());
        EXPECT_FALSE(tabBarInSight());
        // The step's pink page is what the window shows where the tab bar was.
        const QPoint corner(window->width() - 2, window->height() - 2);
        QWidget* under = window->childAt(corner);
        EXPECT_TRUE(under == screen->view() || screen->view()->isAncestorOf(under));
        // Step 1's back button leaves it, as it leaves the app's own presentation.
        if (auto* back = screen->view()->findChild<QPushButton*>(QStringLiteral("backButton")))
            userClick(back);
        else
            screen->dismissViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(tabBarInSight()) << "the tabs are as they were under the step";
    }
}

TEST_F(OpenScreenTest, AnyOtherScreenGoesOnTheSelectedTabsStack)
{
    auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
    ASSERT_TRUE(nav);
    ViewController* screen = ScreenRegistry::create(QStringLiteral("TimeOptViewController"));
    ASSERT_TRUE(showOpenedScreen(tabs, screen));
    clock.advance(1000);
    processEvents(2);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_FALSE(showOpenedScreen(nullptr, ScreenRegistry::create(QStringLiteral("TimeOptViewController"))));
    EXPECT_FALSE(showOpenedScreen(tabs, nullptr));
}

// Guest browsing comes in the guest stack presented over the tabs, as its opener presents
// it; its back item, clicked in the window, and Escape each leave it for the tabs.
TEST_F(OpenScreenTest, GuestBrowsingComesInTheGuestStackAndBackLeavesIt)
{
    ASSERT_TRUE(tabBarInSight());
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "back item");
        ViewController* screen = ScreenRegistry::create(QStringLiteral("AimLookViewController"));
        ASSERT_TRUE(screen);
        QPointer<ViewController> shown(screen);
        ASSERT_TRUE(showOpenedScreen(tabs, screen));
        settle();
        auto* stack = qobject_cast<NavigationController*>(tabs->presentedViewController());
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->topViewController(), screen);
        EXPECT_FALSE(tabBarInSight());
        auto* back = screen->view()->window()->findChild<QPushButton*>(QStringLiteral("backBBI"));
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->isVisible());
        if (byEscape)
            QTest::keyClick(windowOf(back), Qt::Key_Escape);
        else
            userClick(back);
        settle();
        EXPECT_EQ(tabs->presentedViewController(), nullptr);
        EXPECT_TRUE(shown.isNull()) << "the screen is gone with its stack";
        EXPECT_TRUE(tabBarInSight()) << "the tabs are as they were under it";
    }
}
