// The paged scroll view and the zoomable photo page on real widgets offscreen:
// drags and flicks snap to pages on the virtual clock, a pager that recycles its
// pages keeps at most two, pictures come through the real ImageLoader from the
// service double on loopback, a failed picture offers a reload that works.
#include "platform/views/PagedScrollView.h"
#include "platform/views/ZoomingPhotoPage.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "servicedouble/ServiceDouble.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QBuffer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace rwa;
using rwa::test::pngBytes;

namespace {

constexpr int kW = 375;
constexpr int kH = 579; // 667 - 88

// Five pages in a pager that is a child of the window, so freeing the window frees the pager as
// well. The clock is declared first and therefore destroyed last, after the widgets that run on
// it.
class PagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        window = std::make_unique<QWidget>();
        window->resize(kW, 667);
        pager = new PagedScrollView(window.get());
        pager->setGeometry(0, 44, kW, kH);
        // 5 * 375 = 1875 wide: pages 0 to 4, with the last one starting at offset 1500.
        pager->setContentSize(QSize(kW * 5, 0));
        window->show();
    }
    // A finger stroke on the window from (fromX, 300): `steps` moves of `dx` every
    // `stepMs`; whichever view lies under the press point takes it.
    void drag(int fromX, int dx, int steps, int stepMs)
    {
        QWindow* handle = test::windowOf(window.get());
        QPoint p(fromX, 300);
        QTest::mousePress(handle, Qt::LeftButton, {}, p);
        for (int i = 0; i < steps; ++i) {
            // Time passes before each move, so a stroke's speed is dx over stepMs: -15 every 16 ms
            // is about 0.94 px/ms, a flick, while -20 every 60 ms is 0.33 px/ms, a slow drag.
            clock.advance(stepMs);
            p.rx() += dx;
            QTest::mouseMove(handle, p);
        }
        // No time passes between the last move and the release, so the stroke ends at its moving
        // speed and not at rest.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
    }

    VirtualClock clock;
    std::unique_ptr<QWidget> window;
    PagedScrollView* pager = nullptr;
};

TEST_F(PagerTest, ReleasesSnapToAPage)
{
    struct Case {
        const char* name;
        int startPage;
        int dx;
        int steps;
        int stepMs;
        int endPage;
    };
    // Half a page is 187.5 px. Slowly, 15 * 10 = 150 px falls back and 12 * 20 = 240 px moves on;
    // a flick of only 5 * 15 = 75 px turns the page by its speed. On pages 0 and 4 an outward
    // flick has nowhere to go and ends where it began.
    const Case cases[] = {
        {"slow drag under half a page stays", 1, -10, 15, 60, 1},    {"slow drag past half a page moves on", 1, -20, 12, 60, 2},
        {"quick short flick left turns the page", 1, -15, 5, 16, 2}, {"quick short flick right goes back", 2, 15, 5, 16, 1},
        {"flick past the last page stops at it", 4, -15, 5, 16, 4},  {"flick before the first page stops at it", 0, 15, 5, 16, 0},
    };
    for (const Case& c : cases) {
        // The jump without animation makes each case independent of where the last one stopped.
        pager->scrollToPage(c.startPage, false);
        ASSERT_EQ(pager->currentPage(), c.startPage);
        // Made after the jump, so that it counts only what this stroke causes.
        QSignalSpy ended(pager, &PagedScrollView::didEndDecelerating);
        drag(200, c.dx, c.steps, c.stepMs);
        // The glide runs on the virtual clock; the extra 20 ms leave room for its last frame.
        clock.advance(PagedScrollView::kGlideMs + 20);
        EXPECT_EQ(pager->contentOffset(), QPointF(c.endPage * kW, 0)) << c.name;
        EXPECT_EQ(pager->currentPage(), c.endPage) << c.name;
        // One end signal per stroke, also when the page stays the same.
        EXPECT_EQ(ended.size(), 1) << c.name;
        EXPECT_FALSE(pager->isDecelerating());
    }
}

