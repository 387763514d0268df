// The base screen of pushed screens: its look, its back and edit items, the screens
// that hide the edit item or replace the actions, and its timed page view; the bar
// items screens keep (who owns them, the back and empty items); the set-up of a screen
// pushed over a tab (the tab bar hidden, the page view timed).
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/BarItems.h"
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/RWUIFactory.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// A subclass as most screens are: it hides the edit item.
class HidingScreen : public OneBaseViewController {
protected:
    void viewDidLoad() override
    {
        OneBaseViewController::viewDidLoad();
        hiderightItem();
    }
};

// A subclass that keeps the edit item and replaces its action.
class EditingScreen : public OneBaseViewController {
public:
    int modifies = 0;
    void Modify() override { ++modifies; }
};

// A subclass with its own back handling.
class OwnBackScreen : public OneBaseViewController {
public:
    int backs = 0;
    void goBackAction() override { ++backs; }
};

class BaseScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        window = std::make_unique<Window>();
        root = new ViewController();
        nav = ATNavigationController::createAppNavigationController(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    VirtualClock clock;
    std::unique_ptr<Window> window;
    ViewController* root = nullptr;
    ATNavigationController* nav = nullptr;
};

TEST_F(BaseScreenTest, LookAndBarItems)
{
    auto* screen = new OneBaseViewController();
    nav->pushViewController(screen, false);
    NavigationBar* bar = nav->navigationBar();

    EXPECT_EQ(screen->view()->palette().color(QPalette::Window), QColor(0xfa, 0xfa, 0xfa));
    EXPECT_FALSE(bar->isBackButtonShown()) << "the platform's back button is hidden";

    const QList<QWidget*> left = bar->leftItems();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0], screen->backBBI());
    EXPECT_EQ(left[1]->size(), QSize(0, 0)) << "an empty custom button";
    const QList<QWidget*> right = bar->rightItems();
    ASSERT_EQ(right.size(), 2);
    EXPECT_EQ(right[0]->size(), QSize(0, 0));
    EXPECT_EQ(right[1], screen->ModifyBBI());

    // The glyph items.
    struct Glyph {
        QPushButton* button;
        QChar glyph;
        int fontSize;
    };
    for (const Glyph& g : {Glyph{screen->backBBI(), QChar(0xE602), 20}, Glyph{screen->ModifyBBI(), QChar(0xE631), 24}}) {
        EXPECT_EQ(g.button->text(), QString(g.glyph));
        EXPECT_EQ(g.button->font().family(), QStringLiteral("iconfont"));
        EXPECT_EQ(g.button->size(), QSize(50, 30));
        EXPECT_TRUE(g.button->isVisible());
    }
    EXPECT_LT(screen->backBBI()->x(), bar->width() / 2) << "back on the left";
    EXPECT_GT(screen->ModifyBBI()->x(), bar->width() / 2) << "edit on the right";
    EXPECT_EQ(screen->backBBI(), screen->backBBI()) << "made once";
}

TEST_F(BaseScreenTest, BackItemPopsWithoutAnimation)
{
    auto* under = new HidingScreen();
    auto* screen = new HidingScreen();
    nav->pushViewController(under, false);
    nav->pushViewController(screen, false);
    rwa::test::userClick(screen->backBBI());
    EXPECT_FALSE(nav->isTransitioning()) << "no slide";
    EXPECT_EQ(nav->topViewController(), under);
    EXPECT_TRUE(under->isOnScreen()) << "on screen at once";
    EXPECT_TRUE(under->backBBI()->isVisible()) << "the screen below shows its own back item";
}

