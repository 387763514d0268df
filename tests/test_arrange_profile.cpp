// Another member's profile end to end: the profile request, the bottom bar by
// "OperationFlag" (pass, invite, accept, refuse), the like, the report, the call and
// "freshCo" on leaving after a change, against the service double with real widgets.
#include "tests/support/ArrangeFixture.h"

#include "features/common/RWAlretView.h"
#include "features/browse/LookFilesViewController.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/ViewTags.h"
#include "tests/support/UserInput.h"

#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The profile and the like are registered on the double under GET and the other four under POST; a
// test that adds a reply has to give the method as well as the path.
constexpr const char* kProfile = "/v5/Member/ViewToMember";
constexpr const char* kNoInterest = "/v5/Dating/NoInterest";
constexpr const char* kSend = "/v5/Dating/SendDating";
constexpr const char* kAccept = "/v5/Dating/AcceptDating";
constexpr const char* kLike = "/v5/Personal/MemberDianZan";
constexpr const char* kReport = "/v5/Member/ComplaintMember";

// Builds the body the double sends for a profile. MatchID is derived from the member number, so
// 20003 gives "M20003", and a test can tell which of the two a request carried. The name holds
// markup on purpose, for the check that it is shown as plain text.
std::string profileJson(long long memberId, const char* flag, const QJsonObject& extra = {})
{
    QJsonObject o{{"MemberID", memberId},
                  {"displayName", "<b>林</b>"},
                  {"birthday", 26},
                  {"Professional", "设计师"},
                  {"MatchID", QStringLiteral("M%1").arg(memberId)},
                  {"DatingNo", "7001"},
                  {"csTelephone", "400-812-3456"},
                  {"OperationFlag", flag},
                  {"SayGood", 0},
                  {"MemberPhotoPaths", ""}};
    // Written after the defaults, so an entry of `extra` replaces the default under the same key:
    // "MemberPhotoPaths" goes from empty to the two paths in the photo test.
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Puts a navigation controller with an empty root screen in the fixture's window, so that a
// profile is pushed and popped as in the app. A stack of one controller therefore means that the
// profile has left.
class ProfileTest : public ArrangeFixture {
protected:
    void SetUp() override
    {
        ArrangeFixture::SetUp();
        // Phone calls end up in `urls`, where a test reads them back through `calls()`.
        ExternalUrlKit::install(&urls);
        nav = new NavigationController(new ViewController());
        window->setRootViewController(nav);
        processEvents(2);
    }
    void TearDown() override
    {
        // Uninstalled before the fixture object goes, as `urls` is its member and the kit was
        // given its address.
        ExternalUrlKit::install(nullptr);
        ArrangeFixture::TearDown();
    }
    // Opens a profile on top of the stack, with a reply of its own for the given flag. A later
    // call registers a new reply for the same path, which is how one test walks through several
    // flags or members. Tests that need a held, malformed or extended reply build the screen by
    // hand instead.
    LookFilesViewController* open(long long memberId, const char* flag, bool wait = true)
    {
        primary.on("GET", kProfile, Reply::json(profileJson(memberId, flag)));
        auto* profile = new LookFilesViewController();
        // Set before the push, because the push starts the request and the request carries this
        // number.
        profile->ToMemberID = memberId;
        profile->setTitle(QStringLiteral("林"));
        nav->pushViewController(profile, false);
        processEvents(2);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. If the record never comes, the failure is noted and the caller still gets the
        // screen, with an empty `member()`.
        if (wait) EXPECT_TRUE(waitFor([&] { return profile->member().has_value(); }));
        settle();
        return profile;
    }
    // Waits for a popup of the given type anywhere under the window. The test clock is flushed on
    // each pass, so work already due on it can bring the popup up while the wait goes on.
    bool popupShown(qint64 type)
    {
        return waitFor(
            [&] {
                clock.flush();
                for (RWAlretView* v : window->findChildren<RWAlretView*>())
                    if (v->type == type) return true;
                return false;
            },
            3000);
    }
    ExternalUrlKitDriver urls;
};

} // namespace

