// The QR-code scanner view on a real key window (offscreen), with a frame-feeding
// camera and QR pictures made by the ZXing writer.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "foundation/ui/Alert.h"
#include "foundation/ui/ZHScanView.h"
#include "platform/kits/Camera.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "tests/support/QrPictures.h"
#include "tests/support/TestEnv.h"

using rwa::ZHScanView;

namespace {

using rwa::test::qrCodeImage;

// One code to draw. The width of the rectangle sets the size of the generated code, so the
// rectangle should be square or the picture is stretched.
struct Placed {
    QString text;
    QRect where;
};

// A camera picture of the given size with codes drawn where asked.
QImage picture(const QSize& size, const QList<Placed>& codes, bool noise = false)
{
    QImage frame(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the ground is filled before anything is drawn.
    frame.fill(QColor(200, 200, 190));
    QPainter p(&frame);
    if (noise) {
        // The clutter is computed from the index, not random, so each run sees the same picture.
        // On a 600 x 800 picture, i = 3 gives a dark grey 9 x 7 block at (291, 171).
        for (int i = 0; i < 400; ++i) {
            const int x = (i * 97) % size.width(), y = (i * 57) % size.height();
            p.fillRect(x, y, 6 + i % 9, 4 + i % 7, (i % 3) ? Qt::black : Qt::darkGray);
        }
    }
    // Codes are drawn after the clutter, so no block can cover them.
    for (const Placed& c : codes) p.drawImage(c.where, qrCodeImage(c.text, c.where.width()));
    return frame;
}

// Whole-number division rounds down: a side of 180 on 375 x 667 gives the corner (97, 243).
QRect centred(const QSize& size, int side)
{
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

} // namespace

// Holds a key window, a virtual clock and the camera of the latest scan. Nothing moves by itself:
// a test pushes pictures in with feed() and time forward with the clock, then looks at results and
// at the state of the view.
class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shared state is reset before the window exists, so that nothing from an earlier test
        // reaches it.
        rwa::test::resetSharedState();
        window = std::make_unique<rwa::Window>();
        window->makeKeyAndVisible();
    }

    // Scan views still parented to the window are deleted with it, while the clock is still there.
    // A test that has already reset the window is fine, as a second reset does nothing.
    void TearDown() override { window.reset(); }

    // Builds a scan view and starts it at once. Set cameraPresent and cameraUsable before the
    // call, since they are passed to the driver ahead of the start. The view belongs to its
    // parent, but a test may delete it earlier.
    ZHScanView* startScanner(const QSize& size = rwa::Application::mainScreenSize(), QWidget* parent = nullptr)
    {
        rwa::CameraDriver& cameras = rwa::test::kits().camera;
        cameras.setPresent(cameraPresent);
        cameras.setUsable(cameraUsable);
        ZHScanView* scan = ZHScanView::scanViewWithFrame(QRect(QPoint(0, 0), size), parent ? parent : window.get());
        scan->setPromptMessage(QStringLiteral("请把二维码置于扫描框内"));
        scan->show();
        scan->startScaning();
        // Fetched after the start, so that it is this scan's camera. The next call overwrites the
        // member; keep a separate pointer if the older camera is still needed.
        camera = cameras.lastCamera();
        // Setting the callback after the start loses nothing, because pictures arrive when the
        // test feeds them. Scanners of one test share the results list, so clear it between scans.
        scan->outPutResult([this](const QString& text) { results << text; });
        return scan;
    }

    // Finds the alert by its message text and returns null if none is up, which lets tests check
    // for its absence as well.
    rwa::Alert* deviceAlert()
    {
        clock.flush(); // alerts come up on the next turn of the main queue
        for (rwa::Alert* alert : window->findChildren<rwa::Alert*>())
            if (alert->messageText() == QStringLiteral("设备不可用")) return alert;
        return nullptr;
    }

    // Declared before the window, so it is built first and destroyed last; the timers of the views
    // never outlive their clock.
    rwa::VirtualClock clock;
    std::unique_ptr<rwa::Window> window;
    // The test does not own the camera. QPointer becomes null when the camera is destroyed, so it
    // can be checked after the view has gone.
    QPointer<rwa::FrameFeedCamera> camera;
    bool cameraPresent = true;
    bool cameraUsable = true;
    QStringList results;
};

