// The activities list and an activity's detail against the service double's sample
// activities: the list's pages, the rows and their buttons, the detail's request and
// button states, the verification gates before a join, free and paid joins, the
// share, the flag that opens the list, and the detail's page with what the service
// sends in it kept from running or from breaking the markup.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownWidgets.h"

#include "features/common/RWAlretView.h"
#include "features/activities/ActivityCell.h"
#include "features/activities/ActivityDetailController.h"
#include "features/activities/ActivityParViewController.h"
#include "features/activities/ActivityViewController.h"
#include "foundation/ui/ShareSheet.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/Alert.h"
#include "platform/kits/KitSettings.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/WebView.h"
#include "servicedouble/SampleActivityLedger.h"
#include "servicedouble/SampleActivityPages.h"

#include <QElapsedTimer>
#include <QPushButton>

using namespace rwa;
using namespace rwa::test;
using Ids = dbl::SampleActivityIds;

namespace {

// Upper limit for the waits on the web view: the load, the picture's request and the page coming
// to rest.
constexpr int kLoadTimeoutMs = 30000;
// The paths as the request counts use them. Replies and handlers are set under the same path with
// "/v5" in front.
const std::string kList = "/Activity/GetActivityJson";
const std::string kDetail = "/Activity/GetActivitydetailJson";
const std::string kJoin = "/Activity/ActivityRegistration";

// The tests write straight into this shared state, so whoever changes the phone or identity fields
// has to call verified() before the next screen counts on them.
AppState& state()
{
    return *AppState::shared();
}

} // namespace

