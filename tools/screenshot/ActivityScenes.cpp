// Scenes of the activities: the list, its second page, the detail in each state of its
// join button (open, over, joined), the free-join question, the verification pop-ups
// that stop a join (no phone, phone not verified, identity) and the share sheet. They
// run against a service double with the sample data, the sample member signed in.
#include "features/common/RWAlretView.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityViewController.h"
#include "foundation/models/AppState.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleActivityPages.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QPushButton>

namespace {

using namespace rwa;
using Ids = dbl::SampleActivityIds;

dbl::ServiceDouble& activityService()
{
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

// The member's verification state, as the badge counts give it.
void verification(const QString& phoneStatus, const QString& mobile, int validate)
{
    AppState* app = AppState::shared();
    app->PhoneVerifyStatus = phoneStatus;
    app->mobile = mobile;
    app->dic = {{QStringLiteral("validateSatus"), validate}};
}

void signedIn()
{
    shots::signInAgainst(activityService(), dbl::sampleAccount().memberId, dbl::sampleAccount().token);
}

void waitUntil(const std::function<bool()>& done, int ms = 15000)
{
    shots::waitInRealTime(done, true, 40, ms);
}

ActivityViewController* list(Window* window, int pages = 1)
{
    auto* screen = new ActivityViewController();
    NavigationController* nav = shots::stackIn(window, new ViewController());
    nav->pushViewController(screen, false);
    shots::settle();
    waitUntil([screen] { return screen->repliesHandled() >= 1; });
    for (int p = 1; p < pages; ++p) {
        const int before = screen->repliesHandled();
        RefreshFooter::of(screen->tableView())->beginRefreshing();
        waitUntil([screen, before] { return screen->repliesHandled() > before; });
    }
    return screen;
}

ActivityDetailController* detail(Window* window, qint64 id)
{
    ActivityViewController* screen = list(window, 3);
    int row = -1;
    for (int i = 0; i < screen->currentActivityArr().size(); ++i)
        if (screen->currentActivityArr().at(i).ID == id) row = i;
    screen->openDetail(row);
    auto* d = qobject_cast<ActivityDetailController*>(screen->navigationController()->topViewController());
    if (!d) return nullptr;
    waitUntil([d] { return d->detailAnswers() >= 1; });
    if (WebView* web = d->webView()) waitUntil([web] { return !web->isLoading(); }, 20000);
    waitUntil([] { return true; }, 600); // the cover is drawn
    return d;
}

// The detail of an activity with the join button tapped by a member in that
// verification state (the checks run first).
QWidget* joinTapped(Window* window, qint64 id, const QString& phoneStatus = QStringLiteral("1"),
                    const QString& mobile = QStringLiteral("138******88"), int validate = 1)
{
    ActivityDetailController* d = detail(window, id);
    verification(phoneStatus, mobile, validate);
    if (d && d->goSignupBtn()) d->join();
    waitUntil([] { return true; }, 400);
    shots::clock().advance(1000);
    waitUntil([] { return true; }, 200);
    return window;
}

} // namespace

RWA_SCENE("activity.list")
{
    signedIn();
    list(window);
    waitUntil([] { return true; }, 600);
    return window;
}

RWA_SCENE("activity.list.page-2")
{
    signedIn();
    ActivityViewController* screen = list(window, 2);
    screen->tableView()->scrollToRow(IndexPath{0, int(screen->currentActivityArr().size()) - 1},
                                     TableView::ScrollPosition::Bottom, false);
    waitUntil([] { return true; }, 600);
    return window;
}

RWA_SCENE("activity.detail.open")
{
    signedIn();
    detail(window, Ids::kFree);
    return window;
}

RWA_SCENE("activity.detail.no-cover")
{
    signedIn();
    detail(window, Ids::kNoCover);
    return window;
}

RWA_SCENE("activity.detail.over")
{
    signedIn();
    detail(window, Ids::kOver);
    return window;
}

RWA_SCENE("activity.detail.joined")
{
    signedIn();
    detail(window, Ids::kJoined);
    return window;
}

RWA_SCENE("activity.detail.scripts")
{
    signedIn();
    detail(window, Ids::kScripts);
    return window;
}

RWA_SCENE("activity.detail.free-join-question")
{
    signedIn();
    return joinTapped(window, Ids::kNoCover);
}

RWA_SCENE("activity.gate.no-phone")
{
    signedIn();
    return joinTapped(window, Ids::kFree, QStringLiteral("0"), QStringLiteral("(null)"), 1);
}

RWA_SCENE("activity.gate.phone-unverified")
{
    signedIn();
    return joinTapped(window, Ids::kFree, QStringLiteral("0"), QStringLiteral("138******88"), 1);
}

RWA_SCENE("activity.gate.identity")
{
    signedIn();
    return joinTapped(window, Ids::kPaid, QStringLiteral("1"), QStringLiteral("138******88"), 0);
}
