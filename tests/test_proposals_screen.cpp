// The daily proposals tab end to end: the real client against a scripted service
// double on loopback, the real screen and card offscreen, the virtual clock.
#include "tests/support/SignedInMember.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/UserInput.h"

#include "features/common/RWAlretView.h"
#include "features/common/BasicInfoView.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/dating/DatingController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDView.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/ExternalUrlKit.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"

#include <QThreadPool>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

using namespace rwa;
using namespace rwa::test;

namespace {

// The signed-in member's number. It is expected back as the MemberID field of the load and of the
// action posts; the scripted members start at 20001, so sender and target cannot be mixed up in an
// assertion.
constexpr long long kMe = 10000;

// Builds one entry of the reply's "dating" array, with its identity derived from n: n = 1 gives
// MatchID "880001" (a string), ToIDNo 20001 (a number) and the name 会员1. Tests spell these values
// out, so changing an offset here breaks them. `all` and `match` feed the number in the title.
QJsonObject memberJson(int n, int all, int match, const QString& day = QStringLiteral("12月14日"))
{
    QJsonObject o;
    o["MatchID"] = QString::number(880000 + n);
    o["ToIDNo"] = 20000 + n;
    o["displayName"] = QStringLiteral("会员%1").arg(n);
    o["birthday"] = 25;
    o["DayInfo"] = day;
    o["AllDatingCount"] = all;
    o["MatchCount"] = match;
    // One arg(n) fills both markers, giving a comma-separated pair that the pager is expected to
    // hold as two paths. The .png ending matters too: serviceRequests() tells photo downloads from
    // service calls by it.
    o["MemberPhotoPaths"] = QStringLiteral("/p/m%1_1.png,/p/m%1_2.png").arg(n);
    return o;
}

// Wraps the members in the envelope the screen loads. The telephone is checked later as the
// screen's and the pop-ups' `tell`. An empty array still makes a successful reply, which is how
// the tests reach the end panel.
std::string reply(const QJsonArray& members)
{
    QJsonObject o;
    o["Status"] = true;
    o["csTelephone"] = "400-000-0000";
    o["dating"] = members;
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Reads the toasts on show below root. Line breaks are taken out so that a message broken over
// several lines still compares equal to the text the service sent; hidden labels are skipped, so a
// toast that is gone does not count.
QStringList toastTexts(QWidget* root)
{
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(QStringLiteral("toastLabel")))
        if (l->isVisibleTo(root)) out << l->text().remove(QLatin1Char('\n'));
    return out;
}

// Titles of the visible alerts, cleaned of line breaks and outer blanks. An alert without a title
// label adds nothing, so the list's size counts titled prompts only.
QStringList alertTitles(QWidget* root)
{
    QStringList out;
    for (Alert* a : root->findChildren<Alert*>())
        if (a->isVisible())
            if (auto* t = a->findChild<QLabel*>(QStringLiteral("titleLabel")))
                out << t->text().remove(QLatin1Char('\n')).trimmed();
    return out;
}

// Fixture for the tests that drive the screen. A test scripts its replies first, then calls
// open(), then acts through `dating`. Those that loop over cases put a plain ViewController in the
// window before opening the next screen, and `dating` and `nav` should not be used again until
// open() has set them anew.
class ProposalsTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        signInVerifiedMember(kMe);
        AppState* app = AppState::shared();
        // A positive starting number of agent invitations, so that the invitation sheet has a
        // count to show. Tests that depend on the exact number set their own.
        app->MatchmakerCount = 2;
        // The kits are handed the addresses of drivers that are members of this fixture, so they
        // must not keep them beyond its life; TearDown installs null for both.
        ExternalUrlKit::install(&urls);
        NotificationPermissionKit::install(&permission);
    }

    void TearDown() override
    {
        nav = nullptr;
        ApiFixture::TearDown();
        // Taken out after the base has torn down, yet before the fixture's members, the drivers
        // among them, are destroyed.
        ExternalUrlKit::install(nullptr);
        NotificationPermissionKit::install(nullptr);
    }

    // The screen on a navigation stack as the window's root; waits for the load to end.
    DatingController* open(bool waitLoaded = true)
    {
        // Each call makes a new screen and overwrites both pointers, so a test that opens several
        // screens can reach only the latest through them.
        dating = new DatingController();
        nav = new NavigationController(dating);
        window->setRootViewController(nav);
        processEvents(2);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. A load that never
        // ends is therefore reported here while the test goes on. Pass false when the load is
        // meant to stay pending.
        if (waitLoaded) EXPECT_TRUE(waitFor([&] { return !dating->loadingCover(); }, 8000));
        return dating;
    }

    // Sets the answer to the load. Call it before open(), as the screen asks for its members while
    // it opens; tests also call it again between cases and count on the newer answer being served.
    void scriptMembers(const QJsonArray& members)
    {
        primary.on("GET", v5("/Dating/MemberDatingJson"), dbl::Reply::json(reply(members)));
    }

    // A day of three with none seen yet: the title's number starts at 3 + 1 - 3 = 1. This is the
    // usual script for tests that only need a member on show and another to move on to.
    QJsonArray threeMembers() { return QJsonArray{memberJson(1, 3, 3), memberJson(2, 3, 3), memberJson(3, 3, 3)}; }

    // Counts the requests to a path since the last clearRequests(), so clear first when only the
    // requests of one step matter.
    int sent(const std::string& path) { return int(primary.requestsTo(v5(path)).size()); }
    // The service requests made, leaving out the member photos the cards still download.
    QStringList serviceRequests() const
    {
        // Photos arrive at their own pace, even after clearRequests(), so a count over all
        // requests would vary from run to run. Dropping the .png paths leaves a list that can be
        // compared with empty.
        QStringList paths;
        for (const dbl::Request& r : primary.requests()) {
            const QString path = QString::fromStdString(r.path);
            if (!path.endsWith(QLatin1String(".png"))) paths << path;
        }
        return paths;
    }

    DatingController* dating = nullptr;
    NavigationController* nav = nullptr;
    // Records the calls and addresses the screen asks the platform to open, so a test can check
    // them with nothing leaving the process.
    ExternalUrlKitDriver urls;
    // Answers what notifications are allowed; the prompt test switches it between alerts and none.
    NotificationPermissionKitDriver permission;
};

