// The expired dates ("失效的约会") end to end: the load and re-activation requests of
// each expired list, "LoData" on leaving after a re-activation, the refused and
// malformed replies, against the service double with real widgets offscreen.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingTableController.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HUDHelper.h"

#include <QTest>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The consider list has a load path and a restart path of its own. The other two lists share
// kExpired and kRestart, so only showListType in the load request tells those two apart.
constexpr const char* kConsiderExpired = "/v5/Dating/ConsiderExpiredDating";
constexpr const char* kExpired = "/v5/Dating/GetExpiredDating";
constexpr const char* kRestartConsider = "/v5/Dating/RestartConsiderDating";
constexpr const char* kRestart = "/v5/Dating/RestartDating";

// One expired list: what its screen is given, the array name its reply uses, and the field and
// value that must identify the re-activated row. An empty showListType means the load request
// carries neither "id" nor "showListType".
struct ListCase {
    const char* name;
    const char* showListType;
    const char* loadPath;
    const char* key;
    const char* restartPath;
    const char* restartField;
    const char* restartValue;
};

// The tests below pick entries by index (0 for consider, 1 for pending), so the order matters.
// Each restartValue belongs to record 2, the middle one of three.
const ListCase kLists[] = {
    {"consider", "", kConsiderExpired, "ConsiderDating", kRestartConsider, "MatchID", "C2"},
    {"pending", "expired", kExpired, "Reach", kRestart, "DatingNo", "2"},
    {"to pay", "PayExpired", kExpired, "Reach", kRestart, "DatingNo", "2"},
};

class ExpiredTest : public ArrangeFixture {
protected:
    // Puts the list on a fresh stack above a plain root, so that popping it counts as leaving. The
    // reply is registered, and the path and list type set, before the push that brings on the
    // load. It returns without waiting for the rows; callers wait on reachArr().
    DatingTableController* openExpired(const ListCase& c, const QJsonArray& rows)
    {
        primary.on("GET", c.loadPath, Reply::json(pageReply(c.key, rows)));
        auto* root = new ViewController();
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        processEvents(2);
        expired = new DatingTableController();
        // Drops the leading "/v5": "/v5/Dating/RestartDating" would become
        // "/Dating/RestartDating".
        expired->path = QString::fromLatin1(c.loadPath).mid(3);
        expired->showListType = QString::fromLatin1(c.showListType);
        nav->pushViewController(expired, false);
        processEvents(2);
        return expired;
    }
    // Section 1 holds the dates, section 0 the tip row. The result is null when the row's cell is
    // not a DatingArrangeCell.
    DatingArrangeCell* cellAt(int row) { return qobject_cast<DatingArrangeCell*>(expired->tableView()->cellForRow({1, row})); }
    // The list opened last; each openExpired call replaces it, and cellAt reads from it.
    DatingTableController* expired = nullptr;
};

} // namespace

TEST_F(ExpiredTest, EachListLoadsAndReactivatesWithItsOwnFields)
{
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        // Two of the lists share both paths, so without this at(0) below would read the requests
        // of the case before.
        primary.clearRequests();
        NotificationCenter::defaultCenter().clearHistory();
        primary.on("POST", c.restartPath, Reply::json(R"({"Status":true,"Message":"重新生效成功"})"));
        openExpired(c, recordsFrom(1, 3));
        ASSERT_TRUE(waitFor([&] { return expired->reachArr().size() == 3; }));
        settle();
        const auto load = primary.requestsTo(c.loadPath).at(0);
        EXPECT_EQ(load.method, "GET");
        EXPECT_EQ(load.param("MemberID"), "10000");
        // Tests the first character: an empty string begins with its terminator and takes the else
        // branch.
        if (*c.showListType) {
            EXPECT_EQ(load.param("id"), "Me");
            EXPECT_EQ(load.param("showListType"), c.showListType);
        } else {
            EXPECT_FALSE(load.hasParam("id"));
            EXPECT_FALSE(load.hasParam("showListType"));
        }
        EXPECT_EQ(expired->title(), QStringLiteral("失效的约会"));
        // Row 1 is the second record, whose identifier the restart request must carry ("C2" or
        // "2").
        auto* cell = cellAt(1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->shownStateView(), cell->effBtn);
        rwa::test::userClick(cell->effBtn);
        ASSERT_TRUE(waitFor([&] { return expired->reachArr().size() == 2; }));
        const auto restart = primary.requestsTo(c.restartPath).at(0);
        EXPECT_EQ(restart.method, "POST");
        EXPECT_EQ(restart.param(c.restartField), c.restartValue);
        EXPECT_EQ(restart.param("MemberID"), "10000");
        // The field the other kind of list uses must be absent. The std::string makes this compare
        // text, not pointers.
        EXPECT_FALSE(restart.hasParam(std::string(c.restartField) == "MatchID" ? "DatingNo" : "MatchID"));
        // Records 1, 2, 3 without 2 leave 1, 3, so index 1 now holds 3: the clicked row went, not
        // just one of them.
        EXPECT_EQ(expired->reachArr().at(1)->DatingNo, 3);
        settle();
        EXPECT_TRUE(toastTexts().contains(QStringLiteral("重新生效成功")));
        rwa::test::userClick(cellAt(0)->effBtn);
        ASSERT_TRUE(waitFor([&] { return expired->reachArr().size() == 1; }));
        // Takes the clock through the row animation's time before the screen is popped.
        clock.advance(TableView::kRowAnimationMs);
        settle();
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("LoData")), 1) << "once for two re-activations";
    }
}