TEST_F(ScannerTest, ReadsACodeInTheWindowOnceAndStopsTheCamera)
{
    const QSize size = rwa::Application::mainScreenSize();
    // Plain ASCII, Chinese text that must survive the UTF-8 round trip, and a web address with
    // punctuation.
    const QStringList texts = {QStringLiteral("RWA2016"), QStringLiteral("邀请码-8848"),
                               QStringLiteral("https://example.invalid/i?c=ABC123")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        results.clear();
        ZHScanView* scan = startScanner();
        ASSERT_TRUE(camera);
        EXPECT_TRUE(scan->isSessionRunning());
        EXPECT_EQ(camera->startCount(), 1);
        EXPECT_EQ(deviceAlert(), nullptr);

        const QImage frame = picture(size, {{text, centred(size, 180)}});
        EXPECT_TRUE(camera->feed(frame));
        // No clock step lies between feeding and checking: the code must be read and handed on
        // before feed() returns.
        EXPECT_EQ(results, QStringList{text});
        EXPECT_FALSE(scan->isSessionRunning());
        EXPECT_EQ(camera->stopCount(), 1);
        // The stopped camera delivers nothing more: the code is handed on once.
        EXPECT_FALSE(camera->feed(frame));
        EXPECT_EQ(results.size(), 1);
        // Removed here so that the next round starts with a single scanner on the window.
        delete scan;
    }
}

TEST_F(ScannerTest, FramesWithoutACodeInTheWindowAreIgnored)
{
    const QSize size = rwa::Application::mainScreenSize();
    struct Case {
        const char* name;
        QImage frame;
    };
    // On 375 x 667 a centred window of side 220 covers x 77 to 296 and y 223 to 442. The code at
    // the top left ends at 74 both ways, and the one below starts at y 517, so neither touches it.
    const QList<Case> cases = {
        {"plain picture", picture(size, {})},
        {"busy picture", picture(size, {}, true)},
        {"code outside the window", picture(size, {{QStringLiteral("OUTSIDE"), QRect(5, 5, 70, 70)}})},
        {"code below the window", picture(size, {{QStringLiteral("BELOW"), QRect(100, size.height() - 150, 140, 140)}})},
    };
    // One scanner serves all the cases, so a frame that wrongly ended the session would also show
    // in the cases after it.
    ZHScanView* scan = startScanner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // True means the camera delivered the frame; the empty results then show that the scanner
        // saw it and found nothing to hand on.
        EXPECT_TRUE(camera->feed(c.frame));
        EXPECT_TRUE(results.isEmpty());
        EXPECT_TRUE(scan->isSessionRunning());
    }
    // A code then read in the window ends the scan as usual.
    camera->feed(picture(size, {{QStringLiteral("FINALLY"), centred(size, 200)}}));
    EXPECT_EQ(results, QStringList{QStringLiteral("FINALLY")});
}

TEST_F(ScannerTest, CameraPicturesOfAnotherSizeAreReadThroughTheWindow)
{
    // A 720 x 1280 picture fills the 375 x 667 view (cropped); its middle shows through the window.
    const QSize frameSize(720, 1280);
    ZHScanView* scan = startScanner();
    // Filling the view scales by the larger of 375/720 and 667/1280, about 0.521. This code
    // shrinks to about 104 points in the top left corner, well above the window, which starts near
    // y 223.
    camera->feed(picture(frameSize, {{QStringLiteral("EDGE"), QRect(0, 0, 200, 200)}}));
    EXPECT_TRUE(results.isEmpty());
    // A side of 380 becomes about 198 points, which fits inside the window of 220.
    camera->feed(picture(frameSize, {{QStringLiteral("MIDDLE"), centred(frameSize, 380)}}));
    EXPECT_EQ(results, QStringList{QStringLiteral("MIDDLE")});
    EXPECT_FALSE(scan->isSessionRunning());
}