// ---- loading -------------------------------------------------------------------------------

TEST_F(ProposalsTest, LoadsTheDaysMembersAndNumbersThemInTheTitle)
{
    // One scripted day and the titles it leads to: titles[0] is read after the load, and each
    // later one after one more nextUser().
    struct Case {
        const char* name;
        QList<std::pair<int, int>> members; // AllDatingCount, MatchCount
        QStringList titles;                 // after the load and after each step
    };
    // The first number is AllDatingCount + 1 - MatchCount: {5, 2} gives 4, then 5, and the step
    // past the day's total starts again at 1. {3, 3} gives 1 to 3, after which the {2, 2} entries
    // are numbered from 1 of 2. Stepping past the last member gives the end panel's title, 找约会.
    const Case cases[] = {
        {"five of five, first", {{5, 5}, {5, 5}}, {"12月14日的约会(1/5)", "12月14日的约会(2/5)", "找约会"}},
        {"second of five after three were seen",
         {{5, 2}, {5, 2}, {5, 2}},
         {"12月14日的约会(4/5)", "12月14日的约会(5/5)", "12月14日的约会(1/5)"}},
        {"a day of three then a day of two",
         {{3, 3}, {3, 3}, {3, 3}, {2, 2}, {2, 2}},
         {"12月14日的约会(1/3)", "12月14日的约会(2/3)", "12月14日的约会(3/3)", "12月14日的约会(1/2)", "12月14日的约会(2/2)",
          "找约会"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonArray list;
        int n = 0;
        // n grows from 1 across the whole list, so ids stay distinct even where counts repeat. The
        // entries share one DayInfo, so a change of day shows in the numbers alone.
        for (auto [all, match] : c.members) list.append(memberJson(++n, all, match));
        // Drops the previous case's requests; without this the check for exactly one load would
        // fail from the second case on.
        primary.clearRequests();
        scriptMembers(list);
        open();
        const auto requests = primary.requestsTo(v5("/Dating/MemberDatingJson"));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].param("MemberID"), std::to_string(kMe));
        EXPECT_EQ(dating->tell, QStringLiteral("400-000-0000"));
        for (int i = 0; i < c.titles.size(); ++i) {
            if (i > 0) dating->nextUser();
            EXPECT_EQ(dating->title(), c.titles[i]) << "step " << i;
        }
        window->setRootViewController(new ViewController());
        processEvents(2);
    }
}

