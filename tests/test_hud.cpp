// HUDs on real widgets offscreen: where they go, how long they stay, which one a
// hide takes away, and what they look like.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "platform/views/ViewController.h"
#include "tests/support/KeyWindowFixture.h"

using namespace rwa;

namespace {

// Drives HUDHelper and HUDView under a virtual clock, so a HUD's fade, stay and removal are
// checked at exact milliseconds without waiting. HUDTest supplies the key window and the clock,
// and opens a second window where the last window must be told from the key one. A HUD is made
// through a helper, found again with topmostIn or allIn, and watched through a QPointer, because
// it is deleted once hidden. The later tests grab pixels and count paints to check the look and
// how much is redrawn.
constexpr qint64 kFade = HUDView::kFadeMs;

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    // Counting starts as soon as the counter is built, so build it after the first paints have
    // been processed. The widget does not own the filter; Qt drops a destroyed filter by itself.
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the paint go on to the widget; true would swallow it and nothing would be
        // drawn.
        return false;
    }
};

class HUDTest : public test::KeyWindowFixture {
protected:
    // A fresh second window that becomes the application's last window (not key).
    std::unique_ptr<Window> openLaterWindow()
    {
        // The caller owns the window. Destroying it also deletes the HUDs parented to it.
        auto w = std::make_unique<Window>();
        w->show();
        return w;
    }
};

} // namespace

TEST_F(HUDTest, ShortMessagesGoOnTheLastWindowAndLeaveAfterOneAndAHalfSeconds)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        QString icon;
    };
    const Case cases[] = {
        {"showSuccess", [] { HUDHelper::showSuccess(QStringLiteral("保存成功")); }, QStringLiteral("success.png")},
        {"showError", [] { HUDHelper::showError(QStringLiteral("保存成功")); }, QStringLiteral("error.png")},
        {"show:icon:view: without view",
         [] { HUDHelper::show(QStringLiteral("保存成功"), QStringLiteral("error.png"), nullptr); }, QStringLiteral("error.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each round: the previous one is destroyed at the end of its round, so
        // no HUD from an earlier case can be found here.
        auto last = openLaterWindow();
        // With one window being both key and last, a helper that picked the wrong one would still
        // pass, so the two are checked to differ.
        ASSERT_EQ(Application::shared().lastWindow(), last.get());
        ASSERT_EQ(Application::shared().keyWindow(), window.get());

        // Taken before the call, so the 1500 ms below run from the show and not from the end of
        // the fade-in.
        const qint64 start = clock.now();
        c.show();
        QPointer<HUDView> hud = HUDView::topmostIn(last.get());
        ASSERT_TRUE(hud);
        EXPECT_TRUE(HUDView::allIn(window.get()).isEmpty()) << "the key window is not the last window";
        EXPECT_EQ(hud->parentWidget(), last.get());
        EXPECT_EQ(hud->mode(), HUDView::Mode::CustomView);
        EXPECT_EQ(hud->iconName(), c.icon);
        EXPECT_EQ(hud->text(), QStringLiteral("保存成功"));
        EXPECT_FALSE(hud->dimsBackground());
        EXPECT_EQ(hud->objectName(), QStringLiteral("HUD"));
        EXPECT_TRUE(hud->property("rwaOverlay").toBool());
        EXPECT_EQ(hud->geometry(), last->rect());

        // Fades in through the scheduler.
        clock.advance(kFade / 2);
        EXPECT_GT(hud->opacity(), 0.0);
        EXPECT_LT(hud->opacity(), 1.0);
        clock.advance(kFade / 2);
        EXPECT_DOUBLE_EQ(hud->opacity(), 1.0);

        // Stays fully up until 1.5 s, then fades out and leaves its window.
        clock.advance(1500 - (clock.now() - start) - 1);
        // The clock now stands one millisecond before the end of the stay. If kFade were 300, the
        // step would be 1500 - 300 - 1 = 1199, ending at start + 1499.
        ASSERT_TRUE(hud);
        EXPECT_FALSE(hud->isHiding());
        EXPECT_TRUE(hud->isVisible());
        clock.advance(1);
        ASSERT_TRUE(hud);
        EXPECT_TRUE(hud->isHiding());
        clock.advance(kFade);
        EXPECT_TRUE(HUDView::allIn(last.get()).isEmpty());
        // Deferred deletion waits in the event queue. Sending those events by hand runs it here;
        // without this the pointer could still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(hud) << "the HUD is deleted once hidden";
    }
}

TEST_F(HUDTest, ShowMessageStaysUntilHiddenAndSpinsMeanwhile)
{
    QPointer<HUDView> hud = HUDHelper::showMessage(QStringLiteral("上传中..."));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->parentWidget(), window.get());
    EXPECT_EQ(hud->mode(), HUDView::Mode::Indeterminate);
    EXPECT_TRUE(hud->dimsBackground());
    EXPECT_EQ(hud->text(), QStringLiteral("上传中..."));

    const int step0 = hud->spinnerStep();
    clock.advance(HUDView::kSpinnerStepMs * 3);
    // The step wraps round, hence the modulo: with 12 spokes and a start at 10, three steps would
    // give 13 % 12 = 1.
    EXPECT_EQ(hud->spinnerStep(), (step0 + 3) % HUDView::kSpinnerSpokes);

    // A minute is far beyond the 1500 ms of the short messages, so a HUD with a timeout like
    // theirs would be gone by now.
    clock.advance(60'000);
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_FALSE(hud->isHiding());

    // A screen shown on the window later does not cover the HUD.
    auto* screen = new ViewController();
    window->setRootViewController(screen);
    auto* presented = new ViewController();
    screen->presentViewController(presented, false);
    clock.flush();
    const auto kids = window->children();
    // Qt keeps child widgets in stacking order with the topmost last, so the last visible widget
    // the loop meets is the one on top.
    QWidget* topmost = nullptr;
    for (QObject* o : kids)
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible()) topmost = w;
    EXPECT_EQ(topmost, hud.data());

    HUDHelper::hideHUD();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isHiding());
    clock.advance(kFade);
    EXPECT_TRUE(HUDView::allIn(window.get()).isEmpty());
    EXPECT_EQ(Scheduler::shared().pendingCount(), 0u) << "no animation or spinner step is left behind";
}

