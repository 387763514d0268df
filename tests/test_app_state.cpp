// The app-wide state: launch values, the screen code kept by screens as they come
// and go (with real windows, tab bars and presentation), the log-out reset of the
// member fields, the weak push-routing delegates and the login screen on demand.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "app/AppDelegate.h"
#include "features/account/LoginViewController.h"
#include "foundation/api/ServiceConfig.h"
#include "platform/core/Scheduler.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"

using namespace rwa;

namespace {

// The code that stands when no coded screen is on view. CodedScreen writes it on leaving and
// resetToLaunchValues gives the same 5, so a plain ViewController, which writes no code, leaves
// the 5 it finds.
constexpr qint64 kNoScreen = 5;

// A screen that keeps the screen code the way the tab roots do.
class CodedScreen : public ViewController {
public:
    explicit CodedScreen(qint64 code) : m_code(code) {}

protected:
    void viewDidAppear(bool) override { AppState::shared()->AFNetWorkNumber = m_code; }
    // Written without a look at what the state holds now, so the order of the calls matters: if
    // the leaving screen were told after the arriving one, this 5 would overwrite the new screen's
    // code.
    void viewDidDisappear(bool) override { AppState::shared()->AFNetWorkNumber = kNoScreen; }

private:
    qint64 m_code;
};

// A QObject as well as a delegate, so a test can hand the same router in as its own lifetime.
class Router : public QObject, public AppJumeDelegate {
public:
    void networkDidReceiveMessage111(const QVariantMap&) override {}
    void networkDidReceiveMessage222(const QVariantMap&) override {}
};

// Not a QObject, so its end cannot be watched; the tests pass a separate object whose life stands
// for it.
class Chat : public AppJumeDelegate2 {
public:
    void notiChatMessage(const QVariantMap&) override {}
    void notiChatMessage2() override {}
};

// The state under test is one object for the whole process, so each test puts it back both before
// and after itself.
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        AppDelegate::shared()->resetToLaunchValues();
    }
    void TearDown() override
    {
        // Emptied before the reset below, which copies the image root into imgdomain; in the other
        // order a test's address would stay in the state for the next test.
        ServiceConfig::setImageRoot(QString());
        AppDelegate::shared()->setWindow(nullptr);
        AppDelegate::shared()->resetToLaunchValues();
    }
    AppDelegate& app() { return *AppDelegate::shared(); }
    AppState& state() { return *AppState::shared(); }

    VirtualClock clock;
};

} // namespace

// Each field first gets a value that differs from its launch value (3 against 5, 4 against 88), so
// one that the reset misses shows up.
TEST_F(AppStateTest, LaunchValuesAreSetAfresh)
{
    // Set before the reset, which must take imgdomain from here and drop the address the run puts
    // there below.
    ServiceConfig::setImageRoot(QStringLiteral("http://images.test/root"));
    Router router;
    Chat chat;
    // Lives to the end of the test, as the router does, so the null delegates seen after the reset
    // come from the reset and not from an owner's end.
    QObject chatLife;
    // A run's worth of changes.
    state().AFNetWorkNumber = 3;
    state().pushNumber = 4;
    state().datingNoNumber = 1234;
    state().imgdomain = QStringLiteral("http://backup.test/img");
    state().Photo1 = QStringLiteral("/p/1.jpg");
    state().MatchmakerCount = 2;
    state().dic = {{QStringLiteral("validateSatus"), 1}};
    state().activitiChange = true;
    state().stateBackground = 2;
    state().noticeArray = {1, 2, 3, 4};
    state().launchOptionsDic = {{QStringLiteral("PushType"), 16}};
    state().setDelegate(&router, &router);
    state().setDelegate2(&chat, &chatLife);

    app().resetToLaunchValues();

    EXPECT_EQ(state().AFNetWorkNumber, 5);
    EXPECT_EQ(state().pushNumber, 88);
    EXPECT_EQ(state().datingNoNumber, 88);
    EXPECT_EQ(state().imgdomain, QStringLiteral("http://images.test/root")) << "read from the service configuration";
    EXPECT_TRUE(state().Photo1.isEmpty());
    EXPECT_EQ(state().MatchmakerCount, 0);
    EXPECT_TRUE(state().dic.isEmpty());
    EXPECT_FALSE(state().activitiChange);
    EXPECT_EQ(state().stateBackground, 0);
    EXPECT_TRUE(state().noticeArray.isEmpty());
    EXPECT_TRUE(state().launchOptionsDic.isEmpty());
    EXPECT_EQ(state().delegate(), nullptr);
    EXPECT_EQ(state().delegate2(), nullptr);
    EXPECT_EQ(Application::shared().delegate(), &app()) << "the application's delegate is the app-wide state";
}

