// The call-time screen and the "我的" tab's verification items, against the service
// double's sample world: the stored choice in its comma form, the choice sent in its
// "%@ %@:%@" form, the unset columns, and the items 104 to 106.
#include "tests/support/AccountFixture.h"
#include "tests/support/ShownWidgets.h"

#include "features/account/AuthentiController.h"
#include "features/account/ManageViewController.h"
#include "features/common/RWAlretView.h"
#include "features/account/TimeOptViewController.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PickerView.h"
#include "tests/support/UserInput.h"

#include <QLabel>

using namespace rwa;
using namespace rwa::test;
using Members = rwa::dbl::SampleAccountMembers;

// Runs the call-time picker and the member tab as live screens against a service double, then
// checks the requests that arrived and what the screens show. A canned reply has to be set before
// the screen opens or the button is clicked, because the screen asks as soon as that happens. Time
// goes by the fixture's clock, so alerts and the turning of the picker wait for an explicit
// advance. The call-time tests go from opening the screen, through reading the columns, to
// committing. The member tab tests make that tab the root and come back to it between items.
class CallTimeTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // googletest calls just the most derived SetUp, so the base fixture's one has to be called
        // by hand, and before signIn.
        AccountFixture::SetUp();
        signIn(Members::kUnverifiedId);
    }
    TimeOptViewController* open()
    {
        auto* s = new TimeOptViewController();
        nav->pushViewController(s, false);
        settle();
        // The result is dropped, so a load that never reports shows up in the caller's
        // expectations and not here.
        waitFor([s] { return s->loaded(); });
        settle();
        return s;
    }
    // Reads the titles from left to right: weekday, hour, quarter. A column without a choice reads
    // "---", so a half-filled picker gives for instance 星期二, ---, ---.
    static QStringList chosen(TimeOptViewController* s)
    {
        QStringList out;
        for (int c = 0; c < 3; ++c) out << s->timeDate()->selectedTitle(c);
        return out;
    }
    // Null while no such alert is up; the tests poll on that and also use it to prove that none
    // appeared.
    Alert* notice() const { return shownAlert(window.get(), QStringLiteral("timeNotice")); }
};

TEST_F(CallTimeTest, TheColumnsHoldTheWeekdaysHoursAndQuarters)
{
    TimeOptViewController* s = open();
    EXPECT_EQ(s->weekdayArray().size(), 6);
    // The hours 10 to 22 are 13 entries, which with the entry at index 0 makes 14; so index 1 is
    // "10".
    EXPECT_EQ(s->timeArray().size(), 14);
    EXPECT_EQ(s->timeArray().value(1), QStringLiteral("10"));
    EXPECT_EQ(s->timeArray().last(), QStringLiteral("22"));
    EXPECT_EQ(s->portionArray(), (QStringList{"---", "00", "15", "30", "45"}));
    EXPECT_EQ(s->timeDate()->componentCount(), 3);
    // requests() and count() take the path without the "/v5" that primary.on() needs in front of
    // it.
    const dbl::Request r = requests("/Member/GetPlanTalkTimeSetting").at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.param("MemberID"), std::to_string(Members::kUnverifiedId));
}

TEST_F(CallTimeTest, TheStoredChoiceOpensThePickerAndGoesBackInTheSentForm)
{
    TimeOptViewController* s = open();
    EXPECT_EQ(chosen(s), (QStringList{QStringLiteral("星期三"), "19", "30"}));
    rwa::test::userClick(s->commitButton());
    ASSERT_TRUE(waitRequests("/Member/PlanTalkTimeSetting", 1));
    const dbl::Request r = requests("/Member/PlanTalkTimeSetting").at(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"MemberID", "PlanTalkTime"}));
    // The parts are joined by one blank and a colon: 星期三, 19 and 30 go out as one field.
    EXPECT_EQ(r.param("PlanTalkTime"), "星期三 19:30");
    waitFor([&] { return notice() != nullptr; }, 3000);
    Alert* a = notice();
    // The wait gives up quietly after its limit, so this has to stop the test before the pointer
    // is used.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->titleText(), QStringLiteral("温馨提示"));
    clock.advance(Alert::kPresentationMs); // the member taps once it has come up
    rwa::test::userClick(a->buttons().at(0));
    settle();
    EXPECT_EQ(nav->topViewController(), base);
}

