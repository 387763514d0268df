// Work that waits for the member to be idle (MemberIdle), and the web engine's start
// that uses it: input and transitions hold it back, the app's rule holds it back, and a
// web page asked for before the engine started shows its loading state, then gets its page.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/WebView.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

using namespace rwa;
using rwa::test::waitFor;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int kStartTimeoutMs = 60000;

// A shown window with a button-sized spot for the member's input.
struct Screen {
    QWidget window;
    QWidget* spot;
    Screen()
    {
        window.resize(300, 400);
        spot = new QWidget(&window);
        spot->setGeometry(100, 100, 80, 40);
        window.show();
    }
};

// What happens at a time of the case (milliseconds on the virtual clock).
struct Happening {
    qint64 at;
    std::function<void(Screen&)> what;
};

void click(Screen& s)
{
    test::userClick(s.spot);
}
void key(Screen& s)
{
    QTest::keyClick(test::windowOf(s.spot), Qt::Key_A);
}
void drag(Screen& s)
{
    QWindow* w = test::windowOf(s.spot);
    const QPoint from = test::pointInWindow(s.spot);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, from + QPoint(30, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(30, 0));
}
void pointerPassesOver(Screen& s)
{
    QTest::mouseMove(test::windowOf(s.spot), test::pointInWindow(s.spot) + QPoint(5, 5));
}
void animate(Screen& s, qint64 ms)
{
    Animation::start(&s.window, ms, AnimationCurve::Linear, [](double) {});
}

} // namespace

TEST(MemberIdle, WorkWaitsForTheMembersQuietWithNothingMovingAndForItsRule)
{
    struct Case {
        const char* name;
        qint64 quietMs;
        std::vector<Happening> happenings;
        qint64 allowedFrom; // the rule says yes from then on
        qint64 notBefore;   // the work runs at this time or later
        qint64 by;          // and by then
    };
    // Happenings at 1200 come after the work when it runs at 1000.
    const std::vector<Case> cases = {
        {"nothing happens", 1000, {}, 0, 1000, 1000},
        {"a click", 1000, {{600, click}}, 0, 1600, 1600},
        {"a key, then a drag", 1000, {{600, key}, {900, drag}}, 0, 1900, 1900},
        {"a pointer only passing over", 1000, {{600, pointerPassesOver}}, 0, 1000, 1000},
        {"a transition to 1500", 1000, {{0, [](Screen& s) { animate(s, 1500); }}}, 0, 1500, 1550},
        {"a transition ending after a click", 300, {{100, [](Screen& s) { animate(s, 600); }}, {500, click}}, 0, 800, 800},
        {"the rule says yes from 2500", 1000, {{1800, click}}, 2500, 2800, 3800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        Screen screen;
        MemberIdle::noteActivity();
        qint64 ranAt = -1;
        int runs = 0;
        const MemberIdle::WaitId id = MemberIdle::whenIdle(
            c.quietMs,
            [&] {
                ranAt = clock.now();
                ++runs;
            },
            [&] { return clock.now() >= c.allowedFrom; });
        EXPECT_TRUE(MemberIdle::isWaiting(id));
        size_t next = 0;
        while (clock.now() < 5000) {
            while (next < c.happenings.size() && c.happenings[next].at <= clock.now()) c.happenings[next++].what(screen);
            clock.advance(10);
        }
        EXPECT_EQ(runs, 1);
        EXPECT_GE(ranAt, c.notBefore);
        EXPECT_LE(ranAt, c.by);
        EXPECT_FALSE(MemberIdle::isWaiting(id));
    }
}

TEST(MemberIdle, ACancelledWaitAndOneWhoseContextWentNeverRun)
{
    VirtualClock clock;
    MemberIdle::noteActivity();
    bool ran = false;
    const MemberIdle::WaitId cancelled = MemberIdle::whenIdle(100, [&] { ran = true; });
    MemberIdle::cancel(cancelled);
    auto* context = new QObject();
    const MemberIdle::WaitId orphan = MemberIdle::whenIdle(
        100, [&] { ran = true; }, {}, context);
    delete context;
    clock.advance(1000);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(MemberIdle::isWaiting(cancelled));
    EXPECT_FALSE(MemberIdle::isWaiting(orphan));
}

// Each test below expects a process of its own in which the engine has not started (as ctest runs them).
TEST(WebViewIdleStart, APageAskedForBeforeTheEngineShowsItsLoadingStateThenGetsItsPage)
{
    ASSERT_FALSE(WebView::isEngineStarted());
    VirtualClock clock;
    WebView::setEngineStartsWhenIdle(true);
    MemberIdle::noteActivity();
    QWidget window;
    window.resize(300, 200);
    auto* view = new WebView(&window);
    view->setGeometry(0, 0, 300, 200);
    window.show();
    QSignalSpy started(view, &WebView::loadStarted);
    QSignalSpy finished(view, &WebView::loadFinished);
    QSignalSpy failed(view, &WebView::loadFailed);

    // Asked for at once: a page whose script would rename it, with scripts off.
    view->setJavaScriptEnabled(false);
    view->loadHtml(QStringLiteral("<html><head><title>tips</title></head>"
                                  "<body style='margin:0;background:#ff0000'>"
                                  "<script>document.title = 'ran'</script></body></html>"));
    EXPECT_TRUE(view->waitsForEngine());
    EXPECT_TRUE(view->isLoading());
    EXPECT_FALSE(view->hasEngine());
    EXPECT_FALSE(view->javaScriptEnabled());
    EXPECT_EQ(started.count(), 1);

    // Not while the member may still act: the engine waits for the screen to settle.
    clock.advance(WebView::kPageIdleMs - 10);
    EXPECT_FALSE(WebView::isEngineStarted());
    EXPECT_TRUE(view->isLoading());

    clock.advance(20);
    ASSERT_TRUE(waitFor([&] { return view->hasEngine(); }, kStartTimeoutMs));
    EXPECT_TRUE(WebView::isEngineStarted());
    EXPECT_FALSE(view->waitsForEngine());
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0 || failed.count() > 0; }, kStartTimeoutMs));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(finished.count(), 1);
    // Told started once, for the load asked while it waited; the script did not run.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(view->title(), QStringLiteral("tips"));
    EXPECT_FALSE(view->javaScriptEnabled());
}