TEST_F(PagerTest, OffsetIsClampedAndSignalsFollowIt)
{
    QSignalSpy pages(pager, &PagedScrollView::pageChanged);
    QSignalSpy scrolls(pager, &PagedScrollView::scrolled);
    // x is raised to 0 and the 30 in y is dropped, since the pager moves sideways only. The page
    // is still 0, so pageChanged stays silent and the count of one below belongs to the jump to
    // page 4.
    pager->setContentOffset(QPointF(-50, 30));
    EXPECT_EQ(pager->contentOffset(), QPointF(0, 0));
    // 3750 is cut to 1500, the start of the last page, and the content view moves by the same
    // amount to the left.
    pager->setContentOffset(QPointF(kW * 10, 0));
    EXPECT_EQ(pager->contentOffset(), QPointF(kW * 4, 0));
    EXPECT_EQ(pager->contentView()->x(), -kW * 4);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 4);

    QSignalSpy animationEnded(pager, &PagedScrollView::didEndScrollingAnimation);
    scrolls.clear();
    pager->scrollToPage(2, true);
    EXPECT_EQ(pager->currentPage(), 4) << "an animated scroll moves on the clock only";
    // Halfway through, the offset must lie strictly between the target 750 and the start 1500,
    // which rules out a jump at either end.
    clock.advance(PagedScrollView::kGlideMs / 2);
    const double mid = pager->contentOffset().x();
    EXPECT_GT(mid, 2 * kW);
    EXPECT_LT(mid, 4 * kW);
    clock.advance(PagedScrollView::kGlideMs);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(animationEnded.size(), 1);
    // More than two signals show that listeners hear of the steps on the way, not just the start
    // and the end.
    EXPECT_GT(scrolls.size(), 2);
    EXPECT_EQ(scrolls.last().at(0).toPointF(), QPointF(2 * kW, 0));
}

TEST_F(PagerTest, VisibleRangeAndARecyclingPagerKeepTwoPages)
{
    // The photo pager's way: pages outside the visible range go to a reuse set and
    // come back for the pages that come into view.
    std::set<ZoomingPhotoPage*> visible, reused;
    int made = 0;
    // Brings the page widgets in line with the offset. Leaving pages are put aside first, so that
    // a page that has just gone out of view can serve one coming in during the same call; only
    // when none is spare is a new one made.
    auto place = [&] {
        const auto [first, last] = pager->visiblePageRange();
        for (auto it = visible.begin(); it != visible.end();) {
            const int tag = (*it)->property("page").toInt();
            if (tag < first || tag > last) {
                (*it)->hide();
                reused.insert(*it);
                // erase() returns the next element, so the iterator advances by hand only when
                // nothing was removed.
                it = visible.erase(it);
            } else ++it;
        }
        for (int i = first; i <= last; ++i) {
            bool shown = false;
            for (auto* p : visible) shown |= p->property("page").toInt() == i;
            if (shown) continue;
            ZoomingPhotoPage* page = nullptr;
            if (!reused.empty()) {
                page = *reused.begin();
                reused.erase(reused.begin());
                // A recycled page would otherwise show its new place with the zoom left from the
                // old one.
                page->resetZoom();
            } else {
                page = new ZoomingPhotoPage(pager->contentView());
                ++made;
            }
            page->setProperty("page", i);
            page->setGeometry(i * kW, 0, kW, kH);
            page->show();
            visible.insert(page);
        }
    };
    QObject::connect(pager, &PagedScrollView::scrolled, pager, place);
    // Nothing has scrolled yet, so the first pages are placed by a direct call.
    place();
    // At offset 0 the right-hand edge, x = 375, already counts as page 1, so the neighbour is
    // ready before a drag begins. On page 4 there is no neighbour, hence the range (4, 4) at the
    // end.
    EXPECT_EQ(pager->visiblePageRange(), std::make_pair(0, 1));
    for (int page = 1; page < 5; ++page) {
        // 10 * 30 = 300 px, well past half a page, so each stroke moves on by one.
        drag(300, -30, 10, 30);
        clock.advance(PagedScrollView::kGlideMs + 20);
        EXPECT_EQ(pager->currentPage(), page);
        EXPECT_LE(visible.size(), 2u);
    }
    EXPECT_EQ(pager->visiblePageRange(), std::make_pair(4, 4));
    EXPECT_LE(made, 3) << "pages are recycled, not made anew";
}

// One photo page in a window, with a local service double to load from. Tests that call setImage()
// need no request at all.
class PhotoPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        // The loader is shared by the whole process. A picture kept in memory or on disk by
        // another test would be answered without a request and hide the loading state.
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        ASSERT_GT(service.start(), 0);
        window = std::make_unique<QWidget>();
        window->resize(kW, 667);
        page = new ZoomingPhotoPage(window.get());
        page->setGeometry(0, 44, kW, kH);
        window->show();
    }
    void TearDown() override
    {
        // The page goes before the service, so no page is left waiting on a server that has
        // stopped.
        window.reset();
        service.stop();
    }
    QUrl url(const std::string& path) const { return QUrl(QString::fromStdString(service.root() + path)); }
    bool waitLoaded()
    {
        // True after a failure as well as a success; callers must ask hasLoadedImage() or
        // hasFailed() to tell them apart.
        return test::waitFor([&] { return !page->isLoading(); }, 10000);
    }

    VirtualClock clock;
    dbl::ServiceDouble service;
    std::unique_ptr<QWidget> window;
    ZoomingPhotoPage* page = nullptr;
};

