// The partner restaurants end to end: the list by region, a restaurant's screen with
// its main picture, strips, rows and location, the viewer modes of the strips, and
// the sample replies of the service double.
#include "tests/support/ConfirmedFixture.h"
#include "tests/support/LoadedPicture.h"
#include "tests/support/UserInput.h"

#include "features/common/ImageBrowserController.h"
#include "features/dating/MapViewController.h"
#include "features/dating/RestDetailCell.h"
#include "features/dating/RestDetailController.h"
#include "features/dating/RestScrollCell.h"
#include "features/dating/RestaurantCell.h"
#include "features/dating/RestaurantViewController.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PVReusableView.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/ViewTags.h"
#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleData.h"


#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QSet>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// Both paths are kept bare: waitRequests takes them as they stand, while registering a reply or
// reading the requests back needs them wrapped in v5().
const std::string kAll = "/Dating/GetServiceMerchantAll";
const std::string kOne = "/Dating/GetServiceMerchant";

// Builds one restaurant entry whose values are all strings, the ID included. The texts and picture
// path follow from the arguments, so id 7 gives "/rest/7.png", which the picture tests register as
// "/img/rest/7.png".
QJsonObject restaurant(int id, const QString& name)
{
    return QJsonObject{{"ID", QString::number(id)},
                       {"MerchantName", name},
                       {"ServiceDesc", name + "的介绍"},
                       {"Picture", QStringLiteral("/rest/%1.png").arg(id)},
                       {"Telephone", "021-1"},
                       {"Tags", "鱼"},
                       {"AvgCount", "99"},
                       {"ShopHours", "10:00-22:00"},
                       {"Address", "某路 1 号"}};
}

// An empty list is a valid region here: it still counts as a section, with no rows.
QJsonObject region(const QString& name, const QJsonArray& list)
{
    return QJsonObject{{"Region", name}, {"SetDtlName", name}, {"Restaurant", list}};
}

// The type decides the strip: "room" entries are expected in data(), and both "food" and an empty
// type in menudata().
QJsonObject pic(const QString& path, const QString& type)
{
    return QJsonObject{{"PicPath", path}, {"PicType", type}};
}

// Room and menu pictures alternate on purpose, so the split has to keep the order within each
// group: r1, r2, r3 on one side and m1, m2 on the other. The last path adds Chinese characters to
// exercise the escaping of picture addresses.
std::string shopReply(int pictureWidth = 0)
{
    Q_UNUSED(pictureWidth);
    QJsonArray pics{pic("/p/r1_100×100.png", "room"), pic("/p/m1_100×100.png", "food"), pic("/p/r2_100×100.png", "room"),
                    pic("/p/m2_100×100.png", ""), pic("/p/r3_餐厅_100×100.png", "room")};
    return jsonText(QJsonObject{{"success", "1"}, {"service", restaurant(7, "望江阁")}, {"PicMin", pics}});
}

// Encodes a plain picture in memory, so a test can choose the exact pixel size without a file on
// disk. The string is built from the array's full length, so zero bytes within the PNG survive.
std::string png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

// Shared steps for the screen tests: openShop() pushes the screen and fills shop and nav, and
// waitShop() then waits until the reply has been laid out. The order matters, because waitShop()
// reads through shop.
class RestaurantsTest : public ConfirmedFixture {
protected:
    // The ID and title are set before the push because showing the screen starts the request,
    // which carries the ID as its "id" parameter.
    RestDetailController* openShop(const QString& id = "7")
    {
        shop = new RestDetailController();
        shop->ID = id;
        shop->setTitle("望江阁");
        nav = pushOnStack(shop);
        return shop;
    }

    // Returns nothing because a fatal googletest assertion can stand only in a void function.
    void waitShop()
    {
        // The null check comes first because rows() stays null until a usable reply has been
        // handled, and this condition is polled from before that moment.
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return shop->rows() != nullptr && shop->rows()->i > 0;
        }));
        drain();
    }

    // A guarded pointer: it turns null when the screen is destroyed, for example after it is
    // popped or the root controller is replaced.
    QPointer<RestDetailController> shop;
    // Set by openShop(), or by the list test itself, which pushes its own controller. Tests read
    // it to see which screen is on top.
    NavigationController* nav = nullptr;
};

