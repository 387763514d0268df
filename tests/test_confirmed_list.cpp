// The confirmed dates (the third tab) end to end: the real screen on an offscreen
// tab bar, the real API client against the service double, the virtual clock.
#include "platform/views/RefreshControl.h"
#include "tests/support/ConfirmedFixture.h"
#include "tests/support/UserInput.h"
#include "tests/support/HudsGone.h"

#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DeterCell.h"
#include "features/dating/DeterDetailViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/NetworkActivity.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/ViewTags.h"

#include <QGraphicsDropShadowEffect>
#include <QPushButton>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {


// Runs the list of dates and its three segments against scripted replies. open() hosts the screen
// and starts the first load, so the reply and any AppState values it depends on are set before.
// listRequest() and waitRows() then bring a test to a known point, and switchTo() moves to another
// list. Replies are built from running numbers that come back as DatingNo, which tells a test
// whose rows it is looking at. Tests about late answers hold a reply with hang, change the
// screen's state meanwhile and then call releaseHung().
const std::string kList = "/Dating/GetConfirmDating";

// The signed-in member is 10000, so from and to decide the direction: {10000, 20001} is a date the
// member sent, {20001, 10000} one received. The place and the date have defaults, so a case can
// give just the four numbers.
struct Row {
    int status;
    int datingType;
    long long from;
    long long to;
    const char* merchant = "玫瑰花园";
    const char* date = "2026年12月20日 19:00";
};

// Names, photo paths and numbers all derive from n: n = 0 gives 受邀人0, /photos/to0.png, RW7000 and
// DatingNo 7000. The status goes out as a number, but the type and the ids as strings.
QJsonObject record(const Row& r, int n)
{
    QJsonObject o;
    o["DatingStatus"] = r.status;
    o["DatingType"] = QString::number(r.datingType);
    o["FromIDNo"] = QString::number(r.from);
    o["ToIDNo"] = QString::number(r.to);
    o["FromDisplayName"] = QStringLiteral("发起人%1").arg(n);
    o["ToDisplayName"] = QStringLiteral("受邀人%1").arg(n);
    o["FromChop_path_414X310"] = QStringLiteral("/photos/from%1.png").arg(n);
    o["ToChop_path_414X310"] = QStringLiteral("/photos/to%1.png").arg(n);
    o["MerchantName"] = QString::fromUtf8(r.merchant);
    o["ConfirmDate"] = QString::fromUtf8(r.date);
    // n % 9 + 1 keeps the day a single digit from 1 to 9, so the text stays a real date: n = 0
    // gives 2026-12-01, n = 8 gives 2026-12-09 and n = 9 starts again at 01.
    o["Modi_Date"] = QStringLiteral("2026-12-0%1").arg(n % 9 + 1);
    o["RWDatingNo"] = QStringLiteral("RW%1").arg(7000 + n);
    o["DatingNo"] = QString::number(7000 + n);
    o["csTelephone"] = QStringLiteral("400-820-5200");
    return o;
}

// Builds count dates sent by member 10000, numbered from first, with the types alternating 1, 2,
// 1. page(2, 2, 100) yields DatingNo 7100 and 7101. Replies that must be told apart use a
// different first or a different count; a count of 0 gives an empty array.
std::string page(int count, int status = 2, int first = 0)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i) a.append(record({status, i % 2 + 1, 10000, 20000 + first + i}, first + i));
    return jsonText(a);
}

} // namespace

class ConfirmedListTest : public ConfirmedFixture {
protected:
    // Called again within a loop, it puts a new screen in place; such loops first swap the
    // window's root controller to take the old one away.
    DatingConfirmController* open()
    {
        screen = new DatingConfirmController();
        nav = hostInTabs(screen, TabConfirmed);
        return screen;
    }

    // The n-th request to the list, as the double recorded it.
    dbl::Request listRequest(size_t n)
    {
        // n counts from 0 since the last clearRequests(), so n + 1 arrivals are needed before
        // at(n) exists. It is an EXPECT_ because the fatal ASSERT_ macros cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(waitRequests(kList, n + 1));
        return primary.requestsTo(v5(kList)).at(n);
    }

    // Waits for exactly n rows. If the list already has n, it passes on the first look, so a test
    // that needs a fresh reply also waits for the request or picks another count.
    void waitRows(int n)
    {
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return screen->data().size() == n;
        })) << screen->data().size();
    }

    // Sets the index and then calls the change handler directly, in that order, so the control
    // already shows the new segment while the handler runs.
    void switchTo(int segment)
    {
        screen->segment()->setSelectedSegmentIndex(segment);
        screen->changeTitleNav(segment);
        drain();
    }

    // qobject_cast passes a null on, so the result is null when the table has no cell for the row.
    DeterCell* cell(int row) { return qobject_cast<DeterCell*>(screen->tableview()->cellForRow({0, row})); }

    DatingConfirmController* screen = nullptr;
    NavigationController* nav = nullptr;
};

