// The photo viewer end to end: the real client against a scripted service double
// on loopback, the viewer on a navigation stack offscreen, the virtual clock.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/UserInput.h"

#include "features/common/ImageBrowserController.h"
#include "foundation/models/AppState.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ZoomingPhotoPage.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

using namespace rwa;
using namespace rwa::test;

namespace {

// Puts a real ImageBrowserController on top of a plain root controller, then checks its title,
// buttons, image addresses and service calls. A test scripts the replies it needs first, opens the
// viewer, then waits with waitFor for what comes over the network and moves the clock by hand for
// locks, glides and fades. Tests that go through several cases pop the viewer after each one, so
// the next starts from the root again. Positions given to the viewer and shown in its title count
// from 1, while currentPage() and checkImage() count from 0.
class ViewerTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        // Stored as a number here, yet the requests below must carry it as the text "10000".
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
        base = new ViewController();
        nav = new NavigationController(base);
        window->setRootViewController(nav);
        processEvents(2);
    }

    // The fields are filled in before the push, so they are in place when the viewer's screen
    // comes up. MemberPhotos is opened with an empty list because its photos come from the
    // service; the other modes show the entries passed in.
    ImageBrowserController* open(qint64 mode, const QVariantList& list, qint64 index, qint32 photoMemberID = 0)
    {
        auto* v = new ImageBrowserController();
        v->index1 = mode;
        v->mutarray = list;
        v->photoMemberID = photoMemberID;
        v->index = index;
        nav->pushViewController(v, false);
        processEvents(2);
        return v;
    }

    // Names run from 1, so the entry at list position 0 is /p/1.png and paths(3) ends with
    // /p/3.png.
    static QVariantList paths(int n)
    {
        QVariantList l;
        for (int i = 1; i <= n; ++i) l << QStringLiteral("/p/%1.png").arg(i);
        return l;
    }

    // Call this before opening a MemberPhotos viewer, so that its load finds a reply. Photo IDs
    // are text counting from "1", and firstLiked marks just the first photo as liked.
    void scriptPhotos(int n, bool firstLiked = false)
    {
        QString arr;
        // Each arg() call fills the lowest-numbered marker still left, so the single value for %2
        // lands in both the ID and the path. The first marker holds the comma, left empty for the
        // first photo to keep the array valid JSON.
        for (int i = 1; i <= n; ++i)
            arr += QStringLiteral("%1{\"photoID\":\"%2\",\"memberID\":20001,\"photoPath\":\"/p/%2.png\",\"isZan\":%3}")
                       .arg(i > 1 ? "," : "")
                       .arg(i)
                       .arg(i == 1 && firstLiked ? "true" : "false");
        primary.on("GET", v5("/Personal/GetPhotoBrowserJson"),
                   dbl::Reply::json(QStringLiteral("{\"photoArr\":[%1]}").arg(arr).toStdString()));
    }

    // Lies under the viewer on the stack; finding it on top again is how a test knows that the
    // viewer has closed.
    ViewController* base = nullptr;
    NavigationController* nav = nullptr;
};

// The same mode has two roads: a member asks the Personal address with both member IDs, a guest
// asks the Member address with ToMemberID alone checked.
TEST_F(ViewerTest, MemberPhotosAreLoadedForAMemberOrAGuest)
{
    scriptPhotos(3, true);
    auto* v = open(ImageBrowserController::MemberPhotos, {}, 2, 20001);
    // Waits for the parsed photos rather than for the request, since the "2 / 3" title needs their
    // count.
    ASSERT_TRUE(waitFor([&] { return v->imageData().size() == 3; }));
    const auto r = primary.requestsTo(v5("/Personal/GetPhotoBrowserJson"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].method, "GET");
    EXPECT_EQ(r[0].param("memberID"), "10000");
    EXPECT_EQ(r[0].param("photoMemberID"), "20001");
    EXPECT_EQ(v->title(), QStringLiteral("2 / 3"));
    EXPECT_TRUE(v->zanbutton->isVisibleTo(v->view()));

    nav->popViewControllerAnimated(false);
    AppState::shared()->miaoyimiao = true;
    primary.on("GET", v5("/Member/GetPhotoBrowserJson"), dbl::Reply::json(R"({"photoArr":[{"photoPath":"/g.png"}]})"));
    // Built by hand because open() has no parameter for ToMemberID, which the guest request
    // carries.
    auto* g = new ImageBrowserController();
    g->index1 = ImageBrowserController::MemberPhotos;
    g->ToMemberID = 555;
    g->index = 1;
    nav->pushViewController(g, false);
    ASSERT_TRUE(waitFor([&] { return g->imageData().size() == 1; }));
    const auto gr = primary.requestsTo(v5("/Member/GetPhotoBrowserJson"));
    ASSERT_EQ(gr.size(), 1u);
    EXPECT_EQ(gr[0].param("ToMemberID"), "555");
    EXPECT_FALSE(g->zanbutton->isVisibleTo(g->view())) << "a guest never sees the like button";
}

