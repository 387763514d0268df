// Looks a new member noticed: the guest screens' back items are black, the follow-up's
// round adviser photo has a smooth edge, the arrangement tab's segments stand where the
// confirmed tab's do, and texts mixed with icon glyphs keep the Simplified Chinese face.
// Real screens offscreen, drawn as the window draws them.
#include "tests/support/GuestFixture.h"

#include "features/account/MeansViewController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/MemberViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/AppFonts.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/RWUIFactory.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TabBarControllerBase.h"

#include <QAbstractButton>
#include <QImage>

using namespace rwa;
using namespace rwa::test;

namespace {

// The colours the widget shows where its glyph or text is drawn: the pixels that differ
// from the corner's background.
QList<QColor> inkOf(QWidget* w)
{
    const QImage img = w->window()->grab(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())).toImage();
    const QColor background = img.pixelColor(img.width() - 1, img.height() - 1);
    QList<QColor> ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != background) ink << img.pixelColor(x, y);
    return ink;
}

bool hasChineseFace(const QFont& f)
{
    return f.families().contains(QString::fromLatin1(kSimplifiedChineseFamily));
}

} // namespace

class GuestLooksTest : public GuestFixture {};

// The back items of the sex choice and of the guest browsing are drawn in black.
TEST_F(GuestLooksTest, TheGuestBackItemsAreBlack)
{
    TakeAimViewController* entry = openEntry();
    ASSERT_TRUE(entry);
    AimLookViewController* browsing = openBrowsing();
    ASSERT_TRUE(browsing);
    const struct {
        const char* screen;
        QPushButton* item;
    } items[] = {{"TakeAimViewController", entry->backBBI()}, {"AimLookViewController", browsing->backBBI()}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.screen);
        ASSERT_TRUE(i.item);
        EXPECT_EQ(i.item->objectName(), QStringLiteral("backBBI"));
        EXPECT_EQ(RWUIFactory::tint(i.item), QColor(Qt::black));
        EXPECT_TRUE(i.item->styleSheet().contains(QStringLiteral("color: #000000")));
        EXPECT_FALSE(i.item->styleSheet().contains(QStringLiteral("color: white")));
    }
}

class ScreenLooksTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
        AppState::shared()->AFNetWork = true;
    }
    // `screen` as the root of tab `index` of a five-tab bar, selected.
    void showInTabs(ViewController* screen, int index)
    {
        auto* tabs = new TabBarControllerBase();
        QList<ViewController*> roots;
        for (int i = 0; i < 5; ++i)
            roots << (i == index ? static_cast<ViewController*>(new NavigationController(screen)) : new ViewController());
        tabs->setViewControllers(roots);
        tabs->setSelectedIndex(index);
        window->setRootViewController(tabs);
        processEvents(3);
        clock.advance(1000);
        processEvents(3);
    }
};

// The arrangement tab's segments stand where the confirmed tab's do: 18 below the bar's 44.
TEST_F(ScreenLooksTest, TheArrangementSegmentsStandWhereTheConfirmedOnesDo)
{
    auto* arrange = new DatingArrangeController();
    showInTabs(arrange, 1);
    auto* arrangeSegment = arrange->view()->findChild<SegmentedControl*>(QStringLiteral("segmentTitle"));
    ASSERT_TRUE(arrangeSegment);
    const QPoint arrangeAt = arrangeSegment->mapTo(window.get(), QPoint(0, 0));
    auto* confirm = new DatingConfirmController();
    showInTabs(confirm, 2);
    auto* confirmSegment = confirm->view()->findChild<SegmentedControl*>(QStringLiteral("segment"));
    ASSERT_TRUE(confirmSegment);
    const QPoint confirmAt = confirmSegment->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(arrangeAt.y(), 62);
    EXPECT_EQ(arrangeAt, confirmAt);
}

// Texts drawn together with icon glyphs ask for the Simplified Chinese face too.
TEST_F(ScreenLooksTest, TextsWithGlyphsKeepTheChineseFace)
{
    auto* arrange = new DatingArrangeController();
    showInTabs(arrange, 1);
    auto* confirm = new DatingConfirmController();
    auto* form = new MeansViewController();
    const struct {
        const char* name;
        std::function<QWidget*()> find;
    } texts[] = {
        {"立即认证 (arrangement)", [&] { return arrange->view()->findChild<QWidget*>(QStringLiteral("verifyButton")); }},
        {"立即认证 (confirmed)",
         [&] {
             showInTabs(confirm, 2);
             return confirm->view()->findChild<QWidget*>(QStringLiteral("authButton"));
         }},
        {"♂ 男",
         [&] {
             window->setRootViewController(root = new ViewController());
             root->presentViewController(ATNavigationController::createAppNavigationController(form), false);
             processEvents(3);
             return form->view()->findChild<QWidget*>(QStringLiteral("man"));
         }},
        {"♀ 女", [&] { return form->view()->findChild<QWidget*>(QStringLiteral("woman")); }},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        QWidget* w = t.find();
        ASSERT_TRUE(w);
        EXPECT_TRUE(hasChineseFace(w->font())) << w->font().families().join(u',').toStdString();
        EXPECT_TRUE(w->font().families().contains(QStringLiteral("iconfont")));
    }
}

// The follow-up's round adviser photo is drawn with a smooth edge: between the photo and
// the page around it lie pixels of colours in between.
TEST_F(ScreenLooksTest, TheAdviserPhotoHasASmoothRoundEdge)
{
    const std::string reply =
        R"({"Status":true,"DatingAdviserID":"10005","displayName":"阿杰","DatingAdviserImg":"/photos/adviser.png","csTelephone":"400-820-5200"})";
    for (const char* method : {"GET", "POST"}) primary.on(method, v5("/Dating/GetMemberFollow"), dbl::Reply::json(reply));
    auto* follow = new MemberViewController();
    follow->setDatingNo(QStringLiteral("5301"));
    root->presentViewController(ATNavigationController::createAppNavigationController(follow), false);
    processEvents(3);
    clock.advance(1000);
    processEvents(3);
    // The photo comes with the follow-up's reply.
    waitFor([&] {
        processEvents(1);
        clock.flush();
        return follow->adviserPhoto() != nullptr;
    });
    RWImageView* photo = follow->adviserPhoto();
    ASSERT_TRUE(photo);
    QImage solid(120, 120, QImage::Format_RGB32);
    solid.fill(QColor(200, 0, 0));
    photo->setImage(QPixmap::fromImage(solid));
    processEvents(2);
    const QImage img = window->grab(QRect(photo->mapTo(window.get(), QPoint(0, 0)), photo->size())).toImage();
    const QColor page = img.pixelColor(0, 0);
    EXPECT_NE(page, QColor(200, 0, 0)) << "the corner is not cut round";
    int between = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c != page && c != QColor(200, 0, 0)) ++between;
        }
    EXPECT_GT(between, 60) << "the edge steps from the page to the photo with no colour in between";
}
