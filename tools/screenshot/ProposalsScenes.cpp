// Scenes of the daily proposals: the filled tab, its end and offline panels, the
// network banner, the menu, the invitation sheet, the report dialog, the prompts
// after loading, the member card of a profile, and the photo viewer in its
// member (1) and own-album (4) modes. The replies come from a service double
// with the sample data on loopback; the scene waits for them in real time.
#include "app/ScreenCatalog.h"
#include "app/TabBarController.h"
#include "foundation/ui/ATNavigationController.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/dating/DatingController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDView.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/Window.h"
#include "platform/views/ZoomingPhotoPage.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& service()
{
    static dbl::ServiceDouble* s = shots::startSampleService();
    return *s;
}

// Signs the sample member in against the double, as the session set-up leaves it.
void signedIn(const QVariantMap& user = {{"PhotoNo", 3}, {"AppVersionCode", 5}, {"validateSatus", 1}})
{
    // The client starts anew at the double: a first request must not go to the built-in
    // address and move the client to its backup host (and the pictures with it).
    shots::signInAgainst(service(), dbl::sampleAccount().memberId, dbl::sampleAccount().token);
    AppState* app = AppState::shared();
    app->PhoneVerifyStatus = QStringLiteral("1");
    app->MatchmakerCount = 3;
    app->isShowOne = false;
    UserDefaults::standard().setObject(QStringLiteral("user"), user);
}

// Runs the app in real time (replies, pictures) until `done` holds.
bool waitReal(const std::function<bool()>& done, int ms = 6000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shots::clock().flush();
        QThread::msleep(5);
    }
    return done();
}

void letPicturesArrive(int ms = 800)
{
    waitReal([] { return false; }, ms);
}

DatingController* openProposals(Window* window, bool waitForMember = true)
{
    installScreenCatalogue(); // the tab bar makes its roots by class name
    auto* tabs = new TabBarController();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    shots::settle();
    auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
    auto* dating = nav ? qobject_cast<DatingController*>(nav->topViewController()) : nullptr;
    if (!dating) return nullptr;
    waitReal([&] { return !dating->loadingCover() && (!waitForMember || dating->hasMemberOnShow()); });
    letPicturesArrive();
    shots::clock().advance(2000);
    shots::settle();
    return dating;
}

// Signs in with `user`, opens the filled tab, runs `then` on it and lets its
// pop-up come on.
QWidget* openThen(Window* window, const std::function<void(DatingController&)>& then,
                  const QVariantMap& user = {{"PhotoNo", 3}, {"AppVersionCode", 5}, {"validateSatus", 1}})
{
    signedIn(user);
    DatingController* d = openProposals(window);
    if (d && then) then(*d);
    shots::clock().advance(400);
    shots::settle();
    return window;
}

} // namespace

RWA_SCENE("proposals.card")
{
    signedIn();
    openProposals(window);
    return window;
}

RWA_SCENE("proposals.card.scrolled")
{
    signedIn();
    if (DatingController* d = openProposals(window)) {
        auto* scroll = qobject_cast<CardScrollView*>(d->webView());
        if (scroll) scroll->setContentOffset(QPointF(0, 420));
        shots::settle();
    }
    return window;
}

RWA_SCENE("proposals.end-panel")
{
    signedIn();
    service().on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json(R"({"Status":true,"dating":[]})"));
    openProposals(window, false);
    service().loadSampleData(service().root() + "/img");
    return window;
}

RWA_SCENE("proposals.offline-panel")
{
    signedIn();
    service().on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json(R"({"Status":true,"dating":[]})"));
    DatingController* d = openProposals(window, false);
    service().loadSampleData(service().root() + "/img");
    if (d) {
        AppState::shared()->AFNetWork = false;
        d->networkStatusChanged();
    }
    AppState::shared()->AFNetWork = true;
    return window;
}

RWA_SCENE("proposals.banner")
{
    signedIn();
    if (DatingController* d = openProposals(window)) {
        AppState::shared()->AFNetWork = false;
        d->networkStatusChanged();
        AppState::shared()->AFNetWork = true;
    }
    return window;
}

RWA_SCENE("proposals.menu")
{
    return openThen(window, [](DatingController& d) { d.change(); });
}

RWA_SCENE("proposals.invite-sheet")
{
    return openThen(window, [](DatingController& d) { d.tapOnclick1(); });
}

