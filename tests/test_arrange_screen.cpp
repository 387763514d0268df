// The date arrangement screen end to end: real widgets offscreen, the real API client
// against the service double on loopback, every delay on the virtual clock.
#include "tests/support/ArrangeFixture.h"

#include "features/common/RWAlretView.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingTableController.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HUDHelper.h"
#include "platform/kits/ExternalUrlKit.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/ViewTags.h"
#include "tests/support/UserInput.h"

#include <QPushButton>
#include <QSet>
#include <QTest>
#include <functional>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

constexpr const char* kAccept = "/v5/Dating/AcceptDating";
constexpr const char* kHurry = "/v5/Dating/HurryDating";
// Asked for after an accepted answer. Its two counts are added up for the tab's badge.
constexpr const char* kCounts = "/v5/Member/GetMemberDigitalAngleJson";

// Adds to the fixture the two lists that are reached by a switch, and short ways to their row
// widgets.
class ArrangeScreenTest : public ArrangeFixture {
protected:
    // The pending list on view with these rows.
    void showPending(const QJsonArray& rows)
    {
        // The reply is put in place before the switch, because the switch is what sends the
        // request. Setting the index and then calling changeTitleNav is the pair these tests use
        // whenever they switch by hand.
        primary.on("GET", kPending, Reply::json(pageReply("Pending", rows)));
        showArrange();
        screen->segmentTitle()->setSelectedSegmentIndex(1);
        screen->changeTitleNav(1);
        // A failed assertion inside this helper leaves only the helper; the calling test carries
        // on with whatever rows there are.
        ASSERT_TRUE(waitRows(1, int(rows.size())));
        settle();
    }
    void showReach(const QJsonArray& rows)
    {
        primary.on("GET", kReach, Reply::json(pageReply("Reach", rows)));
        showArrange();
        screen->segmentTitle()->setSelectedSegmentIndex(2);
        screen->changeTitleNav(2);
        ASSERT_TRUE(waitRows(2, int(rows.size())));
        settle();
    }
    // Records live in section 1; the footer row is in section 2. The widget is looked up anew at
    // each call, which matters after a reload, when the row may be shown by another widget.
    TableViewCell* row(int r) { return screen->tableView()->cellForRow({1, r}); }
    template <class T>
    T* rowAs(int r)
    {
        // Gives null when the row is of another class, so the tests also use it to check which
        // kind of row a record got.
        return qobject_cast<T*>(row(r));
    }
};

} // namespace

// List 0 is paged and sends PageIndex without id. Lists 1 and 2 send id=1 without PageIndex. The
// checks for absent fields keep the two request shapes from being merged.
TEST_F(ArrangeScreenTest, EachListAsksForItsPageWithItsOwnFields)
{
    showArrange();
    ASSERT_TRUE(waitRequests(kConsider, 1));
    EXPECT_EQ(param(kConsider, 0, "PageIndex"), "1");
    EXPECT_EQ(param(kConsider, 0, "MemberID"), "10000");
    EXPECT_FALSE(primary.requestsTo(kConsider).at(0).hasParam("id"));
    EXPECT_EQ(primary.requestsTo(kConsider).at(0).method, "GET");
    for (int segment : {1, 2}) {
        const char* path = segment == 1 ? kPending : kReach;
        screen->segmentTitle()->setSelectedSegmentIndex(segment);
        screen->changeTitleNav(segment);
        ASSERT_TRUE(waitRequests(path, 1));
        EXPECT_EQ(param(path, 0, "id"), "1");
        EXPECT_EQ(param(path, 0, "MemberID"), "10000");
        EXPECT_FALSE(primary.requestsTo(path).at(0).hasParam("PageIndex"));
    }
    // Back to list 0: no request of its own.
    settle();
    screen->segmentTitle()->setSelectedSegmentIndex(0);
    screen->changeTitleNav(0);
    // Settling first gives a stray request the time to reach the service; the count of 1 would
    // otherwise prove nothing.
    settle();
    EXPECT_EQ(requestsTo(kConsider), 1u);
}

TEST_F(ArrangeScreenTest, PageOneReplacesLaterPagesAppendAndAnEmptyPageIsSkipped)
{
    primary.onHandler("GET", kConsider, [](const dbl::Request& r) {
        // Records of a page are numbered from page × 100, so a number shows which page a row came
        // from. Pages 1 and 2 are full with 10, page 3 is empty, page 4 has 2.
        const int page = std::stoi(r.param("PageIndex"));
        const int count = page == 1 || page == 2 ? 10 : page == 4 ? 2 : 0;
        return Reply::json(pageReply("ConsiderDating", recordsFrom(page * 100, count)));
    });
    showArrange();
    ASSERT_TRUE(waitRows(0, 10));
    size_t asked = 1;
    // The totals follow from those pages: 10 + 10 = 20, then 20 again for the empty page 3, then
    // 22. The page counter has to move on past the empty page, or the last pull would ask for page
    // 3 again.
    for (int expected : {20, 20, 22}) {
        screen->footerRereshing();
        EXPECT_FALSE(RefreshFooter::of(screen->tableView())->isRefreshing()) << "the pull-up ends at once";
        // An empty page leaves the rows as they were: its request must have arrived
        // before the next pull, or the two race to the service.
        ASSERT_TRUE(waitRequests(kConsider, ++asked));
        ASSERT_TRUE(waitRows(0, expected));
        settle();
    }
    std::vector<std::string> pages;
    for (const auto& r : primary.requestsTo(kConsider)) pages.push_back(r.param("PageIndex"));
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "4"}));
    // Index 20 is the first row after the two full pages. It is number 400, so page 4 was appended
    // directly behind page 2.
    EXPECT_EQ(screen->listOf(0).at(20)->DatingNo, 400);
    // A pull from the top starts over at page 1 and replaces all 22 rows instead of adding to
    // them.
    screen->headerRereshing();
    ASSERT_TRUE(waitRows(0, 10));
    EXPECT_EQ(screen->listOf(0).first()->DatingNo, 100);
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 10);
}

