// Pictures decoded at the size they are shown at, off the main thread: the loader's
// sized loads against the service double on loopback, the image view and the photo
// page that ask for them, reused views that must not take a late answer, and bytes
// that are no (whole) JPEG.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <optional>

#include "foundation/ui/RWImageView.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ZoomingPhotoPage.h"
#include "servicedouble/ServiceDouble.h"
#include "tests/support/DecodeLog.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestEnv.h"

using namespace rwa;
using rwa::test::jpegBytes;

namespace {

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

class DisplaySizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        ASSERT_GT(service.start(), 0);
    }
    void TearDown() override { service.stop(); }

    QUrl url(const std::string& path) const { return QUrl(QString::fromStdString(service.root() + path)); }

    std::optional<QPixmap> loadAndWait(const QUrl& u, const DisplaySize& display)
    {
        std::optional<QPixmap> got;
        ImageLoader::shared().load(u, display, nullptr, [&](const QPixmap& pm) { got = pm; });
        test::waitFor([&] { return got.has_value(); }, 10000);
        return got;
    }

    dbl::ServiceDouble service;
};

} // namespace

namespace {

// The size a picture of `photo` pixels is decoded at for each box.
struct DecodedSizeCase {
    const char* name;
    DisplaySize display;
    QSize expected;
};

void expectDecodedSizes(const QSize& photo, std::initializer_list<DecodedSizeCase> cases)
{
    for (const DecodedSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageLoader::decodedSize(photo, c.display), c.expected);
    }
}

} // namespace

TEST(DisplaySize, DecodedSizeFitsTheBoxAndNeverGrowsThePicture)
{
    const QSize photo(640, 480);
    expectDecodedSizes(photo,
                       {
                           {"fit inside", {QSize(100, 100), Qt::KeepAspectRatio, 1}, QSize(100, 75)},
                           {"cover", {QSize(100, 100), Qt::KeepAspectRatioByExpanding, 1}, QSize(133, 100)},
                           {"stretch", {QSize(100, 100), Qt::IgnoreAspectRatio, 1}, QSize(100, 100)},
                           {"box larger than the picture", {QSize(1280, 1280), Qt::KeepAspectRatio, 2}, photo},
                           {"cover past the picture's height", {QSize(600, 600), Qt::KeepAspectRatioByExpanding, 1}, photo},
                           {"no box", {}, photo},
                           {"a width, any height", DisplaySize::ofWidth(100, 1), QSize(100, 75)},
                           {"a width past the picture's", DisplaySize::ofWidth(400, 2), photo},
                       });
    // A view's box: its points at its device pixel ratio.
    const DisplaySize retina = DisplaySize::of(QSizeF(187.5, 100), 2, Qt::KeepAspectRatio);
    EXPECT_EQ(retina.pixels, QSize(375, 200));
    EXPECT_TRUE(DisplaySize::of(QSizeF(0, 100), 1, Qt::KeepAspectRatio).isEmpty());
}

