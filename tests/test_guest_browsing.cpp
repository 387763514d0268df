// Guest browsing end to end: the guest list ("/Dating/GetMYMMatch") and the passes
// ("/Dating/DeleteMYMMatchMember") through the real client against the service
// double's guest area, the titles, the end panel, the offline banner and reload
// panel, and leaving; offscreen widgets, delays on the virtual clock.
#include "tests/support/GuestFixture.h"
#include "tests/support/UserInput.h"

#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/HUDView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ViewTags.h"
#include "servicedouble/SampleData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// Paths as the service double receives them, with the "/v5" prefix; the tests use them both to
// script replies and to look up recorded requests.
const std::string kList = "/v5/Dating/GetMYMMatch";
const std::string kPass = "/v5/Dating/DeleteMYMMatchMember";
const QString kMan = QStringLiteral("false");

// Smallest entry used here as a list member. `MemberID` and `ToIDNo` get the same number, and the
// object is returned as JSON text so that `listOf` can splice it in.
std::string memberJson(long long id, const QString& name)
{
    QJsonObject o;
    o["MemberID"] = id;
    o["ToIDNo"] = id;
    o["displayName"] = name;
    o["MemberPhotoPaths"] = "";
    o["Remarks"] = "";
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Joins the entries unchanged, so each must already be valid JSON. That lets a test mix members
// with values such as `7` or `null`; an empty vector gives `"MYM":[]`.
std::string listOf(const std::vector<std::string>& entries)
{
    std::string body = R"({"Status":true,"Message":"","MYM":[)";
    for (size_t i = 0; i < entries.size(); ++i) body += (i ? "," : "") + entries[i];
    return body + "]}";
}

// Expected list length for a guest who sends `kMan`, counted from the sample data so that the
// tests hold no fixed number.
int sampleWomen()
{
    int n = 0;
    for (const auto& m : dbl::sampleMembers()) n += m.woman ? 1 : 0;
    return n;
}

} // namespace

// Adds lookups for what the browsing screen shows: end panel, reload panel and network banner.
// Each treats a hidden widget as absent, because a view may stay in the widget tree after it is
// dismissed. `openBrowsing`, `passOn` and the service doubles come from the base fixture.
class GuestBrowsingTest : public GuestFixture {
protected:
    QList<EmptyStatePanel*> endPanels(AimLookViewController* b) const
    {
        QList<EmptyStatePanel*> out;
        // Searches all descendants and keeps visible panels of the guest-end kind, so panels for
        // other empty states do not count.
        for (auto* p : b->view()->findChildren<EmptyStatePanel*>())
            if (p->kind() == EmptyStatePanel::Kind::GuestEnd && p->isVisible()) out << p;
        return out;
    }
    QWidget* reloadPanel(AimLookViewController* b) const
    {
        QWidget* p = viewWithTag(b->view(), AimLookViewController::kReloadPanelTag);
        return p && p->isVisible() ? p : nullptr;
    }
    // The network banner on view, if any.
    QWidget* banner(AimLookViewController* b) const
    {
        QWidget* p = b->alert ? b->alert->showview2() : nullptr;
        // The parent check ties the banner to this screen: one that is visible under another view
        // gives nullptr.
        return p && p->isVisible() && p->parentWidget() == b->view() ? p : nullptr;
    }
    void networkChanges(bool reachable)
    {
        // The flag changes before the notification goes out, so a handler that reads it sees the
        // new state.
        AppState::shared()->AFNetWork = reachable;
        NotificationCenter::defaultCenter().post("AFNetworkisConnectionAvailableZero");
        processEvents(2);
    }
};