TEST_F(ArrangeScreenTest, EmptyFirstPageShowsTheEmptyPanelAndRowsHideIt)
{
    showArrange();
    ASSERT_TRUE(waitFor([&] { return screen->view1() != nullptr; }));
    EXPECT_TRUE(screen->view1()->isVisible());
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 3))));
    // The panel was created by the empty first load and is kept; the refresh with rows has to hide
    // it, which is why it is still reachable through view1() below.
    screen->headerRereshing();
    ASSERT_TRUE(waitRows(0, 3));
    settle();
    EXPECT_FALSE(screen->view1()->isVisible());
}

TEST_F(ArrangeScreenTest, PendingRowsTakeTheirTypeAndHeightFromLeadingReceivedInvitations)
{
    // The arguments of datingRecord are the number, the DatingType and the Status. Only the
    // unbroken run of type 2 at the top counts as received rows: two here, since record 3 was sent
    // and ends the run before record 4.
    QJsonArray rows{datingRecord(1, 2, 2), datingRecord(2, 2, 3), datingRecord(3, 1, 2),
                    datingRecord(4, 2, 2, {{"ReceiveMemberFlag", false}})};
    showPending(rows);
    EXPECT_EQ(screen->index(), 2);
    TableView* table = screen->tableView();
    ASSERT_NE(rowAs<DatingCell>(0), nullptr);
    ASSERT_NE(rowAs<DatingCell>(1), nullptr);
    // The band opens a group, so only the first received row has it and the second has height 0
    // for it.
    EXPECT_EQ(rowAs<DatingCell>(0)->titleHeight(), 40);
    EXPECT_EQ(rowAs<DatingCell>(1)->titleHeight(), 0);
    EXPECT_TRUE(rowAs<DatingCell>(1)->zhuantitle->isVisibleTo(row(1)));
    auto* sent = rowAs<DatingArrangeCell>(2);
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->isTitleBandShown());
    EXPECT_EQ(sent->shownStateView(), sent->waitReplayLbl);
    auto* lateReceived = rowAs<DatingArrangeCell>(3);
    ASSERT_NE(lateReceived, nullptr) << "a received invitation after a sent one stays an arrangement row";
    EXPECT_FALSE(lateReceived->isTitleBandShown());
    EXPECT_FALSE(lateReceived->dot->isVisibleTo(lateReceived));
    EXPECT_EQ(lateReceived->shownStateView(), lateReceived->accept);
    const QList<double> heights{table->rectForRow({1, 0}).height(), table->rectForRow({1, 1}).height(),
                                table->rectForRow({1, 2}).height(), table->rectForRow({1, 3}).height()};
    // The heights are the row's own size plus 40 where it carries a band: 122 + 40 and 122 for
    // received rows, 80 + 40 and 80 for arrangement rows.
    EXPECT_EQ(heights, (QList<double>{162, 122, 120, 80}));

    // Without a received invitation at the top the first row opens the band.
    showPending(QJsonArray{datingRecord(5, 1, 2), datingRecord(6, 1, 3)});
    EXPECT_EQ(screen->index(), 0);
    EXPECT_EQ(screen->tableView()->rectForRow({1, 0}).height(), 120);
    EXPECT_EQ(screen->tableView()->rectForRow({1, 1}).height(), 80);
}

namespace {

// One reply of the service to an accept and what the member sees of it. An empty hud or toast
// means that the text is not checked, not that none may appear.
struct AnswerCase {
    const char* name;
    std::function<Reply()> reply;
    qint64 advanceMs;  // virtual time to let pass after the tap
    bool removed;      // the row left the list
    const char* hud;   // HUD text, or ""
    const char* toast; // toast text, or ""
};

// A refusal arrives as an ordinary reply with Status false and shows the service's message, markup
// and all, as plain text. The 500 reply carries Status true and still must not remove the row: the
// body counts only when the request itself succeeded.
std::vector<AnswerCase> answerCases()
{
    auto hung = [] {
        Reply r = Reply::json("{}");
        r.hang = true;
        return r;
    };
    return {
        {"accepted", [] { return Reply::json(R"({"Status":true,"Message":"ok"})"); }, 0, true, "接受约会成功", ""},
        {"refused", [] { return Reply::json(R"({"Status":false,"Message":"<b>已过期</b>"})"); }, 0, false, "", "<b>已过期</b>"},
        {"timed out", hung, 15000, false, "请求超时", ""},
        {"host refused", [] { return Reply::json(R"({"Status":true})", 500); }, 0, false, "", ""},
        {"malformed", [] { return Reply::text("<html>oops</html>", "text/html"); }, 0, false, "网络异常", ""},
        {"wrong JSON shape", [] { return Reply::json(R"([1,2])"); }, 0, false, "网络异常", ""},
    };
}

} // namespace

TEST_F(ArrangeScreenTest, AcceptOutcomesAsTheMemberSeesThem)
{
    for (const AnswerCase& c : answerCases()) {
        SCOPED_TRACE(c.name);
        // Earlier cases sent the same requests. Clearing them makes index 0, and the count of zero
        // further down, refer to this case alone.
        primary.clearRequests();
        primary.on("POST", kAccept, c.reply());
        primary.on("GET", kCounts, Reply::json(R"([{"DatingMatchCount":"2","DatingNoPayCount":"1"}])"));
        showPending(QJsonArray{datingRecord(11, 2, 2), datingRecord(12, 2, 2), datingRecord(13, 1, 2)});
        rwa::test::userClick(rowAs<DatingCell>(0)->acctptView);
        ASSERT_TRUE(waitRequests(kAccept, 1));
        const auto req = primary.requestsTo(kAccept).at(0);
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.param("DatingNo"), "11");
        EXPECT_EQ(req.param("UpdateStatus"), "1");
        EXPECT_EQ(req.param("MemberID"), "10000");
        // The request is already at the service when the clock moves, so the 15000 ms run against
        // a request under way and end it as a timeout.
        if (c.advanceMs) clock.advance(c.advanceMs);
        // Ends at the first visible outcome. The result is not asserted because the 500 case shows
        // no text and removes nothing, so it simply uses up the wait; the checks below decide.
        waitFor([&] { return !hudTexts().isEmpty() || !toastTexts().isEmpty() || screen->pendingArr().size() == 2; }, 4000);
        settle();
        EXPECT_EQ(screen->pendingArr().size(), c.removed ? 2 : 3);
        if (*c.hud) EXPECT_TRUE(hudTexts().contains(QString::fromUtf8(c.hud))) << hudTexts().join('|').toStdString();
        if (*c.toast) EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        if (c.removed) {
            // Two received invitations led the list. The accepted one has gone, so the run is one
            // shorter.
            EXPECT_EQ(screen->index(), 1);
            ASSERT_TRUE(waitRequests(kCounts, 1));
            // The tab shows the sum of the two counts, 2 + 1 = 3, while the pending list's own
            // badge takes only the first, 2.
            ASSERT_TRUE(waitFor([&] { return tab->badgeValue(1) == QStringLiteral("3"); }));
            EXPECT_EQ(AppState::shared()->change1, QStringLiteral("2"));
            EXPECT_EQ(screen->pendingbadeg()->text(), QStringLiteral("2"));
        } else {
            EXPECT_EQ(requestsTo(kCounts), 0u);
        }
        // The cases share one test body, so each has to be cleared away: the held reply let go,
        // the screen dropped, the texts gone. A HUD or toast left standing would end the next
        // case's wait before its own reply had landed.
        primary.releaseHung();
        dropRoot();
        settle();
        HUDHelper::hideHUD();
        clock.advance(5000); // the toasts fade out
        settle();
    }
}

