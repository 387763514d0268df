// The tabs the member has not opened get their screens' views made ahead while the
// member is idle on the tab bar: the widgets only. What a screen starts as it loads (its
// first request, its observers) still waits for the first switch to its tab, which then
// shows the widgets made ahead. The real client against the double, the virtual clock.
#include "tests/support/SignedInTabsFixture.h"

#include "app/TabBarController.h"
#include "features/common/LoginSession.h"
#include "foundation/models/TabIndex.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"

#include <QPointer>

using namespace rwa;
using namespace rwa::test;

namespace {

class TabsBuiltAheadTest : public SignedInTabsFixture {
protected:
    ViewController* rootOf(TabBarController* tabs, int tab)
    {
        auto* nav = qobject_cast<NavigationController*>(tabs->viewControllers().value(tab));
        return nav ? nav->viewControllers().value(0) : nullptr;
    }
};

TEST_F(TabsBuiltAheadTest, IdleTabsAreMadeAheadAndTheirScreensLoadOnlyAtTheFirstSwitch)
{
    setupLoginSession(QVariantMap{{"MemberID", 1001}, {"displayName", "会员"}, {"progress", 100}});
    auto* tabs = qobject_cast<TabBarController*>(window->rootViewController());
    ASSERT_NE(tabs, nullptr);
    settle();

    for (int tab : {TabArrangement, TabConfirmed, TabMessages, TabMine}) {
        SCOPED_TRACE(tab);
        ViewController* root = rootOf(tabs, tab);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->isViewBuiltAhead());
        EXPECT_FALSE(root->isViewLoaded());
        ASSERT_NE(root->viewIfMade(), nullptr);
        EXPECT_FALSE(root->viewIfMade()->findChildren<TableView*>().isEmpty()) << "its list is made";
    }
    // Nothing a tab's screen asks for as it loads has gone out.
    EXPECT_TRUE(primary.requestsTo(v5("/Dating/GetConfirmDating")).empty());
    EXPECT_TRUE(primary.requestsTo(v5("/Dating/GetConsiderDatingList")).empty());

    // The first switch shows the view made ahead, and the screen loads then.
    ViewController* confirmed = rootOf(tabs, TabConfirmed);
    const QPointer<QWidget> madeAhead = confirmed->viewIfMade();
    const QPointer<TableView> list = madeAhead->findChild<TableView*>(QStringLiteral("tableview"));
    ASSERT_TRUE(list);
    tabs->setSelectedIndex(TabConfirmed);
    settle();
    EXPECT_TRUE(confirmed->isViewLoaded());
    EXPECT_FALSE(confirmed->isViewBuiltAhead());
    EXPECT_EQ(confirmed->view(), madeAhead.data());
    EXPECT_TRUE(list && list->isVisibleTo(window.get())) << "the list made ahead is the one on view";
    EXPECT_EQ(primary.requestsTo(v5("/Dating/GetConfirmDating")).size(), 1u) << "its first load went out once";
    EXPECT_TRUE(confirmed->isOnScreen());
}

TEST_F(TabsBuiltAheadTest, TheMineMenuIsMadeAheadAndItsFirstSwitchMakesNoRow)
{
    setupLoginSession(QVariantMap{{"MemberID", 1001}, {"displayName", "会员"}, {"progress", 100}});
    auto* tabs = qobject_cast<TabBarController*>(window->rootViewController());
    ASSERT_NE(tabs, nullptr);
    settle();

    ViewController* mine = rootOf(tabs, TabMine);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->isViewBuiltAhead());
    const QList<TableViewCell*> ahead = mine->viewIfMade()->findChildren<TableViewCell*>();
    EXPECT_GE(ahead.size(), 2) << "the shortcuts and the menu's first rows are made with the view";
    EXPECT_TRUE(primary.requestsTo(v5("/Member/GetMyInfo")).empty()) << "the summary waits for the tab";

    tabs->setSelectedIndex(TabMine);
    settle();
    ASSERT_TRUE(mine->isViewLoaded());
    const QList<TableViewCell*> shown = mine->view()->findChildren<TableViewCell*>();
    for (TableViewCell* cell : shown) EXPECT_TRUE(ahead.contains(cell)) << "a row made at the first switch";
    int onView = 0;
    for (TableViewCell* cell : shown) onView += cell->isVisibleTo(window.get());
    EXPECT_GE(onView, 2);
    EXPECT_EQ(primary.requestsTo(v5("/Member/GetMyInfo")).size(), 1u);
}

} // namespace