// Traces: a huge count is read as 99999 and a negative one as 0. So 99999 + 1 - 0 = 100000, 99999
// + 1 - 99999 = 1, and 0 + 1 - 99999 = -99998, which is shown as it is. Quoted numbers follow the
// same range.
TEST_F(ProposalsTest, HugeDateCountsAreReadIntoTheCountRangeBeforeTheTitleIsWorkedOut)
{
    // The title's number is the day's count + 1 - the matches: with counts at the ends
    // of 64 bits that sum overflowed; each count is read as 0 to 99999 first.
    const struct {
        // `all` and `match` are raw JSON text, inner quotes included, so a row can send a number,
        // a number in a string or an exponent exactly as written. The body is joined from strings
        // for that reason and does not go through memberJson().
        const char* all;
        const char* match;
        const char* title;
    } cases[] = {
        {"9223372036854775807", "0", "12月14日的约会(100000/99999)"},
        {"9223372036854775807", "9223372036854775807", "12月14日的约会(1/99999)"},
        {"\"9223372036854775807\"", "-9223372036854775808", "12月14日的约会(100000/99999)"},
        {"-9223372036854775808", "9223372036854775807", "12月14日的约会(-99998/0)"},
        {"1e300", "\"-1\"", "12月14日的约会(100000/99999)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all) + " / " + c.match);
        const std::string body =
            std::string(
                R"({"Status":true,"csTelephone":"400","dating":[{"MatchID":"1","ToIDNo":2,"DayInfo":"12月14日","AllDatingCount":)")
            + c.all + R"(,"MatchCount":)" + c.match + "}]}";
        primary.on("GET", v5("/Dating/MemberDatingJson"), dbl::Reply::json(body));
        open();
        ASSERT_TRUE(dating->hasMemberOnShow());
        EXPECT_EQ(dating->title(), QString::fromUtf8(c.title));
        window->setRootViewController(new ViewController());
        processEvents(2);
    }
}

// Walks three members to the end panel, checking that the card, the shared ToIDNoStr and the title
// move together. ToIDNoStr matters beyond this screen's labels, being shared state that has to
// follow the member on show.
TEST_F(ProposalsTest, TheCardShowsTheFirstMemberAndStepsWithAMoveIn)
{
    scriptMembers(threeMembers());
    open();
    ASSERT_TRUE(dating->hasMemberOnShow());
    // The label's text ends in a blank, and the comparison is exact, so the blank belongs to the
    // expected value.
    EXPECT_EQ(dating->card()->nameLabel->text(), QStringLiteral("会员1 · 25岁 "));
    EXPECT_EQ(AppState::shared()->ToIDNoStr, QStringLiteral("20001"));
    EXPECT_EQ(dating->card()->pager()->imageData, QStringList({"/p/m1_1.png", "/p/m1_2.png"}));
    dating->nextUser();
    // Looked for before the virtual clock moves, while the move-in is still under way.
    EXPECT_NE(findView<QWidget>(dating->webView(), QStringLiteral("layerTransition")), nullptr)
        << "the step animates with a move-in";
    EXPECT_EQ(dating->card()->nameLabel->text(), QStringLiteral("会员2 · 25岁 "));
    // Runs the clock just past the move-in so that the next step starts from a card at rest. Of
    // the two steps below, the first reaches the third member and the second goes past the last
    // one.
    clock.advance(DatingController::kTransitionMs + 50);
    dating->nextUser();
    dating->nextUser();
    EXPECT_EQ(dating->title(), QStringLiteral("找约会"));
    ASSERT_TRUE(dating->bgview);
    EXPECT_TRUE(dating->bgview->isVisible());
    // With nobody on show the shared id must be empty; a leftover would still name the last
    // member.
    EXPECT_EQ(AppState::shared()->ToIDNoStr, QString());
}

// An empty list is a successful load, unlike the failures below: the end panel is made and shown,
// where a failed load leaves `bgview` null.
TEST_F(ProposalsTest, AnEmptyDayShowsTheEndPanel)
{
    scriptMembers({});
    open();
    EXPECT_EQ(dating->title(), QStringLiteral("找约会"));
    ASSERT_TRUE(dating->bgview);
    EXPECT_TRUE(dating->bgview->isVisible());
    EXPECT_FALSE(dating->hasMemberOnShow());
}

// Runs replies that cannot be used through the same checks: the cover goes, a HUD tells of the
// failure, and neither the end panel nor a prompt appears. The last row is a JSON body sent with
// status 500.
TEST_F(ProposalsTest, AFailedLoadDropsTheCoverAndShowsNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(dbl::ServiceDouble&)> script;
        QString hud;
    };
    const Case cases[] = {
        {"a body that is no JSON",
         [](dbl::ServiceDouble& s) { s.on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::text("oops")); }, "网络异常"},
        {"a JSON array", [](dbl::ServiceDouble& s) { s.on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json("[1,2]")); },
         "网络异常"},
        {"\"dating\" no array",
         [](dbl::ServiceDouble& s) { s.on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json(R"({"dating":{"a":1}})")); },
         "网络异常"},
        {"a refused connection",
         [](dbl::ServiceDouble& s) { s.on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json("{}", 500)); }, "网络异常"},
    };
    // After a good load, AppVersionCode 6 brings up the update prompt, as the prompt test shows.
    // Storing it here gives the "no prompt" check something to catch, and a PhotoNo above 0 keeps
    // the upload screen out of the way.
    UserDefaults::standard().setObject(QStringLiteral("user"), QVariantMap{{"PhotoNo", 2}, {"AppVersionCode", 6}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(primary);
        open();
        EXPECT_EQ(dating->loadingCover(), nullptr);
        EXPECT_TRUE(hudTexts().contains(c.hud)) << hudTexts().join('|').toStdString();
        EXPECT_EQ(dating->title(), QString()) << "the tab's own title stays";
        EXPECT_FALSE(dating->bgview);
        EXPECT_TRUE(alertTitles(window.get()).isEmpty()) << "no prompt after a failed load";
        window->setRootViewController(new ViewController());
        // The rows expect the same HUD text, so virtual time is run on between them to keep one
        // case's message from passing for the next one's.
        clock.advance(3000);
        processEvents(2);
    }
}

TEST_F(ProposalsTest, ATimeOutDropsTheCover)
{
    dbl::Reply hang;
    hang.hang = true;
    primary.on("GET", v5("/Dating/MemberDatingJson"), hang);
    // open() must not wait here: the reply hangs, so nothing ends the load until the clock is
    // moved by hand.
    open(false);
    // The request has to have reached the double before the clock jumps; otherwise the time-out
    // would not be that of a request in flight. The cover is then checked as still up, which makes
    // its later absence meaningful.
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(v5("/Dating/MemberDatingJson")).size() == 1; }));
    EXPECT_NE(dating->loadingCover(), nullptr);
    clock.advance(16000);
    ASSERT_TRUE(waitFor([&] { return dating->loadingCover() == nullptr; }));
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请求超时")));
    EXPECT_FALSE(dating->bgview);
    // Lets go of the held reply once the checks are done, so that it is not left hanging into
    // tear-down.
    primary.releaseHung();
}

TEST_F(ProposalsTest, EntriesThatAreNoMembersAreSkipped)
{
    // The number and the string sit between two real members, so the check on index 1 shows both
    // that they are dropped and that the member after them closes the gap in order.
    QJsonArray list{memberJson(1, 2, 2), QJsonValue(7), QJsonValue("x"), memberJson(2, 2, 2)};
    scriptMembers(list);
    open();
    ASSERT_EQ(dating->memberInfos.size(), 2);
    EXPECT_EQ(dating->memberInfos[1].MatchID(), QStringLiteral("880002"));
}

// ---- the network ---------------------------------------------------------------------------

