// The sign-in's tab bar and the proposals screen in two turns of the loop: the turn that
// stores the session and puts the tab bar up leaves the first tab's screen to the next
// one, and the window keeps what it showed until that screen is in, so no frame shows
// the tab bar without it. The real tab bar and screens on an offscreen key window, the
// real client against the service double on loopback, the virtual clock.
#include "tests/support/SignedInTabsFixture.h"

#include "app/TabBarController.h"
#include "features/common/LoginSession.h"
#include "features/dating/DatingController.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace rwa;
using namespace rwa::test;

namespace {

// Counts the paint events of the widgets in one window.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget* m_window;
};

// The loop turns (posted events) while the scheduler's hops wait, then the window's next
// frame comes: it draws whatever changed since its last one.
void turnWithoutHopsToAFrame(QWidget* window)
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QEvent frame(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &frame);
}

class SignInTurnsTest : public SignedInTabsFixture {
protected:
    void SetUp() override
    {
        SignedInTabsFixture::SetUp();
        QJsonObject member{{"MatchID", "880001"},   {"ToIDNo", 20001},     {"displayName", "会员1"},
                           {"DayInfo", "12月14日"}, {"AllDatingCount", 1}, {"MatchCount", 1}};
        const QJsonObject reply{{"Status", true}, {"csTelephone", "400-000-0000"}, {"dating", QJsonArray{member}}};
        primary.on("GET", v5("/Dating/MemberDatingJson"),
                   dbl::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString()));
    }
};

TEST_F(SignInTurnsTest, TheProposalsScreenComesInTheTurnAfterTheTabBarsAndNoFrameShowsTheGap)
{
    processEvents();
    window->grab(); // the window has drawn what it shows before the sign-in
    PaintCount paints(window.get());

    // The sign-in reply's turn: the session stored, the tab bar the window's root.
    setupLoginSession(QVariantMap{{"MemberID", 1001}, {"displayName", "会员"}, {"progress", 100}});
    auto* tabs = qobject_cast<TabBarController*>(window->rootViewController());
    ASSERT_NE(tabs, nullptr);
    NavigationController* first = AppState::shared()->nav1;
    ASSERT_NE(first, nullptr);
    auto* proposals = qobject_cast<DatingController*>(first->topViewController());
    ASSERT_NE(proposals, nullptr) << "the first tab's stack holds its screen from the start";
    EXPECT_EQ(tabs->selectedViewController(), first);
    EXPECT_FALSE(proposals->isViewLoaded()) << "the proposals screen loaded in the tab bar's turn";
    EXPECT_EQ(primary.requestsTo(v5("/Dating/MemberDatingJson")).size(), 0u);

    // Until the screen is in, the window draws nothing: what it showed stays on screen.
    EXPECT_FALSE(window->updatesEnabled());
    turnWithoutHopsToAFrame(window.get());
    EXPECT_EQ(paints.count, 0) << "a frame showed the tab bar without its first screen";

    // The next turn: the screen loads and appears in its stack, as it did in one turn.
    clock.flush();
    ASSERT_TRUE(proposals->isViewLoaded());
    EXPECT_FALSE(first->isRootViewPending());
    EXPECT_TRUE(proposals->isOnScreen());
    EXPECT_TRUE(proposals->view()->isVisibleTo(window.get()));
    EXPECT_EQ(proposals->view()->parentWidget()->objectName(), QStringLiteral("navigationContent"));
    EXPECT_EQ(proposals->view()->geometry(), QRect(QPoint(0, 0), first->view()->size()));
    ASSERT_NE(proposals->loadingCover(), nullptr);
    EXPECT_TRUE(proposals->loadingCover()->isVisibleTo(window.get())) << "the screen shows its loading cover";
    ASSERT_NE(first->navigationBar()->rightItem(), nullptr);
    EXPECT_EQ(first->navigationBar()->rightItem()->objectName(), QStringLiteral("menuButton")) << "the screen's bar item";
    EXPECT_TRUE(window->updatesEnabled());

    // The window draws again, with the screen in, and the screen's load goes on as before.
    turnWithoutHopsToAFrame(window.get());
    EXPECT_GT(paints.count, 0);
    EXPECT_TRUE(waitFor([&] { return proposals->loadingCover() == nullptr; }, 8000));
    EXPECT_EQ(proposals->title(), QStringLiteral("12月14日的约会(1/1)"));
}

