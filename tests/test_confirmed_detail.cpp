// A confirmed date's detail end to end: the request, the date card and its pager,
// the restaurant's strips and rows, the call and tips boxes, the tips pop-up and the
// location page, through the real API client against the service double, with real
// widgets offscreen and web pages awaited by their load signal.
#include "foundation/ui/PushedScreen.h"
#include "platform/views/TabBarControllerBase.h"
#include "tests/support/ConfirmedFixture.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/common/ImageBrowserController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/LittleTipView.h"
#include "features/dating/MapViewController.h"
#include "features/dating/RestDetailCell2.h"
#include "features/dating/RestScrollCell.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ViewTags.h"
#include "platform/views/WebView.h"
#include "features/dating/ConfirmedPieces.h"

#include <QMouseEvent>
#include <QPushButton>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// Paths go bare to waitRequests(), but wrapped in v5() when a reply is registered or the received
// requests are looked up.
const std::string kDetail = "/Dating/GetConfirmDatingDtl";
const std::string kLocation = "/Dating/getDatingLoction";
// Upper limit for the waits on web content, which ends on signals from the web view and not on the
// test clock, so advancing the clock cannot hurry it.
constexpr int kLoadTimeoutMs = 20000;

// One date's record as the service sends it. The tests change single fields on the returned copy,
// and many expectations repeat these literals, so a new default here means new expected texts
// further down. The defaults describe a date with a restaurant, three card pictures and two food
// pictures.
QJsonObject detail(const QString& merchantId = "3",
                   const QString& pictures = "/r/a_100×100.png,/r/b_100×100.png,/r/c_100×100.png")
{
    QJsonObject d;
    d["displayName"] = "小雨";
    d["Modi_Date"] = "2026-12-01 10:00";
    d["ConfirmDate"] = "2026年12月20日 19:00";
    d["ShopHours"] = "11:00-22:00";
    d["Address"] = "衡山路 88 号";
    d["birthday"] = "1996-05-02";
    d["Telephone"] = "021-6400-1001";
    d["MinMainPhoto"] = "/photos/小雨.png";
    d["Tags"] = "牛排";
    d["ServiceDesc"] = "花园西餐";
    d["csTelephone"] = "400-820-5200";
    d["DatingNo"] = "5001";
    d["Professional"] = "设计师";
    d["MerchantID"] = merchantId;
    // A comma-joined list: three entries make the pager three pages wide and its total "3".
    d["ServiceImgInfo"] = pictures;
    // Two entries, shown in the second strip; the "_100×100" part is what the viewer later
    // exchanges for a larger size.
    d["foodImgMin"] = "/r/m1_100×100.png,/r/m2_100×100.png";
    d["Remark"] = "<p>早点到</p>";
    d["MemberID"] = "20001";
    d["MerchantName"] = "玫瑰花园";
    d["Picture"] = "/r/logo.png";
    return d;
}

// Wraps the record in the success envelope; a failed answer has Status false and a Message in its
// place.
std::string reply(const QJsonObject& d)
{
    return jsonText(QJsonObject{{"Status", true}, {"ConfirmDatingDtl", d}});
}

} // namespace

class ConfirmedDetailTest : public ConfirmedFixture {
protected:
    // The model is set before the push, so the date number is there by the time the screen asks
    // for its detail. Each call overwrites screen and nav, which lets a looping test open a fresh
    // screen every round.
    DeterDetailViewController* open(const QString& datingNo = "5001", const QString& toName = "小雨")
    {
        screen = new DeterDetailViewController();
        DeterModel model;
        model.setDatingNo(datingNo);
        model.setToDisplayName(toName);
        screen->setDeterModel(model);
        nav = pushOnStack(screen);
        return screen;
    }