TEST_F(BaseScreenTest, EditItemShownOrHidden)
{
    auto* editing = new EditingScreen();
    nav->pushViewController(editing, false);
    ASSERT_TRUE(editing->ModifyBBI()->isVisible());
    rwa::test::userClick(editing->ModifyBBI());
    EXPECT_EQ(editing->modifies, 1) << "a tap runs Modify";
    EXPECT_EQ(nav->viewControllers().size(), 2);

    auto* hiding = new HidingScreen();
    nav->pushViewController(hiding, false);
    EXPECT_TRUE(nav->navigationBar()->rightItems().isEmpty());
    EXPECT_FALSE(hiding->ModifyBBI()->isVisible());
    EXPECT_FALSE(editing->ModifyBBI()->isVisible()) << "the covered screen's item left the bar";
    EXPECT_TRUE(hiding->backBBI()->isVisible());

    // hiderightItem on the screen on top takes the item away at once.
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(editing->ModifyBBI()->isVisible());
    editing->hiderightItem();
    EXPECT_TRUE(nav->navigationBar()->rightItems().isEmpty());
    EXPECT_FALSE(editing->ModifyBBI()->isVisible());
}

TEST_F(BaseScreenTest, ReplacedBackActionDoesNotPopButDragBackStillDoes)
{
    auto* screen = new OwnBackScreen();
    nav->pushViewController(screen, false);
    rwa::test::userClick(screen->backBBI());
    EXPECT_EQ(screen->backs, 1);
    EXPECT_EQ(nav->topViewController(), screen);

    // The drag-back pops with its own slide.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(20, 300));
    for (int i = 1; i <= 6; ++i) {
        clock.advance(20);
        QTest::mouseMove(window.get(), QPoint(20 + 40 * i, 300));
    }
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(260, 300));
    EXPECT_EQ(nav->topViewController(), screen) << "still sliding out";
    clock.advance(ATNavigationController::kFinishDurationMs / 2);
    EXPECT_GT(nav->view()->x(), 240);
    clock.advance(ATNavigationController::kFinishDurationMs);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(BaseScreenTest, TimedPageViewWhileOnScreen)
{
    struct Case {
        QString page;
        int records;
    };
    for (const Case& c : {Case{QStringLiteral("个人资料"), 4}, Case{QString(), 0}}) {
        rwa::test::kits().stats.clear();
        auto* screen = new HidingScreen();
        screen->setPageViewName(c.page);
        nav->pushViewController(screen, true);
        // Begun as the screen is about to come on screen, while it still slides in.
        if (!c.page.isEmpty()) EXPECT_TRUE(rwa::test::kits().stats.isPageOpen(c.page));
        clock.advance(NavigationController::kTransitionMs + 50);
        if (!c.page.isEmpty()) EXPECT_TRUE(rwa::test::kits().stats.isPageOpen(c.page));
        nav->pushViewController(new HidingScreen(), false); // covers it
        if (!c.page.isEmpty()) EXPECT_FALSE(rwa::test::kits().stats.isPageOpen(c.page));
        nav->popViewControllerAnimated(false); // on screen again
        nav->popViewControllerAnimated(true);  // leaves
        // Ended as it is about to leave, before it has slid out.
        if (!c.page.isEmpty()) EXPECT_FALSE(rwa::test::kits().stats.isPageOpen(c.page));
        clock.advance(NavigationController::kTransitionMs + 50);
        const auto& records = rwa::test::kits().stats.records();
        ASSERT_EQ(int(records.size()), c.records);
        using K = LocalUsageStats::Record::Kind;
        const K kinds[] = {K::PageBegin, K::PageEnd, K::PageBegin, K::PageEnd};
        for (int i = 0; i < c.records; ++i) {
            EXPECT_EQ(records[i].kind, kinds[i]) << i;
            EXPECT_EQ(records[i].name, c.page);
        }
    }
}