TEST_F(PhotoPageTest, LoadsWithAnIndicatorThenFitsThePicture)
{
    // Twice as wide as high: fitted to a width of 375, the height comes to 187.5.
    service.serveFile("/img/wide.png", "image/png", pngBytes(750, 375, Qt::red));
    QPixmap placeholder(10, 10);
    placeholder.fill(Qt::gray);
    page->setImageUrl(url("/img/wide.png"), placeholder);
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(page->loadingIndicator()->isVisible());
    auto* spinner = qobject_cast<ActivityIndicator*>(page->loadingIndicator());
    ASSERT_NE(spinner, nullptr);
    const int before = spinner->step();
    // Only the virtual clock moves here, so the spinner's change of step cannot come from real
    // time passing.
    clock.advance(ActivityIndicator::kStepMs * 3);
    EXPECT_NE(spinner->step(), before) << "the indicator turns on the clock";
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(page->hasLoadedImage());
    EXPECT_FALSE(page->loadingIndicator()->isVisible());
    EXPECT_FALSE(page->reloadButton()->isVisible());
    // Aspect fit: full width, centred vertically (the picture is decoded to whole pixels
    // at the page's size, so its height is within half a pixel of the exact fit).
    const QRectF r = page->imageRect();
    EXPECT_DOUBLE_EQ(r.width(), kW);
    EXPECT_NEAR(r.height(), kW / 2.0, 0.5);
    EXPECT_DOUBLE_EQ(r.center().y(), kH / 2.0);
    // Red at the centre shows that the loaded picture has taken the place of the grey placeholder.
    EXPECT_EQ(page->zoomView()->grab().toImage().pixelColor(kW / 2, kH / 2), QColor(Qt::red));
}

TEST_F(PhotoPageTest, FailedPictureOffersAReloadThatWorks)
{
    // The request itself succeeds; it is the bytes that cannot be decoded, and that too must count
    // as a failed load.
    service.serveFile("/img/broken.png", "image/png", "not a picture at all");
    QSignalSpy finished(page, &ZoomingPhotoPage::loadFinished);
    page->setImageUrl(url("/img/broken.png"));
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(page->hasFailed());
    EXPECT_FALSE(page->hasLoadedImage());
    QPushButton* reload = page->findChild<QPushButton*>(QStringLiteral("photoPage.reload"));
    ASSERT_NE(reload, nullptr);
    EXPECT_TRUE(reload->isVisible());
    EXPECT_EQ(reload->text(), QStringLiteral("原图加载失败，点击重新加载"));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());

    // The same address now yields a good picture, so the reload has to ask again and not repeat
    // the earlier failure.
    service.serveFile("/img/broken.png", "image/png", pngBytes(40, 40, Qt::green)); // the server recovers
    rwa::test::userClick(reload);
    EXPECT_FALSE(reload->isVisible());
    EXPECT_TRUE(page->loadingIndicator()->isVisible());
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(page->hasLoadedImage());
    EXPECT_FALSE(reload->isVisible());
    // loadFinished comes once per attempt, false for the first and true for the second.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_TRUE(finished.at(1).at(0).toBool());
}

TEST_F(PhotoPageTest, DeadServerShowsTheReloadButton)
{
    // Here the failure lies in reaching the server, not in the picture's bytes, and the page must
    // end in the same state.
    page->setImageUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/img/a.png").arg(dbl::ServiceDouble::unusedPort())));
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(page->reloadButton()->isVisible());
    EXPECT_FALSE(page->loadingIndicator()->isVisible());
}