TEST_F(GuestBrowsingTest, StepsThroughTheGuestListPassingOnEachMemberUpToTheEndPanel)
{
    // A fixed 64-character key stands for one guest. The double files passes under it, so opening
    // again with the same key continues as that guest, and another letter makes a new one.
    const QString key = QString(64, QLatin1Char('b'));
    AimLookViewController* b = openBrowsing(kMan, key);
    EXPECT_TRUE(AppState::shared()->miaoyimiao);
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 0);
    EXPECT_TRUE(kits().stats.isPageOpen("瞄一瞄"));

    const auto lists = primary.requestsTo(kList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front().method, "GET");
    EXPECT_EQ(formKeys(lists.front()), (std::set<std::string>{"DeviceToken", "Sex"}));
    EXPECT_EQ(qs(lists.front().param("DeviceToken")), key);
    EXPECT_EQ(qs(lists.front().param("Sex")), kMan);
    EXPECT_EQ(b->params, (QVariantMap{{"DeviceToken", key}, {"Sex", kMan}}));

    const int n = sampleWomen();
    ASSERT_GE(n, 3);
    ASSERT_EQ(b->memberInfos.size(), n);
    for (const MemberInfo& m : b->memberInfos) EXPECT_TRUE(m.Sex()); // a man sees women
    std::vector<long long> passed;
    // `i` is the 1-based position, matched against both the title and `var11`. With three members
    // the titles would count (1/3), (2/3), (3/3), and the pass made at `i == n` leads to the end
    // panel.
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        // A copy, because passing moves `b->member` to the next one while the request must still
        // name the member that was on view.
        const MemberInfo on = b->member;
        EXPECT_EQ(b->title(), QStringLiteral("%1的约会(%2/%3)").arg(on.displayName()).arg(i).arg(n));
        EXPECT_EQ(b->var11, i);
        EXPECT_TRUE(endPanels(b).isEmpty());
        // Emptied each round, so the labels checked after the pass come from that pass alone.
        kits().stats.clear();
        ASSERT_TRUE(passOn(b));
        const dbl::Request r = primary.requestsTo(kPass).back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(formKeys(r), (std::set<std::string>{"DeviceToken", "Sex", "ToMemberID"}));
        EXPECT_EQ(qs(r.param("DeviceToken")), key);
        EXPECT_EQ(qs(r.param("Sex")), kMan);
        EXPECT_EQ(qs(r.param("ToMemberID")), QString::number(on.MemberID()));
        EXPECT_EQ(kits().stats.eventLabels(), QStringList{"Onclick 没兴趣"});
        passed.push_back(on.MemberID());
        // The reply's message follows half a second later.
        EXPECT_TRUE(toastTexts().isEmpty());
        clock.advance(500);
        processEvents(2);
        EXPECT_EQ(toastTexts(), QStringList{"操作成功"});
        // Gives the message time to disappear; the next round expects no toast right after its own
        // pass.
        clock.advance(4000);
        processEvents(2);
    }
    EXPECT_EQ(b->title(), "瞄一瞄");
    ASSERT_EQ(endPanels(b).size(), 1);
    EXPECT_FALSE(b->hasMemberOnView());

    // Past the end nothing more is sent.
    const size_t sent = primary.requestsTo(kPass).size();
    b->tapOnclick();
    EXPECT_FALSE(waitFor([&] { return primary.requestsTo(kPass).size() > sent; }, 500));

    // The double remembers the key's passes: a later list leaves them out.
    std::sort(passed.begin(), passed.end());
    EXPECT_EQ(dbl::sampleGuestPasses(*world, key.toStdString()), passed);
    // The first screen is closed before the same guest opens a second one, which gets an empty
    // list and goes straight to the end panel.
    guide->dismissViewControllerAnimated(false);
    processEvents(2);
    AimLookViewController* again = openBrowsing(kMan, key);
    EXPECT_EQ(again->title(), "瞄一瞄");
    EXPECT_TRUE(again->memberInfos.isEmpty());
    EXPECT_EQ(endPanels(again).size(), 1);
    // Another guest still sees everyone.
    guide->dismissViewControllerAnimated(false);
    processEvents(2);
    AimLookViewController* other = openBrowsing(kMan, QString(64, QLatin1Char('c')));
    EXPECT_EQ(other->memberInfos.size(), n);
}