    // The card, and a frame later what lies below the first screenful.
    void waitCard()
    {
        // The card exists once the reply has been handled, so polling deter() is the sign that the
        // load is done. A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return screen->deter() != nullptr;
        }));
        drain();
        // Rows and boxes wait on the test clock, which moves when told to. Draining first lets the
        // reply's own turn finish; draining afterwards runs what the advance set off. Without this
        // step presentview(), kefuView() and promptView() would still be null.
        clock.advance(DeterDetailViewController::kBelowTheFoldAfterMs);
        drain();
    }

    // Not owned by the test: it points to freed memory once the screen's stack has let it go, so
    // use it before the root controller is replaced or the screen popped, or guard it with a
    // QPointer.
    DeterDetailViewController* screen = nullptr;
    // Filled by open(); tests that build their own stack leave it null.
    NavigationController* nav = nullptr;
};

TEST_F(ConfirmedDetailTest, LoadsTheDateAndFillsTheCard)
{
    QJsonObject d = detail();
    // A span, so that the day sign occurs twice in the text the card has to break.
    d["ConfirmDate"] = "12月20日 19:00 至 12月21日";
    primary.on("GET", v5(kDetail), Reply::json(reply(d)));
    open();
    ASSERT_TRUE(waitRequests(kDetail, 1));
    dbl::Request r = primary.requestsTo(v5(kDetail)).at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.param("MemberID"), "10000");
    EXPECT_EQ(r.param("DatingNo"), "5001");
    waitCard();

    DeterDetailCell* card = screen->deter();
    EXPECT_EQ(screen->title(), "和小雨的约会");
    EXPECT_EQ(card->severName()->text(), "玫瑰花园");
    // The number on the card is the record's DatingNo with "RW" put before it: 5001 becomes
    // RW5001.
    EXPECT_EQ(card->idtitle()->text(), "约会ID:RW5001");
    EXPECT_EQ(card->oktime()->text(), "达成时间:2026-12-01 10:00");
    // Name, birthday and profession joined by slashes, in that order.
    EXPECT_EQ(card->name()->text(), "小雨/1996-05-02/设计师");
    EXPECT_EQ(card->dress()->text(), "衡山路 88 号");
    // A line break follows each day: the first replaces the blank before 19:00, the second falls
    // at the very end and leaves an empty last line.
    EXPECT_EQ(card->timetitle()->text(), "12月20日\n19:00 至 12月21日\n");
    EXPECT_EQ(screen->csTelephone, "400-820-5200");
    // The partner's photo is asked for percent-escaped.
    EXPECT_TRUE(waitFor([&] {
        // These bytes are the UTF-8 form of 小雨, the file name in MinMainPhoto. The photo is
        // fetched apart from the detail, so its request is waited for instead of being read at
        // once.
        for (const dbl::Request& q : primary.requests())
            if (q.target.find("%E5%B0%8F%E9%9B%A8") != std::string::npos) return true;
        return false;
    }));
}

TEST_F(ConfirmedDetailTest, NameLineWithoutProfession)
{
    QJsonObject d = detail();
    // An empty profession must take its slash with it, leaving two parts and no trailing
    // separator.
    d["Professional"] = "";
    primary.on("GET", v5(kDetail), Reply::json(reply(d)));
    open();
    waitCard();
    EXPECT_EQ(screen->deter()->name()->text(), "小雨/1996-05-02");
}

