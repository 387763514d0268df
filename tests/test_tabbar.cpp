// The five-tab bar end to end: tabs built from the bundle's list on an offscreen
// key window, the badge counts through the real API client against the service
// double on loopback, the notifications the badge reply posts and the screens
// that take them, the masked phone number, the screen openers and the clearing
// of pop-ups and the keyboard before a push opens a screen.
#include "tests/support/ShowsAndHides.h"
#include "tests/support/SignedInTabsFixture.h"
#include "tests/support/UserInput.h"

#include "foundation/ui/ATNavigationController.h"
#include "app/TabBarController.h"
#include "foundation/models/TabIndex.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingConfirmController.h"
#include "features/dating/DatingController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/Bundle.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/PushKit.h"
#include "platform/core/UserDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <QPointer>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

const std::string kBadgePath = kBadgeCountsPath;

// This helper and the next dereference the shared pointer without a check, so they may be called
// only while the shared object exists.
AppDelegate& app()
{
    return *AppDelegate::shared();
}
AppState& state()
{
    return *AppState::shared();
}
NotificationCenter& nc()
{
    return NotificationCenter::defaultCenter();
}

// The last posting of a notification (empty user info when none was posted).
QVariantMap lastUserInfo(const QString& name)
{
    const auto& history = nc().history();
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (it->name == name) return it->userInfo;
    // An empty map also comes back for a posting that carried no user info. Where the difference
    // matters, the tests look at countPosted as well.
    return {};
}

// A badge reply: a list whose first element holds the counts.
std::string badgeReply(const std::string& counts)
{
    // The argument is the inside of a JSON object without its braces. For example,
    // "MessageCount":2 becomes [{"MessageCount":2}].
    return "[{" + counts + "}]";
}

// Some values are numbers and some are texts, because the reader has to accept both forms. The
// constant is the fixture's default reply and also the first case of the badge table.
const std::string kAllZero =
    R"("profileSayGoodCount":0,"PhotoComment":0,"profileReadCount":0,"SystemMessageCount":0,"MessageCount":0,)"
    R"("DatingMatchCount":0,"DatingNoPayCount":0,"ConfirmDatingCount":0,"ReachUntreatedCount":0,)"
    R"("ReachTreatedCount":0,"UploadPhotoCount":0,"MatchmakerCount":0,"mobile":"13812345678",)"
    R"("PhoneVerifyStatus":"1","validateStatus":0,"ActivityCount":0)";

// A screen that a class name in a stack should be.
template <class T>
T* rootOf(NavigationController* nav)
{
    // Looks at the bottom of the stack and not at the screen on top. A null stack, an empty one
    // and a root of another class all give null, so callers check the result once.
    return nav && !nav->viewControllers().isEmpty() ? qobject_cast<T*>(nav->viewControllers().first()) : nullptr;
}

// A sheet that, as action sheets do, goes away as with its cancel button.
class TestActionSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int cancelled = 0;
    // Q_INVOKABLE makes the method callable by name through the meta-object, without the caller
    // knowing this class. The sheet leaves its parent at once but is deleted later by the event
    // loop, so a check right after may find it detached yet alive.
    Q_INVOKABLE void dismissWithCancelButton()
    {
        ++cancelled;
        hide();
        setParent(nullptr);
        deleteLater();
    }
};

class TabBarTest : public SignedInTabsFixture {
protected:
    // This answers the badge request until a test registers another reply. A test that needs other
    // counts in the first answer has to register them before it makes the tab bar.
    std::string badgeCountsReply() const override { return badgeReply(kAllZero); }

    // A new tab bar as the window's root, as a sign-in makes it.
    TabBarController* newTabBar()
    {
        // The event turns at the end may already bring in the badge reply. Tests that must set
        // something before the reply arrives therefore build the tab bar themselves instead of
        // calling this.
        auto* tab = new TabBarController();
        window->setRootViewController(tab);
        processEvents(2);
        return tab;
    }

    // Waits until `n` badge replies in all have been handled.
    bool waitBadgeReplies(int n)
    {
        // A handled reply posts "ActivityCount" once, so counting the postings counts the replies.
        // The number is a total since the history was last cleared, not the number of new ones.
        return waitFor([n] { return nc().countPosted(QStringLiteral("ActivityCount")) >= n; });
    }

    // Waits until `n` badge requests have been answered (whatever the answer did).
    bool waitBadgeRequestsDone(size_t n)
    {
        // For replies that post nothing. The service double records a request before the client
        // has its answer, so the wait also needs the network indicator to have gone out.
        return waitFor([&] {
            return primary.requestsTo(kBadgePath).size() >= n && !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
        });
    }
};

} // namespace