TEST_F(GuestBrowsingTest, ARefusedPassKeepsTheMemberAndShowsItsMessageLater)
{
    AimLookViewController* b = openBrowsing();
    ASSERT_TRUE(b->hasMemberOnView());
    const QString title = b->title();
    // Title and id are taken once, before the loop: no row may move on, so the same member must
    // still be there after all four.
    const qint64 id = b->member.MemberID();
    struct Case {
        const char* name;
        Reply reply;
        QString toast;     // empty: none
        const char* event; // nullptr: none
    };
    // A JSON object with a false or 0 status shows its message. An array has no message to show
    // and logs nothing. The 500 reply logs the failure event although its body says `true`, so the
    // HTTP status decides there.
    const Case cases[] = {
        {"refused", Reply::json(R"({"Status":false,"Message":"操作失败"})"), "操作失败", nullptr},
        {"status 0", Reply::json(R"({"Status":0,"Message":"请稍后"})"), "请稍后", nullptr},
        {"no object", Reply::json(R"(["x"])"), "", nullptr},
        {"server error", Reply::json(R"({"Status":true})", 500), "", "Onclick 没兴趣无效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("POST", kPass, c.reply);
        kits().stats.clear();
        ASSERT_TRUE(passOn(b));
        EXPECT_EQ(b->title(), title);
        EXPECT_EQ(b->member.MemberID(), id);
        EXPECT_EQ(b->memberIndex, 0);
        EXPECT_EQ(b->var11, 1);
        // Pins the delay to the millisecond: nothing at 499 ms, the message at 500 ms.
        clock.advance(499);
        processEvents(2);
        EXPECT_TRUE(toastTexts().isEmpty());
        clock.advance(1);
        processEvents(2);
        EXPECT_EQ(toastTexts(), c.toast.isEmpty() ? QStringList{} : QStringList{c.toast});
        // 667 / 1.21 is about 551.2, so values from roughly 550.2 to 552.2 pass.
        if (!c.toast.isEmpty()) EXPECT_NEAR(toasts().front().second, 667 / 1.21, 1.0);
        EXPECT_EQ(kits().stats.eventLabels(), c.event ? QStringList{c.event} : QStringList{});
        // Lets the toast go, since the next row expects none during its first 499 ms.
        clock.advance(5000);
        processEvents(2);
    }
}

TEST_F(GuestBrowsingTest, ListFaultsLeaveTheCardEmptyOrShowTheEnd)
{
    Reply hang = Reply::json("{}");
    hang.hang = true;
    struct Case {
        const char* name;
        Reply reply;
        bool timeOut;
        bool unreachable;
        bool endPanel;
        QStringList huds;
    };
    // An array under `MYM` counts as a good answer even if no entry is a member, and shows the end
    // panel. A missing `MYM`, one of another type, or a body that is no JSON object shows the
    // network HUD and leaves the title blank. A time-out has a HUD text of its own, and a refused
    // connection shows none.
    const Case cases[] = {
        {"empty MYM", Reply::json(R"({"Status":true,"MYM":[]})"), false, false, true, {}},
        {"only entries that are no member", Reply::json(R"({"MYM":[1,"x",null,[]]})"), false, false, true, {}},
        {"MYM is no list", Reply::json(R"({"Status":true,"MYM":{"MemberID":1}})"), false, false, false, {"网络异常"}},
        {"no MYM", Reply::json(R"({"Status":true})"), false, false, false, {"网络异常"}},
        {"reply is a list", Reply::json(R"([{"MYM":[]}])"), false, false, false, {"网络异常"}},
        {"html", Reply::text("<html>502</html>", "text/html"), false, false, false, {"网络异常"}},
        {"time-out", hang, true, false, false, {"请求超时"}},
        {"refused connection", Reply::json("{}"), false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new window, landing screen and request log, so the HUD texts and request
        // counts below belong to that row.
        newWindow();
        guide = new GuideViewController();
        window->setRootViewController(guide);
        primary.clearRequests();
        if (c.unreachable)
            pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                          QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
        else {
            // Rows are const, so the reply is copied before it is marked as held. Holding it keeps
            // the loading cover up long enough to check it and to try a tap.
            Reply held = c.reply;
            held.hang = true; // answered once the screen was tried without a member
            primary.on("GET", kList, held);
        }
        // Waiting for the list here would never finish, as the reply is held until later in this
        // row.
        AimLookViewController* b = openBrowsing(kMan, QString(64, QLatin1Char('d')), /*waitForList=*/false);
        if (!c.unreachable) {
            // The request must have arrived before the held reply can be released.
            ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kList).empty(); }));
            ASSERT_TRUE(b->loadingCover());
            EXPECT_TRUE(b->loadingCover()->isVisible());
        }
        // Nothing on view yet: "没兴趣" sends nothing.
        b->tapOnclick();
        // The time-out row never gets its answer; 15 seconds on the virtual clock end the request
        // instead.
        if (c.timeOut) clock.advance(15000);
        else primary.releaseHung();
        // The cover goes first, then the activity indicator shows that no request is running, so
        // the checks below see the final state.
        ASSERT_TRUE(waitFor([&] { return !b->loadingCover(); }));
        ASSERT_TRUE(waitFor([&] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
        processEvents(5);
        EXPECT_EQ(b->title(), c.endPanel ? "瞄一瞄" : "");
        EXPECT_EQ(endPanels(b).size(), c.endPanel ? 1 : 0);
        EXPECT_TRUE(b->memberInfos.isEmpty());
        EXPECT_FALSE(b->hasMemberOnView());
        EXPECT_EQ(hudTexts(), c.huds);
        // After the load, still nothing to pass on.
        b->tapOnclick();
        processEvents(5);
        // Covers both taps, the one during loading and the one after it.
        EXPECT_TRUE(primary.requestsTo(kPass).empty());
        // The list is asked for once.
        if (!c.unreachable) EXPECT_EQ(primary.requestsTo(kList).size(), 1u);
        guide->dismissViewControllerAnimated(false);
        // Lets the HUD run out, then points the client back at the doubles, which the
        // refused-connection row had replaced with unused ports.
        clock.advance(5000);
        processEvents(3);
        pointClientAt(qs(primary.root()), qs(backup.root()));
    }
}

