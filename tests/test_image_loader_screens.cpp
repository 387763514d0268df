// The screens whose picture sets their own layout or fills a small frame take it decoded
// for the frame it is drawn in, never at the picture's full size: the restaurant's main
// picture, the information strip, the push banner's round avatar and the launch
// advertisement. Each against the service double on loopback serving a photo larger
// than any of those frames; the layout the picture's shape gives stays as it was.
#include "tests/support/ConfirmedFixture.h"

#include "app/RWAGuideViewController.h"
#include "features/activities/PVScrollCell.h"
#include "features/dating/RestDetailCell.h"
#include "features/dating/RestDetailController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Reachability.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "tests/support/DecodeLog.h"
#include "tests/support/Pictures.h"

#include <QFile>
#include <cmath>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// Wider and taller than every frame below, of a shape whose height at the screen's width
// is not whole (375 * 1000 / 1280 = 292.97): a height taken from the decoded picture
// instead of the picture's own size comes out a pixel short.
const QSize kPhoto(1280, 1000);
const double kScreenWidth = 375;

class ScreenPicturesTest : public ConfirmedFixture {
protected:
    void SetUp() override
    {
        ConfirmedFixture::SetUp();
        Application::setMainScreenSize({375, 667});
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        primary.serveFile("/img/photo.jpg", "image/jpeg", jpegBytes(kPhoto.width(), kPhoto.height()));
    }
    void TearDown() override
    {
        Application::setMainScreenSize({});
        ConfirmedFixture::TearDown();
    }

    QString photoUrl() const { return AppState::shared()->imgdomain + QStringLiteral("/photo.jpg"); }

    // Waits until the photo was asked for and every load has ended.
    bool photoSettled()
    {
        return waitFor(
            [&] {
                drain(1);
                return !primary.requestsTo("/img/photo.jpg").empty() && ImageLoader::shared().pendingCount() == 0;
            },
            10000);
    }

    // Nothing was decoded at the photo's full size, and something was decoded.
    static ::testing::AssertionResult noFullSizeDecode(DecodeLog& log)
    {
        const QList<QSize> sizes = log.sizes();
        if (sizes.isEmpty()) return ::testing::AssertionFailure() << "nothing was decoded";
        for (const QSize& s : sizes)
            if (s.width() >= kPhoto.width() || s.height() >= kPhoto.height())
                return ::testing::AssertionFailure() << "decoded at " << s.width() << "x" << s.height();
        return ::testing::AssertionSuccess();
    }

    // The view shows the photo decoded for its frame now: no scaling when it is drawn.
    static ::testing::AssertionResult showsThePhotoForItsFrame(RWImageView* view)
    {
        const DisplaySize frame = view->displaySize();
        if (frame.isEmpty()) return ::testing::AssertionFailure() << "the view has no frame";
        const QSize expected = ImageLoader::decodedSize(kPhoto, frame);
        const QSize shown = view->image().size();
        if (shown != expected)
            return ::testing::AssertionFailure() << "shows " << shown.width() << "x" << shown.height() << ", its frame takes "
                                                 << expected.width() << "x" << expected.height();
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(ScreenPicturesTest, RestaurantPictureIsDecodedForItsFrameAndKeepsItsHeight)
{
    const QJsonObject service{{"ID", "7"}, {"MerchantName", "望江阁"}, {"Picture", "/photo.jpg"}, {"Address", "某路 1 号"}};
    primary.on("GET", v5("/Dating/GetServiceMerchant"),
               Reply::json(jsonText(QJsonObject{{"success", "1"}, {"service", service}, {"PicMin", QJsonArray()}})));
    DecodeLog log;
    auto* shop = new RestDetailController();
    shop->ID = QStringLiteral("7");
    pushOnStack(shop);
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return shop->imageview() != nullptr;
    }));
    ASSERT_TRUE(photoSettled());

    RWImageView* picture = shop->imageview();
    EXPECT_EQ(picture->height(), int(kPhoto.height() * kScreenWidth / kPhoto.width())) << "the height the photo's shape gives";
    EXPECT_TRUE(showsThePhotoForItsFrame(picture));
    EXPECT_TRUE(noFullSizeDecode(log));
    EXPECT_EQ(primary.requestsTo("/img/photo.jpg").size(), 1u) << "the second size comes from the disk cache";
}

TEST_F(ScreenPicturesTest, InformationStripTakesItsHeightFromThePhotoDecodedAtItsWidth)
{
    DecodeLog log;
    PVScrollCell strip;
    bool built = false;
    strip.refreshUI({QStringLiteral("/photo.jpg")}, [&] { built = true; });
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return built;
    }));
    ASSERT_TRUE(photoSettled());

    EXPECT_DOUBLE_EQ(strip.viewHeight(), kPhoto.height() * kScreenWidth / kPhoto.width()) << "the height the photo's shape gives";
    EXPECT_EQ(strip.size().height(), std::lround(strip.viewHeight()));
    const QList<RWImageView*> views = strip.pictureViews();
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(showsThePhotoForItsFrame(views.front()));
    EXPECT_TRUE(noFullSizeDecode(log));
}

TEST_F(ScreenPicturesTest, PushBannerAvatarIsDecodedForItsCircle)
{
    DecodeLog log;
    Alert carrier;
    carrier.showMessage2(QStringLiteral("小美给你发来一条消息"), nullptr, photoUrl(), 0);
    ASSERT_NE(carrier.showview(), nullptr);
    ASSERT_TRUE(photoSettled());
    QWidget* avatar = findView(carrier.showview(), QStringLiteral("avatarImageView"));
    ASSERT_NE(avatar, nullptr);
    const QSize circle = avatar->size() * avatar->devicePixelRatioF();
    EXPECT_EQ(log.sizes(), QList<QSize>{circle});
    // The photo fills the circle: red on its left, blue on its right.
    const QImage drawn = avatar->grab().toImage();
    EXPECT_GT(drawn.pixelColor(drawn.width() / 4, drawn.height() / 2).red(), 180);
    EXPECT_GT(drawn.pixelColor(drawn.width() * 3 / 4, drawn.height() / 2).blue(), 180);
}

TEST_F(ScreenPicturesTest, LaunchAdvertisementIsDecodedForTheScreen)
{
    QFile::remove(RWataQiDongTu::databasePath());
    kits().reachability.setStatus(Reachability::ReachableViaWiFi);
    primary.on("GET", "/v5/AppSetting/AppFlashAd", Reply::json(R"({"Status":true,"Message":"","AdImg":"/photo.jpg"})"));
    DecodeLog log;
    auto* guide = new RWAGuideViewController();
    window->setRootViewController(guide);
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return guide->advertisementShown();
    }));
    ASSERT_TRUE(photoSettled());

    EXPECT_EQ(guide->qidongtuImage()->size(), QSize(375, 667));
    EXPECT_TRUE(showsThePhotoForItsFrame(guide->qidongtuImage()));
    EXPECT_TRUE(noFullSizeDecode(log));
}