TEST_F(ScannerTest, TwoCodesInOneDeliveryHandOnOnlyOne)
{
    const QSize size = rwa::Application::mainScreenSize();
    // This local rectangle hides the fixture's window of the same name within the test;
    // startScanner() still uses the fixture's.
    const QRect window = centred(size, 220);
    startScanner();
    // Both codes lie fully inside the window: the left one spans offsets 2 to 106 and the right
    // one 113 to 217 of 220, with a light gap of six pixels between them.
    camera->feed(picture(size, {{QStringLiteral("LEFT-1"), QRect(window.x() + 2, window.y() + 55, 105, 105)},
                                {QStringLiteral("RIGHT-2"), QRect(window.x() + 113, window.y() + 55, 105, 105)}}));
    ASSERT_EQ(results.size(), 1);
    // Which of the two the reader reports first is left open.
    EXPECT_TRUE(results.first() == QStringLiteral("LEFT-1") || results.first() == QStringLiteral("RIGHT-2"));

    // The callback itself gets only the first of what the camera saw.
    results.clear();
    ZHScanView* other = startScanner();
    other->captureOutputDidOutputMetadataObjects({QStringLiteral("first"), QStringLiteral("second")});
    // An empty delivery must add nothing and must not fail on a missing first element.
    other->captureOutputDidOutputMetadataObjects({});
    EXPECT_EQ(results, QStringList{QStringLiteral("first")});
}