TEST_F(ProposalsTest, OfflineStatesAndNoSecondRequestWhenTheNetworkReturns)
{
    // With members: the banner only.
    scriptMembers(threeMembers());
    open();
    // The flag is set before the handler is called, as the screen is to see the new state when
    // told of the change. This half calls the handler directly; the second half goes through the
    // notification.
    AppState::shared()->AFNetWork = false;
    dating->networkStatusChanged();
    EXPECT_NE(findView<QWidget>(dating->view(), QStringLiteral("showview2")), nullptr);
    EXPECT_TRUE(dating->webView()->isVisible());
    EXPECT_FALSE(dating->NotDataView);

    // Without members: the reload panel, no banner; the network back: the end panel.
    window->setRootViewController(new ViewController());
    processEvents(2);
    scriptMembers({});
    // The first half left the flag at false. It has to be back before open(), so that the second
    // screen loads its empty day online.
    AppState::shared()->AFNetWork = true;
    open();
    // Cleared after the load, so that the zero count at the end covers just the time from going
    // offline to coming back.
    primary.clearRequests();
    AppState::shared()->AFNetWork = false;
    NotificationCenter::defaultCenter().post(QStringLiteral("AFNetworkisConnectionAvailableZero"));
    ASSERT_TRUE(dating->NotDataView);
    EXPECT_EQ(tagOf(dating->NotDataView), 1);
    EXPECT_TRUE(dating->heartNum);
    EXPECT_FALSE(dating->bgview->isVisible());
    auto* reload = findView<QPushButton>(dating->NotDataView, QStringLiteral("reloadButton"));
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text(), QStringLiteral("重新加载"));
    // Back online before the click, since the click on reload is what makes the screen look again.
    // The reload panel goes at once, while the end panel returns after kRecheckMs of virtual time.
    AppState::shared()->AFNetWork = true;
    rwa::test::userClick(reload);
    EXPECT_FALSE(dating->NotDataView);
    clock.advance(DatingController::kRecheckMs);
    EXPECT_TRUE(dating->bgview->isVisible());
    EXPECT_FALSE(dating->heartNum);
    // A few turns of the event loop give a stray request the chance to arrive; without them a
    // count of zero would prove little.
    processEvents(3);
    EXPECT_EQ(sent("/Dating/MemberDatingJson"), 0) << "the proposals are not requested again";
}

// ---- actions -------------------------------------------------------------------------------

struct ActionCase {
    const char* name;
    const char* path;
    // Run on the freshly opened screen, calling the method behind the button and not the button
    // itself.
    std::function<void(DatingController&)> act;
    std::map<std::string, std::string> fields;
    const char* notification; // posted on acceptance, or ""
    // Virtual time between the handled reply and its toast; 0 means the toast is expected at once
    // and the "waits" check is skipped.
    qint64 toastDelayMs;
};

// Each action runs once accepted and once refused. Only acceptance may move `position` from 0 to
// 1, post the notification or use up an agent invitation, while the service's message is shown
// either way.
TEST_F(ProposalsTest, EachActionSendsItsFieldsAndMovesOnOnlyWhenAccepted)
{
    const std::string me = std::to_string(kMe);
    const ActionCase cases[] = {
        {"no interest",
         "/Dating/NoInterest",
         [](DatingController& d) { d.tapOnclick(); },
         {{"MemberID", me}, {"MatchID", "880001"}},
         "",
         500},
        {"consider",
         "/Dating/ConsiderDating",
         [](DatingController& d) { d.consider(); },
         {{"MemberID", me}, {"MatchID", "880001"}},
         "considerController",
         0},
        {"invite in person",
         "/Dating/SendDating",
         [](DatingController& d) { d.tapOnClick(QStringLiteral("2")); },
         {{"MemberID", me}, {"MatchID", "880001"}, {"Status", "2"}},
         "",
         500},
        {"invite through the agent",
         "/Dating/SendDating",
         [](DatingController& d) { d.tapOnClick(QStringLiteral("3")); },
         {{"MemberID", me}, {"MatchID", "880001"}, {"Status", "3"}},
         "passNextCallView",
         500},
    };
    for (const ActionCase& c : cases) {
        for (bool accepted : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (accepted ? " accepted" : " refused"));
            scriptMembers(threeMembers());
            primary.on(
                "POST", v5(c.path),
                dbl::Reply::json(accepted ? R"({"Status":true,"Message":"好的"})" : R"({"Status":false,"Message":"不行"})"));
            // Starting from 1 lets one check tell the outcomes apart: an accepted agent invitation
            // leaves 0, a refused one leaves 1.
            AppState::shared()->MatchmakerCount = 1;
            open();
            // Cleared after opening, so notifications posted during the load are not counted as
            // the action's.
            NotificationCenter::defaultCenter().clearHistory();
            primary.clearRequests();
            c.act(*dating);
            // The request reaching the double is not enough, as its reply may still be on the way.
            // The loading overlay going away marks the reply as handled, and only then is
            // `position` worth reading.
            ASSERT_TRUE(waitFor([&] { return sent(c.path) == 1 && !LoadingOverlay::findIn(dating->view()); }));
            processEvents(3);
            const auto r = primary.requestsTo(v5(c.path))[0];
            EXPECT_EQ(r.method, "POST");
            for (const auto& [k, v] : c.fields) EXPECT_EQ(r.param(k), v) << k;
            EXPECT_EQ(dating->position, accepted ? 1 : 0);
            // Tests the first character, so the rows with "" skip the count.
            if (*c.notification)
                EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QString::fromUtf8(c.notification)), accepted ? 1 : 0);
            if (std::string(c.notification) == "passNextCallView")
                EXPECT_EQ(AppState::shared()->MatchmakerCount, accepted ? 0 : 1);
            const QString message = accepted ? QStringLiteral("好的") : QStringLiteral("不行");
            if (c.toastDelayMs > 0) {
                EXPECT_FALSE(toastTexts(window.get()).contains(message)) << "the toast waits";
                clock.advance(c.toastDelayMs);
            }
            EXPECT_TRUE(toastTexts(window.get()).contains(message));
            window->setRootViewController(new ViewController());
            // Lets the toast run out; other rows use the same two messages, and one left on show
            // would spoil the check that the toast waits.
            clock.advance(6000);
            processEvents(2);
        }
    }
}