TEST_F(RestaurantsTest, TheListHasASectionPerRegionAndOpensARestaurant)
{
    // Three regions with 3, 0 and 2 restaurants. The empty one stands in the middle, so dropping
    // it would shift the section number of the last region.
    QJsonArray regions{region("徐汇区", {restaurant(1, "甲"), restaurant(2, "乙"), restaurant(3, "丙")}), region("浦东新区", {}),
                       region("静安区", {restaurant(4, "丁"), restaurant(5, "戊")})};
    primary.on("GET", v5(kAll), Reply::json(jsonText(QJsonObject{{"Status", true}, {"Restauran", regions}})));
    auto* list = new RestaurantViewController();
    nav = pushOnStack(list);
    EXPECT_EQ(list->title(), "餐厅展示");
    ASSERT_TRUE(waitRequests(kAll, 1));
    EXPECT_EQ(primary.requestsTo(v5(kAll)).at(0).method, "GET");
    // Arrival of the request does not mean the reply has been handled, so the test waits for the
    // data itself: one entry per region, the empty one included.
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return list->data().size() == 3;
    }));
    TableView* table = list->tableview();
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(table->numberOfRows(1), 0);
    EXPECT_EQ(table->numberOfRows(2), 2);
    EXPECT_EQ(table->rectForHeader(0).height(), 40);
    // A region without restaurants keeps its section, but its header shrinks to practically
    // nothing instead of showing a name above no rows.
    EXPECT_LT(table->rectForHeader(1).height(), 0.01);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).height(), 108);
    auto* header = qobject_cast<PVReusableView*>(table->headerViewForSection(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title()->text(), "徐汇区");
    auto* cell = qobject_cast<RestaurantCell*>(table->cellForRow({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name()->text(), "乙");
    EXPECT_EQ(cell->title()->text(), "乙的介绍");

    // The index is section then row, both from zero: section 2 is the third region and row 1 its
    // second restaurant, which has id 5.
    list->didSelectRow(*table, {2, 1});
    processEvents(2);
    auto* detail = qobject_cast<RestDetailController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, "5");
    EXPECT_EQ(detail->title(), "戊");
    // Each screen's page view runs under its title while it is on view.
    processEvents(3);
    EXPECT_TRUE(kits().stats.isPageOpen("戊"));
    EXPECT_FALSE(kits().stats.isPageOpen("餐厅展示"));
    nav->popViewControllerAnimated(false);
    processEvents(3);
    EXPECT_FALSE(kits().stats.isPageOpen("戊"));
    EXPECT_TRUE(kits().stats.isPageOpen("餐厅展示"));
}

TEST_F(RestaurantsTest, AListReplyWithoutRegionsOrOfAnotherShapeGivesAnEmptyTable)
{
    // hud tells whether the network message is expected. An object without usable regions passes
    // quietly as an empty list, while an explicit false Status, a reply that is not an object, or
    // one that is not JSON brings up the message.
    const struct {
        const char* name;
        Reply reply;
        bool hud;
    } cases[] = {
        {"no regions", Reply::json(R"({"Status":true})"), false},
        {"refused", Reply::json(R"({"Status":false})"), true},
        {"regions of another shape", Reply::json(R"({"Restauran":"none"})"), false},
        {"a list", Reply::json("[1]"), true},
        {"html", Reply::text("<html></html>", "text/html"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kAll), c.reply);
        auto* list = new RestaurantViewController();
        pushOnStack(list);
        ASSERT_TRUE(waitRequests(kAll, 1));
        // The loading overlay goes when the reply has been handled.
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return LoadingOverlay::findIn(list->view()) == nullptr;
        }));
        drain();
        EXPECT_EQ(list->tableview()->numberOfSections(), 0);
        // Compares in both directions, so a message that appears where none is due fails just as a
        // missing one does.
        EXPECT_EQ(hudTexts().contains("网络异常"), c.hud);
        // Moves the test clock on so that this round's message is gone before the next. Otherwise
        // the "refused" message would still be found in the following case, which expects none.
        clock.advance(2000);
        processEvents(2);
        // Forgets this round's requests, so that the wait for one request at the top of the loop
        // is met by the next screen and not by the last one.
        primary.clearRequests();
    }
}

