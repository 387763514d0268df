// The run command's `--open <class>` shows a screen over the signed-in member's tabs as
// the app itself shows it: the registration steps are whole pages presented over the
// tabs (no tab bar in sight), other screens go on the selected tab's stack.
#include "tests/support/SignedInTabsFixture.h"
#include "tests/support/UserInput.h"

#include "app/OpenedScreen.h"
#include "app/TabBarController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/LoginViewController.h"
#include "features/browse/AimLookViewController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/browse/GuestIdentity.h"
#include "features/dating/MemberViewController.h"
#include "features/profile/RequirementViewController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "servicedouble/SampleGuest.h"
#include "servicedouble/SampleWorld.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

class OpenScreenTest : public SignedInTabsFixture {
protected:
    void SetUp() override
    {
        SignedInTabsFixture::SetUp();
        tabs = new TabBarController();
        window->setRootViewController(tabs);
        settle();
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

// A registration step, the launch advertisement, the landing screen and the login screen
// are whole pages the app presents or makes the window's root: opened by name, each fills the window over the
// tabs, which no tab's stack takes.
TEST_F(OpenScreenTest, AWholePageFillsTheWindowWithNoTabBarInSight)
{
    ASSERT_TRUE(tabBarInSight());
    const struct {
        const char* name;
        bool backLeaves; // the login screen's back button presents the landing screen instead
    } pages[] = {{"RegisterViewController", true}, {"PhotoViewController", true},  {"RadioViewController", true},
                 {"PresentViewController", true},  {"EmailViewController", true},  {"ContentViewController", true},
                 {"GuideViewController", true},    {"LoginViewController", false}, {"RWAGuideViewController", false}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        ViewController* screen = ScreenRegistry::create(QString::fromLatin1(page.name));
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
        auto* back = screen->view()->findChild<QPushButton*>(QStringLiteral("backButton"));
        if (back && page.backLeaves) userClick(back);
        else screen->dismissViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(tabBarInSight()) << "the tabs are as they were under the page";
        for (ViewController* tab : tabs->viewControllers())
            if (auto* nav = qobject_cast<NavigationController*>(tab)) EXPECT_EQ(nav->viewControllers().size(), 1);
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

// A screen pushed on a tab's stack has the whole window below its bar: the tab bar goes
// as it comes, and comes back when the member goes back to the tab's own screen. Those
// whose page is timed (the profile of another member, the photo viewer, the meeting
// place) time it while they are on view.
TEST_F(OpenScreenTest, APushedScreenHidesTheTabBarAndTimesItsPageWhileOnView)
{
    const struct {
        const char* className;
        QString page;
    } cases[] = {
        {"LookFilesViewController", QStringLiteral("会员资料")},
        {"ImageBrowserController", QStringLiteral("查看图片")},
        {"MapViewController", QStringLiteral("约会地点显示")},
        {"RequirementViewController", QString()},
    };
    auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
    ASSERT_TRUE(nav);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        ASSERT_TRUE(tabBarInSight());
        kits().stats.clear();
        ViewController* screen = ScreenRegistry::create(QString::fromLatin1(c.className));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(showOpenedScreen(tabs, screen));
        settle();
        ASSERT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(tabBarInSight());
        if (!c.page.isEmpty()) EXPECT_TRUE(kits().stats.isPageOpen(c.page));
        nav->popToRootViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(tabBarInSight());
        if (!c.page.isEmpty()) {
            EXPECT_FALSE(kits().stats.isPageOpen(c.page));
            int begun = 0;
            for (const LocalUsageStats::Record& r : kits().stats.records())
                if (r.kind == LocalUsageStats::Record::PageBegin && r.name == c.page) ++begun;
            EXPECT_EQ(begun, 1) << "one page view a visit";
        }
    }
}

// A screen of another area is made by its class name with what its opener sets: the
// properties its class declares, of a type they take; anything else makes no screen.
TEST_F(OpenScreenTest, AScreenMadeByNameGetsItsDeclaredPropertiesOrIsNotMade)
{
    std::unique_ptr<ViewController> made(ScreenRegistry::create(QStringLiteral("LookFilesViewController"),
                                                                {{QStringLiteral("ToMemberID"), qint64(5100123)},
                                                                 {QStringLiteral("isOther"), true},
                                                                 {QStringLiteral("isDimss"), true},
                                                                 {QStringLiteral("index"), 3},
                                                                 {QStringLiteral("Page"), QStringLiteral("Consider")}}));
    auto* profile = qobject_cast<LookFilesViewController*>(made.get());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->ToMemberID, 5100123);
    EXPECT_TRUE(profile->isOther);
    EXPECT_TRUE(profile->isDimss);
    EXPECT_FALSE(profile->isChang);
    EXPECT_EQ(profile->index, 3);
    EXPECT_EQ(profile->Page, QStringLiteral("Consider"));

    std::unique_ptr<ViewController> editor(
        ScreenRegistry::create(QStringLiteral("RequirementViewController"), {{QStringLiteral("isChange"), true}}));
    auto* criteria = qobject_cast<RequirementViewController*>(editor.get());
    ASSERT_TRUE(criteria);
    EXPECT_TRUE(criteria->isChange);
    EXPECT_FALSE(criteria->isDimss);

    const struct {
        const char* what;
        const char* className;
        QVariantMap properties;
    } refused[] = {
        {"a misspelt property", "LookFilesViewController", {{QStringLiteral("ToMemberId"), 7}}},
        {"a property the class does not declare", "RequirementViewController", {{QStringLiteral("isOther"), true}}},
        {"a value of a type the property does not take",
         "LookFilesViewController",
         {{QStringLiteral("ToMemberID"), QVariantMap{{QStringLiteral("id"), 7}}}}},
        {"an unknown class", "NoSuchViewController", {}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenRegistry::create(QString::fromLatin1(c.className), c.properties), nullptr);
    }
}

// The guest entry, guest browsing, the choice after a first social sign-in (and the two
// screens it leads to) and the QR reader come in a stack with the app's pink bar presented over the tabs, as their openers
// present them (a member never sees the tab bar under them); the back item, clicked in the
// window, and Escape each leave the screen for the tabs, which are as they were.
TEST_F(OpenScreenTest, PresentedScreensComeInThePinkStackAndBackLeavesThem)
{
    ASSERT_TRUE(tabBarInSight());
    for (const char* name : {"TakeAimViewController", "AimLookViewController", "ChooseUserViewController", "BindViewController",
                             "MeansViewController", "BarcodeViewController"}) {
        for (const bool byEscape : {false, true}) {
            SCOPED_TRACE(std::string(name) + (byEscape ? ", Escape" : ", back item"));
            ViewController* screen = ScreenRegistry::create(QString::fromLatin1(name));
            ASSERT_TRUE(screen);
            QPointer<ViewController> shown(screen);
            ASSERT_TRUE(showOpenedScreen(tabs, screen));
            settle();
            auto* stack = qobject_cast<ATNavigationController*>(tabs->presentedViewController());
            ASSERT_TRUE(stack);
            EXPECT_EQ(stack->viewControllers(), QList<ViewController*>{screen});
            EXPECT_EQ(stack->navigationBar()->barTintColor(), QColor("#f7aaa5"));
            EXPECT_FALSE(tabBarInSight());
            auto* back = screen->view()->window()->findChild<QPushButton*>(QStringLiteral("backBBI"));
            ASSERT_TRUE(back);
            ASSERT_TRUE(back->isVisible());
            if (byEscape) QTest::keyClick(windowOf(back), Qt::Key_Escape);
            else userClick(back);
            settle();
            EXPECT_EQ(tabs->presentedViewController(), nullptr);
            EXPECT_TRUE(shown.isNull()) << "the screen is gone with its stack";
            EXPECT_TRUE(tabBarInSight()) << "the tabs are as they were under it";
            for (ViewController* tab : tabs->viewControllers())
                if (auto* nav = qobject_cast<NavigationController*>(tab)) EXPECT_EQ(nav->viewControllers().size(), 1);
        }
    }
}

// Guest browsing opened by name is for a guest identity, as the entry gives it: its list
// and its passes name the guest, so "没兴趣", clicked in the window, is taken.
TEST_F(OpenScreenTest, GuestBrowsingOpenedByNamePassesForAGuestIdentity)
{
    primary.loadSampleData(primary.root() + "/img");
    AppState::shared()->AFNetWork = true;
    auto* browsing = qobject_cast<AimLookViewController*>(ScreenRegistry::create(QStringLiteral("AimLookViewController")));
    ASSERT_TRUE(browsing);
    ASSERT_TRUE(showOpenedScreen(tabs, browsing));
    settle();
    ASSERT_TRUE(waitFor([&] { return !browsing->loadingCover(); }));
    ASSERT_TRUE(browsing->hasMemberOnView());
    const auto lists = primary.requestsTo("/v5/Dating/GetMYMMatch");
    ASSERT_EQ(lists.size(), 1u);
    const std::string key = lists.front().param("DeviceToken");
    EXPECT_EQ(qs(key), guestIdentity::deviceToken());
    EXPECT_EQ(lists.front().param("Sex"), "false");

    const long long onView = browsing->member.MemberID();
    const QString title = browsing->title();
    auto* pass = browsing->view()->findChild<QPushButton*>(QStringLiteral("noImgView"));
    ASSERT_TRUE(pass);
    userClick(pass);
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo("/v5/Dating/DeleteMYMMatchMember").empty(); }));
    settle();
    const auto passes = primary.requestsTo("/v5/Dating/DeleteMYMMatchMember");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes.front().param("DeviceToken"), key);
    EXPECT_EQ(passes.front().param("Sex"), "false");
    EXPECT_EQ(dbl::sampleGuestPasses(*primary.sampleWorld(), key), std::vector<long long>{onView});
    EXPECT_NE(browsing->title(), title) << "the next member is on view";
}