// A member's double click on "没兴趣" (its button or its word below) or on "考虑" acts for
// the member on view only: the second click, after the reply moved the card on, does not
// pass or keep the next member unseen.
TEST_F(ProposalsTest, ADoubleClickOnAnActionActsForOneMember)
{
    struct Case {
        const char* name;
        const char* path;
        // A function and not a widget, because the card's widgets exist only once this case's
        // screen has been opened.
        std::function<QWidget*(DatingController&)> target;
    };
    const Case cases[] = {
        {"没兴趣's button", "/Dating/NoInterest", [](DatingController& d) -> QWidget* { return d.card()->noImgView; }},
        {"没兴趣's word", "/Dating/NoInterest", [](DatingController& d) -> QWidget* { return d.card()->noLbl; }},
        {"考虑", "/Dating/ConsiderDating", [](DatingController& d) -> QWidget* { return d.considerView; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptMembers(threeMembers());
        primary.on("POST", v5(c.path), dbl::Reply::json(R"({"Status":true,"Message":"好的"})"));
        open();
        primary.clearRequests();
        QWidget* target = c.target(*dating);
        ASSERT_TRUE(target && target->isVisible());
        // The callback runs between the two clicks, and moves the screen on to member 2 before the
        // second one lands. An ASSERT inside it leaves only the callback, not the test.
        test::userDoubleClick(target, [&] {
            // The reply comes between the two clicks: the card moves on to the next member.
            ASSERT_TRUE(waitFor([&] { return sent(c.path) == 1 && !LoadingOverlay::findIn(dating->view()); }));
            processEvents(3);
            ASSERT_EQ(dating->position, 1);
            clock.advance(1000); // the next member's card in place
            processEvents(3);
        });
        // An inverted wait: it passes by running its full time without a second request, so a late
        // one is caught as well as an immediate one.
        EXPECT_FALSE(waitFor([&] { return sent(c.path) > 1; }, 700)) << "the second member was acted on unseen";
        ASSERT_TRUE(waitFor([&] { return !LoadingOverlay::findIn(dating->view()); }));
        processEvents(3);
        EXPECT_EQ(dating->position, 1) << "the second member was acted on unseen";
        window->setRootViewController(new ViewController());
        clock.advance(6000);
        processEvents(2);
    }
}

// The agent row shows the count only when it is above zero: 2 gives 专员邀约(2), while 0 and -2 give
// the bare words. Opening and cancelling the sheet must leave the count as it was, which `after`
// checks.
TEST_F(ProposalsTest, TheInvitationSheetOffersTheAgentWithItsCount)
{
    struct Case {
        qint64 count;
        const char* title;
        qint64 after;
    };
    const Case cases[] = {{2, "专员邀约(2)", 2}, {0, "专员邀约", 0}, {-2, "专员邀约", 0}};
    scriptMembers(threeMembers());
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Changed with the screen already open, so the title has to be worked out each time the
        // sheet is opened.
        AppState::shared()->MatchmakerCount = c.count;
        dating->tapOnclick1();
        const QList<ActionSheet*> shown = ActionSheet::visibleSheets();
        ASSERT_EQ(shown.size(), 1);
        ActionSheet* sheet = shown.first();
        EXPECT_EQ(sheet->title(), QStringLiteral("邀请方式"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("我来邀请"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), QString::fromUtf8(c.title));
        EXPECT_EQ(AppState::shared()->MatchmakerCount, c.after);
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        processEvents(2);
    }
    EXPECT_EQ(sent("/Dating/SendDating"), 0) << "cancel sends nothing";
}

TEST_F(ProposalsTest, TheAgentRowSendsModeThreeEvenWithNoneLeft)
{
    scriptMembers(threeMembers());
    primary.on("POST", v5("/Dating/SendDating"), dbl::Reply::json(R"({"Status":true,"Message":"ok"})"));
    open();
    AppState::shared()->MatchmakerCount = 0;
    dating->tapOnclick1();
    auto* sheet = window->findChild<ActionSheet*>(QStringLiteral("inviteSheet"));
    ASSERT_NE(sheet, nullptr);
    // Row 1 is the agent, as the sheet test above establishes; row 0 would invite in person and
    // send another Status.
    sheet->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitFor([&] { return sent("/Dating/SendDating") == 1; }));
    EXPECT_EQ(primary.requestsTo(v5("/Dating/SendDating"))[0].param("Status"), "3");
    ASSERT_TRUE(waitFor([&] { return dating->position == 1; }));
    // The accepted invitation must not take the count from 0 to -1.
    EXPECT_EQ(AppState::shared()->MatchmakerCount, 0);
}

// Without a verified phone the sheet gives way to a pop-up whose type depends on the stored
// number: 0 when there is none, the literal text "(null)" counting as none, and 1 when a number is
// there but not verified. An empty status counts as unverified, like "0".
TEST_F(ProposalsTest, WithoutAVerifiedPhoneNoInvitationIsOffered)
{
    struct Case {
        const char* status;
        const char* mobile;
        qint64 type;
    };
    const Case cases[] = {{"0", "(null)", 0}, {"0", "", 0}, {"0", "138****0000", 1}, {"", "138****0000", 1}};
    scriptMembers(threeMembers());
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile);
        AppState::shared()->PhoneVerifyStatus = QString::fromUtf8(c.status);
        AppState::shared()->mobile = QString::fromUtf8(c.mobile);
        dating->tapOnclick1();
        EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
        // Runs the work already due on the virtual clock before the pop-up is looked for.
        clock.flush();
        const QList<RWAlretView*> pops = window->findChildren<RWAlretView*>();
        ASSERT_EQ(pops.size(), 1);
        EXPECT_EQ(pops[0]->type, c.type);
        EXPECT_EQ(pops[0]->tell, QStringLiteral("400-000-0000"));
        EXPECT_EQ(pops[0]->controller, dating);
        // The cases share one screen, so each pop-up is deleted by hand; the next case expects to
        // find exactly one.
        delete pops[0];
    }
    processEvents(3);
    EXPECT_EQ(sent("/Dating/SendDating"), 0);
}

