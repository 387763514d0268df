// The shared pieces of the registration screens: the "获取验证码" count-down on real
// buttons, the QR reader screen presented in its own stack on an offscreen key window,
// and the square crop of the photo editor; delays on the virtual clock.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>

#include "features/account/BarcodeViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "foundation/ui/ZHScanView.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/CameraDriver.h"
#include "platform/kits/ImagePickerKitDriver.h"
#include "tests/support/UserInput.h"
#include "platform/kits/NotificationPermissionKit.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"
#include "tests/support/QrPictures.h"
#include "tests/support/ReaderFixture.h"
#include "tests/support/TestEnv.h"

using namespace rwa;

namespace {

// Runs a button countdown, a code reader, a square photo crop and a page of notification switches
// without a person at the device. Clicks, camera frames and scripted picks go in; button texts,
// results handed back, decoded image bytes and the permission record are read out. The countdown
// and reader cases run on a virtual clock, so the sizes of its steps are part of the checks, while
// the crop and settings cases wait for their windows to be exposed before clicking. The fields
// here pair a countdown style with the button's state before and after.
struct StyleCase {
    const char* name;
    SmsCodeCountdownStyle style;
    bool disabledBefore;
    bool enabledAtEnd;
};

// The middle of a check box's indicator, where a member clicks to flip it (the box
// spans the page, wider than its indicator and title).
QPoint indicatorOf(QCheckBox* box)
{
    // QCheckBox keeps initStyleOption() protected, so the option is filled by hand; initFrom()
    // copies only what any widget has, hence the separate text. The resulting point is in the
    // box's own coordinates.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
}

} // namespace

// host stands for the screen that owns the buttons: deleting it deletes them, and the QPointer
// turns null. Members are destroyed in reverse order, so the clock outlives the window.
class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        host = new QWidget(window.get());
        host->setGeometry(0, 0, 375, 667);
        host->show();
    }
    // The buttons share one spot in host, and a later one lies on top of those from earlier cases.
    QPushButton* newButton(const QString& title)
    {
        auto* b = new QPushButton(title, host);
        b->setGeometry(10, 10, 120, 40);
        b->show();
        return b;
    }
    VirtualClock clock;
    std::unique_ptr<Window> window;
    QPointer<QWidget> host;
};

TEST_F(CountdownTest, CountsFrom59To01ThenRestoresTheOwnersEndState)
{
    // The first and third cases start disabled; the last style flag is true in the first alone,
    // and there the button ends enabled.
    const StyleCase cases[] = {
        {"registration (sending, enabled at the end)", {true, QStringLiteral("获取验证码"), true}, true, true},
        {"binding (no sending, left as it was)", {false, QStringLiteral("获取验证码"), false}, false, true},
        {"e-mail row", {true, QStringLiteral("发送验证码"), false}, true, false},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* button = newButton(QStringLiteral("获取验证码"));
        if (c.disabledBefore) button->setEnabled(false);
        QSignalSpy clicks(button, &QPushButton::clicked);
        const qint64 start = clock.now();

        smsCodeCountdown(button, c.style);
        // Runs what is due now without moving the clock: the 58000 checked below is just the steps
        // of 1000 and 57000.
        clock.flush();
        EXPECT_EQ(button->text(), QStringLiteral("倒计时(59)"));
        EXPECT_DOUBLE_EQ(opacityOf(button), 0.4);
        EXPECT_TRUE(SmsCodeCountdown::isCounting(button));

        clock.advance(1000);
        EXPECT_EQ(button->text(), QStringLiteral("倒计时(58)"));
        // Enabled or not, the counting button ignores taps.
        button->setEnabled(true);
        rwa::test::userClick(button);
        EXPECT_EQ(clicks.count(), 0);
        button->setEnabled(!c.disabledBefore);

        // 59 shows at 0 s and 58 at 1 s, so 01 shows at 58 s. It stands for a full second: still
        // there at 58.999 s, replaced by the end title at 59 s.
        clock.advance(57000);
        EXPECT_EQ(button->text(), QStringLiteral("倒计时(01)"));
        EXPECT_EQ(clock.now() - start, 58000);
        clock.advance(999);
        EXPECT_EQ(button->text(), QStringLiteral("倒计时(01)"));

        clock.advance(1);
        EXPECT_EQ(button->text(), c.style.endTitle);
        EXPECT_DOUBLE_EQ(opacityOf(button), 1.0);
        EXPECT_EQ(button->isEnabled(), c.enabledAtEnd);
        EXPECT_FALSE(SmsCodeCountdown::isCounting(button));
        // The e-mail case ends disabled, so the button is enabled to show that the block on taps
        // is gone.
        button->setEnabled(true);
        rwa::test::userClick(button);
        EXPECT_EQ(clicks.count(), 1);

        // Nothing keeps ticking afterwards.
        clock.advance(5000);
        EXPECT_EQ(button->text(), c.style.endTitle);
    }
}