TEST_F(ConfirmedDetailTest, ThePagerRecyclesItsPagesAndCounts)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    open();
    waitCard();
    DeterDetailCell* card = screen->deter();
    PagedScrollView* pager = card->scrollview();
    EXPECT_DOUBLE_EQ(card->pagerHeight, (375.0 - 16) / 414 * 310); // 268.8
    // A page is as wide as the 375-point screen less 16, which is 359; three pictures give 1077.
    EXPECT_EQ(pager->contentSize().width(), 3 * 359);
    EXPECT_EQ(card->frist()->text(), "1");
    EXPECT_EQ(card->coutntitle()->text(), "3");
    EXPECT_TRUE(card->frist()->isVisibleTo(card));
    // The card is the pager's height plus a fixed 175 for the texts: 268.8 + 175 = 443.8.
    EXPECT_DOUBLE_EQ(card->viewHeight(), (375.0 - 16) / 414 * 310 + 175);
    EXPECT_LE(card->visibleImageViews().size(), 2);

    // Offsets are multiples of the page width: 359 is the second page and 718 the third, and the
    // counter shows the offset divided by 359, plus one.
    pager->setContentOffset(QPointF(359, 0));
    processEvents(2);
    EXPECT_EQ(card->frist()->text(), "2");
    pager->setContentOffset(QPointF(718, 0));
    processEvents(2);
    EXPECT_EQ(card->frist()->text(), "3");
    // Only the page in view is placed; the others wait for reuse.
    ASSERT_EQ(card->visibleImageViews().size(), 1);
    EXPECT_EQ(tagOf(*card->visibleImageViews().begin()), 103);
    EXPECT_GE(card->reusedImageViews().size(), 1);
    // Views in use and views waiting are counted together: going back to the first page may move a
    // view from one set to the other, but the sum must not grow, or scrolling would make new views
    // each time.
    const int made = int(card->visibleImageViews().size() + card->reusedImageViews().size());
    pager->setContentOffset(QPointF(0, 0));
    processEvents(2);
    EXPECT_EQ(int(card->visibleImageViews().size() + card->reusedImageViews().size()), made);
}

TEST_F(ConfirmedDetailTest, WithoutPicturesTheCardShowsThePlaceholder)
{
    // The second list starts with a comma, so its first entry is empty. The card takes that as no
    // pictures, although a path follows.
    for (const char* pictures : {"", ",/r/a.png"}) {
        SCOPED_TRACE(pictures);
        primary.on("GET", v5(kDetail), Reply::json(reply(detail("3", QString::fromUtf8(pictures)))));
        open();
        waitCard();
        DeterDetailCell* card = screen->deter();
        EXPECT_FALSE(card->frist()->isVisibleTo(card));
        EXPECT_FALSE(card->coutntitle()->isVisibleTo(card));
        // The placeholder is a square as wide as a page, so the card is 359 + 175 = 534 high here,
        // not the 443.8 it has with pictures.
        EXPECT_DOUBLE_EQ(card->viewHeight(), 359 + 175);
        auto* placeholder = card->scrollview()->findChild<RWImageView*>(QStringLiteral("noPicture"));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->size(), QSize(359, 359));
        // Replacing the root lets go of this round's stack, so the next open() starts on a window
        // without the old screen.
        window->setRootViewController(new ViewController());
        processEvents(2);
    }
}

// The reply's own turn makes the card and the restaurant's strips; the rows and the two
// boxes, below the first screenful, come a frame later. A screen that goes before makes none.
TEST_F(ConfirmedDetailTest, WhatLiesBelowTheFirstScreenfulComesAFrameAfterTheCard)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    // The first round checks when the lower part appears; the second pops the screen while that
    // work is still pending.
    for (const bool staysOpen : {true, false}) {
        SCOPED_TRACE(staysOpen);
        open();
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return screen->deter() != nullptr;
        }));
        drain();
        ASSERT_NE(screen->menuscroll(), nullptr);
        EXPECT_EQ(screen->presentview(), nullptr);
        EXPECT_EQ(screen->kefuView(), nullptr);
        EXPECT_EQ(screen->promptView(), nullptr);
        const int stripsBottom = screen->menuscroll()->y() + screen->menuscroll()->height();
        // Until the rows exist the scrollable area ends at the strips, so a member cannot scroll
        // into a blank stretch.
        EXPECT_DOUBLE_EQ(screen->scrollview()->contentSize().height(), stripsBottom);
        if (!staysOpen) {
            // The QPointer turns null when the screen is destroyed, which the raw member pointer
            // cannot show.
            QPointer<DeterDetailViewController> gone = screen;
            nav->popViewControllerAnimated(false);
            processEvents(2);
            // Qt holds back deleteLater() until control returns to an event loop, so the deferred
            // deletes are delivered by hand; without this the screen could still be alive at the
            // check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(gone.isNull());
            // The moment the pending work was due now passes with the screen destroyed. Nothing is
            // compared afterwards: the round passes if nothing reaches for the dead screen.
            clock.advance(DeterDetailViewController::kBelowTheFoldAfterMs);
            drain();
            // The rest of the body reads through screen, which no longer points to a live object
            // in this round.
            continue;
        }
        // One millisecond short, then the last one: together the two steps pin the delay exactly,
        // from both sides.
        clock.advance(DeterDetailViewController::kBelowTheFoldAfterMs - 1);
        EXPECT_EQ(screen->presentview(), nullptr);
        clock.advance(1);
        drain();
        ASSERT_NE(screen->presentview(), nullptr);
        ASSERT_NE(screen->promptView(), nullptr);
        // It was out of sight: the rows begin below the scroll view's first screenful.
        EXPECT_GE(screen->presentview()->y(), screen->scrollview()->height());
        // The rows stand 5 below the strips, and the scrollable area ends 20 below the tips box.
        EXPECT_EQ(screen->presentview()->y(), stripsBottom + 5);
        EXPECT_DOUBLE_EQ(screen->scrollview()->contentSize().height(),
                         screen->promptView()->y() + screen->promptView()->height() + 20);
    }
}