TEST_F(ConfirmedListTest, EachListAsksForItsTypeAndPage)
{
    primary.on("GET", v5(kList), Reply::json(page(3)));
    open();
    dbl::Request first = listRequest(0);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.param("MemberID"), "10000");
    EXPECT_EQ(first.param("GetType"), "2");
    EXPECT_EQ(first.param("PageIndex"), "1");
    waitRows(3);

    // The first page has landed by now, so the footer goes on from page 1 to page 2 and keeps the
    // list's type.
    screen->footerRereshing();
    EXPECT_EQ(listRequest(1).param("PageIndex"), "2");
    EXPECT_EQ(listRequest(1).param("GetType"), "2");

    // GetType is not the segment's index: segment 0 asks for 2, segment 1 for 1 and segment 2 for
    // 3. Each switch must also start again at page 1, although the first list had already reached
    // page 2.
    const struct {
        int segment;
        const char* getType;
    } switches[] = {{1, "1"}, {2, "3"}, {0, "2"}};
    // Requests 0 and 1 were the first load and the footer's page, so the first switch is request
    // 2.
    size_t n = 2;
    for (const auto& s : switches) {
        SCOPED_TRACE(s.segment);
        switchTo(s.segment);
        dbl::Request r = listRequest(n++);
        EXPECT_EQ(r.param("GetType"), s.getType);
        EXPECT_EQ(r.param("PageIndex"), "1");
    }
}

TEST_F(ConfirmedListTest, SwitchingEmptiesTheListAtOnce)
{
    primary.on("GET", v5(kList), Reply::json(page(4)));
    open();
    waitRows(4);
    // The second reply is held, so the rows can have gone only through the switch itself and not
    // through a new page.
    Reply hang = Reply::json(page(2));
    hang.hang = true;
    primary.on("GET", v5(kList), hang);
    switchTo(1);
    EXPECT_TRUE(screen->data().isEmpty());
    // The table's own count must fall together with the data; with a count still at 4 it could ask
    // for rows that no longer exist.
    EXPECT_EQ(screen->tableview()->numberOfRows(0), 0);
    primary.releaseHung();
}

TEST_F(ConfirmedListTest, RowsShowTheOtherMemberTheStatusAndTheDate)
{
    // Each record carries a place and a date, but status 1 shows 处理中 in place of both. Status 2
    // reads as arranged, and 3 as met, as does the unlisted 7. The name and the picture come from
    // the other side: the To fields for a date sent, the From fields for one received.
    const struct Case {
        const char* name;
        Row row;
        QString name_;
        QString button;
        QString dress;
        QString time;
        QString picture;
    } cases[] = {
        {"being arranged, sent",
         {1, 1, 10000, 20001},
         "受邀人0的约会",
         "处理中",
         "餐厅：处理中...",
         "时间：处理中...",
         "/photos/to0.png"},
        {"arranged, received",
         {2, 2, 20001, 10000},
         "发起人0的约会",
         "已安排",
         "餐厅：玫瑰花园",
         "时间：2026年12月20日 19:00",
         "/photos/from0.png"},
        {"met, sent",
         {3, 1, 10000, 20001},
         "受邀人0的约会",
         "已见面",
         "餐厅：玫瑰花园",
         "时间：2026年12月20日 19:00",
         "/photos/to0.png"},
        {"another status reads as met",
         {7, 2, 20001, 10000},
         "发起人0的约会",
         "已见面",
         "餐厅：玫瑰花园",
         "时间：2026年12月20日 19:00",
         "/photos/from0.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kList), Reply::json(jsonText(QJsonArray{record(c.row, 0)})));
        open();
        waitRows(1);
        DeterCell* row = cell(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name()->text(), c.name_);
        EXPECT_EQ(row->iphonebutton()->text(), c.button);
        EXPECT_EQ(row->dress()->text(), c.dress);
        EXPECT_EQ(row->time()->text(), c.time);
        EXPECT_EQ(row->idtitle()->text(), "约会ID:RW7000");
        EXPECT_EQ(row->oktime()->text(), "达成时间:2026-12-01");
        EXPECT_TRUE(waitFor([&] { return primary.requestsTo("/img" + c.picture.toStdString()).size() == 1; }));
        // The picture is 375 - 10 = 365 points wide and keeps the ratio 414 to 310, so it is about
        // 273.3 high; with 74 for the texts the row comes to about 347.3. The literal 375.0
        // matters, because 365 / 414 in integers would be 0.
        EXPECT_DOUBLE_EQ(screen->tableview()->rectForRow({0, 0}).height(), (375.0 - 10) / 414 * 310 + 74);
        // Swapping the root controller takes this screen off the window before the next case opens
        // its own, and clearing the requests lets the picture count start from nothing.
        window->setRootViewController(new ViewController());
        processEvents(3);
        primary.clearRequests();
    }
}

TEST_F(ConfirmedListTest, ServerTextsArePlainText)
{
    QJsonObject o = record({2, 1, 10000, 20001}, 0);
    // Both tags must come out as characters. Read as rich text, the first would make the name bold
    // and the second would ask for an image.
    o["ToDisplayName"] = "<b>粗体</b><img src=x>";
    primary.on("GET", v5(kList), Reply::json(jsonText(QJsonArray{o})));
    open();
    waitRows(1);
    EXPECT_EQ(cell(0)->name()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell(0)->name()->text(), "<b>粗体</b><img src=x>的约会");
}

TEST_F(ConfirmedListTest, EmptyPagesAndPaging)
{
    primary.on("GET", v5(kList), Reply::json("[]"));
    open();
    // waitRows(0) would pass before any reply had come, so the test waits for the request and then
    // for the empty panel.
    ASSERT_TRUE(waitRequests(kList, 1));
    drain();
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return screen->view1()->isVisible();
    }));

    // The replies are handed out one per request: the refresh gets ten rows, page 2 ten more with
    // numbers from 7010, and page 3 none.
    primary.onSequence("GET", v5(kList), {Reply::json(page(10)), Reply::json(page(10, 2, 10)), Reply::json("[]")});
    screen->headerRereshing();
    waitRows(10);
    EXPECT_FALSE(screen->view1()->isVisible());
    screen->footerRereshing();
    waitRows(20);
    screen->footerRereshing(); // page 3: nothing more
    // The empty first load was request 1 and the refresh request 2, so page 3 is the fourth to
    // arrive.
    ASSERT_TRUE(waitRequests(kList, 4));
    drain();
    EXPECT_EQ(screen->data().size(), 20);
    // An empty page adds no rows but still moves the page number on, so the next pull asks for
    // page 4 and not for page 3 again.
    screen->footerRereshing();
    EXPECT_EQ(listRequest(4).param("PageIndex"), "4");
}

