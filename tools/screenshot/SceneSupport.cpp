/*
 * Puts the app into a known state for a shot: which service it talks to, who is signed in and
 * which controller fills the window. A scene first picks its service, either a running double or a
 * closed port, then builds its screen with stackIn or tabIn, and finally waits for replies. The
 * address and session live in process-wide objects, so they must be set before a screen sends its
 * first request. Replies arrive in real time while animations follow the shot clock, and
 * waitInRealTime drives both.
 */
#include "tools/screenshot/SceneSupport.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace rwa::shots {

// The caller gets a service that is already running and is not deleted here; the scenes keep it in
// a static for the life of the process.
dbl::ServiceDouble* startSampleService()
{
    auto* service = new dbl::ServiceDouble();
    service->start();
    service->loadSampleData(service->root() + "/img");
    return service;
}

void offline(bool imageDomain)
{
    // Chosen once per process, so repeated calls give the same address. With nothing listening on
    // a loopback port, connections are refused quickly instead of timing out.
    static const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort());
    ServiceConfig::setApiRoot(closed);
    ServiceConfig::setBackupRoot(closed);
    ServiceConfig::setImageRoot(closed + QStringLiteral("/img"));
    if (imageDomain) AppState::shared()->imgdomain = closed + QStringLiteral("/img/");
}

void pointAt(dbl::ServiceDouble& service)
{
    const QString root = QString::fromStdString(service.root());
    ServiceConfig::setApiRoot(root);
    ServiceConfig::setBackupRoot(root);
    ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
    AppState::shared()->imgdomain = root + QStringLiteral("/img");
    // Last, so the client starts again with the new roots already in place. The stored member and
    // token are left alone.
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
}

void signInAgainst(dbl::ServiceDouble& service, long long memberId, const std::string& token)
{
    const QString root = QString::fromStdString(service.root());
    ServiceConfig::setApiRoot(root);
    ServiceConfig::setBackupRoot(root);
    ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
    AppState::shared()->imgdomain = root + QStringLiteral("/img");
    UserDefaults& d = UserDefaults::standard();
    d.setObject(QStringLiteral("MemberID"), memberId);
    d.setObject(QStringLiteral("rwaToken"), QString::fromStdString(token));
    d.setObject(QStringLiteral("displayName"), QString::fromStdString(dbl::sampleAccount().displayName));
    // The reset follows the roots, and the session headers follow both the reset and the stored id
    // and token. The display name is the sample account's, whichever id is passed.
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    CKHttpCommunicate::applySessionHeaders();
    AppState::shared()->AFNetWork = true;
}

void waitInRealTime(const std::function<bool()>& done, bool quietNetwork, int settleSteps, int ms)
{
    // With quietNetwork, the condition alone is not enough: the network indicator must be off as
    // well.
    const auto busy = [&] { return !done() || (quietNetwork && NetworkActivity::shared().isNetworkActivityIndicatorVisible()); };
    QDeadlineTimer deadline(ms);
    while (busy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
        QThread::msleep(5);
    }
    // Runs even when the deadline has passed. Unlike the loop above, it also moves the shot clock,
    // by 20 ms a step: ten steps advance animations by 200 ms.
    for (int i = 0; i < settleSteps; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle();
        clock().advance(20);
        QThread::msleep(5);
    }
}

NavigationController* stackIn(Window* window, ViewController* root)
{
    // The app's own stack, so the bar carries the app's colour under its white titles.
    NavigationController* nav = ATNavigationController::createAppNavigationController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    AppDelegate::shared()->setWindow(window);
    return nav;
}

// Returns the bottom controller of the chosen tab's stack, or null if the index has no tab or the
// tab is not a navigation stack, so callers should check it.
ViewController* tabIn(Window* window, int index)
{
    auto* tabs = new TabBarController();
    tabs->view(); // its tabs, each on its stack
    tabs->setSelectedIndex(index);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    AppDelegate::shared()->setWindow(window);
    auto* nav = qobject_cast<NavigationController*>(tabs->viewControllers().value(index));
    return nav ? nav->viewControllers().value(0) : nullptr;
}

} // namespace rwa::shots