TEST_F(ViewerTest, StepButtonsFollowThePage)
{
    struct Case {
        int count;
        qint64 index;
        bool last, next;
        QString title;
    };
    // The back button needs a page before the current one and the next button a page after it, so
    // a single photo disables both. An index of 9 with three photos lands on page 3; 0 and -4 both
    // land on page 1.
    const Case cases[] = {
        {7, 1, false, true, "1 / 7"},  {7, 7, true, false, "7 / 7"}, {7, 3, true, true, "3 / 7"},
        {1, 1, false, false, "1 / 1"}, {3, 9, true, false, "3 / 3"}, // clamped to the last
        {3, 0, false, true, "1 / 3"},                                // clamped to the first
        {3, -4, false, true, "1 / 3"},
    };
    for (const Case& c : cases) {
        // The start index is part of the trace because two cases share the title "1 / 3".
        SCOPED_TRACE(c.title.toStdString() + " from " + std::to_string(c.index));
        auto* v = open(ImageBrowserController::PhotoPaths, paths(c.count), c.index);
        EXPECT_EQ(v->title(), c.title);
        EXPECT_EQ(v->lastbutton->isEnabled(), c.last);
        EXPECT_EQ(v->nextbutton->isEnabled(), c.next);
        nav->popViewControllerAnimated(false);
        processEvents(2);
    }
}

