// Steps that several roads take the same way: a sign-in by phone, the "我的" tab with the
// member's own data, the activities list opened from it, a row tapped where the user would
// tap it, a dialog waited for, a screen left by its back item.
#pragma once

#include "app/roads/DemoRoad.h"
#include "platform/views/Window.h"

#include <QString>

namespace rwa {

class ActivityViewController;
class Alert;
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

} // namespace rwa
