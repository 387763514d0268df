/*
 * Drives the app from code for the scripted walks: it sends mouse events to widgets, lets the app
 * run while a condition is polled, and saves numbered pictures of the window. toTabBar() builds on
 * toLanding(), and both return early when their screen is already up, so a road may ask for either
 * without knowing where the app stands. Failures come back as false or null after a line on
 * stderr. The shot counter is kept per road object.
 */
#include "app/roads/DemoRoad.h"

#include "app/AppDelegate.h"
#include "app/EmbeddedService.h"
#include "app/RWAGuideViewController.h"
#include "app/RoadWaits.h"
#include "app/roads/RoadStalls.h"
#include "app/TabBarController.h"
#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>

#include <cstdio>

namespace rwa {

// Window and service are held as plain pointers and not deleted here, so both must outlive the
// road. An empty shotsDir makes offscreen() false, and shoot() then writes nothing.
DemoRoad::DemoRoad(Window* window, EmbeddedService* service, QString shotsDir, QString roadName)
    : m_window(window), m_service(service), m_shotsDir(std::move(shotsDir)), m_roadName(std::move(roadName))
{}

bool DemoRoad::waitUntil(const std::function<bool()>& done, int ms)
{
    // The road has just acted (a tap, a button pressed from code, a screen set): that is
    // the member's input, whether or not it came as an input event.
    MemberIdle::noteActivity();
    // The road's own pauses between polls are not the app's work.
    return roadwaits::waitUntil(done, ms, &RoadStalls::exclude);
}

void DemoRoad::settle(int ms)
{
    MemberIdle::noteActivity();
    roadwaits::runFor(ms, &RoadStalls::exclude);
}

void DemoRoad::tap(QWidget* view)
{
    QWidget* top = view->window();
    const QPoint at = view->mapTo(top, view->rect().center());
    // The event goes to whatever lies at that point, so a widget covering the view gets the tap in
    // its place. A 100 by 40 view placed at (10, 200) is hit at (59, 219).
    QWidget* target = top->childAt(at);
    if (!target) target = top;
    const QPointF local = target->mapFrom(top, at);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // On a release Qt reports the buttons still held, hence NoButton beside the LeftButton that
    // caused it. sendEvent() is synchronous, so the handlers have run when tap() returns.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool DemoRoad::shoot(const QString& name)
{
    settle(300);
    if (!offscreen()) {
        settle(900); // a person watching can follow
        return true;
    }
    // Two digits keep the files in walking order: road "guest", third shot "sex-choice" gives
    // guest-03-sex-choice.png. The number is used up even if the write then fails.
    const QString file = QStringLiteral("%1-%2-%3.png").arg(m_roadName).arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name);
    const QString path = QDir(m_shotsDir).filePath(file);
    bool saved = false;
    {
        const RoadStalls::RoadWork shooting; // the screenshot is the road's work, not the app's
        saved = m_window->grab().save(path, "PNG");
    }
    RoadStalls::passed(name);
    if (!saved) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("  %s\n", qPrintable(path));
    // Stdout is buffered when piped; the flush makes each path appear as soon as its file exists.
    std::fflush(stdout);
    return true;
}

bool DemoRoad::fail(const QString& what)
{
    std::fprintf(stderr, "the road \"%s\" stopped: %s\n", qPrintable(m_roadName), qPrintable(what));
    return false;
}

ViewController* DemoRoad::topViewController() const
{
    return topScreenOf(m_window->rootViewController());
}

GuideViewController* DemoRoad::toLanding(bool shootOnTheWay)
{
    auto landing = [this] { return qobject_cast<GuideViewController*>(m_window->rootViewController()); };
    // A landing screen with something presented over it does not pass here; it falls through to
    // the dismissal below.
    if (GuideViewController* g = landing(); g && !g->presentedViewController()) return g;
    // The launch screen goes away by itself (no advertisement, a time-out): held weakly.
    if (QPointer<RWAGuideViewController> guide = qobject_cast<RWAGuideViewController*>(AppDelegate::shared()->rwaguide());
        guide && m_window->rootViewController() != landing()) {
        waitUntil([guide] { return !guide || guide->advertisementShown(); }, 4000);
        if (shootOnTheWay && !shoot(QStringLiteral("launch-advertisement"))) return nullptr;
        // guide is tested again because shoot() runs the app, and the launch screen may have gone
        // meanwhile.
        if (guide && guide->passView() && guide->passView()->isVisible()) tap(guide->passView());
    }
    if (!waitUntil([&] { return landing() != nullptr; }, 8000)) {
        fail(QStringLiteral("the landing screen did not come"));
        return nullptr;
    }
    // Anything presented over it (a login screen left open) goes.
    GuideViewController* g = landing();
    if (g->presentedViewController()) {
        g->dismissViewControllerAnimated(false);
        settle(300);
    }
    if (shootOnTheWay && !shoot(QStringLiteral("landing"))) return nullptr;
    return g;
}

TabBarController* DemoRoad::toTabBar(bool shootOnTheWay)
{
    auto tabBar = [this] { return qobject_cast<TabBarController*>(m_window->rootViewController()); };
    // Already signed in: the tab bar is returned as it stands, whatever tab is selected, and no
    // picture is taken.
    if (TabBarController* t = tabBar()) return t;
    GuideViewController* guideScreen = toLanding(shootOnTheWay);
    if (!guideScreen) return nullptr;
    guideScreen->login()->click();
    auto login = [guideScreen] { return qobject_cast<LoginViewController*>(guideScreen->presentedViewController()); };
    if (!waitUntil([&] { return login() && login()->isOnScreen(); }, 4000)) {
        fail(QStringLiteral("the login screen did not come"));
        return nullptr;
    }
    settle(600);
    LoginViewController* loginScreen = login();
    const DemoMember account = m_service->sampleAccount();
    loginScreen->nametext()->setText(QString::fromStdString(account.phone));
    loginScreen->pwdtext()->setText(QString::fromStdString(account.password));
    if (shootOnTheWay && !shoot(QStringLiteral("login"))) return nullptr;
    loginScreen->logbutton()->click();
    // Success is read from the window's root alone; guideScreen and loginScreen are not touched
    // after the click, since the sign-in replaces the root they belong to.
    if (!waitUntil([&] { return tabBar() != nullptr; }, 8000)) {
        fail(QStringLiteral("the tab bar did not come"));
        return nullptr;
    }
    settle(1500); // badge counts and the first tab's content
    if (shootOnTheWay && !shoot(QStringLiteral("tab-bar"))) return nullptr;
    return tabBar();
}

} // namespace rwa