// The page view's name is read as it begins and as it ends: a screen that names it
// only once it is on screen logs nothing for that visit, and one renamed while on screen
// ends the page under its new name.
TEST_F(BaseScreenTest, PageViewNameIsReadAtEachBeginAndEnd)
{
    using K = LocalUsageStats::Record::Kind;
    struct Case {
        const char* what;
        QString before, whileOn;
        QList<K> kinds;
        QStringList names;
    };
    const QString page = QStringLiteral("个人资料");
    const QString renamed = QStringLiteral("资料编辑");
    const Case cases[] = {
        {"named while on screen", QString(), page, {}, {}},
        {"renamed while on screen", page, renamed, {K::PageBegin, K::PageEnd}, {page, renamed}},
        {"unnamed while on screen", page, QString(), {K::PageBegin, K::PageEnd}, {page, QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rwa::test::kits().stats.clear();
        auto* screen = new HidingScreen();
        screen->setPageViewName(c.before);
        nav->pushViewController(screen, false);
        screen->setPageViewName(c.whileOn);
        nav->popViewControllerAnimated(false);
        QList<K> kinds;
        QStringList names;
        for (const LocalUsageStats::Record& r : rwa::test::kits().stats.records()) {
            kinds << r.kind;
            names << r.name;
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(names, c.names);
    }
}

// An item a screen keeps for its bar is the screen's until a bar shows it, then the
// bar's: a screen that goes takes the items no bar took with it and leaves the others.
TEST_F(BaseScreenTest, BarItemHolderOwnsAnItemUntilABarTakesIt)
{
    struct Case {
        const char* what;
        bool shown;
    };
    for (const Case& c : {Case{"never shown", false}, Case{"shown on the bar", true}}) {
        SCOPED_TRACE(c.what);
        QPointer<QPushButton> item;
        {
            BarItemHolder<> holder;
            item = holder.getOrMake([] { return emptyBarItem(QStringLiteral("leftSpacerItem")); });
            EXPECT_EQ(holder.getOrMake([]() -> QPushButton* { return nullptr; }), item.data()) << "made once";
            if (c.shown) {
                auto* screen = new ViewController();
                NavigationController::itemFor(screen).leftItems = {holder.get()};
                nav->pushViewController(screen, false);
                ASSERT_TRUE(nav->navigationBar()->leftItems().contains(item.data()));
            }
        }
        EXPECT_EQ(item.isNull(), !c.shown);
        if (item) EXPECT_TRUE(nav->navigationBar()->isAncestorOf(item)) << "the bar keeps it";
    }

    // An item held in place of another: the one before goes unless a bar took it.
    auto* shown = new QPushButton();
    auto* screen = new ViewController();
    NavigationController::itemFor(screen).rightItems = {shown};
    nav->pushViewController(screen, false);
    QPointer<QPushButton> taken(shown), untaken(new QPushButton());
    BarItemHolder<> holder;
    holder = taken.data();
    holder = untaken.data();
    EXPECT_FALSE(taken.isNull());
    holder = new QPushButton();
    EXPECT_TRUE(untaken.isNull());

    // The base screen's own items: gone with a screen never shown, kept by the bar of
    // one that was.
    for (const bool pushed : {false, true}) {
        SCOPED_TRACE(pushed ? "base screen shown" : "base screen never shown");
        auto* base = new HidingScreen();
        const QPointer<QPushButton> back(base->backBBI()), modify(base->ModifyBBI());
        if (pushed) {
            nav->pushViewController(base, false);
            nav->popViewControllerAnimated(false);
        }
        delete base;
        EXPECT_EQ(back.isNull(), !pushed);
        EXPECT_TRUE(modify.isNull() || modify->parent()) << "an edit item no bar took is not left behind";
        if (!pushed) EXPECT_TRUE(modify.isNull());
    }
}

// The named items every screen makes for its bar.
TEST_F(BaseScreenTest, BackAndEmptyBarItems)
{
    struct Case {
        const char* what;
        QColor tint;
        QColor shown;
    };
    for (const Case& c : {Case{"untinted", QColor(), QColor(Qt::white)}, Case{"tinted", QColor(Qt::black), QColor(Qt::black)}}) {
        SCOPED_TRACE(c.what);
        auto* screen = new ViewController();
        int backs = 0;
        QPushButton* back = backBarItem(
            screen, [&backs] { ++backs; }, c.tint);
        QPushButton* spacer = emptyBarItem(QStringLiteral("leftSpacerItem"));
        NavigationController::itemFor(screen).leftItems = {back, spacer};
        nav->pushViewController(screen, false);
        EXPECT_EQ(back->objectName(), QStringLiteral("backBBI"));
        EXPECT_EQ(back->text(), QString(QChar(RWUIFactory::kBackGlyph)));
        EXPECT_EQ(RWUIFactory::tint(back), c.shown);
        rwa::test::userClick(back);
        EXPECT_EQ(backs, 1);
        EXPECT_EQ(spacer->objectName(), QStringLiteral("leftSpacerItem"));
        EXPECT_EQ(spacer->size(), QSize(0, 0));
        EXPECT_EQ(spacer->text(), QString());
        EXPECT_EQ(spacer->focusPolicy(), Qt::NoFocus);
        nav->popViewControllerAnimated(false);
    }
}

// A screen pushed over a tab with the one set-up call: the tab bar goes as the screen is
// about to come on view, and the page view runs over the span the screen asks for.
TEST_F(BaseScreenTest, PushedScreenHidesTheTabBarAndTimesItsPageViewOverTheSpanItAsks)
{
    using From = PushedPageView::From;
    using Until = PushedPageView::Until;
    struct Case {
        const char* what;
        QString page;
        From from;
        Until until;
    };
    const Case cases[] = {
        {"on view (has appeared to has disappeared)", QStringLiteral("我的档案"), From::Appeared, Until::Disappeared},
        {"from about to appear to has disappeared", QStringLiteral("活动支付方式"), From::AboutToAppear, Until::Disappeared},
        {"from about to appear to about to disappear", QStringLiteral("相册管理"), From::AboutToAppear, Until::AboutToDisappear},
        {"no page view", QString(), From::Appeared, Until::Disappeared},
    };
    using K = LocalUsageStats::Record::Kind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rwa::test::kits().stats.clear();
        auto* tabs = new TabBarControllerBase();
        auto* tabRoot = new ViewController();
        auto* tabNav = ATNavigationController::createAppNavigationController(tabRoot);
        tabs->setViewControllers({tabNav});
        window->setRootViewController(tabs);
        rwa::test::processEvents();
        ASSERT_FALSE(tabs->isTabBarHidden());

        auto* screen = new HidingScreen();
        screen->setTitle(c.page);
        if (c.page.isEmpty()) setUpPushedScreen(screen);
        else setUpPushedScreen(screen, {[screen] { return screen->title(); }, c.from, c.until});
        const auto open = [&] { return !c.page.isEmpty() && rwa::test::kits().stats.isPageOpen(c.page); };

        tabNav->pushViewController(screen, true); // about to appear: the motion has begun
        EXPECT_TRUE(tabs->isTabBarHidden());
        EXPECT_EQ(open(), !c.page.isEmpty() && c.from == From::AboutToAppear);
        clock.advance(NavigationController::kTransitionMs + 50); // has appeared
        EXPECT_EQ(open(), !c.page.isEmpty());

        tabNav->popViewControllerAnimated(true); // about to disappear
        EXPECT_EQ(open(), !c.page.isEmpty() && c.until == Until::Disappeared);
        clock.advance(NavigationController::kTransitionMs + 50); // has disappeared
        EXPECT_FALSE(open());

        QList<K> kinds;
        for (const LocalUsageStats::Record& r : rwa::test::kits().stats.records()) {
            kinds << r.kind;
            EXPECT_EQ(r.name, c.page);
        }
        EXPECT_EQ(kinds, c.page.isEmpty() ? QList<K>{} : (QList<K>{K::PageBegin, K::PageEnd}));
    }
}

} // namespace