TEST_F(TabBarTest, BundleListNamesFiveRootsInTabOrder)
{
    const QVariantList list = Bundle::propertyList(QStringLiteral("tabbar")).toList();
    ASSERT_EQ(list.size(), kTabCount);
    const QStringList classes{QStringLiteral("DatingController"), QStringLiteral("DatingArrangeController"),
                              QStringLiteral("DatingConfirmController"), QStringLiteral("MessageViewController"),
                              QStringLiteral("MineViewController")};
    for (int i = 0; i < kTabCount; ++i) {
        const QVariantMap entry = list[i].toMap();
        EXPECT_EQ(entry.value(QStringLiteral("view")).toString(), classes[i]) << i;
        EXPECT_FALSE(entry.value(QStringLiteral("title")).toString().isEmpty()) << i;
    }
}

TEST_F(TabBarTest, BuildsFiveStacksWithTheirRootsTitlesAndGlyphs)
{
    TabBarController* tab = newTabBar();
    const QVariantList list = Bundle::propertyList(QStringLiteral("tabbar")).toList();
    const QList<ViewController*> stacks = tab->viewControllers();
    ASSERT_EQ(stacks.size(), kTabCount);

    // The app-wide stacks are numbered from 1 while the tab indexes start at 0, so nav1 belongs to
    // tab 0 and nav5 to tab 4.
    NavigationController* navs[] = {state().nav1, state().nav2, state().nav3, state().nav4, state().nav5};
    for (int i = 0; i < kTabCount; ++i) {
        auto* nav = qobject_cast<ATNavigationController*>(stacks[i]);
        ASSERT_NE(nav, nullptr) << i;
        EXPECT_EQ(navs[i], nav) << "the app-wide stack of tab " << i;
        EXPECT_EQ(tab->formNav(i), nav) << i;
        ASSERT_EQ(nav->viewControllers().size(), 1);
        ViewController* root = nav->viewControllers().first();
        EXPECT_EQ(root->className(), list[i].toMap().value(QStringLiteral("view")).toString()) << i;
        const QString title = list[i].toMap().value(QStringLiteral("title")).toString();
        // The tab item and the screen keep separate titles. Two screens clear their own title for
        // the navigation bar, and that must not empty the text under the glyph.
        EXPECT_EQ(tab->itemTitle(i), title) << "the tab item keeps its title";
        // The proposals and "我的" bars show no title.
        EXPECT_EQ(root->title(), i == TabProposals || i == TabMine ? QString() : title) << i;
        EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(QStringLiteral("#f7aaa5"))) << i;
        EXPECT_FALSE(tab->tabItemImage(i, false).isNull()) << i;
        EXPECT_FALSE(tab->tabItemImage(i, true).isNull()) << i;
        EXPECT_NE(tab->tabItemImage(i, false).toImage(), tab->tabItemImage(i, true).toImage()) << i;
    }
    // Valid indexes run from 0 to 4. One step outside on either side has to give null rather than
    // read past the list.
    EXPECT_EQ(tab->formNav(-1), nullptr);
    EXPECT_EQ(tab->formNav(5), nullptr);
    EXPECT_EQ(tab->selectedIndex(), TabProposals);
    // The delegate is stored as a pointer to its interface, so the tab bar is cast to that same
    // type before the two are compared.
    EXPECT_EQ(state().delegate(), static_cast<AppJumeDelegate*>(tab)) << "the tab bar routes pushes";
    EXPECT_FALSE(tab->isGodata);
    for (const char* name : {"pushtypetabcontroll", "safetyHome", "getData"})
        EXPECT_TRUE(nc().isObserving(tab, QString::fromLatin1(name))) << name;
}

TEST_F(TabBarTest, EachRootKeepsTheScreenCodeWhileOnView)
{
    TabBarController* tab = newTabBar();
    EXPECT_EQ(state().AFNetWorkNumber, TabProposals);
    // The order covers neighbouring tabs, a step back to the first and a jump. Each flag is
    // compared with the current tab, so one that a leaving tab failed to clear is caught as well
    // as one that was not set.
    for (int i : {TabArrangement, TabConfirmed, TabMessages, TabMine, TabProposals, TabMessages}) {
        tab->setSelectedIndex(i);
        EXPECT_EQ(state().AFNetWorkNumber, i) << "the leaving tab sets 5 before the coming one sets its code";
        EXPECT_EQ(state().isDating, i == TabArrangement);
        EXPECT_EQ(state().isConfirm, i == TabConfirmed);
        EXPECT_EQ(state().notiMessBool, i == TabMessages);
    }
    // A date detail on the confirmed-dates stack.
    tab->setSelectedIndex(TabConfirmed);
    // Without animation the push and the pop finish within the call, so the screen code can be
    // read straight away. After the pop the code has to return to that of the tab beneath.
    state().nav3->pushViewController(new DeterDetailViewController(), false);
    EXPECT_EQ(state().AFNetWorkNumber, ScreenCodeDateDetail);
    state().nav3->popViewControllerAnimated(false);
    EXPECT_EQ(state().AFNetWorkNumber, TabConfirmed);
}