TEST_F(ViewerTest, AnUnknownModeOrAnEmptyListShowsABlackUntitledScreen)
{
    struct Case {
        qint64 mode;
        QVariantList list;
    };
    // Modes 0, 6 and -1 come with three photos, so there the mode alone must blank the screen.
    // Modes 2 and 4 do show photos in the address test, so there the empty list is the cause.
    const Case cases[] = {{0, paths(3)}, {6, paths(3)}, {-1, paths(3)}, {2, {}}, {4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* v = open(c.mode, c.list, 1);
        EXPECT_EQ(v->title(), QString());
        EXPECT_FALSE(v->lastbutton->isEnabled());
        EXPECT_FALSE(v->nextbutton->isEnabled());
        // Calls the handler directly, because Qt would not pass a click on to a disabled button.
        // With no pages the step must leave the viewer as it is.
        v->button(v->nextbutton);
        EXPECT_TRUE(v->visibleImageViews().isEmpty());
        EXPECT_FALSE(v->checkImage(0).isValid());
        nav->popViewControllerAnimated(false);
        processEvents(2);
    }
}

TEST_F(ViewerTest, AddressesByModeAreEscapedOnce)
{
    const QString root = AppState::shared()->imgdomain;
    struct Case {
        qint64 mode;
        QVariant entry;
        QString url;
    };
    // Modes 2 and 5 take plain paths, 3 and 4 take maps with the path under different keys. Modes
    // 3 and 5 also swap the 100×100 size for 414×310 before escaping: × becomes %C3%97, its two
    // UTF-8 bytes. Escaping twice would turn %20 into %2520 and fail the comparison.
    const Case cases[] = {
        {2, QStringLiteral("/p/a b.png"), root + "/p/a%20b.png"},
        {3, QVariantMap{{"PicPath", "/r/100×100.png"}}, root + "/r/414%C3%97310.png"},
        {4, QVariantMap{{"photo", "/me/1.png"}, {"ID", "1"}, {"ApproveStatus", 1}}, root + "/me/1.png"},
        {5, QStringLiteral("/d/100×100 x.png"), root + "/d/414%C3%97310%20x.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* v = open(c.mode, {c.entry}, 1);
        // FullyEncoded matters: the default form of QUrl::toString shows some escapes decoded,
        // such as a space for %20.
        EXPECT_EQ(v->checkImage(0).toString(QUrl::FullyEncoded), c.url);
        ASSERT_EQ(v->visibleImageViews().size(), 1);
        EXPECT_EQ(v->visibleImageViews()[0]->imageUrl(), v->checkImage(0));
        nav->popViewControllerAnimated(false);
        processEvents(2);
    }
}

TEST_F(ViewerTest, TwoQuickTapsMoveOnePageAndPagesAreRecycled)
{
    auto* v = open(ImageBrowserController::PhotoPaths, paths(1000), 1);
    rwa::test::userClick(v->nextbutton);
    rwa::test::userClick(v->nextbutton); // inside the lock
    // Long enough for one glide to end. Had the second tap counted, the viewer would be heading
    // for page 2 instead of resting on 1.
    clock.advance(PagedScrollView::kGlideMs + 50);
    EXPECT_EQ(v->currentPage(), 1);
    EXPECT_EQ(v->title(), QStringLiteral("2 / 1000"));
    // Lets the lock from the first tap run out, so the first click of the loop is not swallowed.
    clock.advance(ImageBrowserController::kButtonLockMs);
    for (int i = 0; i < 60; ++i) {
        rwa::test::userClick(v->nextbutton);
        // Each pass outlasts the lock, so all 60 clicks count: from page 1 to page 61.
        clock.advance(ImageBrowserController::kButtonLockMs + 10);
        ASSERT_LE(v->visibleImageViews().size(), 2);
    }
    EXPECT_EQ(v->currentPage(), 61);
    // Over sixty photos went by, yet three page widgets at most were made; the rest of the steps
    // reused them.
    EXPECT_LE(v->madePageCount(), 3);
}

TEST_F(ViewerTest, LikeFlipsOnlyWhenTheServiceSaysSo)
{
    scriptPhotos(2);
    auto* v = open(ImageBrowserController::MemberPhotos, {}, 1, 20001);
    ASSERT_TRUE(waitFor([&] { return v->imageData().size() == 2; }));
    primary.on("POST", v5("/Personal/ZanPhoto"), dbl::Reply::json(R"({"success":"1"})"));
    // The reply is the same both times, so the viewer has to flip its own state: not liked, liked,
    // not liked again.
    for (bool liked : {true, false}) {
        v->zan();
        ASSERT_TRUE(waitFor([&] { return v->isSelect == liked; }));
        EXPECT_EQ(v->zanbutton->text(), QString(QChar(liked ? 0xE6AE : 0xE663)));
    }
    const auto r = primary.requestsTo(v5("/Personal/ZanPhoto"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].param("memberID"), "10000");
    EXPECT_EQ(r[0].param("photoMemberID"), "20001");
    EXPECT_EQ(r[0].param("photoID"), "1");
    primary.on("POST", v5("/Personal/ZanPhoto"), dbl::Reply::json(R"({"success":"0"})"));
    v->zan();
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(v5("/Personal/ZanPhoto")).size() == 3; }));
    // A refusal changes nothing that could be waited for, so the events are run to let the reply
    // arrive before the state is read. A wrong flip would show as true here.
    processEvents(5);
    EXPECT_FALSE(v->isSelect);
}

