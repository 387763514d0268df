// Scenes of the own profile preview ("档案预览"): the card with three photos, the
// remark expanded and the grids at the bottom, and a member without photos (the
// picture that leads to the album). They run against a service double with the
// sample data, the sample member signed in; the network works in real time, so each
// scene waits for the card to fill.
#include "app/AppDelegate.h"
#include "features/profile/PreviewCollectionViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "features/browse/MemberCard.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& previewService()
{
    static dbl::ServiceDouble* service = [] {
        auto* s = new dbl::ServiceDouble();
        s->start();
        s->loadSampleData(s->root() + "/img");
        return s;
    }();
    return *service;
}

// The sample member signed in against the double (each scene runs in a process of its own).
void signedIn(bool withPhotos)
{
    dbl::ServiceDouble& s = previewService();
    const QString root = QString::fromStdString(s.root());
    ServiceConfig::setApiRoot(root);
    ServiceConfig::setBackupRoot(root);
    ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
    AppState::shared()->imgdomain = root + QStringLiteral("/img");
    const dbl::SampleAccount& a = dbl::sampleAccount();
    UserDefaults& d = UserDefaults::standard();
    d.setObject(QStringLiteral("MemberID"), a.memberId);
    d.setObject(QStringLiteral("rwaToken"), QString::fromStdString(a.token));
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    CKHttpCommunicate::applySessionHeaders();
    // The member's own profile as the sample service gives it; without photos, the
    // same profile with the photo list emptied.
    if (withPhotos) return;
    const std::string path = "/v5/Member/ViewMember";
    dbl::Request own;
    own.method = "GET";
    own.path = path;
    own.headers = {{"appID", std::to_string(a.memberId)}, {"appToken", a.token}};
    own.query = {{"MemberID", std::to_string(a.memberId)}};
    dbl::ServiceDouble::Handler sample = s.handlerFor("GET", path);
    QJsonObject reply = sample ? QJsonDocument::fromJson(QByteArray::fromStdString(sample(own).body)).object() : QJsonObject();
    reply[QStringLiteral("MemberPhotoPaths")] = QString();
    reply[QStringLiteral("mainPhoto")] = QString();
    s.on("GET", path, dbl::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString()));
}

// The preview on a stack, run in real time until it is filled and its photos are in.
PreviewCollectionViewController* preview(Window* window, bool withPhotos)
{
    signedIn(withPhotos);
    NavigationController* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    AppDelegate::shared()->setWindow(window);
    auto* screen = new PreviewCollectionViewController();
    NavigationController::itemFor(screen).hidesBackButton = true;
    nav->pushViewController(screen, false);
    QDeadlineTimer deadline(15000);
    while ((!screen->member() || NetworkActivity::shared().isNetworkActivityIndicatorVisible()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shots::settle();
        QThread::msleep(5);
    }
    // The photos arrive after the card is filled.
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        shots::settle();
        QThread::msleep(5);
    }
    while (ImageLoader::shared().pendingCount() > 0 && !deadline.hasExpired()) {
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
    return screen;
}

} // namespace

RWA_SCENE("profile.preview")
{
    preview(window, true);
    return window;
}

RWA_SCENE("profile.preview.remark-and-grids")
{
    PreviewCollectionViewController* screen = preview(window, true);
    screen->showRemarkInfo();
    shots::settle();
    screen->webView()->setContentOffset(QPointF(0, std::max(0.0, screen->contentEnd() - screen->webView()->height())));
    shots::settle();
    return window;
}

RWA_SCENE("profile.preview.no-photos")
{
    preview(window, false);
    return window;
}