TEST_F(CountdownTest, AnOwnerClosedMidCountEndsItQuietly)
{
    // Taken before the start, so that the comparison at the end finds a timer left behind by the
    // deleted button.
    const size_t idle = Scheduler::shared().pendingCount();
    QPointer<QPushButton> button = newButton(QStringLiteral("获取验证码"));
    smsCodeCountdown(button);
    // Ten seconds in, 59 - 10 = 49 is shown; the 60 seconds after the deletion run past the whole
    // rest of the count.
    clock.advance(10000);
    EXPECT_EQ(button->text(), QStringLiteral("倒计时(49)"));
    delete host.data();
    EXPECT_TRUE(button.isNull());
    clock.advance(60000);
    EXPECT_EQ(Scheduler::shared().pendingCount(), idle);
}

TEST_F(CountdownTest, TwoStartsRunTwoCounters)
{
    QPushButton* button = newButton(QStringLiteral("获取验证码"));
    smsCodeCountdown(button);
    clock.advance(10000);
    // Started at 10 s, it does not replace the first: the first ends at 59 s, this one at 69 s. At
    // 60 s its own count shows again, whatever the first wrote when it ended.
    smsCodeCountdown(button);
    clock.flush();
    EXPECT_EQ(button->text(), QStringLiteral("倒计时(59)"));
    clock.advance(49000); // the first ends
    EXPECT_TRUE(SmsCodeCountdown::isCounting(button));
    clock.advance(1000);
    EXPECT_TRUE(button->text().startsWith(QStringLiteral("倒计时(")));
    clock.advance(10000);
    EXPECT_EQ(button->text(), QStringLiteral("获取验证码"));
    EXPECT_FALSE(SmsCodeCountdown::isCounting(button));
}

// The reader, presented by an opener inside the app's navigation stack.
class BarcodeReaderTest : public test::ReaderFixture {
protected:
    // Also moves the clock on by a second, so that the closing is over before the opener is asked.
    bool closed()
    {
        clock.advance(1000);
        return opener->presentedViewController() == nullptr;
    }
};

TEST_F(BarcodeReaderTest, ACodeBeforeTheCameraGoesBackAndTheReaderCloses)
{
    for (bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "with callback" : "without callback");
        // The fixture's list outlives the pass, so the first case's code has to go before the
        // second expects an empty list.
        results.clear();
        BarcodeViewController* reader = present(withCallback);
        EXPECT_EQ(reader->title(), QStringLiteral("二维码扫描"));
        ASSERT_TRUE(reader->rightItem());
        EXPECT_EQ(reader->rightItem()->text(), QStringLiteral("选择照片"));
        // Held by a QPointer since closing may delete the camera; one that is still there has to
        // be stopped.
        QPointer<FrameFeedCamera> camera = test::kits().camera.lastCamera();
        ASSERT_TRUE(camera);
        ASSERT_TRUE(camera->feed(test::pictureWithCode(Application::mainScreenSize(), QStringLiteral("INV-2016"))));
        test::processEvents(2);
        EXPECT_EQ(results, withCallback ? QStringList{QStringLiteral("INV-2016")} : QStringList{});
        EXPECT_TRUE(closed());
        if (camera) EXPECT_FALSE(camera->isRunning());
    }
}