// DatingStatus -1 sets this refusal apart from a plain one: besides the toast it opens the
// identity pop-up, both only after kToastDelayMs. The checks before the clock moves show that
// neither comes early, and `position` stays at 0 as for other refusals.
TEST_F(ProposalsTest, AnInvitationRefusedForTheIdentityOpensItsPopUpLater)
{
    scriptMembers(threeMembers());
    primary.on("POST", v5("/Dating/SendDating"),
               dbl::Reply::json(R"({"Status":false,"DatingStatus":-1,"Message":"请先身份认证"})"));
    open();
    dating->tapOnClick(QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] { return sent("/Dating/SendDating") == 1 && !LoadingOverlay::findIn(dating->view()); }));
    processEvents(3);
    EXPECT_TRUE(window->findChildren<RWAlretView*>().isEmpty());
    EXPECT_FALSE(toastTexts(window.get()).contains(QStringLiteral("请先身份认证")));
    clock.advance(DatingController::kToastDelayMs);
    const QList<RWAlretView*> pops = window->findChildren<RWAlretView*>();
    ASSERT_EQ(pops.size(), 1);
    EXPECT_EQ(pops[0]->type, RWAlretView::Identity);
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("请先身份认证")));
    EXPECT_EQ(dating->position, 0);
    // The toast reads above the pop-up's dimmed backdrop, not under it.
    processEvents(3);
    QWidget* toast = window->findChild<QWidget*>(QStringLiteral("toastView"));
    ASSERT_TRUE(toast && toast->isVisible());
    const QObjectList stacking = window->children(); // bottom to top
    // Qt keeps child widgets in stacking order, so the higher index is the one painted on top.
    // Showing the toast before the pop-up, or not raising it, would turn this round.
    EXPECT_GT(stacking.indexOf(toast), stacking.indexOf(pops[0])) << "the toast lies under the pop-up";
}

// Tapping the service number may only ask. The requests are checked through serviceRequests(),
// because the three members' photos can still be downloading at this point.
TEST_F(ProposalsTest, CallingTheServiceAsksFirstAndSendsNothing)
{
    scriptMembers(threeMembers());
    open();
    primary.clearRequests();
    dating->callService();
    clock.flush();
    QStringList titles = alertTitles(window.get());
    EXPECT_TRUE(titles.contains(QStringLiteral("拨打电话")));
    EXPECT_TRUE(urls.calls().isEmpty()) << "no call before the member confirms";
    processEvents(3);
    EXPECT_TRUE(serviceRequests().isEmpty()) << serviceRequests().join(' ').toStdString();
}

// On an empty day each action has to return before it builds a request, also when the like is
// given no button. With no cards there are no photos either, so the unfiltered request list can be
// held to empty.
TEST_F(ProposalsTest, NothingIsSentWithNoMemberOnShow)
{
    scriptMembers({});
    open();
    primary.clearRequests();
    dating->tapOnclick();
    dating->consider();
    dating->tapOnClick(QStringLiteral("2"));
    dating->ZanRequest(nullptr);
    dating->loadReport(QStringLiteral("骚扰"));
    processEvents(5);
    EXPECT_TRUE(primary.requests().empty());
}

// One route both likes and unlikes: each "success" flips the heart, so two rounds go to liked and
// back. The verdict is read from Message here, not from a Status field.
TEST_F(ProposalsTest, LikingFlipsTheHeartOnlyOnSuccess)
{
    scriptMembers(threeMembers());
    primary.on("POST", v5("/Personal/MemberDianZan"), dbl::Reply::json(R"({"Message":"success"})"));
    open();
    QPushButton* heart = dating->card()->likeButton;
    for (bool liked : {true, false}) {
        dating->ZanRequest(heart);
        ASSERT_TRUE(waitFor([&] { return dating->card()->isLiked() == liked; }));
        EXPECT_EQ(heart->text(), QString(QChar(liked ? 0xE6AE : 0xE663)));
    }
    const auto r = primary.requestsTo(v5("/Personal/MemberDianZan"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].param("TargetMemID"), "20001");
    // The loop ended on not liked, so after the failed third tap the heart must still be in that
    // state.
    primary.on("POST", v5("/Personal/MemberDianZan"), dbl::Reply::json(R"({"Message":"no"})"));
    dating->ZanRequest(heart);
    ASSERT_TRUE(waitFor([&] { return toastTexts(window.get()).contains(QStringLiteral("点赞失败")); }));
    EXPECT_FALSE(dating->card()->isLiked());
}

TEST_F(ProposalsTest, QuickRepeatedClicksOnTheHeartLikeOnceUntilTheAnswerLands)
{
    scriptMembers(threeMembers());
    dbl::Reply held = dbl::Reply::json(R"({"Message":"success"})");
    // The reply is a normal success that is held back, which keeps the first like unanswered while
    // the other clicks come in.
    held.hang = true;
    primary.on("POST", v5("/Personal/MemberDianZan"), held);
    open();
    QPushButton* heart = dating->card()->likeButton;
    for (int i = 0; i < 3; ++i) rwa::test::userClick(heart);
    ASSERT_TRUE(waitFor([&] { return primary.requestsTo(v5("/Personal/MemberDianZan")).size() == 1; }));
    processEvents(5);
    EXPECT_EQ(primary.requestsTo(v5("/Personal/MemberDianZan")).size(), 1u) << "a triple click likes once";
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return dating->card()->isLiked(); }));
    // Scripted again without the hold; otherwise the next tap would wait for an answer that is not
    // released, and the heart would not flip back.
    primary.on("POST", v5("/Personal/MemberDianZan"), dbl::Reply::json(R"({"Message":"success"})"));
    rwa::test::userClick(heart);
    ASSERT_TRUE(waitFor([&] { return !dating->card()->isLiked(); })) << "once answered, the heart takes the next tap";
    EXPECT_EQ(primary.requestsTo(v5("/Personal/MemberDianZan")).size(), 2u);
}

