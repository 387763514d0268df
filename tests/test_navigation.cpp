// The navigation stack and its drag-back: push and pop with and without the slide,
// the screens' lifecycle order, the screenshots kept for covered screens, and the
// drag-back driven by real mouse events on an offscreen window.
#include "foundation/ui/ATNavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/Animation.h"
#include "platform/views/Gestures.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"
#include "platform/views/ZoomingPhotoPage.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

using Log = QStringList;

// A screen that writes its lifecycle calls into a log and fills its view with one colour.
class RecordingScreen : public ViewController {
public:
    // The log may be null, in which case nothing is recorded. The name doubles as the screen's
    // title, which is why tests can look for "B" both in the log and in the navigation bar.
    RecordingScreen(QString name, Log* log, QColor color = Qt::white) : m_name(std::move(name)), m_log(log), m_color(color)
    {
        setTitle(m_name);
    }
    QString name() const { return m_name; }

protected:
    // The base call comes first because the palette is set on the view it leaves behind. The
    // colour given here is what the screenshot tests later read back from single pixels.
    void loadView() override
    {
        ViewController::loadView();
        QPalette p = view()->palette();
        p.setColor(QPalette::Window, m_color);
        view()->setPalette(p);
    }
    void viewDidLoad() override { add(QStringLiteral("load")); }
    void viewWillAppear(bool a) override { add(QStringLiteral("willAppear"), a); }
    void viewDidAppear(bool a) override { add(QStringLiteral("didAppear"), a); }
    void viewWillDisappear(bool a) override { add(QStringLiteral("willDisappear"), a); }
    void viewDidDisappear(bool a) override { add(QStringLiteral("didDisappear"), a); }

private:
    // A negative flag means the call has no animated argument. So "load" gives "B.load", while
    // willAppear(true) converts to 1 and gives "B.willAppear(1)".
    void add(const QString& what, int animated = -1)
    {
        if (m_log) *m_log << (animated < 0 ? m_name + "." + what : QStringLiteral("%1.%2(%3)").arg(m_name, what).arg(animated));
    }
    QString m_name;
    // Not owned. The log has to outlive the screen, since a screen taken off or deleted late may
    // still write to it.
    Log* m_log;
    QColor m_color;
};

// Runs the deletions that deleteLater() has queued. A plain processEvents() at this level leaves
// them queued, so a test that expects an object to be gone has to call this first; the null
// receiver means the events of all objects.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetSharedState(); }
    // The window goes first and the queued deletions run next, while the log and the clock that
    // screens may still use exist. The empty size then undoes the 320 x 568 screen some tests set,
    // so it does not leak into the next test.
    void TearDown() override
    {
        window.reset();
        flushDeletes();
        Application::setMainScreenSize(QSize());
    }

    // An app stack with a root screen, as the window's root, on screen.
    ATNavigationController* makeStack(QColor rootColor = Qt::white)
    {
        // Tests that loop over cases call this once per case. The new window is built before the
        // assignment destroys the old one, so pointers into the earlier stack are dead after this
        // call.
        window = std::make_unique<Window>();
        auto* root = new RecordingScreen(QStringLiteral("A"), &log, rootColor);
        auto* nav = ATNavigationController::createAppNavigationController(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // Drops the calls the root got while it was being shown, so a test's expected log starts
        // with its own first operation.
        log.clear();
        return nav;
    }

    // The pointer is raw because the tests hand the screen on to a stack or present it. A test
    // that checks for deletion keeps a QPointer instead, which turns null by itself.
    RecordingScreen* screen(const QString& name, QColor color = Qt::white) { return new RecordingScreen(name, &log, color); }

    // Drags with the left button on the window: press at `from`, jump to the point from
    // which the last 100 ms run at `vx` points per second, then five 20 ms steps that end
    // at a translation of `tx`; releases there (at the time of the last move).
    void drag(QPoint from, int tx, int vx, bool release = true)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        // A 20 ms step is a fiftieth of a second, hence vx / 50 points per step. This is integer
        // division, so vx should be a multiple of 50: 120 would give steps of 2 and a real speed
        // of 100.
        const int step = vx / 50;
        // Starts short of the end by the five steps still to come. For tx 64 and vx 100 the step
        // is 2, so the first move jumps to 54 and the rest go 56, 58, 60, 62, 64. For tx 0 and vx
        // -400 it jumps out to 40 and returns in steps of 8.
        QPoint p = from + QPoint(tx - 5 * step, 0);
        clock.advance(20);
        QTest::mouseMove(window.get(), p);
        for (int i = 0; i < 5; ++i) {
            clock.advance(20);
            p += QPoint(step, 0);
            QTest::mouseMove(window.get(), p);
        }
        // With release false the button stays down so the test can look at the state in mid-drag.
        // The test then has to send the release itself, at from.x() + tx.
        if (release) QTest::mouseRelease(window.get(), Qt::LeftButton, {}, p);
    }

    // Members are destroyed in reverse order, so the window would go before the log and the clock
    // even without TearDown. Keep the window last.
    VirtualClock clock;
    Log log;
    std::unique_ptr<Window> window;
};

// --- push and pop ---

class PushPop : public NavigationTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the slide and once without. Both must end in the same order of calls and the same
// stack; only the moment at which the did-calls arrive differs.
TEST_P(PushPop, LifecycleOrderAndStack)
{
    const bool animated = GetParam();
    // The flag as the log prints it, "0" or "1", so one expected list serves both runs.
    const QString a = QString::number(int(animated));
    auto* nav = makeStack();
    ASSERT_EQ(nav->viewControllers().size(), 1);

    auto* b = screen(QStringLiteral("B"));
    nav->pushViewController(b, animated);
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // Without the slide the whole push is over when the call returns; with it the stack already
    // counts two screens while the views are still moving.
    EXPECT_EQ(nav->isTransitioning(), animated);
    if (animated) {
        EXPECT_EQ(log, (Log{"B.load", "A.willDisappear(1)", "B.willAppear(1)"})) << "did-calls wait for the slide";
        // Half the slide now and a full length below, one and a half in all, so the clock is well
        // past the end when the final state is checked.
        clock.advance(NavigationController::kTransitionMs / 2);
        const int x = b->view()->x();
        EXPECT_GT(x, 0);
        EXPECT_LT(x, window->width()) << "half-way the new screen is sliding in";
        clock.advance(NavigationController::kTransitionMs);
    }
    EXPECT_FALSE(nav->isTransitioning());
    // The leaving screen is told before the coming one in both pairs, and both will-calls come
    // before either did-call. Loading comes first of all, as the new view must exist before it can
    // appear.
    EXPECT_EQ(log, (Log{"B.load", "A.willDisappear(" + a + ")", "B.willAppear(" + a + ")", "A.didDisappear(" + a + ")",
                        "B.didAppear(" + a + ")"}));
    EXPECT_EQ(b->view()->x(), 0);
    EXPECT_TRUE(b->view()->isVisible());
    EXPECT_FALSE(nav->viewControllers().first()->view()->isVisible());

    log.clear();
    // Held in a QPointer because the stack lets go of the screen it returns. It is still alive
    // right after the call and is deleted only when the deferred deletions run below.
    QPointer<ViewController> popped = nav->popViewControllerAnimated(animated);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    if (animated) {
        EXPECT_EQ(log, (Log{"B.willDisappear(1)", "A.willAppear(1)"}));
        // One frame more than the slide, so that a tick at or past the end has run whatever way
        // the duration divides into frames.
        clock.advance(NavigationController::kTransitionMs + Animation::kFrameMs);
    }
    EXPECT_EQ(log, (Log{"B.willDisappear(" + a + ")", "A.willAppear(" + a + ")", "B.didDisappear(" + a + ")",
                        "A.didAppear(" + a + ")"}));
    flushDeletes();
    EXPECT_TRUE(popped.isNull()) << "a popped screen goes away";
    EXPECT_EQ(nav->popViewControllerAnimated(animated), nullptr) << "the root is never popped";
}