// Most tests go through openList() and openDetail(), which drive the real screens and wait for
// their replies. A test that replaces a reply calls restore() to get the sample service back.
class ActivitiesTest : public MineFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below use the service double that the base fixture
        // provides.
        MineFixture::SetUp();
        // Lets code that opens screens by name through the registry build the list.
        ScreenRegistry::registerScreen(QStringLiteral("ActivityViewController"), [] { return new ActivityViewController(); });
        verified();
        // Keeps the sample handlers before any test replaces them. restore() puts exactly these
        // back.
        for (const auto& [method, path] : paths()) sample[path] = primary.handlerFor(method, "/v5" + path);
    }

    static std::vector<std::pair<std::string, std::string>> paths()
    {
        // A handler is found by method and path together, so the join is listed as POST and the
        // two reads as GET.
        return {{"GET", kList}, {"GET", kDetail}, {"POST", kJoin}};
    }
    // The sample service's answers back on the activity paths.
    void restore()
    {
        // at() throws on a path that was not saved. SetUp() fills the map from the same paths(),
        // so each lookup here finds its entry.
        for (const auto& [method, path] : paths()) primary.onHandler(method, "/v5" + path, sample.at(path));
    }

    // A member whose phone and identity are verified.
    static void verified()
    {
        // These three values are what the checks before a join look at. The gates test changes
        // them case by case and calls this to make the member able to join again.
        state().PhoneVerifyStatus = QStringLiteral("1");
        state().mobile = QStringLiteral("138******88");
        state().dic = {{QStringLiteral("validateSatus"), 1}};
    }

    ActivityViewController* openList()
    {
        auto* list = new ActivityViewController();
        nav->pushViewController(list, false);
        settle();
        // The list asks for page 1 by itself once it is on the stack, so one handled reply means
        // that the first rows have had their chance to appear.
        EXPECT_TRUE(waitFor([list] { return list->repliesHandled() >= 1; }));
        waitIdle();
        return list;
    }
    // A pull-up (or a pull-down) and its reply.
    void pullUp(ActivityViewController* list)
    {
        // Read before the pull, so the wait ends with this pull's reply. The count also grows for
        // an empty page or an unreadable answer, which lets the tests of those cases use the same
        // helper.
        const int before = list->repliesHandled();
        RefreshFooter* footer = RefreshFooter::of(list->tableView());
        // A fatal check here leaves only this helper, not the test that called it, so the caller's
        // own checks still run.
        ASSERT_TRUE(footer);
        footer->beginRefreshing();
        ASSERT_TRUE(waitFor([&] { return list->repliesHandled() > before; }));
        waitIdle();
    }
    void pullDown(ActivityViewController* list)
    {
        const int before = list->repliesHandled();
        // Starts the refresh directly and not by a drag. The list empties at once, and the wait
        // below covers the rows coming back.
        RefreshHeader::of(list->tableView())->beginRefreshing();
        ASSERT_TRUE(waitFor([&] { return list->repliesHandled() > before; }));
        waitIdle();
    }
    // Looks only at the pages loaded so far, so -1 can also mean that the activity is on a later
    // page. openDetail() pulls up for that reason.
    static int rowOf(ActivityViewController* list, qint64 id)
    {
        for (int i = 0; i < list->currentActivityArr().size(); ++i)
            if (list->currentActivityArr().at(i).ID == id) return i;
        return -1;
    }
    static QStringList titles(ActivityViewController* list)
    {
        // Collects copies of the titles, so a test can compare them after the list has been
        // emptied or filled again.
        QStringList out;
        for (const ActivityObj& o : list->currentActivityArr()) out << o.Title;
        return out;
    }
    // The list, paged on until the activity is in it, and a tap on its row.
    ActivityDetailController* openDetail(qint64 id)
    {
        ActivityViewController* list = openList();
        // Page 1 is already in, so the count starts at 1 and there is one pull-up fewer than there
        // are pages. With three pages that is two at most, and the loop ends even if the id is
        // nowhere.
        for (int pages = 1; rowOf(list, id) < 0 && pages < dbl::kActivityPages; ++pages) pullUp(list);
        const int row = rowOf(list, id);
        EXPECT_GE(row, 0) << id;
        // The function returns a value and so cannot use a fatal check. It records the failure and
        // returns null, which the callers test before going on.
        if (row < 0) return nullptr;
        tapRow(list->tableView(), IndexPath{0, row});
        auto* detail = qobject_cast<ActivityDetailController*>(nav->topViewController());
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        // Counts answers of any kind, so this wait also ends when the detail is unreadable or the
        // service fails.
        EXPECT_TRUE(waitFor([detail] { return detail->detailAnswers() >= 1; }));
        waitIdle();
        return detail;
    }
    bool waitPage(ActivityDetailController* detail)
    {
        // A detail that could not be read has no web view, and then there is no page to wait for.
        if (!detail || !detail->webView()) return false;
        WebView* web = detail->webView();
        bool ended = false;
        QObject::connect(web, &WebView::loadFinished, web, [&] { ended = true; });
        QObject::connect(web, &WebView::loadFailed, web, [&] { ended = true; });
        // The second condition covers a load that ended before the signals were connected. The
        // result says that loading ended within the limit, not that it succeeded.
        const bool ok = waitFor([&] { return ended || !web->isLoading(); }, kLoadTimeoutMs);
        processEvents(20);
        return ok;
    }
    RWAlretView* popup() const
    {
        // Takes the last visible one in the order findChildren() gives and null when there is
        // none. Hidden pop-ups still in the tree are passed over.
        RWAlretView* last = nullptr;
        for (RWAlretView* p : window->findChildren<RWAlretView*>())
            if (p->parentWidget() && p->isVisible()) last = p;
        return last;
    }
    void closePopups()
    {
        // Deletes them outright, so popup() in the next case cannot find the one from this case.
        // findChildren() returns its own list, which deleting the widgets does not change.
        for (RWAlretView* p : window->findChildren<RWAlretView*>()) delete p;
        settle();
    }
    Alert* freeJoinAlert() const { return shownAlert(window.get(), QStringLiteral("freeJoinAlert")); }
    void answer(Alert* alert, const QString& title)
    {
        // Moves the virtual clock past the alert's presentation, with 50 ms to spare, before the
        // button is looked for and tapped.
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        if (QAbstractButton* b = alertButton(alert, title)) {
            userClick(b);
            settle();
            return;
        }
        // Reached only when the alert has no button of that title. The failure is recorded and the
        // test goes on.
        ADD_FAILURE() << "no button " << title.toStdString();
    }
    ActivityParViewController* paymentScreen() const
    {
        // The cast gives null when another screen is on top, so the same call serves to check that
        // payment has opened.
        return qobject_cast<ActivityParViewController*>(nav->topViewController());
    }
    // The service's own record of who joined what. It lets a test compare the button on the screen
    // with what the service really stored.
    std::shared_ptr<dbl::ActivityLedger> ledger() { return world->area<dbl::ActivityLedger>(); }

    std::map<std::string, dbl::ServiceDouble::Handler> sample;
};

// ---- the list ------------------------------------------------------------------------------