// Reports go to the member on show, 20001, and the outcome is read from `success`. The three rows
// cover the thanks, a refusal in the service's own words and the fallback text when a refusal
// brings no message.
TEST_F(ProposalsTest, TheReportSendsTheRecordedIdAndShowsTheRefusal)
{
    struct Case {
        const char* body;
        QString toast;
    };
    const Case cases[] = {
        {R"({"success":true})", QStringLiteral("我们已经收到有关会员的举报，在24小时内我们的工作人员将会处理")},
        {R"({"success":false,"Message":"已举报过"})", QStringLiteral("已举报过")},
        {R"({"success":false})", QStringLiteral("举报失败")},
    };
    scriptMembers(threeMembers());
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        primary.clearRequests();
        primary.on("POST", v5("/Member/ComplaintMember"), dbl::Reply::json(c.body));
        dating->loadReport(QStringLiteral("广告"));
        ASSERT_TRUE(waitFor([&] { return toastTexts(window.get()).contains(c.toast); }, 5000))
            << toastTexts(window.get()).join('|').toStdString();
        const auto r = primary.requestsTo(v5("/Member/ComplaintMember"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].param("toMemberID"), "20001");
        EXPECT_EQ(r[0].param("info"), "广告");
        // Ends the toast before the next case, so that the text waited for is the one this report
        // brought about.
        clock.advance(6000);
    }
    // Nothing typed, or only blanks and line breaks (Return in the dialog's field): asked
    // for, nothing sent.
    for (const QString& empty : {QString(), QStringLiteral("\n"), QStringLiteral(" \r\n\t ")}) {
        SCOPED_TRACE(empty.toStdString());
        // Time runs on before the call, as the same request for input was shown by the round
        // before and would otherwise be found again.
        clock.advance(6000);
        primary.clearRequests();
        dating->loadReport(empty);
        EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("请输入举报信息")));
        processEvents(3);
        EXPECT_TRUE(serviceRequests().isEmpty()) << serviceRequests().join(' ').toStdString();
    }
}

// A single member makes one nextUser() enough to reach the end panel. The menu has three rows
// while there is someone to report and two afterwards; it is hidden after each look so that the
// next change() opens a new one.
TEST_F(ProposalsTest, TheMenuLosesTheReportRowOnceTheEndPanelShowed)
{
    scriptMembers(QJsonArray{memberJson(1, 1, 1)});
    open();
    dating->change();
    ASSERT_NE(PopupMenu::shownMenu(), nullptr);
    EXPECT_EQ(PopupMenu::shownMenu()->count(), 3);
    PopupMenu::hideMenu();
    dating->nextUser();
    dating->change();
    ASSERT_NE(PopupMenu::shownMenu(), nullptr);
    EXPECT_EQ(PopupMenu::shownMenu()->count(), 2);
    PopupMenu::hideMenu();
}

// ---- prompts -------------------------------------------------------------------------------

TEST_F(ProposalsTest, ThePromptFollowsTheStoredSignInReply)
{
    // One stored sign-in reply and the single prompt it should lead to. The keys are spelled as
    // the screen reads them, "validateSatus" included.
    struct Case {
        const char* name;
        QVariantMap user;
        bool notificationsAllowed;
        QString shown; // title of the prompt, "" none, "upload" the upload screen
    };
    // The rows differ in one point at a time: no photo, or an empty stored reply, leads to the
    // upload screen; code 6 brings the update prompt where 5 does not; and the notification prompt
    // needs a verified member with notifications off.
    const Case cases[] = {
        {"no photo", {{"PhotoNo", 0}, {"AppVersionCode", 5}}, true, "upload"},
        {"no stored reply", {}, true, "upload"},
        {"identity missing", {{"PhotoNo", 1}, {"AppVersionCode", 5}, {"validateSatus", 0}}, true, "温馨提示"},
        {"verified, notifications on", {{"PhotoNo", 1}, {"AppVersionCode", 5}, {"validateSatus", 1}}, true, ""},
        {"verified, notifications off",
         {{"PhotoNo", 1}, {"AppVersionCode", 5}, {"validateSatus", 1}},
         false,
         "“珂维约会”给您发送推送通知"},
        {"an update", {{"PhotoNo", 1}, {"AppVersionCode", 6}, {"UpdateRemark", "新版本"}}, true, "更新提示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag lives in the shared AppState and would carry over from one case to the next, so
        // each starts from false.
        AppState::shared()->isShowOne = false;
        UserDefaults::standard().setObject(QStringLiteral("user"), c.user);
        permission.setAllowedTypes(c.notificationsAllowed ? NotificationPermissionKit::Types(NotificationPermissionKit::Alert)
                                                          : NotificationPermissionKit::Types());
        scriptMembers(threeMembers());
        open();
        processEvents(2);
        const QStringList titles = alertTitles(window.get());
        if (c.shown == QStringLiteral("upload")) {
            EXPECT_TRUE(titles.isEmpty());
            ASSERT_NE(nav->topViewController(), nullptr);
            EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("UploadPhotoViewController"));
        } else if (c.shown.isEmpty()) {
            EXPECT_TRUE(titles.isEmpty()) << titles.join('|').toStdString();
        } else {
            EXPECT_EQ(titles, QStringList{c.shown});
        }
        window->setRootViewController(new ViewController());
        processEvents(2);
        // Alerts are children of the window and not of the replaced screen, so they are deleted by
        // hand. findChildren() returns its own list, which stays valid while the alerts go.
        for (Alert* a : window->findChildren<Alert*>()) delete a;
    }
}