TEST_F(ViewerTest, TheCoverButtonFollowsTheAlbumAndAChangeNeedsStatusTrue)
{
    const QVariantList album{
        QVariantMap{{"ID", "1"}, {"photo", "/me/1.png"}, {"ApproveStatus", 1}},
        QVariantMap{{"ID", "2"}, {"photo", "/me/2.png"}, {"ApproveStatus", 1}},
        QVariantMap{{"ID", "3"}, {"photo", "/me/3.png"}, {"ApproveStatus", 0}},
    };
    struct Case {
        qint64 index;
        bool shown;
        QString text;
        bool enabled;
    };
    // An approved photo gets the button, disabled with its "already the cover" text on the first
    // one; the photo with ApproveStatus 0 gets no button.
    const Case looks[] = {{1, true, "已设为封面头像", false}, {2, true, "设为封面头像", true}, {3, false, "", false}};
    for (const Case& c : looks) {
        SCOPED_TRACE(c.index);
        auto* v = open(ImageBrowserController::OwnAlbum, album, c.index, 1);
        EXPECT_EQ(v->coverbutton->isVisibleTo(v->view()), c.shown);
        if (c.shown) {
            EXPECT_EQ(v->coverbutton->text(), c.text);
            EXPECT_EQ(v->coverbutton->isEnabled(), c.enabled);
        }
        nav->popViewControllerAnimated(false);
        processEvents(2);
    }

    // Refused: the message shows and nothing else changes.
    AppState::shared()->Photo1 = QStringLiteral("/me/1.png");
    primary.on("POST", v5("/Personal/SetCoverPicture"), dbl::Reply::json(R"({"Status":false,"Message":"照片审核中"})"));
    auto* v = open(ImageBrowserController::OwnAlbum, album, 2, 1);
    // Drops what earlier steps posted, so the counts below belong to conver() alone.
    NotificationCenter::defaultCenter().clearHistory();
    v->conver();
    // The toast shows that the refusal has arrived; checking for unchanged state any earlier would
    // prove nothing.
    ASSERT_TRUE(waitFor([&] { return !window->findChildren<QLabel*>(QStringLiteral("toastLabel")).isEmpty(); }));
    EXPECT_EQ(window->findChildren<QLabel*>(QStringLiteral("toastLabel")).last()->text(), QStringLiteral("照片审核中"));
    EXPECT_EQ(AppState::shared()->Photo1, QStringLiteral("/me/1.png"));
    EXPECT_EQ(nav->topViewController(), v);
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("passCallView")), 0);
    const auto r = primary.requestsTo(v5("/Personal/SetCoverPicture"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].param("MemberID"), "10000");
    EXPECT_EQ(r[0].param("photoID"), "2");

    // Accepted: the cover moves, the viewer goes, the own tab reloads.
    primary.on("POST", v5("/Personal/SetCoverPicture"), dbl::Reply::json(R"({"Status":true,"Message":"设置成功"})"));
    // Same viewer and same photo as in the refused try, so the reply's Status is the only thing
    // that differs.
    v->conver();
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == base; }));
    EXPECT_EQ(AppState::shared()->Photo1, QStringLiteral("/me/2.png"));
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("passCallView")), 1);
}

} // namespace

TEST_F(ViewerTest, ShowOrHideTakesTheBarAndBothStepButtonsTogether)
{
    auto* v = open(ImageBrowserController::PhotoPaths, paths(3), 2);
    QWidget* bar = nav->navigationBar();
    // The bar is read twice, by the stack's own flag and by the widget's visibility, so that the
    // two cannot drift apart unnoticed. isVisibleTo asks about the widget relative to its screen,
    // whether or not the window itself is showing.
    auto chromeShown = [&] {
        return std::vector<bool>{!nav->isNavigationBarHidden(), bar->isVisibleTo(nav->view()),
                                 v->lastbutton->isVisibleTo(v->view()), v->nextbutton->isVisibleTo(v->view())};
    };
    const std::vector<bool> all(4, true), none(4, false);
    ASSERT_EQ(chromeShown(), all);

    v->showOrHiden();
    clock.advance(ImageBrowserController::kChromeFadeMs / 2);
    EXPECT_EQ(chromeShown(), all) << "fading, not gone yet";
    EXPECT_GT(opacityOf(bar), 0);
    EXPECT_LT(opacityOf(bar), 1);
    EXPECT_DOUBLE_EQ(opacityOf(v->lastbutton), opacityOf(bar));
    clock.advance(ImageBrowserController::kChromeFadeMs);
    EXPECT_EQ(chromeShown(), none);

    // Showing is checked without moving the clock: the chrome is back at full opacity at once, and
    // only hiding fades.
    v->showOrHiden();
    EXPECT_EQ(chromeShown(), all);
    for (QWidget* w : {bar, static_cast<QWidget*>(v->lastbutton), static_cast<QWidget*>(v->nextbutton)})
        EXPECT_DOUBLE_EQ(opacityOf(w), 1);
    EXPECT_TRUE(v->nextbutton->isEnabled()) << "the step state is kept";

    // A tap while the chrome fades brings it back and the fade does not finish later.
    v->showOrHiden();
    clock.advance(ImageBrowserController::kChromeFadeMs / 2);
    v->showOrHiden();
    // Twice the fade time, so an interrupted fade that was still running would have hidden the
    // chrome by now.
    clock.advance(ImageBrowserController::kChromeFadeMs * 2);
    EXPECT_EQ(chromeShown(), all);

    // Leaving with the bar hidden gives the screen below its bar back.
    v->showOrHiden();
    clock.advance(ImageBrowserController::kChromeFadeMs * 2);
    ASSERT_TRUE(nav->isNavigationBarHidden());
    nav->popViewControllerAnimated(false);
    processEvents(2);
    EXPECT_EQ(nav->topViewController(), base);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The opacity counts as well: a bar that is back but still faded out would be invisible on the
    // screen below.
    EXPECT_DOUBLE_EQ(opacityOf(bar), 1);
}