TEST_F(ConfirmedDetailTest, ADateWithoutRestaurantShowsTheCardAlone)
{
    // Zero, empty and negative merchant numbers each count as no restaurant. waitCard() has
    // already let the delay pass, so the null checks below show that the parts are never made, not
    // that they are merely late.
    for (const char* merchant : {"0", "", "-2"}) {
        SCOPED_TRACE(merchant);
        primary.on("GET", v5(kDetail), Reply::json(reply(detail(QString::fromUtf8(merchant)))));
        open();
        waitCard();
        EXPECT_EQ(screen->menuscroll(), nullptr);
        EXPECT_EQ(screen->presentview(), nullptr);
        EXPECT_EQ(screen->kefuView(), nullptr);
        EXPECT_EQ(screen->promptView(), nullptr);
        window->setRootViewController(new ViewController());
        processEvents(2);
    }
}

TEST_F(ConfirmedDetailTest, TheRowsSizeThemselvesAndTheBoxesFollow)
{
    QJsonObject d = detail();
    // Five characters repeated 30 times make 150, far too long for one line, so the height of the
    // rows has to come from the wrapped text.
    d["Address"] = QString(QStringLiteral("很长的地址")).repeated(30);
    primary.on("GET", v5(kDetail), Reply::json(reply(d)));
    open();
    waitCard();
    RestDetailCell2* rows = screen->presentview();
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(waitFor([&] { return rows->i > 0; }));
    drain();
    const int rowsBottom = rows->y() + rows->height();
    // The height is the address label's bottom edge plus 40, rounded up to whole points.
    EXPECT_EQ(rows->height(), int(std::ceil(rows->address()->y() + rows->address()->height() + 40)));
    EXPECT_NE(rows->height(), 500);
    // Both boxes start at the same height, 15 below the rows, so they have to move whenever the
    // rows change height.
    EXPECT_EQ(screen->kefuView()->y(), rowsBottom + 15);
    EXPECT_EQ(screen->promptView()->y(), rowsBottom + 15);
    EXPECT_EQ(rows->y(), screen->menuscroll()->y() + screen->menuscroll()->height() + 5);
    EXPECT_DOUBLE_EQ(screen->scrollview()->contentSize().height(),
                     screen->promptView()->y() + screen->promptView()->height() + 20);
    // The date-detail rows: opening hours without a label, no average spend from the record.
    EXPECT_EQ(rows->work()->text(), "11:00-22:00");
    EXPECT_EQ(rows->phone()->text(), "电话：021-6400-1001");
    EXPECT_FALSE(rows->consume()->text().contains("￥"));

    // A second layout changes nothing and posts nothing.
    const int posted = NotificationCenter::defaultCenter().countPosted("freshHeight");
    rows->resize(rows->width() - 10, rows->height());
    processEvents(2);
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("freshHeight"), posted);
    EXPECT_EQ(posted, 1);
}