// The camera and the scan-line timer stop when the view leaves the window, read or not.
TEST_F(ScannerTest, LeavingTheWindowStopsCameraAndTimer)
{
    const QSize size = rwa::Application::mainScreenSize();
    struct Case {
        const char* name;
        bool readFirst;
        bool inContainer;
        // Gets both widgets, so that each case can move either the scan view itself or the screen
        // around it.
        std::function<void(ZHScanView* scan, QWidget* container)> leave;
    };
    const QList<Case> cases = {
        {"taken off the window", false, false, [](ZHScanView* scan, QWidget*) { scan->setParent(nullptr); }},
        {"its screen taken off the window", false, true, [](ZHScanView*, QWidget* c) { c->setParent(nullptr); }},
        {"its screen moved into a detached view", false, true, [](ZHScanView*, QWidget* c) { c->setParent(new QWidget); }},
        {"taken off after a read", true, false, [](ZHScanView* scan, QWidget*) { scan->setParent(nullptr); }},
        {"its screen taken off after a read", true, true, [](ZHScanView*, QWidget* c) { c->setParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // Made on every pass, even when the scanner sits directly on the window, so that the
        // clean-up below is the same for all cases.
        auto* container = new QWidget(window.get());
        container->setGeometry(window->rect());
        container->show();
        ZHScanView* scan = startScanner(size, c.inContainer ? container : nullptr);
        QPointer<rwa::FrameFeedCamera> cam = camera;
        EXPECT_TRUE(scan->isTimerRunning());
        if (c.readFirst) {
            cam->feed(picture(size, {{QStringLiteral("READ"), centred(size, 180)}}));
            EXPECT_EQ(results.size(), 1);
            EXPECT_TRUE(scan->isTimerRunning()); // the line keeps moving on the window
        } else {
            EXPECT_TRUE(scan->isSessionRunning());
        }
        // Three ticks of virtual time must raise num() by exactly three. No time has passed since
        // the start, so the count begins at zero with or without a read.
        clock.advance(ZHScanView::kTickMs * 3);
        EXPECT_EQ(scan->num(), 3);

        c.leave(scan, container);
        EXPECT_FALSE(scan->isSessionRunning());
        EXPECT_FALSE(scan->isTimerRunning());
        EXPECT_FALSE(cam->isRunning());
        // After a read the camera is already stopped; leaving the window must not stop it a second
        // time.
        EXPECT_EQ(cam->stopCount(), 1);
        // Ten more ticks with an unchanged count show that the timer is really off, not merely
        // reported so.
        clock.advance(ZHScanView::kTickMs * 10);
        EXPECT_EQ(scan->num(), 3);
        EXPECT_FALSE(cam->feed(picture(size, {{QStringLiteral("LATE"), centred(size, 180)}})));
        EXPECT_EQ(results.size(), c.readFirst ? 1 : 0);

        // window() gives the topmost widget: the scan view itself, the container, or the new
        // detached parent. In the last two cases the container is deleted along with it, so the
        // guarded pointer is null and the second delete does nothing. When the scan view left
        // alone, the container is still on the window and is deleted here.
        QPointer<QWidget> containerAlive(container);
        delete scan->window();
        delete containerAlive.data();
    }
}

TEST_F(ScannerTest, MovingWithinTheWindowKeepsScanning)
{
    auto* first = new QWidget(window.get());
    auto* second = new QWidget(window.get());
    ZHScanView* scan = startScanner(rwa::Application::mainScreenSize(), first);
    scan->setParent(second);
    // QWidget::setParent() hides the widget, so it has to be shown again.
    scan->show();
    // The old parent is detached and deleted to show that the scan no longer depends on it.
    first->setParent(nullptr);
    delete first;
    EXPECT_TRUE(scan->isSessionRunning());
    EXPECT_TRUE(scan->isTimerRunning());
    // Freed with its window: the camera goes off too.
    QPointer<rwa::FrameFeedCamera> cam = camera;
    window.reset();
    EXPECT_TRUE(cam.isNull() || !cam->isRunning());
    // A tick left in the scheduler would later call into the deleted view.
    EXPECT_EQ(rwa::Scheduler::shared().pendingCount(), 0u);
}

TEST_F(ScannerTest, LayoutMasksAndScanLineOnA320By568View)
{
    ZHScanView* scan = startScanner(QSize(320, 568));
    // The window is 220 square and centred: (320 - 220) / 2 = 50 and (568 - 220) / 2 = 174. Its
    // bottom edge is therefore 394, the prompt hangs 20 below that, and the line starts half-way
    // down at 174 + 110 = 284.
    EXPECT_EQ(scan->codeIV()->geometry(), QRect(50, 174, 220, 220));
    EXPECT_EQ(scan->promptLabel()->text(), QStringLiteral("请把二维码置于扫描框内"));
    EXPECT_EQ(scan->promptLabel()->x(), 20);
    EXPECT_EQ(scan->promptLabel()->y(), 394 + 20);
    EXPECT_EQ(scan->promptLabel()->width(), 280);
    EXPECT_GT(scan->promptLabel()->height(), 0);
    EXPECT_EQ(scan->line()->geometry(), QRect(50, 284, 220, 3));
    ASSERT_NE(scan->preview(), nullptr);
    EXPECT_EQ(scan->preview()->geometry(), QRect(0, 0, 320, 568));

    const QList<QWidget*> masks = scan->masks();
    ASSERT_EQ(masks.size(), 4);
    EXPECT_EQ(masks[0]->geometry(), QRect(0, 0, 320, 174));    // top
    EXPECT_EQ(masks[1]->geometry(), QRect(0, 174, 50, 488));   // left
    EXPECT_EQ(masks[2]->geometry(), QRect(270, 174, 50, 488)); // right
    EXPECT_EQ(masks[3]->geometry(), QRect(50, 394, 220, 174)); // bottom

    // Stacking, back to front: preview, window frame, prompt, line, masks.
    const QObjectList kids = scan->children();
    auto at = [&](QObject* o) { return kids.indexOf(o); };
    EXPECT_LT(at(scan->preview()), at(scan->codeIV()));
    EXPECT_LT(at(scan->codeIV()), at(scan->promptLabel()));
    EXPECT_LT(at(scan->promptLabel()), at(scan->line()));
    EXPECT_LT(at(scan->line()), at(masks[0]));

    // The line steps 2 points every 20 ms: down to the window's bottom edge in 55 ticks,
    // then from 2 points below its top edge down to the middle in 54.
    struct Step {
        int ticks;
        int top;
    };
    // Ticks add up from row to row: 284 + 2 = 286, then 54 x 2 more reach 394. The next tick jumps
    // to 176, 53 more reach 282, and one more returns to 284. The last row shows that the round of
    // 109 ticks begins again.
    const Step steps[] = {{1, 286}, {54, 394}, {1, 176}, {53, 282}, {1, 284}, {1, 286}};
    for (const Step& s : steps) {
        clock.advance(qint64(s.ticks) * ZHScanView::kTickMs);
        EXPECT_EQ(scan->line()->y(), s.top) << "after " << s.ticks << " more ticks";
        EXPECT_EQ(scan->line()->geometry().size(), QSize(220, 3));
        EXPECT_EQ(scan->line()->x(), 50);
    }
}

TEST_F(ScannerTest, UnavailableCameraShowsTheAlertAndTheLineStillMoves)
{
    struct Case {
        const char* name;
        bool present;
        bool usable;
    };
    // A missing camera and a refused one must look the same to the user, so both go through
    // identical checks.
    const Case cases[] = {{"no camera", false, true}, {"camera refused", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameraPresent = c.present;
        cameraUsable = c.usable;
        ZHScanView* scan = startScanner();
        rwa::Alert* box = deviceAlert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->titleText(), QStringLiteral("提示"));
        EXPECT_EQ(rwa::tagOf(box), 10);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().first()->text(), QStringLiteral("确定"));
        EXPECT_FALSE(scan->isSessionRunning());
        // Without a camera there is neither preview nor mask, while the prompt and the moving line
        // remain.
        EXPECT_EQ(scan->preview(), nullptr);
        EXPECT_TRUE(scan->masks().isEmpty());
        EXPECT_TRUE(scan->promptLabel()->isVisible());
        EXPECT_TRUE(scan->isTimerRunning());
        // Compared with the position just read, so the check holds for any view height: five ticks
        // of 2 points make 10.
        const int before = scan->line()->y();
        clock.advance(ZHScanView::kTickMs * 5);
        EXPECT_EQ(scan->line()->y(), before + 10);
        // The alert has to go before the screenshot, where it could cover the prompt, and before
        // the next case searches for its own.
        delete box;
        // The white prompt stands on the camera's dark place, not on a white page.
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Clipped to the screenshot, because pixelColor() must not be asked for a point outside
        // the picture.
        const QRect prompt = scan->promptLabel()->geometry().intersected(shot.rect());
        ASSERT_FALSE(prompt.isEmpty());
        int bright = 0, dark = 0;
        for (int y = prompt.top(); y <= prompt.bottom(); ++y)
            for (int x = prompt.left(); x <= prompt.right(); ++x) {
                const QColor px = shot.pixelColor(x, y);
                // A pixel is bright if its weakest channel reaches 200 and dark if its strongest
                // stays within 60. The blended edges of the glyphs may count as neither.
                bright += std::min({px.red(), px.green(), px.blue()}) >= 200;
                dark += std::max({px.red(), px.green(), px.blue()}) <= 60;
            }
        EXPECT_GT(bright, 30) << "the prompt's glyphs";
        EXPECT_GT(dark, prompt.width() * prompt.height() / 2) << "the ground under the prompt";
        delete scan;
    }
}

// Needs no fixture: detection in a still picture is a static call without window, camera or clock.
TEST(ScannerPhoto, DetectsCodesInAPickedPhoto)
{
    const QSize size(600, 800);
    struct Case {
        const char* name;
        QImage photo;
        QStringList expected;
    };
    // A photo has no scan window, so the code near the bottom left corner must be found too. A
    // null picture gives an empty list, just like one without a code.
    const QList<Case> cases = {
        {"one code", picture(size, {{QStringLiteral("PHOTO-1"), QRect(150, 250, 300, 300)}}), {QStringLiteral("PHOTO-1")}},
        {"a code off centre", picture(size, {{QStringLiteral("CORNER"), QRect(10, 600, 180, 180)}}), {QStringLiteral("CORNER")}},
        {"no code", picture(size, {}, true), {}},
        {"no picture", QImage(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZHScanView::detectQRCodes(c.photo), c.expected);
    }
    // Unlike live scanning, a photo yields every code found. The order is not fixed, hence the
    // separate contains() checks.
    const QStringList two = ZHScanView::detectQRCodes(
        picture(size, {{QStringLiteral("TOP"), QRect(20, 20, 250, 250)}, {QStringLiteral("BOTTOM"), QRect(300, 500, 250, 250)}}));
    EXPECT_EQ(two.size(), 2);
    EXPECT_TRUE(two.contains(QStringLiteral("TOP")));
    EXPECT_TRUE(two.contains(QStringLiteral("BOTTOM")));
}