// A part is looked up in its own column, and one that isn't there leaves that column alone unset:
// 星期六,19,30 gives ---, 19, 30. An empty first part is different: it leaves all three unset, though
// 19 and 30 would be found.
TEST_F(CallTimeTest, StoredValuesOutsideTheColumnsLeaveThemUnset)
{
    const struct {
        const char* name;
        // An empty body marks the failing server: the loop then answers {} with status 500.
        const char* body;
        QStringList columns;
    } cases[] = {
        {"Saturday", R"({"PlanTalkTime":"星期六,19,30"})", {"---", "19", "30"}},
        {"hour 9", R"({"PlanTalkTime":"星期一,09,15"})", {QStringLiteral("星期一"), "---", "15"}},
        {"minute 10", R"({"PlanTalkTime":"星期五,22,10"})", {QStringLiteral("星期五"), "22", "---"}},
        {"empty first part", R"({"PlanTalkTime":",19,30"})", {"---", "---", "---"}},
        {"empty", R"({"PlanTalkTime":""})", {"---", "---", "---"}},
        {"missing", R"({})", {"---", "---", "---"}},
        {"null", R"({"PlanTalkTime":null})", {"---", "---", "---"}},
        {"a number", R"({"PlanTalkTime":5})", {"---", "---", "---"}},
        {"only a weekday", R"({"PlanTalkTime":"星期二"})", {QStringLiteral("星期二"), "---", "---"}},
        {"HTTP 500", "", {"---", "---", "---"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before open(), which sends the load and waits for it.
        primary.on("GET", "/v5/Member/GetPlanTalkTimeSetting", *c.body ? dbl::Reply::json(c.body) : dbl::Reply::json("{}", 500));
        TimeOptViewController* s = open();
        EXPECT_EQ(chosen(s), c.columns);
        // Takes the screen off again, so the next case opens on the same stack as this one.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(CallTimeTest, ThePickerShowsWholeRowsBelowItsCaptionAndTakesAClickOnItsTopRow)
{
    TimeOptViewController* s = open();
    auto* caption = s->view()->findChild<QLabel*>(QStringLiteral("timeTip"));
    ASSERT_NE(caption, nullptr);
    // The geometry checks below compare rectangles in window coordinates, since caption, picker
    // and column viewports have different parents.
    PickerView* picker = s->timeDate();
    // The caption is on view where it stands; the picker starts below it.
    EXPECT_EQ(widgetUnder(caption), caption);
    const QRect captionRect = rectInWindow(caption);
    const QRect pickerRect = rectInWindow(picker);
    // QRect::bottom() is the last row inside the rectangle: a caption at 100 with a height of 20
    // ends at 119, and a picker that starts at 120 follows it directly.
    EXPECT_GE(pickerRect.top(), captionRect.bottom());
    for (int c = 0; c < picker->componentCount(); ++c) {
        SCOPED_TRACE(c);
        PickerColumn* column = picker->column(c);
        const QRect shown = rectInWindow(column->viewport());
        EXPECT_TRUE(pickerRect.contains(shown));
        // Every row on view is whole, and the chosen one lies in the middle.
        int topRow = -1;
        for (int row = 0; row < column->count(); ++row) {
            const QRect r = rectInWindow(column->viewport(), column->visualItemRect(column->item(row)));
            // Rows scrolled out of the viewport are passed over; one that touches it has to lie in
            // it entirely.
            if (!r.intersects(shown)) continue;
            EXPECT_TRUE(shown.contains(r)) << column->item(row)->text().toStdString() << " is cut";
            if (topRow < 0) topRow = row;
        }
        const QRect chosen = rectInWindow(column->viewport(), column->visualItemRect(column->item(column->selectedRow())));
        // Half a row is the tolerance: any further off, and a neighbouring row would be nearer the
        // middle.
        EXPECT_NEAR(chosen.center().y(), pickerRect.center().y(), PickerColumn::kRowHeight / 2);
        // Still -1 if no row was on view, and then there is no item to click below.
        ASSERT_GE(topRow, 0);
        // The member clicks the top row on view: the wheel turns to it.
        userClickAt(s->view(), rectInWindow(column->viewport(), column->visualItemRect(column->item(topRow))).center());
        // The wheel turns by the test clock; the extra step leaves room for the last one of the
        // turn.
        clock.advance(PickerColumn::kScrollDurationMs + PickerColumn::kScrollStepMs);
        EXPECT_EQ(column->selectedRow(), topRow);
    }
}

TEST_F(CallTimeTest, AnUnsetColumnStopsTheSubmission)
{
    // The stored value has no third part, so the quarter stays at "---" while the other two
    // columns have a value to take.
    primary.on("GET", "/v5/Member/GetPlanTalkTimeSetting", dbl::Reply::json(R"({"PlanTalkTime":"星期四,11"})"));
    TimeOptViewController* s = open();
    rwa::test::userClick(s->commitButton());
    settle();
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("请选择预约时间")});
    EXPECT_EQ(count("/Member/PlanTalkTimeSetting"), 0u);
}

TEST_F(CallTimeTest, ARefusedSaveStillShowsItsMessageAndLeaves)
{
    primary.on("POST", "/v5/Member/PlanTalkTimeSetting", dbl::Reply::json(R"({"Status":false,"Message":"该时段已约满"})"));
    TimeOptViewController* s = open();
    rwa::test::userClick(s->commitButton());
    ASSERT_TRUE(waitRequests("/Member/PlanTalkTimeSetting", 1));
    waitFor([&] { return notice() != nullptr; }, 3000);
    ASSERT_NE(notice(), nullptr);
    // The message is optional; a missing one becomes an empty string and fails the comparison.
    EXPECT_EQ(notice()->messageText().value_or(QString()), QStringLiteral("该时段已约满"));
    clock.advance(Alert::kPresentationMs); // the member taps once it has come up
    rwa::test::userClick(notice()->buttons().at(0));
    settle();
    EXPECT_EQ(nav->topViewController(), base);
}

TEST_F(CallTimeTest, AFailedSaveKeepsTheScreenAndTheChoice)
{
    primary.on("POST", "/v5/Member/PlanTalkTimeSetting", dbl::Reply::json("{}", 500));
    TimeOptViewController* s = open();
    rwa::test::userClick(s->commitButton());
    ASSERT_TRUE(waitRequests("/Member/PlanTalkTimeSetting", 1));
    EXPECT_EQ(nav->topViewController(), s);
    EXPECT_EQ(chosen(s), (QStringList{QStringLiteral("星期三"), "19", "30"}));
    // With no notice there is nothing to tap that would close the screen, so the member can commit
    // again.
    EXPECT_EQ(notice(), nullptr);
}

// ---- the "我的" tab's items ------------------------------------------------------------------

class MineItemsTest : public AccountFixture {
protected:
    MineViewController* openMine()
    {
        auto* mine = new MineViewController();
        // Replaces the whole stack, so this screen becomes the root and
        // popToRootViewControllerAnimated() leads back to it.
        nav->setViewControllers({mine}, false);
        settle();
        // EXPECT and not ASSERT: googletest's ASSERT macros return without a value, which a method
        // with a result can't do.
        EXPECT_TRUE(waitRequests("/Member/GetMyInfo", 1));
        waitFor([mine] { return mine->ownDataLoaded(); });
        return mine;
    }
    RWAlretView* popup() const
    {
        for (RWAlretView* p : window->findChildren<RWAlretView*>())
            if (p->parentWidget()) return p;
        return nullptr;
    }
};

TEST_F(MineItemsTest, ItemsOpenIdentitySettingsAndThePhoneCheck)
{
    signIn(Members::kUnverifiedId);
    MineViewController* mine = openMine();
    const dbl::Request info = requests("/Member/GetMyInfo").at(0);
    EXPECT_EQ(info.method, "GET");
    EXPECT_EQ(mine->tell(), QString::fromLatin1(Members::kServicePhone));

    rwa::test::userClick(mine->headerItem(MineViewController::kIdentityItemTag));
    settle();
    EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("AuthentiController"));
    // Back to the root, so that the header is on view again for the next click.
    nav->popToRootViewControllerAnimated(false);
    settle();

    rwa::test::userClick(mine->headerItem(MineViewController::kSettingsItemTag));
    settle();
    auto* set = qobject_cast<SetViewController*>(nav->topViewController());
    ASSERT_NE(set, nullptr);
    set->didSelectRow(*set->tableView(), IndexPath{0, 0});
    settle();
    EXPECT_NE(qobject_cast<ManageViewController*>(nav->topViewController()), nullptr);
    nav->popToRootViewControllerAnimated(false);
    settle();

    const struct {
        const char* status;
        const char* mobile;
        qint64 type;
    } cases[] = {{"1", "138******88", RWAlretView::PhoneVerified},
                 {"0", "138******88", RWAlretView::CallService},
                 {"0", "", RWAlretView::BindPhone}};
    // The status is looked at first, then the number: "1" gives PhoneVerified, "0" with a number
    // CallService, "0" without one BindPhone. The state is changed after the screen has loaded, so
    // the popup has to go by the values at the click.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        AppState::shared()->PhoneVerifyStatus = QString::fromLatin1(c.status);
        AppState::shared()->mobile = QString::fromLatin1(c.mobile);
        rwa::test::userClick(mine->headerItem(MineViewController::kPhoneItemTag));
        settle();
        RWAlretView* p = popup();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, c.type);
        EXPECT_EQ(p->tell, c.type == RWAlretView::PhoneVerified ? QString() : QString::fromLatin1(Members::kServicePhone));
        // popup() returns the first one it finds, so this one must be gone before the next case
        // looks.
        p->dismiss();
        settle();
    }
}

TEST_F(MineItemsTest, TheAlbumScreenClearsItsHandOverFlagOnBack)
{
    // Set by hand so that going back has something to clear; AppState is shared, not owned by the
    // screen.
    AppState::shared()->toiuxiangBool = true;
    auto* album = new ChangeImageController();
    nav->pushViewController(album, false);
    settle();
    album->goBackAction();
    settle();
    EXPECT_FALSE(AppState::shared()->toiuxiangBool);
    EXPECT_EQ(nav->topViewController(), base);
}