TEST_F(ArrangeScreenTest, QuickRepeatedClicksOnAnAnswerSendItOnceUntilItsReplyOrFailureLands)
{
    Reply held = Reply::json(R"({"Status":true,"Message":"ok"})");
    // Holding the reply keeps the first answer under way while the other clicks arrive, the only
    // time at which a repeat could slip through.
    held.hang = true;
    primary.on("POST", kAccept, held);
    primary.on("GET", kCounts, Reply::json(R"([{"DatingMatchCount":"1","DatingNoPayCount":"0"}])"));
    showPending(QJsonArray{datingRecord(11, 2, 2), datingRecord(12, 2, 2)});
    for (int i = 0; i < 3; ++i) rwa::test::userClick(rowAs<DatingCell>(0)->acctptView);
    ASSERT_TRUE(waitRequests(kAccept, 1));
    // A second request would need a few turns of the event loop to get out, so they are run before
    // counting.
    processEvents(5);
    EXPECT_EQ(requestsTo(kAccept), 1u) << "a double or triple click answers once";
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return screen->pendingArr().size() == 1; }));
    // The counts reload that follows a success has landed, and the success notice faded.
    ASSERT_TRUE(waitRequests(kCounts, 1));
    // Each poll moves the virtual clock by 500 ms, since the notice fades on that clock and not by
    // waiting. It has to be gone before the next part, where a visible HUD is taken as the sign of
    // a failure.
    ASSERT_TRUE(waitFor([&] {
        settle();
        clock.advance(500);
        return hudTexts().isEmpty() && tab->badgeValue(1) == QStringLiteral("1");
    }));

    // A failed answer can be given again.
    primary.on("POST", kAccept, Reply::text("<html>bad gateway</html>", "text/html", 502));
    rwa::test::userClick(rowAs<DatingCell>(0)->acctptView);
    ASSERT_TRUE(waitRequests(kAccept, 2));
    ASSERT_TRUE(waitFor([&] { return !hudTexts().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] {
        settle();
        clock.advance(500);
        return hudTexts().isEmpty();
    }));
    rwa::test::userClick(rowAs<DatingCell>(0)->acctptView);
    // The third request is the proof that the failure released the row. It carries 12, because 11
    // left the list with the first success.
    ASSERT_TRUE(waitRequests(kAccept, 3));
    EXPECT_EQ(primary.requestsTo(kAccept).at(2).param("DatingNo"), "12");
}

// With the phone unverified, accepting is held back and a pop-up appears instead. Refusing is not
// held back: the last part sends it under the same status.
TEST_F(ArrangeScreenTest, WithoutAVerifiedPhoneAcceptAsksForItRefuseSendsZeroAndCallsAreConfirmed)
{
    AppState::shared()->PhoneVerifyStatus = QStringLiteral("0");
    primary.on("POST", kAccept, Reply::json(R"({"Status":true,"Message":"ok"})"));
    showPending(QJsonArray{datingRecord(21, 2, 2), datingRecord(22, 2, 2, {{"csTelephone", "400-000-1111"}})});
    rwa::test::userClick(rowAs<DatingCell>(0)->acctptView);
    QPointer<RWAlretView> ask;
    ASSERT_TRUE(waitFor([&] {
        clock.flush();
        for (RWAlretView* v : window->findChildren<RWAlretView*>())
            if (v->type == RWAlretView::CallService && v->tell == QStringLiteral("400-812-3456")) ask = v;
        return !ask.isNull();
    }));
    EXPECT_EQ(requestsTo(kAccept), 0u) << "accepting needs a verified phone";
    // The member closes the pop-up with its close item once it has come up.
    clock.advance(PopupCardPresentation::kScaleDurationMs);
    // The close button is found by its object name, so renaming it in the pop-up breaks this step.
    QPushButton* closeAsk = ask->findChild<QPushButton*>(QStringLiteral("delete2"));
    ASSERT_NE(closeAsk, nullptr);
    rwa::test::userClick(closeAsk);
    ASSERT_TRUE(waitFor([&] {
        clock.flush();
        return window->findChildren<RWAlretView*>().isEmpty();
    }));

    // The call area asks to confirm the row's own number before the desktop dials it.
    ExternalUrlKitDriver urls;
    // The driver records the addresses that would be handed to the desktop. It is a local object
    // and has to be uninstalled, as done below, before it goes out of scope.
    ExternalUrlKit::install(&urls);
    rwa::test::userClick(rowAs<DatingCell>(1)->callView);
    Alert* confirm = nullptr;
    // The confirmation is built on a later turn, so each poll first flushes the work due on the
    // virtual clock and then looks for it.
    ASSERT_TRUE(waitFor([&] {
        clock.flush();
        confirm = window->findChild<Alert*>(QStringLiteral("phoneCallConfirm"));
        return confirm != nullptr;
    }));
    EXPECT_TRUE(confirm->messageText().value_or(QString()).contains(QStringLiteral("400-000-1111")));
    QAbstractButton* call = nullptr;
    for (QAbstractButton* b : confirm->buttons())
        if (b->text() == QStringLiteral("呼叫")) call = b;
    ASSERT_NE(call, nullptr);
    clock.advance(Alert::kPresentationMs); // the member taps once it has come up
    rwa::test::userClick(call);
    processEvents(2);
    // The dialled number is the csTelephone of the tapped row, and only the confirmation leads to
    // it; the list stays as it was.
    EXPECT_EQ(urls.calls(), (QList<QUrl>{QUrl(QStringLiteral("tel:400-000-1111"))}));
    ExternalUrlKit::install(nullptr);

    rwa::test::userClick(rowAs<DatingCell>(1)->refuseView);
    ASSERT_TRUE(waitRequests(kAccept, 1));
    EXPECT_EQ(param(kAccept, 0, "UpdateStatus"), "0");
    EXPECT_EQ(param(kAccept, 0, "DatingNo"), "22");
    ASSERT_TRUE(waitRows(1, 1));
    settle();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("删除成功")));
}

