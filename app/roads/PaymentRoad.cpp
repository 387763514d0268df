// The payment road ("payment"): the payment screen of a sample paid activity (opened
// as the activity detail opens it), a channel chosen, the payment kit's sheet, "pay"
// (the kit settles the charge with the service's provider stand-in) and the service-
// confirmed "支付成功" once the screen has gone.
#include "app/roads/DemoRoad.h"

#include "app/TabBarController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/RWImageView.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SamplePayments.h"

#include <QPushButton>

namespace rwa {

namespace {

bool hudShows(Window* window, const QString& text)
{
    for (HUDView* hud : HUDView::allIn(window))
        if (hud->isVisible() && hud->text() == text) return true;
    return false;
}

bool paymentRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    tabs->setSelectedIndex(TabMine);
    auto* mine = road.waitForTop<MineViewController>();
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not show"));
    DemoRoad::settle(500);

    const dbl::SamplePaidActivity& paid = dbl::samplePaidActivities().front();
    auto* screen = new ActivityParViewController();
    screen->titlestr = QString::fromUtf8(paid.title);
    screen->paystr = QString::fromUtf8(paid.charge);
    screen->activitiNumber = paid.id;
    mine->navigationController()->pushViewController(screen, false);
    if (!road.waitForTop<ActivityParViewController>()) return road.fail(QStringLiteral("the payment screen did not show"));
    road.shoot(QStringLiteral("payment"));
    DemoRoad::tap(screen->channelButton(2));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("payment-wx"));
    DemoRoad::tap(screen->confirmBuyBtn());

    PaymentKit& kit = PaymentKit::shared();
    auto* local = qobject_cast<LocalPaymentKit*>(&kit);
    if (!local) return road.fail(QStringLiteral("the payment kit has no local sheet"));
    if (!DemoRoad::waitUntil([local] { return local->paymentSheet() != nullptr; }, 8000))
        return road.fail(QStringLiteral("the service made no charge"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("kit-sheet"));
    auto* pay = local->paymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentPay"));
    if (!pay) return road.fail(QStringLiteral("the kit's sheet has no pay button"));
    DemoRoad::tap(pay);
    Window* window = road.window();
    if (!DemoRoad::waitUntil([window] { return hudShows(window, QStringLiteral("支付成功")); }, 10000))
        return road.fail(QStringLiteral("the service did not confirm the payment"));
    DemoRoad::settle(200);
    road.shoot(QStringLiteral("paid"));
    if (road.topViewController() != mine) return road.fail(QStringLiteral("the payment screen did not leave"));
    return true;
}

} // namespace

void registerPaymentRoads()
{
    addDemoRoad({QStringLiteral("payment"),
                 QStringLiteral("a paid registration: payment screen, a channel, the kit's sheet, pay, 支付成功 confirmed by the service"),
                 paymentRoad, false});
}

} // namespace rwa
