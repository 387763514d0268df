// Scenes of the "我的" tab and its screens: the tab with its review overlay and marks
// (and after a failed load), the account page verified or not, settings, the
// notification state on and off, the log-out question, the basic data with a picker,
// the mate criteria and their limit, hobbies, the introduction and feedback, and the
// privacy levels by the number of verified photos. They run against a service double
// with the sample data, the sample member signed in; the network works in real time,
// so each scene waits for what it shows.
#include "features/profile/ConcealViewController.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/MyViewController.h"
#include "features/profile/NotifyViewController.h"
#include "features/profile/RequirementViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& sampleService()
{
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

long long me()
{
    return dbl::sampleAccount().memberId;
}

// The sample member signed in against the sample double, with the summary it gets and
// its cover photo in that review state (0 waiting, 1 approved, 2 rejected).
void signedIn(int coverReview = 0, int photos = 4)
{
    dbl::ServiceDouble& s = sampleService();
    shots::signInAgainst(s, dbl::sampleAccount().memberId, dbl::sampleAccount().token);
    AppState* app = AppState::shared();
    app->MatchmakerCount = 3;
    app->dic = {{QStringLiteral("validateSatus"), 1}};
    dbl::MineSummary summary = dbl::mineSummary(*s.sampleWorld(), me());
    summary.photoCount = photos;
    dbl::setMineSummary(*s.sampleWorld(), me(), summary);
    dbl::setSampleCoverReview(*s.sampleWorld(), me(), coverReview);
}

// Runs the app in real time until `done` holds and no request is in flight (at most 15 s).
void waitFor(const std::function<bool()>& done)
{
    shots::waitInRealTime(done, true);
}

using shots::stackIn;

template <class T>
T* pushed(Window* window, T* screen)
{
    NavigationController* nav = stackIn(window, new ViewController());
    nav->pushViewController(screen, false);
    shots::settle();
    return screen;
}

// The app's own tab bar (its items and badges), on the "我的" tab.
MineViewController* mineTab(Window* window)
{
    auto* mine = qobject_cast<MineViewController*>(shots::tabIn(window, TabMine));
    if (!mine) qFatal("the tab bar has no \"我的\" screen");
    waitFor([mine] { return mine->ownDataLoaded(); });
    return mine;
}

// Waits for the state a scene shows; a scene that cannot reach it ends the tool.
void require(const std::function<bool()>& reached, const char* state)
{
    waitFor(reached);
    if (!reached()) qFatal("the scene never showed %s", state);
}

bool alertShown()
{
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<Alert*>(w) && w->isVisible()) return true;
    return false;
}

ZHPickView* shownSheet(Window* window)
{
    for (ZHPickView* s : window->findChildren<ZHPickView*>())
        if (s->isVisible()) return s;
    return nullptr;
}

// Turns a shown sheet's columns to the texts, without choosing.
void turn(Window* window, const QStringList& columns)
{
    ZHPickView* s = shownSheet(window);
    if (!s) return;
    for (int c = 0; c < columns.size(); ++c) {
        bool found = false;
        for (int row = 0; row < s->numberOfRowsInComponent(c) && !found; ++row)
            if (s->titleForRow(row, c) == columns.at(c)) {
                s->pickerView()->selectRow(row, c, false);
                s->didSelectRow(row, c);
                found = true;
            }
        // A scene that cannot turn to its text would draw another state than it names.
        if (!found) qFatal("the sheet offers no \"%s\"", qUtf8Printable(columns.at(c)));
    }
    waitFor([] { return true; });
}

void choose(Window* window, const QStringList& columns)
{
    turn(window, columns);
    if (ZHPickView* s = shownSheet(window)) s->doneClick();
    waitFor([] { return true; });
}

void finishAlert()
{
    shots::clock().advance(Alert::kPresentationMs + 50);
    shots::settle();
}

NotificationPermissionKitDriver& permission()
{
    static NotificationPermissionKitDriver* driver = [] {
        auto* d = new NotificationPermissionKitDriver();
        NotificationPermissionKit::install(d);
        return d;
    }();
    return *driver;
}

} // namespace

// ---- the tab -------------------------------------------------------------------------------

RWA_SCENE("mine.tab")
{
    signedIn(0);
    mineTab(window);
    return window;
}

// The tab of a member with no agent invitations left (the menu's account row says so).
RWA_SCENE("mine.tab.no-invitations")
{
    signedIn(0);
    mineTab(window);
    // The last one used (the tab bar's counts said 3): the count drops and the menu is redrawn.
    AppState::shared()->MatchmakerCount = 0;
    NotificationCenter::defaultCenter().post(notify::kMineRedraw);
    waitFor([] { return true; });
    return window;
}

RWA_SCENE("mine.tab.rejected-photo")
{
    signedIn(2);
    mineTab(window);
    return window;
}

RWA_SCENE("mine.tab.approved-menu")
{
    signedIn(1);
    UserDefaults::standard().removeObjectForKey(QStringLiteral("RestaurantID"));
    MineViewController* mine = mineTab(window);
    mine->tableview()->setContentOffset(QPointF(0, 380));
    waitFor([] { return true; });
    return window;
}

RWA_SCENE("mine.tab.pulled")
{
    signedIn(1);
    MineViewController* mine = mineTab(window);
    mine->tableview()->setContentOffset(QPointF(0, -100));
    shots::settle();
    return window;
}