TEST_F(ActivitiesTest, TheListPagesForwardPastAnEmptyPageAndStartsAgainOnAPullDown)
{
    ActivityViewController* list = openList();
    EXPECT_EQ(list->title(), QStringLiteral("珂维活动"));
    // The header's own refresh on load asked for page 1, with nothing but the page.
    ASSERT_EQ(count(kList), 1u);
    const dbl::Request first = last(kList);
    EXPECT_EQ(first.method, "GET");
    // Comparing the whole set of keys also catches a parameter too many, which a check of single
    // values would miss.
    EXPECT_EQ(keysOf(first.query), (std::set<std::string>{"pageindex"}));
    EXPECT_EQ(first.param("pageindex"), "1");
    EXPECT_EQ(list->currentActivityArr().size(), dbl::kActivitiesPerPage);
    EXPECT_EQ(list->tableView()->numberOfRows(0), dbl::kActivitiesPerPage);

    // Each pull-up asks for the next page and appends it; the page past the last brings
    // nothing, and the pull-up after it asks for the one after that.
    const struct {
        // The number of rows after each pull: page 2 brings the total to 8, page 3 adds the last
        // 2, and pages 4 and 5 add none.
        const char* page;
        int rows;
    } pulls[] = {{"2", 8}, {"3", 10}, {"4", 10}, {"5", 10}};
    for (const auto& p : pulls) {
        SCOPED_TRACE(p.page);
        pullUp(list);
        EXPECT_EQ(last(kList).param("pageindex"), p.page);
        EXPECT_EQ(list->currentActivityArr().size(), p.rows);
        // The index follows the page last asked for even when it was empty, so the next pull asks
        // for a new page and not the same one again.
        EXPECT_EQ(list->pageIndex, std::atoll(p.page));
    }
    const QStringList all = titles(list);
    EXPECT_EQ(all.first(), QStringLiteral("周末户外徒步"));
    EXPECT_EQ(all.last(), QStringLiteral("新年舞会"));

    // A pull-down empties the list at once and asks for page 1 again.
    primary.on("GET", "/v5" + kList, [] {
        dbl::Reply r = dbl::Reply::json(R"({"Status":true,"activity":[]})");
        // Holds the answer back until releaseHung(), so the checks below see the list between the
        // pull and its reply.
        r.hang = true;
        return r;
    }());
    RefreshHeader::of(list->tableView())->beginRefreshing();
    settle();
    // Both the data and the table must be empty here. If only one were cleared, the table would
    // count rows that have no activity behind them.
    EXPECT_TRUE(list->currentActivityArr().isEmpty());
    EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(list->pageIndex, 1);
    // The sample handlers go back before the held answer is let go, so a request made after that
    // meets the normal service.
    restore();
    primary.releaseHung();
    waitIdle();
}

