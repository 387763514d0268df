// Scenes of the paid registration and the invitation block: the payment screen, a
// channel chosen, a refused charge, the payment kit's local sheet, the results
// ("支付成功" once the service confirms, "支付未确认", "取消订单", "支付失败"), and the
// invitation block of an information page with its code and its phone check. They run
// against a service double with the sample data, the sample member signed in; the
// network works in real time, so each scene waits for what it shows.
#include "features/activities/ASViewController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/FreeDatingCell.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/HUDView.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePayments.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QPushButton>

namespace {

using namespace rwa;

dbl::ServiceDouble& payService()
{
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

void signedIn()
{
    dbl::ServiceDouble& s = payService();
    // A fresh sample world: nothing joined or invited from an earlier scene.
    s.loadSampleData(s.root() + "/img");
    AppState::shared()->payOnclick = false;
    AppState::shared()->payActivityID = 0;
    shots::signInAgainst(s, dbl::sampleAccount().memberId, dbl::sampleAccount().token);
}

// Runs the app until `done` holds and no request is under way, then lets it settle.
void waitUntil(const std::function<bool()>& done, int ms = 15000)
{
    shots::waitInRealTime(done, true, 20, ms);
}

ActivityParViewController* paymentScreen(Window* window)
{
    signedIn();
    const dbl::SamplePaidActivity& paid = dbl::samplePaidActivities().front();
    auto* screen = new ActivityParViewController();
    screen->activitiNumber = paid.id;
    screen->paystr = QString::fromUtf8(paid.charge);
    screen->titlestr = QString::fromUtf8(paid.title);
    NavigationController* nav = shots::stackIn(window, new ViewController());
    nav->pushViewController(screen, false);
    waitUntil([] { return true; }, 300);
    return screen;
}

// Confirms with the chosen channel; returns once the charge's reply was handled.
void confirm(ActivityParViewController* screen)
{
    screen->payOnclick(screen->confirmBuyBtn());
    waitUntil([] { return true; });
}

QPushButton* sheetButton(const char* name)
{
    QWidget* sheet = LocalPaymentKit::instance().paymentSheet();
    return sheet ? sheet->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
}

FreeDatingCell* inviteBlock(Window* window)
{
    signedIn();
    auto* page = new ASViewController();
    page->title1 = QStringLiteral("使用流程");
    page->urlStr = ServiceConfig::primaryBase() + QStringLiteral("/rwainfo/about?");
    shots::stackIn(window, page);
    bool ended = false;
    QObject::connect(page->webView(), &WebView::loadFinished, page, [&ended] { ended = true; });
    QObject::connect(page->webView(), &WebView::loadFailed, page, [&ended] { ended = true; });
    FreeDatingCell* cell = page->addInvitationBlock();
    page->loadFreeDating();
    waitUntil([&ended, cell] { return ended && !cell->title()->text().isEmpty(); });
    return cell;
}

} // namespace

RWA_SCENE("payment.screen")
{
    paymentScreen(window);
    return window;
}

RWA_SCENE("payment.channel-chosen")
{
    ActivityParViewController* screen = paymentScreen(window);
    screen->selectPay(screen->channelButton(2));
    waitUntil([] { return true; }, 200);
    return window;
}

RWA_SCENE("payment.refused")
{
    ActivityParViewController* screen = paymentScreen(window);
    screen->selectPay(screen->channelButton(3)); // the sample provider does not take it
    confirm(screen);
    return window;
}

RWA_SCENE("payment.kit-sheet")
{
    ActivityParViewController* screen = paymentScreen(window);
    screen->selectPay(screen->channelButton(2));
    confirm(screen);
    return window;
}

RWA_SCENE("payment.success")
{
    ActivityParViewController* screen = paymentScreen(window);
    confirm(screen);
    if (QPushButton* pay = sheetButton("paymentPay")) pay->click();
    waitUntil([window] {
        return HUDView::showsIn(window, QStringLiteral("支付成功")) || HUDView::showsIn(window, QStringLiteral("支付未确认"));
    });
    return window;
}

RWA_SCENE("payment.unconfirmed")
{
    paymentScreen(window);
    // A success the service knows nothing of (a forged return, say).
    AppState::shared()->payActivityID = dbl::samplePaidActivities().front().id;
    ActivityParViewController handler;
    handler.handleResult(QStringLiteral("success"), {}, &handler);
    waitUntil([window] { return HUDView::showsIn(window, QStringLiteral("支付未确认")); });
    return window;
}

RWA_SCENE("payment.cancelled")
{
    paymentScreen(window);
    ActivityParViewController handler;
    handler.handleResult(QStringLiteral("cancel"), {}, &handler);
    waitUntil([] { return true; }, 300);
    return window;
}

RWA_SCENE("payment.failed")
{
    paymentScreen(window);
    ActivityParViewController handler;
    handler.handleResult(QStringLiteral("fail"), {}, &handler);
    waitUntil([] { return true; }, 300);
    return window;
}

RWA_SCENE("invite.block")
{
    inviteBlock(window);
    return window;
}

RWA_SCENE("invite.bad-phone")
{
    FreeDatingCell* cell = inviteBlock(window);
    cell->textfiled()->setText(QStringLiteral("1791234567"));
    cell->commit();
    shots::clock().advance(300);
    shots::settle();
    return window;
}
