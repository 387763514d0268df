// The alert dialog: real widgets on an offscreen key window, animations on the virtual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <string>
#include <vector>

#include "foundation/ui/Alert.h"
#include "foundation/ui/AlertDelegate.h"
#include "platform/views/Animation.h"
#include "platform/views/Keyboard.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

using namespace rwa;

namespace {

// Records what reaches the delegate.
class RecordingDelegate : public QObject, public AlertDelegate {
public:
    // The log is borrowed, so the vector must outlive this object. Tests hand the same vector to
    // the alert's blocks, which lets one comparison check the order of delegate calls and blocks
    // together.
    explicit RecordingDelegate(std::vector<std::string>* log) : m_log(log) {}
    void alertViewClickedButtonAtIndex(Alert*, qint64 index) override
    {
        // The index is part of the entry, so a right callback with a wrong button number still
        // fails the comparison.
        m_log->push_back("delegate click " + std::to_string(index));
    }
    void alertViewCancel(Alert*) override { m_log->push_back("delegate cancel"); }

private:
    std::vector<std::string>* m_log;
};

// Builds text of a known length by appending the unit `count` times: a five-character unit and 40
// give 200 characters. A count of 0 returns a null QString, which still counts as a present
// message when passed to the Alert constructor, unlike std::nullopt.
QString repeated(const QString& unit, int count)
{
    QString s;
    for (int i = 0; i < count; ++i) s += unit;
    return s;
}

// Gives each test a 375 by 667 screen, a key window and a virtual clock. An alert that has been
// shown is a child of the window and goes with it in TearDown; one that is never shown has no
// parent, so the test must delete it itself.
class AlertTest : public ::testing::Test {
protected:
    // Shared state is reset first, so nothing from an earlier test reaches the new window. The
    // screen size is set before the window is built, because the geometry checks below count on
    // 375 by 667.
    void SetUp() override
    {
        test::resetSharedState();
        Application::setMainScreenSize(QSize(375, 667));
        window = new Window();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Deleting a null pointer is allowed, which WithoutKeyWindowShowDoesNothing relies on
        // after it has deleted the window itself.
        delete window;
        // Objects released with deleteLater() wait for an event loop, and none turns between
        // tests. Sending the deferred deletes here keeps a dismissed alert from living on into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A default-constructed size replaces the 375 by 667 set above, so the size does not carry
        // over to tests outside this fixture.
        Application::setMainScreenSize(QSize());
    }

    // Shows the alert and runs the queued show.
    Alert* present(Alert* alert)
    {
        alert->show();
        // flush() runs what is queued without moving the time on, so the card is still at its
        // first animation frame, scale 0.8, when this returns.
        clock.flush();
        return alert;
    }
    // Moves the clock over the whole presentation. Tests call it before reading resting frames,
    // since right after present() the card has not yet reached scale 1.
    void finishAnimations() { clock.advance(Alert::kPresentationMs); }

    // Frames come in the order of buttons(), the same order as the titles and tags below, so index
    // i means the same button in all three lists. They are QRectF because some positions in this
    // dialog are fractions of a point.
    static QList<QRectF> buttonFrames(Alert* a)
    {
        QList<QRectF> out;
        for (QAbstractButton* b : a->buttons()) out << frameOf(b);
        return out;
    }
    static QStringList buttonTitles(Alert* a)
    {
        QStringList out;
        for (QAbstractButton* b : a->buttons()) out << b->text();
        return out;
    }
    // The tag is the number that the click callbacks report, so these lists tie the position on
    // the card to the callback index.
    static QList<int> buttonTags(Alert* a)
    {
        QList<int> out;
        for (QAbstractButton* b : a->buttons()) out << tagOf(b);
        return out;
    }