TEST_F(ActivitiesTest, RowsShowTitleTimeAndAButtonThatSaysWhetherTheActivityIsOver)
{
    ActivityViewController* list = openList();
    struct Case {
        qint64 id;
        const char* button;
    };
    // Two activities that are still open, one free and one with a charge of half a yuan, and one
    // that is over. A charge alone does not change the button's text.
    const Case cases[] = {{Ids::kFree, "立即参与"}, {Ids::kOver, "已结束"}, {Ids::kHalfYuan, "立即参与"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int row = rowOf(list, c.id);
        ASSERT_GE(row, 0);
        // Brings the row into view before its cell is asked for, as a table keeps cells for the
        // rows it shows.
        list->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        settle(3);
        auto* cell = qobject_cast<ActivityCell*>(list->tableView()->cellForRow(IndexPath{0, row}));
        ASSERT_TRUE(cell);
        const ActivityObj& obj = list->currentActivityArr().at(row);
        EXPECT_EQ(cell->title()->text(), obj.Title);
        EXPECT_EQ(cell->time()->text(), obj.EndTime);
        EXPECT_FALSE(cell->time()->text().isEmpty());
        EXPECT_EQ(cell->actionBtn()->text(), QString::fromUtf8(c.button));
        // The tag carries the row, shifted by 100: row 0 has tag 100 and row 3 has 103. The shift
        // and the code that reads the tag have to change together.
        EXPECT_EQ(tagOf(cell->actionBtn()), row + 100);
        // The price label exists but stays empty, for the half yuan activity too.
        EXPECT_TRUE(cell->price()->text().isEmpty());
        EXPECT_EQ(cell->imageview1()->objectName(), QStringLiteral("imageview1"));
    }
    // That is 647 divided by 2.6, about 248.8 points for each row.
    EXPECT_DOUBLE_EQ(list->tableView()->rowHeight(), (667.0 - 20) / 2.6);
}

TEST_F(ActivitiesTest, ARowAndItsButtonOpenTheDetailOnlyTheRowLogs)
{
    const struct {
        const char* how;
        bool viaButton;
    } cases[] = {{"row", false}, {"button", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Takes away the detail and list of the previous round, so each way of opening starts from
        // the root screen with a new list.
        nav->popToRootViewControllerAnimated(false);
        settle();
        // Clears the events logged so far. Otherwise the label from the row's round would still be
        // there when the button's round checks that it is missing.
        kits().stats.reset();
        ActivityViewController* list = openList();
        const int row = rowOf(list, Ids::kOver);
        ASSERT_GE(row, 0);
        if (c.viaButton) {
            list->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
            settle(3);
            auto* cell = qobject_cast<ActivityCell*>(list->tableView()->cellForRow(IndexPath{0, row}));
            ASSERT_TRUE(cell);
            userClick(cell->actionBtn());
            settle();
        } else {
            tapRow(list->tableView(), IndexPath{0, row});
        }
        auto* detail = qobject_cast<ActivityDetailController*>(nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->actiNumberID, Ids::kOver);
        EXPECT_EQ(detail->actiTypeNumber, 0);
        EXPECT_EQ(detail->activityObj.Title, QStringLiteral("春季相亲茶会"));
        // The label counts rows from 1 while the index counts from 0, so row 2 is logged as 第3行.
        const QString label = QStringLiteral("Onclick 第%1行的:春季相亲茶会").arg(row + 1);
        // One comparison for both rounds: the event has to be present after a tap on the row and
        // absent after a tap on the button.
        EXPECT_EQ(events().contains(label), !c.viaButton) << events().join(u'|').toStdString();
        waitIdle();
    }
}

TEST_F(ActivitiesTest, AListReplyWithoutAnActivityListKeepsTheRows)
{
    ActivityViewController* list = openList();
    const QStringList before = titles(list);
    ASSERT_EQ(before.size(), dbl::kActivitiesPerPage);
    // The list given as an object, as text and not at all, then a whole reply that is an array or
    // a bare string. Each is valid JSON, so it is the shape that is refused and not the parsing.
    const char* replies[] = {R"({"Status":true,"activity":{"ID":1}})", R"({"Status":true,"activity":"none"})",
                             R"({"Status":true})", R"([{"activity":[]}])", R"("activity")"};
    for (const char* body : replies) {
        SCOPED_TRACE(body);
        primary.on("GET", "/v5" + kList, dbl::Reply::json(body));
        // The helper waits for the reply to be handled, so the comparison below is made after the
        // list has dealt with it.
        pullUp(list);
        EXPECT_EQ(titles(list), before);
    }
    // The service answers again: a pull-down brings the first page back.
    restore();
    // Goes back to page 1 whatever the pull-ups asked for before, so the rows are the first page's
    // again and not added to the old ones.
    pullDown(list);
    EXPECT_EQ(titles(list), before);
    EXPECT_EQ(last(kList).param("pageindex"), "1");
}

TEST_F(ActivitiesTest, TheActivitiesFlagIsClearedByTheListOpenedFromTheMineTab)
{
    auto* mine = new MineViewController();
    // Makes the tab's screen the only one on the stack, so whatever is on top afterwards was
    // opened by the notification.
    nav->setViewControllers({mine}, false);
    settle();
    waitIdle();
    // Set before the notification is posted, so the flag is already up when the screen reacts. The
    // list that opens is expected to take it down.
    state().activitiChange = true;
    NotificationCenter::defaultCenter().post(QStringLiteral("activitiControll"));
    settle();
    auto* list = qobject_cast<ActivityViewController*>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_FALSE(state().activitiChange);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    waitIdle();
    EXPECT_EQ(list->currentActivityArr().size(), dbl::kActivitiesPerPage);
    // Back on the tab nothing opens again.
    nav->popViewControllerAnimated(false);
    // Gives the tab time to react to being shown again. A flag that was still set could open the
    // list a second time here.
    settle();
    EXPECT_EQ(nav->topViewController(), mine);
}

// ---- the detail ----------------------------------------------------------------------------

TEST_F(ActivitiesTest, TheDetailAsksForItsActivityAndSetsTheJoinButton)
{
    struct Case {
        qint64 id;
        const char* button;
        bool enabled;
    };
    // Being joined counts before being over: the activity that is both says 已参加 and not 活动已结束.
    // Only the one that is neither can be tapped.
    const Case cases[] = {{Ids::kFree, "立即参加", true},
                          {Ids::kOver, "活动已结束", false},
                          {Ids::kJoined, "已参加", false},
                          {Ids::kOverJoined, "已参加", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        nav->popToRootViewControllerAnimated(false);
        settle();
        // Forgets the requests of the previous case, so the count of one below means this detail
        // alone.
        primary.clearRequests();
        ActivityDetailController* detail = openDetail(c.id);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->title(), QStringLiteral("活动详情"));
        ASSERT_EQ(count(kDetail), 1u);
        const dbl::Request r = last(kDetail);
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(keysOf(r.query), (std::set<std::string>{"id", "memberId"}));
        EXPECT_EQ(r.param("id"), std::to_string(c.id));
        EXPECT_EQ(r.param("memberId"), std::to_string(me));
        ASSERT_TRUE(detail->goSignupBtn());
        EXPECT_EQ(detail->goSignupBtn()->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(detail->goSignupBtn()->isEnabled(), c.enabled);
        EXPECT_EQ(detail->activitiNumber, c.id);
        EXPECT_EQ(detail->tell, QString::fromLatin1(dbl::SampleAccountMembers::kServicePhone));
        // The address comes from the detail's answer and is kept on the screen. The share test
        // below expects the same one in the share.
        EXPECT_EQ(detail->shareUrlStr, QString::fromStdString(dbl::activityShareUrl(c.id)));
        ASSERT_TRUE(detail->shareItem());
        EXPECT_TRUE(detail->shareItem()->isVisible());
    }
}

TEST_F(ActivitiesTest, AnUnreadableOrFailedDetailLeavesTheScreenEmpty)
{
    struct Case {
        const char* name;
        dbl::Reply reply;
        const char* hud; // the error HUD on view
    };
    // Four answers that are valid JSON of the wrong shape, and a server error. The first has
    // everything around the detail but not the detail itself, so the other fields must not be
    // enough to build the screen.
    const Case cases[] = {
        {"no activityDetail", dbl::Reply::json(R"({"Status":true,"activityPay":false,"ShareUrl":"x"})"), "网络异常"},
        {"activityDetail as text", dbl::Reply::json(R"({"activityDetail":"301"})"), "网络异常"},
        {"activityDetail as list", dbl::Reply::json(R"({"activityDetail":[{"ID":301}]})"), "网络异常"},
        {"reply as list", dbl::Reply::json(R"([{"activityDetail":{"ID":301}}])"), "网络异常"},
        {"HTTP 500", dbl::Reply::json(R"({"Status":true})", 500), "网络异常"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToRootViewControllerAnimated(false);
        // Five seconds of virtual time let the error HUD of the previous case go, so the text
        // found below belongs to this one.
        clock.advance(5000);
        settle();
        // Only the detail's answer is replaced. The list still works, which openDetail() needs to
        // find the row and tap it.
        primary.on("GET", "/v5" + kDetail, c.reply);
        ActivityDetailController* detail = openDetail(Ids::kFree);
        ASSERT_TRUE(detail);
        EXPECT_TRUE(hudTexts().contains(QString::fromUtf8(c.hud))) << hudTexts().join(u'|').toStdString();
        // Nothing is half built: without a readable detail there is no join button, no page and no
        // share item that could act on missing data.
        EXPECT_FALSE(detail->isDetailLoaded());
        EXPECT_EQ(detail->goSignupBtn(), nullptr);
        EXPECT_EQ(detail->webView(), nullptr);
        EXPECT_EQ(detail->shareItem(), nullptr);
        restore();
    }
}

TEST_F(ActivitiesTest, TheGatesStopAJoinWithTheirPopUpAndNothingIsSent)
{
    struct Case {
        const char* name;
        QString phoneStatus, mobile;
        int validate;
        qint64 type;
        bool tell;
    };
    // The text "(null)" counts as no number, just as an empty one does, and leads to binding a
    // phone. A number that is present but not verified leads to the service call instead. Only the
    // identity pop-up comes without the service's phone number.
    const Case cases[] = {
        {"no phone", QStringLiteral("0"), QStringLiteral("(null)"), 1, RWAlretView::BindPhone, true},
        {"phone bound, not verified", QStringLiteral("0"), QStringLiteral("138******88"), 1, RWAlretView::CallService, true},
        {"empty phone", QStringLiteral("0"), QString(), 1, RWAlretView::BindPhone, true},
        {"identity not verified", QStringLiteral("1"), QStringLiteral("138******88"), 0, RWAlretView::Identity, false},
    };
    // Run for a free and a paid activity, as the checks come before the charge decides which way
    // the join goes.
    for (qint64 id : {Ids::kFree, Ids::kPaid}) {
        ActivityDetailController* detail = openDetail(id);
        ASSERT_TRUE(detail);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(id));
            // Changed while the detail is already open, so the button has to read the state at the
            // tap and not when the screen was loaded.
            state().PhoneVerifyStatus = c.phoneStatus;
            state().mobile = c.mobile;
            state().dic = {{QStringLiteral("validateSatus"), c.validate}};
            primary.clearRequests();
            userClick(detail->goSignupBtn());
            settle();
            RWAlretView* p = popup();
            ASSERT_TRUE(p);
            EXPECT_EQ(p->type, c.type);
            EXPECT_EQ(p->tell, c.tell ? QString::fromLatin1(dbl::SampleAccountMembers::kServicePhone) : QString());
            // Neither way of joining may have started: no question for the free join, no payment
            // screen on top and no request sent.
            EXPECT_EQ(freeJoinAlert(), nullptr);
            EXPECT_EQ(nav->topViewController(), detail);
            EXPECT_EQ(count(kJoin), 0u);
            closePopups();
        }
        // Puts the verified member back before the next detail is opened.
        verified();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ActivitiesTest, OnlyAZeroEmptyOrMissingChargeIsFreeAnyOtherOpensThePayment)
{
    struct Case {
        qint64 id;
        bool free;
        const char* charge;
    };
    // The charge is text and is compared by its value: "0.00" is free like "0", and an empty one
    // too. "0.50" is not, although cutting it to a whole number would give 0.
    const Case cases[] = {{Ids::kFree, true, "0"},
                          {Ids::kZeroDecimal, true, "0.00"},
                          {Ids::kNoCharge, true, ""},
                          {Ids::kPaid, false, "50"},
                          {Ids::kHalfYuan, false, "0.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        nav->popToRootViewControllerAnimated(false);
        settle();
        ActivityDetailController* detail = openDetail(c.id);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->paystr, QString::fromUtf8(c.charge));
        primary.clearRequests();
        userClick(detail->goSignupBtn());
        settle();
        if (c.free) {
            Alert* alert = freeJoinAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->titleText(), QStringLiteral("温馨提示"));
            // The message may be absent, and then an empty text is compared, which fails the check
            // without reading a missing value.
            EXPECT_EQ(alert->messageText().value_or(QString()),
                      QStringLiteral("加入%1，一起寻找那个他（她）").arg(detail->activitiName));
            EXPECT_EQ(nav->topViewController(), detail);
            // Closes the question without joining, so the ledger stays as it was and no alert is
            // left over for the next case.
            answer(alert, QStringLiteral("取消"));
        } else {
            EXPECT_EQ(freeJoinAlert(), nullptr);
            ActivityParViewController* pay = paymentScreen();
            ASSERT_TRUE(pay);
            // The payment screen gets the charge as the service wrote it, "0.50" and not a rounded
            // number, along with the activity's id and name.
            EXPECT_EQ(pay->paystr, QString::fromUtf8(c.charge));
            EXPECT_EQ(pay->activitiNumber, c.id);
            EXPECT_EQ(pay->titlestr, detail->activitiName);
        }
        // Holds for both ways: the free join was cancelled, and opening the payment does not
        // register anyone yet.
        EXPECT_EQ(count(kJoin), 0u);
    }
}

TEST_F(ActivitiesTest, AFreeJoinIsAskedOnceThenSentAndItsAnswerShown)
{
    struct Case {
        const char* name;
        const char* choice;
        std::optional<dbl::Reply> reply; // none: the sample service answers
        const char* toast;               // none: no toast
        bool joined;
    };
    // The accepted case comes last because the service remembers it. In any earlier place the
    // cases after it would find the button disabled. A true status under HTTP 500 and a reply that
    // is not JSON both count as failed.
    const Case cases[] = {
        {"cancelled", "取消", std::nullopt, nullptr, false},
        {"refused", "参加", dbl::Reply::json(R"({"Status":false,"Message":"名额已满"})"), "名额已满", false},
        {"failed", "参加", dbl::Reply::json(R"({"Status":true})", 500), "参加失败", false},
        {"unreadable", "参加", dbl::Reply::text("<html>busy</html>", "text/html"), "参加失败", false},
        {"accepted", "参加", std::nullopt, "报名成功", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToRootViewControllerAnimated(false);
        // Lets what the previous case left on the virtual clock run out before the toasts are
        // cleared, so the toast found later is this case's own.
        clock.advance(5000);
        settle();
        clearToasts();
        if (c.reply) primary.on("POST", "/v5" + kJoin, *c.reply);
        ActivityDetailController* detail = openDetail(Ids::kFree);
        ASSERT_TRUE(detail);
        // Drops the requests made while opening the detail, so the count after the answer covers
        // the join alone.
        primary.clearRequests();
        userClick(detail->goSignupBtn());
        settle();
        Alert* alert = freeJoinAlert();
        ASSERT_TRUE(alert);
        answer(alert, QString::fromUtf8(c.choice));
        waitIdle();
        if (QString::fromUtf8(c.choice) == QStringLiteral("取消")) {
            // Cancelling must end the matter on the phone, with nothing sent to the service.
            EXPECT_EQ(count(kJoin), 0u);
        } else {
            ASSERT_EQ(count(kJoin), 1u);
            const dbl::Request r = last(kJoin);
            EXPECT_EQ(r.method, "POST");
            EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"ActivityID", "MemberID"}));
            EXPECT_EQ(r.param("ActivityID"), std::to_string(Ids::kFree));
            EXPECT_EQ(r.param("MemberID"), std::to_string(me));
        }
        if (c.toast) EXPECT_TRUE(hasToast(QString::fromUtf8(c.toast))) << toastTexts().join(u'|').toStdString();
        else EXPECT_TRUE(toastTexts().isEmpty()) << toastTexts().join(u'|').toStdString();
        EXPECT_EQ(detail->goSignupBtn()->text(), c.joined ? QStringLiteral("已参加") : QStringLiteral("立即参加"));
        EXPECT_EQ(detail->goSignupBtn()->isEnabled(), !c.joined);
        // The set replies never reach the sample handler, so the ledger has the join only in the
        // accepted case, and the button must agree with it.
        EXPECT_EQ(ledger()->joined(me, Ids::kFree), c.joined);
        restore();
    }
    // The service remembers the join: the detail opened again shows it.
    nav->popToRootViewControllerAnimated(false);
    settle();
    // A new screen that knows nothing of the earlier tap, so the joined state can only come from
    // the service's answer.
    ActivityDetailController* again = openDetail(Ids::kFree);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->goSignupBtn()->text(), QStringLiteral("已参加"));
    EXPECT_FALSE(again->goSignupBtn()->isEnabled());
}

