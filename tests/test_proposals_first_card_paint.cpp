// The proposals screen's first card as it paints: its photo page draws the placeholder and
// the photo made at the size it draws them (the placeholder ahead on a worker, the photo
// by the loader's decoding step), scales nothing as it paints, and shows the same pixels
// as a paint that scaled them. The real client against the service double on loopback,
// the real screen offscreen, the virtual clock.
#include "tests/support/SignedInMember.h"
#include "tests/support/ApiTestFixture.h"

#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/dating/DatingController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/TextWarmUp.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "tests/support/DecodeLog.h"
#include "tests/support/Pictures.h"

#include <QThreadPool>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

using namespace rwa;
using namespace rwa::test;

namespace {

struct PaintScaling {
    QString view;
    QSize from, to;
};

class FirstCardPaintTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        signInVerifiedMember(10000);
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        RWImageView::setPaintScaleWatch([this](const RWImageView* v, const QSize& from, const QSize& to) {
            scalings.append({v->objectName(), from, to});
        });
    }

    void TearDown() override
    {
        RWImageView::setPaintScaleWatch({});
        ApiFixture::TearDown();
    }

    void scriptMember(const QString& photoPath)
    {
        const QJsonObject member{
            {"MatchID", "880001"},   {"ToIDNo", 20001},     {"displayName", "会员1"}, {"birthday", 25},
            {"DayInfo", "12月14日"}, {"AllDatingCount", 1}, {"MatchCount", 1},        {"MemberPhotoPaths", photoPath}};
        const QJsonObject reply{{"Status", true}, {"csTelephone", "400-000-0000"}, {"dating", QJsonArray{member}}};
        primary.on("GET", v5("/Dating/MemberDatingJson"),
                   dbl::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString()));
    }

    QList<PaintScaling> scalings;
};

QString describe(const QList<PaintScaling>& list)
{
    QStringList out;
    for (const PaintScaling& s : list)
        out << QStringLiteral("%1 %2x%3 -> %4x%5")
                   .arg(s.view)
                   .arg(s.from.width())
                   .arg(s.from.height())
                   .arg(s.to.width())
                   .arg(s.to.height());
    return out.join(QStringLiteral("; "));
}

// What a paint scaling `picture` to `size` draws (smoothed, from the pixels a pixmap keeps).
QImage scaledAsPainted(const QPixmap& picture, const QSize& size)
{
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(FirstCardPaintTest, ThePhotoPageDrawsPicturesMadeAtItsSizeWithoutScalingThemAsItPaints)
{
    const std::string photo = jpegBytes(240, 320);
    primary.serveFile("/img/p/m1_1.jpg", "image/jpeg", photo);
    const QString placeholder = MemberCard::Config::forHost(MemberCard::Host::Proposals).placeholder;
    const struct {
        const char* name;
        QString path;    // the member's photo
        QPixmap picture; // what the page shows, as it is
    } cases[] = {
        {"a photo smaller than the page", QStringLiteral("/p/m1_1.jpg"),
         QPixmap::fromImage(QImage::fromData(QByteArray::fromStdString(photo)))},
        {"a photo that does not come: the placeholder stays", QStringLiteral("/p/missing.jpg"), Bundle::image(placeholder)},
    };
    // Asked for ahead, as while the launch screen shows.
    DatingController::prefetchPictures();
    // The launch screen shows for a while: the decoding asked for has its time on the
    // workers (a picture still queued behind busy workers is decoded where it is needed).
    ASSERT_TRUE(waitFor([] { return Scheduler::workers()->activeThreadCount() == 0; }, 8000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.picture.isNull());
        scriptMember(c.path);
        scalings.clear();
        DecodeLog decodes;
        const int decodedOnCall = Bundle::decodesOnCall();
        auto* dating = new DatingController();
        window->setRootViewController(new NavigationController(dating));
        ASSERT_TRUE(waitFor([&] { return !dating->loadingCover(); }, 8000));
        ASSERT_TRUE(waitFor([&] { return ImageLoader::shared().pendingCount() == 0; }, 8000));
        processEvents();

        RWImageView* page = nullptr;
        for (RWImageView* v : dating->card()->pager()->visibleImageViews())
            if (tagOf(v) == PhotoPager::kFirstPageTag) page = v;
        ASSERT_NE(page, nullptr);
        // The page's picture is made at the size it draws it, so the window's paint
        // (the card's first) scales nothing on the main thread.
        const QRect drawn = page->imageRect().toRect();
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_NE(drawn.size(), c.picture.size()) << "the case draws its picture at another size";
        EXPECT_EQ(page->image().size(), drawn.size());
        const QImage shown = window->grab().toImage();
        EXPECT_TRUE(scalings.isEmpty()) << "scaled as painted: " << describe(scalings).toStdString();
        EXPECT_EQ(Bundle::decodesOnCall(), decodedOnCall) << "the placeholder was made on the main thread";
        if (c.path.contains(QLatin1String("m1_1"))) EXPECT_TRUE(decodes.sizes().contains(drawn.size()));

        // The same pixels as the paint that scaled the picture as it is.
        const QImage expected = scaledAsPainted(c.picture, drawn.size());
        const QImage onScreen = page->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(drawn);
        EXPECT_EQ(onScreen, expected);
        EXPECT_FALSE(shown.isNull());
        window->setRootViewController(new ViewController());
        processEvents();
    }
}

// The card's texts are drawn off screen while the cover still hides the card, a turn
// apart from the paint that shows them: that paint finds their glyphs made.
TEST_F(FirstCardPaintTest, TheCardsTextsAreDrawnAheadWhileTheCoverStillHidesIt)
{
    scriptMember(QStringLiteral("/p/missing.jpg"));
    struct Drawn {
        QFont font;
        QString text;
        bool covered;
    };
    QList<Drawn> drawn;
    QPointer<DatingController> dating = new DatingController();
    TextWarmUp::setDrawWatch([&drawn, &dating](const QFont& font, const QString& text) {
        drawn.append({font, text, dating && dating->loadingCover()});
    });
    window->setRootViewController(new NavigationController(dating));
    ASSERT_TRUE(waitFor([&] { return !dating->loadingCover(); }, 8000));
    TextWarmUp::setDrawWatch({});

    const QLabel* name = dating->webView()->findChild<QLabel*>(QStringLiteral("nameLabel"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->text().startsWith(QStringLiteral("会员1 · 25岁")));
    bool nameDrawn = false;
    for (const Drawn& d : drawn)
        if (d.font == name->font() && d.text.contains(name->text())) nameDrawn = d.covered;
    EXPECT_TRUE(nameDrawn) << "the name line was not drawn ahead under the cover";
    window->setRootViewController(new ViewController());
    processEvents();
}

} // namespace