// Bool() yields false and true. The generator gives the two runs readable names in place of /0 and
// /1; gtest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Navigation, PushPop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Animated") : std::string("NotAnimated"); });

// Checks operations that jump over screens or swap them. Only the screen that was on top and the
// one that ends on top should hear about it, however many lie between.
TEST_F(NavigationTest, PopToAndReplaceStackCallOnlyTheScreensOnView)
{
    auto* nav = makeStack();
    auto* b = screen(QStringLiteral("B"));
    // A QPointer because C is removed from the middle of the stack without ever being on view
    // again, and the test must see it deleted all the same.
    QPointer<ViewController> c = screen(QStringLiteral("C"));
    auto* d = screen(QStringLiteral("D"));
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    nav->pushViewController(d, false);
    log.clear();

    nav->popToViewController(b, true);
    clock.advance(NavigationController::kTransitionMs + Animation::kFrameMs);
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{nav->viewControllers().first(), b}));
    EXPECT_EQ(log, (Log{"D.willDisappear(1)", "B.willAppear(1)", "D.didDisappear(1)", "B.didAppear(1)"}))
        << "C was covered all along and gets no calls";
    flushDeletes();
    EXPECT_TRUE(c.isNull());

    log.clear();
    ViewController* root = nav->viewControllers().first();
    auto* e = screen(QStringLiteral("E"));
    // The root is in both lists and stays, B is dropped and E is new. The calls go to B and E
    // only; the root is covered before and after and hears nothing.
    nav->setViewControllers({root, e}, false);
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{root, e}));
    EXPECT_EQ(log, (Log{"E.load", "B.willDisappear(0)", "E.willAppear(0)", "B.didDisappear(0)", "E.didAppear(0)"}));

    log.clear();
    // With E on the root this removes a single screen, and the root now gets its appear calls
    // because it comes on view.
    nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{root}));
    EXPECT_EQ(log, (Log{"E.willDisappear(0)", "A.willAppear(0)", "E.didDisappear(0)", "A.didAppear(0)"}));
}

// Two slides must not overlap. The second push first brings the running one to its end, so that B
// has its didAppear before it gets willDisappear and each screen's calls stay in pairs.
TEST_F(NavigationTest, NewOperationDuringSlideFinishesTheSlideFirst)
{
    auto* nav = makeStack();
    auto* b = screen(QStringLiteral("B"));
    auto* c = screen(QStringLiteral("C"));
    nav->pushViewController(b, true);
    clock.advance(100);
    nav->pushViewController(c, true);
    // A.didDisappear and B.didAppear come from the slide that was cut short, and they precede
    // C.load: the old slide is settled before the new screen is touched.
    EXPECT_EQ(log, (Log{"B.load", "A.willDisappear(1)", "B.willAppear(1)", "A.didDisappear(1)", "B.didAppear(1)", "C.load",
                        "B.willDisappear(1)", "C.willAppear(1)"}));
    EXPECT_EQ(b->view()->x(), 0) << "the first slide jumped to its end";
    // Only C's slide is left to play, as B's was settled by the second push.
    clock.advance(NavigationController::kTransitionMs + Animation::kFrameMs);
    EXPECT_EQ(nav->topViewController(), c);
    EXPECT_EQ(log.last(), "C.didAppear(1)");
}

TEST_F(NavigationTest, BarLookAndPlatformBackButton)
{
    // The bar's look comes from the app's own factory in makeStack, so these values are the app's
    // settings rather than the defaults of a bare bar.
    auto* nav = makeStack();
    NavigationBar* bar = nav->navigationBar();
    EXPECT_EQ(bar->barTintColor(), QColor(0xf7, 0xaa, 0xa5));
    EXPECT_EQ(bar->height(), NavigationBar::kHeight);
    EXPECT_TRUE(bar->isShadowImageHidden());
    EXPECT_EQ(bar->title(), QString()) << "the root's title is the stack's empty title";
    EXPECT_EQ(bar->titleTextAttributes().foregroundColor, QColor(Qt::white));
    EXPECT_EQ(bar->titleTextAttributes().font.pixelSize(), 20);
    // Asked of the class and not of this bar: bar button text attributes are one setting shared by
    // all bars, unlike the title attributes above.
    EXPECT_EQ(NavigationBar::barButtonTitleTextAttributes().foregroundColor, QColor(Qt::black));
    EXPECT_EQ(NavigationBar::barButtonTitleTextAttributes().font.pixelSize(), 20);
    // Grabs the window as an image, so the next two checks look at drawn pixels. A property can
    // hold the right colour while the strip above or the line below is painted differently.
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0xf7, 0xaa, 0xa5)) << "the status strip shows the bar colour";
    EXPECT_EQ(shot.pixelColor(5, NavigationBar::kHeight - 1), QColor(0xf7, 0xaa, 0xa5)) << "no hairline under the bar";
    // With one screen on the stack there is nowhere to go back to.
    EXPECT_FALSE(bar->isBackButtonShown());

    // A plain pushed screen without own items gets the platform's back button.
    auto* b = screen(QStringLiteral("B"));
    nav->pushViewController(b, false);
    EXPECT_TRUE(bar->isBackButtonShown());
    EXPECT_EQ(bar->title(), QStringLiteral("B"));
    rwa::test::userClick(bar->backButton());
    // The button pops with the slide, so the bar and the stack are judged only after it has played
    // out.
    clock.advance(NavigationController::kTransitionMs + Animation::kFrameMs);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_FALSE(bar->isBackButtonShown());
}

// A screen that sets its bar items after it is on its stack shows them at once when it
// is the top; a covered screen's items wait until it comes on top again.
TEST_F(NavigationTest, BarItemsSetLaterShowAtOnceOnlyForTheTopScreen)
{
    auto* nav = makeStack();
    NavigationBar* bar = nav->navigationBar();
    auto* b = screen(QStringLiteral("B"));
    nav->pushViewController(b, false);
    auto* share = new QPushButton(QStringLiteral("分享"));
    // itemFor gives access to the item stored for B, and this writes into it directly. The bar is
    // not told, so a screen that changes its items has to call updateNavigationBar() afterwards.
    NavigationController::itemFor(b).rightItems = {share};
    EXPECT_TRUE(bar->rightItems().isEmpty()) << "nothing redraws the bar by itself";
    b->updateNavigationBar();
    EXPECT_EQ(bar->rightItems(), QList<QWidget*>{share});

    auto* c = screen(QStringLiteral("C"));
    // Pushing C makes the bar show C's item, which has no buttons. B's button stays stored with B.
    nav->pushViewController(c, false);
    EXPECT_TRUE(bar->rightItems().isEmpty());
    auto* edit = new QPushButton(QStringLiteral("编辑"));
    NavigationController::itemFor(b).rightItems = {edit};
    b->updateNavigationBar(); // covered: C's bar stays
    EXPECT_TRUE(bar->rightItems().isEmpty());
    EXPECT_EQ(bar->title(), QStringLiteral("C"));
    // No updateNavigationBar() call follows here. The pop itself rebuilds the bar from B's item,
    // so the change made while B was covered shows now.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(bar->rightItems(), QList<QWidget*>{edit});
}