TEST_F(ProfileTest, NothingActsBeforeTheProfileArrives)
{
    Reply slow = Reply::json(profileJson(20001, "1"));
    // The answer is held until `releaseHung()`, which leaves the screen without its record for the
    // first half of the test.
    slow.hang = true;
    primary.on("GET", kProfile, slow);
    auto* profile = new LookFilesViewController();
    profile->ToMemberID = 20001;
    nav->pushViewController(profile, false);
    ASSERT_TRUE(waitRequests(kProfile, 1));
    const auto req = primary.requestsTo(kProfile).at(0);
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.param("ToMemberID"), "20001");
    EXPECT_EQ(req.param("MemberID"), "10000");
    EXPECT_FALSE(profile->card()->noView->isEnabled());
    EXPECT_FALSE(profile->card()->considerView->isEnabled());
    // Every action a member could start is called directly, past the disabled bar, so the methods
    // themselves have to refuse while the record is absent.
    profile->tapOnclick();
    profile->tapOnclick1();
    profile->dating(1);
    profile->callService();
    profile->showReport();
    profile->loadReport(QStringLiteral("骚扰"));
    settle();
    // The one request counted is the profile's own, still held.
    EXPECT_EQ(primary.requestCount(), 1u) << "no request without the record";
    EXPECT_TRUE(window->findChildren<Alert*>().isEmpty());
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());

    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return profile->member().has_value(); }));
    EXPECT_TRUE(profile->card()->noView->isEnabled());
    // With QLabel's default format the tags in "<b>林</b>" would be taken as rich text; plain text
    // shows them as they came.
    EXPECT_EQ(profile->card()->nameLabel->textFormat(), Qt::PlainText);
}

TEST_F(ProfileTest, TheBarFollowsTheOperationFlag)
{
    struct FlagCase {
        const char* flag;
        bool active;
        const char* left;
    };
    // The two results vary apart from each other: "1" and "2" leave the bar active, while the left
    // label changes between "1" and "2". The four flags thus cover both labels, each with an
    // active and an inactive bar.
    for (const FlagCase& c : {FlagCase{"0", false, "没兴趣"}, FlagCase{"1", true, "没兴趣"}, FlagCase{"2", true, "拒绝"},
                              FlagCase{"3", false, "拒绝"}}) {
        SCOPED_TRACE(c.flag);
        LookFilesViewController* profile = open(20001, c.flag);
        EXPECT_EQ(profile->card()->noView->isEnabled(), c.active);
        EXPECT_EQ(profile->card()->considerView->isEnabled(), c.active);
        EXPECT_EQ(profile->card()->noLbl->text(), QString::fromUtf8(c.left));
        // Back to the root before the next flag, so that profiles don't pile up on the stack.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ProfileTest, NoInterestPopsAndLeavingPostsFreshCo)
{
    primary.on("POST", kNoInterest, Reply::json(R"({"Status":true,"Message":"已标记"})"));
    LookFilesViewController* profile = open(20003, "1");
    QPointer<LookFilesViewController> alive(profile);
    // Under flag "1" the left button marks no interest; under "2" the same method refuses the
    // invitation through `kAccept`.
    profile->tapOnclick();
    ASSERT_TRUE(waitRequests(kNoInterest, 1));
    EXPECT_EQ(param(kNoInterest, 0, "MatchID"), "M20003");
    EXPECT_EQ(param(kNoInterest, 0, "MemberID"), "10000");
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
    settle();
    // Exactly one post: the change is announced as the screen leaves, and not a second time.
    EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("freshCo")), 1);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("已标记")));
}

TEST_F(ProfileTest, InvitationInPersonOrThroughTheAgentClosesTheBar)
{
    primary.on("POST", kSend, Reply::json(R"({"Status":true,"Message":"邀约已发出"})"));
    // Two agent invitations left, then none. With 2 the button reads "专员邀约(2)" and the count drops
    // to 1; with 0 the button has no number and the count stays 0, since max(0, 0 - 1) is 0.
    for (qint64 left : {qint64(2), qint64(0)}) {
        SCOPED_TRACE(left);
        AppState::shared()->MatchmakerCount = left;
        // Requests and notifications of the first round would otherwise satisfy the waits of the
        // second, and index 0 would read the old request.
        primary.clearRequests();
        NotificationCenter::defaultCenter().clearHistory();
        LookFilesViewController* profile = open(20004, "1");
        profile->tapOnclick1();
        settle();
        QList<ActionSheet*> sheets = ActionSheet::visibleSheets();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first()->buttonTitleAtIndex(0), QStringLiteral("我来邀请"));
        EXPECT_EQ(sheets.first()->buttonTitleAtIndex(1),
                  left ? QStringLiteral("专员邀约(%1)").arg(left) : QStringLiteral("专员邀约"));
        // Button 1 is the agent's invitation, which is sent with Status "3".
        sheets.first()->dismissWithClickedButtonIndex(1, false);
        ASSERT_TRUE(waitRequests(kSend, 1));
        EXPECT_EQ(param(kSend, 0, "Status"), "3");
        EXPECT_EQ(param(kSend, 0, "MatchID"), "M20004");
        // The flag is set once the reply is in, so the bar and the remaining count are read only
        // after it.
        ASSERT_TRUE(waitFor([&] { return profile->isfCod(); }));
        EXPECT_FALSE(profile->card()->noView->isEnabled());
        EXPECT_FALSE(profile->card()->considerView->isEnabled());
        EXPECT_EQ(profile->card()->considerLbl->text(), QStringLiteral("约会邀请"));
        EXPECT_EQ(AppState::shared()->MatchmakerCount, std::max<qint64>(0, left - 1));
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("freshCo")), 1);
        clock.advance(5000);
    }
}