TEST_F(ExpiredTest, RefusedOrMalformedReactivationKeepsTheRowAndLeavingPostsNothing)
{
    // An empty hud means that no HUD text is checked for that reply.
    struct Outcome {
        const char* name;
        Reply reply;
        const char* hud;
    };
    const ListCase& c = kLists[1];
    for (const Outcome& o : {Outcome{"refused", Reply::json(R"({"Status":false,"Message":"<b>对方已拒绝</b>"})"), ""},
                             Outcome{"malformed", Reply::text("<html/>", "text/html"), "网络异常"},
                             Outcome{"host refused", Reply::json("{}", 503), ""}}) {
        SCOPED_TRACE(o.name);
        NotificationCenter::defaultCenter().clearHistory();
        primary.on("POST", c.restartPath, o.reply);
        openExpired(c, recordsFrom(1, 2));
        ASSERT_TRUE(waitFor([&] { return expired->reachArr().size() == 2; }));
        settle();
        // Clears the load, and any restart request of the pass before, so that the wait below can
        // be met only by this click.
        primary.clearRequests();
        rwa::test::userClick(cellAt(0)->effBtn);
        ASSERT_TRUE(waitRequests(c.restartPath, 1));
        // Two rows is also the count before the reply lands, so the check means something only
        // once the reply has had time to be handled.
        settle(10);
        EXPECT_EQ(expired->reachArr().size(), 2);
        if (std::string(o.name) == "refused") {
            QList<Alert*> alerts;
            // Each try flushes the clock before it looks for the alert again.
            ASSERT_TRUE(waitFor([&] {
                clock.flush();
                alerts = window->findChildren<Alert*>();
                return !alerts.isEmpty();
            }));
            EXPECT_EQ(alerts.last()->titleText(), QStringLiteral("温馨提示"));
            // The service's message is expected with its tags as plain characters, neither
            // stripped nor interpreted.
            EXPECT_EQ(alerts.last()->messageText().value_or(QString()), QStringLiteral("<b>对方已拒绝</b>"));
            EXPECT_EQ(alerts.last()->argsArray(), QStringList{QStringLiteral("暂时不需要")});
            alerts.last()->dismiss();
        }
        if (*o.hud) EXPECT_TRUE(waitFor([&] { return hudTexts().contains(QString::fromUtf8(o.hud)); }));
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("LoData")), 0);
        // Keeps the HUD of one pass from staying up into the next.
        HUDHelper::hideHUD();
    }
}

TEST_F(ExpiredTest, AnEmptyListShowsThePanelAndARowOpensTheOtherMembersProfile)
{
    // The empty braces make an empty array: the reply is well formed but has no dates.
    openExpired(kLists[0], {});
    ASSERT_TRUE(waitFor([&] { return expired->view1() != nullptr; }));
    EXPECT_TRUE(expired->view1()->isVisible());
    EXPECT_EQ(expired->tableView()->numberOfRows(0), 1) << "the tip row stays";

    // A new controller on a new stack, this time with rows, so the panel seen above must not
    // appear on it.
    openExpired(kLists[1], QJsonArray{datingRecord(7, 2, 2), datingRecord(8, 1, 4)});
    ASSERT_TRUE(waitFor([&] { return expired->reachArr().size() == 2; }));
    settle();
    EXPECT_EQ(expired->view1(), nullptr);
    rwa::test::userClick(cellAt(0), QPoint(40, 40));
    settle();
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    // Row 0 is record 7, and the profile must open for its other member, 20000 + 7, under that
    // member's name.
    EXPECT_EQ(profile->ToMemberID, 20007);
    EXPECT_EQ(profile->title(), QStringLiteral("发起者7"));
    EXPECT_TRUE(profile->isDimss);
    EXPECT_EQ(profile->index, 0);
}