// A sent record on top means that there are no leading received rows, so all three use the
// arrangement row. Records 32 and 33 look alike; the answer must carry 33, the record of the
// tapped row, and 32 must still be there afterwards.
TEST_F(ArrangeScreenTest, AcceptOnAReceivedInvitationBelowASentOneAnswersThatRecord)
{
    primary.on("POST", kAccept, Reply::json(R"({"Status":true,"Message":"ok"})"));
    showPending(QJsonArray{datingRecord(31, 1, 2), datingRecord(32, 2, 2), datingRecord(33, 2, 2)});
    auto* cell = rowAs<DatingArrangeCell>(2);
    ASSERT_NE(cell, nullptr);
    rwa::test::userClick(cell->refuse);
    ASSERT_TRUE(waitRequests(kAccept, 1));
    EXPECT_EQ(param(kAccept, 0, "DatingNo"), "33");
    EXPECT_EQ(param(kAccept, 0, "UpdateStatus"), "0");
    ASSERT_TRUE(waitRows(1, 2));
    EXPECT_EQ(screen->pendingArr().at(1)->DatingNo, 32);
}

TEST_F(ArrangeScreenTest, AnAnswerThatLandsAfterAReloadRemovesItsOwnRecord)
{
    Reply slow = Reply::json(R"({"Status":true,"Message":"ok"})");
    slow.hang = true;
    primary.on("POST", kAccept, slow);
    showPending(QJsonArray{datingRecord(41, 2, 2), datingRecord(42, 2, 2), datingRecord(43, 1, 2)});
    // Row 1 is record 42 at the time of the tap. After the reload below, row 1 is 41, so removing
    // by row position would take away the wrong record.
    rwa::test::userClick(rowAs<DatingCell>(1)->refuseView);
    ASSERT_TRUE(waitRequests(kAccept, 1));
    // Meanwhile the list is reloaded in another order.
    primary.on(
        "GET", kPending,
        Reply::json(pageReply("Pending", QJsonArray{datingRecord(42, 2, 2), datingRecord(41, 2, 2), datingRecord(43, 1, 2)})));
    screen->headerRereshing();
    ASSERT_TRUE(waitFor([&] { return screen->pendingArr().first()->DatingNo == 42; }));
    primary.releaseHung();
    settle();
    // Row 1 now holds another record: the answered one leaves, wherever it stands.
    ASSERT_TRUE(waitRows(1, 2));
    EXPECT_EQ(screen->pendingArr().at(0)->DatingNo, 41);
    EXPECT_EQ(screen->pendingArr().at(1)->DatingNo, 43);
    // Of the leading received records 42 and 41 only 41 remains, and the sent 43 follows it.
    EXPECT_EQ(screen->index(), 1);
}

TEST_F(ArrangeScreenTest, HurryMarksTheOtherSideOnlyWhenTakenAndTheButtonLivesAgainOtherwise)
{
    QJsonObject sentPaid{{"SendMemberPayStatus", true}};
    QJsonObject receivedPaid{{"ReceiveMemberPayStatus", true}};
    // The replies are used up in order: the first tap is refused, the second taken, and the third
    // belongs to the second row. The numbers of the taps below depend on this order.
    primary.onSequence("POST", kHurry,
                       {Reply::json(R"({"Status":false,"Message":"对方暂时无法接收提醒"})"),
                        Reply::json(R"({"Status":true,"Message":"已提醒"})"),
                        Reply::json(R"({"Status":true,"Message":"已提醒"})")});
    showReach(QJsonArray{datingRecord(51, 1, 4, sentPaid), datingRecord(52, 2, 4, receivedPaid)});
    auto* cell = rowAs<DatingArrangeCell>(0);
    ASSERT_EQ(cell->shownStateView(), cell->hurryBtn);
    rwa::test::userClick(cell->hurryBtn);
    ASSERT_TRUE(waitRequests(kHurry, 1));
    const auto req = primary.requestsTo(kHurry).at(0);
    EXPECT_EQ(req.param("DatingNo"), "51");
    EXPECT_EQ(req.param("DatingType"), "1");
    // The counterpart's number is 20000 plus the record's own, so 20051 shows that the reminder
    // goes to the other side of record 51.
    EXPECT_EQ(req.param("ToMemberID"), "20051");
    ASSERT_TRUE(waitFor([&] { return !toastTexts().isEmpty(); }));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("对方暂时无法接收提醒")});
    EXPECT_FALSE(screen->reachArr().at(0)->ReceiveMemberHurryFlag);
    EXPECT_TRUE(cell->hurryBtn->isEnabled()) << "a refused hurry can be tapped again";
    rwa::test::userClick(cell->hurryBtn);
    ASSERT_TRUE(waitRequests(kHurry, 2));
    // The wait looks at the record itself, because the mark is what decides the button; the row is
    // redrawn from it afterwards.
    ASSERT_TRUE(waitFor([&] { return screen->reachArr().at(0)->ReceiveMemberHurryFlag; }));
    settle();
    // The row is fetched again, since a reload may have handed it to another widget.
    cell = rowAs<DatingArrangeCell>(0);
    EXPECT_EQ(cell->shownStateView(), cell->hurryedBtn);

    auto* received = rowAs<DatingArrangeCell>(1);
    rwa::test::userClick(received->hurryBtn);
    // A received record marks the sender instead, so the other flag has to stay false for this
    // row.
    ASSERT_TRUE(waitFor([&] { return screen->reachArr().at(1)->SendMemberHurryFlag; }));
    EXPECT_EQ(param(kHurry, 2, "ToMemberID"), "20052");
    EXPECT_FALSE(screen->reachArr().at(1)->ReceiveMemberHurryFlag);
}

