#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "app/roads/DemoRoad.h"
#include "features/activities/ActivityViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/models/TabIndex.h"
#include "platform/views/TableView.h"

namespace rwa {

void tapRow(TableView* table, const IndexPath& path)
{
    table->scrollToRow(path, TableView::ScrollPosition::Middle, false);
    DemoRoad::settle(200);
    if (TableViewCell* cell = table->cellForRow(path)) DemoRoad::tap(cell);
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

} // namespace rwa