TEST_F(ViewerTest, APinchScalesByTheProductOfEndedPinchesAndTheCurrentOne)
{
    using S = GestureRecognizer::State;
    auto* v = open(ImageBrowserController::PhotoPaths, paths(2), 1);
    ASSERT_FALSE(v->visibleImageViews().isEmpty());
    ZoomingPhotoPage* page = v->visibleImageViews().first();
    // Lives on the stack but has the viewer's view as parent. It is destroyed at the end of the
    // test and detaches itself, before the fixture takes the view down.
    QWidget box(v->view());
    // The centre is at (120, 110), and it must stay there while the size changes.
    setFrame(&box, QRectF(100, 100, 40, 20));

    struct Step {
        S state;
        double scale;
        double expected;
    };
    // The scale is that of the current pinch, and expected is the product relative to the start of
    // the table. An ended 2.0 is kept, so a later 1.5 gives 3.0; cancelling falls back to 2.0,
    // ending at 0.5 gives 1.0 and ending at 3.0 leaves 3.0.
    const Step steps[] = {
        {S::Began, 1.0, 1.0},
        {S::Changed, 1.5, 1.5},
        {S::Ended, 2.0, 2.0}, // 2
        {S::Began, 1.0, 2.0},
        {S::Changed, 1.5, 3.0},
        {S::Cancelled, 1.5, 2.0}, // a cancelled pinch counts for nothing
        {S::Changed, 0.0, 2.0},   // nonsense scales are ignored
        {S::Changed, std::nan(""), 2.0},
        {S::Ended, 0.5, 1.0}, // 2 x 0.5
        {S::Ended, 3.0, 3.0},
    };
    // The product carries over from the page's pinches to the box's: one viewer, one scale.
    for (QWidget* target : {static_cast<QWidget*>(page), &box}) {
        // The table runs once per target. The page starts at 1.0 and leaves 3.0 behind, so the box
        // begins at 3.0 and ends at 3 x 3 = 9, a width of 360.
        const double before = v->pinchScale();
        ASSERT_DOUBLE_EQ(before, target == page ? 1.0 : 3.0);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(int(s.state)) + " x" + std::to_string(s.scale));
            v->changeBigandSmall(target, s.state, s.scale);
            const double want = before * s.expected;
            if (target == page) {
                // The page holds its zoom within its own limits, while the box below takes the
                // product unclamped.
                EXPECT_DOUBLE_EQ(page->zoomScale(), std::clamp(want, page->minimumZoomScale(), page->maximumZoomScale()));
            } else {
                const QRectF f = frameOf(&box);
                EXPECT_NEAR(f.width(), 40 * want, 1e-6);
                EXPECT_NEAR(f.height(), 20 * want, 1e-6);
                EXPECT_NEAR(f.center().x(), 120, 1e-6);
                EXPECT_NEAR(f.center().y(), 110, 1e-6);
            }
        }
    }
}