TEST_F(RestaurantsTest, TheRestaurantScreenSplitsPicturesFromTheMenu)
{
    primary.on("GET", v5(kOne), Reply::json(shopReply()));
    openShop();
    ASSERT_TRUE(waitRequests(kOne, 1));
    dbl::Request r = primary.requestsTo(v5(kOne)).at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.param("id"), "7");
    waitShop();
    // Of the five pictures, the three "room" ones land in data() and the other two in menudata(),
    // the one with an empty type included.
    ASSERT_EQ(shop->data().size(), 3);
    ASSERT_EQ(shop->menudata().size(), 2);
    EXPECT_EQ(shop->menudata().at(1).PicPath, "/p/m2_100×100.png");

    RestScrollCell* strips = shop->strips();
    EXPECT_TRUE(strips->button1()->isVisibleTo(strips));
    EXPECT_TRUE(strips->button2()->isVisibleTo(strips));
    // With two groups of pictures, just the first two tab buttons show; the other two stay hidden.
    EXPECT_FALSE(strips->button3()->isVisibleTo(strips));
    EXPECT_FALSE(strips->button4()->isVisibleTo(strips));
    // Thumbnails stand 105 apart, so three of them need 3 × 105 = 315 and start at 0, 105 and 210.
    EXPECT_DOUBLE_EQ(strips->scrollview()->contentSize().width(), 315);
    QList<int> xs;
    for (RWImageView* t : strips->scrollview()->contentView()->findChildren<RWImageView*>()) xs << t->x();
    // The children need not come in left-to-right order, so the positions are sorted before they
    // are compared.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (QList<int>{0, 105, 210}));
    // Paths with Chinese characters or "×" are asked for percent-escaped.
    EXPECT_TRUE(waitFor([&] { return !primary.requestsTo("/img/p/r3_餐厅_100×100.png").empty(); }));
    bool escaped = false;
    // The check above finds the request by its readable path; this one searches the raw target for
    // the UTF-8 escapes, where "×" becomes %C3%97 and "餐厅" six escaped bytes.
    for (const dbl::Request& q : primary.requests())
        if (q.target.find("r3_%E9%A4%90%E5%8E%85_100%C3%97100.png") != std::string::npos) escaped = true;
    EXPECT_TRUE(escaped);

    RestDetailCell* rows = shop->rows();
    EXPECT_EQ(rows->consume()->text(), "平均消费：￥99");
    EXPECT_EQ(rows->work()->text(), "营业时间：10:00-22:00");
    EXPECT_EQ(rows->address()->text(), "地址：某路 1 号");
    // The cell's height follows its last text: the bottom edge of the address plus 40, rounded up
    // to a whole pixel. A longer address that wraps therefore makes the cell taller.
    EXPECT_EQ(rows->height(), int(std::ceil(rows->address()->y() + rows->address()->height() + 40)));
}

TEST_F(RestaurantsTest, TheStripsOpenTheViewerOnTheListOnViewAndKeepTheirTabOnResize)
{
    primary.on("GET", v5(kOne), Reply::json(shopReply()));
    openShop();
    waitShop();
    RestScrollCell* strips = shop->strips();
    // Finds a thumbnail by its tag, since child order says nothing certain about position. The
    // cast on the last return gives both returns one type, which the lambda's deduced return type
    // requires.
    auto thumbAt = [](QWidget* strip, int tag) {
        for (RWImageView* t : strip->findChildren<RWImageView*>())
            if (tagOf(t) == tag) return t;
        return static_cast<RWImageView*>(nullptr);
    };
    rwa::test::userClick(strips->button2());
    EXPECT_FALSE(strips->scrollview()->isVisibleTo(strips));
    EXPECT_TRUE(strips->scrollview1()->isVisibleTo(strips));
    // Tags count from 1, so tag 2 is the second menu picture. The request keeps that number as its
    // index, while the same picture is entry 1 in the list, which counts from 0.
    strips->onClick(thumbAt(strips->scrollview1(), 2));
    RestScrollCell::ViewerRequest r = strips->lastViewerRequest();
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.index, 2);
    ASSERT_EQ(r.list.size(), 2);
    EXPECT_EQ(r.list.at(1).toMap().value("PicPath").toString(), "/p/m2_100×100.png");
    // The viewer opens on the menu at that position, asking for the larger picture.
    auto* viewer = qobject_cast<ImageBrowserController*>(nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    // The viewer's index1 receives the mode (3 for the menu strip) and index the position, still
    // counted from 1. checkImage() counts from 0, so position 2 is asked for as checkImage(1).
    EXPECT_EQ(viewer->index1, 3);
    EXPECT_EQ(viewer->index, 2);
    EXPECT_TRUE(viewer->checkImage(1).toString().endsWith("m2_414×310.png")) << viewer->checkImage(1).toString().toStdString();
    nav->popViewControllerAnimated(false);
    processEvents(2);

    // A resize keeps the chosen tab and one thumbnail per entry.
    strips->resize(strips->width() - 20, strips->height());
    processEvents(2);
    EXPECT_TRUE(strips->scrollview1()->isVisibleTo(strips));
    // Counts 2 and 3 show that the new layout replaces the thumbnails; adding a second set to the
    // first would give 4 and 6.
    EXPECT_EQ(strips->scrollview1()->findChildren<RWImageView*>().size(), 2);
    EXPECT_EQ(strips->scrollview()->findChildren<RWImageView*>().size(), 3);

    rwa::test::userClick(strips->button1());
    // After the switch back, the viewer must get the three room pictures, not the menu list left
    // from the earlier tap.
    strips->onClick(thumbAt(strips->scrollview(), 1));
    r = strips->lastViewerRequest();
    EXPECT_EQ(r.list.size(), 3);
    EXPECT_EQ(r.index, 1);
}