TEST_F(NavigationTest, InitialiserNeedsARootScreen)
{
    // A stack needs at least one screen, so with a null root the initialiser returns null instead
    // of an empty stack, and callers must be ready for that.
    EXPECT_EQ(ATNavigationController::initNoTransparentOverWithRootViewController(nullptr, Qt::red, QString(),
                                                                                  TextAttributes::systemFont(Qt::black, 20),
                                                                                  TextAttributes::systemFont(Qt::white, 20)),
              nullptr);
    auto* root = screen(QStringLiteral("R"));
    // Owned here because this stack is never given to a window. The first text attributes are for
    // the bar buttons and the second for the title; the differing colours and the sizes 17 and 18
    // would show the two being swapped.
    std::unique_ptr<ATNavigationController> nav(ATNavigationController::initNoTransparentOverWithRootViewController(
        root, QColor(0x10, 0x20, 0x30), QStringLiteral("T"), TextAttributes::systemFont(Qt::red, 17),
        TextAttributes::systemFont(Qt::green, 18)));
    ASSERT_TRUE(nav);
    EXPECT_FALSE(root->isViewLoaded()) << "the stack loads no view before it is shown";
    EXPECT_EQ(root->title(), QStringLiteral("T"));
    EXPECT_EQ(NavigationBar::barButtonTitleTextAttributes().foregroundColor, QColor(Qt::red)) << "an app-wide setting";
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(nav->navigationBar()->titleTextAttributes().font.pixelSize(), 18);
}

// --- screenshots ---

QColor centreColour(const QPixmap& p)
{
    // One pixel is enough because the test screens are filled with a single colour. The centre
    // also keeps clear of the navigation bar at the top and a tab bar at the bottom.
    const QImage img = p.toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Each screen has its own colour, so the colour of a shot tells which screen it was taken of.
TEST_F(NavigationTest, ScreenshotsLiveWhileTheirScreenIsCovered)
{
    auto* nav = makeStack(QColor(200, 0, 0));
    ViewController* a = nav->viewControllers().first();
    auto* b = screen(QStringLiteral("B"), QColor(0, 200, 0));
    auto* c = screen(QStringLiteral("C"), QColor(0, 0, 200));
    auto* d = screen(QStringLiteral("D"), QColor(200, 200, 0));
    EXPECT_TRUE(nav->lastScreenShot().isNull());
    nav->pushViewController(b, false);
    // The push stores the shot under the screen being covered, A, and not under the one coming in.
    // The key is a text made from the screen's address.
    ASSERT_EQ(nav->screenShotsDict().keys(), QStringList{ATNavigationController::pointer(a)});
    EXPECT_EQ(nav->lastScreenShot().size(), window->size());
    EXPECT_EQ(centreColour(nav->lastScreenShot()), QColor(200, 0, 0)) << "the shot shows the covered screen";
    nav->pushViewController(c, false);
    nav->pushViewController(d, false);
    // Four screens but three shots: A, B and C are covered, while D is on view and has none.
    EXPECT_EQ(nav->screenShotsDict().size(), 3);
    // The last shot is that of the screen directly under the top, here C, which is what a
    // drag-back from D would uncover.
    EXPECT_EQ(centreColour(nav->lastScreenShot()), QColor(0, 0, 200));
    // Keys are printed addresses, so they are good only while the screen lives. A later screen may
    // get the same address, which is one more reason a shot has to go together with its screen.
    EXPECT_EQ(ATNavigationController::pointer(c), QString::asprintf("%p", static_cast<void*>(c)));

    // Popping D uncovers C, so C's shot is dropped while those of A and B, still covered, remain.
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(nav->screenShotsDict().contains(ATNavigationController::pointer(c))) << "C is on screen again";
    EXPECT_EQ(nav->screenShotsDict().size(), 2);

    // Jumps from C over B to A. The shots of the screens passed over have to go as well, not only
    // that of the screen that comes on view.
    nav->popToRootViewControllerAnimated(false);
    EXPECT_TRUE(nav->screenShotsDict().isEmpty()) << "pushing three and popping to the root keeps nothing";
}

TEST_F(NavigationTest, ReplacingTheStackKeepsAFreshShotOfTheTopAndDropsRemovedScreens)
{
    auto* nav = makeStack(QColor(200, 0, 0));
    ViewController* a = nav->viewControllers().first();
    auto* b = screen(QStringLiteral("B"), QColor(0, 200, 0));
    auto* c = screen(QStringLiteral("C"), QColor(0, 0, 200));
    auto* e = screen(QStringLiteral("E"), QColor(0, 200, 200));
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    ASSERT_EQ(nav->screenShotsDict().size(), 2);

    // From A, B, C to A, C, E: B leaves and its shot goes with it, A keeps its shot, and C, which
    // was on top and had none, is shot just before E covers it.
    nav->setViewControllers({a, c, e}, false);
    const QStringList keys = nav->screenShotsDict().keys();
    // Compared as sets, so the order in which the dictionary gives its keys does not matter.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{ATNavigationController::pointer(a), ATNavigationController::pointer(c)}));
    EXPECT_EQ(centreColour(nav->screenShotsDict().value(ATNavigationController::pointer(c))), QColor(0, 0, 200))
        << "a fresh shot of the screen that was on top";
    EXPECT_EQ(centreColour(nav->lastScreenShot()), QColor(0, 0, 200));

    // E is on top both before and after, yet it gets a shot: replacing the stack shoots the old
    // top whenever that screen is kept. So, unlike after a push, the dictionary can hold a shot of
    // the screen on view.
    nav->setViewControllers({a, e}, false);
    const QStringList after = nav->screenShotsDict().keys();
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()),
              (QSet<QString>{ATNavigationController::pointer(a), ATNavigationController::pointer(e)}))
        << "C's shot is dropped with C; E, on top and kept, was shot again";
}