TEST_F(TabBarTest, BadgeRequestCarriesTheStoredMember)
{
    // Making the tab bar sends the first request by itself; the test asks for nothing until it
    // posts "getData".
    newTabBar();
    ASSERT_TRUE(waitBadgeReplies(1));
    const auto requests = primary.requestsTo(kBadgePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].param("MemberID"), "1001");

    // "getData" asks again.
    nc().post(QStringLiteral("getData"));
    ASSERT_TRUE(waitBadgeReplies(2));
    EXPECT_EQ(primary.requestsTo(kBadgePath).size(), 2u);
}

TEST_F(TabBarTest, BadgeRepliesSetTheTabBadgesAndPostTheNoticeCounts)
{
    struct Case {
        // One row of the table: the reply's counts, the badges expected on the three tabs that
        // have one, and what the two notifications must carry. A key missing from the reply
        // travels as the text "(null)" in the user info but counts as 0 in the notice array.
        const char* name;
        std::string counts;
        QString tab1, tab2, tab3; // null: no badge
        bool postsNoticeCounts;
        QVariantMap noticeInfo; // "AllSystemMessageCount" user info
        QVariantList noticeArray;
        QString activity;
    };
    const QString none;
    // A zero or missing confirmed-dates count leaves the badge on tab 2 as it was, while tabs 1
    // and 3 lose theirs. The three cases that expect this value rely on that difference.
    const QString kept = QStringLiteral("7"); // tab 2's badge before the reply
    // In the photo case the reply has 5 photo likes and 1 visitor: the user info swaps them, the
    // array keeps its order and the messages badge is 5 + 1 = 6. In the last case the messages
    // badge is 3 chats + 1 profile like = 4, and the arrangement badge is 2 + 1 = 3.
    const std::vector<Case> cases = {
        {"all zero", kAllZero, none, kept, none, false, {}, {0, 0, 0, 0}, QStringLiteral("0")},
        {"only system notices",
         R"("SystemMessageCount":2,"ActivityCount":"3")",
         none,
         kept,
         QStringLiteral("2"),
         true,
         {{"profileSayGoodCount", "(null)"},
          {"profileReadCount", "(null)"},
          {"PhotoComment", "(null)"},
          {"SystemMessageCount", "2"}},
         {0, 0, 0, 2},
         QStringLiteral("3")},
        {"photo likes and visitors travel under each other's key",
         R"("profileSayGoodCount":0,"PhotoComment":5,"profileReadCount":1,"SystemMessageCount":0)",
         none,
         kept,
         QStringLiteral("6"),
         true,
         {{"profileSayGoodCount", "0"}, {"profileReadCount", "5"}, {"PhotoComment", "1"}, {"SystemMessageCount", "0"}},
         {0, 5, 1, 0},
         QStringLiteral("(null)")},
        {"chats, dates and confirmed dates",
         R"("MessageCount":"3","profileSayGoodCount":1,"DatingMatchCount":2,"DatingNoPayCount":"1","ConfirmDatingCount":4)",
         QStringLiteral("3"),
         QStringLiteral("4"),
         QStringLiteral("4"),
         true,
         {{"profileSayGoodCount", "1"},
          {"profileReadCount", "(null)"},
          {"PhotoComment", "(null)"},
          {"SystemMessageCount", "(null)"}},
         {1, 0, 0, 0},
         QStringLiteral("(null)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nc().clearHistory();
        primary.on("GET", kBadgePath, Reply::json(badgeReply(c.counts)));
        // Badges of an earlier reply, set before this one can come in.
        auto* tab = new TabBarController();
        window->setRootViewController(tab);
        // No case expects "9", so a badge that still shows it was not touched by the reply. A test
        // starting without badges could not tell a cleared badge from one that was left alone.
        tab->setBadgeValue(TabArrangement, QStringLiteral("9"));
        tab->setBadgeValue(TabConfirmed, kept);
        tab->setBadgeValue(TabMessages, QStringLiteral("9"));
        ASSERT_TRUE(waitBadgeReplies(1));

        EXPECT_EQ(tab->badgeValue(TabArrangement), c.tab1);
        EXPECT_EQ(tab->badgeValue(TabConfirmed), c.tab2);
        EXPECT_EQ(tab->badgeValue(TabMessages), c.tab3);
        EXPECT_TRUE(tab->badgeValue(TabProposals).isNull());
        EXPECT_TRUE(tab->badgeValue(TabMine).isNull());
        EXPECT_EQ(nc().countPosted(QStringLiteral("AllSystemMessageCount")), c.postsNoticeCounts ? 1 : 0);
        if (c.postsNoticeCounts) EXPECT_EQ(lastUserInfo(QStringLiteral("AllSystemMessageCount")), c.noticeInfo);
        EXPECT_EQ(tab->noticeArray, c.noticeArray);
        EXPECT_EQ(state().noticeArray, c.noticeArray);
        // This notification goes out for each of these replies, also when there is nothing to
        // show. That is what makes it fit to wait on.
        EXPECT_EQ(lastUserInfo(QStringLiteral("ActivityCount")), (QVariantMap{{QStringLiteral("ActivityCount"), c.activity}}));
    }
}

// A count that ends at zero never shows its badge, not even within the reply's turn (a
// badge shown and hidden again still costs the display its show); one above zero does.
TEST_F(TabBarTest, AZeroCountNeverShowsItsBadgeForAMoment)
{
    auto* tab = newTabBar();
    ASSERT_TRUE(waitBadgeReplies(1));
    for (int i = 0; i < kTabCount; ++i) ASSERT_TRUE(tab->badgeValue(i).isNull());
    // The watcher is made after the first reply, when no badge is showing, so it counts just the
    // shows that the next replies cause.
    ShowsAndHides<QLabel> badges(QStringLiteral("badge"));
    nc().post(QStringLiteral("getData"));
    ASSERT_TRUE(waitBadgeReplies(2));
    EXPECT_EQ(badges.shows, 0);

    primary.on("GET", kBadgePath, Reply::json(badgeReply(R"("MessageCount":2,"DatingMatchCount":0)")));
    nc().post(QStringLiteral("getData"));
    ASSERT_TRUE(waitBadgeReplies(3));
    EXPECT_EQ(tab->badgeValue(TabMessages), QStringLiteral("2"));
    // The messages badge appears once for its count of 2. The arrangement count is zero in the
    // same reply and must not add a second show.
    EXPECT_EQ(badges.shows, 1);
}

TEST_F(TabBarTest, HugeCountsAreReadIntoTheCountRangeBeforeTheyAreAddedUp)
{
    // Counts at and past the ends of 64 bits, as numbers and as texts: each is read
    // as at most 99999 (at least 0), so no sum of them overflows.
    const struct {
        const char* name;
        const char* value; // JSON
        // The value that each count must become before any adding. Cutting down the sum afterwards
        // would be too late, since the sum itself could already have overflowed.
        qint64 readAs;
    } cases[] = {
        {"the largest 64-bit number", "9223372036854775807", kMaxCount},
        {"the largest as text", R"("9223372036854775807")", kMaxCount},
        {"past 64 bits", "18446744073709551615", kMaxCount},
        {"past 64 bits as text", R"("99999999999999999999999")", kMaxCount},
        {"the smallest 64-bit number", "-9223372036854775808", 0},
        {"the smallest as text", R"("-9223372036854775808")", 0},
        {"just below the cap", "99998", 99998},
    };
    // The same value goes into all of these keys in one reply, so the sums below are plain
    // multiples of it.
    const char* const summed[] = {"MessageCount",       "profileSayGoodCount", "PhotoComment",     "profileReadCount",
                                  "SystemMessageCount", "DatingMatchCount",    "DatingNoPayCount", "ConfirmDatingCount",
                                  "UploadPhotoCount",   "MatchmakerCount"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nc().clearHistory();
        std::string counts;
        for (const char* key : summed) counts += std::string(counts.empty() ? "" : ",") + "\"" + key + "\":" + c.value;
        primary.on("GET", kBadgePath, Reply::json(badgeReply(counts)));
        TabBarController* tab = newTabBar();
        ASSERT_TRUE(waitBadgeReplies(1));

        // A sum of zero shows no badge, which reads back as a null text and not as "0".
        const auto badge = [](qint64 n) { return n == 0 ? QString() : QString::number(n); };
        // Five counts feed the messages badge and two feed the arrangement badge. At the cap of
        // 99999 they show 499995 and 199998; for 99998 they show 499990 and 199996.
        EXPECT_EQ(tab->badgeValue(TabMessages), badge(5 * c.readAs));
        EXPECT_EQ(tab->badgeValue(TabArrangement), badge(2 * c.readAs));
        EXPECT_EQ(tab->noticeArray, (QVariantList{c.readAs, c.readAs, c.readAs, c.readAs}));
        EXPECT_EQ(state().PhotoNo, c.readAs);
        EXPECT_EQ(state().MatchmakerCount, c.readAs);
    }
}

TEST_F(TabBarTest, BadgeReplyFillsTheAppWideCounters)
{
    primary.on("GET", kBadgePath,
               Reply::json(badgeReply(R"("UploadPhotoCount":"4","MatchmakerCount":2,"mobile":"13812345678",)"
                                      R"("PhoneVerifyStatus":1,"validateStatus":1,"DatingMatchCount":"5",)"
                                      R"("DatingNoPayCount":0,"ReachUntreatedCount":3,"ReachTreatedCount":"1")")));
    // The app-wide key is spelled differently from the reply's "validateStatus", and other code
    // may look it up by that spelling. Keep the two apart.
    state().dic = {{QStringLiteral("validateSatus"), 0}};
    TabBarController* tab = newTabBar();
    ASSERT_TRUE(waitBadgeReplies(1));
    EXPECT_EQ(state().PhotoNo, 4);
    EXPECT_EQ(state().MatchmakerCount, 2);
    EXPECT_EQ(state().mobile, QStringLiteral("138******78"));
    EXPECT_EQ(state().PhoneVerifyStatus, QStringLiteral("1"));
    EXPECT_EQ(state().change1, QStringLiteral("5"));
    EXPECT_EQ(state().change2, QStringLiteral("0"));
    EXPECT_EQ(state().change3, QStringLiteral("3"));
    EXPECT_EQ(state().change4, QStringLiteral("1"));
    EXPECT_EQ(state().dic, (QVariantMap{{QStringLiteral("validateSatus"), 0}}))
        << "identity state untouched without a type-14 push";

    // After an identity-verification push the badge reply carries the new state.
    tab->isValistaus = true;
    tab->getData();
    ASSERT_TRUE(waitBadgeReplies(2));
    EXPECT_EQ(state().dic, (QVariantMap{{QStringLiteral("validateSatus"), QStringLiteral("1")}}));

    // A status of 1 is stored as "1" and a status of 2 as "0". The reply leaves out every other
    // key, which shows what a missing one becomes: "(null)" for the phone status, an empty text
    // for the number and 0 for a count.
    primary.on("GET", kBadgePath, Reply::json(badgeReply(R"("validateStatus":"2")")));
    tab->getData();
    ASSERT_TRUE(waitBadgeReplies(3));
    EXPECT_EQ(state().dic, (QVariantMap{{QStringLiteral("validateSatus"), QStringLiteral("0")}}));
    EXPECT_EQ(state().PhoneVerifyStatus, QStringLiteral("(null)"));
    EXPECT_EQ(state().mobile, QString(QLatin1String(""))) << "no number: empty text";
    EXPECT_EQ(state().PhotoNo, 0);
}

TEST_F(TabBarTest, PhoneNumberIsMaskedByPosition)
{
    struct Case {
        QString in, out;
    };
    // The first three characters stay, the next six become asterisks and the rest is kept. So
    // 13812345678 gives 138, six asterisks and 78, while nine digits leave nothing after the
    // asterisks. With eight characters there are not six left to hide, and the text is returned
    // whole.
    const Case cases[] = {
        {QStringLiteral("13812345678"), QStringLiteral("138******78")},
        {QStringLiteral("11111111111"), QStringLiteral("111******11")}, // repeats are hidden by position only
        {QStringLiteral("123456789"), QStringLiteral("123******")},
        {QStringLiteral("+8613812345678"), QStringLiteral("+86******45678")},
        {QStringLiteral("12345678"), QStringLiteral("12345678")}, // too short to mask: kept
        {QStringLiteral("123"), QStringLiteral("123")},
        {QStringLiteral("(null)"), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TabBarController::maskedMobile(c.in), c.out) << c.in.toStdString();
        // Even the empty result has to be a non-null text, since code that tells null from empty
        // would otherwise see a missing number.
        EXPECT_FALSE(TabBarController::maskedMobile(c.in).isNull()) << c.in.toStdString();
    }

    // The same through a reply that carries the number as a JSON number.
    primary.on("GET", kBadgePath, Reply::json(badgeReply(R"("mobile":13900001111)")));
    // As a JSON number this value is larger than 32 bits can hold, so it has to be turned into
    // text without passing through a smaller integer.
    newTabBar();
    ASSERT_TRUE(waitBadgeReplies(1));
    EXPECT_EQ(state().mobile, QStringLiteral("139******11"));
}

TEST_F(TabBarTest, BadRepliesAndFailuresChangeNothing)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    // Each of these has to stop before anything is written: a wrong outer type, no first element,
    // a first element that is not a dictionary, a body that cannot be parsed and an error status.
    const std::vector<Case> cases = {
        {"an object instead of a list", Reply::json(R"({"Status":false,"Message":"x"})")},
        {"an empty list", Reply::json("[]")},
        {"a list of no dictionary", Reply::json("[1, \"a\", null]")},
        {"a body that is no JSON", Reply::text("<html>oops</html>", "text/html")},
        {"a server error", Reply::json(R"({"Message":"boom"})", 500)},
        {"a null first element", Reply::json("[null]")},
    };
    // The service double keeps its record of requests from one case to the next, so the number to
    // wait for grows with each case.
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nc().clearHistory();
        primary.on("GET", kBadgePath, c.reply);
        // Marker values that no reply contains. If one changes, the reply was partly applied
        // before it was rejected.
        state().mobile = QStringLiteral("keep");
        state().MatchmakerCount = 3;
        auto* tab = new TabBarController();
        window->setRootViewController(tab);
        tab->setBadgeValue(TabMessages, QStringLiteral("4"));
        ++requests;
        // The ActivityCount wait cannot be used here, because a rejected reply does not post it;
        // the last check of the loop confirms that.
        ASSERT_TRUE(waitBadgeRequestsDone(requests));
        processEvents();
        EXPECT_EQ(tab->badgeValue(TabMessages), QStringLiteral("4"));
        EXPECT_EQ(state().mobile, QStringLiteral("keep"));
        EXPECT_EQ(state().MatchmakerCount, 3);
        EXPECT_EQ(nc().countPosted(QStringLiteral("ActivityCount")), 0);
    }
}