TEST_F(ConfirmedListTest, ThousandsOfRowsKeepFewCells)
{
    // Short records keep the transfer small; the table is what is measured here.
    QJsonArray rows;
    for (int i = 0; i < 10000; ++i) rows.append(QJsonObject{{"DatingStatus", 2}, {"DatingNo", QString::number(i)}});
    primary.on("GET", v5(kList), Reply::json(jsonText(rows)));
    open();
    // Ten thousand records take longer to transfer and parse than a usual reply, hence the longer
    // limit of 60000.
    ASSERT_TRUE(waitFor(
        [&] {
            drain(1);
            return screen->data().size() == 10000;
        },
        60000));
    TableView* table = screen->tableview();
    // A full row is about 347 points high, so a screen 667 high shows two or three. The limit of
    // 30 leaves ample room for spare cells, yet a table that made a cell for each record would
    // fail it.
    EXPECT_LT(table->liveCellCount(), 30);
    // The jump to the far end checks reuse: the last row must get a cell while the number of live
    // cells stays under the same limit.
    table->scrollToRow({0, 9999}, TableView::ScrollPosition::Bottom);
    processEvents(2);
    EXPECT_NE(table->cellForRow({0, 9999}), nullptr);
    EXPECT_LT(table->liveCellCount(), 30);
}

TEST_F(ConfirmedListTest, BadgesFollowTheCountsAndClearWithTheirList)
{
    AppState* app = AppState::shared();
    // change3 is the count for segment 0 and change4 the one for segment 1; the tab's badge shows
    // their sum, here 2 + 3 = 5.
    app->change3 = "2";
    app->change4 = "3";
    // An answered load clears the badge of its list, so the reply is held while the starting
    // counts are read.
    Reply hang = Reply::json(page(1));
    hang.hang = true;
    primary.on("GET", v5(kList), hang);
    open();
    EXPECT_EQ(screen->pendingbadeg()->text(), "2");
    EXPECT_EQ(screen->reachNoReadbadeg()->text(), "3");
    EXPECT_TRUE(screen->pendingbadeg()->isVisible());
    EXPECT_EQ(tabs->badgeValue(TabConfirmed), "5");
    EXPECT_EQ(screen->pendingbadeg()->geometry().topLeft(), QPoint(120, 55)); // 119.5 on the 375-point screen
    // Widget geometry holds whole numbers, so the exact position is kept in the rwaX property.
    EXPECT_DOUBLE_EQ(screen->pendingbadeg()->property("rwaX").toDouble(), 119.5);
    EXPECT_DOUBLE_EQ(screen->reachNoReadbadeg()->property("rwaX").toDouble(), 207.5);

    primary.on("GET", v5(kList), Reply::json(page(1)));
    primary.releaseHung();
    waitRows(1);
    // The landed page clears the count of its own list and no other: change3 falls to 0, change4
    // stays 3, and the tab's badge goes from 5 to 3.
    EXPECT_EQ(screen->pendingbadeg()->text(), "0");
    EXPECT_FALSE(screen->pendingbadeg()->isVisible());
    EXPECT_EQ(app->change3, "0");
    EXPECT_EQ(app->change4, "3");
    EXPECT_EQ(tabs->badgeValue(TabConfirmed), "3");

    switchTo(1);
    waitRows(1);
    EXPECT_EQ(app->change4, "0");
    // With both counts at zero the tab has no badge at all, which is a null string and not "0".
    EXPECT_TRUE(tabs->badgeValue(TabConfirmed).isNull());

    // New counts while the tab is on view reload the list whose badge rises.
    app->change4 = "1";
    const size_t before = primary.requestsTo(v5(kList)).size();
    // The count is written to AppState before the post, because the notification carries no value
    // and the screen has to read it there.
    NotificationCenter::defaultCenter().post(QStringLiteral("networkFreshbage"));
    // Read straight after the post, before events run: the reload it starts would clear the badge
    // again once it lands.
    EXPECT_EQ(screen->segmentBadges(), (QStringList{"0", "1"}));
    ASSERT_TRUE(waitRequests(kList, before + 1));
    EXPECT_EQ(primary.requestsTo(v5(kList)).back().param("GetType"), "1");
}

