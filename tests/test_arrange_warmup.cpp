// The arrangement lists draw one row of each kind ahead, off screen, once a list screen
// has shown: one kind a frame, on the scheduler's clock, stopped by a screen that goes
// and carried on by the next, leaving no widget behind. (Its own process: the warm-up
// runs once in a process.)
#include "tests/support/ArrangeFixture.h"

#include "features/dating/ArrangementRowWarmUp.h"
#include "features/dating/DatingTableController.h"

#include <QApplication>

using namespace rwa;
using namespace rwa::test;

namespace {

class ArrangeWarmUpTest : public ArrangeFixture {};

int topLevelWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(QApplication::topLevelWidgets().size());
}

} // namespace

TEST_F(ArrangeWarmUpTest, OneKindAFrameAfterAListShowsStoppedByItsGoingAndFinishedByTheNext)
{
    ASSERT_EQ(ArrangementRowWarmUp::stepsDone(), 0);
    ASSERT_GT(ArrangementRowWarmUp::stepCount(), 2);
    const int widgets = topLevelWidgets();
    showArrange();
    ASSERT_TRUE(waitRequests(kConsider, 1));
    settle();
    // A kind a frame: never two in one turn of the loop.
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), 0);
    clock.advance(ArrangementRowWarmUp::kStepMs);
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), 1);
    clock.advance(ArrangementRowWarmUp::kStepMs - 1);
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), 1);
    clock.advance(1);
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), 2);
    // Far enough for the rows drawn ahead to be made: they wait off screen, hidden.
    const int partway = ArrangementRowWarmUp::stepCount() - 3;
    clock.advance(ArrangementRowWarmUp::kStepMs * (partway - 2));
    ASSERT_EQ(ArrangementRowWarmUp::stepsDone(), partway);
    EXPECT_GT(topLevelWidgets(), widgets);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_TRUE(w == window.get() || !w->isVisible());

    // The screen goes, and its rows drawn ahead with it: nothing more is drawn for it.
    window->setRootViewController(new ViewController());
    window->deleteRetiredRoots();
    EXPECT_EQ(topLevelWidgets(), widgets);
    clock.advance(ArrangementRowWarmUp::kStepMs * 4);
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), partway);

    // The next list screen (here the expired dates) carries on to the last kind, once.
    auto* root = new ViewController();
    nav = new NavigationController(root);
    window->setRootViewController(nav);
    auto* expired = new DatingTableController();
    expired->path = QStringLiteral("/Dating/GetExpiredDating");
    expired->showListType = QStringLiteral("expired");
    nav->pushViewController(expired, false);
    processEvents(3);
    clock.advance(ArrangementRowWarmUp::kStepMs * (ArrangementRowWarmUp::stepCount() + 2));
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), ArrangementRowWarmUp::stepCount());
    EXPECT_GT(ArrangementRowWarmUp::longestStepMs(), 0);
    showArrange();
    settle();
    clock.advance(ArrangementRowWarmUp::kStepMs * 4);
    awaitRetiredRoots();
    EXPECT_EQ(ArrangementRowWarmUp::stepsDone(), ArrangementRowWarmUp::stepCount());
    // Once the last list goes, nothing drawn ahead is left.
    dropRoot();
    EXPECT_EQ(topLevelWidgets(), widgets);
}