TEST_F(HUDTest, HideWithNoHUDDoesNothing)
{
    auto* panel = new QWidget(window.get());
    panel->setObjectName(QStringLiteral("panel"));
    panel->show();
    const auto before = window->children();

    HUDHelper::hideHUD();
    HUDHelper::hideHUDForView(panel);
    // Two fade lengths let a wrongly started hide finish and remove its widget before the child
    // lists are compared.
    clock.advance(kFade * 2);

    EXPECT_EQ(window->children(), before);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(Scheduler::shared().pendingCount(), 0u);
}

TEST(HUDWithoutWindows, EveryHelperIsHarmlessWhenTheAppHasNoWindow)
{
    VirtualClock clock;
    // A window left open by an earlier test would make the checks below meaningless, so this comes
    // first.
    ASSERT_TRUE(Application::shared().windows().isEmpty());
    HUDHelper::showSuccess(QStringLiteral("a"));
    HUDHelper::showError(QStringLiteral("b"));
    // The helpers that return a HUD return null here, so their callers have to allow for it.
    EXPECT_EQ(HUDHelper::showMessage(QStringLiteral("c")), nullptr);
    EXPECT_EQ(HUDHelper::showMessag(QStringLiteral("d"), nullptr), nullptr);
    HUDHelper::showProgress(QStringLiteral("e"), nullptr, 1000);
    EXPECT_EQ(HUDHelper::showProgress(nullptr), nullptr);
    HUDHelper::hideHUD();
    clock.advance(5000);
    EXPECT_EQ(Scheduler::shared().pendingCount(), 0u);
}

TEST_F(HUDTest, OneHideTakesOnlyTheTopmostOfTwoMessages)
{
    QPointer<HUDView> first = HUDHelper::showMessage(QStringLiteral("第一"));
    QPointer<HUDView> second = HUDHelper::showMessage(QStringLiteral("第二"));
    ASSERT_TRUE(first && second);
    // allIn lists from the bottom up, the newest HUD last.
    EXPECT_EQ(HUDView::allIn(window.get()), (QList<HUDView*>{first.data(), second.data()}));

    HUDHelper::hideHUD();
    EXPECT_TRUE(second->isHiding());
    EXPECT_FALSE(first->isHiding());
    clock.advance(kFade);
    EXPECT_EQ(HUDView::allIn(window.get()), QList<HUDView*>{first.data()});
    EXPECT_TRUE(first->isVisible());

    // A hide while the top one is still fading out takes the one below.
    QPointer<HUDView> third = HUDHelper::showMessage(QStringLiteral("第三"));
    HUDHelper::hideHUD();
    // No time passes between the two calls, so third is still in the window but already hiding. Of
    // [first, third], the first call takes third and the second has to pass over it to reach
    // first.
    HUDHelper::hideHUD();
    EXPECT_TRUE(third->isHiding());
    EXPECT_TRUE(first->isHiding());
    clock.advance(kFade);
    EXPECT_TRUE(HUDView::allIn(window.get()).isEmpty());
}

