// Touch gestures from mouse input: tap, swipe and pan recognisers on real widgets,
// velocities on the virtual clock, and which recogniser wins a touch.
#include "platform/views/Gestures.h"
#include "platform/core/Scheduler.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// Fixture with a 375 x 667 window and a child `area` that covers window rows 100 to 499, leaving a
// strip above it where presses miss. Tests attach recognisers to `area` or its children and drive
// them with `stroke`, whose points are window coordinates. Time passes only through `clock`, so
// speeds come out as exact numbers.
class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        area = new QWidget(window.get());
        area->setGeometry(0, 100, 375, 400);
        window->show();
    }

    // Press at `from`, `steps` moves of `step` every `stepMs`, release at the end.
    void stroke(QPoint from, QPoint step, int steps, int stepMs = 20)
    {
        // Events go to the native window rather than to a widget, so Qt's own delivery picks the
        // target and a point outside `area` really misses it.
        QTest::mousePress(rwa::test::windowOf(window.get()), Qt::LeftButton, {}, from);
        QPoint p = from;
        for (int i = 0; i < steps; ++i) {
            // Time moves before each move event, so a stroke lasts `steps * stepMs`. The release
            // follows the last move at the same instant, and with `steps` 0 the press and release
            // share one point and one time.
            clock.advance(stepMs);
            p += step;
            QTest::mouseMove(rwa::test::windowOf(window.get()), p);
        }
        QTest::mouseRelease(rwa::test::windowOf(window.get()), Qt::LeftButton, {}, p);
    }

    // Declared before `window`, so it is destroyed after it: the widgets go away while the clock
    // still exists.
    VirtualClock clock;
    std::unique_ptr<QWidget> window;
    QWidget* area = nullptr;
};

TEST_F(GesturesTest, TapAndSwipeRecognition)
{
    auto* tap = new TapGestureRecognizer(area);
    auto* swipe = new SwipeGestureRecognizer(area);
    // The mask leaves Right and Down out, which is what the "fast stroke right" row depends on.
    swipe->setDirections(SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Up);
    int taps = 0, swipes = 0;
    // The comparison adds 1 for an Ended call and 0 for a call in another state, so the counters
    // hold completed gestures.
    tap->setAction([&](GestureRecognizer& r) { taps += r.state() == GestureRecognizer::State::Ended; });
    swipe->setAction([&](GestureRecognizer& r) { swipes += r.state() == GestureRecognizer::State::Ended; });

    struct Case {
        const char* name;
        QPoint from, step;
        int steps, stepMs;
        int taps, swipes;
        SwipeGestureRecognizer::Direction dir;
    };
    // Rows differ in one property at a time. Fast left covers 80 points in 80 ms, about 1000
    // points a second; slow left covers the same 80 points in 800 ms, about 100 a second. Short
    // left moves 40 points in 20 ms, faster than the fast row, so it is the distance that rules it
    // out. The wobble ends (6, 4) from its press and still counts as a tap.
    const Case cases[] = {
        {"tap", {100, 300}, {0, 0}, 0, 20, 1, 0, SwipeGestureRecognizer::Left},
        {"tap with a small wobble", {100, 300}, {3, 2}, 2, 20, 1, 0, SwipeGestureRecognizer::Left},
        {"fast stroke left", {300, 300}, {-20, 2}, 4, 20, 0, 1, SwipeGestureRecognizer::Left},
        {"fast stroke up", {200, 450}, {1, -20}, 4, 20, 0, 1, SwipeGestureRecognizer::Up},
        {"fast stroke right: not an allowed direction", {100, 300}, {20, 0}, 4, 20, 0, 0, SwipeGestureRecognizer::Left},
        {"slow stroke left", {300, 300}, {-20, 0}, 4, 200, 0, 0, SwipeGestureRecognizer::Left},
        {"short stroke left", {300, 300}, {-10, 0}, 4, 5, 0, 0, SwipeGestureRecognizer::Left},
        {"press outside the view", {100, 50}, {0, 0}, 0, 20, 0, 0, SwipeGestureRecognizer::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two recognisers serve every row, so the counters restart here, and each row
        // also shows that the previous stroke left nothing behind.
        taps = swipes = 0;
        stroke(c.from, c.step, c.steps, c.stepMs);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(swipes, c.swipes);
        // `dir` matters only in rows that expect a swipe; in the others it is a filler value.
        if (c.swipes) EXPECT_EQ(swipe->recognizedDirection(), c.dir);
    }
}

TEST_F(GesturesTest, PanReportsTranslationAndVelocityAndTakesTheTouch)
{
    // The button fills `area`, so the press lands on the child while the pan sits on its parent.
    // Both follow the touch until the pan begins.
    auto* button = new QPushButton(QStringLiteral("b"), area);
    button->setGeometry(0, 0, 375, 400);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto* pan = new PanGestureRecognizer(area);
    QList<GestureRecognizer::State> states;
    QPointF lastTranslation, releaseVelocity;
    pan->setAction([&](GestureRecognizer& r) {
        states << r.state();
        lastTranslation = pan->translationInWindow();
        // Translation is stored on every call, velocity at the end alone, so the later check reads
        // the speed at release.
        if (r.state() == GestureRecognizer::State::Ended) releaseVelocity = pan->velocityInWindow();
    });

    // The whole stroke on the window, from the button's point (50, 100), window (50, 200).
    QWindow* handle = rwa::test::windowOf(button);
    // Preconditions for the raw window points below: `area` starts at y 100, so button point (50,
    // 100) is window point (50, 200), and the button is the widget found there.
    ASSERT_EQ(rwa::test::pointInWindow(button, QPoint(50, 100)), QPoint(50, 200));
    ASSERT_EQ(rwa::test::widgetUnder(button, QPoint(50, 100)), button);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(50, 200));
    clock.advance(20);
    QTest::mouseMove(handle, QPoint(54, 200));
    EXPECT_TRUE(states.isEmpty()) << "under the minimum distance nothing has begun";
    EXPECT_TRUE(button->isDown());
    // Ten moves of (6, -2), ending at (114, 180). From the press at (50, 200) that is (64, -20),
    // so the 4 points moved before the pan began count too. The velocity is 6 / 0.02 s = 300 and
    // -2 / 0.02 s = -100.
    for (int i = 1; i <= 10; ++i) {
        clock.advance(20);
        QTest::mouseMove(handle, QPoint(54 + 6 * i, 200 - 2 * i));
    }
    EXPECT_FALSE(button->isDown()) << "a running pan takes the touch from the button";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(114, 180));
    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first(), GestureRecognizer::State::Began);
    EXPECT_EQ(states[1], GestureRecognizer::State::Changed);
    EXPECT_EQ(states.last(), GestureRecognizer::State::Ended);
    EXPECT_EQ(lastTranslation, QPointF(64, -20)) << "from the press point";
    EXPECT_DOUBLE_EQ(releaseVelocity.x(), 300.0) << "6 points every 20 ms";
    EXPECT_DOUBLE_EQ(releaseVelocity.y(), -100.0);
    EXPECT_EQ(clicks, 0);

    // A finger that rested before lifting has no velocity left.
    states.clear();
    QTest::mousePress(rwa::test::windowOf(window.get()), Qt::LeftButton, {}, QPoint(50, 200));
    clock.advance(20);
    QTest::mouseMove(rwa::test::windowOf(window.get()), QPoint(90, 200));
    clock.advance(20);
    QTest::mouseMove(rwa::test::windowOf(window.get()), QPoint(130, 200));
    // The two moves ran at 40 points per 20 ms, then 300 ms pass without one. `releaseVelocity`
    // still holds (300, -100) from the first stroke, so the zero checked below must come from this
    // release.
    clock.advance(300);
    QTest::mouseRelease(rwa::test::windowOf(window.get()), Qt::LeftButton, {}, QPoint(130, 200));
    EXPECT_EQ(states.last(), GestureRecognizer::State::Ended);
    EXPECT_EQ(releaseVelocity, QPointF(0, 0));

    pan->setEnabled(false);
    states.clear();
    stroke(QPoint(50, 200), QPoint(20, 0), 4);
    EXPECT_TRUE(states.isEmpty()) << "a disabled recogniser sees nothing";
}