TEST_F(ConfirmedListTest, HugeCountsAreReadIntoTheCountRangeBeforeTheyAreAddedUp)
{
    // The two segment counts as the badge reply left them: each is read as at most
    // 99999 (at least 0) before the tab's badge adds them up.
    const struct {
        const char* name;
        const char* pending;
        const char* reach;
        const char* tabBadge; // null: none
        bool pendingShown, reachShown;
    } cases[] = {
        {"two of the largest 64-bit counts", "9223372036854775807", "9223372036854775807", "199998", true, true},
        {"the largest and one", "9223372036854775807", "1", "100000", true, true},
        {"past 64 bits", "99999999999999999999", "0", "99999", true, false},
        {"two of the smallest", "-9223372036854775808", "-9223372036854775808", nullptr, false, false},
        {"the smallest and the largest", "-9223372036854775808", "9223372036854775807", "99999", false, true},
        {"ordinary counts", "2", "3", "5", true, true},
    };
    // The load stays unanswered throughout, because a landed page would set change3 to 0 and spoil
    // the sums.
    Reply hang = Reply::json(page(1));
    hang.hang = true;
    primary.on("GET", v5(kList), hang);
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState::shared()->change3 = QString::fromLatin1(c.pending);
        AppState::shared()->change4 = QString::fromLatin1(c.reach);
        NotificationCenter::defaultCenter().post(QStringLiteral("networkFreshbage"));
        processEvents(2);
        EXPECT_EQ(screen->pendingbadeg()->isVisible(), c.pendingShown);
        EXPECT_EQ(screen->reachNoReadbadeg()->isVisible(), c.reachShown);
        if (c.tabBadge) EXPECT_EQ(tabs->badgeValue(TabConfirmed), QString::fromLatin1(c.tabBadge));
        else EXPECT_TRUE(tabs->badgeValue(TabConfirmed).isNull());
    }
    primary.releaseHung();
}

TEST_F(ConfirmedListTest, AFailedLoadClearsTheBadgeAndKeepsTheRows)
{
    primary.on("GET", v5(kList), Reply::json(page(3)));
    open();
    waitRows(3);
    for (const FailureCase& c : failureCases(R"({"Status":false,"Message":"稍后再试"})")) {
        SCOPED_TRACE(c.name);
        // Each failure clears the badge, so every round sets both the count and the label back to
        // 4. Without that, the wait for "0" below would pass before the failure had been handled.
        AppState::shared()->change3 = "4";
        screen->pendingbadeg()->setText("4");
        primary.on("GET", v5(kList), c.reply);
        // Requests pile up over the rounds, so this round's reload is recognised as one more than
        // were there before.
        const size_t before = primary.requestsTo(v5(kList)).size();
        screen->headerRereshing();
        ASSERT_TRUE(waitRequests(kList, before + 1));
        if (c.timesOut) clock.advance(15000);
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return screen->pendingbadeg()->text() == "0";
        }));
        // The refresh asked for page 1, which replaces the rows when it succeeds; a failure must
        // leave the three old ones in the data and in the table.
        EXPECT_EQ(screen->data().size(), 3);
        EXPECT_EQ(screen->tableview()->numberOfRows(0), 3);
        EXPECT_TRUE(hudTexts().contains(c.hud)) << hudTexts().join(",").toStdString();
        EXPECT_EQ(AppState::shared()->change3, "0");
        // The held reply and the HUD of this round are cleared away here, so that the next round
        // reads its own HUD text.
        primary.releaseHung();
        clock.advance(2000);
        processEvents(3);
    }
}

TEST_F(ConfirmedListTest, ALateReplyOfAListLeftBySwitchingIsDropped)
{
    // The first "处理中" page is slow; the member switches to "已安排" meanwhile.
    Reply slow = Reply::json(page(5, 1));
    // The slow page has five rows numbered from 7000 and the new one two from 7100, so both the
    // count and the first number tell which reply filled the list.
    slow.hang = true;
    primary.on("GET", v5(kList), slow);
    open();
    ASSERT_TRUE(waitRequests(kList, 1));
    // Scripted once the first request has arrived, so that the slow reply stays with the first
    // list and this one answers the switch.
    primary.on("GET", v5(kList), Reply::json(page(2, 2, 100)));
    switchTo(1);
    waitRows(2);
    primary.releaseHung();
    // The slow reply comes back for a list no longer on view.
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return screen->droppedReplies() == 1;
    }));
    // The late reply is already counted as dropped; running events once more would bring out any
    // rows it added afterwards.
    drain();
    ASSERT_EQ(screen->data().size(), 2);
    EXPECT_EQ(screen->data().at(0).DatingNo(), "7100");
    EXPECT_EQ(screen->GetType(), 1);
}