TEST_F(ArrangeScreenTest, AFailedHurryLeavesTheRowUnmarkedAndLive)
{
    primary.on("POST", kHurry, Reply::text("nope", "text/plain", 502));
    showReach(QJsonArray{datingRecord(61, 1, 4, {{"SendMemberPayStatus", true}})});
    auto* cell = rowAs<DatingArrangeCell>(0);
    rwa::test::userClick(cell->hurryBtn);
    ASSERT_TRUE(waitRequests(kHurry, 1));
    // The request having reached the service says nothing about its failure being back, so the
    // button is polled until it takes taps again.
    ASSERT_TRUE(waitFor([&] { return cell->hurryBtn->isEnabled(); }));
    EXPECT_FALSE(screen->reachArr().at(0)->ReceiveMemberHurryFlag);
}

TEST_F(ArrangeScreenTest, BadgesFollowTheAppCountsAndClearWithTheirList)
{
    // change1 is the count of the pending list and change2 that of the reach list; the tab's badge
    // is their sum, 3 + 2 = 5. Opening the pending list sets change1 to 0 and leaves 2 on the tab.
    AppState::shared()->change1 = QStringLiteral("3");
    AppState::shared()->change2 = QStringLiteral("2");
    showArrange();
    settle();
    EXPECT_EQ(screen->pendingbadeg()->text(), QStringLiteral("3"));
    EXPECT_TRUE(screen->pendingbadeg()->isVisible());
    EXPECT_EQ(tab->badgeValue(1), QStringLiteral("5"));
    primary.on("GET", kPending, Reply::json(pageReply("Pending", recordsFrom(1, 2))));
    screen->segmentTitle()->setSelectedSegmentIndex(1);
    screen->changeTitleNav(1);
    ASSERT_TRUE(waitRows(1, 2));
    settle();
    EXPECT_EQ(screen->pendingbadeg()->text(), QStringLiteral("0"));
    EXPECT_FALSE(screen->pendingbadeg()->isVisible());
    EXPECT_EQ(AppState::shared()->change1, QStringLiteral("0"));
    EXPECT_EQ(tab->badgeValue(1), QStringLiteral("2"));

    // A second switch with the badge at 0 sends nothing; with a new count it refreshes.
    clock.advance(600);
    screen->segmentTitle()->setSelectedSegmentIndex(0);
    screen->changeTitleNav(0);
    screen->segmentTitle()->setSelectedSegmentIndex(1);
    screen->changeTitleNav(1);
    settle();
    EXPECT_EQ(requestsTo(kPending), 1u);
    AppState::shared()->change1 = QStringLiteral("1");
    AppState::shared()->AFNetWorkNumber = DatingArrangeController::kScreenCode;
    // No switch happens here: with list 1 on view and a new count of 1, the notification alone
    // makes the list load a second time.
    NotificationCenter::defaultCenter().post(QStringLiteral("networkDidReceiveMessagechange"));
    ASSERT_TRUE(waitRequests(kPending, 2));

    AppState::shared()->change1 = QStringLiteral("0");
    AppState::shared()->change2 = QStringLiteral("0");
    NotificationCenter::defaultCenter().post(QStringLiteral("networkDidReceiveMessagechange"));
    // A sum of 0 leaves the tab with no badge text at all, unlike the badge on the segment, which
    // keeps the text 0 and is hidden.
    EXPECT_TRUE(tab->badgeValue(1).isEmpty());
}

TEST_F(ArrangeScreenTest, PushesPickTheirList)
{
    // A null path stands for a push that must change nothing: the segment stays at 0 and no
    // request goes out.
    struct PushCase {
        qint64 push;
        int segment;
        const char* path;
    };
    for (const PushCase& c : {PushCase{1, 1, kPending}, PushCase{6, 1, kPending}, PushCase{18, 1, kPending},
                              PushCase{10, 2, kReach}, PushCase{2, 2, kReach}, PushCase{3, 0, nullptr}}) {
        SCOPED_TRACE(c.push);
        showArrange();
        ASSERT_TRUE(waitRequests(kConsider, 1));
        settle();
        // The screen's own first load is cleared away, so requestCount() below covers just what
        // the push caused, on any path.
        primary.clearRequests();
        AppState::shared()->pushNumber = c.push;
        NotificationCenter::defaultCenter().post(QStringLiteral("networkViewcontroller"));
        if (c.path) EXPECT_TRUE(waitRequests(c.path, 1));
        settle();
        EXPECT_EQ(screen->selectedSegment(), c.segment);
        EXPECT_EQ(primary.requestCount(), c.path ? 1u : 0u);
        if (c.path) EXPECT_EQ(requestsTo(c.path), 1u);
        dropRoot();
        settle();
        // Reset to a number that none of the cases uses before the screen is shown again. A push
        // number standing at that moment picks the first list, as the last part of this test
        // shows.
        AppState::shared()->pushNumber = 88;
    }

    // A push of type 2 before the tab was ever shown: the first load is of list 2.
    primary.clearRequests();
    AppState::shared()->pushNumber = 2;
    showArrange();
    ASSERT_TRUE(waitRequests(kReach, 1));
    settle();
    EXPECT_EQ(screen->selectedSegment(), 2);
    // List 0 is not loaded on the way: the waiting push is taken into account before the first
    // request is sent.
    EXPECT_EQ(requestsTo(kConsider), 0u);
    EXPECT_EQ(requestsTo(kReach), 1u);
}

TEST_F(ArrangeScreenTest, ExpiredAndProfileChangesReloadTheListOnView)
{
    showArrange();
    ASSERT_TRUE(waitRequests(kConsider, 1));
    settle();
    for (const char* name : {"LoData", "freshCo", "buyfresh"}) {
        // The count before the post is also the index of the request the post will cause, because
        // the requests are numbered from 0.
        const size_t before = requestsTo(kConsider);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
        ASSERT_TRUE(waitRequests(kConsider, before + 1)) << name;
        EXPECT_EQ(param(kConsider, before, "PageIndex"), "1");
        EXPECT_FALSE(screen->heartNum());
        settle();
    }
}