TEST_F(HUDTest, HUDsOnAGivenViewStayOnThatView)
{
    auto* panel = new QWidget(window.get());
    // Set off from the window's origin, so a HUD placed in window coordinates would not match
    // panel->rect(), which starts at (0, 0).
    panel->setGeometry(20, 100, 300, 400);
    panel->show();
    QPointer<HUDView> onWindow = HUDHelper::showMessage(QStringLiteral("窗口"));

    HUDHelper::showError(QStringLiteral("网络异常"), panel);
    QPointer<HUDView> onPanel = HUDView::topmostIn(panel);
    ASSERT_TRUE(onPanel);
    EXPECT_EQ(onPanel->iconName(), QStringLiteral("error.png"));
    EXPECT_EQ(onPanel->geometry(), panel->rect());
    EXPECT_EQ(onPanel->boxRect().center(), panel->rect().center());
    // Each view shows its own HUD's text, and only that.
    EXPECT_TRUE(HUDView::showsIn(panel, QStringLiteral("网络异常")));
    EXPECT_FALSE(HUDView::showsIn(panel, QStringLiteral("窗口")));
    EXPECT_TRUE(HUDView::showsIn(window.get(), QStringLiteral("窗口")));
    EXPECT_FALSE(HUDView::showsIn(window.get(), QStringLiteral("网络异常")));

    // The HUD follows its view's size.
    panel->resize(200, 300);
    EXPECT_EQ(onPanel->geometry(), QRect(0, 0, 200, 300));

    // Hiding the panel's HUD leaves the window's.
    HUDHelper::showSuccess(QStringLiteral("好"), panel);
    HUDHelper::hideHUDForView(panel);
    clock.advance(kFade);
    // The hide took the success HUD, which lay above the older error. Only kFade has passed since
    // the error was shown, so its 1500 ms are not over.
    ASSERT_EQ(HUDView::allIn(panel).size(), 1);
    EXPECT_EQ(HUDView::allIn(panel).first(), onPanel.data());
    EXPECT_FALSE(onWindow->isHiding());

    // The error has now been up for kFade + 1500 ms in all, enough for its stay and its fade-out.
    clock.advance(1500);
    EXPECT_TRUE(HUDView::allIn(panel).isEmpty());
    EXPECT_FALSE(HUDView::showsIn(panel, QStringLiteral("网络异常")));
    EXPECT_EQ(HUDView::allIn(window.get()), QList<HUDView*>{onWindow.data()});

    // A view that goes away takes its HUDs and their pending steps with it.
    HUDHelper::showSuccess(QStringLiteral("再见"), panel);
    HUDHelper::showMessage(QStringLiteral("再见"), panel);
    // The HUDs are child objects and die with the panel. Advancing well past their stay then shows
    // that no step still queued runs on a deleted HUD.
    delete panel;
    clock.advance(5000);
    EXPECT_EQ(HUDView::allIn(window.get()), QList<HUDView*>{onWindow.data()});
}

TEST_F(HUDTest, TheSpareHelpersPlaceTheirHUDs)
{
    auto later = openLaterWindow();

    // showMessag falls back to the key window, not the last.
    QPointer<HUDView> keyed = HUDHelper::showMessag(QStringLiteral("请稍候"), nullptr);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->parentWidget(), window.get());

    // showProgress:toView:afterDelay: shows only the text, 49 points above the centre, for the delay.
    HUDHelper::showProgress(QStringLiteral("已复制"), window.get(), 2000);
    QPointer<HUDView> textOnly = HUDView::topmostIn(window.get());
    ASSERT_TRUE(textOnly);
    EXPECT_EQ(textOnly->mode(), HUDView::Mode::Text);
    // Widget y grows downwards, so "above" is a subtraction: with the window's centre at y 300,
    // the box would centre at 251.
    EXPECT_EQ(textOnly->boxRect().center().y(), window->rect().center().y() - 49);
    clock.advance(2000 + kFade);
    // keyed is still up on the same window, so the test looks for this one HUD and not for an
    // empty list.
    EXPECT_FALSE(HUDView::allIn(window.get()).contains(textOnly.data()));

    // showProgress: an indicator 49 points above the centre that stays.
    QPointer<HUDView> spinner = HUDHelper::showProgress(later.get());
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->mode(), HUDView::Mode::Indeterminate);
    EXPECT_EQ(spinner->boxRect().center().y(), later->rect().center().y() - 49);
    clock.advance(10'000);
    EXPECT_TRUE(spinner && spinner->isVisible());
}