TEST_F(RestaurantsTest, TheStripsAndRowsMoveBelowALateMainPicture)
{
    // The main picture comes late; the panels stand below it once its size is known.
    primary.on("GET", v5(kOne), Reply::json(shopReply()));
    // The picture is deliberately not square: at a width of 375 it comes out 250 high, so its
    // arrival is sure to change the height of the square placeholder.
    Reply late = Reply::text(png(750, 500), "image/png");
    // The reply is held back until releaseHung(), which gives the test time to measure the layout
    // made with the placeholder.
    late.hang = true;
    primary.on("GET", "/img/rest/7.png", late);
    openShop();
    waitShop();
    // Both values are taken before the release; the placeholder's height is what the later wait
    // compares with to notice the picture.
    const int before = shop->strips()->y();
    const int placeholderHeight = shop->imageview()->height();
    EXPECT_GE(before, shop->imageview()->y() + placeholderHeight + 10);
    // Only a request that reached the service can be let go.
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return !primary.requestsTo("/img/rest/7.png").empty();
    }));
    primary.releaseHung();
    // The picture is in once the view takes its size (the placeholder's is square).
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return shop->imageview()->height() != placeholderHeight;
    }));
    drain();
    const int pictureBottom = shop->imageview()->y() + shop->imageview()->height();
    EXPECT_EQ(shop->imageview()->height(), 250); // 500 × 375 ÷ 750
    // The whole chain below the picture must move with it: the strips 10 under the picture, the
    // rows 5 under the strips, and the scrollable height 50 past the rows. Moving just one of them
    // would leave an overlap or a gap.
    EXPECT_EQ(shop->strips()->y(), pictureBottom + 10);
    EXPECT_EQ(shop->rows()->y(), shop->strips()->y() + shop->strips()->height() + 5);
    EXPECT_DOUBLE_EQ(shop->scrollview()->contentSize().height(), shop->rows()->y() + shop->rows()->height() + 50);
}

TEST_F(RestaurantsTest, AFailedMainPictureUsesThePlaceholdersSize)
{
    primary.on("GET", v5(kOne), Reply::json(shopReply()));
    // A 404 with a text body stands for a picture that cannot be had. The screen must still get a
    // height for the image view, or the strips would have nothing to stand below.
    primary.on("GET", "/img/rest/7.png", Reply::text("nope", "text/plain", 404));
    openShop();
    waitShop();
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return shop->imageview()->height() > 0;
    }));
    EXPECT_GE(shop->strips()->y(), shop->imageview()->y() + shop->imageview()->height() + 10);
}

TEST_F(RestaurantsTest, AnUnknownRestaurantClosesTheScreen)
{
    primary.on("GET", v5(kOne), Reply::json(R"({"success":"0"})"));
    openShop("999");
    // The screen pops itself, leaving one controller on the stack, and the toast tells the member
    // why.
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return nav->viewControllers().size() == 1;
    }));
    EXPECT_TRUE(waitFor([&] { return toastTexts().contains("没有该餐厅信息"); }));
}

