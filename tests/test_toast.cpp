// Toasts, the network-error banner and the in-app push banner: real widgets on an
// offscreen key window, every fade and delay on the virtual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/AppDelegate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/NetworkErrorBanner.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "platform/core/ImageLoader.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "servicedouble/ServiceDouble.h"

#include <QBuffer>

using namespace rwa;

namespace {

// The application font at a given pixel size. The checks measure with it on their own, at 17 px
// regular for the one-line toast's box and 15 px bold for the timed one.
QFont systemFont(int px, bool bold = false)
{
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The text's wrapped size within a width, as an independent measure.
QSizeF wrappedSize(const QString& text, const QFont& font, double width)
{
    // The rectangle is 9000 high so that only the width limits the layout. The height that comes
    // back is then that of all the wrapped lines.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 9000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text).size();
}

// A view counts as removed once it is destroyed, or once it is both detached and hidden. The
// second case covers the time between deleteLater and the delivery of the deferred delete. A view
// that is hidden but still has its parent does not count.
bool removed(const QPointer<QWidget>& w)
{
    return !w || (!w->parentWidget() && !w->isVisible());
}

// Fixture with a visible key window on a 375 x 667 screen. The clock is a member, so it exists
// before SetUp shows anything and is still there when TearDown deletes the window; tests move time
// by calling advance on it.
class ToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        Application::setMainScreenSize(QSize(375, 667));
        window = new Window();
        window->makeKeyAndVisible();
        AppDelegate::shared()->setWindow(window);
        // The tests start with the network up and with screen code 5, which matches none of the
        // tab screens' codes 0 to 3.
        AppState::shared()->AFNetWork = true;
        AppState::shared()->AFNetWorkNumber = 5;
    }
    void TearDown() override
    {
        // The delegate lets go of the window before it is deleted, so the shared object is not
        // left with a dangling pointer. A test may already have deleted the window and set the
        // member to null, and deleting null does nothing.
        AppDelegate::shared()->setWindow(nullptr);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application::setMainScreenSize(QSize());
    }
    // Delivers the pending deleteLater calls. After a toast has been taken down, its QPointer
    // turns null here.
    void collect() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    VirtualClock clock;
    Window* window = nullptr;
};

// --- toasts ---