// The follow-up after a date comes in a stack of its own, as the app presents it; its
// "关闭", clicked in the window, leaves it for the tabs.
TEST_F(OpenScreenTest, TheDateFollowUpComesInItsOwnStackAndCloseLeavesIt)
{
    auto* followUp = qobject_cast<MemberViewController*>(ScreenRegistry::create(QStringLiteral("MemberViewController")));
    ASSERT_TRUE(followUp);
    QPointer<ViewController> shown(followUp);
    ASSERT_TRUE(showOpenedScreen(tabs, followUp));
    settle();
    auto* stack = qobject_cast<NavigationController*>(tabs->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers(), QList<ViewController*>{followUp});
    EXPECT_FALSE(tabBarInSight());
    ASSERT_TRUE(followUp->closeItem());
    ASSERT_TRUE(followUp->closeItem()->isVisible());
    userClick(followUp->closeItem());
    settle();
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(tabBarInSight());
}

// The password reset comes as the login screen shows it: in a stack of its own under the
// title "修改密码", covering the whole window (no tab bar in sight); its back item, clicked
// in the window, presents a login screen over it, and the tabs stay as they were.
TEST_F(OpenScreenTest, ThePasswordResetComesInItsOwnStackWithNoTabBarInSight)
{
    ASSERT_TRUE(tabBarInSight());
    auto* tabStack = qobject_cast<NavigationController*>(tabs->selectedViewController());
    ASSERT_TRUE(tabStack);
    const qsizetype onTab = tabStack->viewControllers().size();
    auto* reset =
        qobject_cast<ForgetPasswordViewController*>(ScreenRegistry::create(QStringLiteral("ForgetPasswordViewController")));
    ASSERT_TRUE(reset);
    ASSERT_TRUE(showOpenedScreen(tabs, reset));
    settle();
    auto* stack = qobject_cast<ATNavigationController*>(tabs->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers(), QList<ViewController*>{reset});
    EXPECT_EQ(tabStack->viewControllers().size(), onTab);
    EXPECT_EQ(stack->navigationBar()->titleLabel()->text(), QStringLiteral("修改密码"));
    EXPECT_FALSE(tabBarInSight());
    const QPoint corner(window->width() - 2, window->height() - 2);
    QWidget* under = window->childAt(corner);
    EXPECT_TRUE(under == stack->view() || stack->view()->isAncestorOf(under));
    ASSERT_TRUE(reset->backBBI()->isVisible());
    userClick(reset->backBBI());
    settle();
    auto* loginStack = qobject_cast<NavigationController*>(stack->presentedViewController());
    ASSERT_TRUE(loginStack);
    EXPECT_TRUE(qobject_cast<LoginViewController*>(loginStack->topViewController()));
    EXPECT_FALSE(tabBarInSight());
}