TEST_F(BarcodeReaderTest, APhotoWithoutACodeKeepsThePickerUntilOneWithACode)
{
    BarcodeViewController* reader = present();
    // An empty text gives a picture with no code. Both picks are queued before the single click,
    // since the second request follows from the miss and not from another click.
    picker.scriptPick(test::pictureWithCode(QSize(400, 400), QString()));
    picker.scriptPick(test::pictureWithCode(QSize(400, 400), QStringLiteral("邀请码-8848")));
    rwa::test::userClick(reader->rightItem());
    clock.flush();
    EXPECT_EQ(picker.requests().size(), 2);
    EXPECT_EQ(picker.editings(), (QList<ImagePickerKit::Editing>{ImagePickerKit::Editing::None, ImagePickerKit::Editing::None}))
        << "the code is read from the whole picture";
    EXPECT_EQ(results, QStringList{QStringLiteral("邀请码-8848")});
    EXPECT_TRUE(closed());
}

TEST_F(BarcodeReaderTest, WithNoOneChoosingAMissOrACancelEndsThePicking)
{
    // Pictures that come with no one choosing (no display) carry no code: the picker
    // is asked once, not again and again. A cancel ends it whoever chooses.
    const struct {
        const char* what;
        bool memberChoosing;
        bool cancel;
    } cases[] = {
        {"a miss with no display", false, false},
        {"a cancel with no display", false, true},
        {"a cancel by the member", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePickerKitDriver quiet;
        quiet.memberChoosing = c.memberChoosing;
        // Replaces the fixture's picker with the address of a local, so picker is installed again
        // before quiet goes out of scope.
        ImagePickerKit::install(&quiet);
        BarcodeViewController* reader = present();
        // More pictures without a code than anyone would need.
        for (int i = 0; i < 5; ++i) {
            if (c.cancel) quiet.scriptCancel();
            else quiet.scriptPick(test::pictureWithCode(QSize(400, 400), QString()));
        }
        test::userClick(reader->rightItem());
        clock.flush();
        // A second more, so that a repeated request made with a delay would be counted too.
        clock.advance(1000);
        EXPECT_EQ(quiet.requests().size(), 1);
        EXPECT_FALSE(quiet.isWaiting());
        EXPECT_TRUE(results.isEmpty());
        EXPECT_NE(opener->presentedViewController(), nullptr) << "the reader stays for the camera";
        // The reader is still open after the picking, so it is closed by hand before the next case
        // presents another.
        reader->goBackAction();
        EXPECT_TRUE(closed());
        ImagePickerKit::install(&picker);
    }
}

TEST_F(BarcodeReaderTest, TheBackItemClosesWithoutAResult)
{
    BarcodeViewController* reader = present();
    reader->goBackAction();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(results.isEmpty());
}

TEST(PhotoEditorCrop, TakesTheCentredSquareAndFinishesWithIt)
{
    struct Case {
        QSize size;
        QRect square;
    };
    // The side is the shorter edge and the rest is halved: 300x200 gives side 200 at x = (300 -
    // 200) / 2 = 50, 120x360 gives side 120 at y = 120, and 90x90 stays whole.
    const Case cases[] = {{{300, 200}, {50, 0, 200, 200}}, {{120, 360}, {0, 120, 120, 120}}, {{90, 90}, {0, 0, 90, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QImage mark(c.square.size(), QImage::Format_RGB32);
        mark.fill(Qt::red);
        // The temporary painter ends with this statement, so the picture is finished before the
        // editor takes it. Red fills the expected square and blue the rest, so a crop that is off
        // shows blue.
        QPainter(&picture).drawImage(c.square.topLeft(), mark);

        // Keeps the bytes for decoding after finish() returns. Like life, it is declared before
        // the editor and so outlives it.
        struct Receiver : PhotoEditorReceiver {
            QByteArray data;
            void photoEditorFinished(PhotoEditorViewController*, const QByteArray& d) override { data = d; }
            void photoEditorCancelled(PhotoEditorViewController*, bool) override {}
        } receiver;
        QObject life;
        // The kit is a temporary and gone after this statement, so the editor has to work without
        // it.
        std::unique_ptr<PhotoEditorViewController> editor(LocalPhotoEditKit().createEditor(picture, &receiver, &life));
        ASSERT_TRUE(editor);
        // The editor on screen as a window of its own, its crop item tapped there.
        QWidget* screen = editor->view();
        screen->resize(375, 667);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        auto* crop = screen->findChild<QPushButton*>(QStringLiteral("photoEditorCrop"));
        ASSERT_TRUE(crop);
        test::userClick(crop);
        EXPECT_EQ(editor->editedImage().size(), c.square.size());
        editor->finish();
        const QImage sent = QImage::fromData(receiver.data);
        ASSERT_EQ(sent.size(), c.square.size());
        // Only the red square is left: no blue from the edges.
        const QColor corner = sent.pixelColor(0, 0), centre = sent.pixelColor(sent.width() / 2, sent.height() / 2);
        // Bounds instead of exact colours leave room for small changes from encoding and decoding.
        EXPECT_GT(corner.red(), 200);
        EXPECT_LT(corner.blue(), 60);
        EXPECT_GT(centre.red(), 200);
    }
}

TEST(NotificationSettingsPage, ItsSwitchesShowAndWriteTheRecord)
{
    // A new directory means there is no record at the start; declared before the kit, it also
    // outlives it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("notifications.ini"));
    LocalNotificationPermissionKit kit(path);
    kit.openSettings();
    QPointer<QWidget> page = kit.settingsPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.data()));
    const struct {
        const char* key;
        NotificationPermissionKit::Type type;
    } switches[] = {{"alert", NotificationPermissionKit::Alert},
                    {"badge", NotificationPermissionKit::Badge},
                    {"sound", NotificationPermissionKit::Sound}};
    for (const auto& s : switches) {
        auto* box = page->findChild<QCheckBox*>(QStringLiteral("notificationSwitch_%1").arg(QLatin1String(s.key)));
        ASSERT_TRUE(box) << s.key;
        EXPECT_TRUE(box->isChecked()); // no record yet: every way is on
    }
    // Turning the ways off one by one, as the member would.
    NotificationPermissionKit::Types expected = kit.allowedTypes();
    for (const auto& s : switches) {
        auto* box = page->findChild<QCheckBox*>(QStringLiteral("notificationSwitch_%1").arg(QLatin1String(s.key)));
        test::userClick(box, indicatorOf(box));
        expected &= ~NotificationPermissionKit::Types(s.type);
        EXPECT_EQ(kit.allowedTypes(), expected) << s.key;
    }
    EXPECT_FALSE(kit.isAllowed());
    // A second visit shows what the record holds.
    kit.setAllowed(NotificationPermissionKit::Sound, true);
    kit.openSettings();
    EXPECT_EQ(kit.settingsPage(), page.data());
    EXPECT_TRUE(page->findChild<QCheckBox*>(QStringLiteral("notificationSwitch_sound"))->isChecked());
    EXPECT_FALSE(page->findChild<QCheckBox*>(QStringLiteral("notificationSwitch_alert"))->isChecked());
    // Closing queues the page's deletion, and no event loop runs here, so the queued deletion is
    // sent by hand before the pointers are checked.
    page->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(kit.settingsPage(), nullptr);
}