TEST_F(ConfirmedListTest, TheVerificationHeaderShowsOnTheFirstListOfAnUnverifiedMember)
{
    const struct {
        const char* name;
        int validate;
        int segment;
        int rows;
        bool shown;
    } cases[] = {
        {"unverified, being arranged", 0, 0, 2, true},
        {"verified", 1, 0, 2, false},
        {"unverified, arranged list", 0, 1, 2, false},
        {"unverified, empty list", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The verification state is set before open(), so that the first load already lays the
        // header out by it.
        AppState::shared()->dic = {{QStringLiteral("validateSatus"), c.validate}};
        primary.on("GET", v5(kList), Reply::json(page(c.rows)));
        open();
        if (c.segment) switchTo(c.segment);
        // A case that switches makes two requests, the first load and the one for the new segment.
        const size_t expected = c.segment ? 2 : 1;
        ASSERT_TRUE(waitRequests(kList, expected));
        drain();
        waitRows(c.rows);
        // isVisibleTo() asks whether the header would show if the table did, so it reads the
        // header's own state and not that of the window around it.
        EXPECT_EQ(screen->headView()->isVisibleTo(screen->tableview()), c.shown);
        // A header that is not wanted shrinks to height 0 but stays the table's header view, as
        // the next check shows, so the rows move up without the view being swapped.
        EXPECT_EQ(screen->headView()->height(), c.shown ? 40 : 0);
        EXPECT_EQ(screen->tableview()->tableHeaderView(), screen->headView());
        window->setRootViewController(new ViewController());
        processEvents(3);
        primary.clearRequests();
    }
}

TEST_F(ConfirmedListTest, OfflineShowsThePanelOverAnEmptyListAndTheBannerOverRows)
{
    AppState::shared()->AFNetWork = false;
    primary.on("GET", v5(kList), Reply::json(page(2)));
    open();
    // Offline without rows brings up the large panel alone: neither the empty-list panel nor the
    // banner, found by its tag 10, may stand beside it.
    ASSERT_NE(screen->NotDataView(), nullptr);
    EXPECT_TRUE(screen->NotDataView()->isVisible());
    EXPECT_FALSE(screen->view1()->isVisible());
    EXPECT_EQ(viewWithTag(screen->view(), 10), nullptr);

    // "重新加载" with the network back: the panel goes, and 1 s later the list loads.
    AppState::shared()->AFNetWork = true;
    auto* again = findView<QPushButton>(screen->NotDataView(), QStringLiteral("reloadButton"));
    ASSERT_NE(again, nullptr);
    rwa::test::userClick(again);
    processEvents(2);
    EXPECT_EQ(screen->NotDataView(), nullptr);
    clock.advance(1000);
    waitRows(2);
    // Every reload the return of the network started has been answered before it goes again.
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
    }));
    processEvents(2);

    AppState::shared()->AFNetWork = false;
    // The notification tells the screen to look at the network again, so the flag has to be
    // changed before the post. With two rows loaded, the banner comes up this time and the panel
    // stays away.
    NotificationCenter::defaultCenter().post(QStringLiteral("AFNetworkisConnectionAvailableTwo"));
    processEvents(2);
    QWidget* banner = viewWithTag(screen->view(), 10);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(screen->data().size(), 2);
    EXPECT_EQ(screen->NotDataView(), nullptr);
}

// The network goes while a reload is on its way: the answer that lands afterwards
// fills the rows but leaves the banner over them until the network is back.
TEST_F(ConfirmedListTest, AnAnswerThatLandsAfterTheNetworkWentKeepsTheBanner)
{
    primary.on("GET", v5(kList), Reply::json(page(2)));
    open();
    waitRows(2);
    const size_t before = primary.requestsTo(v5(kList)).size();
    Reply held = Reply::json(page(3));
    // The held page has three rows against the two on view, so reaching three proves that this
    // late answer was taken in.
    held.hang = true;
    primary.on("GET", v5(kList), held);
    screen->headerRereshing();
    ASSERT_TRUE(waitRequests(kList, before + 1));

    AppState::shared()->AFNetWork = false;
    NotificationCenter::defaultCenter().post(QStringLiteral("AFNetworkisConnectionAvailableTwo"));
    processEvents(2);
    ASSERT_NE(viewWithTag(screen->view(), 10), nullptr);

    primary.releaseHung();
    waitRows(3);
    drain();
    QWidget* banner = viewWithTag(screen->view(), 10);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(screen->NotDataView(), nullptr);

    // With the flag back, the same notification takes the banner away, and the three rows stay as
    // they were.
    AppState::shared()->AFNetWork = true;
    NotificationCenter::defaultCenter().post(QStringLiteral("AFNetworkisConnectionAvailableTwo"));
    drain();
    EXPECT_EQ(viewWithTag(screen->view(), 10), nullptr);
    EXPECT_EQ(screen->data().size(), 3);
}