RWA_SCENE("proposals.report-dialog")
{
    return openThen(window, [](DatingController& d) { d.showReport(); });
}

RWA_SCENE("proposals.prompt.identity")
{
    return openThen(window, {}, {{"PhotoNo", 3}, {"AppVersionCode", 5}, {"validateSatus", 0}});
}

RWA_SCENE("proposals.prompt.push")
{
    static NotificationPermissionKitDriver off;
    off.setAllowedTypes({});
    NotificationPermissionKit::install(&off);
    openThen(window, {});
    NotificationPermissionKit::install(nullptr);
    return window;
}

RWA_SCENE("proposals.prompt.update")
{
    return openThen(window, {},
                    {{"PhotoNo", 3},
                     {"AppVersionCode", 6},
                     {"UpdateRemark", "1. 约会推荐更准确\n2. 修复了一些问题"},
                     {"ForceUpdateFlag", true},
                     {"AppDownloadURL", "https://www.example.com/app"}});
}

RWA_SCENE("card.profile")
{
    signedIn();
    // The card is built in its screen before the window shows it, as a profile screen does.
    auto* host = new ViewController();
    window->setRootViewController(ATNavigationController::createAppNavigationController(host));
    auto* card = new MemberCard(MemberCard::Config::forHost(MemberCard::Host::Profile), host);
    card->host = host;
    card->initControls(host->view(), QRect(0, 64, 375, 603));
    PreviewModel m;
    const dbl::SampleMember& s = dbl::sampleMembers().at(1);
    m.setDisplayName(QString::fromStdString(s.displayName));
    m.setBirthday(s.age);
    m.setProfessional(QString::fromStdString(s.profession));
    m.setMemberPhotoPaths(QString::fromStdString(s.photoPaths.at(0)));
    m.setValidateStatus(true);
    m.setVIPFlag(QStringLiteral("1"));
    m.setOperationFlag(QStringLiteral("2"));
    m.setRemarks(QStringLiteral("喜欢旅行和摄影，周末常去爬山。希望遇到一个温和、有趣、愿意一起慢慢生活的人。"));
    m.setMateInfo(QStringLiteral("25-32岁,165cm以上,本科以上"));
    m.setSex(s.woman);
    m.setHeight(QString::fromStdString(s.height));
    m.setMemberID(s.memberId);
    m.setEducation(QString::fromStdString(s.education));
    m.setInterest(QStringLiteral("旅行|icon-travel,读书|icon-read"));
    card->loadData(m);
    window->makeKeyAndVisible();
    letPicturesArrive();
    return window;
}

// A photo viewer in `mode`, set up by `setUp`, pushed over a plain screen; the shot
// waits until a page shows its picture.
static QWidget* viewerScene(Window* window, ImageBrowserController::ImageBrowserMode mode,
                            const std::function<void(ImageBrowserController*)>& setUp)
{
    signedIn();
    // The viewer is pushed on a tab's stack, under the app's bar.
    auto* base = new ViewController();
    NavigationController* nav = ATNavigationController::createAppNavigationController(base);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto* v = new ImageBrowserController();
    v->index1 = mode;
    setUp(v);
    nav->pushViewController(v, false);
    waitReal([&] {
        for (ZoomingPhotoPage* p : v->visibleImageViews())
            if (p->hasLoadedImage()) return true;
        return false;
    });
    shots::settle();
    return window;
}

RWA_SCENE("viewer.member-photos")
{
    return viewerScene(window, ImageBrowserController::MemberPhotos, [](ImageBrowserController* v) {
        v->photoMemberID = qint32(dbl::sampleMembers().at(0).memberId);
        v->index = 1;
    });
}

RWA_SCENE("viewer.own-album")
{
    return viewerScene(window, ImageBrowserController::OwnAlbum, [](ImageBrowserController* v) {
        const dbl::SampleMember& s = dbl::sampleMembers().at(2);
        QVariantList album;
        for (size_t k = 0; k < s.photoPaths.size(); ++k)
            album << QVariantMap{
                {"ID", QString::number(k + 1)}, {"photo", QString::fromStdString(s.photoPaths[k])}, {"ApproveStatus", 1}};
        v->mutarray = album;
        v->photoMemberID = 1;
        v->index = 2;
    });
}