TEST_F(AppStateTest, ShowWindowHomePresentsTheLoginScreenWhichKeepsTheScreenCode)
{
    struct Case {
        const char* name;
        std::function<ViewController*()> makeRoot;
        // A plain root writes no code when it comes back, so 5 stays; the tab bar's selected
        // CodedScreen appears again and writes its 3.
        qint64 codeAfterDismiss; // the root screen comes back on view
    };
    const Case cases[] = {
        {"plain root", [] { return new ViewController(); }, kNoScreen},
        {"tab bar on the messages tab",
         [] {
             auto* tabs = new TabBarControllerBase();
             tabs->setViewControllers({new CodedScreen(0), new CodedScreen(3)});
             // The second tab is chosen so that the code to come back to, 3, differs from the
             // first tab's 0 and from the 5 of no screen.
             tabs->setSelectedIndex(1);
             return static_cast<ViewController*>(tabs);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same page records, so they are emptied for the open login page to be
        // this round's own.
        rwa::test::kits().stats.clear();
        Window window;
        window.makeKeyAndVisible();
        ViewController* root = c.makeRoot();
        window.setRootViewController(root);
        app().setWindow(&window);

        app().showWindowHome();

        // The cast gives null both when nothing is presented and when another kind of screen is,
        // so the assertion below covers the two.
        auto* login = qobject_cast<LoginViewController*>(root->presentedViewController());
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->lastPresentationAnimated());
        EXPECT_TRUE(login->isOnScreen());
        EXPECT_EQ(login->title(), QStringLiteral("登录"));
        // The root left 5 or 3 here, so an 8 can only have come with the login screen's
        // presentation.
        EXPECT_EQ(state().AFNetWorkNumber, 8);
        EXPECT_TRUE(rwa::test::kits().stats.isPageOpen(QStringLiteral("登录")));

        login->dismissViewControllerAnimated(true);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(state().AFNetWorkNumber, c.codeAfterDismiss);
        EXPECT_FALSE(rwa::test::kits().stats.isPageOpen(QStringLiteral("登录")));
        // Lets pending events run while this round's window still stands; it is destroyed when the
        // round ends.
        test::processEvents();
    }
}

TEST_F(AppStateTest, ShowWindowHomeWithoutAWindowOrRootDoesNothing)
{
    // window() falls back to the key window, so one left open elsewhere would give showWindowHome
    // something to present on.
    ASSERT_TRUE(Application::shared().windows().isEmpty());
    app().showWindowHome();
    EXPECT_EQ(state().AFNetWorkNumber, 5);

    Window window;
    window.makeKeyAndVisible();
    // No setWindow call is needed for this case: the window is key, so it is the one found, and
    // only its root is missing.
    app().showWindowHome(); // a window with no root screen yet
    EXPECT_EQ(state().AFNetWorkNumber, 5);
    EXPECT_EQ(window.rootViewController(), nullptr);
}

TEST_F(AppStateTest, MovingBetweenTabsLeavesTheNewScreensCode)
{
    Window window;
    window.makeKeyAndVisible();
    auto* tabs = new TabBarControllerBase();
    tabs->setViewControllers({new CodedScreen(0), new CodedScreen(3), new ViewController()});
    window.setRootViewController(tabs);
    // The first tab is on view as soon as the bar becomes the root, so its 0 is the starting point
    // of the moves.
    EXPECT_EQ(state().AFNetWorkNumber, 0);

    // The tab that leaves sets 5 before the new one sets its code.
    const struct {
        // Traced from 0: to tab 1 the code goes 5, then 3; to tab 0 it goes 5, then 0; tab 2 is a
        // plain screen, so the 5 stays; from there tab 1 sets 3 again.
        int tab;
        qint64 code;
    } moves[] = {{1, 3}, {0, 0}, {2, kNoScreen}, {1, 3}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.tab);
        tabs->setSelectedIndex(m.tab);
        EXPECT_EQ(state().AFNetWorkNumber, m.code);
    }
}