TEST_F(GuestBrowsingTest, TitlesCountTheMembersMadeNotTheEntries)
{
    // Two members among entries that make none.
    primary.on("GET", kList, Reply::json(listOf({"7", memberJson(501, "小美"), "\"x\"", memberJson(502, "小雅"), "null"})));
    primary.on("POST", kPass, Reply::json(R"({"Status":true,"Message":"好的"})"));
    AimLookViewController* b = openBrowsing();
    EXPECT_EQ(b->countNumber, 2);
    EXPECT_EQ(b->title(), "小美的约会(1/2)");
    ASSERT_TRUE(passOn(b));
    EXPECT_EQ(b->title(), "小雅的约会(2/2)");
    EXPECT_EQ(qs(primary.requestsTo(kPass).back().param("ToMemberID")), "501");
    ASSERT_TRUE(passOn(b));
    EXPECT_EQ(qs(primary.requestsTo(kPass).back().param("ToMemberID")), "502");
    EXPECT_EQ(b->title(), "瞄一瞄");
    EXPECT_EQ(endPanels(b).size(), 1);
}

TEST_F(GuestBrowsingTest, AReplyFromATapBeforeTheEndOnlyShowsItsMessage)
{
    primary.on("GET", kList, Reply::json(listOf({memberJson(601, "甲"), memberJson(602, "乙")})));
    primary.on("POST", kPass, Reply::json(R"({"Status":true,"Message":"好的"})"));
    AimLookViewController* b = openBrowsing();
    ASSERT_TRUE(passOn(b));
    clock.advance(5000); // its message comes and goes
    processEvents(2);
    // Two taps on the last member before either reply arrives.
    Reply slow = Reply::json(R"({"Status":true,"Message":"好的"})");
    slow.hang = true;
    primary.on("POST", kPass, slow);
    b->tapOnclick();
    b->tapOnclick();
    // One pass from `passOn` plus the two taps makes three requests; releasing before both have
    // arrived would not create the overlap.
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(kPass).size() == 3; }));
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
    processEvents(5);
    // The first reply steps past the last member and shows the end. The second finds nobody left
    // to pass, so there is still one panel, not two.
    EXPECT_EQ(b->title(), "瞄一瞄");
    EXPECT_EQ(endPanels(b).size(), 1);
    clock.advance(500);
    processEvents(2);
    // Both replies still show their message, each 500 ms after it arrived.
    EXPECT_EQ(toastTexts().count("好的"), 2);
}