// Signing in or out replaces the window's root: the old screens leave the window and stop
// hearing the app's notifications at once, and are deleted (with what they present) only
// once the new root has been up for a moment and the member pauses.
TEST_F(NavigationTest, AReplacedRootLeavesAtOnceAndIsDeletedOnceTheMemberPauses)
{
    auto* nav = makeStack();
    // QPointers throughout, since the test has to tell "off the window" from "deleted" for the
    // same objects at different times.
    QPointer<ViewController> a = nav->viewControllers().first();
    QPointer<ViewController> oldRoot = nav;
    QPointer<RecordingScreen> sheet = screen(QStringLiteral("S"));
    nav->presentViewController(sheet, false);
    // A plain widget inside the old screen. It stands for what a screen builds for itself, and is
    // found by its object name as long as it is in the window's tree.
    auto* field = new QPushButton(a->view());
    field->setObjectName(QStringLiteral("oldField"));
    int heardByOld = 0, heardByNew = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The three observers cover the three places an old listener can be: the screen, a widget in
    // its view, and a screen presented over it.
    center.addObserver(a, QStringLiteral("probe"), [&](const Notification&) { ++heardByOld; });
    center.addObserver(field, QStringLiteral("probe"), [&](const Notification&) { ++heardByOld; });
    center.addObserver(sheet, QStringLiteral("probe"), [&](const Notification&) { ++heardByOld; });
    log.clear();

    auto* next = screen(QStringLiteral("N"));
    center.addObserver(next, QStringLiteral("probe"), [&](const Notification&) { ++heardByNew; });
    window->setRootViewController(ATNavigationController::createAppNavigationController(next));
    // The sheet was the screen on view, so it gets the disappear calls. A, beneath it, gets none.
    // The old side is finished before the new root loads.
    EXPECT_EQ(log, (Log{"S.willDisappear(0)", "S.didDisappear(0)", "N.load", "N.willAppear(0)", "N.didAppear(0)"}));
    // findChild searches the whole tree under the window, so a null result means the old view is
    // detached and not merely hidden.
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("oldField")), nullptr) << "off the window at once";
    ASSERT_TRUE(sheet && sheet->isViewLoaded());
    EXPECT_FALSE(sheet->view()->isVisible());
    EXPECT_FALSE(window->isAncestorOf(sheet->view()));
    // The observers are called before post() returns, so the counts can be read at once. The old
    // ones are still alive here and must nevertheless stay silent.
    center.post(QStringLiteral("probe"));
    EXPECT_EQ(heardByOld, 0);
    EXPECT_EQ(heardByNew, 1);

    // Not in the turn that replaced it, nor while the member goes on clicking.
    QCoreApplication::processEvents();
    // Even with the event loop and the queued deletions run, the old root has to be there: its
    // deletion waits on the clock, not just on the next turn.
    flushDeletes();
    EXPECT_TRUE(oldRoot && a && sheet);
    // Six clicks 100 ms apart, 600 ms in all. They show that input puts the deletion off.
    for (int i = 0; i < 6; ++i) {
        clock.advance(100);
        QTest::mouseClick(rwa::test::windowOf(window.get()), Qt::LeftButton, {}, QPoint(300, 600));
    }
    flushDeletes();
    EXPECT_TRUE(oldRoot && a && sheet) << "deleted while the member was still clicking";
    // The count is of roots, so the stack, its screen and the sheet make one.
    EXPECT_EQ(window->retiredRootCount(), 1);
    // Only the quiet time is added here. That is enough because the grace time has been running
    // since the replacement, through the 600 ms of clicks; a longer grace time may need more
    // clicks above.
    clock.advance(Window::kRetiredRootQuietMs + 1);
    flushDeletes();
    EXPECT_FALSE(oldRoot || a || sheet);
    EXPECT_EQ(window->retiredRootCount(), 0);
    EXPECT_EQ(window->rootViewController()->view()->isVisible(), true);

    // A replaced root set again before it is deleted stays.
    QPointer<ViewController> again = window->rootViewController();
    QPointer<ViewController> between = new ViewController();
    window->setRootViewController(between);
    // Setting the old root again takes it back out of the retired ones and retires the root in
    // between.
    window->setRootViewController(again);
    // Waits out both times in full, after which a root still counted as retired would be deleted.
    // The one set again has to survive this.
    clock.advance(Window::kRetiredRootGraceMs + Window::kRetiredRootQuietMs + 1);
    flushDeletes();
    ASSERT_TRUE(again);
    EXPECT_EQ(window->rootViewController(), again.data());
    EXPECT_TRUE(again->view()->isVisible());
    EXPECT_FALSE(between) << "the root in between is deleted as any replaced one";
    EXPECT_EQ(window->retiredRootCount(), 0);

    // A root replaced just before the window goes goes with the window.
    QPointer<ViewController> second = window->rootViewController();
    // No time passes between this and the window's end, so the replaced root is still waiting to
    // be deleted and the window has to take it along.
    window->setRootViewController(new ViewController());
    window.reset();
    // No flushDeletes() before this check: the root must be gone by the time the window's
    // destructor has returned.
    EXPECT_FALSE(second);
}

// A whole session's screens are deleted a piece a turn, never all in one: what is
// presented over the root (the top first), each tab's stack, then the root itself.
TEST_F(NavigationTest, AReplacedRootIsDeletedAPieceATurn)
{
    window = std::make_unique<Window>();
    auto* tabs = new TabBarControllerBase();
    QList<QPointer<ViewController>> stacks;
    // Three tabs with two screens each, so that a stack is a piece with contents of its own and
    // the order among the tabs can be seen.
    for (const char* name : {"T1", "T2", "T3"}) {
        auto* nav = ATNavigationController::createAppNavigationController(screen(QString::fromLatin1(name)));
        nav->pushViewController(screen(QString::fromLatin1(name) + QStringLiteral("b")), false);
        stacks << nav;
    }
    tabs->setViewControllers({stacks[0], stacks[1], stacks[2]});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    QPointer<ViewController> over = screen(QStringLiteral("P"));
    // Q is presented over P, which is presented over the tab bar screen, making a chain of two
    // above the root.
    tabs->presentViewController(over, false);
    QPointer<ViewController> overOver = screen(QStringLiteral("Q"));
    over->presentViewController(overOver, false);

    // Each piece gone leaves a mark for the next turn: a piece deleted before the mark of
    // the one before it went in the same turn.
    QStringList order;
    // If Q and P were deleted in one turn, the list would read Q, P, turn after Q. Deleted in
    // separate turns it reads Q, turn after Q, P. The name is copied into the handlers because the
    // piece is already being destroyed when they run.
    auto watch = [&order](QObject* piece, const QString& name) {
        QObject::connect(piece, &QObject::destroyed, [&order, name] {
            order << name;
            Scheduler::shared().async([&order, name] { order << QStringLiteral("turn after ") + name; });
        });
    };
    watch(overOver, QStringLiteral("Q"));
    watch(over, QStringLiteral("P"));
    for (int i = 0; i < 3; ++i) watch(stacks[i], QStringLiteral("T%1").arg(i + 1));
    watch(tabs, QStringLiteral("root"));

    window->setRootViewController(new ViewController());
    // Past the grace and quiet times, after which the deletion may begin. The pieces themselves
    // still need the turns run by the loop below.
    clock.advance(Window::kRetiredRootGraceMs + Window::kRetiredRootQuietMs + 1);
    // Six pieces need about as many turns. The limit of ten makes a root that never finishes fail
    // the count below instead of hanging the test.
    for (int i = 0; i < 10 && window->retiredRootCount() > 0; ++i) {
        clock.flush();
        flushDeletes();
    }
    EXPECT_EQ(window->retiredRootCount(), 0);
    // The tabs go from the last to the first, and the root goes only when nothing is left on it or
    // in it. Each name is followed by its own mark, which is the proof of one piece a turn.
    EXPECT_EQ(order, (QStringList{"Q", "turn after Q", "P", "turn after P", "T3", "turn after T3", "T2", "turn after T2", "T1",
                                  "turn after T1", "root", "turn after root"}));
}

// A patch of one colour that counts how often it is painted.
class CountedPatch : public QWidget {
public:
    CountedPatch(QWidget* parent, QColor color) : QWidget(parent), color(color) {}
    QColor color;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        // The painter is a temporary and ends with the statement, as it must before paintEvent
        // returns.
        QPainter(this).fillRect(rect(), color);
    }
};

QImage rgb(const QPixmap& p)
{
    // Two QImages of different formats never compare equal, even with the same pixels. Bringing
    // both to RGB32 makes == a comparison of the picture alone.
    return p.toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(NavigationTest, AShotOfTheScreenOnViewIsWhatTheWindowDrewWithTheLatestChangesAndNothingOverIt)
{
    auto* nav = makeStack(QColor(200, 0, 0));
    auto* patch = new CountedPatch(nav->topViewController()->view(), QColor(0, 0, 200));
    patch->setGeometry(40, 200, 100, 100);
    patch->show();
    // Nothing is drawn into the window until it is exposed, and the first part of this test
    // depends on there being a drawn picture to take the shot from.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    // grab() paints the widgets afresh and so raises the patch's counter. It has to come before
    // the counter is set to zero.
    const QImage drawn = rgb(nav->view()->grab());
    const QPoint inPatch = patch->mapTo(window.get(), QPoint(50, 50));

    patch->paints = 0;
    nav->pushViewController(screen(QStringLiteral("B")), false);
    EXPECT_EQ(patch->paints, 0) << "the shot is taken from what the window drew, not painted again";
    EXPECT_EQ(rgb(nav->lastScreenShot()), drawn);

    // A change not yet drawn when the next push comes is in that push's shot.
    nav->popViewControllerAnimated(false);
    QCoreApplication::processEvents();
    // update() only asks for a repaint, and no events are processed before the push. The window's
    // last picture still has the blue patch, so the shot has to bring it up to date first.
    patch->color = QColor(0, 200, 0);
    patch->update();
    nav->pushViewController(screen(QStringLiteral("C")), false);
    EXPECT_EQ(rgb(nav->lastScreenShot()).pixelColor(inPatch), QColor(0, 200, 0));

    // A pop-up laid over the screen is not part of the screen's shot.
    nav->popViewControllerAnimated(false);
    // A child of the window itself, so it lies beside the stack's view and above it, not inside
    // it.
    auto* over = new QLabel(window.get());
    over->setAutoFillBackground(true);
    QPalette p = over->palette();
    p.setColor(QPalette::Window, QColor(250, 250, 0));
    over->setPalette(p);
    // A square of 60 points around the point that is sampled, so if the label got into the shot
    // the pixel would be yellow instead of green.
    over->setGeometry(QRect(inPatch - QPoint(30, 30), QSize(60, 60)));
    over->show();
    QCoreApplication::processEvents();
    nav->pushViewController(screen(QStringLiteral("D")), false);
    EXPECT_EQ(rgb(nav->lastScreenShot()).pixelColor(inPatch), QColor(0, 200, 0));
}

TEST_F(NavigationTest, InATabBarTheShotShowsTheWholeTabBarScreen)
{
    window = std::make_unique<Window>();
    auto* tabs = new TabBarControllerBase();
    auto* nav = ATNavigationController::createAppNavigationController(screen(QStringLiteral("A"), QColor(200, 0, 0)));
    // The stack's own view is only part of the screen here. A shot of that view alone would lack
    // the tab bar, which would then be missing from the picture under a drag.
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    nav->pushViewController(screen(QStringLiteral("B")), false);
    const QImage shot = nav->lastScreenShot().toImage();
    ASSERT_EQ(shot.size(), window->size());
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(200, 0, 0));
    // Samples the middle of the bar's height, measured from the bottom edge. A shot without the
    // bar would show the screen's red there.
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() - TabBarControllerBase::kBarHeight / 2), QColor(200, 0, 0))
        << "the tab bar is in the shot";
}