TEST_F(ArrangeScreenTest, OfflineShowsThePanelOnAnEmptyListAndTheBannerOverRows)
{
    AppState::shared()->AFNetWork = false;
    showArrange();
    settle();
    ASSERT_NE(screen->NotDataView(), nullptr);
    EXPECT_TRUE(screen->NotDataView()->isVisible());
    // The banner belongs over rows, so here it may not exist yet or may exist unseen. Either
    // passes, and the same goes for the empty panel in the line after: offline and empty are shown
    // by different panels.
    EXPECT_TRUE(screen->alert() == nullptr || screen->alert()->showview2() == nullptr
                || !screen->alert()->showview2()->isVisible());
    EXPECT_TRUE(screen->view1() == nullptr || !screen->view1()->isVisible());

    // The network returns: "重新加载" takes the panel away and checks again a second later.
    AppState::shared()->AFNetWork = true;
    auto* reload = screen->NotDataView()->findChild<QPushButton*>(QStringLiteral("reloadButton"));
    ASSERT_NE(reload, nullptr);
    rwa::test::userClick(reload);
    settle();
    // The panel is removed, not hidden, so the accessor gives null. This is also what the offline
    // case with rows checks further down.
    EXPECT_EQ(screen->NotDataView(), nullptr);
    clock.advance(1000);
    settle();
    EXPECT_TRUE(screen->heartNum());

    // With rows on view, going offline shows the banner alone.
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 2))));
    screen->headerRereshing();
    ASSERT_TRUE(waitRows(0, 2));
    settle();
    // The flag is cleared before the notification is posted, so whatever handles the post finds
    // the network already gone.
    AppState::shared()->AFNetWork = false;
    NotificationCenter::defaultCenter().post(QStringLiteral("AFNetworkisConnectionAvailableOne"));
    settle();
    EXPECT_EQ(screen->NotDataView(), nullptr);
    ASSERT_NE(screen->alert(), nullptr);
    ASSERT_NE(screen->alert()->showview2(), nullptr);
    EXPECT_TRUE(screen->alert()->showview2()->isVisible());
}

TEST_F(ArrangeScreenTest, ASlowListReplyAfterASwitchFillsOnlyItsOwnList)
{
    // Three sent records starting at 70 for list 1, held at the service until list 2 is on view
    // with its own records starting at 80. The numbers then tell which reply filled which list.
    Reply slow = Reply::json(pageReply("Pending", recordsFrom(70, 3, 1, 2)));
    slow.hang = true;
    primary.on("GET", kPending, slow);
    primary.on("GET", kReach, Reply::json(pageReply("Reach", recordsFrom(80, 2, 1, 4))));
    showArrange();
    settle();
    screen->segmentTitle()->setSelectedSegmentIndex(1);
    screen->changeTitleNav(1);
    ASSERT_TRUE(waitRequests(kPending, 1));
    AppState::shared()->change2 = QStringLiteral("4");
    screen->segmentTitle()->setSelectedSegmentIndex(2);
    screen->changeTitleNav(2);
    ASSERT_TRUE(waitRows(2, 2));
    settle();
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 0}};
    screen->segmentTitle()->setSelectedSegmentIndex(2);
    // The header's state is noted with the identity unverified and list 2 on view. The late reply
    // is for a list with a different header, so handling it as if its list were on view would show
    // in these values.
    const int headerHeight = screen->headView()->height();
    const bool headerShown = screen->headView()->isVisibleTo(screen->view());
    // Put in by hand after list 2 has loaded. If the late reply redrew or cleared the badges, this
    // text would be overwritten.
    screen->reachNoReadbadeg()->setText(QStringLiteral("4"));
    primary.releaseHung();
    ASSERT_TRUE(waitRows(1, 3));
    settle();
    EXPECT_EQ(screen->selectedSegment(), 2);
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 2) << "the list on view keeps its rows";
    EXPECT_EQ(screen->listOf(2).first()->DatingNo, 80);
    EXPECT_EQ(screen->listOf(1).first()->DatingNo, 70);
    EXPECT_EQ(screen->reachNoReadbadeg()->text(), QStringLiteral("4")) << "the badges stay";
    EXPECT_EQ(screen->headView()->height(), headerHeight);
    EXPECT_EQ(screen->headView()->isVisibleTo(screen->view()), headerShown);
}

// The header depends on validateSatus: with 0 it is shown at a height of 40, with 1 it goes away.
// The change is picked up at the next load, so the test refreshes the list instead of only setting
// the value.
TEST_F(ArrangeScreenTest, ListTwoShowsTheVerificationHeaderUntilTheIdentityIsVerified)
{
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 0}};
    showReach(QJsonArray{datingRecord(90, 1, 4)});
    EXPECT_TRUE(screen->headView()->isVisibleTo(screen->view()));
    EXPECT_EQ(screen->headView()->height(), 40);
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 1}};
    screen->headerRereshing();
    EXPECT_TRUE(waitFor([&] { return !screen->headView()->isVisibleTo(screen->view()); }));
}