TEST_F(HUDTest, ADimmedMessageDarkensTheViewAndTheBoxIsDrawnDark)
{
    struct Case {
        const char* name;
        std::function<HUDView*()> show;
        bool dimmed;
    };
    const Case cases[] = {
        {"success, no bundle image needed",
         [] {
             HUDHelper::showSuccess(QStringLiteral("成功"));
             return HUDView::topmostIn(Application::shared().lastWindow());
         },
         false},
        {"error",
         [] {
             HUDHelper::showError(QStringLiteral("失败"));
             return HUDView::topmostIn(Application::shared().lastWindow());
         },
         false},
        {"message", [] { return HUDHelper::showMessage(QStringLiteral("加载中")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<HUDView> hud = c.show();
        ASSERT_TRUE(hud);
        // Waits out the fade-in. Halfway through, the dim and the box would still be partly
        // transparent and the lightness limits below might not hold.
        clock.advance(kFade);
        // The image is sampled with widget coordinates, which needs a device pixel ratio of 1.
        const QImage shot = window->grab().toImage();
        const QPoint corner(5, 5);
        const QColor cornerColour = shot.pixelColor(corner);
        if (c.dimmed) EXPECT_LT(cornerColour.lightness(), 200) << "the window around the box is dimmed";
        else EXPECT_EQ(cornerColour, QColor(Qt::white));
        const QRect box = hud->boxRect();
        const QColor inBox = shot.pixelColor(box.left() + 5, box.center().y());
        EXPECT_LT(inBox.lightness(), 80) << "the box is dark";
        // Something light is drawn in the box: the image (or its drawn stand-in) or the indicator, and the text.
        int light = 0;
        // QRect's bottom and right are the last pixels inside it, top + height - 1 and left +
        // width - 1, hence <= in both loops.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (shot.pixelColor(x, y).lightness() > 200) ++light;
        EXPECT_GT(light, 50);
        // Without animation the HUD leaves at once, so the next case does not find it on the
        // window.
        hud->hideAnimated(false);
        EXPECT_TRUE(HUDView::allIn(window.get()).isEmpty());
    }
}

// A HUD's fades and its spinner draw its box again, not the window: what lies beside the box
// is painted again only where the HUD dims the window.
TEST_F(HUDTest, FadesRepaintOnlyWhatTheHUDChanges)
{
    const struct {
        const char* name;
        std::function<HUDView*()> show;
        bool dimmed;
    } cases[] = {
        {"success",
         [] {
             HUDHelper::showSuccess(QStringLiteral("成功"));
             return HUDView::topmostIn(Application::shared().lastWindow());
         },
         false},
        {"message with its spinner", [] { return HUDHelper::showMessage(QStringLiteral("加载中")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* beside = new QWidget(window.get());
        beside->setGeometry(0, 0, 60, 60);
        beside->setAutoFillBackground(true);
        beside->show();
        QPointer<HUDView> hud = c.show();
        ASSERT_TRUE(hud);
        // If the box reached into the corner, besidePaints would count the box's own repaints and
        // prove nothing.
        ASSERT_FALSE(hud->boxRect().intersects(beside->geometry()));
        auto* under = new QWidget(window.get());
        under->setGeometry(hud->boxRect());
        under->setAutoFillBackground(true);
        under->show();
        // Created after the HUD, this widget would lie on top of it. Below the see-through HUD it
        // is painted again whenever the box is updated, so its count stands for the box's.
        under->stackUnder(hud);
        // Lets the first paints of the new widgets go by before the counters are attached.
        test::processEvents(3);
        PaintCount besidePaints(beside), underPaints(under);
        // Twenty steps of a tenth cover about two fade lengths. Events run after each step, so the
        // updates are painted one by one instead of being merged.
        for (int i = 0; i < 20; ++i) {
            clock.advance(kFade / 10);
            test::processEvents(2);
        }
        EXPECT_GT(underPaints.paints, 2) << "the box is drawn as it fades and spins";
        if (c.dimmed) EXPECT_GT(besidePaints.paints, 0) << "the dim over the window fades with it";
        else EXPECT_EQ(besidePaints.paints, 0) << "painted again though the HUD leaves it as it was";
        hud->hideAnimated(false);
        delete beside;
        delete under;
    }
}