// --- drag-back ---

struct ReleaseCase {
    const char* name;
    // Translation at the release, in points from the press.
    int tx;
    // Speed at the release in points per second; negative is to the left. Kept to multiples of 50
    // for drag().
    int vx;
    bool pops;
    // Where the drag would come to rest: tx plus a fifth of vx, and not below 0. So 64 with 200
    // gives 64 + 40 = 104, and 20 with -300 gives -40, raised to 0. The screen pops when this is
    // more than 30 % of the width.
    double projected;
};

// gtest finds this by the argument's type and uses it in failure messages. Without it the struct
// would be printed as raw bytes.
void PrintTo(const ReleaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragRelease : public NavigationTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_F(NavigationTest, TheScaledShotUnderADragSitsInABlackFrame)
{
    // Set before makeStack, because the window is sized from the screen when it is made. The
    // numbers in this test rely on a width of 320.
    Application::setMainScreenSize(QSize(320, 568));
    auto* nav = makeStack(QColor(200, 0, 0));
    nav->pushViewController(screen(QStringLiteral("B"), QColor(0, 0, 200)), false);
    drag(QPoint(10, 300), 64, 100, /*release=*/false);
    ASSERT_EQ(nav->movingState(), ATNavigationController::Dragging);
    // At 64 of 320 points the scale is 0.95 + 0.05 * 0.2 = 0.96, which leaves a frame of 2 % on
    // each side: about 6 points left and right and 11 above and below. The corner points, one
    // pixel in, lie well inside it.
    const double scale = nav->lastScreenShotView()->scale();
    ASSERT_LT(scale, 1.0);

    const QImage under = nav->backgroundView()->grab().toImage();
    const double margin = (1.0 - scale) / 2.0; // of each side, around the scaled shot
    const QPoint corners[] = {{1, 1}, {under.width() - 2, 1}, {1, under.height() - 2}, {under.width() - 2, under.height() - 2}};
    for (const QPoint& corner : corners) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
        EXPECT_EQ(under.pixelColor(corner), QColor(Qt::black)) << "outside the shot: the black background";
    }
    // Just inside the scaled shot: the covered screen, dimmed but not black.
    const QPoint inside(int(std::ceil(under.width() * margin)) + 2, under.height() / 2);
    const QColor shot = under.pixelColor(inside);
    // The mask is at 0.6 * (1 - 0.2) = 0.48 here, so the red of 200 comes down to about 104. The
    // lower bound of 40 leaves room for rounding while still ruling out black, and no blue means
    // it is not B's colour.
    EXPECT_GT(shot.red(), 40);
    EXPECT_EQ(shot.blue(), 0);
    // Ends the drag where it stopped, 10 + 64, and lets the finishing animation run out so that
    // the window is not torn down in mid-drag.
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(74, 300));
    clock.advance(ATNavigationController::kFinishDurationMs * 2);
}

TEST_P(DragRelease, CompletesOrSpringsBack)
{
    const ReleaseCase rc = GetParam();
    Application::setMainScreenSize(QSize(320, 568));
    auto* nav = makeStack(QColor(200, 0, 0));
    ViewController* root = nav->viewControllers().first();
    QPointer<ViewController> b = screen(QStringLiteral("B"), QColor(0, 0, 200));
    nav->pushViewController(b, false);
    log.clear();
    // Records each emission of the signal with its argument, to show that a drag is reported
    // exactly once and with the right result.
    QSignalSpy finished(nav, &ATNavigationController::dragBackFinished);

    drag(QPoint(10, 300), rc.tx, rc.vx, /*release=*/false);
    EXPECT_EQ(nav->movingState(), ATNavigationController::Dragging);
    // The view stays on the screen's width even if the finger goes beyond it: tx 340 leaves it at
    // 320.
    const int expectedX = std::clamp(rc.tx, 0, 320);
    EXPECT_EQ(nav->view()->x(), expectedX) << "the stack follows the finger";
    EXPECT_TRUE(nav->backgroundView()->isVisible());
    EXPECT_EQ(nav->backgroundView()->parentWidget(), window.get()) << "under the stack's view, in its superview";
    EXPECT_EQ(centreColour(nav->lastScreenShotView()->image()), QColor(200, 0, 0));
    // The dimming fades as the covered screen is revealed: 0.6 at the start, 0.48 at 64 of 320 and
    // 0 at the far edge. The scale below grows from 0.95 to 1 over the same way.
    EXPECT_NEAR(nav->lastScreenBlackMask()->alpha(), 0.6 * (1.0 - expectedX / 320.0), 1e-9);
    EXPECT_NEAR(nav->lastScreenShotView()->scale(), 0.95 + 0.05 * expectedX / 320.0, 1e-9);
    EXPECT_TRUE(log.isEmpty()) << "a drag calls no lifecycle methods";

    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(10 + rc.tx, 300));
    // The release only decides the outcome and starts the animation. The stack changes when that
    // has ended, not here.
    EXPECT_EQ(nav->movingState(), ATNavigationController::Finishing);
    const auto outcome = nav->lastRelease();
    EXPECT_EQ(outcome.pops, rc.pops);
    EXPECT_NEAR(outcome.projectedEnd, rc.projected, 1e-6);
    // The velocity is relative to the distance left, which is 0 when the finger has gone past the
    // edge, as with tx 340. A plain division would give infinity there.
    EXPECT_TRUE(std::isfinite(outcome.springVelocity));

    clock.advance(ATNavigationController::kFinishDurationMs / 2);
    const int mid = nav->view()->x();
    // Equality is allowed because a view already at the edge has no way left to go.
    if (rc.pops) EXPECT_GE(mid, expectedX);
    else EXPECT_LE(mid, expectedX);
    // One and a half durations in all since the release.
    clock.advance(ATNavigationController::kFinishDurationMs);
    EXPECT_EQ(nav->movingState(), ATNavigationController::Idle);
    // This holds after a pop too. The stack's view has then gone out to the right and must be put
    // back at 0, now with the root in it, or the window would stay empty.
    EXPECT_EQ(nav->view()->geometry(), QRect(0, 0, 320, 568)) << "the stack's view is back at rest";
    EXPECT_FALSE(nav->backgroundView()->isVisible());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toBool(), rc.pops);
    if (rc.pops) {
        EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{root}));
        // The slide was already played by the finger, so the pop itself is not animated: the flag
        // is 0 and all four calls come together at the end.
        EXPECT_EQ(log, (Log{"B.willDisappear(0)", "A.willAppear(0)", "B.didDisappear(0)", "A.didAppear(0)"}));
        flushDeletes();
        EXPECT_TRUE(b.isNull());
        EXPECT_TRUE(nav->screenShotsDict().isEmpty());
    } else {
        EXPECT_EQ(nav->viewControllers().size(), 2);
        // B never left, so a drag that springs back must not look like a disappearance to it.
        EXPECT_TRUE(log.isEmpty());
    }
}