    // As a fixture member the clock is built before SetUp and destroyed after TearDown, so it
    // exists for as long as the window and its alerts do.
    VirtualClock clock;
    // Owned by the fixture. A test that deletes it early must set it to null, because TearDown
    // deletes it again.
    Window* window = nullptr;
};

// Neither alert is shown, so this checks the state right after construction, before any layout.
// argsArray starts with the cancel title, although a column of three or more buttons puts that
// title last.
TEST_F(AlertTest, InitialiserKeepsTitlesInButtonOrderAndDefaults)
{
    std::vector<std::string> log;
    RecordingDelegate delegate(&log);
    auto* a = new Alert(QStringLiteral("提示"), QStringLiteral("消息"), &delegate, QStringLiteral("取消"),
                        {QStringLiteral("确定"), QStringLiteral("稍后")});
    EXPECT_EQ(a->titleText(), QStringLiteral("提示"));
    // value_or makes a missing message compare as an empty string, so a lost message fails the
    // check instead of reading an empty optional.
    EXPECT_EQ(a->messageText().value_or(QString()), QStringLiteral("消息"));
    EXPECT_EQ(a->argsArray(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定"), QStringLiteral("稍后")}));
    EXPECT_TRUE(a->hasCancelBtn());
    EXPECT_EQ(a->delegate(), &delegate);
    EXPECT_EQ(a->font().pixelSize(), 14);
    EXPECT_EQ(a->contentAlignment(), 1);
    EXPECT_EQ(a->lineSpacing(), 0.0);
    EXPECT_EQ(a->paragraphSpacing(), 0.0);
    EXPECT_EQ(a->alertStyle(), 0);
    EXPECT_EQ(a->textField(), nullptr);

    // The smallest alert: no message, delegate or cancel title. The message has to stay absent and
    // not turn into an empty string, because an empty message still gets a view on the card.
    auto* plain = new Alert(QStringLiteral("t"), std::nullopt, nullptr, std::nullopt, {QStringLiteral("好")});
    EXPECT_FALSE(plain->hasCancelBtn());
    EXPECT_FALSE(plain->messageText().has_value());
    EXPECT_EQ(plain->delegate(), nullptr);
    // Never shown, so no window owns these two.
    delete a;
    delete plain;
}

TEST_F(AlertTest, ShowIsQueuedThenCoversTheKeyWindowWithTheBackdrop)
{
    // The QPointer turns null if the alert is deleted, so the ASSERT after the flush can tell a
    // shown alert from one that removed itself, as happens without a key window.
    QPointer<Alert> a = new Alert(QStringLiteral("提示"), QStringLiteral("内容"), nullptr, std::nullopt, {QStringLiteral("好")});
    a->show();
    EXPECT_EQ(a->parentWidget(), nullptr) << "show waits for the main queue";
    clock.flush();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parentWidget(), window);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->property("rwaOverlay").toBool());
    EXPECT_EQ(a->geometry(), QRect(0, 0, 375, 667));
    const QImage shot = window->grab().toImage();
    // Pixel (2, 2) is far outside the centred 280-wide card, so it shows the backdrop alone. 255 *
    // 0.7 is 178.5, and the tolerance of 3 accepts red values from 176 to 181.
    const QColor corner = shot.pixelColor(2, 2);
    // White window under black at 30 %.
    EXPECT_NEAR(corner.red(), 255 * 0.7, 3);
    EXPECT_EQ(corner.red(), corner.blue());

    // A screen put on the window later does not cover the alert.
    auto* cover = new QWidget(window);
    // The cover fills the whole window and is added after the alert, so it stands above the alert
    // until raiseOverlays() runs.
    cover->setGeometry(window->rect());
    cover->show();
    window->raiseOverlays();
    // (187, 333) is the middle of the 375 by 667 window. childAt returns the topmost visible
    // widget there, so it would be the cover if the alert had not been raised.
    EXPECT_EQ(window->childAt(187, 333) == cover, false);
}

// Pop-ups rise above the screens in the order they stand in, and those meant to stay on
// top (toasts) above them all, however many there are.
TEST_F(AlertTest, OverlaysRiseAboveTheScreensKeepingTheirOrder)
{
    // Makes a shown child that fills the window, so the stacking order alone decides which one a
    // hit test finds. The property name marks the kind of overlay; null makes an ordinary screen.
    const auto make = [this](const char* property) {
        auto* w = new QWidget(window);
        w->setGeometry(window->rect());
        if (property) w->setProperty(property, true);
        w->show();
        return w;
    };
    // The toast is made first and therefore starts at the bottom, so its place at the top in the
    // end can only come from raiseOverlays().
    QWidget* toast = make("rwaOverlayOnTop");
    QWidget* first = make("rwaOverlay");
    QWidget* second = make("rwaOverlay");
    QWidget* third = make("rwaOverlay");
    QWidget* screen = make(nullptr); // a screen put on the window after them, on top of them
    window->raiseOverlays();
    // Qt keeps sibling widgets in children() from bottom to top, so a larger index means nearer to
    // the viewer.
    const QObjectList order = window->children();
    const auto at = [&](QWidget* w) { return order.indexOf(w); };
    EXPECT_LT(at(screen), at(first));
    EXPECT_LT(at(first), at(second));
    EXPECT_LT(at(second), at(third));
    EXPECT_LT(at(third), at(toast));
    // Checks the same result through hit testing: all five widgets cover this point, and the toast
    // must be the one found.
    EXPECT_EQ(window->childAt(187, 333), toast);
}

TEST_F(AlertTest, TitleCarriesTheInformationMarkInItsColour)
{
    Alert* a = present(new Alert(QStringLiteral("温馨提示"), std::nullopt, nullptr, std::nullopt, {QStringLiteral("好")}));
    finishAnimations();
    QLabel* title = a->titleLabel();
    ASSERT_NE(title, nullptr);
    // The six leading spaces keep the text clear of the 20-wide icon, which sits at the label's
    // own left edge.
    EXPECT_EQ(title->text(), QStringLiteral("      温馨提示"));
    EXPECT_EQ(title->font().pixelSize(), 17);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 127, 70));
    // The card is 280 wide, so its middle is at 140. A title of at most 240 leaves 20 or more free
    // on each side.
    const QRectF tf = frameOf(title);
    EXPECT_DOUBLE_EQ(tf.y(), 15.0);
    EXPECT_NEAR(tf.center().x(), 140.0, 0.01) << "centred on the 280-wide card";
    EXPECT_LE(tf.width(), 240.0);

    auto* icon = findView<QLabel>(a->alertView(), QStringLiteral("titleIcon"));
    ASSERT_NE(icon, nullptr);
    // The icon takes its x from the title's frame, so it moves with the title when the text is
    // longer or shorter.
    EXPECT_EQ(frameOf(icon), QRectF(tf.x(), 15, 20, 20));

    const QImage mark = Alert::getiImage();
    EXPECT_EQ(mark.size(), QSize(40, 40));
    EXPECT_EQ(mark.pixelColor(0, 0).alpha(), 0) << "transparent around the circle";
    // The point is halfway along the top edge, one row in, and so lies on the ring. An alpha above
    // 200 rather than exactly 255 leaves room for a smoothed edge.
    const QColor ring = mark.pixelColor(20, 1);
    EXPECT_GT(ring.alpha(), 200);
    // The colour is rebuilt from red, green and blue because comparing QColor values also compares
    // alpha.
    EXPECT_EQ(QColor(ring.red(), ring.green(), ring.blue()), QColor(255, 127, 70));
    // Copies of a QImage that share their data have the same cacheKey, so equal keys mean that the
    // second call returned the same pixels and not a new image.
    EXPECT_EQ(mark.cacheKey(), Alert::getiImage().cacheKey()) << "decoded once";
}