TEST_F(RestaurantsTest, FailuresLeaveOnlyTheBackground)
{
    // The body handed over claims success but has a string where the restaurant object belongs and
    // a number where the picture list belongs, so the success flag alone must not be enough to
    // build the page.
    for (const FailureCase& c : failureCases(R"({"success":"1","service":"none","PicMin":7})")) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kOne), c.reply);
        openShop();
        ASSERT_TRUE(waitRequests(kOne, 1));
        // A timeout is reached by moving the test clock 15 seconds, so no real waiting is needed.
        if (c.timesOut) clock.advance(15000);
        drain();
        processEvents(10);
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return hudTexts().contains(c.hud);
        })) << hudTexts().join(",").toStdString();
        // The screen stays open after these failures, unlike for an unknown restaurant, but
        // neither the rows nor the scroll view may have been created.
        EXPECT_EQ(shop->rows(), nullptr);
        EXPECT_EQ(shop->scrollview(), nullptr);
        // Lets go of a reply that this case may have kept hanging, so that it does not linger into
        // the next round.
        primary.releaseHung();
        clock.advance(2000);
        // Replacing the root takes the whole navigation stack off the window; the next round
        // pushes a fresh screen and points shop at it.
        window->setRootViewController(new ViewController());
        processEvents(3);
        primary.clearRequests();
    }
}

TEST_F(RestaurantsTest, TheMapButtonOpensTheLocationWithTheRestaurantsId)
{
    primary.on("GET", v5(kOne), Reply::json(shopReply()));
    openShop();
    waitShop();
    // The button lies below the fold: the member turns the wheel over the page until it
    // shows whole, then taps it.
    QPushButton* mapButton = shop->rows()->mapbtn();
    DocumentScrollView* page = shop->scrollview();
    ASSERT_NE(page, nullptr);
    // Asks for the entire button to lie within the page's rectangle, both in window coordinates; a
    // partly visible button does not count.
    const auto onView = [&] { return rectInWindow(page).contains(rectInWindow(mapButton)); };
    EXPECT_FALSE(onView());
    // One wheel notch is 120 units in Qt, and a negative value scrolls down. The limit of 40
    // notches ends the loop even if the button never comes into view, and the assertion after it
    // then reports that.
    for (int notch = 0; notch < 40 && !onView(); ++notch) {
        userWheel(page, QPoint(0, -120));
        processEvents(1);
    }
    ASSERT_TRUE(onView());
    userClick(mapButton);
    processEvents(2);
    auto* map = qobject_cast<MapViewController*>(nav->topViewController());
    ASSERT_NE(map, nullptr);
    // The same id goes through three hands: the restaurant screen, the map controller's ServiceID
    // and the parameter of the location request.
    EXPECT_EQ(map->ServiceID, "7");
    ASSERT_TRUE(waitRequests("/Dating/getDatingLoction", 1));
    EXPECT_EQ(primary.requestsTo(v5("/Dating/getDatingLoction")).at(0).param("ServiceID"), "7");
}

// The sample double answers every path of the area.
class ConfirmedSamplesTest : public ConfirmedFixture {
protected:
    // The base fixture is set up first, since the sample data is loaded into its service double.
    // The member ID and token are stored before the session headers are applied.
    void SetUp() override
    {
        ConfirmedFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        const dbl::SampleAccount& me = dbl::sampleAccount();
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), me.memberId);
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), qs(me.token));
        CKHttpCommunicate::applySessionHeaders();
    }

    // Makes one call through the app's own HTTP layer and waits for its single answer, so the
    // tests below can treat it as a plain function. It uses non-fatal checks because it returns a
    // value, which rules out the fatal ones.
    QVariant get(const QString& path, const QVariantMap& params, int method = 1)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, method, r.success(), r.failure(), nullptr);
        EXPECT_TRUE(waitCalls(r, 1));
        EXPECT_EQ(r.successes, 1);
        return r.reply;
    }
};