TEST(WebViewIdleStart, ATransitionAndTheMembersInputHoldBackTheEngineForAWaitingPage)
{
    ASSERT_FALSE(WebView::isEngineStarted());
    VirtualClock clock;
    WebView::setEngineStartsWhenIdle(true);
    MemberIdle::noteActivity();
    qint64 begunAt = -1;
    WebView::setWarmUpObserver([&](const QString&, bool, qint64) {
        if (begunAt < 0) begunAt = clock.now();
    });
    Screen screen;
    auto* view = new WebView(&screen.window);
    view->setGeometry(0, 200, 300, 200);
    view->show();
    view->loadHtml(QStringLiteral("<html><body>tips</body></html>"));

    // The screen's transition runs to 400 ms; the member taps at 380 ms.
    animate(screen, 400);
    clock.advance(380);
    test::userClick(screen.spot);
    clock.advance(19);
    EXPECT_EQ(begunAt, -1) << "began while the transition ran";
    clock.advance(380 + WebView::kPageIdleMs - 10 - clock.now());
    EXPECT_EQ(begunAt, -1) << "began before the member's tap had settled";
    for (int i = 0; i < 10 && begunAt < 0; ++i) clock.advance(10);
    EXPECT_GE(begunAt, 380 + WebView::kPageIdleMs);
    EXPECT_LE(begunAt, 380 + WebView::kPageIdleMs + 20);
    WebView::setWarmUpObserver({});
}

TEST(WebViewIdleStart, TheAppsStartWaitsForItsRuleAndTheQuietAndAViewMadeThenWaitsForNothing)
{
    ASSERT_FALSE(WebView::isEngineStarted());
    VirtualClock clock;
    WebView::setEngineStartsWhenIdle(true);
    MemberIdle::noteActivity();
    bool pastFirstScreens = false;
    qint64 begunAt = -1; // the first piece on the main thread
    bool libraries = false;
    WebView::setWarmUpObserver([&](const QString& piece, bool onMainThread, qint64) {
        if (piece == QLatin1String("module")) libraries = true;
        if (onMainThread && piece != QLatin1String("module") && begunAt < 0) begunAt = clock.now();
    });
    WebView::warmUpEngineWhenIdle(1000, [&] { return pastFirstScreens; });
    Screen screen;
    clock.advance(1500);
    // The libraries load at once (on a worker; inline under the virtual clock)...
    EXPECT_TRUE(libraries);
    // ...but nothing holds the main thread during the first screens.
    EXPECT_EQ(begunAt, -1) << "began during the first screens";
    pastFirstScreens = true;
    test::userClick(screen.spot);
    clock.advance(990);
    EXPECT_EQ(begunAt, -1) << "began before a second of quiet";
    EXPECT_FALSE(WebView::isEngineStarted());
    for (int i = 0; i < 10 && begunAt < 0; ++i) clock.advance(10);
    EXPECT_GE(begunAt, 2500);
    EXPECT_LE(begunAt, 2520);
    // Its pieces follow, each in a turn of its own.
    ASSERT_TRUE(waitFor([] { return WebView::isEngineStarted(); }, kStartTimeoutMs));
    WebView::setWarmUpObserver({});

    // Once the engine has started, a new view has its page at once.
    WebView view;
    EXPECT_FALSE(view.waitsForEngine());
    EXPECT_TRUE(view.hasEngine());
}