// A 320-point screen: the threshold is 96 points.
INSTANTIATE_TEST_SUITE_P(Navigation, DragRelease,
                         ::testing::Values(ReleaseCase{"SlowShortDragSpringsBack", 64, 100, false, 84},
                                           ReleaseCase{"FasterShortDragPops", 64, 200, true, 104},
                                           ReleaseCase{"ExactlyAtThresholdSpringsBack", 96, 0, false, 96},
                                           ReleaseCase{"JustPastThresholdPops", 100, 0, true, 100},
                                           ReleaseCase{"BeyondTheScreenWidthPops", 340, 0, true, 340},
                                           ReleaseCase{"NegativeProjectionSpringsBack", 20, -300, false, 0},
                                           ReleaseCase{"LongDragFlungBackSpringsBack", 200, -800, false, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DragBackRelease, SpringVelocityIsZeroWhenNothingIsLeftToCover)
{
    struct Case {
        double tx, vx;
        bool pops;
        // The spring's starting speed as a share of the remaining way per second. Popping from 300
        // leaves 375 - 300 = 75 points, so 150 gives 2; springing back from 50 leaves 50 points,
        // so -100 gives 2 as well.
        double velocity;
    };
    const Case cases[] = {
        {0, 350, false, 0}, // release at rest with a velocity: nothing to cover
        {0, -500, false, 0},
        {375, 900, true, 0}, // at the far edge
        {300, 150, true, 150.0 / 75.0},
        {50, -100, false, 100.0 / 50.0},
    };
    for (const Case& c : cases) {
        // Works on numbers alone, with no window. At a width of 375 the threshold is 112.5: 300 +
        // 150 / 5 = 330 pops, while 0 + 350 / 5 = 70 does not.
        const auto out = ATNavigationController::releaseOutcome(c.tx, c.vx, 375);
        EXPECT_EQ(out.pops, c.pops) << c.tx << " " << c.vx;
        EXPECT_TRUE(std::isfinite(out.springVelocity));
        EXPECT_DOUBLE_EQ(out.springVelocity, c.velocity) << c.tx << " " << c.vx;
    }
    // The spring's path from rest: from 0 to 1, never backwards, never past the end.
    double last = 0;
    for (int i = 0; i <= 100; ++i) {
        const double p = ATNavigationController::springProgress(i / 100.0, 0);
        // The small allowance is for rounding between neighbouring values near the end, where the
        // curve is almost flat.
        EXPECT_GE(p, last - 1e-12);
        EXPECT_LE(p, 1.0);
        last = p;
    }
    // Exact, without tolerance: the last frame must land the view on its resting place and not a
    // fraction short of it.
    EXPECT_EQ(ATNavigationController::springProgress(1.0, 0), 1.0);
}

TEST_F(NavigationTest, ReleaseAtRestWithAVelocitySpringsBackWithoutMoving)
{
    auto* nav = makeStack();
    nav->pushViewController(screen(QStringLiteral("B")), false);
    // Out to the right and quickly back to the start: a velocity, but no distance left.
    drag(QPoint(20, 300), 0, -400);
    // The drag went out to 40 and back in steps of 8. Its projected end, 0 - 400 / 5, is below 0
    // and far from the threshold.
    const auto outcome = nav->lastRelease();
    EXPECT_FALSE(outcome.pops);
    EXPECT_EQ(outcome.distance, 0.0);
    EXPECT_EQ(outcome.springVelocity, 0.0);
    // Goes frame by frame instead of in one jump, so that a view which swings out and comes back
    // would be caught on the way.
    for (int t = 0; t < ATNavigationController::kFinishDurationMs + 50; t += Animation::kFrameMs) {
        clock.advance(Animation::kFrameMs);
        EXPECT_EQ(nav->view()->x(), 0);
        EXPECT_NEAR(nav->lastScreenBlackMask()->alpha(), 0.6, 1e-9);
    }
    EXPECT_EQ(nav->movingState(), ATNavigationController::Idle);
    EXPECT_EQ(nav->viewControllers().size(), 2);
}

TEST_F(NavigationTest, WhereADragMayStart)
{
    struct Case {
        const char* name;
        int pressX;
        int stackSize;
        bool disabled;
        bool drags;
    };
    const Case cases[] = {
        {"left third", 20, 2, false, true},
        {"just left of two thirds", 249, 2, false, true},
        {"at two thirds", 250, 2, false, false}, // 375 * 2 / 3 = 250
        {"right of two thirds", 300, 2, false, false},
        {"stack of one", 20, 1, false, false},
        {"drag-back disabled", 20, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window and stack for each case, so no drag or setting is carried over from the
        // one before.
        auto* nav = makeStack();
        if (c.stackSize == 2) nav->pushViewController(screen(QStringLiteral("B")), false);
        nav->setDisableDragBack(c.disabled);
        // Asks the rule directly first; the real drag below then shows that the recognizer follows
        // the answer.
        EXPECT_EQ(nav->gestureRecognizerShouldReceiveTouch(*nav->panGestureRecognizer(), QPointF(c.pressX, 300)), c.drags);
        drag(QPoint(c.pressX, 300), 60, 100, /*release=*/false);
        EXPECT_EQ(nav->movingState() == ATNavigationController::Dragging, c.drags);
        EXPECT_EQ(nav->view()->x(), c.drags ? 60 : 0);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(c.pressX + 60, 300));
        clock.advance(ATNavigationController::kFinishDurationMs + 50);
        // No case pops: a drag of 60 at 100 points per second projects to 80, under the threshold
        // of 112.5. The stack's size therefore stays as it was even where the drag was accepted.
        EXPECT_EQ(nav->viewControllers().size(), c.stackSize);
    }
}

TEST_F(NavigationTest, MovingSetsPositionDimmingAndScale)
{
    auto* nav = makeStack();
    nav->pushViewController(screen(QStringLiteral("B")), false);
    struct Case {
        float x;
        int expectedX;
        double alpha;
        double scale;
    };
    const Case cases[] = {
        {0, 0, 0.6, 0.95},
        {187.5f, 188, 0.3, 0.975},
        {-50, 0, 0.6, 0.95}, // clamped to the screen
        {500, 375, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        // Sets the position directly, without a finger, so that out-of-range and fractional values
        // can be tried.
        nav->moveViewWithX(c.x);
        EXPECT_EQ(nav->view()->x(), c.expectedX) << c.x;
        // Taken from the exact position, not from the rounded one: 187.5 is half of 375 and gives
        // 0.3, whereas the view's 188 would give 0.2992 and fail the tolerance.
        EXPECT_NEAR(nav->lastScreenBlackMask()->alpha(), c.alpha, 1e-9) << c.x;
        EXPECT_NEAR(nav->lastScreenShotView()->scale(), c.scale, 1e-9) << c.x;
        EXPECT_EQ(nav->view()->y(), 0);
    }
}

TEST_F(NavigationTest, ANewDragDuringTheFinishingAnimationDoesNothing)
{
    auto* nav = makeStack();
    nav->pushViewController(screen(QStringLiteral("B")), false);
    // Three screens, so there would still be one to pop for the second drag.
    nav->pushViewController(screen(QStringLiteral("C")), false);
    drag(QPoint(10, 300), 80, 0); // springs back
    ASSERT_EQ(nav->movingState(), ATNavigationController::Finishing);
    ASSERT_FALSE(nav->lastRelease().pops);
    // Part of the way back: the view has to be still moving and still off its resting place for
    // the second drag to mean anything.
    clock.advance(100);
    const int x = nav->view()->x();
    ASSERT_GT(x, 0);
    // A second drag on the returning screen, fast enough to pop if it counted.
    drag(QPoint(x + 60, 300), 150, 500, /*release=*/false);
    // By now 220 ms have passed since the first release, 100 above and 120 in the drag's six
    // moves, so the finishing animation has to last longer than that. Had the drag counted, 150 +
    // 500 / 5 = 250 would have been enough to pop.
    EXPECT_EQ(nav->movingState(), ATNavigationController::Finishing);
    EXPECT_LE(nav->view()->x(), x) << "the finger does not move the finishing screen";
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(x + 210, 300));
    clock.advance(ATNavigationController::kFinishDurationMs);
    EXPECT_EQ(nav->movingState(), ATNavigationController::Idle);
    EXPECT_EQ(nav->view()->x(), 0);
    EXPECT_EQ(nav->viewControllers().size(), 3) << "neither drag popped";
}

TEST_F(NavigationTest, ADragTakesTheTouchFromAButtonButATapStillClicks)
{
    auto* nav = makeStack();
    auto* b = screen(QStringLiteral("B"));
    nav->pushViewController(b, false);
    auto* button = new QPushButton(QStringLiteral("go"), b->view());
    button->setGeometry(0, 200, 200, 60);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    // The whole drag on the window, from the button's point (20, 230 in the window).
    QWindow* handle = rwa::test::windowOf(button);
    // The press below goes to the window, so these two checks make sure the point is really on the
    // button. Without them a moved button would let the test pass with nothing to cancel.
    ASSERT_EQ(rwa::test::pointInWindow(button, QPoint(20, 30)), QPoint(20, 230));
    ASSERT_EQ(rwa::test::widgetUnder(button, QPoint(20, 30)), button);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 230));
    // The button gets the press first, as nobody can tell a tap from a drag yet. It loses it again
    // once the movement makes it a drag.
    EXPECT_TRUE(button->isDown());
    for (int i = 1; i <= 10; ++i) {
        clock.advance(20);
        QTest::mouseMove(handle, QPoint(20 + 3 * i, 230));
    }
    // All ten moves of 3 points count, including those made before the drag was recognised. The
    // view does not lag behind the finger.
    EXPECT_EQ(nav->view()->x(), 30);
    EXPECT_FALSE(button->isDown()) << "the drag cancelled the button's touch";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(50, 230));
    EXPECT_EQ(clicks, 0);
    // 30 points at 150 points per second project to 60, so the screen stays and the button can be
    // tapped again below.
    EXPECT_FALSE(nav->lastRelease().pops);
    clock.advance(ATNavigationController::kFinishDurationMs + 50);

    rwa::test::userClick(button, QPoint(20, 30));
    EXPECT_EQ(clicks, 1) << "a touch that does not move is the button's";
}