TEST_F(AlertTest, LongTitleKeepsThreeLinesCutAtTheTail)
{
    // Five characters times 40 make 200. At roughly 17 pixels each they need about 3400 pixels,
    // while three lines of 240 hold 720, so the text is certain to be cut.
    const QString title = repeated(QStringLiteral("很长的标题"), 40);
    Alert* a = present(new Alert(title, std::nullopt, nullptr, std::nullopt, {QStringLiteral("好")}));
    finishAnimations();
    // The label's text already contains the line breaks, so splitting it counts the lines that
    // were laid out.
    const QStringList lines = a->titleLabel()->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3);
    // 0x2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_LE(frameOf(a->titleLabel()).height(), 100.0);
}

// Button layouts by number of titles and the cancel title.
struct LayoutCase {
    const char* name;
    // Absent means that the alert has no cancel title. A button that merely reads 取消 can still
    // come from `others` and then gets no special place.
    std::optional<QString> cancel;
    QStringList others;
    // Titles in the order of the buttons on the card. With three or more, the cancel title moves
    // from first to last.
    QStringList expectedTitles;
};

// Up to two buttons share a row 10 below the title; three or more form a column that starts right
// at the title's bottom edge. The alerts have no message, so the title is what the buttons are
// measured from.
TEST_F(AlertTest, ButtonLayoutsForOneTwoAndMoreTitles)
{
    const LayoutCase cases[] = {
        {"one", std::nullopt, {QStringLiteral("确定")}, {QStringLiteral("确定")}},
        {"two with cancel", QStringLiteral("取消"), {QStringLiteral("确定")}, {QStringLiteral("取消"), QStringLiteral("确定")}},
        {"two without cancel",
         std::nullopt,
         {QStringLiteral("取消"), QStringLiteral("确定")},
         {QStringLiteral("取消"), QStringLiteral("确定")}},
        {"three with cancel",
         QStringLiteral("取消"),
         {QStringLiteral("拍照"), QStringLiteral("相册")},
         {QStringLiteral("拍照"), QStringLiteral("相册"), QStringLiteral("取消")}},
        {"three without cancel",
         std::nullopt,
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"none", std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Alert* a = present(new Alert(QStringLiteral("提示"), std::nullopt, nullptr, c.cancel, c.others));
        finishAnimations();
        const double W = 280;
        // Read from the laid-out title instead of being written as a number, so the expected
        // frames do not depend on the height of the font in use.
        const double above = frameOf(a->titleLabel()).bottom();
        const qsizetype n = c.expectedTitles.size();
        EXPECT_EQ(buttonTitles(a), c.expectedTitles);
        QList<int> tags;
        for (int i = 0; i < n; ++i) tags << i;
        EXPECT_EQ(buttonTags(a), tags);
        const QList<QRectF> frames = buttonFrames(a);
        for (int i = 0; i < n; ++i) {
            // With two buttons each is (280 + 2) / 2 = 141 wide, at x = -1 and x = 140, so the row
            // reaches one point past the card on both sides. One button is 282 wide from x = -1.
            // In a column, button 2 starts 88 below the title.
            if (n >= 3) EXPECT_EQ(frames[i], QRectF(0, above + 44 * i, W, 44));
            else EXPECT_EQ(frames[i], QRectF(i * (W + 2) / n - 1, above + 10, (W + 2) / n, 44));
        }
        const QRectF card = frameOf(a->alertView());
        EXPECT_DOUBLE_EQ(card.width(), W);
        // Three buttons add 44 * 3 = 132 to the title's bottom. A row adds 54, the gap of 10 and
        // the height of 44, and the case without titles expects the same 54.
        EXPECT_DOUBLE_EQ(card.height(), n >= 3 ? above + 44 * n : above + 54);
        EXPECT_DOUBLE_EQ(card.center().x(), 375 / 2.0);
        EXPECT_DOUBLE_EQ(card.center().y(), 667 / 2.0);
        for (QAbstractButton* b : a->buttons()) {
            EXPECT_EQ(b->font().pixelSize(), 15);
            // QColor::name() gives the lower-case hex form, here #39aac4, so the style sheet has
            // to spell the colour the same way.
            EXPECT_TRUE(b->styleSheet().contains(QColor(57, 170, 196).name()));
        }
        // Takes this alert off the window before the next case shows its own.
        a->dismiss();
    }
}

TEST_F(AlertTest, CancelTitleStaysLastWhenARotationLaysTheAlertOutAgain)
{
    Alert* a = present(new Alert(QStringLiteral("提示"), QStringLiteral("选择"), nullptr, QStringLiteral("取消"),
                                 {QStringLiteral("拍照"), QStringLiteral("相册")}));
    finishAnimations();
    const QStringList before = buttonTitles(a);
    // Posted twice because a layout that moved or added the cancel title on each pass could still
    // look right after one. Titles and tags must both come out unchanged.
    NotificationCenter::defaultCenter().post(Alert::statusBarOrientationNotification());
    NotificationCenter::defaultCenter().post(Alert::statusBarOrientationNotification());
    EXPECT_EQ(buttonTitles(a), before);
    EXPECT_EQ(buttonTitles(a).last(), QStringLiteral("取消"));
    EXPECT_EQ(buttonTags(a), (QList<int>{0, 1, 2}));
}

// Which callbacks run, in which order, for a tap on a button.
struct ClickCase {
    const char* name;
    std::optional<QString> cancel;
    QStringList others;
    // Position in buttons(), counted as the card shows them. In the column case 2 is the cancel
    // button, although its title was passed first.
    int tapped;
    // The whole log in order, so a callback that is missing, extra or out of turn fails the
    // comparison.
    std::vector<std::string> expected;
};

// With a cancel title, the cancel callbacks run first whichever button is tapped, and then the
// click callbacks with the tapped index. Without one, only the click callbacks run. In both halves
// the delegate comes before the block.
TEST_F(AlertTest, TapRunsDelegateAndBlocksInOrderThenCloses)
{
    const ClickCase cases[] = {
        {"cancel path on the other button",
         QStringLiteral("取消"),
         {QStringLiteral("确定")},
         1,
         {"delegate cancel", "cancel block", "delegate click 1", "click block 1"}},
        {"cancel path on the cancel button",
         QStringLiteral("取消"),
         {QStringLiteral("确定")},
         0,
         {"delegate cancel", "cancel block", "delegate click 0", "click block 0"}},
        {"click path only without a cancel title",
         std::nullopt,
         {QStringLiteral("取消"), QStringLiteral("确定")},
         0,
         {"delegate click 0", "click block 0"}},
        {"click path, second button",
         std::nullopt,
         {QStringLiteral("取消"), QStringLiteral("确定")},
         1,
         {"delegate click 1", "click block 1"}},
        {"column with the cancel title last",
         QStringLiteral("取消"),
         {QStringLiteral("A"), QStringLiteral("B")},
         2,
         {"delegate cancel", "cancel block", "delegate click 2", "click block 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        RecordingDelegate delegate(&log);
        QPointer<Alert> a = new Alert(QStringLiteral("提示"), QStringLiteral("m"), &delegate, c.cancel, c.others);
        // Both blocks hold a reference to `log`, which lives for one pass of the loop. The alert
        // is gone by the end of that pass, so the reference stays valid.
        a->setClickBlock([&log](Alert*, qint64 i) { log.push_back("click block " + std::to_string(i)); });
        a->setCancelBlock([&log](Alert*) { log.push_back("cancel block"); });
        present(a);
        finishAnimations();
        QAbstractButton* button = a->buttons().at(c.tapped);
        rwa::test::userClick(button);
        EXPECT_EQ(log, c.expected);
        // Closed at once: off the window, and deleted once the loop has turned.
        EXPECT_TRUE(!a || (!a->isVisible() && a->parentWidget() == nullptr));
        // The alert is released through a deferred delete, which is processed only when asked for
        // here. The QPointer then has to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(a) << "the window let go of the alert";
    }
}

// The delegate is destroyed while the alert is on screen. delegate() must then return null, and
// the tap must pass over it and still reach the click block. No cancel block is set, so the log
// has a single entry despite the cancel title.
TEST_F(AlertTest, DelegateThatIsGoneIsSkippedAndBlocksStillRun)
{
    std::vector<std::string> log;
    auto* delegate = new RecordingDelegate(&log);
    Alert* a =
        present(new Alert(QStringLiteral("提示"), std::nullopt, delegate, QStringLiteral("取消"), {QStringLiteral("确定")}));
    a->setClickBlock([&log](Alert*, qint64 i) { log.push_back("click block " + std::to_string(i)); });
    delete delegate;
    EXPECT_EQ(a->delegate(), nullptr);
    rwa::test::userClick(a->buttons().at(1));
    EXPECT_EQ(log, (std::vector<std::string>{"click block 1"}));
}

TEST_F(AlertTest, BackdropTapDoesNotClose)
{
    int clicks = 0;
    QPointer<Alert> a = present(
        new Alert(QStringLiteral("提示"), QStringLiteral("m"), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")}));
    a->setClickBlock([&clicks](Alert*, qint64) { ++clicks; });
    finishAnimations();
    // Both points are on the backdrop near opposite corners of the window. The third tap is on the
    // card itself but above the title, which starts at y = 15, so it meets no button.
    rwa::test::userClick(a, QPoint(10, 10));
    rwa::test::userClick(a, QPoint(360, 650));
    rwa::test::userClick(a->alertView(), QPoint(5, 5));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->parentWidget(), window);
    EXPECT_EQ(clicks, 0);
}

TEST_F(AlertTest, TouchOutsideTheControlsTakesTheKeyboardAway)
{
    auto* a = new Alert(QStringLiteral("登录"), QStringLiteral("m"), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    // Style 3 has both a text view and a password field. The style is set before the alert is
    // shown, and the fields exist from then on.
    a->setAlertStyle(3);
    present(a);
    finishAnimations();
    // A widget reports focus only while its window is the active one, so without this the ASSERT
    // on hasFocus() would stop the test.
    QApplication::setActiveWindow(window);
    // Pairs one field with a touch on the backdrop and the other with a touch on the card, so both
    // surfaces are shown to end editing.
    struct Case {
        QWidget* field;
        QWidget* touched;
        QPoint at;
    } cases[] = {
        {a->textField(), a, QPoint(10, 10)},
        {a->passwordTextField(), a->alertView(), QPoint(5, 5)},
    };
    for (const auto& c : cases) {
        c.field->setFocus();
        ASSERT_TRUE(c.field->hasFocus());
        rwa::test::userClick(c.touched, c.at);
        EXPECT_FALSE(c.field->hasFocus());
        EXPECT_TRUE(a->isVisible());
    }
}

// The card is 280 wide up to 100 characters. From 101 on it is 40 narrower than the screen: 335 on
// a 375-wide screen, and again 280 on a 320-wide one.
TEST_F(AlertTest, CardWidthFollowsMessageLength)
{
    struct Case {
        int length;
        QSize screen;
        double width;
    } cases[] = {
        {100, {375, 667}, 280},
        {101, {375, 667}, 335},
        {101, {320, 568}, 280},
        {0, {375, 667}, 280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Set before the alert is built, so its layout uses this case's screen. The window stays
        // the one made in SetUp.
        Application::setMainScreenSize(c.screen);
        Alert* a = present(new Alert(QStringLiteral("提示"), repeated(QStringLiteral("字"), c.length), nullptr, std::nullopt,
                                     {QStringLiteral("好")}));
        finishAnimations();
        EXPECT_DOUBLE_EQ(frameOf(a->alertView()).width(), c.width);
        a->dismiss();
    }
}

TEST_F(AlertTest, MessageHeightFitsTheTextOrIsCappedAndScrolls)
{
    struct Case {
        const char* name;
        QSize screen;
        int chars;
        QStringList buttons;
        // True when the text is too long for the screen: the message then has the height `cap` and
        // scrolls. Otherwise the height follows the text and `cap` is not read.
        bool capped;
        // The cap shrinks with the height the buttons take. On the 568-high screen a row of two
        // counts as one 44, which leaves 291, and a column of three counts as 132, which leaves
        // 203. The 320-high landscape screen leaves 176.
        double cap;
    } cases[] = {
        {"short text fits", {375, 667}, 20, {QStringLiteral("好")}, false, 0},
        {"portrait cap, two buttons", {320, 568}, 2000, {QStringLiteral("取消"), QStringLiteral("确定")}, true, 568 - 233 - 44},
        {"portrait cap, three buttons",
         {320, 568},
         2000,
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         true,
         568 - 233 - 44 * 3},
        {"landscape cap", {568, 320}, 2000, {QStringLiteral("好")}, true, 320 - 100 - 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::setMainScreenSize(c.screen);
        Alert* a =
            present(new Alert(QStringLiteral("提示"), repeated(QStringLiteral("消"), c.chars), nullptr, std::nullopt, c.buttons));
        finishAnimations();
        QTextEdit* message = a->messageLabel();
        ASSERT_NE(message, nullptr);
        const QRectF mf = frameOf(message);
        const QRectF card = frameOf(a->alertView());
        EXPECT_DOUBLE_EQ(mf.x(), 10.0);
        // The message keeps 10 free on each side of the card, whatever the card's width is in this
        // case.
        EXPECT_DOUBLE_EQ(mf.width(), card.width() - 20);
        EXPECT_DOUBLE_EQ(mf.y(), frameOf(a->titleLabel()).bottom() + 10);
        EXPECT_EQ(message->property("scrollEnabled").toBool(), c.capped);
        if (c.capped) {
            EXPECT_DOUBLE_EQ(mf.height(), c.cap);
        } else {
            // The text's own height at the inner width, plus 8 above and below.
            QTextDocument doc;
            // A text document has a margin of its own by default, which would add to the measured
            // height, so it is set to zero before measuring.
            doc.setDocumentMargin(0);
            doc.setDefaultFont(a->font());
            doc.setPlainText(*a->messageText());
            // The inner width is the message's width less another 10: a 280-wide card gives 250.
            doc.setTextWidth(card.width() - 20 - 10);
            EXPECT_NEAR(mf.height(), doc.size().height() + 16, 0.5);
        }
        // The buttons follow the message.
        EXPECT_DOUBLE_EQ(frameOf(a->buttons().first()).y(), c.buttons.size() >= 3 ? mf.bottom() : mf.bottom() + 10);
        a->dismiss();
    }
}

TEST_F(AlertTest, MessageTakesFontAlignmentAndEmptyTextStillGetsAView)
{
    // QString() is a message that is present but empty. It is not the same as std::nullopt, which
    // leaves the view out, as the second alert below shows.
    Alert* a = new Alert(QStringLiteral("提示"), QString(), nullptr, std::nullopt, {QStringLiteral("好")});
    a->setContentAlignment(0);
    present(a);
    finishAnimations();
    ASSERT_NE(a->messageLabel(), nullptr) << "an empty message still has its view";
    // The mask drops the vertical alignment bits, so only left, centre or right is compared.
    EXPECT_EQ(a->messageLabel()->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(a->messageLabel()->currentCharFormat().font().pixelSize(), 14);

    QFont big = a->font();
    big.setPixelSize(18);
    // The font is changed while the alert is on screen. The document has no characters, so the new
    // size is read from the format of its first block.
    a->setFont(big);
    EXPECT_EQ(a->messageLabel()->document()->begin().charFormat().font().pixelSize(), 18) << "applied at once";

    // Without a message the buttons move up to 10 below the title.
    Alert* none = present(new Alert(QStringLiteral("提示"), std::nullopt, nullptr, std::nullopt, {QStringLiteral("好")}));
    EXPECT_EQ(none->messageLabel(), nullptr);
    EXPECT_DOUBLE_EQ(frameOf(none->buttons().first()).y(), frameOf(none->titleLabel()).bottom() + 10);
}

TEST_F(AlertTest, GreyFirstButtonWithOneOrTwoButtonsOnly)
{
    struct Case {
        QStringList titles;
        // Whether the first button is greyed out and dead to touches. With three titles isGray has
        // no effect.
        bool grey;
    } cases[] = {
        {{QStringLiteral("更新")}, true},
        {{QStringLiteral("以后再说"), QStringLiteral("更新")}, true},
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles.join(QLatin1Char(',')).toStdString());
        std::vector<qint64> clicked;
        QPointer<Alert> a = new Alert(QStringLiteral("发现新版本"), QStringLiteral("m"), nullptr, std::nullopt, c.titles);
        a->setIsGray(true);
        a->setClickBlock([&clicked](Alert*, qint64 i) { clicked.push_back(i); });
        present(a);
        finishAnimations();
        QAbstractButton* first = a->buttons().first();
        // A widget with this attribute is skipped by mouse hit testing, so a tap on the greyed
        // button lands on whatever lies beneath it.
        EXPECT_EQ(first->testAttribute(Qt::WA_TransparentForMouseEvents), c.grey);
        EXPECT_EQ(first->styleSheet().contains(QColor(128, 128, 128).name()), c.grey);
        // A real tap where the first button is.
        const QPoint centre = first->mapTo(window, first->rect().center());
        // The target is looked up through the window, as for a real touch. Clicking the button
        // object directly would go round the attribute under test.
        rwa::test::userClick(window->childAt(centre), window->childAt(centre)->mapFrom(window, centre));
        if (c.grey) {
            EXPECT_TRUE(clicked.empty());
            ASSERT_TRUE(a);
            EXPECT_TRUE(a->isVisible());
            // The dead button left the alert open, so it is closed by hand. In the other branch
            // the tap has already closed it.
            a->dismiss();
        } else {
            EXPECT_EQ(clicked, (std::vector<qint64>{0}));
        }
    }
}

// Styles 1 and 2 add a 100-high text view, and in style 1 it is marked secure. Style 3 adds a
// 40-high one with a password field under it. Style 7 stands for a value without a case of its own
// and behaves like 0.
TEST_F(AlertTest, InputStylesPlaceTheirFields)
{
    struct Case {
        qint64 style;
        bool textView;
        double textHeight;
        bool password;
        bool secure;
    } cases[] = {
        {0, false, 0, false, false}, {1, true, 100, false, true}, {2, true, 100, false, false},
        {3, true, 40, true, false},  {7, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto* a = new Alert(QStringLiteral("举报"), QStringLiteral("请输入举报理由"), nullptr, QStringLiteral("取消"),
                            {QStringLiteral("确定")});
        a->setAlertStyle(c.style);
        EXPECT_EQ(a->textField() != nullptr, c.textView) << "inputs exist before show";
        EXPECT_EQ(a->passwordTextField() != nullptr, c.password);
        present(a);
        finishAnimations();
        const QRectF card = frameOf(a->alertView());
        // Holds the lower edge of the last thing placed so far. It moves down past each input, and
        // the buttons must start 10 below wherever it ends.
        double bottom = frameOf(a->messageLabel()).bottom();
        if (c.textView) {
            const QRectF tf = frameOf(a->textField());
            EXPECT_EQ(tf, QRectF(20, bottom + 5, card.width() - 40, c.textHeight));
            EXPECT_EQ(a->textField()->parentWidget(), a->alertView());
            EXPECT_EQ(a->textField()->property("secureTextEntry").toBool(), c.secure);
            bottom = tf.bottom();
        }
        if (c.password) {
            const QRectF pf = frameOf(a->passwordTextField());
            // The password field starts 0.3 above the text view's bottom edge. That is the width
            // of their borders, so the two touching borders fall on one line.
            EXPECT_NEAR(pf.y(), frameOf(a->textField()).bottom() - 0.3, 1e-9);
            EXPECT_DOUBLE_EQ(pf.height(), 40.0);
            EXPECT_EQ(a->passwordTextField()->echoMode(), QLineEdit::Password);
            bottom = pf.bottom();
        }
        EXPECT_DOUBLE_EQ(frameOf(a->buttons().first()).y(), bottom + 10);

        // A caller reads the text from the click callback.
        QString read;
        if (a->textField()) {
            a->textField()->setPlainText(QStringLiteral("虚假资料"));
            // The callback reads the field while the tap is being handled, so the alert must keep
            // its inputs alive until the click block has returned.
            a->setClickBlock([&read](Alert* alert, qint64) { read = alert->textField()->toPlainText(); });
            rwa::test::userClick(a->buttons().at(1));
            EXPECT_EQ(read, QStringLiteral("虚假资料"));
        } else {
            a->dismiss();
        }
    }
}

TEST_F(AlertTest, InputsHaveAHairlineGreyBorder)
{
    auto* a = new Alert(QStringLiteral("登录"), QStringLiteral("请输入账号和密码"), nullptr, QStringLiteral("取消"),
                        {QStringLiteral("确定")});
    a->setAlertStyle(3);
    present(a);
    finishAnimations();
    const QImage shot = a->alertView()->grab().toImage();
    // The casts give the list one element type, since a text edit and a line edit share only their
    // base class.
    for (QWidget* input : {static_cast<QWidget*>(a->textField()), static_cast<QWidget*>(a->passwordTextField())}) {
        ASSERT_NE(input, nullptr);
        SCOPED_TRACE(input->metaObject()->className());
        // The border: 0.3 points wide, grey 132.
        EXPECT_DOUBLE_EQ(input->property("rwaBorderWidth").toDouble(), 0.3);
        EXPECT_EQ(input->property("rwaBorderColor").value<QColor>(), QColor(132, 132, 132));
        // Drawn, it shades the input's edge pixels by about a third of the way from the
        // card towards grey 132: far lighter than a one-pixel grey line.
        const QPoint mid = input->mapTo(a->alertView(), QPoint(0, input->height() / 2));
        // `mid` is the leftmost pixel halfway down the input, on its border. Four pixels further
        // right is clear of the border and gives the colour to compare with.
        const QColor edge = shot.pixelColor(mid);
        const QColor inside = shot.pixelColor(mid + QPoint(4, 0));
        EXPECT_LT(edge.red(), inside.red() - 10) << "the border is drawn";
        // If the inside is 255, the edge must be below 245 and above 132 + 123 / 2 = 193. A border
        // covering 0.3 of the pixel gives about 255 - 0.3 * 123 = 218, while a full pixel of grey
        // would give 132.
        EXPECT_GT(edge.red(), 132 + (inside.red() - 132) / 2) << "the border is a hairline";
        EXPECT_EQ(edge.red(), edge.green());
        EXPECT_EQ(edge.green(), edge.blue());
    }
    a->dismiss();
}

// The scale starts at 0.8, overshoots to 1.05, falls slightly below 1 and settles at 1. Each check
// reads a moment between key frames, where the value has to lie in a range.
TEST_F(AlertTest, CardScalesInThroughItsKeyFrames)
{
    Alert* a = present(new Alert(QStringLiteral("提示"), QStringLiteral("m"), nullptr, std::nullopt, {QStringLiteral("好")}));
    QWidget* card = a->alertView();
    EXPECT_DOUBLE_EQ(scaleOf(card), 0.8);
    clock.advance(112); // just past the key frame 1.05 at 100 ms
    EXPECT_GT(scaleOf(card), 1.0);
    EXPECT_LT(scaleOf(card), 1.05);
    // Now at 212 ms, in the dip below full size, which goes no lower than 0.98.
    clock.advance(100);
    EXPECT_LT(scaleOf(card), 1.0);
    EXPECT_GE(scaleOf(card), 0.98);
    // 112 + 100 + 88 = 300 ms, where the scale must be exactly 1 and the card back at its resting
    // frame.
    clock.advance(88);
    EXPECT_DOUBLE_EQ(scaleOf(card), 1.0);
    const QRectF f = frameOf(card);
    EXPECT_DOUBLE_EQ(f.width(), 280.0);
    EXPECT_DOUBLE_EQ(f.center().y(), 667 / 2.0);
}

TEST_F(AlertTest, CardRestsOnTheKeyboardAndComesBack)
{
    auto* a =
        new Alert(QStringLiteral("举报"), QStringLiteral("理由"), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    a->setAlertStyle(2);
    present(a);
    finishAnimations();
    const QRectF rest = frameOf(a->alertView());
    // The keyboard is 258 high and takes 0.25 s, which is the 250 ms the clock advances next. The
    // card's bottom edge then rests on it at 667 - 258 = 409, with x and height unchanged.
    Keyboard::postWillShow(258, 0.25);
    clock.advance(250);
    QRectF f = frameOf(a->alertView());
    EXPECT_DOUBLE_EQ(f.bottom(), 667.0 - 258);
    EXPECT_DOUBLE_EQ(f.x(), rest.x());
    EXPECT_DOUBLE_EQ(f.height(), rest.height());
    Keyboard::postWillHide(258, 0.25);
    clock.advance(250);
    f = frameOf(a->alertView());
    EXPECT_DOUBLE_EQ(f.center().x(), 375 / 2.0);
    EXPECT_DOUBLE_EQ(f.center().y(), 667 / 2.0);

    // A style without inputs does not follow the keyboard.
    Alert* still = present(new Alert(QStringLiteral("提示"), QStringLiteral("m"), nullptr, std::nullopt, {QStringLiteral("好")}));
    finishAnimations();
    // The first alert is still on the window and may move again, so only the frame of the second
    // is compared with its own earlier one.
    const QRectF before = frameOf(still->alertView());
    Keyboard::postWillShow(258, 0.25);
    clock.advance(250);
    EXPECT_EQ(frameOf(still->alertView()), before);
}

TEST_F(AlertTest, ShowEndsEditingInTheKeyWindow)
{
    auto* field = new QLineEdit(window);
    field->show();
    // The field can take focus only in an active window. Without this the ASSERT below would fail
    // before the alert is shown.
    QApplication::setActiveWindow(window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // The focus has to be gone as soon as the queued show has run, so no animation time is needed.
    // The window owns the alert from here on.
    present(new Alert(QStringLiteral("提示"), QStringLiteral("m"), nullptr, std::nullopt, {QStringLiteral("好")}));
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(AlertTest, WithoutKeyWindowShowDoesNothing)
{
    delete window;
    // Cleared so that TearDown does not delete the window a second time.
    window = nullptr;
    QPointer<Alert> a = new Alert(QStringLiteral("提示"), QStringLiteral("m"), nullptr, std::nullopt, {QStringLiteral("好")});
    a->show();
    clock.flush();
    // With no window to own it, the alert has to release itself. That is a deferred delete, so it
    // takes effect only when the posted events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
}

} // namespace