TEST_F(ProfileTest, ARefusalForTheIdentityOpensItsPopupHalfASecondLater)
{
    primary.on("POST", kSend, Reply::json(R"({"Status":false,"DatingStatus":-1,"Message":"请先认证"})"));
    LookFilesViewController* profile = open(20012, "1");
    // Not the `tapOnclick` of the left button: this one takes the Status to send and skips the
    // sheet.
    profile->tapOnClick(QStringLiteral("2"));
    ASSERT_TRUE(waitRequests(kSend, 1));
    EXPECT_EQ(param(kSend, 0, "Status"), "2");
    // The reply has landed when the loading overlay is gone.
    ASSERT_TRUE(waitFor([&] { return LoadingOverlay::findIn(profile->view()) == nullptr; }));
    // Lets events run without moving the test clock, so a popup or toast that did not wait for its
    // delay would be caught by the next two checks.
    processEvents(5);
    EXPECT_TRUE(window->findChildren<RWAlretView*>().isEmpty());
    EXPECT_TRUE(toastTexts().isEmpty());
    clock.advance(500);
    EXPECT_TRUE(popupShown(RWAlretView::Identity));
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("请先认证")));
    // A refused invitation leaves the bar open for another try.
    EXPECT_FALSE(profile->isfCod());
}

TEST_F(ProfileTest, AnswersOfAnInvitationFromThisMember)
{
    primary.on("POST", kAccept, Reply::json(R"({"Status":true,"Message":"好"})"));
    // Accept: after the phone check, the bar greys out and the screen stays.
    LookFilesViewController* profile = open(20005, "2");
    // Under flag "2" the right button accepts at once, with UpdateStatus "1", where under "1" it
    // opens the invitation sheet.
    profile->tapOnclick1();
    ASSERT_TRUE(waitRequests(kAccept, 1));
    EXPECT_EQ(param(kAccept, 0, "UpdateStatus"), "1");
    EXPECT_EQ(param(kAccept, 0, "DatingNo"), "7001");
    ASSERT_TRUE(waitFor([&] { return profile->isfCod(); }));
    EXPECT_FALSE(profile->card()->considerView->isEnabled());
    // Accepting keeps the profile on top, while refusing, further down, pops it.
    EXPECT_EQ(nav->topViewController(), profile);
    nav->popViewControllerAnimated(false);
    settle();

    // Refuse works without a verified phone; accept does not.
    AppState::shared()->PhoneVerifyStatus = QStringLiteral("0");
    profile = open(20006, "2");
    profile->tapOnclick1();
    EXPECT_TRUE(popupShown(RWAlretView::CallService));
    // Still the one request of the accepted invitation above, so the popup came instead of a
    // second.
    EXPECT_EQ(requestsTo(kAccept), 1u);
    profile->tapOnclick();
    ASSERT_TRUE(waitRequests(kAccept, 2));
    // Index 1, because the requests were not cleared since the acceptance; "0" is the refusal.
    EXPECT_EQ(param(kAccept, 1, "UpdateStatus"), "0");
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(ProfileTest, LikeSwitchesOnlyOnSuccess)
{
    // The replies are used in order: the first tap succeeds, the second is turned down.
    primary.onSequence(
        "GET", kLike,
        {Reply::json(R"({"Status":true,"Message":"success"})"), Reply::json(R"({"Status":false,"Message":"busy"})")});
    LookFilesViewController* profile = open(20007, "1");
    EXPECT_FALSE(profile->card()->isLiked());
    profile->ZanRequest(profile->card()->likeButton);
    ASSERT_TRUE(waitFor([&] { return profile->card()->isLiked(); }));
    EXPECT_EQ(param(kLike, 0, "TargetMemID"), "20007");
    // The record is updated along with the button, from the 0 the profile came with.
    EXPECT_EQ(profile->member()->SayGood(), 1);
    profile->ZanRequest(profile->card()->likeButton);
    ASSERT_TRUE(waitFor([&] { return toastTexts().contains(QStringLiteral("点赞失败")); }));
    // The failed second request changes nothing on the button.
    EXPECT_TRUE(profile->card()->isLiked());
}

TEST_F(ProfileTest, AReportNamesThisProfilesMember)
{
    primary.onSequence("POST", kReport,
                       {Reply::json(R"({"success":true})"), Reply::json(R"({"success":false,"info":"重复举报"})")});
    // Two profiles on the stack, with the shared member number then set to the lower one's. A
    // report that read the shared state would name 20008 instead of 20009.
    open(20008, "1");
    LookFilesViewController* top = open(20009, "1");
    AppState::shared()->ToMberIDStr = QStringLiteral("20008"); // another card wrote it
    // An empty text is answered on the spot with a toast, and no request goes out.
    top->loadReport(QString());
    settle();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("请输入举报信息")));
    EXPECT_EQ(requestsTo(kReport), 0u);
    top->loadReport(QStringLiteral("<b>骚扰</b>"));
    ASSERT_TRUE(waitRequests(kReport, 1));
    EXPECT_EQ(param(kReport, 0, "toMemberID"), "20009");
    // The text is sent as typed, tags included.
    EXPECT_EQ(param(kReport, 0, "info"), "<b>骚扰</b>");
    ASSERT_TRUE(waitFor([&] {
        // The toast's lines are joined and line breaks dropped first, so the match doesn't depend
        // on where the message is wrapped.
        return toastTexts().join(QString()).remove(QLatin1Char('\n')).contains(QStringLiteral("我们已经收到有关会员的举报"));
    }));
    top->loadReport(QStringLiteral("again"));
    ASSERT_TRUE(waitFor([&] { return toastTexts().contains(QStringLiteral("重复举报")); }));
}