TEST_F(GuestBrowsingTest, OfflineBeforeTheReplyShowsTheReloadPanelThenTheEnd)
{
    Reply hang = Reply::json(R"({"Status":true,"MYM":[]})");
    hang.hang = true;
    primary.on("GET", kList, hang);
    // Set directly, before the screen opens and without a notification, so the screen has to
    // notice the state by itself. The double stays reachable, which is why the held reply can
    // still arrive later.
    AppState::shared()->AFNetWork = false;
    AimLookViewController* b = openBrowsing(kMan, QString(64, QLatin1Char('e')), /*waitForList=*/false);
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kList).empty(); }));
    // No members: no banner, the reload panel.
    EXPECT_EQ(banner(b), nullptr);
    QWidget* panel = reloadPanel(b);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel, b->NotDataView.data());
    EXPECT_EQ(frameOf(panel), QRectF(0, 0, 375, 667));
    EXPECT_EQ(findView<QLabel>(panel, "reloadText")->text(), "数据加载失败");
    EXPECT_EQ(findView<QPushButton>(panel, "reloadButton")->text(), "重新加载");
    // `heartNum` is true while the reload panel stands for the missing data, and false again once
    // the network returns.
    EXPECT_TRUE(b->heartNum);

    // The reload button re-checks one second later; still offline, the panel is back.
    rwa::test::userClick(findView<QPushButton>(panel, "reloadButton"));
    processEvents(2);
    EXPECT_EQ(reloadPanel(b), nullptr);
    // The panel goes at the click and the state is checked again exactly 1000 ms later: absent at
    // 999, back at 1000 because the flag is still false.
    clock.advance(999);
    processEvents(2);
    EXPECT_EQ(reloadPanel(b), nullptr);
    clock.advance(1);
    processEvents(2);
    ASSERT_TRUE(reloadPanel(b));

    // The empty reply shows the end panel even over the reload panel.
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return !b->loadingCover(); }));
    processEvents(3);
    EXPECT_EQ(b->title(), "瞄一瞄");
    EXPECT_EQ(endPanels(b).size(), 1);

    // The network returns: the reload panel goes, the end panel shows, nothing is asked again.
    networkChanges(true);
    EXPECT_EQ(reloadPanel(b), nullptr);
    EXPECT_FALSE(b->heartNum);
    // At least one, not exactly one: the return of the network may put up another end panel beside
    // the first.
    EXPECT_GE(endPanels(b).size(), 1);
    processEvents(5);
    EXPECT_EQ(primary.requestsTo(kList).size(), 1u);
}

TEST_F(GuestBrowsingTest, OfflineWithMembersShowsTheBannerAndKeepsTheCard)
{
    AimLookViewController* b = openBrowsing();
    ASSERT_TRUE(b->hasMemberOnView());
    // With a member loaded, the same loss of network gives a banner at y 64 over a card that stays
    // visible, instead of the full-size reload panel.
    networkChanges(false);
    QWidget* bar = banner(b);
    ASSERT_TRUE(bar);
    EXPECT_EQ(frameOf(bar).y(), 64);
    EXPECT_TRUE(b->webView()->isVisible());
    EXPECT_EQ(reloadPanel(b), nullptr);
    EXPECT_FALSE(b->heartNum);
    bool found = false;
    for (QLabel* l : bar->findChildren<QLabel*>()) found = found || l->text() == "网络异常，请检查网络";
    EXPECT_TRUE(found);
    // Its close hides it.
    b->onTap2();
    processEvents(2);
    EXPECT_EQ(banner(b), nullptr);
    // Again, and the network returns.
    networkChanges(false);
    ASSERT_TRUE(banner(b));
    networkChanges(true);
    EXPECT_EQ(banner(b), nullptr);
    EXPECT_TRUE(endPanels(b).isEmpty());
    EXPECT_EQ(primary.requestsTo(kList).size(), 1u);
}

TEST_F(GuestBrowsingTest, LoginNowAndTheBackItemLeave)
{
    // "立即登录" on the end panel: back on the landing screen, the entry gone too.
    primary.on("GET", kList, Reply::json(R"({"MYM":[]})"));
    // Goes through the entry screen instead of `openBrowsing`, so that two screens lie over the
    // landing screen and leaving has to remove both.
    TakeAimViewController* aim = openEntry();
    ASSERT_TRUE(aim);
    rwa::test::userClick(aim->xbnanBtn());
    rwa::test::userClick(aim->nextBtn());
    ASSERT_TRUE(waitFor([&] { return browsingOver(aim) != nullptr; }));
    AimLookViewController* b = browsingOver(aim);
    ASSERT_TRUE(waitForListAnswer(b));
    // The opening animation must be over before the button on the end panel is clicked.
    finishTransitions();
    ASSERT_EQ(endPanels(b).size(), 1);
    // History and statistics are emptied so that the single post and the single label below can be
    // put down to the click.
    NotificationCenter::defaultCenter().clearHistory();
    kits().stats.clear();
    rwa::test::userClick(endPanels(b).front()->button());
    processEvents(3);
    EXPECT_EQ(kits().stats.eventLabels(), QStringList{"Onclick 瞄一瞄－立即登录"});
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted("takeaimViewcontroller"), 1);
    // Nothing is presented any more and the guide is on screen, so browsing and entry are both
    // gone. `AFNetWorkNumber`, 0 while browsing, is now 5.
    EXPECT_EQ(guide->presentedViewController(), nullptr);
    EXPECT_TRUE(guide->isOnScreen());
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 5);
    EXPECT_FALSE(kits().stats.isPageOpen("瞄一瞄"));
}