TEST_F(ConfirmedDetailTest, TheStripsOfADateOpenTheViewerOnTheTappedList)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    open();
    waitCard();
    RestScrollCell* strips = screen->menuscroll();
    ASSERT_NE(strips, nullptr);
    // A date shows the third and fourth buttons and hides the first two.
    EXPECT_TRUE(strips->button3()->isVisibleTo(strips));
    EXPECT_TRUE(strips->button4()->isVisibleTo(strips));
    EXPECT_FALSE(strips->button1()->isVisibleTo(strips));
    EXPECT_FALSE(strips->button2()->isVisibleTo(strips));
    // Each thumbnail takes 105: three restaurant pictures give 315 and two food pictures 210.
    EXPECT_DOUBLE_EQ(strips->scrollview()->contentSize().width(), 315);
    EXPECT_DOUBLE_EQ(strips->scrollview1()->contentSize().width(), 210);

    // The food strip is chosen first, so that the tap which follows is taken for that list and not
    // the restaurant's.
    rwa::test::userClick(strips->button4());
    auto thumbs = strips->scrollview1()->contentView()->findChildren<RWImageView*>();
    ASSERT_EQ(thumbs.size(), 2);
    // The thumbnail is found by its tag, so the test does not lean on the order in which
    // findChildren() lists them.
    RWImageView* second = thumbs[0];
    for (RWImageView* t : thumbs)
        if (tagOf(t) == 2) second = t;
    strips->onClick(second);
    RestScrollCell::ViewerRequest r = strips->lastViewerRequest();
    EXPECT_EQ(r.mode, 5);
    // The index handed over is the tag, counted from one, while checkImage() below counts from
    // zero: index 2 and checkImage(1) both mean m2.
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.list, (QVariantList{"/r/m1_100×100.png", "/r/m2_100×100.png"}));
    auto* viewer = qobject_cast<ImageBrowserController*>(nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->index1, 5);
    EXPECT_EQ(viewer->index, 2);
    // The viewer asks for the large picture by exchanging the size in the name, so m2_100×100.png
    // becomes m2_414×310.png.
    EXPECT_TRUE(viewer->checkImage(1).toString().endsWith("m2_414×310.png")) << viewer->checkImage(1).toString().toStdString();
}

TEST_F(ConfirmedDetailTest, TheTipsRenderMarkupRunNoScriptAndCloseOnlyByTheirButton)
{
    // The green block shows that markup is rendered. The script element and the failing image's
    // onerror handler are two separate ways to change the title, so an unchanged title shows that
    // neither ran.
    QJsonObject d = detail();
    d["Remark"] = "<div id='g' style='background:#00ff00;width:240px;height:120px'></div>"
                  "<script>document.title='changed'</script><img src='x' onerror=\"document.title='changed'\">";
    primary.on("GET", v5(kDetail), Reply::json(reply(d)));
    open();
    waitCard();
    screen->cutView();
    processEvents(2);
    clock.flush();
    LittleTipView* tips = nullptr;
    // The pop-up is looked for among the application's widgets, and the visibility test passes
    // over one that exists but is not showing.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<LittleTipView*>(w); t && t->isVisible()) tips = t;
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(kits().stats.eventLabels().count("Onclick 约会小提示"), 1);
    // The pop-up's panel is the screen width less 52: 375 - 52 = 323.
    EXPECT_DOUBLE_EQ(tips->bgviewWidth(), 375 - 52);
    WebView* web = tips->textWebView();
    EXPECT_FALSE(web->javaScriptEnabled());
    // The page may have finished before the signal is connected, and then loadFinished would not
    // come again. The flag therefore starts from the present state, and the signal covers the
    // other case.
    bool loaded = !web->isLoading() && web->title() == "珂维爱欢迎你过";
    QObject::connect(web, &WebView::loadFinished, web, [&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }, kLoadTimeoutMs));
    EXPECT_EQ(web->title(), "珂维爱欢迎你过");
    ASSERT_TRUE(waitFor(
        [&] {
            // Painting can lag behind the load signal, so the page is grabbed again until the
            // green shows. Every fourth pixel is sampled both ways, and the mask drops the alpha
            // byte. At one pixel per point the 240 by 120 block gives 60 × 30 = 1800 hits, well
            // over the 100 asked for.
            const QImage picture = web->grabPage().convertToFormat(QImage::Format_RGB32);
            int green = 0;
            for (int y = 0; y < picture.height(); y += 4)
                for (int x = 0; x < picture.width(); x += 4)
                    if ((picture.pixel(x, y) & 0xffffff) == 0x00ff00) ++green;
            return green > 100;
        },
        kLoadTimeoutMs));
    // More turns of the event loop give a late script or image error its chance before the title
    // is read again.
    processEvents(20);
    EXPECT_EQ(web->title(), "珂维爱欢迎你过");

    // A touch on the dimmed area leaves it open; the close button closes it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), tips->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), tips->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tips, &press);
    QApplication::sendEvent(tips, &release);
    processEvents(2);
    EXPECT_TRUE(tips->isVisible());
    // Closing may hide the pop-up or delete it, so it is watched through a QPointer and either
    // outcome passes.
    QPointer<LittleTipView> alive(tips);
    rwa::test::userClick(tips->dele());
    processEvents(3);
    EXPECT_TRUE(!alive || !alive->isVisible());
}