TEST(DisplaySize, ABoxThatAsksForItGrowsAPictureToTheSizeItIsDrawnAt)
{
    // For a view that draws the picture larger than it is: made at that size (rounded as
    // the view draws it) when decoded, so the view's paint scales nothing.
    const QSize photo(240, 320);
    expectDecodedSizes(
        photo, {
                   {"fit inside", {QSize(375, 375), Qt::KeepAspectRatio, 1, true}, QSize(281, 375)},
                   {"fit inside at twice the pixels", {QSize(750, 750), Qt::KeepAspectRatio, 2, true}, QSize(563, 750)},
                   {"cover", {QSize(375, 375), Qt::KeepAspectRatioByExpanding, 1, true}, QSize(375, 500)},
                   {"stretch", {QSize(300, 400), Qt::IgnoreAspectRatio, 1, true}, QSize(300, 400)},
                   {"a smaller box: made smaller, as without", {QSize(120, 120), Qt::KeepAspectRatio, 1, true}, QSize(90, 120)},
                   {"the same box without asking", {QSize(375, 375), Qt::KeepAspectRatio, 1, false}, photo},
               });
    // Decoded so, smoothed from the pixels a pixmap keeps: what the view's paint would draw.
    const QByteArray bytes = QByteArray::fromStdString(jpegBytes(240, 320));
    const DisplaySize box{QSize(375, 375), Qt::KeepAspectRatio, 1, true};
    const QImage decoded = ImageLoader::decode(bytes, box);
    const QImage painted = QPixmap::fromImage(QImage::fromData(bytes))
                               .scaled(QSize(281, 375), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .toImage();
    EXPECT_EQ(decoded, painted);
}

// With the real clock the scheduler's workers decode: never the main thread, which only
// receives the finished picture at the size asked for.
TEST_F(DisplaySizeTest, DecodesOffTheMainThreadAtTheSizeShown)
{
    ASSERT_FALSE(Scheduler::shared().isVirtual());
    service.serveFile("/img/photo.jpg", "image/jpeg", jpegBytes(640, 480));
    test::DecodeLog watch;

    const DisplaySize box{QSize(200, 200), Qt::KeepAspectRatio, 2};
    auto sized = loadAndWait(url("/img/photo.jpg"), box);
    ASSERT_TRUE(sized.has_value());
    ASSERT_FALSE(sized->isNull());
    EXPECT_EQ(sized->size(), QSize(200, 150));
    EXPECT_DOUBLE_EQ(sized->devicePixelRatio(), 2.0);
    EXPECT_EQ(sized->deviceIndependentSize(), QSizeF(100, 75));
    const QImage pixels = sized->toImage();
    EXPECT_TRUE(near(pixels.pixelColor(20, 75), Qt::red));
    EXPECT_TRUE(near(pixels.pixelColor(180, 75), Qt::blue));
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url("/img/photo.jpg"), box).isNull());
    EXPECT_TRUE(ImageLoader::shared().cachedImage(url("/img/photo.jpg")).isNull()) << "only the size asked for is kept";
    // The picture's own size comes with it, from the memory cache too.
    std::optional<QSize> own;
    ImageLoader::shared().load(url("/img/photo.jpg"), box, nullptr, [&](const QPixmap&, const QSize& size) { own = size; });
    ASSERT_TRUE(test::waitFor([&] { return own.has_value(); }));
    EXPECT_EQ(*own, QSize(640, 480));

    // The picture as it is, for a caller with no box: from the disk cache, decoded once more.
    auto full = loadAndWait(url("/img/photo.jpg"), DisplaySize());
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), QSize(640, 480));
    EXPECT_DOUBLE_EQ(full->devicePixelRatio(), 1.0);
    EXPECT_EQ(service.requestsTo("/img/photo.jpg").size(), 1u);

    EXPECT_EQ(watch.sizes(), (QList<QSize>{QSize(200, 150), QSize(640, 480)}));
    const QList<QThread*> threads = watch.threads();
    ASSERT_EQ(threads.size(), 2);
    for (QThread* t : threads) EXPECT_NE(t, QCoreApplication::instance()->thread()) << "decoded on the main thread";
}

TEST_F(DisplaySizeTest, CorruptAndTruncatedJpegsEndInAnAnswerNotACrash)
{
    const std::string whole = jpegBytes(640, 480);
    service.serveFile("/img/truncated.jpg", "image/jpeg", whole.substr(0, whole.size() / 3));
    std::string scrambled = whole;
    for (size_t i = 200; i < scrambled.size(); i += 7) scrambled[i] = char(scrambled[i] ^ 0x5a);
    service.serveFile("/img/scrambled.jpg", "image/jpeg", scrambled);
    service.serveFile("/img/header-only.jpg", "image/jpeg", whole.substr(0, 40));
    service.serveFile("/img/not-a-jpeg.jpg", "image/jpeg", std::string("\xff\xd8\xff\xe0 this is no picture", 24));

    const DisplaySize box{QSize(120, 120), Qt::KeepAspectRatioByExpanding, 1};
    for (const char* path : {"/img/truncated.jpg", "/img/scrambled.jpg", "/img/header-only.jpg", "/img/not-a-jpeg.jpg"}) {
        SCOPED_TRACE(path);
        auto got = loadAndWait(url(path), box);
        ASSERT_TRUE(got.has_value()) << "every load is answered";
        // A JPEG cut short decodes what it has (the rest grey), at the size asked for;
        // bytes that are no picture give the null pixmap of a failed load.
        if (!got->isNull()) EXPECT_EQ(got->size(), QSize(160, 120));
    }
    EXPECT_TRUE(loadAndWait(url("/img/not-a-jpeg.jpg"), box)->isNull());
    EXPECT_TRUE(loadAndWait(url("/img/header-only.jpg"), box)->isNull());
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0);
}

// An image view asks for its own frame in device pixels, for its content mode, and asks
// again once a new size has held.
TEST_F(DisplaySizeTest, ImageViewGetsThePictureDecodedForItsFrame)
{
    service.serveFile("/img/face.jpg", "image/jpeg", jpegBytes(640, 480));
    VirtualClock clock;
    RWImageView view(QRect(0, 0, 90, 90));
    view.setContentMode(RWImageView::ScaleAspectFill);
    view.show();
    view.setImageWithURL(url("/img/face.jpg"));
    ASSERT_TRUE(test::waitFor([&] { return !view.image().isNull(); }, 10000));
    EXPECT_EQ(view.image().size(), QSize(120, 90));
    EXPECT_EQ(view.imageRect(), QRectF(-15, 0, 120, 90));

    // A row filled again with the same picture keeps it (no new request, no new pixmap).
    const qint64 shown = view.image().cacheKey();
    view.setImageWithURL(url("/img/face.jpg"));
    EXPECT_EQ(view.image().cacheKey(), shown);

    view.resize(200, 100);
    view.setContentMode(RWImageView::ScaleAspectFit);
    clock.advance(RWImageView::kRefitDelayMs - 1);
    EXPECT_EQ(view.image().cacheKey(), shown) << "the picture waits for the size to hold";
    clock.advance(1);
    ASSERT_TRUE(test::waitFor([&] { return view.image().size() == QSize(133, 100); }, 10000));
    EXPECT_EQ(service.requestsTo("/img/face.jpg").size(), 1u);
}

