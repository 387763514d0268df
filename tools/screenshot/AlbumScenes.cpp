// Scenes of the own photo album against the sample double: the grid with every review
// state and the add tile, the empty album of the member without photos, the add
// tile's source sheet, and the viewer on an approved photo with its cover button.
#include "app/AppDelegate.h"
#include "features/browse/ImageBrowserController.h"
#include "features/profile/ChangeImageController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& albumService()
{
    static dbl::ServiceDouble* service = [] {
        auto* s = new dbl::ServiceDouble();
        s->start();
        s->loadSampleData(s->root() + "/img");
        return s;
    }();
    return *service;
}

void signedInAs(long long member)
{
    dbl::ServiceDouble& s = albumService();
    const QString root = QString::fromStdString(s.root());
    ServiceConfig::setApiRoot(root);
    ServiceConfig::setBackupRoot(root);
    ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
    AppState::shared()->imgdomain = root + QStringLiteral("/img");
    const auto account = s.sampleWorld()->accounts().byId(member);
    UserDefaults& d = UserDefaults::standard();
    d.setObject(QStringLiteral("MemberID"), member);
    d.setObject(QStringLiteral("rwaToken"), QString::fromStdString(account ? account->token : std::string()));
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    CKHttpCommunicate::applySessionHeaders();
}

// Runs in real time until `done` holds and no request is in flight (at most 15 s),
// then lets the pictures and animations finish.
void waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(15000);
    while ((!done() || NetworkActivity::shared().isNetworkActivityIndicatorVisible()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shots::settle();
        QThread::msleep(5);
    }
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        shots::settle();
        shots::clock().advance(20);
        QThread::msleep(5);
    }
}

ChangeImageController* albumOf(Window* window, long long member)
{
    signedInAs(member);
    NavigationController* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    AppDelegate::shared()->setWindow(window);
    auto* album = new ChangeImageController();
    nav->pushViewController(album, false);
    shots::settle();
    waitFor([album] { return album->loadedAlbums() > 0; });
    return album;
}

long long sampleMember() { return dbl::sampleAccount().memberId; }

} // namespace

RWA_SCENE("album.states")
{
    albumOf(window, sampleMember());
    return window;
}

RWA_SCENE("album.empty")
{
    albumOf(window, dbl::samplePhotolessMember().memberId);
    return window;
}

RWA_SCENE("album.source-sheet")
{
    ChangeImageController* album = albumOf(window, sampleMember());
    album->didSelectItem(*album->collectionview(), int(album->chimaModel().commonPhotoList.size()));
    waitFor([album] { return album->sourceSheet() != nullptr; });
    return window;
}

RWA_SCENE("album.viewer-cover")
{
    ChangeImageController* album = albumOf(window, sampleMember());
    // The second photo: approved, not the cover.
    album->didSelectItem(*album->collectionview(), 1);
    waitFor([album] { return qobject_cast<ImageBrowserController*>(album->navigationController()->topViewController()); });
    return window;
}