RWA_SCENE("mine.tab.failed")
{
    signedIn();
    static const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort());
    ServiceConfig::setApiRoot(closed);
    ServiceConfig::setBackupRoot(closed);
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    mineTab(window);
    return window;
}

// ---- account page, settings, notifications, log-out -----------------------------------------

RWA_SCENE("mine.account.verified")
{
    signedIn();
    auto* page = pushed(window, new MyViewController());
    waitFor([page] { return page->filled(); });
    return window;
}

RWA_SCENE("mine.account.unverified")
{
    signedIn();
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 0}};
    auto* page = pushed(window, new MyViewController());
    waitFor([page] { return page->filled(); });
    return window;
}

RWA_SCENE("mine.settings")
{
    signedIn();
    pushed(window, new SetViewController());
    return window;
}

RWA_SCENE("mine.settings.logout-question")
{
    signedIn();
    auto* s = pushed(window, new SetViewController());
    s->didSelectRow(*s->tableview(), IndexPath{0, 2});
    shots::settle();
    finishAlert();
    return window;
}

RWA_SCENE("mine.notifications.on")
{
    permission().setAllowedTypes(NotificationPermissionKit::Badge);
    signedIn();
    pushed(window, new NotifyViewController());
    return window;
}

RWA_SCENE("mine.notifications.off")
{
    permission().setAllowedTypes(NotificationPermissionKit::NoType);
    signedIn();
    pushed(window, new NotifyViewController());
    return window;
}

// ---- the editors ---------------------------------------------------------------------------

RWA_SCENE("mine.files")
{
    signedIn();
    auto* f = pushed(window, new FilesViewController());
    waitFor([f] { return f->hasRecord(); });
    return window;
}

RWA_SCENE("mine.files.height-picker")
{
    signedIn();
    auto* f = pushed(window, new FilesViewController());
    waitFor([f] { return f->hasRecord(); });
    f->didSelectRow(*f->tableview(), IndexPath{1, 2});
    waitFor([window] { return shownSheet(window) != nullptr; });
    return window;
}

RWA_SCENE("mine.files.residence-picker")
{
    signedIn();
    auto* f = pushed(window, new FilesViewController());
    waitFor([f] { return f->hasRecord(); });
    f->didSelectRow(*f->tableview(), IndexPath{1, 4});
    waitFor([window] { return shownSheet(window) != nullptr; });
    turn(window, {QStringLiteral("四川"), QStringLiteral("成都")});
    return window;
}

RWA_SCENE("mine.criteria")
{
    signedIn();
    auto* r = pushed(window, new RequirementViewController());
    waitFor([r] { return r->hasCriteria(); });
    return window;
}

RWA_SCENE("mine.criteria.range-picker")
{
    signedIn();
    auto* r = pushed(window, new RequirementViewController());
    waitFor([r] { return r->hasCriteria(); });
    r->didSelectRow(*r->tableview(), IndexPath{0, 0});
    waitFor([window] { return shownSheet(window) != nullptr; });
    return window;
}

RWA_SCENE("mine.criteria.limit")
{
    signedIn();
    auto* r = pushed(window, new RequirementViewController());
    waitFor([r] { return r->hasCriteria(); });
    r->didSelectRow(*r->tableview(), IndexPath{0, 4});
    waitFor([window] { return shownSheet(window) != nullptr; });
    choose(window, {QStringLiteral("浙江"), QStringLiteral("杭州")});
    r->didSelectRow(*r->tableview(), IndexPath{0, 2});
    waitFor([window] { return shownSheet(window) != nullptr; });
    choose(window, {QStringLiteral("5000-10000")}); // a fourth condition
    require(alertShown, "the limit's alert");
    finishAlert();
    return window;
}

RWA_SCENE("mine.hobbies")
{
    signedIn();
    auto* h = new HobbyViewController();
    h->index = 1;
    pushed(window, h);
    waitFor([h] { return h->loaded(); });
    return window;
}

RWA_SCENE("mine.sports")
{
    signedIn();
    auto* h = new HobbyViewController();
    h->index = 0;
    pushed(window, h);
    waitFor([h] { return h->loaded(); });
    return window;
}

RWA_SCENE("mine.introduction")
{
    signedIn();
    auto* intro = new IntroduceViewController();
    intro->setTitle(QStringLiteral("自我介绍"));
    pushed(window, intro);
    waitFor([intro] { return intro->loaded(); });
    return window;
}

RWA_SCENE("mine.feedback.empty")
{
    signedIn();
    auto* feedback = new IntroduceViewController();
    feedback->isUseridea = true;
    feedback->setTitle(QStringLiteral("用户意见"));
    pushed(window, feedback);
    feedback->Modify();
    require(alertShown, "the alert asking for a text"); // it comes with the reply
    finishAlert();
    return window;
}

RWA_SCENE("mine.privacy.two-photos")
{
    signedIn(1, 2);
    auto* p = pushed(window, new ConcealViewController());
    waitFor([p] { return p->isShow(); });
    return window;
}

RWA_SCENE("mine.privacy.four-photos")
{
    signedIn(1, 4);
    auto* p = pushed(window, new ConcealViewController());
    waitFor([p] { return p->isShow(); });
    return window;
}

RWA_SCENE("mine.privacy.five-photos")
{
    signedIn(1, 5);
    auto* p = pushed(window, new ConcealViewController());
    waitFor([p] { return p->isShow(); });
    return window;
}
