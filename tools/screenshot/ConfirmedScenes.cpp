// Scenes of the confirmed dates, a date's detail, its tips and location, the
// follow-up after a date and the partner restaurants. They run against a service
// double with the sample data on this machine, the sample member signed in; the
// network and the web engine work in real time, so each scene waits for what it shows.
#include "app/AppDelegate.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/LittleTipView.h"
#include "features/dating/MapViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestScrollCell.h"
#include "features/dating/RestaurantViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Reachability.h"
#include "platform/core/ReachabilityDriver.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& sampleService()
{
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

// The sample member signed in against the sample double, the network up.
void signedIn()
{
    shots::signInAgainst(sampleService(), dbl::sampleAccount().memberId, dbl::sampleAccount().token);
    AppState* app = AppState::shared();
    app->dic = {{QStringLiteral("validateSatus"), 0}};
}

// Runs the app in real time until `done` holds (at most 15 s), then lets it settle.
void waitFor(const std::function<bool()>& done)
{
    shots::waitInRealTime(done, false);
}

// The page of a web view has loaded and drawn something other than white.
bool pageDrawn(WebView* view)
{
    if (!view || view->isLoading()) return false;
    const QImage picture = view->grabPage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            if ((picture.pixel(x, y) & 0xffffff) != 0xffffff) return true;
    return false;
}

template <class T>
T* shown(const QString& name = {})
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* t = qobject_cast<T*>(w);
        if (t && t->isVisible() && (name.isEmpty() || t->objectName() == name)) return t;
    }
    return nullptr;
}

using shots::stackIn;

DatingConfirmController* confirmedList(Window* window, int segment)
{
    signedIn();
    auto* list = new DatingConfirmController();
    stackIn(window, list);
    waitFor([&] { return !list->data().isEmpty(); });
    if (segment != 0) {
        // The app's launch check of the network ran with the loopback service only.
        AppState::shared()->AFNetWork = true;
        list->segment()->setSelectedSegmentIndex(segment);
        list->changeTitleNav(segment);
        waitFor(
            [&] { return !list->data().isEmpty() && list->GetType() == DatingConfirmController::getTypeForSegment(segment); });
    }
    return list;
}

DeterDetailViewController* detailOf(Window* window, long long datingNo)
{
    signedIn();
    auto* detail = new DeterDetailViewController();
    DeterModel model;
    model.setDatingNo(QString::number(datingNo));
    detail->setDeterModel(model);
    stackIn(window, new ViewController())->pushViewController(detail, false);
    // The shot waits for the pictures too, the pager's and the strips', so no strip is
    // shot while its pictures are on their way.
    waitFor([&] {
        // With a restaurant, its rows come a frame after the card and size themselves.
        return detail->deter() != nullptr && (!detail->menuscroll() || (detail->presentview() && detail->presentview()->i > 0))
               && ImageLoader::shared().pendingCount() == 0;
    });
    return detail;
}

// A member without dates: a double of its own answers every list with no rows.
void signedInWithoutDates()
{
    static dbl::ServiceDouble* none = [] {
        auto* s = new dbl::ServiceDouble();
        s->start();
        s->on("GET", "/v5/Dating/GetConfirmDating", dbl::Reply::json("[]"));
        return s;
    }();
    signedIn();
    const QString root = QString::fromStdString(none->root());
    ServiceConfig::setApiRoot(root);
    ServiceConfig::setBackupRoot(root);
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
}

} // namespace

RWA_SCENE("confirmed.list.processing")
{
    confirmedList(window, 0);
    return window;
}

RWA_SCENE("confirmed.list.arranged")
{
    confirmedList(window, 1);
    return window;
}

RWA_SCENE("confirmed.list.met")
{
    confirmedList(window, 2);
    return window;
}

RWA_SCENE("confirmed.list.arranging-prompt")
{
    DatingConfirmController* list = confirmedList(window, 0);
    list->didSelectRow(*list->tableview(), {0, 0});
    waitFor([] { return shown<Alert>(QStringLiteral("arrangingPrompt")) != nullptr; });
    return window;
}

RWA_SCENE("confirmed.list.offline")
{
    // Offline, nothing has come: no rows lie under the panel.
    signedInWithoutDates();
    AppState::shared()->AFNetWork = false;
    auto* list = new DatingConfirmController();
    stackIn(window, list);
    waitFor([&] { return list->NotDataView() != nullptr; });
    AppState::shared()->AFNetWork = true;
    return window;
}

