// `--open <class>`: the sample member signed in, and the screen shown as a member reaches
// it. A screen that shows one thing (a date, a restaurant, a conversation, a member's
// profile or photos, an activity, an article) is reached through the list that thing is
// in, its first one tapped, so it opens filled as in the app; any other screen is made
// by its name and shown over the tabs as its opener shows it (app/OpenedScreen.h).
#include "app/EmbeddedService.h"
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/OpenedScreen.h"
#include "app/TabBarController.h"
#include "features/activities/ASTableController.h"
#include "features/activities/ASViewController.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/ActivityViewController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/common/ImageBrowserController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DatingController.h"
#include "features/dating/DatingTableController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MapViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/models/TabIndex.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/TableView.h"

namespace rwa {

namespace {

// The free and the paid sample activity.
const QString kFreeActivity = QStringLiteral("周末户外徒步");
// The activity roads find the activity by this title, so the sample list has to hold it, or the
// way ends with "no activity ... in the list".
const QString kPaidActivity = QStringLiteral("红酒品鉴之夜");

// Selects the tab and waits for its root screen on top; null (the road failed) when it did not come.
template <class T>
T* tabRoot(DemoRoad& road, TabBarController* tabs, int tab)
{
    // The tab is selected before the wait, because waitForTop can only succeed once the tab's root
    // screen is on top.
    tabs->setSelectedIndex(tab);
    T* screen = road.waitForTop<T>();
    if (!screen) road.fail(QStringLiteral("the tab %1 did not come").arg(tab));
    return screen;
}

// Gives one null check for two failures: openMineTab can return the screen and still report
// through `loaded` that its data did not come. Here both count as a failed road, so callers may
// tap rows at once.
MineViewController* mineTab(DemoRoad& road, TabBarController* tabs)
{
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 6000, 500, loaded);
    if (!mine || !loaded) road.fail(QStringLiteral("the 我的 tab did not load"));
    return loaded ? mine : nullptr;
}

// Returns the plain ViewController type so that it fits WayIn::walk. A missing tab has already
// been reported by tabRoot, so null is just passed on.
ViewController* dateDetail(DemoRoad& road, TabBarController* tabs)
{
    auto* list = tabRoot<DatingConfirmController>(road, tabs, TabConfirmed);
    return list ? openArrangedDate(road, list) : nullptr;
}

// Continues from the screen dateDetail ends on. The cast also covers a failed first leg, since
// qobject_cast of null is null.
ViewController* dateLocation(DemoRoad& road, TabBarController* tabs)
{
    auto* detail = qobject_cast<DeterDetailViewController*>(dateDetail(road, tabs));
    return detail ? openDateLocation(road, detail) : nullptr;
}

// Three steps, each taken only if the one before gave a screen, so a null from any of them falls
// through to the caller.
ViewController* restaurant(DemoRoad& road, TabBarController* tabs)
{
    MineViewController* mine = mineTab(road, tabs);
    RestaurantViewController* list = mine ? openRestaurants(road, mine) : nullptr;
    return list ? openFirstRestaurant(road, list) : nullptr;
}

ViewController* followUp(DemoRoad& road, TabBarController* tabs)
{
    // The follow-up after a date comes by a push naming the date; here, the sample's.
    auto* screen = new MemberViewController();
    // The date number goes in before the screen is shown, so it is there by the time the screen
    // comes up. The service gives it as a number and the screen takes it as text.
    screen->setDatingNo(QString::number(road.service()->followUpDatingNo()));
    if (!showOpenedScreen(tabs, screen)) return nullptr;
    auto* shown = road.waitForTop<MemberViewController>();
    // The home button serves as the sign that the content is built. The result of the wait is not
    // tested, so the screen is returned even if the button has not come in time.
    if (shown) DemoRoad::waitUntil([shown] { return shown->homeButton() != nullptr; }, 8000);
    return shown;
}

ViewController* memberProfile(DemoRoad& road, TabBarController* tabs)
{
    auto* arrange = tabRoot<DatingArrangeController>(road, tabs, TabArrangement);
    // openFirstProfile needs a first entry, so an empty list is waited out before it is called. A
    // timeout returns null without a message of its own; openScreenForSampleMember then reports
    // that the way did not reach the screen.
    if (!arrange || !DemoRoad::waitUntil([arrange] { return !arrange->considerArr().isEmpty(); }, 8000)) return nullptr;
    return openFirstProfile(road, arrange);
}

ViewController* expiredDates(DemoRoad& road, TabBarController* tabs)
{
    // Those of the dates to pay for, as the arrangement road finds some there.
    auto* arrange = tabRoot<DatingArrangeController>(road, tabs, TabArrangement);
    // The list has to be switched before the expired dates are opened from it. The && binds
    // tighter than the ?:, so a null `arrange` or a failed switch both give null and
    // openExpiredDates is not called.
    return arrange && switchArrangementList(road, arrange, 2, 1) ? openExpiredDates(road, arrange) : nullptr;
}

ViewController* photoViewer(DemoRoad& road, TabBarController* tabs)
{
    auto* dating = tabRoot<DatingController>(road, tabs, TabProposals);
    // Both conditions matter: a member can be on show while the cover is still loading, and the
    // next step taps a photo.
    if (!dating || !DemoRoad::waitUntil([dating] { return dating->hasMemberOnShow() && !dating->loadingCover(); }, 8000))
        return nullptr;
    DemoRoad::settle(600);
    return openFirstPhoto(road, dating);
}

ViewController* conversation(DemoRoad& road, TabBarController* tabs)
{
    auto* tab = tabRoot<MessageViewController>(road, tabs, TabMessages);
    // At least five rows must be there before one is picked; with four the wait goes on until it
    // times out.
    if (!tab || !DemoRoad::waitUntil([tab] { return tab->rows().size() > 4; }, 8000)) return nullptr;
    // A negative row means that no conversation was found, and it must not reach tapRow.
    const int row = latestConversationRow(tab);
    if (row < 0) return nullptr;
    // The index path is section first, then row, so this is the found row in section 0.
    tapRow(tab->tableView(), {0, row});
    auto* chat = road.waitForTop<ChattingViewController>();
    if (chat) DemoRoad::waitUntil([chat] { return !chat->rows().isEmpty(); }, 8000);
    return chat;
}

ViewController* usageFlow(DemoRoad& road, TabBarController* tabs)
{
    MineViewController* mine = mineTab(road, tabs);
    if (!mine) return nullptr;
    tapRow(mine->tableview(), {3, 0}); // "使用流程"
    auto* page = road.waitForTop<ASViewController>();
    // Waits for the page so the picture is not taken of an empty web view; the result is not used,
    // and the screen is returned either way.
    if (page) pageLoaded(page);
    return page;
}

ViewController* stories(DemoRoad& road, TabBarController* tabs)
{
    MineViewController* mine = mineTab(road, tabs);
    if (!mine) return nullptr;
    tapRow(mine->tableview(), {4, 1}); // "成功故事"
    auto* list = road.waitForTop<ASTableController>();
    if (list) DemoRoad::waitUntil([list] { return list->isLoaded(); }, 10000);
    return list;
}

// Shared by the free and the paid way, which differ only in the title. It returns the concrete
// detail type because payment() goes on to tap its signup button.
ActivityDetailController* activity(DemoRoad& road, TabBarController* tabs, const QString& title)
{
    MineViewController* mine = mineTab(road, tabs);
    ActivityViewController* list = mine ? openActivities(road, mine) : nullptr;
    if (!list) return nullptr;
    // Only the sign of the result counts here: negative means the title was not found within the
    // limit of 3. The search comes before openActivityDetail, which is given the title and not the
    // row.
    if (activityRowOnSomePage(list, title, 3) < 0) {
        road.fail(QStringLiteral("no activity %1 in the list").arg(title));
        return nullptr;
    }
    return openActivityDetail(road, list, title);
}

// Fixes the title so that the function has the two parameters WayIn::walk asks for.
ViewController* freeActivity(DemoRoad& road, TabBarController* tabs)
{
    return activity(road, tabs, kFreeActivity);
}

// Stops at the payment screen: no channel is chosen and nothing is confirmed, unlike the payment
// road, which goes on to pay.
ViewController* payment(DemoRoad& road, TabBarController* tabs)
{
    ActivityDetailController* detail = activity(road, tabs, kPaidActivity);
    if (!detail) return nullptr;
    DemoRoad::tap(detail->goSignupBtn()); // "立即参加"
    return road.waitForTop<ActivityParViewController>();
}

// Pairs a screen class with the function that walks to it from the tab bar.
struct WayIn {
    // Written without the namespace, as it is typed after `--open`.
    const char* className;
    // Returns the screen it ended on, or null if the way broke off.
    ViewController* (*walk)(DemoRoad&, TabBarController*);
};

// Each walk must end on the class named beside it, as openScreenForSampleMember checks the result
// against that name. A class that is not listed here is made by ScreenRegistry instead. The walks
// start from the tab bar and select their own tab, so the order of the entries does not matter.
const WayIn kWaysIn[] = {
    {"DeterDetailViewController", dateDetail},
    {"MapViewController", dateLocation},
    {"RestDetailController", restaurant},
    {"MemberViewController", followUp},
    {"LookFilesViewController", memberProfile},
    {"DatingTableController", expiredDates},
    {"ImageBrowserController", photoViewer},
    {"ChattingViewController", conversation},
    {"ASViewController", usageFlow},
    {"ASTableController", stories},
    {"ActivityDetailController", freeActivity},
    {"ActivityParViewController", payment},
};

} // namespace