// Only http and https addresses reach the platform. Other schemes, a relative path and an empty
// address open nothing and show a toast instead; isShowOne has to be false after either outcome.
TEST_F(ProposalsTest, TheUpdatePromptOpensOnlyAWebAddress)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.example.com/app", true},
        {"http://www.example.com/app.apk", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AppState::shared()->isShowOne = false;
        UserDefaults::standard().setObject(QStringLiteral("user"),
                                           QVariantMap{{"PhotoNo", 1}, {"AppVersionCode", 6}, {"AppDownloadURL", c.url}});
        urls.clear();
        scriptMembers(threeMembers());
        open();
        Alert* prompt = nullptr;
        for (Alert* a : window->findChildren<Alert*>()) prompt = a;
        ASSERT_NE(prompt, nullptr);
        // Calls the alert's block directly with index 1, the choice that goes to the update
        // address, in place of a click.
        prompt->clickBlock()(prompt, 1);
        EXPECT_EQ(urls.opened().size(), c.opened ? 1 : 0);
        EXPECT_EQ(toastTexts(window.get()).contains(QStringLiteral("更新地址无效")), !c.opened);
        EXPECT_FALSE(AppState::shared()->isShowOne);
        for (Alert* a : window->findChildren<Alert*>()) delete a;
        window->setRootViewController(new ViewController());
        clock.advance(4000);
        processEvents(2);
    }
}

// The stored reply brings up the identity prompt during the load. The notification then asks for a
// prompt again, and the count has to stay at one.
TEST_F(ProposalsTest, AnIdentityPromptOnShowBlocksASecond)
{
    UserDefaults::standard().setObject(QStringLiteral("user"),
                                       QVariantMap{{"PhotoNo", 1}, {"AppVersionCode", 5}, {"validateSatus", 0}});
    scriptMembers(threeMembers());
    open();
    EXPECT_EQ(alertTitles(window.get()).size(), 1);
    NotificationCenter::defaultCenter().post(QStringLiteral("iSAlertShow"));
    EXPECT_EQ(alertTitles(window.get()).size(), 1) << "the prompts never stack";
}

} // namespace

TEST_F(ProposalsTest, ThePicturesItShowsAsItLoadsAreDecodedAheadOnWorkers)
{
    // Asked for ahead (while the launch screen shows), the screen's first load decodes
    // none of its or its card's pictures on the main thread. Run alone (as ctest runs
    // each test), no other screen has decoded them before.
    scriptMembers(threeMembers());
    DatingController::prefetchPictures();
    // The launch screen shows for a while: the decoding asked for has its time on the
    // workers (a picture still queued behind busy workers is decoded where it is needed).
    ASSERT_TRUE(waitFor([] { return Scheduler::workers()->activeThreadCount() == 0; }, 8000));
    // The counter runs on across the process, so only its difference counts. It is read once the
    // workers are idle and before the screen exists.
    const int decodedBefore = Bundle::decodesOnCall();
    // Built by hand and not through open(), so that view() alone loads the screen and the counter
    // is compared right after it, before the member's data comes in.
    dating = new DatingController();
    ASSERT_NE(dating->view(), nullptr);
    EXPECT_EQ(Bundle::decodesOnCall(), decodedBefore) << "pictures decoded on the main thread as the screen loaded";
    const QLabel* badge = dating->view()->findChild<QLabel*>(QStringLiteral("ZYtjimage"));
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->pixmap().isNull());
    // 375 / 3.75 = 100, so the badge's box is 100 by 100 in logical units. The pixel size checked
    // below is the same because the test draws at a device ratio of 1.
    const DisplaySize badgeBox =
        DisplaySize::of(QSizeF(375 / 3.75, 375 / 3.75), dating->view()->devicePixelRatioF(), Qt::IgnoreAspectRatio);
    // Equal cache keys mean that both pixmaps share the same data, so this shows that the screen
    // took the prepared picture and not a second one with equal pixels.
    EXPECT_EQ(badge->pixmap().cacheKey(), Bundle::imageDrawnIn(QStringLiteral("zytj"), badgeBox).cacheKey())
        << "the prefetched picture, at the size drawn";
    EXPECT_EQ(badge->pixmap().size(), QSize(100, 100));
    nav = new NavigationController(dating);
    window->setRootViewController(nav);
    EXPECT_TRUE(waitFor([&] { return !dating->loadingCover(); }, 8000));
}

TEST(BasicInfoRows, DrawTheirColoursWithoutAStyleSheetPerLabel)
{
    // The card's data rows are made with every card: their labels take their colours
    // from their palettes, with no style sheet of their own to parse and polish each
    // time, and draw exactly as the same colours given by style sheets would.
    BasicInfoView view;
    view.resize(375, 600);
    QList<QLabel*> rowLabels;
    // Both ends of the tag range are included. The values get a text so that the value labels have
    // something to draw when the pictures are compared.
    for (int tag = BasicInfoView::kFirstTag; tag <= BasicInfoView::kLastTag; ++tag) {
        ASSERT_NE(view.rowView(tag), nullptr);
        view.valueLabel(tag)->setText(QStringLiteral("资料 %1").arg(tag));
        rowLabels << view.rowView(tag)->findChildren<QLabel*>();
    }
    // Three labels are expected in each row. A row that gains or loses one fails here, before the
    // colour checks run over an unexpected set.
    ASSERT_EQ(rowLabels.size(), 3 * (BasicInfoView::kLastTag - BasicInfoView::kFirstTag + 1));
    // Grabbed while the labels still draw from their palettes; the style sheets set further down
    // would otherwise be in both pictures.
    const QImage shown = view.grab().toImage();
    for (QLabel* label : rowLabels) {
        EXPECT_TRUE(label->styleSheet().isEmpty()) << label->objectName().toStdString();
        // Checked besides the label's own sheet, because Qt also gives this style to a widget that
        // sits under a parent with a style sheet.
        EXPECT_FALSE(label->style()->inherits("QStyleSheetStyle")) << label->objectName().toStdString();
    }
    // Gives each label its own palette colour again, this time as a style sheet, so the two
    // pictures may differ only if the two ways of colouring draw differently.
    for (QLabel* label : rowLabels)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(label->palette().color(QPalette::WindowText).name()));
    EXPECT_EQ(view.grab().toImage(), shown) << "the rows draw as with style sheets";
}
