// Image sequences, layer transitions and modal presentation styles on real
// widgets offscreen, every step on the virtual clock.
#include "platform/views/ImageSequenceView.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "platform/core/Scheduler.h"
#include "tests/support/TestEnv.h"

#include <QLabel>
#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {
// Runs the deferred deletes that deleteLater() queued.
void sendDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

namespace {

QPixmap filled(QColor c, QSize s = QSize(20, 20))
{
    QPixmap pm(s);
    pm.fill(c);
    return pm;
}

class AnimationsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetSharedState(); }
    VirtualClock clock;
};

TEST_F(AnimationsTest, ImageSequenceStepsThroughItsFramesAndRepeats)
{
    ImageSequenceView view;
    view.resize(40, 40);
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QList<QPixmap> frames;
    for (const QColor& c : colours) frames << filled(c);
    view.setImage(filled(Qt::black));
    view.setAnimationImages(frames);
    view.setAnimationDuration(400); // 100 ms an image
    view.setAnimationRepeatCount(2);
    QSignalSpy finished(&view, &ImageSequenceView::finished);
    view.show();
    view.startAnimating();

    QList<int> seen;
    for (int i = 0; i < 8; ++i) {
        seen << view.currentFrame();
        EXPECT_EQ(view.grab().toImage().pixelColor(20, 20), colours[view.currentFrame()]);
        clock.advance(100);
    }
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_FALSE(view.isAnimating()) << "two passes and done";
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(view.grab().toImage().pixelColor(20, 20), QColor(Qt::black)) << "back to the still image";
}

TEST_F(AnimationsTest, ImageSequenceRunsUntilStoppedWithoutARepeatCount)
{
    ImageSequenceView view;
    view.setAnimationImages({filled(Qt::red), filled(Qt::green)});
    view.setAnimationDuration(0); // default pace
    view.startAnimating();
    clock.advance(ImageSequenceView::kDefaultFrameMs * 101);
    EXPECT_TRUE(view.isAnimating());
    EXPECT_EQ(view.currentFrame(), 1);
    view.stopAnimating();
    EXPECT_EQ(view.currentFrame(), -1);
    const size_t pending = Scheduler::shared().pendingCount();
    clock.advance(1000);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(Scheduler::shared().pendingCount(), pending);

    ImageSequenceView empty;
    empty.startAnimating();
    EXPECT_FALSE(empty.isAnimating()) << "nothing to cycle through";
}

// A view whose whole content is one coloured child, changed right after a transition is added.
class TransitionTest : public AnimationsTest {
protected:
    void SetUp() override
    {
        AnimationsTest::SetUp();
        view = std::make_unique<QWidget>();
        view->resize(200, 100);
        content = new QLabel(view.get());
        content->setGeometry(view->rect());
        paint(Qt::red);
        view->show();
    }
    void paint(QColor c) { content->setStyleSheet(QStringLiteral("background:%1").arg(c.name())); }
    QColor at(int x, int y)
    {
        LayerTransition* t = LayerTransition::running(view.get());
        return (t ? t->grab() : view->grab()).toImage().pixelColor(x, y);
    }
    std::unique_ptr<QWidget> view;
    QLabel* content = nullptr;
};