// A view reused for another picture while the first is still on its way: the first,
// coming late, never lands in it - neither another URL nor the same URL at an earlier size.
TEST_F(DisplaySizeTest, LateAnswersNeverLandInAReusedView)
{
    dbl::Reply slow = dbl::Reply::text(jpegBytes(640, 480), "image/jpeg");
    slow.hang = true;
    service.on("GET", "/img/slow.jpg", slow);
    service.serveFile("/img/next.jpg", "image/jpeg", jpegBytes(300, 300));
    VirtualClock clock;

    RWImageView view(QRect(0, 0, 100, 100));
    view.setContentMode(RWImageView::ScaleAspectFit);
    view.setImageWithURL(url("/img/slow.jpg"));
    ASSERT_TRUE(test::waitFor([&] { return service.requestsTo("/img/slow.jpg").size() == 1; }));
    view.setImageWithURL(url("/img/next.jpg"));
    ASSERT_TRUE(test::waitFor([&] { return view.image().size() == QSize(100, 100); }, 10000));
    const qint64 next = view.image().cacheKey();

    service.releaseHung();
    ASSERT_TRUE(test::waitFor([&] { return ImageLoader::shared().pendingCount() == 0; }, 10000));
    clock.flush();
    test::processEvents();
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url("/img/slow.jpg"), view.displaySize()).isNull())
        << "the late picture arrived (and is kept for later)";
    EXPECT_EQ(view.image().cacheKey(), next) << "a late answer landed in the reused view";

    // The same URL asked for at a new size: the answer for the old size, coming after
    // the new one, does not replace it.
    service.serveFile("/img/grow.jpg", "image/jpeg", jpegBytes(300, 300));
    const DisplaySize big = RWImageView::displaySizeFor(QSizeF(80, 80), 1, RWImageView::ScaleAspectFit);
    ASSERT_FALSE(loadAndWait(url("/img/grow.jpg"), big)->isNull());
    ImageLoader::shared().clearDiskCache();
    service.on("GET", "/img/grow.jpg", slow);
    RWImageView grown(QRect(0, 0, 50, 50));
    grown.setContentMode(RWImageView::ScaleAspectFit);
    grown.show();
    grown.setImageWithURL(url("/img/grow.jpg"));
    ASSERT_TRUE(test::waitFor([&] { return service.requestsTo("/img/grow.jpg").size() == 2; }));
    grown.resize(80, 80);
    clock.advance(RWImageView::kRefitDelayMs);
    ASSERT_EQ(grown.image().size(), QSize(80, 80)) << "the new size's picture, from the memory cache";
    const qint64 grownKey = grown.image().cacheKey();
    service.releaseHung();
    ASSERT_TRUE(test::waitFor([&] { return ImageLoader::shared().pendingCount() == 0; }, 10000));
    clock.flush();
    test::processEvents();
    EXPECT_FALSE(
        ImageLoader::shared()
            .cachedImage(url("/img/grow.jpg"), RWImageView::displaySizeFor(QSizeF(50, 50), 1, RWImageView::ScaleAspectFit))
            .isNull())
        << "the old size's picture arrived";
    EXPECT_EQ(grown.image().cacheKey(), grownKey) << "the old size's late answer landed";
}

// The photo viewer's page fits the picture to the page, and takes it at its own size
// once zoomed in past that.
TEST_F(DisplaySizeTest, PhotoPageFitsThenZoomedInTakesThePictureAtItsOwnSize)
{
    service.serveFile("/img/big.jpg", "image/jpeg", jpegBytes(640, 480));
    VirtualClock clock;
    ZoomingPhotoPage page;
    page.resize(320, 400);
    page.setImageUrl(url("/img/big.jpg"));
    ASSERT_TRUE(test::waitFor([&] { return page.hasLoadedImage(); }, 10000));
    EXPECT_EQ(page.image().size(), QSize(320, 240));
    const QRectF fitted = page.imageRect();
    EXPECT_EQ(fitted, QRectF(0, 80, 320, 240));

    page.setZoomScale(2.0);
    ASSERT_TRUE(test::waitFor([&] { return page.image().size() == QSize(640, 480); }, 10000));
    EXPECT_DOUBLE_EQ(page.zoomScale(), 2.0);
    EXPECT_EQ(page.imageRect().size(), fitted.size() * 2) << "the swap keeps where the picture is drawn";
    EXPECT_EQ(service.requestsTo("/img/big.jpg").size(), 1u);
}