TEST_F(ConfirmedSamplesTest, EveryListIsPagedAndEveryPathAnswers)
{
    for (int type : {2, 1, 3}) {
        SCOPED_TRACE(type);
        int total = 0;
        // Adds up the sizes of pages 1 to 4. The sum must equal the full count, so nothing is
        // repeated or lost between pages, and must exceed one page, so paging is really exercised.
        for (int p = 1; p <= 4; ++p)
            total += int(
                get("/Dating/GetConfirmDating", {{"MemberID", "10000"}, {"GetType", type}, {"PageIndex", p}}).toList().size());
        EXPECT_EQ(total, dbl::sampleConfirmedCount(type));
        EXPECT_GT(total, dbl::kConfirmedPageSize);
    }
    const QVariantMap with = get("/Dating/GetConfirmDatingDtl", {{"DatingNo", QString::number(dbl::sampleDateWithRestaurant())}})
                                 .toMap()
                                 .value("ConfirmDatingDtl")
                                 .toMap();
    // The ID arrives as text. Anything that is not a number converts to 0 and fails here, and "0"
    // is also what a date without a restaurant carries, as checked below.
    EXPECT_GE(with.value("MerchantID").toString().toInt(), 1);
    EXPECT_TRUE(with.value("ServiceImgInfo").toString().contains("100×100"));
    EXPECT_TRUE(with.value("Remark").toString().contains("<b>"));
    const QVariantMap without =
        get("/Dating/GetConfirmDatingDtl", {{"DatingNo", QString::number(dbl::sampleDateWithoutRestaurant())}})
            .toMap()
            .value("ConfirmDatingDtl")
            .toMap();
    EXPECT_EQ(without.value("MerchantID").toString(), "0");
    const QVariantMap noPictures =
        get("/Dating/GetConfirmDatingDtl", {{"DatingNo", QString::number(dbl::sampleDateWithoutPictures())}})
            .toMap()
            .value("ConfirmDatingDtl")
            .toMap();
    EXPECT_TRUE(noPictures.value("ServiceImgInfo").toString().isEmpty());

    const QVariant page = get("/Dating/getDatingLoction", {{"ServiceID", "1"}});
    // This path answers with an HTML page, so the reply arrives as a string and not as a map like
    // the others.
    EXPECT_EQ(page.typeId(), QMetaType::QString);
    EXPECT_TRUE(page.toString().contains("<html"));
    EXPECT_EQ(get("/Dating/GetMemberFollow", {{"DatingNo", "1"}}).toMap().value("csTelephone").toString(),
              qs(dbl::sampleServiceTelephone()));
    EXPECT_TRUE(get("/Dating/DatingHome", {{"DatingNo", "1"}}, 0).toMap().value("Status").toBool());

    const QVariantList regions = get("/Dating/GetServiceMerchantAll", {}).toMap().value("Restauran").toList();
    ASSERT_GE(regions.size(), 2);
    bool anEmptyRegion = false;
    // Collects over all regions: one without restaurants is enough, which gives the list screen
    // its collapsed header to show.
    for (const QVariant& r : regions) anEmptyRegion |= r.toMap().value("Restaurant").toList().isEmpty();
    EXPECT_TRUE(anEmptyRegion);
    const QVariantMap shop = get("/Dating/GetServiceMerchant", {{"id", "1"}}).toMap();
    QSet<QString> kinds;
    for (const QVariant& p : shop.value("PicMin").toList()) kinds << p.toMap().value("PicType").toString();
    EXPECT_TRUE(kinds.contains("room"));
    // At least one type besides "room" is needed, so that the sample restaurant fills both the
    // picture strip and the menu strip.
    EXPECT_GE(kinds.size(), 2);
    EXPECT_EQ(get("/Dating/GetServiceMerchant", {{"id", "999"}}).toMap().value("success").toString(), "0");

    // Thumbnails and their large forms are served.
    const QString thumb = shop.value("PicMin").toList().at(0).toMap().value("PicPath").toString();
    QString large = thumb;
    // The same change of size in the name that the viewer makes, as when m2_100×100.png becomes
    // m2_414×310.png.
    large.replace("100×100", "414×310");
    for (const QString& path : {thumb, large}) {
        const std::optional<QPixmap> got = loadedPicture(QUrl(ServiceConfig::imageRoot() + path));
        // Two separate checks: first that the load gave a result at all, then that the result is a
        // real picture and not a null one.
        ASSERT_TRUE(got.has_value()) << path.toStdString();
        EXPECT_FALSE(got->isNull()) << path.toStdString();
    }
}