TEST_F(GuestBrowsingTest, TheCardIsTheSharedOneInItsGuestFormAndItsPhotosOpenTheGuestViewer)
{
    AimLookViewController* b = openBrowsing();
    ASSERT_TRUE(b->hasMemberOnView());
    MemberCard* card = b->card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->config().host, MemberCard::Host::Guest);
    // The guest card never creates these parts, so code that handles the shared card must expect
    // null pointers here.
    EXPECT_EQ(card->likeButton, nullptr);
    EXPECT_EQ(card->goview, nullptr);
    EXPECT_EQ(card->recommendview, nullptr);
    EXPECT_EQ(frameOf(b->webView()).y(), 64);
    ASSERT_TRUE(card->nameLabel);
    EXPECT_TRUE(card->nameLabel->text().startsWith(b->member.displayName()));
    // Stepping on refills the same card.
    ASSERT_TRUE(passOn(b));
    // The pointer comparison proves that the card is refilled, not rebuilt; the guest form must
    // survive the refill, so the like button is checked again.
    EXPECT_EQ(b->card(), card);
    EXPECT_EQ(card->likeButton, nullptr);
    EXPECT_TRUE(card->nameLabel->text().startsWith(b->member.displayName()));

    // A tap on a photo opens the viewer as a guest sees it.
    const QList<RWImageView*> pages = card->pager()->visibleImageViews();
    ASSERT_FALSE(pages.isEmpty());
    kits().stats.clear();
    // A touch where the first page shows, as the window delivers it.
    RWImageView* first = nullptr;
    // Picks the first page by its tag, 101, since the order of the visible views is not relied on.
    for (RWImageView* p : pages)
        if (tagOf(p) == 101) first = p;
    ASSERT_TRUE(first);
    // The page's centre is mapped to window coordinates and looked up from the window. If another
    // widget covered the photo, `hit` would differ and the test would stop before the click.
    const QPoint at = first->mapTo(window.get(), first->rect().center());
    QWidget* hit = window->childAt(at);
    ASSERT_EQ(hit, first);
    rwa::test::userClick(hit);
    processEvents(3);
    auto* viewer = qobject_cast<ImageBrowserController*>(b->navigationController()->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->index1, ImageBrowserController::MemberPhotos);
    // The viewer takes two ids from the member: `photoMemberID` from `ToIDNo` and `ToMemberID`
    // from `MemberID`. The request below carries the second.
    EXPECT_EQ(viewer->photoMemberID, b->member.ToIDNo());
    EXPECT_EQ(viewer->ToMemberID, b->member.MemberID());
    EXPECT_EQ(viewer->index, 1);
    EXPECT_TRUE(kits().stats.eventLabels().contains("Onclick 图片浏览器"));
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo("/v5/Member/GetPhotoBrowserJson").empty(); }));
    const dbl::Request r = primary.requestsTo("/v5/Member/GetPhotoBrowserJson").front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(qs(r.param("ToMemberID")), QString::number(b->member.MemberID()));
    // The photos must come from the "Member" path; a request to the "Personal" one would mean that
    // the viewer opened in the wrong mode.
    EXPECT_TRUE(primary.requestsTo("/v5/Personal/GetPhotoBrowserJson").empty());
    ASSERT_TRUE(waitFor([&] { return !viewer->imageData().isEmpty(); }));
    processEvents(3);
    ASSERT_TRUE(viewer->zanbutton);
    // The button exists but stays hidden for a guest. This is checked after the photo data has
    // arrived, when the viewer has had its chance to show it.
    EXPECT_FALSE(viewer->zanbutton->isVisible());
}