TEST_F(ConfirmedDetailTest, TheBoxesCallTheServiceAndOpenTheTips)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    open();
    waitCard();
    ASSERT_NE(screen->kefuView(), nullptr);
    // The title is a disabled button and does not take clicks itself; the press and release go to
    // the box, at the title's centre.
    EXPECT_FALSE(screen->presentButton()->isEnabled());
    EXPECT_EQ(screen->presentButton()->text(), "联系客服");
    EXPECT_EQ(screen->promptButton()->text(), "约会小提示");
    // A tap on the title counts as a tap on its box.
    QWidget* box = screen->kefuView();
    const QPoint at = screen->presentButton()->geometry().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    processEvents(2);
    clock.flush();
    // The call is confirmed first; the tel: address is opened after that, with the number from the
    // record's csTelephone.
    ASSERT_TRUE(confirmCallTo("400-820-5200"));
    EXPECT_EQ(urls.calls(), QList<QUrl>{QUrl("tel:400-820-5200")});
    EXPECT_EQ(kits().stats.eventLabels().count("Onclick 联系客服"), 1);
}

TEST_F(ConfirmedDetailTest, TheAddressOpensTheLocationPage)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    primary.on(
        "GET", v5(kLocation),
        Reply::text("<html><head><title>地点</title></head><body><h1>衡山路</h1></body></html>", "text/html; charset=utf-8"));
    open();
    waitCard();
    screen->position();
    processEvents(2);
    auto* map = qobject_cast<MapViewController*>(nav->topViewController());
    ASSERT_NE(map, nullptr);
    // The location page is asked for by the record's MerchantID, passed on as ServiceID.
    EXPECT_EQ(map->ServiceID, "3");
    EXPECT_EQ(map->title(), "约会地点");
    ASSERT_TRUE(waitRequests(kLocation, 1));
    dbl::Request r = primary.requestsTo(v5(kLocation)).at(0);
    EXPECT_EQ(r.param("ServiceID"), "3");
    EXPECT_EQ(r.param("MemberID"), "10000");
    // The web view is made once the answer has arrived, so it has to be waited for before a signal
    // can be connected to it.
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return map->webView() != nullptr;
    }));
    bool loaded = false;
    QObject::connect(map->webView(), &WebView::loadFinished, map, [&] { loaded = true; });
    // The page may have loaded before the connection was made, so its title counts as well as the
    // signal. The second wait then insists on the title, which can arrive after the load signal.
    ASSERT_TRUE(waitFor([&] { return loaded || map->webView()->title() == "地点"; }, kLoadTimeoutMs));
    ASSERT_TRUE(waitFor([&] { return map->webView()->title() == "地点"; }, kLoadTimeoutMs));
    // The page fills the view except for the top 64 points.
    EXPECT_EQ(map->webView()->geometry(), map->view()->rect().adjusted(0, 64, 0, 0));
}

