// The QR-code reader closes its camera and its scan line with it, whichever way it
// closes: a code from the camera, a photo with a code, or back without one.
#include "tests/support/QrPictures.h"
#include "tests/support/ReaderFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include "features/account/BarcodeViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/kits/CameraDriver.h"
#include "platform/kits/ImagePickerKitDriver.h"
#include "platform/views/Window.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace rwa;

using ReaderCloseTest = test::ReaderFixture;

// Opens the reader three times and leaves it by a scanned frame, a picked photo and the back
// action. After each way out the camera and the scan line must have stopped while the closing
// slide is still to come. The passes share the opener, the result list and the virtual clock, so
// the list is cleared first and the slide is played out last.
TEST_F(ReaderCloseTest, EveryWayOutStopsTheCameraAndTheScanLineAtOnce)
{
    enum class Way { Camera, Photo, Back };
    for (Way way : {Way::Camera, Way::Photo, Way::Back}) {
        SCOPED_TRACE(int(way));
        results.clear();
        BarcodeViewController* reader = present();
        // Guarded pointers become null when their object is deleted, so the checks below accept a
        // stopped object as well as one that has gone.
        QPointer<ZHScanView> scan = reader->scanView();
        ASSERT_TRUE(scan);
        QPointer<FrameFeedCamera> camera = test::kits().camera.lastCamera();
        ASSERT_TRUE(camera);
        ASSERT_TRUE(camera->isRunning());
        ASSERT_TRUE(scan->isTimerRunning());
        const int stops = camera->stopCount();
        switch (way) {
        case Way::Camera:
            ASSERT_TRUE(camera->feed(test::pictureWithCode(Application::mainScreenSize(), QStringLiteral("INV-7"))));
            break;
        case Way::Photo:
            picker.scriptPick(test::pictureWithCode(QSize(400, 400), QStringLiteral("INV-8")));
            rwa::test::userClick(reader->rightItem());
            clock.flush();
            break;
        case Way::Back:
            reader->goBackAction();
            break;
        }
        test::processEvents(2);
        // Before the closing slide has even run.
        EXPECT_FALSE(camera && camera->isRunning());
        EXPECT_TRUE(!scan || !scan->isTimerRunning());
        if (camera) EXPECT_GT(camera->stopCount(), stops);
        // Going back reports nothing; the other ways report their code exactly once.
        EXPECT_EQ(results.size(), way == Way::Back ? 0 : 1);
        clock.advance(1000);
        EXPECT_EQ(opener->presentedViewController(), nullptr);
    }
}
