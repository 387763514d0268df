#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "app/roads/DemoRoad.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/activities/ActivityViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/models/TabIndex.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"

namespace rwa {

void tapRow(TableView* table, const IndexPath& path)
{
    table->scrollToRow(path, TableView::ScrollPosition::Middle, false);
    DemoRoad::settle(200);
    if (TableViewCell* cell = table->cellForRow(path)) DemoRoad::tap(cell);
}

TabBarController* signInByPhone(DemoRoad& road, const QString& phone, const QString& password, const QString& loginShot)
{
    auto tabBar = [&road] { return qobject_cast<TabBarController*>(road.window()->rootViewController()); };
    GuideViewController* landing = road.toLanding();
    if (!landing) return nullptr;
    landing->login()->click();
    LoginViewController* login = nullptr;
    if (!DemoRoad::waitUntil(
            [&] {
                login = qobject_cast<LoginViewController*>(landing->presentedViewController());
                return login && login->isOnScreen();
            },
            4000)) {
        road.fail(QStringLiteral("the login screen did not come"));
        return nullptr;
    }
    login->nametext()->setText(phone);
    login->pwdtext()->setText(password);
    if (!loginShot.isEmpty()) {
        DemoRoad::settle(300);
        road.shoot(loginShot);
    }
    login->logbutton()->click();
    if (!DemoRoad::waitUntil([&] { return tabBar() != nullptr; }, 8000)) {
        road.fail(QStringLiteral("the tab bar did not come"));
        return nullptr;
    }
    return tabBar();
}

Alert* alertOn(Window* window, const QString& name, int waitMs)
{
    return shownOn<Alert>(window, name, waitMs, 500);
}

void back(ViewController* screen)
{
    if (NavigationController* nav = screen->navigationController()) nav->popViewControllerAnimated(false);
    DemoRoad::settle(500);
}

MineViewController* openMineTab(DemoRoad& road, TabBarController* tabs, int loadMs, int settleMs, bool& loaded)
{
    tabs->setSelectedIndex(TabMine);
    auto* mine = road.waitForTop<MineViewController>();
    loaded = false;
    if (!mine) return nullptr;
    loaded = DemoRoad::waitUntil([mine] { return mine->ownDataLoaded(); }, loadMs);
    DemoRoad::settle(settleMs);
    return mine;
}

ActivityViewController* openActivities(DemoRoad& road, MineViewController* mine, const QString& menuShot)
{
    const IndexPath activities{2, 0};
    mine->tableview()->scrollToRow(activities, TableView::ScrollPosition::Middle, false);
    DemoRoad::settle(300);
    if (!menuShot.isEmpty()) road.shoot(menuShot);
    TableViewCell* menuRow = mine->tableview()->cellForRow(activities);
    if (!menuRow) {
        road.fail(QStringLiteral("no 珂维活动 row"));
        return nullptr;
    }
    DemoRoad::tap(menuRow);
    auto* list = road.waitForTop<ActivityViewController>();
    if (!list || !DemoRoad::waitUntil([list] { return !list->currentActivityArr().isEmpty(); }, 6000)) {
        road.fail(QStringLiteral("the activities list did not load"));
        return nullptr;
    }
    return list;
}

int activityRow(ActivityViewController* list, const QString& title)
{
    for (int i = 0; i < list->currentActivityArr().size(); ++i)
        if (list->currentActivityArr().at(i).Title == title) return i;
    return -1;
}

bool pullUp(ActivityViewController* list)
{
    const int before = list->repliesHandled();
    if (RefreshFooter* footer = RefreshFooter::of(list->tableView())) footer->beginRefreshing();
    return DemoRoad::waitUntil([&] { return list->repliesHandled() > before; }, 6000);
}

} // namespace rwa