TEST_F(AppStateTest, ResetMemberFieldsForgetsTheMemberAndKeepsTheRest)
{
    ServiceConfig::setImageRoot(QStringLiteral("http://images.test"));
    app().resetToLaunchValues();
    state().mobile = QStringLiteral("138******21");
    state().PhoneVerifyStatus = QStringLiteral("1");
    state().PhotoNo = 6;
    state().dic = {{QStringLiteral("validateSatus"), 1}};
    state().Photo1 = QStringLiteral("/upload/a.jpg");
    state().MatchmakerCount = 3;
    state().dataLoatDict = {{QStringLiteral("SocialType"), QStringLiteral("wx")}, {QStringLiteral("Token"), QStringLiteral("t")}};
    // Not the member's: the screen on view, the image prefix, push state.
    state().AFNetWorkNumber = 8;
    // Differs from the configured image root, as the 16 below differs from the launch value 88, so
    // a full reset to launch values in place of the member reset would be noticed.
    state().imgdomain = QStringLiteral("http://backup.test/img");
    state().pushNumber = 16;
    state().pushtypebool2 = true;

    state().resetMemberFields();

    EXPECT_TRUE(state().mobile.isEmpty());
    EXPECT_TRUE(state().PhoneVerifyStatus.isEmpty());
    EXPECT_EQ(state().PhotoNo, 0);
    EXPECT_TRUE(state().dic.isEmpty());
    EXPECT_TRUE(state().Photo1.isEmpty());
    EXPECT_EQ(state().MatchmakerCount, 0);
    EXPECT_TRUE(state().dataLoatDict.isEmpty());
    EXPECT_EQ(state().AFNetWorkNumber, 8);
    EXPECT_EQ(state().imgdomain, QStringLiteral("http://backup.test/img"));
    EXPECT_EQ(state().pushNumber, 16);
    EXPECT_TRUE(state().pushtypebool2);
}

TEST_F(AppStateTest, WeakDelegatesAreClearedWhenTheirOwnerGoes)
{
    // The tab bar is its own lifetime object.
    auto* router = new Router();
    // No lifetime is passed, yet the router is kept and later cleared, since it is a QObject
    // itself; a Chat passed this way is not kept, as shown further down.
    state().setDelegate(router, nullptr);
    EXPECT_EQ(state().delegate(), router);
    delete router;
    EXPECT_EQ(state().delegate(), nullptr);

    // The chat screen hands in a part of itself, with the screen as the lifetime.
    auto* screen = new ViewController();
    Chat chat;
    // The chat outlives the screen here, so the null after the delete shows that the clearing
    // follows the lifetime object and not the delegate.
    state().setDelegate2(&chat, screen);
    EXPECT_EQ(state().delegate2(), &chat);
    delete screen;
    EXPECT_EQ(state().delegate2(), nullptr);

    // Without any lifetime it is not kept (it could not be cleared).
    state().setDelegate2(&chat, nullptr);
    EXPECT_EQ(state().delegate2(), nullptr);

    // A new delegate replaces the old one; nullptr clears.
    Router a, b;
    state().setDelegate(&a, &a);
    state().setDelegate(&b, &b);
    EXPECT_EQ(state().delegate(), &b);
    state().setDelegate(nullptr, nullptr);
    EXPECT_EQ(state().delegate(), nullptr);
}

TEST_F(AppStateTest, TheWindowIsTheOneSetElseTheKeyWindow)
{
    EXPECT_EQ(app().window(), nullptr);
    auto key = std::make_unique<Window>();
    key->makeKeyAndVisible();
    EXPECT_EQ(app().window(), key.get());
    {
        // Never made key, so getting it back shows that a window set by hand goes before the key
        // window.
        Window own;
        app().setWindow(&own);
        EXPECT_EQ(app().window(), &own);
    }
    // The inner window ended without a setWindow(nullptr), so the fall back to the key window has
    // to come from its destruction alone.
    EXPECT_EQ(app().window(), key.get()) << "a destroyed window is not handed out";
}
