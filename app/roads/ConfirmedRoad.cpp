// The road of the confirmed dates: the third tab's three lists, the prompt of a date
// being arranged, a date's detail with its strips, tips and location, the follow-up
// after a date (by a push), and the partner restaurants from the "我的" tab.
#include "app/EmbeddedService.h"
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/RoadWaits.h"
#include "app/TabBarController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/LittleTipView.h"
#include "features/dating/MapViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/dating/RestScrollCell.h"
#include "features/profile/MineViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "platform/kits/PushKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/ViewTags.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QPushButton>

namespace rwa {

namespace {

// Takes the demo through the confirmed dates: a date being arranged, an arranged one with its tips
// and map, the dates already met, a follow-up opened by a push, and the partner restaurants.
// Prompts and tips are found by searching the application's widgets, while full screens are
// awaited on the road's navigation. Each part closes what it opened before the next begins,
// because the later steps tap the list or the tab bar beneath. Missing main screens end the road,
// but optional strips, tips and maps are passed over.
template <class T>
T* findTopLevel(const QString& name = {})
{
    // Searches all widgets of the application, child widgets included, and not just windows. An
    // empty name accepts any visible widget of the type. Qt promises no order here, so a name is
    // needed where several of one type may be visible.
    for (QWidget* w : QApplication::allWidgets()) {
        auto* t = qobject_cast<T*>(w);
        if (t && t->isVisible() && (name.isEmpty() || t->objectName() == name)) return t;
    }
    return nullptr;
}

bool walkConfirmed(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    tabs->setSelectedIndex(TabConfirmed);
    auto* list = road.waitForTop<DatingConfirmController>();
    if (!list) return road.fail(QStringLiteral("the confirmed dates did not open"));
    if (!DemoRoad::waitUntil([&] { return !list->data().isEmpty(); }, 8000))
        return road.fail(QStringLiteral("the dates being arranged did not load"));
    road.shoot(QStringLiteral("processing"));

    // A date being arranged: the prompt to call the agent or see the profile.
    if (TableViewCell* cell = list->tableview()->cellForRow({0, 0})) DemoRoad::tap(cell);
    auto* prompt = findTopLevel<Alert>(QStringLiteral("arrangingPrompt"));
    // The search is repeated on each check and its result is stored through the captured
    // reference. After a timeout the pointer is therefore null, which the next line tests.
    DemoRoad::waitUntil([&] { return (prompt = findTopLevel<Alert>(QStringLiteral("arrangingPrompt"))) != nullptr; }, 3000);
    if (!prompt) return road.fail(QStringLiteral("no prompt for a date being arranged"));
    road.shoot(QStringLiteral("arranging-prompt"));
    const QList<QAbstractButton*> buttons = prompt->buttons();
    // The third button is tapped only if there are exactly three, which keeps at(2) within the
    // list.
    if (buttons.size() == 3) DemoRoad::tap(buttons.at(2));
    DemoRoad::settle(400);

    // The arranged dates, and one of them in detail.
    DeterDetailViewController* detail = openArrangedDate(road, list, QStringLiteral("arranged"));
    if (!detail) return false;
    road.shoot(QStringLiteral("date-detail"));
    if (detail->menuscroll()) {
        DemoRoad::tap(detail->menuscroll()->button4());
        DemoRoad::settle(300);
        road.shoot(QStringLiteral("date-detail-menu"));
    }
    if (detail->promptView()) {
        // The tips strip is tapped with the page scrolled to its end, so that the strip is on view
        // for the picture and the tap.
        detail->scrollview()->setContentOffset(QPointF(0, detail->scrollview()->maximumOffset()));
        DemoRoad::settle(300);
        road.shoot(QStringLiteral("date-detail-bottom"));
        DemoRoad::tap(detail->promptView());
        LittleTipView* tips = nullptr;
        DemoRoad::waitUntil([&] { return (tips = findTopLevel<LittleTipView>()) != nullptr; }, 3000);
        if (tips) {
            // The isLoading test goes along with the signal because the page may have finished
            // loading before the wait begins, and then no further loadFinished would come.
            roadwaits::waitForSignal(
                tips->textWebView(), 8000, [tips] { return !tips->textWebView()->isLoading(); }, &WebView::loadFinished);
            DemoRoad::settle(600);
            road.shoot(QStringLiteral("date-tips"));
            DemoRoad::tap(tips->dele());
            DemoRoad::settle(300);
        }
        // Back to the top, so that the next step does not start from the scrolled page.
        detail->scrollview()->setContentOffset(QPointF(0, 0));
    }
    // The location is asked for only once the screen has its date, and a map that does not open is
    // no failure.
    if (detail->deter()) {
        if (MapViewController* map = openDateLocation(road, detail)) {
            DemoRoad::settle(800);
            road.shoot(QStringLiteral("date-location"));
            map->goBackAction();
            DemoRoad::settle(300);
        }
    }
    detail->goBackAction();
    DemoRoad::settle(400);

    chooseSegment(list, 2);
    // The list's type is one more than the segment's index, so index 2 gives type 3. Both tests
    // are needed: data alone could still be the rows of the list shown before.
    DemoRoad::waitUntil([&] { return !list->data().isEmpty() && list->GetType() == 3; }, 8000);
    road.shoot(QStringLiteral("met"));

    // The follow-up after a date, by a push the member opens.
    QVariantMap push{
        {QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("您的约会结束了，安全到家了吗？")}}},
        {QStringLiteral("PushType"), 11},
        {QStringLiteral("MessageType"), 1},
        {QStringLiteral("DatingNo"), QString::number(road.service()->followUpDatingNo())}};
    // Hands the push to the local kit as if it had arrived from outside, with the app in the
    // inactive state. The follow-up screen is then opened by the app's own push handling and not
    // by this road.
    LocalPushKit::instance().handlePayload(
        {{QStringLiteral("remote"), push}, {QStringLiteral("state"), QStringLiteral("inactive")}});
    auto* followUp = road.waitForTop<MemberViewController>();
    if (!followUp) return road.fail(QStringLiteral("the follow-up did not open"));
    // The home button is missing until the screen has built its content, so its presence is the
    // sign that the picture can be taken.
    DemoRoad::waitUntil([&] { return followUp->homeButton() != nullptr; }, 8000);
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("follow-up"));
    DemoRoad::tap(followUp->closeItem());
    DemoRoad::settle(500);

    // The partner restaurants, from the "我的" tab.
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 4000, 600, loaded);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not come"));
    RestaurantViewController* restaurants = openRestaurants(road, mine);
    if (!restaurants) return false;
    road.shoot(QStringLiteral("restaurants"));
    if (RestDetailController* shop = openFirstRestaurant(road, restaurants)) {
        DemoRoad::settle(1200);
        road.shoot(QStringLiteral("restaurant"));
        // The strips are used only when the restaurant's rows exist; otherwise the menu picture is
        // left out and the road goes on.
        if (shop->rows()) {
            DemoRoad::tap(shop->strips()->button2());
            DemoRoad::settle(300);
            road.shoot(QStringLiteral("restaurant-menu"));
        }
        shop->goBackAction();
        DemoRoad::settle(300);
    }
    restaurants->goBackAction();
    DemoRoad::settle(300);
    // Leaves the tab bar on the proposals, so the road does not end on the "我的" tab.
    tabs->setSelectedIndex(TabProposals);
    DemoRoad::settle(300);
    return true;
}

} // namespace

// Enters the walk under the name "confirmed", the one way to it from outside this file.
void registerConfirmedRoads()
{
    addDemoRoad({QStringLiteral("confirmed"),
                 QStringLiteral("confirmed dates, date detail, tips and location, follow-up by push, partner restaurants"),
                 walkConfirmed, true});
}

} // namespace rwa