TEST_F(TransitionTest, MotionsHalfwayThrough)
{
    using T = LayerTransition::Type;
    using S = LayerTransition::Subtype;
    struct Case {
        const char* name;
        T type;
        S sub;
        QPoint probeOld;
        QPoint probeNew;
    };
    const Case cases[] = {
        {"move-in from the right", T::MoveIn, S::FromRight, {50, 50}, {150, 50}},
        {"move-in from the left", T::MoveIn, S::FromLeft, {150, 50}, {50, 50}},
        {"push from the right", T::Push, S::FromRight, {50, 50}, {150, 50}},
        {"reveal from the bottom", T::Reveal, S::FromBottom, {100, 20}, {100, 80}},
    };
    for (const Case& c : cases) {
        paint(Qt::red);
        QPointer<LayerTransition> t = LayerTransition::add(view.get(), c.type, c.sub, 700);
        paint(Qt::blue); // the content changes under the transition
        EXPECT_EQ(at(c.probeNew.x(), c.probeNew.y()), QColor(Qt::red)) << c.name << ": nothing moves before the first frame";
        clock.advance(350);
        ASSERT_TRUE(t) << c.name;
        EXPECT_NEAR(t->progress(), 0.5, 0.03) << c.name;
        EXPECT_EQ(at(c.probeOld.x(), c.probeOld.y()), QColor(Qt::red)) << c.name;
        EXPECT_EQ(at(c.probeNew.x(), c.probeNew.y()), QColor(Qt::blue)) << c.name;
        clock.advance(350);
        sendDeferredDeletes();
        EXPECT_FALSE(t) << c.name << ": the overlay goes when done";
        EXPECT_EQ(LayerTransition::running(view.get()), nullptr);
        EXPECT_EQ(at(50, 50), QColor(Qt::blue)) << c.name;
    }
}

TEST_F(TransitionTest, FadeBlendsAndANewTransitionEndsTheRunningOne)
{
    QPointer<LayerTransition> first =
        LayerTransition::add(view.get(), LayerTransition::Type::Fade, LayerTransition::Subtype::FromRight, 400);
    paint(Qt::blue);
    clock.advance(200);
    const QColor mid = at(100, 50);
    EXPECT_GT(mid.red(), 60);
    EXPECT_GT(mid.blue(), 60);

    QSignalSpy firstDone(first.data(), &LayerTransition::finished);
    QPointer<LayerTransition> second =
        LayerTransition::add(view.get(), LayerTransition::Type::MoveIn, LayerTransition::Subtype::FromRight, 400);
    EXPECT_EQ(firstDone.size(), 1);
    EXPECT_EQ(LayerTransition::running(view.get()), second.data());
    paint(Qt::green);
    clock.advance(400);
    sendDeferredDeletes();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(at(100, 50), QColor(Qt::green));
}

// A label that counts how often it is drawn.
class CountingLabel : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QLabel::paintEvent(e);
    }
};

TEST_F(TransitionTest, OverAnOpaqueViewTheOverlayAloneIsDrawnAndSnapshotsStayTrue)
{
    // A view that fills its background, as the member card does: the overlay covers it all.
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);
    auto* counted = new CountingLabel(QStringLiteral("x"), view.get());
    counted->setGeometry(10, 10, 30, 20);
    counted->show();
    using T = LayerTransition::Type;
    using S = LayerTransition::Subtype;
    struct Case {
        const char* name;
        T type;
        S sub;
        QColor before, after;
        QPoint probeOld, probeNew;
    };
    // Every case changes colours, so a snapshot kept from an earlier one would show.
    const Case cases[] = {
        {"move-in", T::MoveIn, S::FromRight, Qt::red, Qt::blue, {50, 50}, {150, 50}},
        {"push", T::Push, S::FromLeft, Qt::green, Qt::yellow, {150, 50}, {50, 50}},
        {"reveal", T::Reveal, S::FromBottom, Qt::cyan, Qt::magenta, {100, 20}, {100, 80}},
        {"fade", T::Fade, S::FromRight, Qt::black, Qt::black, {100, 50}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paint(c.before);
        QPointer<LayerTransition> t = LayerTransition::add(view.get(), c.type, c.sub, 700);
        paint(c.after);
        clock.advance(350);
        ASSERT_TRUE(t);
        counted->paints = 0;
        const QImage halfway = view->grab().toImage();
        EXPECT_EQ(counted->paints, 0) << "the content under the overlay is not drawn";
        EXPECT_EQ(halfway.pixelColor(c.probeOld), c.before);
        EXPECT_EQ(halfway.pixelColor(c.probeNew), c.after);
        clock.advance(350);
        sendDeferredDeletes();
        EXPECT_FALSE(t);
        counted->paints = 0;
        EXPECT_EQ(view->grab().toImage().pixelColor(150, 50), c.after);
        EXPECT_GT(counted->paints, 0) << "drawn again once the overlay has gone";
    }
}

