/*
 * Drives the app's screens through their own widgets and waits, within time limits, for the state
 * that shows a step has worked. The steps chain: the tab bar from signInByPhone goes to
 * openMineTab, whose screen openActivities and openRestaurants take, and the lists they return
 * lead on to the details. A step usually acts, waits for the new top screen, waits for its data,
 * then settles. A screen that does not come gives null, but several of the waits for data have
 * their result dropped, so a returned screen may still be without its rows or page.
 */
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "app/roads/DemoRoad.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "features/activities/ASViewController.h"
#include "features/activities/ActivityCell.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityViewController.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingArrangeLoseEffectiveCell.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DatingController.h"
#include "features/dating/DatingTableController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MapViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/models/TabIndex.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "platform/views/ZoomingPhotoPage.h"

namespace rwa {

void tapRow(TableView* table, const IndexPath& path)
{
    // The scroll is not animated and gets 200 ms to settle before the cell is asked for, as
    // cellForRow can answer null. In that case nothing is tapped and the caller is not told.
    table->scrollToRow(path, TableView::ScrollPosition::Middle, false);
    DemoRoad::settle(200);
    if (TableViewCell* cell = table->cellForRow(path)) DemoRoad::tap(cell);
}

TabBarController* signInByPhone(DemoRoad& road, const QString& phone, const QString& password, const QString& loginShot)
{
    // Looked up afresh on each call, because the window's root changes during sign-in; the cast
    // gives null as long as the root is some other screen.
    auto tabBar = [&road] { return qobject_cast<TabBarController*>(road.window()->rootViewController()); };
    GuideViewController* landing = road.toLanding();
    if (!landing) return nullptr;
    landing->login()->click();
    LoginViewController* login = nullptr;
    if (!DemoRoad::waitUntil(
            [&] {
                login = qobject_cast<LoginViewController*>(landing->presentedViewController());
                // Being presented is not enough: the fields are filled in only once the screen is
                // also on screen.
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
    // shownOn settles for the 500 ms even when no dialog came, so a null answer takes about waitMs
    // plus 500 ms: 4.5 s with the default of 4000.
    return shownOn<Alert>(window, name, waitMs, 500);
}

void back(ViewController* screen)
{
    // A screen outside a navigation controller is not popped, yet the settling time still passes.
    if (NavigationController* nav = screen->navigationController()) nav->popViewControllerAnimated(false);
    DemoRoad::settle(500);
}

MineViewController* openMineTab(DemoRoad& road, TabBarController* tabs, int loadMs, int settleMs, bool& loaded)
{
    tabs->setSelectedIndex(TabMine);
    auto* mine = road.waitForTop<MineViewController>();
    // Cleared before the early return, so the caller never reads a value left from an earlier
    // call. When the data is late the screen is still returned, with loaded false, and the caller
    // decides whether that matters.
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
    // A missing screen and an empty list end in the same failure; the null test comes first
    // because the wait reads through the pointer.
    if (!list || !DemoRoad::waitUntil([list] { return !list->currentActivityArr().isEmpty(); }, 6000)) {
        road.fail(QStringLiteral("the activities list did not load"));
        return nullptr;
    }
    return list;
}

int activityRow(ActivityViewController* list, const QString& title)
{
    // Titles must match exactly, and of two activities with the same title the first is taken. The
    // index serves openActivityDetail as the row in section 0.
    for (int i = 0; i < list->currentActivityArr().size(); ++i)
        if (list->currentActivityArr().at(i).Title == title) return i;
    return -1;
}

bool pullUp(ActivityViewController* list)
{
    // The count is read before the refresh begins. Read afterwards, it could already include a
    // quick reply, and the wait would then run its full 6 s. It counts replies, not rows, so true
    // does not mean the list grew.
    const int before = list->repliesHandled();
    if (RefreshFooter* footer = RefreshFooter::of(list->tableView())) footer->beginRefreshing();
    return DemoRoad::waitUntil([&] { return list->repliesHandled() > before; }, 6000);
}

int activityRowOnSomePage(ActivityViewController* list, const QString& title, int pages)
{
    // With pages at 5 and the title arriving on the second pull, the list is searched, pulled,
    // searched, pulled and searched again, and the loop ends at page 2. A pull that times out
    // still uses up one of the pages, so 3 pages can take about 18 s. The search after the loop
    // covers the last pull.
    for (int page = 0; activityRow(list, title) < 0 && page < pages; ++page) pullUp(list);
    return activityRow(list, title);
}

ActivityDetailController* openActivityDetail(DemoRoad& road, ActivityViewController* list, const QString& title,
                                             const QString& shot)
{
    const int row = activityRow(list, title);
    if (row < 0) {
        road.fail(QStringLiteral("no activity %1 in the list").arg(title));
        return nullptr;
    }
    list->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
    DemoRoad::settle(300);
    auto* cell = qobject_cast<ActivityCell*>(list->tableView()->cellForRow(IndexPath{0, row}));
    if (!cell) {
        road.fail(QStringLiteral("the row of %1 is not on view").arg(title));
        return nullptr;
    }
    DemoRoad::tap(cell->actionBtn());
    auto* detail = road.waitForTop<ActivityDetailController>();
    if (!detail || !DemoRoad::waitUntil([detail] { return detail->isDetailLoaded(); }, 6000)) {
        road.fail(QStringLiteral("the detail of %1 did not load").arg(title));
        return nullptr;
    }
    // The result is dropped: a page still loading after 15 s is shot and returned as it is.
    if (WebView* web = detail->webView()) DemoRoad::waitUntil([web] { return !web->isLoading(); }, 15000);
    DemoRoad::settle(800);
    if (!shot.isEmpty()) road.shoot(shot);
    return detail;
}

void chooseSegment(DatingConfirmController* list, int index)
{
    list->segment()->setSelectedSegmentIndex(index);
    list->changeTitleNav(index);
}

DeterDetailViewController* openArrangedDate(DemoRoad& road, DatingConfirmController* list, const QString& listShot)
{
    chooseSegment(list, 1);
    // Rows alone would not prove the switch, since the list may still hold those of the segment
    // shown before; the type has to be 1 as well.
    if (!DemoRoad::waitUntil([&] { return !list->data().isEmpty() && list->GetType() == 1; }, 8000)) {
        road.fail(QStringLiteral("the arranged dates did not load"));
        return nullptr;
    }
    if (!listShot.isEmpty()) road.shoot(listShot);
    // If there is no first row, nothing is tapped and the missing detail below reports the
    // failure.
    if (TableViewCell* cell = list->tableview()->cellForRow({0, 0})) DemoRoad::tap(cell);
    auto* detail = road.waitForTop<DeterDetailViewController>();
    if (!detail) {
        road.fail(QStringLiteral("the date detail did not open"));
        return nullptr;
    }
    DemoRoad::waitUntil([&] { return detail->promptView() != nullptr; }, 8000);
    DemoRoad::settle(800);
    return detail;
}

RestaurantViewController* openRestaurants(DemoRoad& road, MineViewController* mine)
{
    const IndexPath restaurantsRow{3, 1}; // "约会餐厅展示"
    mine->tableview()->scrollToRow(restaurantsRow, TableView::ScrollPosition::Middle, false);
    DemoRoad::settle(300);
    if (TableViewCell* row = mine->tableview()->cellForRow(restaurantsRow)) DemoRoad::tap(row);
    auto* restaurants = road.waitForTop<RestaurantViewController>();
    if (!restaurants) {
        road.fail(QStringLiteral("the restaurants did not open"));
        return nullptr;
    }
    // Not a condition for success: after 8 s the screen is returned even if it has no rows.
    DemoRoad::waitUntil([&] { return !restaurants->data().isEmpty(); }, 8000);
    DemoRoad::settle(800);
    return restaurants;
}

ImageBrowserController* openFirstPhoto(DemoRoad& road, DatingController* dating)
{
    QList<RWImageView*> pages = dating->card()->pager()->visibleImageViews();
    RWImageView* page = nullptr;
    // The first photo is taken to be the leftmost visible page, whatever order the pager lists
    // them in: with pages at x 320, 0 and 640, the one at 0 is chosen.
    for (RWImageView* p : pages)
        if (!page || p->x() < page->x()) page = p;
    if (!page) {
        road.fail(QStringLiteral("no photo page"));
        return nullptr;
    }
    dating->card()->pager()->onClick(page);
    auto* viewer = road.waitForTop<ImageBrowserController>();
    if (!viewer) {
        road.fail(QStringLiteral("the photo viewer did not open"));
        return nullptr;
    }
    // One loaded photo is enough, and the viewer is returned even if none loads within 6 s.
    DemoRoad::waitUntil(
        [&] {
            for (ZoomingPhotoPage* p : viewer->visibleImageViews())
                if (p->hasLoadedImage()) return true;
            return false;
        },
        6000);
    return viewer;
}

bool switchArrangementList(DemoRoad& road, DatingArrangeController* screen, int segment, int rowsAtLeast)
{
    // As a touch on the segment does.
    screen->segmentTitle()->setSelectedSegmentIndex(segment);
    screen->changeTitleNav(segment);
    // Both the segment and its row count must fit. With rowsAtLeast at 0 the count is met at once,
    // so only the selected segment is waited for.
    if (!DemoRoad::waitUntil(
            [&] { return screen->selectedSegment() == segment && screen->listOf(segment).size() >= rowsAtLeast; }, 6000))
        return road.fail(QStringLiteral("list %1 did not load").arg(segment));
    DemoRoad::settle(700);
    return true;
}

bool pageLoaded(ASViewController* page)
{
    // Gives the load indicator time to appear. Without this pause, a page that has not begun to
    // load would show no indicator and pass for one that has finished.
    DemoRoad::settle(300);
    return DemoRoad::waitUntil([page] { return HUDView::allIn(page->view()).isEmpty(); }, 20000);
}

LookFilesViewController* openFirstProfile(DemoRoad& road, DatingArrangeController* screen)
{
    DemoRoad::tap(screen->tableView()->cellForRow({1, 0}));
    auto* profile = road.waitForTop<LookFilesViewController>();
    if (!profile) {
        road.fail(QStringLiteral("the profile did not open"));
        return nullptr;
    }
    DemoRoad::waitUntil([&] { return profile->member().has_value(); }, 6000);
    return profile;
}

DatingTableController* openExpiredDates(DemoRoad& road, DatingArrangeController* screen)
{
    screen->tableView()->scrollToRow({2, 0}, TableView::ScrollPosition::Bottom);
    DemoRoad::settle(300);
    // Without the foot cell no tap is made, and the wait for the next screen then ends in the
    // failure below.
    if (DatingArrangeLoseEffectiveCell* footer = screen->loseEffectiveCell()) DemoRoad::tap(footer->loseEffectiveLbl);
    auto* expired = road.waitForTop<DatingTableController>();
    if (!expired) {
        road.fail(QStringLiteral("the expired dates did not open"));
        return nullptr;
    }
    DemoRoad::waitUntil([&] { return !expired->reachArr().isEmpty(); }, 6000);
    return expired;
}

MapViewController* openDateLocation(DemoRoad& road, DeterDetailViewController* detail)
{
    // Returns null without failing the road, so the caller must tell it if the location was
    // needed.
    if (!detail->deter()) return nullptr;
    DemoRoad::tap(detail->deter()->dresscum());
    auto* map = road.waitForTop<MapViewController>();
    // A web view not yet created counts as still loading. A map whose page is late is returned all
    // the same.
    if (map) DemoRoad::waitUntil([&] { return map->webView() && !map->webView()->isLoading(); }, 8000);
    return map;
}

RestDetailController* openFirstRestaurant(DemoRoad& road, RestaurantViewController* list)
{
    if (TableViewCell* cell = list->tableview()->cellForRow({0, 0})) DemoRoad::tap(cell);
    auto* shop = road.waitForTop<RestDetailController>();
    if (shop) DemoRoad::waitUntil([&] { return shop->rows() != nullptr; }, 8000);
    return shop;
}

int latestConversationRow(const MessageViewController* tab)
{
    // Rows with a pkey and rows without a date are passed over: if rows 0 and 1 have a pkey and
    // row 2 has neither pkey nor date, a dated row 3 without a pkey is the answer.
    for (int i = 0; i < tab->rows().size(); ++i)
        if (tab->rows()[i].pkey.isNull() && !tab->rows()[i].date.isEmpty()) return i;
    return -1;
}

} // namespace rwa