TEST_F(ActivitiesTest, APaidJoinReportedBackMarksTheActivityJoined)
{
    ActivityDetailController* detail = openDetail(Ids::kPaid);
    ASSERT_TRUE(detail);
    const struct {
        QVariant value;
        // Posted in this order to one open screen. A zero, as number or as text, changes nothing,
        // 1 marks the activity joined, and the zero after it does not undo that.
        const char* button;
    } posts[] = {{0, "立即参加"}, {QStringLiteral("0"), "立即参加"}, {1, "已参加"}, {0, "已参加"}};
    for (const auto& p : posts) {
        SCOPED_TRACE(p.value.toString().toStdString());
        // The value travels under a key with the same name as the notification. No payment is made
        // here: the detail reacts to the notification alone.
        NotificationCenter::defaultCenter().post(QStringLiteral("SystemMessageCount"), nullptr,
                                                 {{QStringLiteral("SystemMessageCount"), p.value}});
        settle();
        EXPECT_EQ(detail->goSignupBtn()->text(), QString::fromUtf8(p.button));
    }
    EXPECT_FALSE(detail->goSignupBtn()->isEnabled());
}

TEST_F(ActivitiesTest, TheShareHandsTheActivityToTheSheetTheLogoWhenItHasNoCover)
{
    const QString logo = KitSettings::value(KitSettings::ShareLogoUrl);
    // With an empty logo address the second case could not tell the logo from a missing picture.
    ASSERT_FALSE(logo.isEmpty());
    struct Case {
        qint64 id;
        QString picture;
    };
    // A cover is sent as a full address, the image domain followed by the activity's path. The
    // logo takes its place only when there is no cover.
    const Case cases[] = {
        {Ids::kFree, state().imgdomain + QString::fromStdString(dbl::activityCoverPath(Ids::kFree))},
        {Ids::kNoCover, logo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        nav->popToRootViewControllerAnimated(false);
        settle();
        ActivityDetailController* detail = openDetail(c.id);
        ASSERT_TRUE(detail && detail->shareItem());
        // Both records are emptied for each activity, so the two shares and two events counted
        // below are from this round of taps.
        kits().social.reset();
        kits().stats.reset();
        const QString link = QString::fromStdString(dbl::activityShareUrl(c.id));
        // Twice: nothing of the first share changes the second.
        for (int round = 0; round < 2; ++round) {
            userClick(detail->shareItem());
            settle();
        }
        const QList<SocialKit::ShareRequest> shares = kits().social.shares();
        // Two taps, two requests. The loop then holds both to the same values, so a text that grew
        // or a picture that changed between them would fail.
        ASSERT_EQ(shares.size(), 2);
        for (const SocialKit::ShareRequest& r : shares) {
            EXPECT_EQ(r.title, detail->activitiName);
            EXPECT_FALSE(r.title.isEmpty());
            EXPECT_EQ(r.url, link);
            // The link is part of the text as well as a field of its own.
            EXPECT_EQ(r.text, QStringLiteral("珂维约会邀你分享更多珂维活动，") + link);
            EXPECT_EQ(r.imageUrl, c.picture);
            EXPECT_EQ(r.imageName, QStringLiteral("icon"));
            EXPECT_EQ(r.targets, shareTargets());
        }
        EXPECT_EQ(kits().social.supportedInterfaceOrientations(), 24);
        EXPECT_EQ(events().count(QStringLiteral("Onclick 分享按钮")), 2);
        // After two shares the field still holds the activity's own path. The logo is chosen for
        // the request and not written back here.
        EXPECT_EQ(detail->CoverImgUrl, QString::fromStdString(dbl::activityCoverPath(c.id)));
        EXPECT_TRUE(toastTexts().isEmpty());
    }
}

// ---- the page ------------------------------------------------------------------------------

// An activity without a cover opens on its title: no broken-picture frame above it and
// no scroll bar; with a cover, the picture takes the top of the page and the title
// follows it.
TEST_F(ActivitiesTest, APageWithoutItsCoverOpensOnTheTitle)
{
    struct Seen {
        int titleRow = -1;     // the first row of the title's dark ink, in points
        int colouredAbove = 0; // pixels other than white above it
    };
    // Opens an activity and measures its drawn page. It returns a value, so a failure is recorded
    // and the untouched Seen, with titleRow at -1, goes back to the caller.
    auto look = [&](qint64 id) {
        Seen seen;
        nav->popToRootViewControllerAnimated(false);
        settle();
        ActivityDetailController* detail = openDetail(id);
        if (!detail || !waitPage(detail)) {
            ADD_FAILURE() << "no page for " << id;
            return seen;
        }
        WebView* web = detail->webView();
        // The picture was asked for (the cover, or the address an empty cover path
        // gives), then the page stands still with its title drawn in dark ink.
        const std::string picture = "/img" + dbl::activityCoverPath(id);
        EXPECT_TRUE(waitFor([&] { return !primary.requestsTo(picture).empty(); }, kLoadTimeoutMs)) << picture;
        QImage last;
        QElapsedTimer still;
        still.start();
        const bool settled = waitFor(
            [&] {
                const QImage now = web->grabPage();
                // Any changed pixel starts the wait anew, so a picture that arrives late or moves
                // the title down is still taken in.
                if (now != last) {
                    last = now;
                    still.restart();
                    return false;
                }
                // Looks for a pixel with a grey value below 80 on the scale from 0 to 255. If
                // there is one, 700 ms without change are enough; a page without any has to stand
                // still for 3000 ms.
                bool ink = false;
                const QImage rgb = now.convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < rgb.height() && !ink; ++y)
                    for (int x = 0; x < rgb.width() && !ink; ++x) ink = qGray(rgb.pixel(x, y)) < 80;
                // A page without its title in view settles too, after a longer wait.
                return still.elapsed() > (ink ? 700 : 3000);
            },
            kLoadTimeoutMs);
        EXPECT_TRUE(settled) << "the page of " << id << " did not settle";
        // In this format the top byte of a pixel is not colour, so the comparison with white below
        // masks it out.
        const QImage page = web->grabPage().convertToFormat(QImage::Format_RGB32);
        // The picture may have several pixels to a point. At a ratio of 2, ink first found in
        // pixel row 90 gives a titleRow of 45.
        const double ratio = page.devicePixelRatio();
        for (int y = 0; y < page.height() && seen.titleRow < 0; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 80) {
                    seen.titleRow = qRound(y / ratio);
                    break;
                }
        // Above the title's top (less the soft edge of its glyphs).
        for (int y = 0; y < qRound((seen.titleRow - 2) * ratio); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((page.pixel(x, y) & 0xffffff) != 0xffffff) ++seen.colouredAbove;
        return seen;
    };
    const Seen bare = look(Ids::kNoCover);
    // Has to hold for the checks after it to mean anything: with titleRow at -1 the count above
    // the title runs over no rows and is 0 as well.
    EXPECT_GE(bare.titleRow, 0);
    EXPECT_LT(bare.titleRow, 60) << "the title is pushed down by something above it";
    EXPECT_EQ(bare.colouredAbove, 0) << "a frame or mark above the title";
    const Seen covered = look(Ids::kFree);
    // The two pages are measured against each other, so the title's own margin cancels out and the
    // difference is the room the cover takes.
    EXPECT_GT(covered.titleRow, bare.titleRow + 100) << "the cover takes the top of the page";
    // That is 30000 pixels, as many as an area 300 wide and 100 high. A thin line or a small
    // broken-picture mark would not reach it.
    EXPECT_GT(covered.colouredAbove, 100 * 300);
}

TEST_F(ActivitiesTest, ThePageShowsWhatTheServiceSendsWithoutRunningIt)
{
    ActivityDetailController* detail = openDetail(Ids::kScripts);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitPage(detail));
    // The script in the body did not run: the page keeps its own title.
    EXPECT_EQ(detail->webView()->title(), QStringLiteral("珂维爱欢迎你过"));
    EXPECT_FALSE(detail->webView()->javaScriptEnabled());
    const QString html = detail->loadedHtml();
    // The title's script is text of the heading, the remark's quotes and markup too.
    EXPECT_TRUE(html.contains(QStringLiteral("<h3>&lt;script&gt;document.title=&#39;标题脚本&#39;&lt;/script&gt;音乐沙龙</h3>")))
        << html.toStdString();
    // The remark goes into the markup as plain text: angle brackets, double and single quotes all
    // become entities, so its tags are read and not applied.
    EXPECT_TRUE(html.contains(QStringLiteral("<p>&lt;b&gt;吉他&lt;/b&gt;与&quot;民谣&quot;的&#39;夜晚&#39;</p>")))
        << html.toStdString();
    // The body as the service wrote it, script and all (it is shown, not run).
    EXPECT_TRUE(html.contains(QStringLiteral("<p>现场演奏。</p><script>document.title='正文脚本';</script>")));
    // The one left is the body's. The heading's script begins with an entity instead of the
    // bracket and is not counted.
    EXPECT_EQ(html.count(QStringLiteral("<script")), 1);

    // A cover path with quotes stays inside the picture's address.
    nav->popToRootViewControllerAnimated(false);
    settle();
    // Built by hand and not through the list, so that the cover path can hold quotes. The fields
    // are filled before the push, as the list's tap would have done it.
    auto* forged = new ActivityDetailController();
    forged->activityObj.ID = Ids::kFree;
    forged->activityObj.ActivityType = QStringLiteral("1");
    // The picture's address stands between single quotes in the markup. Taken as it is, the quote
    // after .png would end it and turn the rest into an attribute of the tag.
    forged->activityObj.CoverImgUrl = QStringLiteral("/a.png' onerror='document.title=\"x\"");
    forged->actiNumberID = Ids::kFree;
    forged->actiTypeNumber = 1;
    nav->pushViewController(forged, false);
    settle();
    ASSERT_TRUE(waitFor([forged] { return forged->detailAnswers() >= 1; }));
    waitIdle();
    ASSERT_TRUE(waitPage(forged));
    // The quotes arrive as entities, so the whole path stays one value and the width that follows
    // is still the tag's next attribute.
    EXPECT_TRUE(forged->loadedHtml().contains(
        QStringLiteral("<img src='%1/a.png&#39; onerror=&#39;document.title=&quot;x&quot;' width='100%' />")
            .arg(state().imgdomain)))
        << forged->loadedHtml().toStdString();
    // The handler in the path would have changed the title on a failed picture, so the page's own
    // title shows that it did not run.
    EXPECT_EQ(forged->webView()->title(), QStringLiteral("珂维爱欢迎你过"));
}