TEST_F(TabBarTest, DateTabsOnViewHearOfNewCounts)
{
    TabBarController* tab = newTabBar();
    // The first reply has to be in before the history is cleared below. Otherwise it could be
    // counted as the answer to the later request.
    ASSERT_TRUE(waitBadgeReplies(1));

    // The confirmed-dates tab on view: its badge, its segment badges and a reload. The
    // reloaded list, once in, clears the badge of its list: it is held back here.
    Reply held = Reply::json(R"({"Status":true,"Message":"","data":[]})");
    held.hang = true;
    // The list is held back for both methods, so the test does not depend on which one the screen
    // uses to load it.
    for (const char* method : {"GET", "POST"}) primary.on(method, "/v5/Dating/GetConfirmDating", held);
    tab->setSelectedIndex(TabConfirmed);
    primary.on("GET", kBadgePath,
               Reply::json(badgeReply(R"("ConfirmDatingCount":1,"ReachUntreatedCount":1,"ReachTreatedCount":0)")));
    nc().clearHistory();
    tab->getData();
    ASSERT_TRUE(waitBadgeReplies(1));
    EXPECT_EQ(tab->badgeValue(TabConfirmed), QStringLiteral("1"));
    EXPECT_EQ(nc().countPosted(QStringLiteral("networkFreshbage")), 1);
    EXPECT_EQ(nc().countPosted(QStringLiteral("ConfirmViewcontroller")), 1);
    EXPECT_EQ(nc().countPosted(QStringLiteral("networkDidReceiveMessagechange")), 0);
    auto* confirm = rootOf<DatingConfirmController>(state().nav3);
    ASSERT_NE(confirm, nullptr);
    // The segments follow the untreated and the treated count, in that order: 1 and 0.
    EXPECT_EQ(confirm->segmentBadges(), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));

    // The arrangement tab on view.
    tab->setSelectedIndex(TabArrangement);
    primary.on("GET", kBadgePath, Reply::json(badgeReply(R"("ConfirmDatingCount":2,"DatingMatchCount":1,"DatingNoPayCount":2)")));
    nc().clearHistory();
    tab->getData();
    ASSERT_TRUE(waitBadgeReplies(1));
    // Matches and unpaid dates are added up for the tab, 1 + 2 = 3, while the segments below show
    // them one by one.
    EXPECT_EQ(tab->badgeValue(TabArrangement), QStringLiteral("3"));
    EXPECT_EQ(tab->badgeValue(TabConfirmed), QStringLiteral("2"));
    // The confirmed tab's badge did change in this reply, but its screen is not on view. The
    // reload is tied to the tab on view and not to the new count.
    EXPECT_EQ(nc().countPosted(QStringLiteral("networkFreshbage")), 0) << "the confirmed tab is not on view";
    EXPECT_EQ(nc().countPosted(QStringLiteral("ConfirmViewcontroller")), 0);
    EXPECT_EQ(nc().countPosted(QStringLiteral("networkDidReceiveMessagechange")), 1);
    auto* arrange = rootOf<DatingArrangeController>(state().nav2);
    ASSERT_NE(arrange, nullptr);
    EXPECT_EQ(arrange->segmentBadges(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(TabBarTest, MessagesTabRowsGetTheNoticeCountsInRowOrder)
{
    primary.on(
        "GET", kBadgePath,
        Reply::json(badgeReply(R"("profileSayGoodCount":4,"PhotoComment":5,"profileReadCount":6,"SystemMessageCount":7)")));
    TabBarController* tab = newTabBar();
    ASSERT_TRUE(waitBadgeReplies(1));
    auto* messages = rootOf<MessageViewController>(state().nav4);
    ASSERT_NE(messages, nullptr);
    // Rows: profile likes, photo likes, visitors, system notices.
    EXPECT_EQ(messages->rowCounts(), (QList<qint64>{4, 5, 6, 7}));
    // The tab shows the sum of the four rows, 4 + 5 + 6 + 7 = 22, as the reply carries no chats.
    EXPECT_EQ(tab->badgeValue(TabMessages), QStringLiteral("22"));

    // A messages tab made later starts from the app-wide counts.
    auto* later = new MessageViewController();
    // Asking for the view loads the screen. No reply comes in between, so the counts can come only
    // from the shared state. The screen sits in no stack, which is why the test deletes it.
    later->view();
    EXPECT_EQ(later->rowCounts(), (QList<qint64>{4, 5, 6, 7}));
    delete later;
}

TEST_F(TabBarTest, OpenersPushOnTheSelectedStack)
{
    TabBarController* tab = newTabBar();
    tab->setSelectedIndex(TabMessages);

    // The opener takes no arguments. It reads the member from the shared state, so the number has
    // to be stored before the call.
    state().sendPushMemberNumber = 4321;
    state().pushNumber = 17;
    tab->goChaingControler();
    auto* chat = qobject_cast<ChattingViewController*>(state().nav4->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->number, 4321);
    EXPECT_EQ(state().pushNumber, 88);
    EXPECT_EQ(state().notReaderString, QStringLiteral("12345678"));
    EXPECT_TRUE(state().notiChatBool);
    // The open chat registers itself as the second delegate. The cast brings it to the stored
    // interface type for the comparison.
    EXPECT_EQ(state().delegate2(), static_cast<AppJumeDelegate2*>(chat));

    tab->setSelectedIndex(TabConfirmed);
    state().datingNoNumber = 1234;
    tab->DatingCounfontroll();
    // This push is animated. The clock is moved past the transition so that the detail screen has
    // fully come on view before its screen code is checked.
    clock.advance(NavigationController::kTransitionMs + 50);
    auto* detail = qobject_cast<DeterDetailViewController*>(state().nav3->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->DeterModel().DatingNo(), QStringLiteral("1234"));
    EXPECT_EQ(state().AFNetWorkNumber, ScreenCodeDateDetail);

    tab->presentDateFollowUp(QStringLiteral("77"));
    // The follow-up is presented over the tabs in a stack of its own and is not pushed on the
    // selected one. So it is looked up through the presented controller, and its bar needs the
    // app's colour again.
    auto* stack = qobject_cast<ATNavigationController*>(tab->presentedViewController());
    ASSERT_NE(stack, nullptr);
    auto* followUp = rootOf<MemberViewController>(stack);
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->DatingNo(), QStringLiteral("77"));
    EXPECT_EQ(stack->navigationBar()->barTintColor(), QColor(QStringLiteral("#f7aaa5")));
}

TEST_F(TabBarTest, CloseModalViewRemovesPopupsAndLeavesTheRest)
{
    TabBarController* tab = newTabBar();
    // A QPointer turns null when its object is deleted. Closing may delete a pop-up at once,
    // delete it later or just hide it, and the checks below accept each of these without touching
    // a dead object.
    QPointer<Alert> alert = new Alert(QStringLiteral("提示"), QStringLiteral("x"), nullptr, QStringLiteral("确定"), {});
    alert->show();
    QPointer<ZHPickView> picker = new ZHPickView();
    picker->initPickviewWithArray({QStringLiteral("a"), QStringLiteral("b")}, false);
    picker->show();
    processEvents();
    // A sheet nested in a container, and a plain view.
    auto* container = new QWidget(window.get());
    // The sheet lies one level below the window's direct children, so closing has to search the
    // whole tree. Its plain neighbour shows that the search does not take everything it passes.
    QPointer<TestActionSheet> sheet = new TestActionSheet(container);
    QPointer<QWidget> plain = new QWidget(container);
    container->show();
    // If a pop-up had opened as a window of its own, the test would prove nothing about clearing
    // this one, so its place is checked first.
    ASSERT_EQ(alert->window(), window.get());
    ASSERT_EQ(picker->window(), window.get());

    tab->closeModalView();
    processEvents();
    EXPECT_TRUE(!alert || !alert->isVisible());
    EXPECT_TRUE(!picker || !picker->parent());
    EXPECT_TRUE(!sheet || !sheet->parent());
    EXPECT_TRUE(plain && plain->parent() == container) << "other views stay";
}

TEST_F(TabBarTest, HideKeyBoardEndsTextEntryInEveryWindow)
{
    TabBarController* tab = newTabBar();
    auto* panel = new QWidget(window.get());
    auto* field = new QLineEdit(panel);
    auto* other = new QLineEdit(panel);
    panel->show();
    // A widget gets the keyboard focus only in the active window, so the window is activated
    // before the field asks for it.
    window->activateWindow();
    field->setFocus();
    processEvents();
    ASSERT_EQ(window->focusWidget(), field);
    // The second field holds no focus, so the call has to report false. It must also leave the
    // first field's focus alone for the step that follows.
    EXPECT_FALSE(tab->dismissAllKeyBoardInView(other)) << "no first responder there";

    tab->hideKeyBoard();
    // Two views of the same state: the window's own record of its focus widget, and whether the
    // field has the focus now. A record left behind would give the field its focus back when the
    // window is next activated.
    EXPECT_NE(window->focusWidget(), field);
    EXPECT_FALSE(field->hasFocus());
}

// ---- the look of the bar -------------------------------------------------------------

namespace {

// How the grabbed bar shows one item.
struct ItemPixels {
    int tintedInImage = 0, tintedInTitle = 0; // pink-tinted pixels
    int greyInImage = 0, greyInTitle = 0;     // neutral dark pixels
    int faceOutside = 0;                      // pixels outside image, title and badge unlike the bar
};

bool tinted(QRgb c)
{
    // Red well above blue marks a tinted pixel. The app's pink #f7aaa5 gives 247 - 165 = 82; the
    // limit of 30 still takes in softened edges and leaves out greys.
    return qRed(c) - qBlue(c) > 30;
}
bool darkGrey(QRgb c)
{
    // The upper limit on red keeps a light background from counting as glyph or text. A pixel
    // whose red and blue differ by 12 to 30 belongs to neither group, so a borderline edge does
    // not fail a test.
    return std::abs(qRed(c) - qBlue(c)) < 12 && qRed(c) < 200;
}

ItemPixels itemPixels(const QImage& shot, TabBarController* tab, int index)
{
    ItemPixels out;
    TabBarItem* item = tab->tabBarItem(index);
    // The picture shows the whole window, so the item's own coordinates are shifted by its place
    // there. One picture pixel has to match one widget pixel, which holds at a device pixel ratio
    // of 1.
    const QPoint origin = item->mapTo(item->window(), QPoint(0, 0));
    const QColor bar = tab->tabBar()->palette().color(QPalette::Window);
    // The region gathers all that an item may paint. A badge's geometry is relative to its parent,
    // so it fits here when the badge is a direct child of the item.
    QRegion content = QRegion(item->imageRect()) + item->titleRect();
    for (QLabel* badge : item->findChildren<QLabel*>())
        if (badge->isVisible()) content += badge->geometry();
    for (int y = 1; y < item->height(); ++y) { // row 0: the bar's top hairline
        for (int x = 0; x < item->width(); ++x) {
            const QRgb c = shot.pixel(origin + QPoint(x, y));
            if (item->imageRect().contains(x, y)) {
                // The test's answer is added as 0 or 1, so each field ends up as a number of
                // pixels.
                out.tintedInImage += tinted(c);
                out.greyInImage += darkGrey(c);
            } else if (item->titleRect().contains(x, y)) {
                out.tintedInTitle += tinted(c);
                out.greyInTitle += darkGrey(c);
            }
            // Any pixel outside the content that differs from the bar's colour counts, even
            // slightly. This catches the frame or shading that a button style would draw behind
            // the item.
            if (!content.contains(QPoint(x, y)) && c != bar.rgb()) ++out.faceOutside;
        }
    }
    return out;
}

} // namespace

TEST_F(TabBarTest, ItemsShowTheirGlyphOverTheTitleTintedWhenSelected)
{
    TabBarController* tab = newTabBar();
    // The first round taps the tab that is already selected, and the second moves to another one.
    // Both have to end with the same look.
    for (int selected : {int(TabProposals), int(TabConfirmed)}) {
        SCOPED_TRACE(selected);
        // The first screen's load shows its HUD over the window, tab bar included: the
        // member taps once it has gone.
        settle();
        TabBarItem* item = tab->tabBarItem(selected);
        ASSERT_NE(item, nullptr);
        // A click goes to whatever lies on top at that point. Checking this first tells a covered
        // item from one that ignores the tap.
        QWidget* under = rwa::test::widgetUnder(item);
        ASSERT_TRUE(under == item || item->isAncestorOf(under)) << "the item is on top where the member taps";
        rwa::test::userClick(item);
        // A checkable button may switch itself off on a second click, so the repeated tap proves
        // that a selected tab cannot be left without a selection.
        rwa::test::userClick(item); // a second tap keeps it selected
        processEvents(2);
        ASSERT_EQ(tab->selectedIndex(), selected);
        // The whole window is grabbed after the taps, so anything lying over the bar would show in
        // the picture too. The fixed format gives plain opaque pixels for the comparisons.
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < kTabCount; ++i) {
            SCOPED_TRACE(i);
            TabBarItem* item = tab->tabBarItem(i);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isChecked(), i == selected);
            EXPECT_EQ(item->text(), tab->itemTitle(i));
            // The glyph above the title, both centred on the item.
            EXPECT_LT(item->imageRect().bottom(), item->titleRect().top());
            // One pixel of tolerance allows for the rounding of a centre between two pixels.
            EXPECT_NEAR(item->imageRect().center().x(), item->width() / 2, 1);
            const ItemPixels px = itemPixels(shot, tab, i);
            EXPECT_EQ(px.faceOutside, 0) << "an item draws no button face";
            if (i == selected) {
                // The lower limits just prove that a glyph and a title were drawn at all. The
                // strict part is the zero below: a selected item has no grey left and an
                // unselected one has no tint.
                EXPECT_GT(px.tintedInImage, 40);
                EXPECT_GT(px.tintedInTitle, 5);
                EXPECT_EQ(px.greyInImage + px.greyInTitle, 0);
            } else {
                EXPECT_EQ(px.tintedInImage + px.tintedInTitle, 0);
                EXPECT_GT(px.greyInImage, 20);
                EXPECT_GT(px.greyInTitle, 5);
            }
        }
    }
}

#include "test_tabbar.moc"