TEST_F(ConfirmedListTest, ADateBeingArrangedOffersTheAgentOrTheProfile)
{
    // One date received and one sent, both with status 1. The profile must belong to the other
    // member in each: 20001, who sent the first, and 20002, who was invited to the second.
    QJsonArray rows{record({1, 2, 20001, 10000}, 0), record({1, 1, 10000, 20002}, 1)};
    primary.on("GET", v5(kList), Reply::json(jsonText(rows)));
    open();
    waitRows(2);

    const struct {
        int row;
        const char* memberId;
        const char* title;
    } profiles[] = {{0, "20001", "发起人0"}, {1, "20002", "受邀人1"}};
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.row);
        screen->didSelectRow(*screen->tableview(), {0, p.row});
        processEvents(2);
        clock.flush();
        Alert* prompt = nullptr;
        // The prompt is looked up by object name among all widgets of the application, and the
        // visibility test passes over one from an earlier round that has not been destroyed yet.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "arrangingPrompt" && w->isVisible()) prompt = qobject_cast<Alert*>(w);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->titleText(), "温馨提示");
        // The tap on the row has put up the prompt only; nothing is pushed until one of its
        // buttons is chosen.
        EXPECT_EQ(nav->viewControllers().size(), 1);
        QList<QAbstractButton*> buttons = prompt->buttons();
        ASSERT_EQ(buttons.size(), 3);
        EXPECT_EQ(buttons[0]->text(), "联系专员");
        EXPECT_EQ(buttons[1]->text(), "查看档案");
        EXPECT_EQ(buttons[2]->text(), "取消");
        // The member taps once it has come up and the error HUD the closed profile left
        // over the window has gone.
        clock.advance(Alert::kPresentationMs);
        ASSERT_TRUE(hudsGone(window.get(), clock));
        rwa::test::userClick(buttons[1]);
        processEvents(3);
        clock.flush();
        auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->ToMemberID, QString::fromUtf8(p.memberId).toLongLong());
        EXPECT_TRUE(profile->isOther);
        EXPECT_TRUE(profile->isChang);
        EXPECT_EQ(profile->Page, "Consider");
        EXPECT_EQ(profile->title(), p.title);
        // Going back to the list lets the next round start from a stack of one controller again.
        nav->popViewControllerAnimated(false);
        processEvents(2);
    }

    // A third selection tries the other button, 联系专员. The number to confirm is the record's
    // csTelephone, and the call must leave the list on top.
    screen->didSelectRow(*screen->tableview(), {0, 0});
    processEvents(2);
    clock.flush();
    Alert* prompt = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "arrangingPrompt" && w->isVisible()) prompt = qobject_cast<Alert*>(w);
    ASSERT_NE(prompt, nullptr);
    clock.advance(Alert::kPresentationMs); // the member taps once it has come up
    ASSERT_TRUE(hudsGone(window.get(), clock));
    rwa::test::userClick(prompt->buttons()[0]);
    processEvents(2);
    clock.flush();
    ASSERT_TRUE(confirmCallTo("400-820-5200"));
    EXPECT_EQ(urls.calls(), QList<QUrl>{QUrl("tel:400-820-5200")});
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(ConfirmedListTest, AtTheEndOfTheListItsFooterStandsAboveTheTabBar)
{
    primary.on("GET", v5(kList), Reply::json(page(12)));
    open();
    waitRows(12);
    TableView* table = screen->tableview();
    // Twelve rows of about 347 points are far taller than the screen, so the footer comes into
    // view only at the largest offset.
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    processEvents(2);
    RefreshFooter* footer = table->findChild<RefreshFooter*>();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(footer->isVisible());
    // A visible widget can still be covered by another, so the test asks which widget really lies
    // on top at the footer's place; a tab bar drawn over it would be found instead.
    QWidget* under = rwa::test::widgetUnder(footer);
    EXPECT_TRUE(under == footer || footer->isAncestorOf(under)) << "the footer is under " << under->objectName().toStdString();
}

TEST_F(ConfirmedListTest, AnArrangedOrMetDateOpensItsDetail)
{
    // Status 2 and status 3, one date sent and one received: both must go straight to the detail
    // without the prompt that status 1 brings.
    QJsonArray rows{record({2, 1, 10000, 20001}, 0), record({3, 2, 20002, 10000}, 1)};
    primary.on("GET", v5(kList), Reply::json(jsonText(rows)));
    open();
    waitRows(2);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        screen->didSelectRow(*screen->tableview(), {0, row});
        processEvents(2);
        auto* detail = qobject_cast<DeterDetailViewController*>(nav->topViewController());
        ASSERT_NE(detail, nullptr);
        // Records are numbered from 7000, so the number shows that the detail was given the date
        // of the tapped row.
        EXPECT_EQ(detail->DeterModel().DatingNo(), QString::number(7000 + row));
        // The detail hides the tab bar while it is on view; its way back shows it again.
        EXPECT_TRUE(tabs->isTabBarHidden());
        detail->goBackAction();
        processEvents(2);
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(tabs->isTabBarHidden());
        EXPECT_TRUE(nav->isNavigationBarHidden()); // the list's own head stays uncovered
    }
}