TEST_F(ProfileTest, TheServiceCallIsConfirmedWithTheNumber)
{
    LookFilesViewController* profile = open(20010, "1");
    profile->callService();
    Alert* confirm = nullptr;
    ASSERT_TRUE(waitFor([&] {
        clock.flush();
        confirm = window->findChild<Alert*>(QStringLiteral("phoneCallConfirm"));
        return confirm != nullptr;
    }));
    EXPECT_TRUE(confirm->messageText().value_or(QString()).contains(QStringLiteral("400-812-3456")));
    // Nothing is dialled until the member confirms.
    EXPECT_TRUE(urls.calls().isEmpty());
    clock.advance(Alert::kPresentationMs); // the member taps once it has come up
    for (QAbstractButton* b : confirm->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("呼叫")) {
            rwa::test::userClick(b);
            // One click is enough, and the list was taken before it; going on would read buttons
            // of an alert that has already been answered.
            break;
        }
    EXPECT_EQ(urls.calls(), (QList<QUrl>{QUrl(QStringLiteral("tel:400-812-3456"))}));
}

TEST_F(ProfileTest, AMalformedProfileShowsTheErrorAndKeepsTheBarInactive)
{
    // An HTML page in place of JSON has to end as a network error, with no record and the bar left
    // as it was before loading.
    primary.on("GET", kProfile, Reply::text("<html>502</html>", "text/html"));
    auto* profile = new LookFilesViewController();
    profile->ToMemberID = 20011;
    nav->pushViewController(profile, false);
    ASSERT_TRUE(waitFor([&] { return hudTexts().contains(QStringLiteral("网络异常")); }));
    EXPECT_FALSE(profile->member().has_value());
    EXPECT_FALSE(profile->card()->considerView->isEnabled());
}

// A photo tapped on the profile opens the viewer on this member's photos.
TEST_F(ProfileTest, APhotoOpensTheViewerOnThisMembersPhotos)
{
    // Two photos, so that the viewer's index says which one was tapped.
    primary.on("GET", kProfile, Reply::json(profileJson(20011, "1", QJsonObject{{"MemberPhotoPaths", "/p/a.jpg,/p/b.jpg"}})));
    auto* profile = new LookFilesViewController();
    profile->ToMemberID = 20011;
    nav->pushViewController(profile, false);
    ASSERT_TRUE(waitFor([&] { return profile->member().has_value(); }));
    settle();
    RWImageView* first = nullptr;
    for (RWImageView* p : profile->card()->pager()->visibleImageViews())
        if (tagOf(p) == 101) first = p;
    // Stops here if no visible photo has the tag, before the click uses a null pointer.
    ASSERT_TRUE(first);
    userClick(first);
    processEvents(3);
    auto* viewer = qobject_cast<ImageBrowserController*>(nav->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->index1, ImageBrowserController::MemberPhotos);
    EXPECT_EQ(viewer->photoMemberID, 20011);
    // The photo tagged 101 opens the viewer at index 1.
    EXPECT_EQ(viewer->index, 1);
    // Waited for first, as `front()` on an empty list is undefined.
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo("/v5/Personal/GetPhotoBrowserJson").empty(); }));
    EXPECT_EQ(primary.requestsTo("/v5/Personal/GetPhotoBrowserJson").front().param("photoMemberID"), "20011");
}