bool openScreenForSampleMember(DemoRoad& road, const QString& className)
{
    // The name is checked before the tab bar is asked for, so a mistyped class fails at once with
    // the list of known ones. The check comes before the table too, so a class in kWaysIn must
    // also be in the registry.
    if (!ScreenRegistry::knows(className))
        return road.fail(QStringLiteral("no screen class \"%1\"; known: %2")
                             .arg(className, ScreenRegistry::classNames().join(QStringLiteral(", "))));
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    for (const WayIn& way : kWaysIn) {
        if (className != QLatin1String(way.className)) continue;
        ViewController* screen = way.walk(road, tabs);
        // The meta object gives the qualified name, for example "rwa::MapViewController", which
        // ends with "::MapViewController". The "::" makes the whole class name match; without it a
        // class whose name merely ends in the same letters would pass.
        if (!screen || !QString::fromLatin1(screen->metaObject()->className()).endsWith(QStringLiteral("::") + className))
            return road.fail(QStringLiteral("the way to %1 did not reach it").arg(className));
        DemoRoad::settle(800);
        return road.shoot(className);
    }
    // Reached only when no entry of kWaysIn matched, since a match returns from inside the loop.
    ViewController* screen = ScreenRegistry::create(className);
    if (!showOpenedScreen(tabs, screen)) return road.fail(QStringLiteral("could not open %1").arg(className));
    // Longer than the 800 after a walk, because nothing here has waited for the screen's own
    // content.
    DemoRoad::settle(1200);
    return road.shoot(className);
}

} // namespace rwa