TEST_F(SignInTurnsTest, AChangeOfTheStackBeforeTheScreenIsInLoadsItFirst)
{
    // A screen pushed in the tab bar's own turn (as a push that launched the app opens
    // one) finds the first screen in, appeared and then covered, as in one turn.
    setupLoginSession(QVariantMap{{"MemberID", 1001}});
    NavigationController* first = AppState::shared()->nav1;
    ASSERT_NE(first, nullptr);
    auto* proposals = qobject_cast<DatingController*>(first->topViewController());
    ASSERT_NE(proposals, nullptr);
    ASSERT_FALSE(proposals->isViewLoaded());
    auto* pushed = new ViewController();
    first->pushViewController(pushed, false);
    EXPECT_TRUE(proposals->isViewLoaded());
    EXPECT_EQ(first->viewControllers(), (QList<ViewController*>{proposals, pushed}));
    EXPECT_TRUE(pushed->isOnScreen());
    EXPECT_FALSE(proposals->isOnScreen());
    EXPECT_TRUE(proposals->view()->isHidden());
    EXPECT_TRUE(window->updatesEnabled()) << "the window draws again once the screen is in";
    clock.flush();
    EXPECT_TRUE(pushed->isOnScreen());
    EXPECT_TRUE(proposals->view()->isHidden());
}

TEST_F(SignInTurnsTest, ATabBarGoneBeforeItsFirstScreenCameLeavesTheWindowDrawing)
{
    // Another root in the same turn: the window draws it at once.
    setupLoginSession(QVariantMap{{"MemberID", 1001}});
    ASSERT_FALSE(window->updatesEnabled());
    auto* next = new ViewController();
    window->setRootViewController(next);
    EXPECT_TRUE(window->updatesEnabled());
    PaintCount paints(window.get());
    turnWithoutHopsToAFrame(window.get());
    EXPECT_GT(paints.count, 0);
    processEvents();
    EXPECT_TRUE(next->isOnScreen());
    EXPECT_TRUE(window->updatesEnabled());
}

} // namespace

// The proposals screen's page view is named by its tab, as it begins and as it ends: the
// screen's own title is empty before the first load and then counts the day's members.
TEST_F(SignInTurnsTest, TheProposalsPageViewPairsUnderTheTabsTitle)
{
    kits().stats.clear();
    setupLoginSession(QVariantMap{{"MemberID", 1001}, {"displayName", "会员"}, {"progress", 100}});
    auto* tabs = qobject_cast<TabBarController*>(window->rootViewController());
    ASSERT_NE(tabs, nullptr);
    clock.flush();
    auto* proposals = qobject_cast<DatingController*>(AppState::shared()->nav1->topViewController());
    ASSERT_NE(proposals, nullptr);
    EXPECT_TRUE(waitFor([&] { return proposals->loadingCover() == nullptr; }, 8000));
    ASSERT_EQ(proposals->title(), QStringLiteral("12月14日的约会(1/1)"));
    const QString tab = tabs->itemTitle(TabProposals);
    ASSERT_FALSE(tab.isEmpty());
    tabs->setSelectedIndex(TabMine);
    clock.flush();
    processEvents();
    EXPECT_FALSE(kits().stats.isPageOpen(tab));

    using K = LocalUsageStats::Record::Kind;
    QList<K> kinds;
    for (const LocalUsageStats::Record& r : kits().stats.records()) {
        if (r.kind == K::Event) continue;
        EXPECT_FALSE(r.name.isEmpty()) << "a page view without a name";
        EXPECT_NE(r.name, proposals->title());
        if (r.name == tab) kinds << r.kind;
    }
    EXPECT_EQ(kinds, (QList<K>{K::PageBegin, K::PageEnd}));
}