RWA_SCENE("confirmed.list.empty")
{
    signedInWithoutDates();
    auto* list = new DatingConfirmController();
    stackIn(window, list);
    waitFor([&] { return list->view1() && list->view1()->isVisible(); });
    return window;
}

RWA_SCENE("confirmed.list.no-network")
{
    // The network goes while rows are on view: the banner stands over them.
    DatingConfirmController* list = confirmedList(window, 1);
    AppState::shared()->AFNetWork = false;
    list->isConnectionAvailableTwo();
    shots::settle();
    AppState::shared()->AFNetWork = true;
    return window;
}

RWA_SCENE("confirmed.detail")
{
    detailOf(window, dbl::sampleDateWithRestaurant());
    return window;
}

RWA_SCENE("confirmed.detail.menu")
{
    DeterDetailViewController* detail = detailOf(window, dbl::sampleDateWithRestaurant());
    if (detail->menuscroll()) detail->menuscroll()->button4()->click();
    shots::settle();
    return window;
}

RWA_SCENE("confirmed.detail.bottom")
{
    DeterDetailViewController* detail = detailOf(window, dbl::sampleDateWithRestaurant());
    detail->scrollview()->setContentOffset(QPointF(0, detail->scrollview()->maximumOffset()));
    shots::settle();
    return window;
}

RWA_SCENE("confirmed.detail.no-pictures")
{
    detailOf(window, dbl::sampleDateWithoutPictures());
    return window;
}

RWA_SCENE("confirmed.detail.no-restaurant")
{
    detailOf(window, dbl::sampleDateWithoutRestaurant());
    return window;
}

RWA_SCENE("confirmed.tips")
{
    DeterDetailViewController* detail = detailOf(window, dbl::sampleDateWithRestaurant());
    detail->cutView();
    LittleTipView* tips = nullptr;
    waitFor([&] { return (tips = shown<LittleTipView>()) != nullptr && pageDrawn(tips->textWebView()); });
    shots::clock().advance(400);
    return window;
}

RWA_SCENE("confirmed.location")
{
    DeterDetailViewController* detail = detailOf(window, dbl::sampleDateWithRestaurant());
    detail->position();
    auto* map = qobject_cast<MapViewController*>(detail->navigationController()->topViewController());
    waitFor([&] { return map && pageDrawn(map->webView()); });
    return window;
}

RWA_SCENE("confirmed.follow-up")
{
    signedIn();
    auto* followUp = new MemberViewController();
    followUp->setDatingNo(QString::number(dbl::sampleFollowUpDatingNo()));
    auto* root = new ViewController();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    AppDelegate::shared()->setWindow(window);
    root->presentViewController(ATNavigationController::createAppNavigationController(followUp), false);
    waitFor([&] { return followUp->homeButton() != nullptr; });
    return window;
}

RWA_SCENE("confirmed.follow-up.load-failed")
{
    signedIn();
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort());
    ServiceConfig::setApiRoot(closed);
    ServiceConfig::setBackupRoot(closed);
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    auto* followUp = new MemberViewController();
    followUp->setDatingNo(QStringLiteral("1"));
    auto* root = new ViewController();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    AppDelegate::shared()->setWindow(window);
    root->presentViewController(ATNavigationController::createAppNavigationController(followUp), false);
    waitFor([] { return false; });
    return window;
}

RWA_SCENE("confirmed.restaurants")
{
    signedIn();
    auto* list = new RestaurantViewController();
    stackIn(window, new ViewController())->pushViewController(list, false);
    waitFor([&] { return !list->data().isEmpty(); });
    return window;
}

RWA_SCENE("confirmed.restaurant")
{
    signedIn();
    auto* shop = new RestDetailController();
    shop->ID = QStringLiteral("1");
    shop->setTitle(QStringLiteral("玫瑰花园西餐厅"));
    stackIn(window, new ViewController())->pushViewController(shop, false);
    waitFor([&] {
        return shop->rows() != nullptr && shop->rows()->i > 0 && shop->imageview()->height() > 0
               && ImageLoader::shared().pendingCount() == 0;
    });
    return window;
}

RWA_SCENE("confirmed.restaurant.menu")
{
    signedIn();
    auto* shop = new RestDetailController();
    shop->ID = QStringLiteral("2");
    shop->setTitle(QStringLiteral("望江阁"));
    stackIn(window, new ViewController())->pushViewController(shop, false);
    waitFor([&] {
        return shop->rows() != nullptr && shop->rows()->i > 0 && shop->imageview()->height() > 0
               && ImageLoader::shared().pendingCount() == 0;
    });
    shop->strips()->button2()->click();
    shots::settle();
    return window;
}