TEST_F(ConfirmedDetailTest, ALocationAnswerThatIsNoTextLeavesTheScreenEmpty)
{
    // Two ways to get no page: a successful answer that is JSON, and HTML that comes with status
    // 500. Neither body may reach a web view.
    const struct {
        const char* name;
        Reply reply;
    } cases[] = {
        {"json object", Reply::json(R"({"Status":false,"Message":"x"})")},
        {"host refused", Reply::text("<html>oops</html>", "text/html", 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kLocation), c.reply);
        auto* map = new MapViewController();
        map->ServiceID = "9";
        pushOnStack(map);
        ASSERT_TRUE(waitRequests(kLocation, 1));
        // Time for a web view to appear, were one going to; checking straight after the request
        // would pass too early.
        drain();
        processEvents(10);
        EXPECT_EQ(map->webView(), nullptr);
        EXPECT_EQ(map->title(), "约会地点");
        // Forgetting this round's request makes waitRequests(kLocation, 1) wait for the next
        // round's own.
        primary.clearRequests();
    }
}

TEST_F(ConfirmedDetailTest, ThePartnersPhotoOpensTheProfile)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    open();
    waitCard();
    screen->goLook();
    processEvents(2);
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    // The record carries the member number as text, "20001"; the profile takes it as a number.
    EXPECT_EQ(profile->ToMemberID, 20001);
    EXPECT_TRUE(profile->isChang);
    EXPECT_FALSE(profile->isOther); // the date detail leaves it unset
    EXPECT_EQ(profile->title(), "小雨");
    // The event's label is built with the partner's name, so it differs from partner to partner.
    EXPECT_EQ(kits().stats.eventLabels().count("Onclick 小雨的头像"), 1);
}

TEST_F(ConfirmedDetailTest, FailuresLeaveTheScreenEmpty)
{
    // Each case brings its reply and the message the screen must show for it; the given JSON is
    // the service's own refusal, with its Message as the expected text.
    for (const FailureCase& c : failureCases(R"({"Status":false,"Message":"没有该约会"})", "没有该约会")) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kDetail), c.reply);
        open();
        ASSERT_TRUE(waitRequests(kDetail, 1));
        // A reply that hangs ends by the request's time limit, which runs on the test clock, so 15
        // seconds pass without real waiting.
        if (c.timesOut) clock.advance(15000);
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return hudTexts().contains(c.hud);
        })) << hudTexts().join(",").toStdString();
        EXPECT_EQ(screen->deter(), nullptr);
        EXPECT_TRUE(screen->title().isEmpty());
        // Replies still held back are let go before the screen is replaced, so none is left over
        // for the next case.
        primary.releaseHung();
        clock.advance(2000);
        window->setRootViewController(new ViewController());
        processEvents(3);
        primary.clearRequests();
    }
}

TEST_F(ConfirmedDetailTest, APushWithOnlyTheDateNumberShowsTheSameDate)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    auto* tab = new TabBarController();
    window->setRootViewController(tab);
    processEvents(3);
    // The number is the one thing known about the date here. No model or partner name is handed
    // over, so the name in the title below has to come from the reply.
    AppState::shared()->datingNoNumber = 5001;
    tab->DatingCounfontroll();
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        // This local nav hides the fixture's member of the same name, which stays null in this
        // test. screen is looked up afresh at each poll, since the detail may not be on top of the
        // selected tab's stack yet.
        auto* nav = qobject_cast<NavigationController*>(tab->selectedViewController());
        screen = nav ? qobject_cast<DeterDetailViewController*>(nav->topViewController()) : nullptr;
        return screen && screen->deter();
    }));
    EXPECT_EQ(primary.requestsTo(v5(kDetail)).at(0).param("DatingNo"), "5001");
    EXPECT_EQ(screen->deter()->severName()->text(), "玫瑰花园");
    EXPECT_EQ(screen->title(), "和小雨的约会");
}