// A screen coming or going takes no taps, as on the phone: the second click of a double
// click on a button that pushes, presents or dismisses lands during the slide and does
// nothing, on that screen or on the one under the pointer then; no button is left held
// down; once the screen is in place a click acts again.
TEST_F(NavigationTest, ADoubleClickDuringASlideActsOnce)
{
    enum class Move { Push, Present, Dismiss };
    struct Case {
        const char* name;
        Move move;
    };
    const Case cases[] = {{"a push", Move::Push}, {"a presentation", Move::Present}, {"a dismissal", Move::Dismiss}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* nav = makeStack();
        ViewController* root = nav->topViewController();
        const QRect place(40, 300, 200, 60);
        // The same place on every screen holds a button: the second click finds one there.
        auto buttonOn = [&](ViewController* vc, int* clicks) {
            auto* b = new QPushButton(QStringLiteral("go"), vc->view());
            b->setGeometry(place);
            b->show();
            // The counter is passed as a pointer because it outlives this helper's call; the
            // handler keeps the pointer and not a reference to a parameter that is gone.
            QObject::connect(b, &QPushButton::clicked, [clicks] { ++*clicks; });
            return b;
        };
        int rootClicks = 0, nextClicks = 0;
        QPushButton* first = buttonOn(root, &rootClicks);
        ViewController* next = screen(QStringLiteral("B"));
        // A QPointer because in the dismissal case the button goes away together with its screen.
        QPointer<QPushButton> second;
        int moves = 0;
        QObject::connect(first, &QPushButton::clicked, [&] {
            if (c.move == Move::Dismiss) return; // the screen beneath, counting only
            ++moves;
            if (c.move == Move::Push) nav->pushViewController(next, true);
            else root->presentViewController(next, true);
        });
        if (c.move == Move::Dismiss) {
            // The screen presented and in place; its button dismisses it.
            root->presentViewController(next, false);
            second = buttonOn(next, &nextClicks);
            QObject::connect(second, &QPushButton::clicked, [&] {
                ++moves;
                next->dismissViewControllerAnimated(true);
            });
        }
        QCoreApplication::processEvents();
        // The middle of the button, in the window's coordinates. The clicks are sent to the
        // window, so whatever lies at that point at that time is what gets them.
        const QPoint at = (c.move == Move::Dismiss ? second.data() : first)->mapTo(window.get(), QPoint(100, 30));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_EQ(moves, 1);
        // The hold on taps covers all the app's screens while one slides. Both the screen that
        // leaves and the one that comes are meant to ignore the second click.
        ASSERT_TRUE(Animation::tapsHeld()) << "the screen slides";
        clock.advance(100);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(moves, 1) << "the second click acted again";
        // Only the first click may have reached a button, counting both screens together.
        EXPECT_EQ(rootClicks + nextClicks, 1);
        if (c.move != Move::Dismiss) second = buttonOn(next, &nextClicks);
        EXPECT_FALSE(first->isDown());
        if (second) EXPECT_FALSE(second->isDown());
        clock.advance(NavigationController::kTransitionMs + Animation::kFrameMs);
        QCoreApplication::processEvents();
        EXPECT_FALSE(Animation::tapsHeld());
        // In place, the screen on top takes a click again.
        const int before = rootClicks + nextClicks;
        // Shows that the hold is lifted again. A hold left on after the slide would make the app
        // deaf to taps.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(rootClicks + nextClicks, before + 1);
        if (c.move == Move::Dismiss) EXPECT_EQ(rootClicks, 1) << "the screen uncovered takes it";
        else EXPECT_EQ(nextClicks, 1) << "the new screen takes it";
        // The handlers refer to variables of this turn of the loop, so the window and its buttons
        // have to be gone before those end.
        window.reset();
        flushDeletes();
        clock.advance(1000);
    }
}