TEST_F(ConfirmedListTest, ConfirmNotificationReloadsTheFirstPageOfTheListOnView)
{
    primary.on("GET", v5(kList), Reply::json(page(2)));
    open();
    waitRows(2);
    switchTo(1);
    waitRows(2);
    // The button gets another title first, so that its return to 所有的 can be put down to the
    // notification.
    screen->showMenu()->setText("最近约会");
    const size_t before = primary.requestsTo(v5(kList)).size();
    NotificationCenter::defaultCenter().post(QStringLiteral("ConfirmViewcontroller"));
    dbl::Request r = listRequest(before);
    // The reload keeps to the segment on view: segment 1 asks for type 1, not for the first list's
    // type 2.
    EXPECT_EQ(r.param("GetType"), "1");
    EXPECT_EQ(r.param("PageIndex"), "1");
    EXPECT_EQ(screen->showMenu()->text(), "所有的");
}

// The notification empties the list while the member looks far down it: the table
// lets the old rows go at once and never asks for a row that is gone.
TEST_F(ConfirmedListTest, ConfirmNotificationOverAScrolledListShowsNoStaleRows)
{
    primary.on("GET", v5(kList), Reply::json(page(20)));
    open();
    waitRows(20);
    TableView* table = screen->tableview();
    // The rows on view now have indexes near 19, which neither the emptied list nor the two-row
    // page that follows has.
    table->scrollToRow({0, 19}, TableView::ScrollPosition::Bottom);
    processEvents(3);
    Reply held = Reply::json(page(2, 2, 40));
    held.hang = true;
    primary.on("GET", v5(kList), held);
    const size_t before = primary.requestsTo(v5(kList)).size();
    NotificationCenter::defaultCenter().post(QStringLiteral("ConfirmViewcontroller"));
    // No events have run since the post, so the table must have let its rows go within the post
    // itself.
    EXPECT_EQ(table->numberOfRows(0), 0);
    // Twenty steps of 50 ms make one second with the reply still held. Running events at each step
    // gives delayed layout or scrolling a chance to ask for a row that is gone.
    for (int i = 0; i < 20; ++i) {
        processEvents(2);
        clock.advance(50);
    }
    EXPECT_EQ(table->numberOfRows(0), 0);
    // The reload must have reached the service before its held reply can go.
    EXPECT_EQ(listRequest(before).param("PageIndex"), "1");
    primary.releaseHung();
    waitRows(2);
    EXPECT_EQ(table->numberOfRows(0), 2);
}

TEST_F(ConfirmedListTest, AppWideStateWhileOnView)
{
    primary.on("GET", v5(kList), Reply::json(page(1)));
    open();
    processEvents(3);
    AppState* app = AppState::shared();
    EXPECT_TRUE(app->isConfirm);
    EXPECT_EQ(app->AFNetWorkNumber, 2);
    // These values are shared by the whole application, so leaving the tab has to take isConfirm
    // back; otherwise it would still say that this list is on view.
    tabs->setSelectedIndex(TabProposals);
    processEvents(3);
    EXPECT_FALSE(app->isConfirm);
    EXPECT_EQ(app->AFNetWorkNumber, 5);
    EXPECT_EQ(app->pushNumber, 88);
}

// The menu's panel opens and closes; a chosen entry puts its title on the button and
// reloads page 1 of the list on view; each choice and each switch is logged; the page
// view runs under the tab's title while the screen is on view.
TEST_F(ConfirmedListTest, TheMenuAndTheSwitchesLogTheirChoice)
{
    primary.on("GET", v5(kList), Reply::json(page(2)));
    open();
    waitRows(2);
    EXPECT_TRUE(kits().stats.isPageOpen("tab2"));
    EXPECT_FALSE(screen->bgview()->isVisible());
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(screen->bgview()->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->offset(), QPointF(5, 5));
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 5);

    // menu() works as a toggle: the first call shows the panel and the touch view, the second
    // hides them. touch() closes them as well, and the two views must change together each time.
    screen->menu();
    EXPECT_TRUE(screen->bgview()->isVisible());
    EXPECT_TRUE(screen->touchView()->isVisible());
    screen->menu();
    EXPECT_FALSE(screen->bgview()->isVisible());
    EXPECT_FALSE(screen->touchView()->isVisible());
    screen->menu();
    screen->touch();
    EXPECT_FALSE(screen->bgview()->isVisible());
    EXPECT_FALSE(screen->touchView()->isVisible());

    switchTo(1);
    waitRows(2);
    Reply held = Reply::json(page(3, 2, 50));
    // With the reply held, the empty list below is the work of the menu's choice alone, before any
    // new page has landed.
    held.hang = true;
    primary.on("GET", v5(kList), held);
    const size_t before = primary.requestsTo(v5(kList)).size();
    screen->menu();
    auto* entry = findView<QPushButton>(screen->bgview(), QStringLiteral("menuEntry1"));
    ASSERT_NE(entry, nullptr);
    rwa::test::userClick(entry);
    EXPECT_FALSE(screen->bgview()->isVisible());
    EXPECT_FALSE(screen->touchView()->isVisible());
    EXPECT_EQ(screen->showMenu()->text(), entry->text());
    EXPECT_TRUE(screen->data().isEmpty());
    dbl::Request r = listRequest(before);
    EXPECT_EQ(r.param("GetType"), "1"); // the list still comes from the segment
    EXPECT_EQ(r.param("PageIndex"), "1");
    primary.releaseHung();
    waitRows(3);

    switchTo(2);
    switchTo(0);
    // The labels are compared as a whole and in order: the switch to segment 1, the menu entry,
    // then segments 2 and 0. Opening and closing the panel without a choice must therefore log
    // nothing.
    EXPECT_EQ(kits().stats.eventLabels(),
              (QStringList{"Onclick 已安排", "Onclick " + entry->text(), "Onclick 已见面", "Onclick 处理中"}));

    tabs->setSelectedIndex(TabProposals);
    processEvents(3);
    EXPECT_FALSE(kits().stats.isPageOpen("tab2"));
}