TEST_F(PhotoPageTest, ZoomStaysWithinItsLimits)
{
    QPixmap pm(200, 200);
    pm.fill(Qt::blue);
    page->setImage(pm);
    struct Case {
        double asked;
        double got;
    };
    // The order matters: NaN is ignored and so leaves the 2.0 of the case before it. 10.0 is cut
    // to 3.0 and 0.2 is raised to 1.0, which is also the scale the wheel steps start from.
    for (const Case& c : {Case{2.0, 2.0}, Case{std::nan(""), 2.0}, Case{10.0, 3.0}, Case{0.2, 1.0}}) {
        page->setZoomScale(c.asked);
        EXPECT_DOUBLE_EQ(page->zoomScale(), c.got) << c.asked;
    }
    // Ctrl + wheel zooms in steps; a plain wheel leaves the zoom alone.
    const QPointF at(kW / 2.0, kH / 2.0);
    QWheelEvent plain(at, page->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &plain);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
    // Ten notches in are enough to reach the maximum, and those beyond it change nothing.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent in(at, page->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                       false);
        QCoreApplication::sendEvent(page, &in);
    }
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->maximumZoomScale());
    // -1200 is ten notches in a single event, which must stop at the minimum and not run below it.
    QWheelEvent out(at, page->mapToGlobal(at), {}, QPoint(0, -1200), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &out);
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->minimumZoomScale());
}

TEST_F(PhotoPageTest, DoubleClickZoomsInAboutThePointAndBackOut)
{
    QPixmap pm(375, 375);
    // A 375 px square fills the page's width exactly at scale 1, so sideways panning has room only
    // once it is zoomed.
    pm.fill(Qt::blue);
    page->setImage(pm);
    const QPoint at(300, 200);
    // Makes sure no child widget lies over the point and takes the double click instead.
    ASSERT_EQ(test::widgetUnder(page, at), page);
    test::userDoubleClick(page, {}, at);
    clock.advance(ZoomingPhotoPage::kZoomAnimationMs / 2);
    EXPECT_GT(page->zoomScale(), 1.0);
    EXPECT_LT(page->zoomScale(), page->maximumZoomScale());
    clock.advance(ZoomingPhotoPage::kZoomAnimationMs);
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->maximumZoomScale());
    // x = 300 is right of the centre at 187.5, so keeping that point in place while the picture
    // grows pushes the picture to the left.
    EXPECT_LT(page->panOffset().x(), 0) << "zoomed towards the right-hand point";
    // Set while the page is zoomed in and cleared again at scale 1, when drags belong to the
    // pager.
    EXPECT_TRUE(page->property("rwaClaimsPan").toBool());

    // Zoomed in, a drag pans, kept within the picture.
    const QPointF panBefore = page->panOffset();
    // Drags on the window at the page's points.
    QWindow* handle = test::windowOf(page);
    const auto onPage = [&](int x, int y) { return test::pointInWindow(page, QPoint(x, y)); };
    QTest::mousePress(handle, Qt::LeftButton, {}, onPage(100, 100));
    QTest::mouseMove(handle, onPage(140, 120));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, onPage(140, 120));
    EXPECT_DOUBLE_EQ(page->panOffset().x(), panBefore.x() + 40);
    QTest::mousePress(handle, Qt::LeftButton, {}, onPage(10, 100));
    QTest::mouseMove(handle, onPage(370, 100));
    QTest::mouseMove(handle, onPage(370, 100));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, onPage(370, 100));
    // A left edge at or below 0 means the long drag to the right opened no gap beside the picture.
    EXPECT_LE(page->imageRect().left(), 0.0) << "the picture still covers the page's left edge";

    test::userDoubleClick(page, {}, at);
    clock.advance(ZoomingPhotoPage::kZoomAnimationMs + 20);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
    EXPECT_EQ(page->panOffset(), QPointF(0, 0));
    EXPECT_FALSE(page->property("rwaClaimsPan").toBool());
}

TEST_F(PagerTest, AZoomedPageKeepsTheDragFromThePager)
{
    auto* page = new ZoomingPhotoPage(pager->contentView());
    page->setGeometry(0, 0, kW, kH);
    QPixmap pm(375, 375);
    pm.fill(Qt::blue);
    page->setImage(pm);
    page->show();
    page->setZoomScale(2.0);
    ASSERT_EQ(window->childAt(QPoint(200, 300)), page) << "the stroke starts on the page";
    // 10 * 20 = 200 px is past half a page and would turn it if the pager took the drag. The same
    // stroke after resetZoom() does so, which shows that only the zoom made the difference.
    drag(200, -20, 10, 30);
    clock.advance(PagedScrollView::kGlideMs + 20);
    EXPECT_EQ(pager->currentPage(), 0);
    EXPECT_LT(page->panOffset().x(), 0) << "the drag panned the picture instead";
    page->resetZoom();
    drag(200, -20, 10, 30);
    clock.advance(PagedScrollView::kGlideMs + 20);
    EXPECT_EQ(pager->currentPage(), 1);
}

} // namespace