TEST_F(ArrangeScreenTest, RowsAndFooterOpenTheProfileAndTheExpiredListOfTheListOnView)
{
    showPending(QJsonArray{datingRecord(95, 2, 2), datingRecord(96, 1, 2)});
    // Row 1 is the first sent record and carries the 40 high band. The point at y = 60 lies below
    // it, in the white area of the row.
    rwa::test::userClick(row(1), QPoint(40, 60));
    settle();
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->ToMemberID, 20096);
    EXPECT_EQ(profile->title(), QStringLiteral("对方96"));
    EXPECT_TRUE(profile->isOther);
    EXPECT_TRUE(profile->isChang);
    // The page name is Consider although the profile was opened from the pending list, so it does
    // not tell the lists apart.
    EXPECT_EQ(profile->Page, QStringLiteral("Consider"));
    nav->popViewControllerAnimated(false);
    settle();

    // Lists 1 and 2 share one address and differ only in the type sent with it; list 0 has an
    // address of its own and an empty type.
    struct Expected {
        int segment;
        const char* path;
        const char* type;
    };
    for (const Expected& e :
         {Expected{1, "/Dating/GetExpiredDating", "expired"}, Expected{2, "/Dating/GetExpiredDating", "PayExpired"},
          Expected{0, "/Dating/ConsiderExpiredDating", ""}}) {
        screen->segmentTitle()->setSelectedSegmentIndex(e.segment);
        screen->changeTitleNav(e.segment);
        settle();
        // Called directly in place of a tap on the footer row, whose own test checks that the tap
        // sends this message.
        screen->datingArrangeLoseEffectiveInfo();
        settle();
        auto* expired = qobject_cast<DatingTableController*>(nav->topViewController());
        ASSERT_NE(expired, nullptr);
        EXPECT_EQ(expired->path, QString::fromLatin1(e.path));
        EXPECT_EQ(expired->showListType, QString::fromLatin1(e.type));
        EXPECT_TRUE(tab->tabBar()->isHidden());
        // Back to the arrangement screen without an animation, so that the next round switches
        // lists on the screen itself and not beneath a pushed one.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ArrangeScreenTest, FiveThousandRowsScrollWithAFewRowWidgets)
{
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 5000))));
    showArrange();
    // A reply of 5,000 records takes a while under the sanitisers on a busy machine.
    ASSERT_TRUE(waitFor([&] { return screen->listOf(0).size() == 5000; }, 90000));
    settle();
    TableView* table = screen->tableView();
    // made counts the different widgets seen over the whole scroll, most the largest number alive
    // at one time. Both need a limit: a table could keep few alive and yet build new ones all the
    // time.
    int made = 0;
    int most = 0;
    QSet<TableViewCell*> seen;
    // Small steps let rows leave and enter a few at a time, as in a real scroll, instead of
    // exchanging the whole screenful at each offset.
    for (double y = 0; y < table->rectForRow({1, 4999}).bottom(); y += 37) {
        table->setContentOffset(QPointF(0, y), false);
        for (TableViewCell* c : table->visibleCells())
            if (!seen.contains(c)) {
                seen.insert(c);
                ++made;
            }
        most = std::max(most, table->liveCellCount());
    }
    EXPECT_LT(made, 40) << "rows are reused, not made per record";
    EXPECT_LT(most, 40);
    // The last visible row is the footer's section, so the scroll did get through all 5000
    // records.
    EXPECT_EQ(table->indexPathsForVisibleRows().last().section, 2);
}

namespace {

// The height is that of the table's header view, which holds the room for the tip: a hidden tip
// with a height of 30 would leave a gap above the rows.
struct TipLook {
    bool shown;
    int height;
    double opacity;
};

TipLook tipLook(DatingArrangeController* screen)
{
    DatingArrangeTipCell* tip = screen->tipCell();
    return {tip->isVisibleTo(screen->view()), screen->tableView()->tableHeaderView()->height(), opacityOf(tip)};
}

} // namespace

TEST_F(ArrangeScreenTest, TheTipShowsOnTheFirstFullPageOfListsZeroAndOneUntilTheListsNextLoad)
{
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 3))));
    primary.on("GET", kPending, Reply::json(pageReply("Pending", recordsFrom(50, 2))));
    showArrange();
    ASSERT_TRUE(waitRows(0, 3));
    settle();
    EXPECT_EQ(screen->tipCell()->detailTextLabel()->text(), DatingArrangeController::tipText());
    TipLook look = tipLook(screen);
    EXPECT_TRUE(look.shown);
    EXPECT_EQ(look.height, 30);
    EXPECT_DOUBLE_EQ(look.opacity, 1);

    // However long the member looks, the rows stay where they are: a click aimed at the
    // second row a while later opens that row's member.
    const QPoint aimed = test::pointInWindow(row(1), QPoint(40, 40));
    clock.advance(10000);
    settle();
    look = tipLook(screen);
    EXPECT_TRUE(look.shown);
    EXPECT_EQ(look.height, 30);
    EXPECT_EQ(test::pointInWindow(row(1), QPoint(40, 40)), aimed);
    // The click goes to a place in the window, not to a widget. Had the rows moved up by the tip's
    // 30, it could land on another row.
    test::userClickAt(screen->view(), aimed);
    settle();
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->ToMemberID, 20002);
    nav->popViewControllerAnimated(false);
    settle();

    // Once per list: the next load of list 0 folds it for good.
    screen->headerRereshing();
    ASSERT_TRUE(waitRequests(kConsider, 2));
    EXPECT_TRUE(waitFor([&] { return !tipLook(screen).shown; }));
    settle();
    // Asked again after settling, because the reply of that load lands with a full page and must
    // not raise the tip a second time.
    EXPECT_FALSE(tipLook(screen).shown);
    EXPECT_EQ(tipLook(screen).height, 0);

    // List 1 raises it once for itself.
    screen->segmentTitle()->setSelectedSegmentIndex(1);
    screen->changeTitleNav(1);
    ASSERT_TRUE(waitRows(1, 2));
    settle();
    EXPECT_TRUE(tipLook(screen).shown);
    EXPECT_EQ(tipLook(screen).height, 30);
}

TEST_F(ArrangeScreenTest, TheTipWaitsForRowsAndGoesWithASwitch)
{
    // An empty first page neither shows the tip nor uses up its one showing.
    showArrange();
    // Nothing but an empty page has arrived at this point, so the header has to stay at height 0.
    ASSERT_TRUE(waitRequests(kConsider, 1));
    settle();
    EXPECT_FALSE(tipLook(screen).shown);
    EXPECT_EQ(tipLook(screen).height, 0);

    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 2))));
    screen->headerRereshing();
    ASSERT_TRUE(waitRows(0, 2));
    settle();
    EXPECT_TRUE(tipLook(screen).shown);

    // Switching lists folds it at once; coming back does not raise it again.
    screen->segmentTitle()->setSelectedSegmentIndex(2);
    screen->changeTitleNav(2);
    // Checked in the same turn, without settling: the fold is part of the switch and does not wait
    // for list 2's reply.
    EXPECT_FALSE(tipLook(screen).shown);
    EXPECT_EQ(tipLook(screen).height, 0);
    settle();
    screen->segmentTitle()->setSelectedSegmentIndex(0);
    screen->changeTitleNav(0);
    settle();
    EXPECT_FALSE(tipLook(screen).shown);
    EXPECT_EQ(tipLook(screen).height, 0);

    // List 2 has its own header and never shows the tip.
    primary.on("GET", kReach, Reply::json(pageReply("Reach", recordsFrom(70, 2, 1, 4))));
    screen->segmentTitle()->setSelectedSegmentIndex(2);
    screen->changeTitleNav(2);
    // List 2 was loaded, empty, at the first switch, and returning to a loaded list need not ask
    // again, so the new rows are fetched by a refresh.
    screen->headerRereshing();
    ASSERT_TRUE(waitRows(2, 2));
    settle();
    EXPECT_FALSE(tipLook(screen).shown);
}