// While the detail is on view the screen code is 6 and its page view names the
// partner; the location page has its own page view; leaving ends them.
TEST_F(ConfirmedDetailTest, PageViewsAndTheScreenCodeFollowWhatIsOnView)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    primary.on("GET", v5(kLocation), Reply::text("<html><body>地点</body></html>", "text/html; charset=utf-8"));
    open();
    waitCard();
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 6);
    // The page view is named 小雨的约会, without the 和 that begins the screen's title.
    EXPECT_TRUE(kits().stats.isPageOpen("小雨的约会"));

    screen->position();
    processEvents(3);
    ASSERT_NE(qobject_cast<MapViewController*>(nav->topViewController()), nullptr);
    EXPECT_TRUE(kits().stats.isPageOpen("约会地点显示"));
    EXPECT_FALSE(kits().stats.isPageOpen("小雨的约会"));
    // The code falls back to 5 when the location page covers the detail, returns to 6 when the
    // detail is on view again, and is 5 once more after leaving.
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 5);
    nav->popViewControllerAnimated(false);
    processEvents(3);
    EXPECT_FALSE(kits().stats.isPageOpen("约会地点显示"));
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 6);

    screen->goBackAction();
    processEvents(3);
    EXPECT_FALSE(kits().stats.isPageOpen("小雨的约会"));
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 5);
}

// Back from the detail, the screen beneath has the last word on the tab bar: a
// member's profile (which hides it when it comes on view) keeps it hidden, a tab's
// list shows it.
TEST_F(ConfirmedDetailTest, BackFromTheDetailTheScreenBeneathDecidesTheTabBar)
{
    primary.on("GET", v5(kDetail), Reply::json(reply(detail())));
    for (const bool beneathHides : {true, false}) {
        SCOPED_TRACE(beneathHides);
        auto* tabs = new TabBarControllerBase();
        auto* beneath = new ViewController();
        // Prepared before it is pushed, so that it hides the tab bar whenever it comes on view;
        // the plain controller of the other round asks for nothing.
        if (beneathHides) setUpPushedScreen(beneath);
        auto* stack = new NavigationController(new ViewController());
        tabs->setViewControllers({stack});
        window->setRootViewController(tabs);
        processEvents(2);
        stack->pushViewController(beneath, false);
        screen = new DeterDetailViewController();
        DeterModel model;
        model.setDatingNo(QStringLiteral("5001"));
        screen->setDeterModel(model);
        stack->pushViewController(screen, false);
        waitCard();
        // The detail hides the bar in both rounds, so the state after going back is the work of
        // the screen beneath and not a leftover.
        EXPECT_TRUE(tabs->isTabBarHidden());
        screen->goBackAction();
        processEvents(3);
        EXPECT_EQ(stack->topViewController(), beneath);
        EXPECT_EQ(tabs->isTabBarHidden(), beneathHides);
    }
}

// The partner's and the restaurant's names come from the service: markup in them
// shows as it is written, in the bar's title as on the card.
TEST_F(ConfirmedDetailTest, NamesFromTheServiceStayPlainText)
{
    QJsonObject d = detail();
    d["displayName"] = "<b>小雨</b>";
    d["MerchantName"] = "<i>玫瑰</i>";
    primary.on("GET", v5(kDetail), Reply::json(reply(d)));
    open();
    waitCard();
    EXPECT_EQ(screen->title(), "和<b>小雨</b>的约会");
    auto* title = findView<QLabel>(nav->navigationBar(), QStringLiteral("navigationTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "和<b>小雨</b>的约会");
    // A QLabel left on its default format guesses rich text from tags like these and would show a
    // bold name without them. Comparing text() alone would miss that, as it returns the source
    // string either way.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    for (QLabel* label : {screen->deter()->name(), screen->deter()->severName()}) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(screen->deter()->severName()->text(), "<i>玫瑰</i>");
}
