// The payment road ("payment"): "我的" → "珂维活动", a paid activity's detail, "立即参加"
// past the checks to the payment screen, a channel, the payment kit's sheet, "pay" (the
// kit settles the charge with the service's provider stand-in), the service-confirmed
// "支付成功", and the detail back on view with "已参加".
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/activities/ActivityCell.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/ActivityViewController.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/RWImageView.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

namespace {

const QString kPaidTitle = QStringLiteral("红酒品鉴之夜");

bool paymentRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 4000, 500, loaded);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not show"));

    // The paid activity in the list (on a later page if need be).
    ActivityViewController* list = openActivities(road, mine);
    if (!list) return false;
    if (activityRowOnSomePage(list, kPaidTitle, 3) < 0)
        return road.fail(QStringLiteral("no activity %1 in the list").arg(kPaidTitle));
    ActivityDetailController* detail = openActivityDetail(road, list, kPaidTitle, QStringLiteral("detail"));
    if (!detail) return false;

    // "立即参加" → the payment screen; a channel; confirm.
    DemoRoad::tap(detail->goSignupBtn());
    auto* screen = road.waitForTop<ActivityParViewController>();
    if (!screen) return road.fail(QStringLiteral("the payment screen did not show"));
    road.shoot(QStringLiteral("payment"));
    DemoRoad::tap(screen->channelButton(2));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("payment-wx"));
    DemoRoad::tap(screen->confirmBuyBtn());

    // The kit's sheet: pay.
    auto* local = qobject_cast<LocalPaymentKit*>(&PaymentKit::shared());
    if (!local) return road.fail(QStringLiteral("the payment kit has no local sheet"));
    if (!DemoRoad::waitUntil([local] { return local->paymentSheet() != nullptr; }, 8000))
        return road.fail(QStringLiteral("the service made no charge"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("kit-sheet"));
    auto* pay = local->paymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentPay"));
    if (!pay) return road.fail(QStringLiteral("the kit's sheet has no pay button"));
    DemoRoad::tap(pay);
    Window* window = road.window();
    if (!DemoRoad::waitUntil([window] { return HUDView::showsIn(window, QStringLiteral("支付成功")); }, 10000))
        return road.fail(QStringLiteral("the service did not confirm the payment"));
    DemoRoad::settle(200);
    road.shoot(QStringLiteral("paid"));

    // The detail again, joined.
    if (road.topViewController() != detail) return road.fail(QStringLiteral("the payment screen did not leave"));
    if (!DemoRoad::waitUntil([detail] { return detail->goSignupBtn()->text() == QStringLiteral("已参加"); }, 4000))
        return road.fail(QStringLiteral("the detail does not show 已参加"));
    DemoRoad::settle(1500);
    return road.shoot(QStringLiteral("detail-joined"));
}

} // namespace

void registerPaymentRoads()
{
    addDemoRoad({QStringLiteral("payment"),
                 QStringLiteral("a paid registration: 珂维活动, a paid activity, 立即参加, a channel, the kit's sheet, pay, "
                                "支付成功 confirmed by the service, 已参加"),
                 paymentRoad, false});
}

} // namespace rwa