// A tab's root opened by name selects its tab, and the tab bar opened by name is the one
// on view: nothing is pushed on a tab's stack, where it would have nothing to leave it by.
TEST_F(OpenScreenTest, ATabRootSelectsItsTabAndTheTabBarIsTheOneOnView)
{
    const QList<ViewController*> roots = tabs->viewControllers();
    ASSERT_GE(roots.size(), 2);
    auto rootOf = [](ViewController* c) {
        auto* nav = qobject_cast<NavigationController*>(c);
        return nav && !nav->viewControllers().isEmpty() ? nav->viewControllers().first() : c;
    };
    for (int i = roots.size() - 1; i >= 0; --i) {
        const QString name = QString::fromUtf8(rootOf(roots[i])->metaObject()->className()).section(QStringLiteral("::"), -1);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(showOpenedScreen(tabs, ScreenRegistry::create(name)));
        settle();
        EXPECT_EQ(tabs->selectedIndex(), i);
        EXPECT_EQ(tabs->presentedViewController(), nullptr);
        for (ViewController* tab : roots)
            if (auto* nav = qobject_cast<NavigationController*>(tab)) EXPECT_EQ(nav->viewControllers().size(), 1);
    }
    const int selected = tabs->selectedIndex();
    ASSERT_TRUE(showOpenedScreen(tabs, ScreenRegistry::create(QStringLiteral("TabBarController"))));
    settle();
    EXPECT_EQ(window->rootViewController(), tabs);
    EXPECT_EQ(tabs->selectedIndex(), selected);
    for (ViewController* tab : roots)
        if (auto* nav = qobject_cast<NavigationController*>(tab)) EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(tabBarInSight());
}
