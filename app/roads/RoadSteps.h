// Steps that several roads take the same way: a sign-in by phone, the "我的" tab with the
// member's own data, the activities list opened from it, a row tapped where the user would
// tap it, a dialog waited for, a screen left by its back item.
#pragma once

#include "app/roads/DemoRoad.h"
#include "platform/views/Window.h"

#include <QString>

namespace rwa {

class ActivityDetailController;
class ASViewController;
class DatingArrangeController;
class ActivityViewController;
class Alert;
class DatingConfirmController;
class DatingTableController;
class LookFilesViewController;
class MapViewController;
class MessageViewController;
class RestDetailController;
class DatingController;
class DeterDetailViewController;
class ImageBrowserController;
class RestaurantViewController;
class DemoRoad;
class MineViewController;
class TabBarController;
class TableView;
class ViewController;
class Window;
struct IndexPath;

// Scrolls the row to the middle of the table and taps it.
void tapRow(TableView* table, const IndexPath& path);

// From the landing screen: the login screen, the phone and the password (shot as `loginShot`
// once filled in, when given), "登录", and the tab bar. Null (the road failed) when the
// login screen or the tab bar did not come.
TabBarController* signInByPhone(DemoRoad& road, const QString& phone, const QString& password, const QString& loginShot = {});

// The last shown widget of type T on the window (named `name`, when one is given),
// waited for (at most `waitMs`) and let settle `settleMs`; null when none came.
template <class T>
T* shownOn(Window* window, const QString& name, int waitMs, int settleMs)
{
    T* found = nullptr;
    DemoRoad::waitUntil(
        [&] {
            for (T* w : window->findChildren<T*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        },
        waitMs);
    DemoRoad::settle(settleMs);
    return found;
}

// The shown dialog of that name, waited for (at most `waitMs`) and let settle; null when none came.
Alert* alertOn(Window* window, const QString& name, int waitMs = 4000);

// Leaves the screen as its back item would, and lets the one below settle.
void back(ViewController* screen);

// Selects the "我的" tab and waits for it, then (at most `loadMs`) for the member's own
// data, and lets it settle `settleMs`. Null when the tab did not come; `loaded` tells
// whether the data did.
MineViewController* openMineTab(DemoRoad& road, TabBarController* tabs, int loadMs, int settleMs, bool& loaded);

// From the "我的" tab, its "珂维活动" row opens the activities list; waits for the first
// page. With `menuShot`, shoots the menu before the tap. Null (the road failed) when
// the row or the list did not come.
ActivityViewController* openActivities(DemoRoad& road, MineViewController* mine, const QString& menuShot = {});

// The row of the activity with that title in the list, or -1.
int activityRow(ActivityViewController* list, const QString& title);

// Pulls the activities list up for its next page; true when an answer was handled.
bool pullUp(ActivityViewController* list);

// The row of the activity with that title, pulling the list up for later pages (at most
// `pages` of them) until it is there; -1 when it never came.
int activityRowOnSomePage(ActivityViewController* list, const QString& title, int pages);

// From the activities list on top, the detail of the activity with that title, by its
// row's button, waited for with its page; shot as `shot` when given. Null (the road
// failed) when the row or the detail did not come.
ActivityDetailController* openActivityDetail(DemoRoad& road, ActivityViewController* list, const QString& title,
                                             const QString& shot = {});

// The confirmed dates' list showing its segment `index`, as a touch on the segment does.
void chooseSegment(DatingConfirmController* list, int index);

// From the confirmed dates' list: the arranged dates (shot as `listShot` when given),
// the first one tapped, its detail waited for with its card. Null (the road failed)
// when the list or the detail did not come.
DeterDetailViewController* openArrangedDate(DemoRoad& road, DatingConfirmController* list, const QString& listShot = {});

// From the "我的" tab: "约会餐厅展示", the partner restaurants, waited for with their
// rows. Null (the road failed) when the row or the list did not come.
RestaurantViewController* openRestaurants(DemoRoad& road, MineViewController* mine);

// Shows the arrangement list `segment`, as a touch on the segment does, and waits for at
// least `rowsAtLeast` rows in it; false (the road failed) when they did not come.
bool switchArrangementList(DemoRoad& road, DatingArrangeController* screen, int segment, int rowsAtLeast);

// Waits until an information page's load indicator has gone (the page is in, or failed).
bool pageLoaded(ASViewController* page);

// From the arrangement list on view: the first member's profile, waited for with the
// member's data. Null (the road failed) when it did not open.
LookFilesViewController* openFirstProfile(DemoRoad& road, DatingArrangeController* screen);

// From the arrangement list on view: its expired dates, by the link at its foot, waited
// for with their rows. Null (the road failed) when they did not open.
DatingTableController* openExpiredDates(DemoRoad& road, DatingArrangeController* screen);

// From a date's detail: the date's location, by the restaurant's address, waited for with
// its page. Null when the date names no restaurant or it did not open.
MapViewController* openDateLocation(DemoRoad& road, DeterDetailViewController* detail);

// From the restaurants: the first one, waited for with its rows. Null when it did not open.
RestDetailController* openFirstRestaurant(DemoRoad& road, RestaurantViewController* list);

// The row of the most recent conversation in the messages tab (the first below the
// fixed rows), or -1.
int latestConversationRow(const MessageViewController* tab);

// From the proposals tab with a member on show: the photo viewer on the card's first
// photo, waited for with a photo drawn. Null (the road failed) when it did not open.
ImageBrowserController* openFirstPhoto(DemoRoad& road, DatingController* dating);

} // namespace rwa
