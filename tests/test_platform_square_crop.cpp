// The picker's square crop: the picture lies under a square as wide as the window,
// covering it; a drag moves it and the wheel zooms it, never so far that the square
// shows anything but the picture; "选取" hands over the part under the square, "取消" and
// Escape hand over nothing. Without a display the picker keeps the middle square.
#include <gtest/gtest.h>

#include "platform/core/Scheduler.h"
#include "platform/kits/ImagePickerKit.h"
#include "platform/kits/SquareCropView.h"
#include "platform/views/Window.h"
#include "tests/support/UserInput.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace rwa;
using namespace rwa::test;

namespace {

// A portrait of 600 x 800 pixels whose every row has a colour of its own, so that the
// rows a crop kept can be read back from its pixels.
QImage rowsPicture()
{
    QImage picture(600, 800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb c = qRgb(y % 256, (y / 256) * 60, 128);
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, x < 300 ? c : qRgb(y % 256, (y / 256) * 60, 20));
    }
    return picture;
}

// A drag on the window from `from` by `by`, as a member's mouse makes it.
void userDrag(QWidget* anyWidget, QPoint from, QPoint by)
{
    QWindow* w = windowOf(anyWidget);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(w, from + by * i / 4);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
}

struct CropInWindow {
    Window window;
    std::optional<QImage> kept; // set once the crop answers; null image: cancelled
    QPointer<SquareCropView> crop;

    explicit CropInWindow(const QImage& picture)
    {
        window.show();
        crop = SquareCropView::show(&window, picture, [this](const QImage& image) { kept = image; });
    }
};

} // namespace

TEST(SquareCrop, TheSquareHoldsTheMiddleFirstAndFollowsADragAndTheWheel)
{
    const QImage picture = rowsPicture();
    CropInWindow f(picture);
    ASSERT_TRUE(f.crop);
    EXPECT_EQ(f.crop->geometry(), f.window.rect());
    EXPECT_EQ(f.crop->square(), QRectF(0, (667 - 375) / 2.0, 375, 375));
    // Covering the square, the picture's width fits it: 600 pixels a side, in the middle.
    EXPECT_EQ(f.crop->cropRect(), QRect(0, 100, 600, 600));

    // Dragged up 50 points (80 pixels at this scale), the square holds lower rows.
    const QPoint middle = f.crop->square().center().toPoint();
    userDrag(f.crop, middle, QPoint(0, -50));
    EXPECT_EQ(f.crop->cropRect(), QRect(0, 180, 600, 600));
    // Dragged far down or sideways, the picture still covers the square: no corner of it
    // shows the black around the picture.
    userDrag(f.crop, middle, QPoint(120, 400));
    EXPECT_EQ(f.crop->cropRect(), QRect(0, 0, 600, 600));
    const QImage shown = f.crop->grab().toImage();
    const QRect sq = f.crop->square().toRect().adjusted(2, 2, -3, -3);
    for (const QPoint corner : {sq.topLeft(), sq.topRight(), sq.bottomLeft(), sq.bottomRight()})
        EXPECT_NE(QColor(shown.pixel(corner)), QColor(Qt::black)) << corner.x() << "," << corner.y();

    // The wheel zooms in about the pointer: a smaller part, still inside the picture.
    userWheel(f.crop, QPoint(0, 120 * 4), f.crop->square().center().toPoint());
    const QRect zoomed = f.crop->cropRect();
    EXPECT_LT(zoomed.width(), 600);
    EXPECT_EQ(zoomed.width(), zoomed.height());
    EXPECT_TRUE(picture.rect().contains(zoomed));
    // And never out past covering the square.
    userWheel(f.crop, QPoint(0, -120 * 30), f.crop->square().center().toPoint());
    EXPECT_EQ(f.crop->cropRect().width(), 600);

    userDrag(f.crop, middle, QPoint(0, -50));
    const QRect chosen = f.crop->cropRect();
    userClick(f.crop->chooseButton());
    ASSERT_TRUE(f.kept.has_value());
    EXPECT_EQ(*f.kept, picture.copy(chosen)) << "the part under the square, at the picture's resolution";
    EXPECT_EQ(f.kept->size(), QSize(600, 600));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f.crop) << "the crop is gone";
}

TEST(SquareCrop, CancelAndEscapeHandOverNothing)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "取消");
        CropInWindow f(rowsPicture());
        ASSERT_TRUE(f.crop);
        if (byEscape) QTest::keyClick(windowOf(&f.window), Qt::Key_Escape);
        else userClick(f.crop->cancelButton());
        ASSERT_TRUE(f.kept.has_value());
        EXPECT_TRUE(f.kept->isNull());
        EXPECT_FALSE(f.crop && f.crop->isVisible());
    }
}

// Offscreen no one chooses: with editing allowed the sample picture's middle square comes.
TEST(SquareCrop, WithoutADisplayThePickerKeepsTheMiddleSquare)
{
    VirtualClock clock;
    LocalImagePickerKit kit;
    ASSERT_FALSE(LocalImagePickerKit::hasDisplay());
    std::optional<ImagePickerKit::Result> got;
    ASSERT_TRUE(kit.pick(
        ImagePickerKit::Source::PhotoLibrary, nullptr, nullptr, [&got](const ImagePickerKit::Result& r) { got = r; },
        ImagePickerKit::Editing::SquareCrop));
    clock.flush();
    ASSERT_TRUE(got.has_value());
    ASSERT_FALSE(got->cancelled);
    const QImage sample = LocalImagePickerKit::samplePicture(0);
    EXPECT_EQ(got->image, sample.copy(0, 100, 600, 600));
    EXPECT_EQ(LocalImagePickerKit::middleSquare(QImage(300, 200, QImage::Format_RGB32)).size(), QSize(200, 200));
}