TEST_F(ToastTest, OneLineToastIsMeasuredCentredAndPlacedAtTheGivenY)
{
    // The heights are mostly fractions of the screen height: 667 / 1.25 is 533.6 and 667 * 0.5 -
    // 10 is 323.5. The frame has to keep such fractions, because y is compared as an exact double
    // further down.
    struct Case {
        QString text;
        QSize screen;
        double y;
    } cases[] = {
        {QStringLiteral("网络异常"), {320, 568}, 100},
        {QStringLiteral("请输入手机号码"), {375, 667}, 667 / 1.25},
        {QStringLiteral("抱歉！无权限查看"), {375, 667}, 667 / 1.21},
        {QStringLiteral("发送成功"), {375, 667}, 667 * 0.5 - 10},
        {QStringLiteral("OK"), {414, 736}, 736 - 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Application::setMainScreenSize(c.screen);
        QPointer<QWidget> box = Alert::showMessage(c.text, c.y);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->parentWidget(), window);
        EXPECT_TRUE(box->property("rwaOverlay").toBool());
        EXPECT_TRUE(box->isVisible());
        // The box is sized from the text at 17 px regular, wrapped at 290, plus 10 on each side
        // and 5 above and below. The label itself uses 15 px bold, so measuring with the label's
        // font would give another size.
        const QSizeF text = wrappedSize(c.text, systemFont(17), 290);
        const QRectF f = frameOf(box);
        EXPECT_NEAR(f.width(), text.width() + 20, 1.0);
        EXPECT_NEAR(f.height(), text.height() + 10, 1.0);
        EXPECT_DOUBLE_EQ(f.y(), c.y);
        // The centre is exact although the width is fractional: on a 375 wide screen it must be
        // 187.5.
        EXPECT_NEAR(f.center().x(), c.screen.width() / 2.0, 1e-9);
        auto* label = findView<QLabel>(box, QStringLiteral("toastLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(frameOf(label), QRectF(10, 5, f.width() - 20, f.height() - 10));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), 15);
        // The mask drops the vertical alignment bits, so just the horizontal part is compared.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // A one-line toast lasts 3000 ms, so this one is over before the next case changes the
        // screen size.
        clock.advance(3000);
    }
}

TEST_F(ToastTest, ToastIsABlackRoundedBoxWithWhiteText)
{
    QPointer<QWidget> box = Alert::showMessage(QStringLiteral("网络异常"), 300);
    const QImage shot = window->grab().toImage();
    const QRect g = box->geometry();
    // Two pixels below the top edge is above the label, which starts 5 down, so no glyph can
    // colour this pixel.
    EXPECT_EQ(shot.pixelColor(g.center().x(), g.top() + 2), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(g.topLeft()), QColor(Qt::white)) << "rounded corner";
    bool whiteInside = false;
    // The scan runs along the middle row inside the label's 10 px inset and stops at the first
    // light pixel. The threshold of 200 leaves room for antialiased strokes that are not pure
    // white.
    for (int x = g.left() + 10; x < g.right() - 10 && !whiteInside; ++x)
        whiteInside = shot.pixelColor(x, g.center().y()).lightness() > 200;
    EXPECT_TRUE(whiteInside);
}

TEST_F(ToastTest, LongTextKeepsOneLineButTheTimedToastWraps)
{
    const QString text = QStringLiteral("您的身份证照片已经提交成功，我们会在一个工作日内完成审核，请耐心等待审核结果通知");
    QPointer<QWidget> oneLine = Alert::showMessage(text, 200);
    auto* label = findView<QLabel>(oneLine, QStringLiteral("toastLabel"));
    const QSizeF wrapped = wrappedSize(text, systemFont(17), 290);
    // Guards the test's own premise: if the text fitted on one line at 290, the checks below would
    // prove nothing about wrapping.
    ASSERT_GT(wrapped.height(), QFontMetricsF(systemFont(17)).height() * 1.5) << "the text needs several lines";
    EXPECT_FALSE(label->text().contains(QLatin1Char('\n')));
    // Which branch holds depends on the font installed: the text is either cut with an ellipsis or
    // narrow enough to fit whole.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))
                || QFontMetricsF(label->font()).horizontalAdvance(text) <= frameOf(label).width());
    // 310 is the 290 wrap width plus the 20 of side padding. The height still follows the wrapped
    // measure, although one line is shown.
    EXPECT_LE(frameOf(oneLine).width(), 310.0);
    EXPECT_NEAR(frameOf(oneLine).height(), wrapped.height() + 10, 1.0);

    QPointer<QWidget> timed = Alert::showMessage(text, 300, 3);
    auto* timedLabel = findView<QLabel>(timed, QStringLiteral("toastLabel"));
    EXPECT_TRUE(timedLabel->text().contains(QLatin1Char('\n')));
    // Taking the line breaks out must give back the exact text, so wrapping may add breaks but not
    // drop or change a character.
    EXPECT_EQ(QString(timedLabel->text()).remove(QLatin1Char('\n')), text);
    // The timed toast is measured in the label's own font and wraps at the screen width less 20,
    // here 355, instead of at 290.
    const QSizeF timedSize = wrappedSize(text, systemFont(15, true), 375 - 20);
    EXPECT_NEAR(frameOf(timed).height(), timedSize.height() + 10, 1.0);
    EXPECT_LE(frameOf(timed).width(), 375.0);
    EXPECT_GT(frameOf(timed).width(), 310.0) << "the timed toast uses the screen width";
}

TEST_F(ToastTest, ToastsFadeOverTheirDurationAndRemoveThemselves)
{
    // Each case holds a function rather than a toast, so the box is made inside the loop and its
    // fade starts at the recorded time.
    struct Case {
        const char* name;
        std::function<QWidget*()> show;
        qint64 fadeMs;
    } cases[] = {
        {"one line", [] { return Alert::showMessage(QStringLiteral("已提交"), 500); }, 3000},
        {"timed 5", [] { return Alert::showMessage(QStringLiteral("提交成功"), 500, 5); }, 5000},
        {"timed 2", [] { return Alert::showMessage(QStringLiteral("提交成功"), 500, 2); }, 2000},
        {"timed 3", [] { return Alert::showMessage(QStringLiteral("提交成功"), 500, 3); }, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 start = clock.now();
        QPointer<QWidget> box = c.show();
        EXPECT_DOUBLE_EQ(opacityOf(box), 1.0);
        clock.advance(c.fadeMs / 2);
        EXPECT_NEAR(opacityOf(box), 0.5, 0.05) << "ease in and out, half way";
        // Stops one millisecond short of the end. For 3000 the steps are 1500, 1499 and 1, so the
        // toast must still be there at 2999 and be gone at 3000.
        clock.advance(c.fadeMs / 2 - 1);
        ASSERT_FALSE(removed(box));
        EXPECT_LT(opacityOf(box), 0.05);
        clock.advance(1);
        EXPECT_EQ(clock.now() - start, c.fadeMs);
        EXPECT_TRUE(removed(box));
        // The toast is already detached and hidden here; this shows that it was also queued for
        // deletion and does not leak.
        collect();
        EXPECT_FALSE(box);
    }
}

TEST_F(ToastTest, HeldToastStaysOpaqueThenFadesOverTwoSeconds)
{
    // The four-argument form holds for the given 4 seconds before it fades. The checks fall at
    // 3999 (opaque), 5000 (half faded), 5999 (still there) and 6000 (gone).
    QPointer<QWidget> box = Alert::showMessage(QStringLiteral("稍后再试"), 400, 4, nullptr);
    clock.advance(4000 - 1);
    EXPECT_DOUBLE_EQ(opacityOf(box), 1.0);
    clock.advance(1 + 1000);
    EXPECT_NEAR(opacityOf(box), 0.5, 0.05);
    clock.advance(999);
    EXPECT_FALSE(removed(box));
    clock.advance(1);
    EXPECT_TRUE(removed(box));
}

TEST_F(ToastTest, ToastsAreIndependentAndStayAboveNewScreens)
{
    QPointer<QWidget> first = Alert::showMessage(QStringLiteral("第一"), 500);
    clock.advance(1000);
    QPointer<QWidget> second = Alert::showMessage(QStringLiteral("第二条消息"), 500);
    EXPECT_NE(first, second);
    // Qt paints siblings in the order of the children list, so a higher index means drawn on top.
    EXPECT_EQ(window->children().indexOf(second) > window->children().indexOf(first), true) << "drawn over the first";

    auto* root = new ViewController();
    // The root view joins the window after the toasts, so it would cover them if the window did
    // not keep overlays last among its children.
    window->setRootViewController(root);
    const QList<QObject*> kids = window->children();
    EXPECT_GT(kids.indexOf(second), kids.indexOf(root->view())) << "the overlay stays on top";

    // The clock now stands at 3000, the end of the first toast. The second began at 1000 and so
    // runs until 4000.
    clock.advance(2000);
    EXPECT_TRUE(removed(first));
    EXPECT_FALSE(removed(second));
    clock.advance(1000);
    EXPECT_TRUE(removed(second));
}

TEST_F(ToastTest, WithoutKeyWindowNothingIsShown)
{
    AppDelegate::shared()->setWindow(nullptr);
    delete window;
    // TearDown deletes this pointer again, so it has to be null by then.
    window = nullptr;
    EXPECT_EQ(Alert::showMessage(QStringLiteral("x"), 10), nullptr);
    EXPECT_EQ(Alert::showMessage(QStringLiteral("x"), 10, 3), nullptr);
    Alert carrier;
    carrier.showMessage2(QStringLiteral("push"), nullptr, QString(), 0);
    EXPECT_EQ(carrier.showview(), nullptr);
    // Runs ten seconds on, so that any timer a call had started without a window would fire within
    // the test.
    clock.advance(10000);
}

// --- network-error banner ---

class TapTarget : public QObject, public AlertBannerTarget {
public:
    // The two counts are kept apart to show which callback a banner uses: the network banner's
    // glyph calls onTap2, the push banner calls onTap3.
    int tap2 = 0, tap3 = 0;
    QObject* lastSender = nullptr;
    void onTap2(QAbstractButton* sender) override
    {
        ++tap2;
        lastSender = sender;
    }
    void onTap3(QAbstractButton* sender) override
    {
        ++tap3;
        lastSender = sender;
    }
};

// Does not implement AlertBannerTarget: its onTap2 can be found just by name through the
// meta-object. That needs Q_OBJECT, and with it the moc include at the end of the source.
class SlotTarget : public QObject {
    Q_OBJECT
public:
    int taps = 0;
    Q_INVOKABLE void onTap2(QObject* sender)
    {
        if (sender) ++taps;
    }
};

// Stands in for a table that takes a header view. The setter is invokable by name and records what
// it was given, without placing it.
class HeaderTable : public QWidget {
    Q_OBJECT
public:
    QPointer<QWidget> header;
    Q_INVOKABLE void setTableHeaderView(QWidget* view) { header = view; }
};

TEST_F(ToastTest, NetworkBannerLooksAsGivenAndItsGlyphReachesTheTarget)
{
    struct Case {
        QSize screen;
        double y;
    } cases[] = {{{375, 667}, 64}, {{320, 568}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        Application::setMainScreenSize(c.screen);
        // A stack widget with a parent works because it is destroyed at the end of each round,
        // before the window, and so takes itself off the window's children.
        QWidget container(window);
        container.setGeometry(0, 0, c.screen.width(), c.screen.height());
        container.show();
        TapTarget target;
        Alert alert;
        alert.showMessageNetwork2(networkErrorBanner::text(), &target, &container, c.y);
        QWidget* banner = alert.showview2();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->parentWidget(), &container);
        EXPECT_EQ(tagOf(banner), 10);
        EXPECT_EQ(viewWithTag(&container, 10), banner);
        EXPECT_EQ(frameOf(banner), QRectF(0, c.y, c.screen.width(), 44));
        EXPECT_EQ(banner->palette().color(QPalette::Window), QColor(190, 49, 72));
        auto* label = findView<QLabel>(banner, QStringLiteral("networkLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("网络异常，请检查网络"));
        // On the 375 screen the label starts at 187.5 - 75 = 112.5 and the glyph at 87.5. With its
        // width of 20, the glyph ends 5 before the label.
        EXPECT_EQ(frameOf(label), QRectF(c.screen.width() / 2.0 - 75, 7, 150, 30));
        EXPECT_TRUE(label->font().bold());
        auto* glyph = findView<QPushButton>(banner, QStringLiteral("networkCloseButton"));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->text(), QString(QChar(0xE6D4)));
        EXPECT_EQ(glyph->font().family(), QStringLiteral("iconfont"));
        EXPECT_EQ(glyph->font().pixelSize(), 20);
        EXPECT_TRUE(glyph->styleSheet().contains(QStringLiteral("#ecf0f1")));
        EXPECT_EQ(frameOf(glyph), QRectF(c.screen.width() / 2.0 - 100, 12, 20, 20));

        rwa::test::userClick(glyph);
        EXPECT_EQ(target.tap2, 1);
        EXPECT_EQ(target.lastSender, glyph);

        alert.showNetworkhide();
        EXPECT_EQ(alert.showview2(), nullptr);
        // Nothing has been collected yet, so the banner must leave the container at once and not
        // merely wait for its deferred delete.
        EXPECT_EQ(viewWithTag(&container, 10), nullptr);
        alert.showNetworkhide(); // nothing left to hide
        collect();
    }
}

TEST_F(ToastTest, NetworkBannerTapReachesAnInvokableTarget)
{
    QWidget container(window);
    container.setGeometry(window->rect());
    container.show();
    SlotTarget target;
    Alert alert;
    alert.showMessageNetwork2(networkErrorBanner::text(), &target, &container, 64);
    auto* glyph = findView<QPushButton>(alert.showview2(), QStringLiteral("networkCloseButton"));
    ASSERT_NE(glyph, nullptr);
    // Makes sure that the glyph is the topmost widget at its place. Otherwise a missed click could
    // come from something lying over it and not from the target call.
    ASSERT_EQ(test::widgetUnder(glyph), glyph);
    test::userClick(glyph);
    EXPECT_EQ(target.taps, 1);

    // A target that is gone is not called (the new banner lies over the first one).
    auto* gone = new SlotTarget();
    Alert other;
    other.showMessageNetwork2(networkErrorBanner::text(), gone, &container, 64);
    // The target goes after the banner was given it and before the tap, so the banner has to
    // notice by itself that nobody is left to call.
    delete gone;
    auto* otherGlyph = findView<QPushButton>(other.showview2(), QStringLiteral("networkCloseButton"));
    ASSERT_NE(otherGlyph, nullptr);
    ASSERT_EQ(test::widgetUnder(otherGlyph), otherGlyph);
    test::userClick(otherGlyph);
    EXPECT_EQ(target.taps, 1) << "the tap was the new banner's";
}

TEST_F(ToastTest, NetworkBannerAsTableHeader)
{
    HeaderTable table;
    // The table is destroyed at the end of the test, ahead of its parent window, so the window
    // never tries to delete a stack object.
    table.setParent(window);
    Alert alert;
    alert.showMessageNetwork(networkErrorBanner::text(), &table, nullptr, 0);
    EXPECT_EQ(table.header, alert.showview2());
    EXPECT_EQ(frameOf(alert.showview2()), QRectF(0, 0, 375, 44));

    // A table without a header slot gets the banner laid over its top.
    QWidget plain(window);
    // A child reports itself visible only when its parents are, so the container is shown first
    // for the visibility check below.
    plain.show();
    Alert other;
    other.showMessageNetwork(networkErrorBanner::text(), &plain, nullptr, 0);
    EXPECT_EQ(other.showview2()->parentWidget(), &plain);
    EXPECT_TRUE(other.showview2()->isVisible());
    other.showNetworkhide();
    EXPECT_EQ(viewWithTag(&plain, 10), nullptr);
}

// A tab screen as the feature screens write it: it observes the reachability
// notification of its screen code and shows or hides the banner.
class TabScreen : public ViewController, public AlertBannerTarget {
public:
    explicit TabScreen(qint64 code) : m_code(code) {}
    // Starts null. The first call to networkErrorBanner::show fills it, and the same pointer then
    // serves for hiding.
    QPointer<Alert> alert;
    bool rowsInList = true;

    void viewDidLoad() override
    {
        // The name depends on the code given at construction, so a screen reacts to the
        // notification of its own code and to no other.
        NotificationCenter::defaultCenter().addObserver(this, networkErrorBanner::notificationForScreen(m_code),
                                                        [this](const Notification&) { isConnectionAvailable(); });
    }
    void viewWillDisappear(bool) override { networkErrorBanner::hide(alert); }
    void onTap2(QAbstractButton*) override { networkErrorBanner::hide(alert); }

    void isConnectionAvailable()
    {
        // The state is read from AppState and not from the notification, so whoever posts must
        // have set AFNetWork before.
        if (AppState::shared()->AFNetWork) {
            networkErrorBanner::hide(alert);
        } else if (rowsInList) {
            // The screen passes itself as the target, which is how a tap on the glyph comes back
            // to onTap2 above.
            networkErrorBanner::show(alert, this, view());
        }
    }

private:
    qint64 m_code;
};

// What the app shell does on a reachability change.
void reachabilityChanged(bool reachable)
{
    // Set before the post, because the observers read this flag when the notification reaches
    // them.
    AppState::shared()->AFNetWork = reachable;
    const QString name = networkErrorBanner::notificationForScreen(AppState::shared()->AFNetWorkNumber);
    // A code without a notification, such as 4 or 8, gives an empty name, and then nothing is
    // posted.
    if (!name.isEmpty()) NotificationCenter::defaultCenter().post(name);
}

TEST_F(ToastTest, TabScreensShowAndHideTheBannerByTheirScreenCode)
{
    const char* names[] = {"AFNetworkisConnectionAvailableZero", "AFNetworkisConnectionAvailableOne",
                           "AFNetworkisConnectionAvailableTwo", "AFNetworkisConnectionAvailableThree"};
    for (qint64 code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(networkErrorBanner::notificationForScreen(code), QLatin1String(names[code]));
        auto* screen = new TabScreen(code);
        // The screen must have loaded its view, and so registered its observer, before the first
        // change is posted.
        window->setRootViewController(screen);
        AppState::shared()->AFNetWorkNumber = code;

        reachabilityChanged(false);
        ASSERT_TRUE(screen->alert);
        QWidget* banner = screen->alert->showview2();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->parentWidget(), screen->view());
        EXPECT_EQ(frameOf(banner), QRectF(0, 64, 375, 44));
        EXPECT_TRUE(banner->isVisible());

        reachabilityChanged(true);
        EXPECT_EQ(viewWithTag(screen->view(), 10), nullptr);

        // The glyph closes it.
        reachabilityChanged(false);
        rwa::test::userClick(findView<QPushButton>(screen->alert->showview2(), QStringLiteral("networkCloseButton")));
        EXPECT_EQ(viewWithTag(screen->view(), 10), nullptr);

        // Leaving the screen closes it.
        reachabilityChanged(false);
        ASSERT_NE(viewWithTag(screen->view(), 10), nullptr);
        // The first false says that the view is going away, which leads to viewWillDisappear; the
        // second one turns animation off.
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        EXPECT_EQ(viewWithTag(screen->view(), 10), nullptr);

        // Another screen on view: the screen hears nothing.
        AppState::shared()->AFNetWorkNumber = 5;
        reachabilityChanged(false);
        EXPECT_EQ(viewWithTag(screen->view(), 10), nullptr);
        collect();
    }
    EXPECT_TRUE(networkErrorBanner::notificationForScreen(4).isEmpty());
    EXPECT_TRUE(networkErrorBanner::notificationForScreen(8).isEmpty());
}

// --- push banner ---

TEST_F(ToastTest, PushBannerSlidesInStaysAndSlidesAway)
{
    TapTarget target;
    Alert carrier;
    carrier.showMessage2(QStringLiteral("小美向您发出了约会邀请"), &target, QString(), 0);
    QPointer<QWidget> banner = carrier.showview();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->parentWidget(), window);
    EXPECT_EQ(tagOf(banner), 10);
    EXPECT_TRUE(banner->property("rwaOverlay").toBool());
    EXPECT_EQ(banner->palette().color(QPalette::Window), QColor(68, 68, 68));
    // The banner starts its own height above its resting place, so it is wholly out of sight at
    // first.
    EXPECT_EQ(frameOf(banner), QRectF(0, -64, 375, 64));
    EXPECT_EQ(frameOf(findView(banner, QStringLiteral("avatarImageView"))), QRectF(10, 15, 40, 40));
    auto* label = findView<QLabel>(banner, QStringLiteral("pushLabel"));
    EXPECT_EQ(label->text(), QStringLiteral("小美向您发出了约会邀请"));
    EXPECT_EQ(frameOf(label), QRectF(60, 12, 275, 40));
    EXPECT_EQ(frameOf(findView(banner, QStringLiteral("pushTapButton"))), QRectF(0, 0, 375, 64));

    // The timeline is 1000 ms sliding in, 3500 at rest and 1000 sliding out while fading. The
    // checks fall at 500, 1000, 4500, 5000 (y about -32, half faded), 5499 and 5500.
    clock.advance(500);
    EXPECT_GT(frameOf(banner).y(), -64.0);
    EXPECT_LT(frameOf(banner).y(), 0.0);
    clock.advance(500);
    EXPECT_EQ(frameOf(banner), QRectF(0, 0, 375, 64));
    clock.advance(3500);
    EXPECT_EQ(frameOf(banner), QRectF(0, 0, 375, 64)) << "still for 3.5 s";
    EXPECT_DOUBLE_EQ(opacityOf(banner), 1.0);
    clock.advance(500);
    EXPECT_NEAR(frameOf(banner).y(), -32, 2);
    EXPECT_NEAR(opacityOf(banner), 0.5, 0.05);
    clock.advance(499);
    EXPECT_FALSE(removed(banner));
    clock.advance(1);
    EXPECT_TRUE(removed(banner));
}

TEST_F(ToastTest, PushBannerTapGoesToTheTargetAndTheTextKeepsTwoLines)
{
    TapTarget target;
    Alert carrier;
    const QString text = QStringLiteral(
        "这是一条非常长的推送消息，用来检查横幅里的文字最多只显示两行，其余部分在末尾被截断，不会再占用第三行的位置");
    carrier.showMessage2(text, &target, QString(), 20);
    // The given y is where the banner comes to rest, so with 20 it starts at 20 - 64 = -44.
    EXPECT_EQ(frameOf(carrier.showview()), QRectF(0, 20 - 64, 375, 64));
    auto* label = findView<QLabel>(carrier.showview(), QStringLiteral("pushLabel"));
    EXPECT_EQ(label->text().split(QLatin1Char('\n')).size(), 2);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    // Lets the slide finish, so that the button lies inside the window when it is clicked.
    clock.advance(1000);
    rwa::test::userClick(findView<QPushButton>(carrier.showview(), QStringLiteral("pushTapButton")));
    EXPECT_EQ(target.tap3, 1);
    EXPECT_EQ(target.tap2, 0);
}

TEST_F(ToastTest, HideViewtabarFadesEveryLivePushBanner)
{
    Alert first, second;
    first.showMessage2(QStringLiteral("一"), nullptr, QString(), 0);
    second.showMessage2(QStringLiteral("二"), nullptr, QString(), 0);
    QPointer<QWidget> a = first.showview(), b = second.showview();
    // 1200 ms is past the slide in and well before the banners would leave at 4500, so the fade
    // that follows can come just from the notification.
    clock.advance(1200);
    NotificationCenter::defaultCenter().post(QStringLiteral("hideViewtabar"));
    clock.advance(500);
    EXPECT_NEAR(opacityOf(a), 0.5, 0.05);
    EXPECT_NEAR(opacityOf(b), 0.5, 0.05);
    clock.advance(500);
    EXPECT_TRUE(removed(a));
    EXPECT_TRUE(removed(b));
    collect();

    // Posted again with no banner up: nothing shows, nothing breaks.
    const int childCount = int(window->children().size());
    NotificationCenter::defaultCenter().post(QStringLiteral("hideViewtabar"));
    // Longer than a banner's whole 5500 ms, so a banner shown by mistake or a leftover step would
    // have had time to act.
    clock.advance(6000);
    EXPECT_EQ(int(window->children().size()), childCount);
}

TEST_F(ToastTest, UpwardSwipeRemovesThePushBannerAtOnce)
{
    TapTarget target;
    Alert carrier;
    carrier.showMessage2(QStringLiteral("新消息"), &target, QString(), 0);
    clock.advance(1000);
    QPointer<QWidget> banner = carrier.showview();
    auto* tap = findView<QPushButton>(banner, QStringLiteral("pushTapButton"));
    ASSERT_NE(tap, nullptr);
    ASSERT_EQ(test::widgetUnder(tap, QPoint(180, 50)), tap) << "the banner is in place";
    // The stroke on the window, at the banner's points.
    QWindow* handle = test::windowOf(tap);
    QTest::mousePress(handle, Qt::LeftButton, {}, test::pointInWindow(tap, QPoint(180, 50)));
    QTest::mouseMove(handle, test::pointInWindow(tap, QPoint(180, 20)));
    // The stroke goes up 45 px, from 50 to 5. The clock is not moved before the next check, so the
    // banner must go on release without a fade.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, test::pointInWindow(tap, QPoint(180, 5)));
    EXPECT_TRUE(removed(banner));
    EXPECT_EQ(target.tap3, 0) << "a swipe is not a tap";
    collect();
    clock.advance(6000); // the rest of the timeline finds nothing to move
    EXPECT_FALSE(banner);

    // A short drag is still a tap.
    carrier.showMessage2(QStringLiteral("新消息"), &target, QString(), 0);
    clock.advance(1000);
    auto* tap2 = findView<QPushButton>(carrier.showview(), QStringLiteral("pushTapButton"));
    ASSERT_NE(tap2, nullptr);
    ASSERT_EQ(test::widgetUnder(tap2, QPoint(180, 30)), tap2) << "the banner is in place";
    QTest::mousePress(handle, Qt::LeftButton, {}, test::pointInWindow(tap2, QPoint(180, 30)));
    QTest::mouseMove(handle, test::pointInWindow(tap2, QPoint(182, 28)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, test::pointInWindow(tap2, QPoint(182, 28)));
    // The swipe added nothing to the count, so 1 is this tap alone: 2 px of movement each way does
    // not make a swipe. The tap leaves the banner up.
    EXPECT_EQ(target.tap3, 1);
    EXPECT_FALSE(removed(carrier.showview()));
}

} // namespace


TEST_F(ToastTest, PushBannerAvatarLoadsThroughTheSharedImageCache)
{
    // A solid green picture on the image host; the avatar shows the placeholder until it arrives.
    dbl::ServiceDouble host;
    ASSERT_GT(host.start(), 0);
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "PNG");
    host.serveFile("/img/sender.png", "image/png", png.toStdString());
    const QString keptRoot = AppState::shared()->imgdomain;
    AppState::shared()->imgdomain = QString::fromStdString(host.root()) + QStringLiteral("/img");
    const QString url = AppState::shared()->imgdomain + QStringLiteral("/sender.png");
    // Both caches are emptied, so the first banner has to ask the host. Without this the request
    // count of 1 below would depend on earlier runs.
    ImageLoader::shared().clearMemoryCache();
    ImageLoader::shared().clearDiskCache();

    auto avatarIsGreen = [](Alert& carrier) {
        QWidget* avatar = findView(carrier.showview(), QStringLiteral("avatarImageView"));
        if (!avatar) return false;
        // Grabbing renders the avatar by itself, so it does not matter that the banner is still
        // above the window's edge: this test never advances the clock. The loose colour limits
        // allow for scaling.
        const QColor centre = avatar->grab().toImage().pixelColor(avatar->width() / 2, avatar->height() / 2);
        return centre.green() > 150 && centre.red() < 60 && centre.blue() < 60;
    };
    Alert first;
    first.showMessage2(QStringLiteral("小美给你发来一条消息"), nullptr, url, 0);
    ASSERT_NE(first.showview(), nullptr);
    // No events have been processed since the call, so the download cannot have arrived yet.
    EXPECT_FALSE(avatarIsGreen(first)) << "the placeholder shows first";
    ASSERT_TRUE(test::waitFor([&] { return avatarIsGreen(first); }));

    // The push's path under the image root names the same picture, cached by now.
    Alert second;
    // The path is joined to imgdomain, which already ends in /img, and so gives the same address
    // as the full one used before.
    second.showMessage2(QStringLiteral("小美给你发来一条消息"), nullptr, QStringLiteral("/sender.png"), 0);
    ASSERT_TRUE(test::waitFor([&] { return avatarIsGreen(second); }));
    EXPECT_EQ(host.requestsTo("/img/sender.png").size(), 1u) << "the second banner takes the cached picture";

    // A push naming a picture anywhere else asks nothing of that host: the placeholder stays.
    dbl::ServiceDouble elsewhere;
    ASSERT_GT(elsewhere.start(), 0);
    elsewhere.serveFile("/tracker.png", "image/png", png.toStdString());
    const QString other = QString::fromStdString(elsewhere.root());
    const QString hostPort = QUrl(other).authority();
    for (const QString& named : {other + QStringLiteral("/tracker.png"), QStringLiteral("@%1/tracker.png").arg(hostPort)}) {
        SCOPED_TRACE(named.toStdString());
        AppState::shared()->imgdomain = QString::fromStdString(host.root()); // a root without a path
        Alert banner;
        banner.showMessage2(QStringLiteral("小美给你发来一条消息"), nullptr, named, 0);
        ASSERT_NE(banner.showview(), nullptr);
        test::processEvents(50);
        EXPECT_FALSE(avatarIsGreen(banner));
    }
    // The firm check of the two: a picture that was asked for but not yet drawn would pass the
    // colour test, but it would show up here.
    EXPECT_TRUE(elsewhere.requests().empty()) << "another host was asked for the avatar";
    // AppState is shared by the whole process, so the image root is put back for the tests that
    // follow.
    AppState::shared()->imgdomain = keptRoot;
}

#include "test_toast.moc"