// Replies can overlap: each counts for the page it asked for. A slow first page that
// lands after the next page replaces the list; it is not appended behind it.
TEST_F(ConfirmedListTest, AReplyCountsForThePageItAskedFor)
{
    primary.on("GET", v5(kList), Reply::json(page(3)));
    open();
    waitRows(3);
    Reply slow = Reply::json(page(4, 2, 10));
    slow.hang = true;
    // The held page goes to the refresh and the two-row page to the footer. The footer's rows land
    // first, 3 + 2 = 5; the late first page then replaces them all and leaves 4, where appending
    // would give 9.
    primary.onSequence("GET", v5(kList), {slow, Reply::json(page(2, 2, 20))});
    const size_t before = primary.requestsTo(v5(kList)).size();
    screen->headerRereshing();
    // The refresh has to reach the service before the footer asks, because the sequence hands out
    // its replies in the order of arrival.
    ASSERT_TRUE(waitRequests(kList, before + 1));
    screen->footerRereshing();
    EXPECT_EQ(listRequest(before + 1).param("PageIndex"), "2");
    waitRows(5);
    primary.releaseHung();
    waitRows(4);
    drain();
    ASSERT_EQ(screen->data().size(), 4);
    EXPECT_EQ(screen->data().at(0).DatingNo(), "7010");
}

TEST_F(ConfirmedListTest, TheVerificationHeaderLeadsToTheIdentityCheck)
{
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 0}};
    primary.on("GET", v5(kList), Reply::json(page(2)));
    open();
    waitRows(2);
    auto* go = findView<QPushButton>(screen->headView(), QStringLiteral("authButton"));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->text().startsWith("立即认证"));
    rwa::test::userClick(go);
    processEvents(3);
    // The class is compared by its run-time name, namespace included, so this test needs no header
    // for that controller.
    EXPECT_STREQ(nav->topViewController()->metaObject()->className(), "rwa::AuthentiController");
}

// The two badges stand over their segments on each screen width.
TEST_F(ConfirmedListTest, BadgesStandOverTheirSegmentsOnEachScreenWidth)
{
    const struct {
        int width;
        double pending;
        double reach;
    } cases[] = {{320, 100, 175}, {375, 119.5, 207.5}, {414, 135, 232}};
    const QSize saved = Application::mainScreenSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The width is set before the controller is made, since the badges' positions are worked
        // out from it when the view is built.
        Application::setMainScreenSize(QSize(c.width, 667));
        auto* list = new DatingConfirmController();
        // Asking for the view builds it without a window or tab bar, which is enough to read the
        // positions.
        list->view();
        EXPECT_DOUBLE_EQ(list->pendingbadeg()->property("rwaX").toDouble(), c.pending);
        EXPECT_DOUBLE_EQ(list->reachNoReadbadeg()->property("rwaX").toDouble(), c.reach);
        EXPECT_EQ(list->pendingbadeg()->geometry().size(), QSize(20, 20));
        EXPECT_EQ(list->pendingbadeg()->y(), 55);
        // This controller was never hosted, so the test owns it and deletes it.
        delete list;
    }
    // The screen size belongs to the whole application and is put back for the tests that follow.
    // The loop uses EXPECT_ checks, which do not leave the test, so this line is reached even if
    // one of them fails.
    Application::setMainScreenSize(saved);
}

// With no date at all the empty panel invites the member to the proposals tab.
TEST_F(ConfirmedListTest, TheEmptyPanelLeadsToTheProposals)
{
    primary.on("GET", v5(kList), Reply::json("[]"));
    open();
    // The panel comes up once the empty reply has been taken in, so its button is tapped after
    // this wait and not straight after open().
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return screen->view1()->isVisible();
    }));
    EXPECT_EQ(screen->view1()->button()->text(), "发起约会");
    rwa::test::userClick(screen->view1()->button());
    processEvents(3);
    EXPECT_EQ(tabs->selectedIndex(), TabProposals);
}