namespace {

// Stands between the table and the screen as the table's delegate, counting the
// row heights the table asks for.
struct CountingDelegate : TableViewDelegate {
    // Holds the screen as a plain pointer and owns nothing. It has to be taken off the table
    // before it is destroyed.
    explicit CountingDelegate(TableViewDelegate* screen) : screen(screen) {}
    double heightForRow(TableView& t, const IndexPath& p) override
    {
        ++heightQueries;
        return screen->heightForRow(t, p);
    }
    // This has to be forwarded like the rest: through it the screen tells the table where the
    // heights change. Left to the base class, the screen's answer would never reach the table, and
    // the count would measure something else.
    std::optional<std::vector<int>> rowHeightChanges(TableView& t, int s) override { return screen->rowHeightChanges(t, s); }
    double heightForHeader(TableView& t, int s) override { return screen->heightForHeader(t, s); }
    double heightForFooter(TableView& t, int s) override { return screen->heightForFooter(t, s); }
    QWidget* viewForHeader(TableView& t, int s) override { return screen->viewForHeader(t, s); }
    QWidget* viewForFooter(TableView& t, int s) override { return screen->viewForFooter(t, s); }
    void didSelectRow(TableView& t, const IndexPath& p) override { screen->didSelectRow(t, p); }
    void didDeselectRow(TableView& t, const IndexPath& p) override { screen->didDeselectRow(t, p); }
    TableViewDelegate* screen;
    int heightQueries = 0;
};

// A list to hand over: the segment it belongs to, the address and key of its reply, and a function
// that makes the same pattern of rows for any length.
struct HandOverCase {
    const char* name;
    int segment;
    const char* path;
    const char* key;
    std::function<QJsonArray(int rows)> list;
};

const HandOverCase kHandOverCases[] = {
    {"under consideration", 0, "/v5/Dating/GetConsiderDatingList", "ConsiderDating", [](int n) { return recordsFrom(1, n); }},
    {"pending: received invitations, then sent ones", 1, "/v5/Dating/GetPendingDating", "Pending",
     [](int n) {
         // Half received, then the rest sent. For n = 6 these are 1 to 3 and 6 to 8, so no number
         // occurs twice, and the heights run 162, 122, 122, 120, 80, 80: both bands and both row
         // sizes in one list.
         QJsonArray rows = recordsFrom(1, n / 2, 2, 2);
         for (const QJsonValue& r : recordsFrom(n, n - n / 2, 1, 2)) rows.append(r);
         return rows;
     }},
    {"pending: received invitations only", 1, "/v5/Dating/GetPendingDating", "Pending",
     [](int n) { return recordsFrom(1, n, 2, 2); }},
    {"to pay", 2, "/v5/Dating/GetReachDating", "Reach", [](int n) { return recordsFrom(1, n, 1, 4); }},
};

} // namespace

TEST_F(ArrangeScreenTest, AListHandedOverIsLaidOutFromTheHeightsOfAFewRowsWhateverItsLength)
{
    for (const HandOverCase& c : kHandOverCases) {
        SCOPED_TRACE(c.name);
        QList<int> queries;
        for (const int n : {6, 800}) {
            // The screen's own first page (one record) is handed over before the counting
            // starts, so a late answer to it is not counted as a second hand-over.
            primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 1))));
            showArrange();
            ASSERT_TRUE(waitRows(0, 1));
            settle();
            primary.on("GET", c.path, Reply::json(pageReply(c.key, c.list(n))));
            TableView* table = screen->tableView();
            CountingDelegate counting(screen);
            // Put in after the one-record page has settled and before the list under test is asked
            // for, so the count covers that hand-over alone.
            table->setDelegate(&counting);
            screen->segmentTitle()->setSelectedSegmentIndex(c.segment);
            screen->changeTitleNav(c.segment);
            // Segment 0 is already on view and loaded, so switching to it brings no new reply; the
            // refresh does.
            if (c.segment == 0) screen->headerRereshing();
            ASSERT_TRUE(waitFor([&] { return screen->listOf(c.segment).size() == n; }, 90000));
            settle();
            // Taken before the rows are checked one by one, as those lookups are no part of the
            // hand-over.
            queries << counting.heightQueries;
            // Every row stands where the heights row by row put it, the footer row below the last.
            double y = table->rectForRow({1, 0}).top();
            for (int r = 0; r < n; ++r) {
                const QRectF rect = table->rectForRow({1, r});
                ASSERT_EQ(rect.top(), y) << r;
                // The expected height is asked of the screen directly, past the counter, and y
                // adds these heights up. A table that places rows from a few heights must agree
                // with this row-by-row sum at each row.
                ASSERT_EQ(rect.height(), screen->heightForRow(*table, {1, r})) << r;
                y += rect.height();
            }
            EXPECT_EQ(table->rectForRow({2, 0}).top(), y);
            EXPECT_EQ(table->rectForRow({1, 0}).top(), table->rectForRow({0, 0}).bottom());
            // counting ends with this round of the loop, so the table gets the screen back as its
            // delegate first.
            table->setDelegate(screen);
        }
        EXPECT_EQ(queries[1], queries[0]) << "as many heights asked for 800 rows as for 6";
        // Equal counts alone would also hold for a large fixed number of questions; the limit
        // keeps the number itself small.
        EXPECT_LT(queries[1], 60);
    }
}
