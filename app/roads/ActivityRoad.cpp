// The activities road: "我的" → "珂维活动", the list paged on, a free activity joined, its
// share sheet, then a paid activity's "立即参加" opening the payment screen, and back.
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/activities/ActivityCell.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/ActivityViewController.h"
#include "foundation/ui/Alert.h"
#include "platform/kits/SocialKit.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

namespace {

// Walks a DemoRoad through the activities screens by tapping their own controls, waiting for each
// expected screen and taking a picture of it. Control runs straight down: each helper hands back
// the screen it opened, the next step works on that pointer, and a missing screen ends the road
// with false. The free and the paid activity use the same sign-up button, and the two halves
// differ in what follows the tap: a question to confirm, or the payment screen. The list must be
// on top again before the second half starts.
bool activityRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 4000, 600, loaded);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not come"));
    ActivityViewController* list = openActivities(road, mine, QStringLiteral("mine-menu"));
    if (!list) return false;
    DemoRoad::settle(1200); // the covers come in
    road.shoot(QStringLiteral("list"));
    if (!pullUp(list)) return road.fail(QStringLiteral("the second page did not come"));
    // Rows count from 0, so the last one is the size less one: with 20 activities loaded the table
    // scrolls to row 19. The size is read after the pull-up, so it includes the second page.
    list->tableView()->scrollToRow(IndexPath{0, int(list->currentActivityArr().size()) - 1}, TableView::ScrollPosition::Bottom,
                                   false);
    DemoRoad::settle(1200);
    road.shoot(QStringLiteral("list-page-2"));

    // A free activity: the question, the join, then the share sheet.
    ActivityDetailController* free =
        openActivityDetail(road, list, QStringLiteral("周末户外徒步"), QStringLiteral("detail-free"));
    if (!free) return false;
    DemoRoad::tap(free->goSignupBtn());
    Alert* question = alertOn(road.window(), QStringLiteral("freeJoinAlert"));
    if (!question) return road.fail(QStringLiteral("no free-join question"));
    road.shoot(QStringLiteral("free-join-question"));
    DemoRoad::tap(question->buttons().last()); // "参加"
    // The join counts as accepted once the button's own text changes, within 6 seconds. A change
    // of that label in the detail screen has to be made here too.
    if (!DemoRoad::waitUntil([free] { return free->goSignupBtn()->text() == QStringLiteral("已参加"); }, 6000))
        return road.fail(QStringLiteral("the free join was not accepted"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("free-joined"));
    DemoRoad::tap(free->shareItem());
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("share-sheet"));
    // The shared kit need not be the local one, and the share sheet is reached through
    // LocalSocialKit. With another kit, or with no sheet or cancel button found, the closing tap
    // is passed over and the road goes on.
    auto* local = dynamic_cast<LocalSocialKit*>(&SocialKit::shared());
    if (QWidget* sheet = local ? local->shareSheet() : nullptr)
        if (auto* cancel = sheet->findChild<QPushButton*>(QStringLiteral("shareCancel"))) DemoRoad::tap(cancel);
    DemoRoad::settle(500);
    back(free);

    // A paid activity: past the checks to the payment screen, and back.
    auto* again = road.waitForTop<ActivityViewController>();
    // The wait also shows that the detail screen has gone, so the next row is not looked for while
    // the list is still covered.
    if (!again) return road.fail(QStringLiteral("not back on the list"));
    ActivityDetailController* paid =
        openActivityDetail(road, again, QStringLiteral("红酒品鉴之夜"), QStringLiteral("detail-paid"));
    if (!paid) return false;
    DemoRoad::tap(paid->goSignupBtn());
    auto* pay = road.waitForTop<ActivityParViewController>();
    if (!pay) return road.fail(QStringLiteral("the payment screen did not open"));
    road.shoot(QStringLiteral("payment"));
    back(pay);
    if (!road.waitForTop<ActivityDetailController>()) return road.fail(QStringLiteral("not back on the detail"));
    road.shoot(QStringLiteral("detail-paid-back"));
    back(paid);
    if (!road.waitForTop<ActivityViewController>()) return road.fail(QStringLiteral("not back on the list"));
    // The last picture decides the road's result, while the results of the earlier shots in this
    // function are not looked at.
    return road.shoot(QStringLiteral("list-back"));
}

} // namespace

void registerActivityRoads()
{
    addDemoRoad({QStringLiteral("activity"),
                 QStringLiteral("我的 → 珂维活动: the list and its next page, a free join, a share, a paid activity "
                                "opening 活动支付方式, and back"),
                 activityRoad, false});
}

} // namespace rwa