class Screen : public ViewController {
public:
    QStringList calls;

protected:
    void viewWillAppear(bool) override { calls << QStringLiteral("willAppear"); }
    void viewDidAppear(bool) override { calls << QStringLiteral("didAppear"); }
    void viewWillDisappear(bool) override { calls << QStringLiteral("willDisappear"); }
    void viewDidDisappear(bool) override { calls << QStringLiteral("didDisappear"); }
};

class PresentationTest : public AnimationsTest {
protected:
    void SetUp() override
    {
        AnimationsTest::SetUp();
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        root = new Screen();
        window->setRootViewController(root);
        root->calls.clear();
    }
    void TearDown() override
    {
        window.reset();
        sendDeferredDeletes();
    }
    std::unique_ptr<Window> window;
    Screen* root = nullptr;
};

TEST_F(PresentationTest, CoverVerticalSlidesUpAndDownOnTheClock)
{
    auto* modal = new Screen();
    root->presentViewController(modal, true);
    EXPECT_EQ(root->calls, (QStringList{"willDisappear", "didDisappear"}));
    const int h = window->height();
    EXPECT_GE(modal->view()->y(), h - 1) << "starts under the bottom edge";
    clock.advance(ViewController::kPresentationMs / 2);
    EXPECT_GT(modal->view()->y(), 0);
    EXPECT_LT(modal->view()->y(), h);
    clock.advance(ViewController::kPresentationMs);
    EXPECT_EQ(modal->view()->geometry(), window->rect());
    EXPECT_EQ(modal->presentationAnimation(), nullptr);

    modal->dismissViewControllerAnimated(true);
    auto* shot = window->findChild<QLabel*>(QStringLiteral("presentation.dismissal"));
    ASSERT_NE(shot, nullptr) << "a picture of the screen plays the slide down";
    clock.advance(ViewController::kPresentationMs / 2);
    EXPECT_GT(shot->y(), 0);
    clock.advance(ViewController::kPresentationMs);
    sendDeferredDeletes();
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("presentation.dismissal")), nullptr);
    EXPECT_TRUE(root->isOnScreen());
}

TEST_F(PresentationTest, CrossDissolveFadesIn)
{
    auto* modal = new Screen();
    modal->setModalTransitionStyle(ViewController::ModalTransitionStyle::CrossDissolve);
    root->presentViewController(modal, true);
    EXPECT_EQ(modal->view()->geometry(), window->rect());
    EXPECT_LT(opacityOf(modal->view()), 0.01);
    clock.advance(ViewController::kPresentationMs / 2);
    EXPECT_GT(opacityOf(modal->view()), 0.2);
    EXPECT_LT(opacityOf(modal->view()), 0.8);
    clock.advance(ViewController::kPresentationMs);
    EXPECT_EQ(modal->view()->graphicsEffect(), nullptr) << "no effect left once faded in";
}

TEST_F(PresentationTest, OverCurrentContextLeavesThePresenterOnScreen)
{
    auto* popup = new Screen();
    popup->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverCurrentContext);
    root->presentViewController(popup, false);
    EXPECT_TRUE(root->calls.isEmpty());
    EXPECT_TRUE(root->isOnScreen());
    EXPECT_TRUE(root->view()->isVisible());
    EXPECT_TRUE(popup->isOnScreen());
    EXPECT_EQ(root->presentedViewController(), popup);
    popup->dismissViewControllerAnimated(false);
    EXPECT_TRUE(root->calls.isEmpty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(popup->calls, (QStringList{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
}

} // namespace