TEST_F(GesturesTest, FirstToBeginWinsUnlessBothMayRunTogether)
{
    // `inner` covers the upper half of `area`, window rows 100 to 299, so strokes at y 150 lie
    // inside both views and reach recognisers on each.
    auto* inner = new QWidget(area);
    inner->setGeometry(0, 0, 375, 200);
    inner->show();
    auto* outerPan = new PanGestureRecognizer(area);
    auto* innerPan = new PanGestureRecognizer(inner);
    auto* tap = new TapGestureRecognizer(inner);
    int outerBegan = 0, innerBegan = 0, tapped = 0;
    outerPan->setAction([&](GestureRecognizer& r) { outerBegan += r.state() == GestureRecognizer::State::Began; });
    innerPan->setAction([&](GestureRecognizer& r) { innerBegan += r.state() == GestureRecognizer::State::Began; });
    // Counts every call whatever its state, so a zero means that the tap's action never ran.
    tap->setAction([&](GestureRecognizer&) { ++tapped; });

    // The outer pan was made first and begins first; the inner one fails.
    stroke(QPoint(100, 150), QPoint(15, 0), 3);
    EXPECT_EQ(outerBegan, 1);
    EXPECT_EQ(innerBegan, 0);
    EXPECT_EQ(innerPan->state(), GestureRecognizer::State::Failed);
    EXPECT_EQ(tapped, 0);

    // Allowed together (only leftward strokes): both run.
    innerPan->setShouldRecognizeSimultaneously([](GestureRecognizer&, GestureRecognizer& other) {
        auto* p = qobject_cast<PanGestureRecognizer*>(&other);
        return p && p->translationInWindow().x() < 0;
    });
    outerBegan = innerBegan = 0;
    stroke(QPoint(200, 150), QPoint(-15, 0), 3);
    EXPECT_EQ(outerBegan, 1);
    EXPECT_EQ(innerBegan, 1);
    outerBegan = innerBegan = 0;
    stroke(QPoint(100, 150), QPoint(15, 0), 3);
    EXPECT_EQ(outerBegan, 1);
    EXPECT_EQ(innerBegan, 0);

    // A delegate may refuse the touch altogether: the other one gets it alone.
    outerPan->setShouldReceiveTouch([](GestureRecognizer&, QPointF p) { return p.x() < 50; });
    outerBegan = innerBegan = 0;
    stroke(QPoint(100, 150), QPoint(15, 0), 3);
    EXPECT_EQ(outerBegan, 0);
    EXPECT_EQ(innerBegan, 1);

    tapped = 0;
    stroke(QPoint(100, 150), QPoint(0, 0), 0);
    EXPECT_EQ(tapped, 1) << "nothing began, so the tap is recognised";
}

} // namespace