// A double click is one tap of a button, of a plain view that acts on a release, and
// never a tap on what took the first press's place; a field and a photo that took both
// presses take it as a double click.
TEST_F(NavigationTest, ADoubleClickIsOneTapExceptOnTextAndPhotos)
{
    // A plain view that acts when the press ends on it, as an area of a card does.
    class Area : public QWidget {
    public:
        using QWidget::QWidget;
        int taps = 0;

    protected:
        // Acts on each release it gets. In Qt the second press of a double click comes as its own
        // event, but a second release follows it all the same, so a view like this would act twice
        // if nothing held that back.
        void mouseReleaseEvent(QMouseEvent*) override { ++taps; }
    };
    auto* nav = makeStack();
    QWidget* v = nav->topViewController()->view();
    auto* button = new QPushButton(QStringLiteral("没兴趣"), v);
    button->setGeometry(20, 90, 120, 44);
    int taps = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++taps; });
    auto* area = new Area(v);
    area->setGeometry(160, 90, 120, 44);
    // A row that goes on its first tap; the next one moves up into its place.
    auto* row = new QPushButton(QStringLiteral("重新生效"), v);
    row->setGeometry(20, 150, 200, 44);
    auto* nextRow = new QPushButton(QStringLiteral("next"), v);
    nextRow->setGeometry(20, 200, 200, 44);
    int rowTaps = 0, nextRowTaps = 0;
    // Hiding the row and moving the next one up happen inside the first click, so the second press
    // of a double click finds another button under the pointer.
    QObject::connect(row, &QPushButton::clicked, [&] {
        ++rowTaps;
        row->hide();
        nextRow->move(20, 150);
    });
    QObject::connect(nextRow, &QPushButton::clicked, [&] { ++nextRowTaps; });
    auto* field = new QLineEdit(QStringLiteral("hello world"), v);
    field->setGeometry(20, 260, 200, 30);
    auto* photo = new ZoomingPhotoPage(v);
    photo->setGeometry(20, 310, 300, 200);
    QPixmap picture(600, 400);
    picture.fill(Qt::darkGreen);
    photo->setImage(picture);
    // Widgets added to a parent that is already on screen stay hidden until they are shown
    // themselves.
    for (QWidget* w : std::initializer_list<QWidget*>{button, area, row, nextRow, field, photo}) w->show();
    QCoreApplication::processEvents();

    test::userDoubleClick(button, {});
    EXPECT_EQ(taps, 1) << "a button acts once";
    EXPECT_FALSE(button->isDown());
    test::userDoubleClick(area, {});
    EXPECT_EQ(area->taps, 1) << "a view acting on a release acts once";
    test::userDoubleClick(row, {});
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(nextRowTaps, 0) << "the row that moved up took the second press";
    EXPECT_FALSE(nextRow->isDown());
    // The point is near the left edge, inside the first word, so the selection must be "hello" and
    // not "world".
    test::userDoubleClick(field, {}, QPoint(20, 15));
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello")) << "a double click selects a word";
    const double before = photo->zoomScale();
    test::userDoubleClick(photo, {});

    // The zoom is animated, so the scale is compared only once that has run its time.
    clock.advance(ZoomingPhotoPage::kZoomAnimationMs + Animation::kFrameMs);
    EXPECT_GT(photo->zoomScale(), before) << "a double click zooms the photo";
    // Two clicks apart are two taps.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window.get(), QPoint(60, 22)));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window.get(), QPoint(60, 22)));
    // One from the double click at the start and two from these.
    EXPECT_EQ(taps, 3);
}

// A drag to the right over a strip of photos past its first goes back a photo; on the
// first photo, or beside the strip, it drags the screen back. A zoomed photo keeps it.
TEST_F(NavigationTest, ADragToTheRightOverAStripPastItsFirstPhotoGoesBackAPhoto)
{
    struct Case {
        const char* name;
        int page;       // the strip's page before the drag
        bool zoomed;    // the page claims the pan
        int pressY;     // on the strip (200) or below it (500)
        int pageAfter;  // -1: not looked at
        int stackAfter; // screens left once the release has played out
    };
    const Case cases[] = {
        {"past the first photo", 1, false, 200, 0, 2},
        {"on the first photo", 0, false, 200, 0, 1},
        {"a zoomed photo", 0, true, 200, -1, 2},
        {"beside the strip", 1, false, 500, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* nav = makeStack();
        auto* b = screen(QStringLiteral("B"));
        nav->pushViewController(b, false);
        auto* strip = new PagedScrollView(b->view());
        // Covers 100 to 400 from the top, so a press at 200 is on the strip and one at 500 is
        // below it. Its content is three pages of the window's width.
        strip->setGeometry(0, 100, 375, 300);
        strip->setContentSize(QSize(375 * 3, 300));
        for (int i = 0; i < 3; ++i) {
            auto* page = new QWidget(strip->contentView());
            page->setGeometry(375 * i, 0, 375, 300);
            // The strip has to find out from the page under the finger that the movement belongs
            // to it, as with a zoomed photo being moved about.
            if (c.zoomed) page->setProperty("rwaClaimsPan", true);
        }
        strip->show();
        strip->scrollToPage(c.page, false);
        // Fast and long enough to pop whenever the stack gets the drag: 120 + 600 / 5 = 240,
        // against a threshold of 112.5. If the stack still has two screens afterwards, the drag
        // went elsewhere.
        drag(QPoint(150, c.pressY), 120, 600);
        // Waits for the longer of the two animations, since either the strip's or the stack's may
        // be the one running.
        clock.advance(std::max<qint64>(PagedScrollView::kGlideMs, ATNavigationController::kFinishDurationMs) + 100);
        // The strip belongs to B, so it may be read only where B is still on the stack; after a
        // pop the pointer may be dead.
        if (c.pageAfter >= 0 && c.stackAfter == 2) EXPECT_EQ(strip->currentPage(), c.pageAfter);
        EXPECT_EQ(nav->viewControllers().size(), c.stackAfter);
    }
}

TEST_F(NavigationTest, SimultaneousWithLeftwardHorizontalPansRightOfOneThird)
{
    auto* nav = makeStack();
    auto* b = screen(QStringLiteral("B"));
    nav->pushViewController(b, false);
    auto* area = new QWidget(b->view());
    area->setGeometry(0, 100, 375, 400);
    area->show();
    // A second pan on an area inside the screen, as any view with its own sideways movement would
    // have. The stack is asked whether its drag-back may run together with it.
    auto* other = new PanGestureRecognizer(area);
    bool answer = false;
    int asked = 0;
    other->setAction([&](GestureRecognizer& r) {
        // Asked only while the pan is moving, when it has a direction and a position to judge by.
        // The last answer stands at the end of the drag.
        if (r.state() != GestureRecognizer::State::Changed) return;
        ++asked;
        answer = nav->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*nav->panGestureRecognizer(), r);
    });
    struct Case {
        const char* name;
        QPoint from, to;
        bool simultaneous;
    };
    const Case cases[] = {
        {"leftward, right of a third", {300, 300}, {240, 305}, true},
        {"rightward", {300, 300}, {360, 305}, false},
        {"mostly vertical", {300, 300}, {290, 360}, false},
        {"ends left of a third", {200, 300}, {100, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        QWindow* handle = rwa::test::windowOf(window.get());
        QTest::mousePress(handle, Qt::LeftButton, {}, c.from);
        // Dividing a QPoint rounds to whole points: (-60, 5) / 4 is (-15, 1), so the drag ends at
        // (240, 304) instead of (240, 305). That is near enough, as the cases lie well away from
        // the limit, a third of 375 or 125.
        const QPoint step = (c.to - c.from) / 4;
        QPoint p = c.from;
        for (int i = 0; i < 4; ++i) {
            clock.advance(20);
            p += step;
            QTest::mouseMove(handle, p);
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
        // Lets a drag-back that may have started run out before the next press.
        clock.advance(ATNavigationController::kFinishDurationMs + 50);
        // The answer is not reset between cases, so without this check a pan that was never
        // recognised would be judged by the answer of the case before.
        ASSERT_GT(asked, 0);
        EXPECT_EQ(answer, c.simultaneous);
    }
    // Refused by its kind alone: this recognizer has seen no touch and has no direction or
    // position to be judged by.
    TapGestureRecognizer tap(area);
    EXPECT_FALSE(nav->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*nav->panGestureRecognizer(), tap))
        << "only pans run along";
}

} // namespace
