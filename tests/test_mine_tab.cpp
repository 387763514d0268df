// The "我的" tab against the service double's "我的" area: the summary request, the
// header with the photo's review state, the shortcuts with their marks, the menu's
// detail texts and new-content marks, reloads, the stretching header and bad replies.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownWidgets.h"

#include "features/common/ImageBrowserController.h"
#include "features/profile/ChImageCell.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/ConcealViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/WrappedLabel.h"
#include "features/profile/MyViewController.h"
#include "features/dating/RestaurantViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/WebLinkHandOff.h"
#include "platform/core/Bundle.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/WebView.h"
#include "servicedouble/SamplePhotos.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace rwa;
using namespace rwa::test;

namespace {

// Stands in for the activities list: it clears the flag as the list does.
class ActivitiesStandIn : public ViewController {
public:
    // Cleared on construction, as the list is made. If the flag stayed set, the tab would find it
    // again on coming back and open the list a second time.
    ActivitiesStandIn() { AppState::shared()->activitiChange = false; }
};

// Wraps the given members in a successful reply. They follow the fixed ones after a comma, so
// fields must hold at least one member, without braces: "PhotoApproveStatus":3 becomes the last
// entry of "MyInfo".
std::string summary(const std::string& fields)
{
    return R"({"Status":true,"MyInfo":{"MainPhoto":"/photos/me_1.png","displayName":"测试会员","MemberID":"10000",)"
           R"("csTelephone":"4008123456","ShareUrl":"https://www.rwadating.com/app",)"
           + fields + "}}";
}

} // namespace

// Runs the tab against the service double and reads the result from its widgets, the navigation
// stack and the shared state. A test first prepares the world, a scripted reply or AppState, then
// calls open(), which shows a new tab and waits for its summary. row(), markOn() and shownMarks()
// read the menu and the header afterwards, and openAlbum() goes on into the photos. Preparation
// has to come before open(), because the tab takes up later changes only when a notification, a
// return or a redraw makes it.
class MineTabTest : public MineFixture {
protected:
    // Each call makes a new tab the only screen on the stack, so it loads the summary again, and
    // pointers from an earlier call must not be used any more. The wait's result is not checked: a
    // tab that never loads shows up in the caller's own checks.
    MineViewController* open()
    {
        auto* m = new MineViewController();
        nav->setViewControllers({m}, false);
        settle();
        waitFor([m] { return m->ownDataLoaded(); });
        waitIdle();
        return m;
    }
    // The album, opened by a click on the header's picture, with its photos shown.
    ChangeImageController* openAlbum(MineViewController* m)
    {
        userClick(m->avatarView());
        settle();
        auto* album = qobject_cast<ChangeImageController*>(nav->topViewController());
        // The album is tested first, so the wait never runs on a null pointer. More than two items
        // means that the tiles 0 and 1, which the tests click, are there. On failure the caller
        // gets nullptr and has to assert on it.
        if (!album || !waitFor([album] { return album->collectionview()->numberOfItems() > 2; })) return nullptr;
        waitIdle();
        return album;
    }
    // A script stays for the path until another replaces it, so cases that need the double's own
    // answer have to run before the first scripted one.
    void script(const std::string& body) { primary.on("GET", "/v5/Member/GetMyInfo", dbl::Reply::json(body)); }
    // A menu row's cell, scrolled into view.
    MineTableViewCell* row(MineViewController* m, int section, int r)
    {
        // The cell is asked for only after the scroll has been laid out, as a row out of view may
        // have none. The scroll moves the table's offset, which matters to a test that also looks
        // at the header or the bar.
        m->tableview()->scrollToRow(IndexPath{section, r}, TableView::ScrollPosition::Middle, false);
        settle(3);
        return m->menuCell(section, r);
    }
    bool markOn(MineViewController* m, int section, int r)
    {
        MineTableViewCell* c = row(m, section, r);
        // A row without a cell counts as unmarked.
        return c && c->redLabel->isVisibleTo(c);
    }
    // The names come in the fixed order of this list, whatever the reply's order, so expectations
    // have to keep it too: "PtotoStatus" before "PhoneVerifyStatus".
    static QStringList shownMarks(MineViewController* m)
    {
        QStringList out;
        for (QLabel* mark : {m->headerCell()->MemberProfileStatus, m->headerCell()->PtotoStatus, m->headerCell()->MateStatus,
                             m->headerCell()->IDCardStatus, m->headerCell()->PhoneVerifyStatus})
            if (mark->isVisibleTo(m->headerCell())) out << mark->objectName();
        return out;
    }
};

TEST_F(MineTabTest, TheSummaryFillsTheHeaderShortcutsAndMenu)
{
    // Kept for the title of the latest activity, which the menu's text is compared with below.
    const dbl::MineSummary s = dbl::mineSummary(*world, me);
    ASSERT_TRUE(dbl::setSampleCoverReview(*world, me, 0)); // the cover waits for its review
    // The invitations left are read from the shared state and not from this reply, so they are set
    // by hand.
    AppState::shared()->MatchmakerCount = 2;
    MineViewController* m = open();

    const dbl::Request r = last("/Member/GetMyInfo");
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(keysOf(r.query), (std::set<std::string>{"MemberID", "ClientType"}));
    EXPECT_EQ(r.param("MemberID"), std::to_string(me));
    EXPECT_EQ(r.param("ClientType"), "ios");

    EXPECT_EQ(m->messageLabel()->text(), qs(dbl::sampleAccount().displayName));
    EXPECT_EQ(m->memberIDLabel()->text(), QStringLiteral("ID：%1").arg(me));
    EXPECT_EQ(m->judeLabel()->text(), QStringLiteral("未审核"));
    EXPECT_EQ(m->tell(), QString::fromLatin1(dbl::SampleAccountMembers::kServicePhone));
    // The percentage is taken from the reply the tab keeps, so the test depends on no fixed
    // number, only on there being one and on its place in the text.
    const QString finish = m->dict().value(QStringLiteral("finish")).toString();
    EXPECT_FALSE(finish.isEmpty());
    EXPECT_EQ(m->headerCell()->fileModify->text(), QStringLiteral("档案修改 %1％").arg(finish));
    // The seeded member leaves two detail fields open: only the profile mark shows.
    EXPECT_EQ(shownMarks(m), QStringList{QStringLiteral("MemberProfileStatus")});
    EXPECT_EQ(row(m, 1, 0)->text->text(), QStringLiteral("专员邀约次数剩2次"));
    EXPECT_EQ(row(m, 2, 0)->text->text(), QStringLiteral("“%1” 火热报名中").arg(qs(s.latestActivities)));
    EXPECT_EQ(row(m, 3, 3)->title->text(), QStringLiteral("隐私设定"));
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, MineViewController::kScreenCode);
}

// Just the values 0 and 2 bring a word and a badge. 1 is approved and shows neither, and so does a
// value the tab does not know, such as 3.
TEST_F(MineTabTest, ThePhotosReviewStateShowsOnTheHeader)
{
    // The service reports the review of the album's cover; a state it never sends (3,
    // any other value) is scripted, last, since the script stays for the path.
    const struct {
        const char* name;
        int cover;              // the cover's review in the album; -1: the sample's own cover
        const char* scriptedAs; // a scripted "PhotoApproveStatus" instead, or null
        const char* label;
        bool badge;
    } cases[] = {
        {"the sample's own cover, approved", -1, nullptr, "", false},
        {"a cover waiting for review", 0, nullptr, "未审核", true},
        {"a rejected cover", 2, nullptr, "未通过", true},
        {"an approved cover", 1, nullptr, "", false},
        {"any other value", -1, "3", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with -1 leaves the cover as it is, so the sample's own cover has to come first,
        // before another case has set a review.
        if (c.cover >= 0) ASSERT_TRUE(dbl::setSampleCoverReview(*world, me, c.cover));
        if (c.scriptedAs) script(summary(std::string(R"("PhotoApproveStatus":)") + c.scriptedAs));
        MineViewController* m = open();
        // Three sources for the expected number: the scripted one if there is one, else 1 for the
        // sample's approved cover, else the review just set. The scripted "3" must arrive as 3 and
        // still give no label.
        EXPECT_EQ(m->dict().value(QStringLiteral("PhotoApproveStatus")).toInt(), c.scriptedAs  ? QByteArray(c.scriptedAs).toInt()
                                                                                 : c.cover < 0 ? 1
                                                                                               : c.cover);
        EXPECT_EQ(m->judeLabel()->text(), QString::fromUtf8(c.label));
        // The badge is the view's image, so a null image means no badge.
        EXPECT_EQ(!m->headJudeView()->image().isNull(), c.badge);
    }
}

// Goes the member's whole way, from the tab to the album, the viewer and back, on one and the same
// tab. open() is not called again, so the header has to catch up by itself.
TEST_F(MineTabTest, TheHeadersReviewStateFollowsTheCoverChosenInTheAlbum)
{
    // The cover waits for its review (e.g. a new main photo): the header says so.
    ASSERT_TRUE(dbl::setSampleCoverReview(*world, me, 0));
    MineViewController* m = open();
    EXPECT_EQ(m->judeLabel()->text(), QStringLiteral("未审核"));

    // Through the album the member makes an approved photo the cover.
    ChangeImageController* album = openAlbum(m);
    ASSERT_NE(album, nullptr);
    ASSERT_NE(albumTile(album, 0), nullptr);
    EXPECT_EQ(albumTile(album, 0)->title->text(), QStringLiteral("未处理"));
    // A copy, because the album's model changes while the cover is set; its photo is compared with
    // the header's at the end.
    const PhotoModel chosen = album->chimaModel().commonPhotoList.at(1);
    // The end of the test expects no review mark, which holds only if the photo chosen here is
    // already approved.
    ASSERT_EQ(chosen.ApproveStatus(), PhotoModel::kApproved);
    ASSERT_NE(albumTile(album, 1), nullptr);
    userClick(albumTile(album, 1));
    settle();
    auto* viewer = qobject_cast<ImageBrowserController*>(nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->coverbutton, nullptr);
    ASSERT_TRUE(viewer->coverbutton->isVisible());
    // Counted before the click, so that waiting for loads + 1 further down is met by the reload
    // the change causes and not by the tab's first load.
    const size_t loads = count("/Member/GetMyInfo");
    userClick(viewer->coverbutton);
    ASSERT_TRUE(waitRequests("/Personal/SetCoverPicture", 1));
    // The request being sent is not yet the change: the tile's title is right only once the model
    // names the second photo as the main one. value(1) returns an empty photo if the list is short
    // for a moment, where at(1) would not allow it.
    ASSERT_TRUE(
        waitFor([album] { return album->chimaModel().mainPhotoID() == album->chimaModel().commonPhotoList.value(1).ID(); }));
    waitIdle();
    EXPECT_EQ(albumTile(album, 1)->title->text(), QStringLiteral("已设为封面"));

    // Back on the tab, reloaded by the change: the approved cover carries no review mark.
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(waitRequests("/Member/GetMyInfo", loads + 1));
    waitIdle();
    EXPECT_EQ(m->dict().value(QStringLiteral("MainPhoto")).toString(), chosen.photo());
    EXPECT_EQ(m->dict().value(QStringLiteral("PhotoApproveStatus")).toInt(), 1);
    EXPECT_EQ(m->judeLabel()->text(), QString());
    // An empty text alone could leave an empty label lying on the photo, so the label must be
    // hidden as well.
    EXPECT_FALSE(m->judeLabel()->isVisibleTo(m->headJudeView()));
    EXPECT_TRUE(m->headJudeView()->image().isNull());
}

// Draws the same header twice, under review and approved, and compares the two pictures point by
// point. What differs between them is the mark.
TEST_F(MineTabTest, TheReviewMarkLiesOnTheLowerPhotoAndNothingOfItOutsideTheCircle)
{
    // The header as drawn with the photo under review and with it approved (no mark).
    const auto header = [this](int status, QRect* avatar) {
        // EXPECT and not ASSERT, since this lambda returns a picture and an ASSERT needs a void
        // function.
        EXPECT_TRUE(dbl::setSampleCoverReview(*world, me, status));
        MineViewController* m = open();
        clock.advance(1000);
        // The photo is in (downloaded and decoded on a worker, however busy the machine).
        const QImage placeholder = Bundle::image(QStringLiteral("noavatar_middle.png")).toImage();
        // Two bundled pictures can stand in the photo's place before it has arrived. A picture
        // that is neither null nor one of these two is the downloaded photo.
        const QImage first = Bundle::image(QStringLiteral("mine.png")).toImage();
        EXPECT_TRUE(waitFor([m, &placeholder, &first] {
            const QImage shown = m->avatarView()->image().toImage();
            return !shown.isNull() && shown != placeholder && shown != first;
        }));
        settle(3);
        // The photo's square is mapped into the table, the widget grabbed below, so that later
        // points can be given relative to the photo.
        const QWidget* all = m->headAllView();
        *avatar = QRect(all->mapTo(m->tableview(), QPoint(0, 0)), all->size());
        // The review view has the photo's size but starts 12 lower; the same 12 returns in the row
        // computed for the word.
        EXPECT_EQ(frameOf(m->headJudeView()).topLeft(), QPointF(0, 12));
        EXPECT_EQ(frameOf(m->headJudeView()).size(), QSizeF(all->width(), all->height()));
        return m->tableview()->grab().toImage();
    };
    QRect avatar;
    const QImage marked = header(0, &avatar);
    // Writes avatar a second time, and this value serves both pictures, so the photo has to lie in
    // the same place in each.
    const QImage plain = header(1, &avatar);
    const double side = avatar.width();
    const auto pixel = [&avatar](const QImage& img, QPointF at) {
        // Points are in logical units and the grab is in device pixels: at a ratio of 2 the point
        // (10, 20) is read at (20, 40).
        return img.pixelColor((QPointF(avatar.topLeft()) + at).toPoint() * img.devicePixelRatio());
    };
    // Beside the circle the header's picture shows as it is, on the word's row too.
    const double row = 12 + side - Application::mainScreenSize().height() / 17.5526 + 10;
    // One unit in from the left and the right edge of the photo's square, which the circle does
    // not reach at this height.
    for (const double x : {1.0, side - 1}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel(marked, {x, row}), pixel(plain, {x, row}));
    }
    // Inside the circle the band darkens the photo evenly: as much beside the word as
    // below it (the word brings no band of its own).
    const auto darkening = [&](QPointF at) {
        // The marked lightness divided by the plain one: 1 means untouched, and 60 over 120 gives
        // 0.5. max() keeps a black pixel from causing a division by zero.
        return double(pixel(marked, at).lightness()) / std::max(1, pixel(plain, at).lightness());
    };
    // At 0.14 of the width the point lies to the left of the word, on its row; the next one, at
    // 0.97 of the height, lies under it near the lowest part of the circle.
    const double besideWord = darkening({side * 0.14, row});
    const double belowWord = darkening({side * 0.5, side * 0.97});
    // Shows first that there is a band at all. Without this, two untouched points, both at 1,
    // would pass the comparison that follows.
    EXPECT_LT(belowWord, 0.8);
    EXPECT_NEAR(besideWord, belowWord, 0.08);
    // Above the band the photo shows as it is.
    EXPECT_EQ(pixel(marked, {side / 2, side * 0.3}), pixel(plain, {side / 2, side * 0.3}));
}

// A part counts as complete only when the reply says true. The last case sends a single null and
// leaves the other four out, and still gets the five marks. In the table the criteria flag is true
// just where "MateStatus" is not.
TEST_F(MineTabTest, EachIncompletePartShowsItsMarkAndTheCriteriaFlagFollows)
{
    const struct {
        const char* fields;
        QStringList marks;
        bool criteriaFlag;
    } cases[] = {
        {R"("MemberProfileStatus":true,"PtotoStatus":true,"MateStatus":true,"IDCardStatus":true,"PhoneVerifyStatus":true)",
         {},
         false},
        {R"("MemberProfileStatus":true,"PtotoStatus":false,"MateStatus":true,"IDCardStatus":true,"PhoneVerifyStatus":false)",
         {"PtotoStatus", "PhoneVerifyStatus"},
         false},
        {R"("MemberProfileStatus":true,"PtotoStatus":true,"MateStatus":false,"IDCardStatus":false,"PhoneVerifyStatus":true)",
         {"MateStatus", "IDCardStatus"},
         true},
        {R"("MemberProfileStatus":null)",
         {"MemberProfileStatus", "PtotoStatus", "MateStatus", "IDCardStatus", "PhoneVerifyStatus"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // The flag is shared state: the true left by the third case would otherwise let the fourth
        // pass without the tab setting it.
        AppState::shared()->zeOutiaojianbool = false;
        script(summary(c.fields));
        MineViewController* m = open();
        EXPECT_EQ(shownMarks(m), c.marks);
        EXPECT_EQ(AppState::shared()->zeOutiaojianbool, c.criteriaFlag);
    }
}

// A count below zero reads as none left: -1 gives the same text as 0.
TEST_F(MineTabTest, TheAccountRowTellsTheAgentInvitationsLeft)
{
    MineViewController* m = open();
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {{-1, "专员邀约次数剩0次"}, {0, "专员邀约次数剩0次"}, {3, "专员邀约次数剩3次"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Changed while the tab is open; nothing on the screen moves until the notification below
        // makes the menu read the count again.
        AppState::shared()->MatchmakerCount = c.count;
        // An agent invitation was used elsewhere: the menu is redrawn, nothing is loaded.
        const size_t before = count("/Member/GetMyInfo");
        NotificationCenter::defaultCenter().post(QStringLiteral("passNextCallView"));
        settle();
        EXPECT_EQ(row(m, 1, 0)->text->text(), QString::fromUtf8(c.text));
        // The number of loads must be the one taken before the notification, which tells a redraw
        // from a reload.
        EXPECT_EQ(count("/Member/GetMyInfo"), before);
    }
}

// "passCallView" loads the summary again, unlike "passNextCallView" in the test above, which only
// redraws the menu.
TEST_F(MineTabTest, OwnDataChangedReloadsTheSummary)
{
    MineViewController* m = open();
    EXPECT_EQ(m->messageLabel()->text(), qs(dbl::sampleAccount().displayName));
    // Changed in the service's data alone, so the tab goes on showing the old name until it asks
    // again.
    world->accounts().update(me, [](dbl::SampleAccountRecord& a) { a.displayName = "新名字"; });
    NotificationCenter::defaultCenter().post(QStringLiteral("passCallView"));
    // Two in all: the load by open() and the one the notification causes.
    ASSERT_TRUE(waitRequests("/Member/GetMyInfo", 2));
    EXPECT_EQ(m->messageLabel()->text(), QStringLiteral("新名字"));
}

// The reply's id is held against the stored one, and nothing stored counts as 0. So an id of 0
// brings no mark with nothing stored, 5 brings one, and a stored 5 silences it whether it was kept
// as a number or as text.
TEST_F(MineTabTest, NewContentMarksFollowTheLastOpenedIds)
{
    // The restaurants row (section 3, row 1) under "RestaurantID".
    const IndexPath restaurants{3, 1};
    const struct {
        const char* name;
        QVariant stored;
        long long reply;
        bool mark;
    } cases[] = {{"none stored, id 0", QVariant(), 0, false},
                 {"none stored, id 5", QVariant(), 5, true},
                 {"stored 0, id 5", QVariant(0), 5, true},
                 {"stored 5, id 5", QVariant(5), 5, false},
                 {"stored as text", QVariant(QStringLiteral("5")), 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The invalid QVariant of the first two cases means that nothing is stored.
        UserDefaults::standard().setObject(QStringLiteral("RestaurantID"), c.stored);
        dbl::MineSummary s = dbl::mineSummary(*world, me);
        s.ids.restaurant = c.reply;
        dbl::setMineSummary(*world, me, s);
        MineViewController* m = open();
        EXPECT_EQ(markOn(m, 3, 1), c.mark);
    }

    // Opening the row stores the reply's id and the mark goes; a log-out brings it back.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("RestaurantID"));
    // The double still answers with the id 5 set by the last case, so with nothing stored the mark
    // is there to begin with.
    MineViewController* m = open();
    ASSERT_TRUE(markOn(m, 3, 1));
    tapRow(m->tableview(), restaurants);
    ASSERT_NE(qobject_cast<RestaurantViewController*>(nav->topViewController()), nullptr);
    EXPECT_EQ(nav->topViewController()->title(), QStringLiteral("餐厅展示")) << "its loading gives it its own title";
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("RestaurantID")).toLongLong(), 5);
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 约会餐厅展示")));
    nav->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(markOn(m, 3, 1));
    CKHttpCommunicate::clearStoredSession();
    // The stored id went with the session, and redrawing the rows is enough to bring the mark
    // back: the tab still holds the reply with the 5, so no request is needed.
    m->tableview()->reloadData();
    EXPECT_TRUE(markOn(m, 3, 1));
}

// The tap's turn pushes the restaurants and lays out nothing of the menu beneath it:
// the menu's rows (the mark going) are laid out again in the next turn.
TEST_F(MineTabTest, OpeningARowLeavesTheMenuUnderItToTheNextTurn)
{
    // With nothing stored, the sample's own id, 5, gives the row its mark.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("RestaurantID"));
    MineViewController* m = open();
    ASSERT_TRUE(markOn(m, 3, 1));
    // Kept to be compared after the click: the same pointer again means that the row was not built
    // anew in between.
    MineTableViewCell* cell = m->menuCell(3, 1);
    ASSERT_NE(cell, nullptr);
    // No settle() after the click, since the checks below have to see the state within the tap's
    // own turn.
    userClick(cell);
    ASSERT_NE(qobject_cast<RestaurantViewController*>(nav->topViewController()), nullptr);
    // The id is stored at once although the mark still shows; only the drawing is put off.
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("RestaurantID")).toLongLong(), 5);
    EXPECT_EQ(m->menuCell(3, 1), cell);
    EXPECT_TRUE(cell->redLabel->isVisibleTo(cell)) << "the menu was laid out again in the tap's turn";
    // Runs what was put off to the next turn, here the new layout of the menu, so the mark is gone
    // when the tab comes back.
    clock.flush();
    nav->popToRootViewControllerAnimated(false);
    EXPECT_FALSE(markOn(m, 3, 1));
}

TEST_F(MineTabTest, RowsOpenTheirScreensByClassName)
{
    MineViewController* m = open();
    tapRow(m->tableview(), IndexPath{1, 0});
    auto* account = qobject_cast<MyViewController*>(nav->topViewController());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->title(), QStringLiteral("账户情况"));
    // The menu has to be on top again before the next row can be tapped.
    nav->popToRootViewControllerAnimated(false);
    settle();

    tapRow(m->tableview(), IndexPath{3, 3});
    EXPECT_NE(qobject_cast<ConcealViewController*>(nav->topViewController()), nullptr);
    nav->popToRootViewControllerAnimated(false);
    settle();

    tapRow(m->tableview(), IndexPath{5, 0});
    auto* feedback = qobject_cast<IntroduceViewController*>(nav->topViewController());
    ASSERT_NE(feedback, nullptr);
    // The feedback row opens the introduction's class in another role, told by this flag, so the
    // class alone would not show that the right page came up.
    EXPECT_TRUE(feedback->isUseridea);
    EXPECT_EQ(feedback->title(), QStringLiteral("用户意见"));
    nav->popToRootViewControllerAnimated(false);
    settle();

    tapRow(m->tableview(), IndexPath{5, 1});
    // The meta-object gives the name with its namespace, whereas className() in the shortcuts test
    // gives the bare name.
    EXPECT_EQ(nav->topViewController()->metaObject()->className(), std::string("rwa::AskAnswerViewController"));
    EXPECT_EQ(nav->topViewController()->title(), QStringLiteral("问与答"));
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 问与答")));
    nav->popToRootViewControllerAnimated(false);
    settle();

    tapRow(m->tableview(), IndexPath{2, 0});
    EXPECT_EQ(nav->topViewController()->metaObject()->className(), std::string("rwa::ActivityViewController"));
    EXPECT_EQ(nav->topViewController()->title(), QStringLiteral("珂维活动"));
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 珂维活动")));
}

// A link followed out of one of the app's pages that no program takes is told as the
// app's own links are: the address shown, to copy.
TEST_F(MineTabTest, APagesLinkNoProgramTakesIsOfferedToCopy)
{
    open();
    const WebView::UndeliveredLink& told = WebView::undeliveredLinkHandler();
    ASSERT_TRUE(told) << "the app sets what a page's undelivered link does";
    const QString link = QStringLiteral("https://other.example.org/story");
    // Emptied first, so an address found there at the end can have come only from the copy button.
    QGuiApplication::clipboard()->clear();
    // Calls the handler directly, in the place of a page whose link found no program.
    told(QUrl(link));
    clock.advance(1000); // the alert's way in
    settle(3);
    Alert* unreachable = shownAlert(window.get(), QStringLiteral("webLinkUnreachable"));
    ASSERT_NE(unreachable, nullptr);
    EXPECT_TRUE(unreachable->messageLabel()->toPlainText().contains(link));
    userClick(shownButton(unreachable, WebLinkHandOff::copyTitle()));
    clock.advance(1000);
    settle(3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
}

TEST_F(MineTabTest, RatingHandsOnlyAWebAddressToTheSystemAndTellsTheOutcome)
{
    // Taken: the system opened the page. Invalid: the text is no web address, so nothing is handed
    // over and a toast says so. NoProgram: the address was handed over but nothing took it, so an
    // alert offers it for copying.
    enum Outcome { Taken, Invalid, NoProgram };
    const struct {
        const char* link;
        // What the desktop answers. It is true in the invalid cases, so there the refusal comes
        // from the address alone.
        bool desktopTakes;
        Outcome outcome;
    } cases[] = {{"https://www.rwadating.com/app", true, Taken},
                 {"http://www.rwadating.com/app?from=mine", true, Taken},
                 {"https://www.rwadating.com/app", false, NoProgram},
                 {"tel:4008123456", true, Invalid},
                 {"javascript:alert(1)", true, Invalid},
                 {"www.rwadating.com/app", true, Invalid},
                 {"https:///no-host", true, Invalid},
                 {"", true, Invalid}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.link << (c.desktopTakes ? "" : " (no program)"));
        // The checks below count opened addresses and look for toasts, so what the case before
        // left must go.
        urls.clear();
        urls.setDesktopTakes(c.desktopTakes);
        clearToasts();
        QGuiApplication::clipboard()->clear();
        // The link is put between the quotes as it is, so it must not hold a character that JSON
        // would need escaped.
        script(R"({"Status":true,"MyInfo":{"ShareUrl":")" + std::string(c.link) + R"("}})");
        MineViewController* m = open();
        tapRow(m->tableview(), IndexPath{5, 2});
        clock.advance(1000); // the alert's way in
        settle(3);
        const QString link = QString::fromUtf8(c.link);
        // NoProgram counts as 1 like Taken: the address did go to the system, it only found no
        // taker.
        EXPECT_EQ(urls.opened().size(), c.outcome == Invalid ? 0 : 1);
        // A failed EXPECT does not stop the test, so at(0) is guarded against an empty list.
        if (c.outcome != Invalid && !urls.opened().isEmpty()) EXPECT_EQ(urls.opened().at(0).toString(), link);
        EXPECT_EQ(hasToast(QStringLiteral("评分地址无效")), c.outcome == Invalid);
        Alert* unreachable = shownAlert(window.get(), QStringLiteral("webLinkUnreachable"));
        ASSERT_EQ(unreachable != nullptr, c.outcome == NoProgram) << "the member is told when nothing opens the page";
        // The other outcomes end here; what follows is about the alert and its copy button.
        if (!unreachable) continue;
        EXPECT_TRUE(unreachable->messageLabel()->toPlainText().contains(link));
        userClick(shownButton(unreachable, WebLinkHandOff::copyTitle()));
        clock.advance(1000);
        settle(3);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
        EXPECT_FALSE(shownAlert(window.get(), QStringLiteral("webLinkUnreachable")));
    }
    urls.setDesktopTakes(true);
}

// Finds each shortcut by its tag and judges it by the class name of the screen on top. The way
// back to the root after each case puts the header in reach again for the next click.
TEST_F(MineTabTest, ShortcutsOpenTheirScreens)
{
    MineViewController* m = open();
    const struct {
        int tag;
        const char* screen;
    } cases[] = {{101, "FilesViewController"},
                 {102, "ChangeImageController"},
                 {103, "RequirementViewController"},
                 {104, "AuthentiController"},
                 {106, "SetViewController"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        userClick(m->headerItem(c.tag));
        settle();
        EXPECT_EQ(nav->topViewController()->className(), QString::fromLatin1(c.screen));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // The small picture of the cell opens the album too.
    userClick(m->headerCell()->headerImage);
    settle();
    EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("ChangeImageController"));
}

// This is the large picture, another widget than the cell's small one clicked in the test above.
TEST_F(MineTabTest, TheHeaderPhotoOpensTheAlbum)
{
    MineViewController* m = open();
    settle();
    userClick(m->avatarView());
    settle();
    EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("ChangeImageController"));
}

TEST_F(MineTabTest, TheHeaderFollowsTheAlbumsCoverAfterTheCoverIsDeleted)
{
    MineViewController* m = open();
    const QString before = m->dict().value(QStringLiteral("MainPhoto")).toString();
    ASSERT_FALSE(before.isEmpty());
    ChangeImageController* album = openAlbum(m);
    ASSERT_NE(album, nullptr);
    // The member deletes the cover: the first tile.
    ChImageCell* cover = albumTile(album, 0);
    ASSERT_NE(cover, nullptr);
    // Taken before the click, so the wait asks for one more than went out earlier.
    const size_t deletes = count("/Personal/DeleteMobilePhoto");
    userClick(cover->delete1);
    ASSERT_TRUE(waitRequests("/Personal/DeleteMobilePhoto", deletes + 1));
    waitIdle();
    nav->popViewControllerAnimated(false);
    settle();
    // Coming back can start a load of its own, which has to end before the dictionary is read.
    waitIdle();
    // The header shows the cover the service holds now, not the deleted one.
    const QString after = m->dict().value(QStringLiteral("MainPhoto")).toString();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, QString::fromStdString(world->accounts().byId(me)->mainPhoto));
    // The tab's reply, the service's account and the shared state all have to name the same photo.
    EXPECT_EQ(after, AppState::shared()->Photo1);
}

// A negative offset is a pull beyond the top. The picture grows by the pull, keeps its proportions
// and stays centred: with W = 400, H0 = 200 and a pull of 100 it is 300 high and 600 wide and
// starts at x = -100.
TEST_F(MineTabTest, PullingTheHeaderStretchesItsPictureAndScrollingFadesTheBar)
{
    MineViewController* m = open();
    const double W = Application::mainScreenSize().width();
    const double H0 = m->headBackView()->height();
    m->tableview()->setContentOffset(QPointF(0, -100));
    settle(3);
    const QRectF f = frameOf(m->headImageView());
    EXPECT_DOUBLE_EQ(f.height(), H0 + 100);
    EXPECT_NEAR(f.width(), W * (H0 + 100) / H0, 0.5);
    EXPECT_NEAR(f.x(), -(f.width() - W) / 2, 0.5);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    // What the member sees in the room the pull opens above the header: the picture, not
    // a blank band. Each point of the band shows the picture's own pixel there.
    const QImage shown = m->tableview()->grab().toImage();
    // Grabbed by itself too, so that a point of the table can be compared with the picture's own
    // pixel.
    const QImage picture = m->headImageView()->grab().toImage();
    const QPoint pictureOrigin = m->headImageView()->mapTo(m->tableview(), QPoint(0, 0));
    // The picture must begin at or above the table's upper edge; otherwise a part of the band
    // would lie outside it and have no pixel to compare.
    ASSERT_LE(pictureOrigin.y(), 0);
    // The three heights, 3, 50 and 97, lie within the 100 that the pull has opened: near its top,
    // halfway and just before its end.
    for (const QPoint at : {QPoint(int(W / 2), 3), QPoint(20, 50), QPoint(int(W) - 20, 97)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        const QColor seen = shown.pixelColor(at * shown.devicePixelRatio());
        const QColor own = picture.pixelColor((at - pictureOrigin) * picture.devicePixelRatio());
        // Three levels a channel may differ, as the two grabs can round the scaled picture
        // differently.
        EXPECT_NEAR(seen.red(), own.red(), 3);
        EXPECT_NEAR(seen.green(), own.green(), 3);
        EXPECT_NEAR(seen.blue(), own.blue(), 3);
    }

    m->tableview()->setContentOffset(QPointF(0, 400));
    settle(3);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->navigationBar()->title(), QStringLiteral("我的"));
    // Scrolling the other way does not shrink the picture: it is back at its resting size.
    EXPECT_EQ(frameOf(m->headImageView()).size(), QSizeF(W, H0));

    m->tableview()->setContentOffset(QPointF(0, 0));
    settle(3);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

// Thanked for feedback, the member is back on the tab with the bar as its scroll has it:
// shown with its title far down the menu, hidden at the header.
TEST_F(MineTabTest, BackFromFeedbackTheBarFollowsTheScroll)
{
    MineViewController* m = open();
    for (const double offset : {400.0, 0.0}) {
        SCOPED_TRACE(offset);
        m->tableview()->setContentOffset(QPointF(0, offset));
        settle(3);
        // Remembered before the feedback page is pushed, to be compared after the return.
        const bool shownBefore = !nav->isNavigationBarHidden();
        auto* feedback = new IntroduceViewController();
        // The flag and the title are those the menu's feedback row gives the page.
        feedback->isUseridea = true;
        feedback->setTitle(QStringLiteral("用户意见"));
        push(feedback);
        feedback->IntroduceText()->setPlainText(QStringLiteral("希望增加更多活动"));
        userClick(feedback->ModifyBBI());
        // Requests are not cleared between the rounds, so the second one, at offset 0, waits for
        // two in all.
        ASSERT_TRUE(waitRequests("/Message/SaveSuggestInfo", offset > 0 ? 1 : 2));
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        Alert* thanks = shownAlert(window.get(), QStringLiteral("introduceDialog"));
        ASSERT_NE(thanks, nullptr);
        QAbstractButton* ok = alertButton(thanks, QStringLiteral("确定"));
        ASSERT_NE(ok, nullptr);
        // The button itself leads back to the tab; the test pops nothing.
        userClick(ok);
        settle();
        ASSERT_EQ(nav->topViewController(), m);
        EXPECT_EQ(!nav->isNavigationBarHidden(), shownBefore);
        // Being the same as before is not enough if it was wrong before, so the offset gives the
        // expected state too: shown at 400, hidden at 0.
        EXPECT_EQ(!nav->isNavigationBarHidden(), offset > 0) << "the bar does not follow the scroll";
        if (offset > 0) EXPECT_EQ(nav->navigationBar()->title(), QStringLiteral("我的"));
    }
}

TEST_F(MineTabTest, DraggingDownStretchesTheHeaderAndItSpringsBack)
{
    MineViewController* m = open();
    const double H0 = m->headBackView()->height();
    // Mouse events go to the window, so the point is turned from the table's coordinates into the
    // window's.
    const QPoint start = pointInWindow(m->tableview(), QPoint(60, 150));
    QTest::mousePress(windowOf(m->tableview()), Qt::LeftButton, {}, start);
    // Ten steps of 15, 30 ms apart, make a drag of 150, the point where the button is released
    // below.
    for (int i = 1; i <= 10; ++i) {
        clock.advance(30);
        QTest::mouseMove(windowOf(m->tableview()), start + QPoint(0, 15 * i));
    }
    settle(3);
    // How far the table follows the mouse is left open: the offset it reached is read back and the
    // height is checked against it, so an offset of -75 must give H0 + 75.
    const double y = m->tableview()->contentOffset().y();
    ASSERT_LT(y, 0);
    EXPECT_NEAR(frameOf(m->headImageView()).height(), H0 - y, 0.5);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    QTest::mouseRelease(windowOf(m->tableview()), Qt::LeftButton, {}, start + QPoint(0, 150));
    // The spring back is timed, so the clock has to pass its end before the offset is exactly 0
    // again.
    clock.advance(ScrollView::kBounceMs + 50);
    settle();
    EXPECT_DOUBLE_EQ(m->tableview()->contentOffset().y(), 0);
    EXPECT_DOUBLE_EQ(frameOf(m->headImageView()).height(), H0);
    EXPECT_EQ(nav->topViewController(), m); // a drag is no tap
}

TEST_F(MineTabTest, TheActivitiesFlagOpensTheListOnce)
{
    ScreenRegistry::registerScreen(QStringLiteral("ActivityViewController"), [] { return new ActivitiesStandIn(); });
    MineViewController* m = open();
    EXPECT_EQ(nav->topViewController(), m);
    AppState::shared()->activitiChange = true;
    // The flag is set first, since the notification is what makes an open tab act on it.
    NotificationCenter::defaultCenter().post(QStringLiteral("activitiControll"));
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2);
    EXPECT_NE(dynamic_cast<ActivitiesStandIn*>(nav->topViewController()), nullptr);
    nav->popToRootViewControllerAnimated(false);
    settle();
    // The list cleared the flag: coming back opens nothing.
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // A flag set before the tab was ever shown opens the list on its first appearance.
    AppState::shared()->activitiChange = true;
    auto* fresh = new MineViewController();
    nav->setViewControllers({fresh}, false);
    settle();
    // Two screens: the tab and, on top of it, the list, opened this time without a notification.
    EXPECT_EQ(nav->viewControllers().size(), 2);
}

// A server error and a "MyInfo" that is no object end in the fallback dictionary. A body that is
// not a JSON object at all leaves the dictionary empty instead. The name stays empty either way.
TEST_F(MineTabTest, AFailedOrMalformedSummaryShowsTheFallback)
{
    const struct {
        const char* name;
        dbl::Reply reply;
        bool fallback;
    } cases[] = {{"server error", dbl::Reply::json("{}", 500), true},
                 {"MyInfo not an object", dbl::Reply::json(R"({"Status":true,"MyInfo":"x"})"), true},
                 {"MyInfo null", dbl::Reply::json(R"({"Status":true,"MyInfo":null})"), true},
                 {"plain text", dbl::Reply::text("oops"), false},
                 {"an array", dbl::Reply::json("[1,2]"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState::shared()->zeOutiaojianbool = false;
        primary.on("GET", "/v5/Member/GetMyInfo", c.reply);
        MineViewController* m = open();
        if (c.fallback) {
            EXPECT_EQ(m->dict(), MineViewController::fallbackDictionary());
            // The fallback has no percentage, so the sign stands alone.
            EXPECT_EQ(m->headerCell()->fileModify->text(), QStringLiteral("档案修改 ％"));
            // With nothing known to be complete, the five marks all show and the criteria flag is
            // set.
            EXPECT_EQ(shownMarks(m).size(), 5);
            EXPECT_TRUE(AppState::shared()->zeOutiaojianbool);
            EXPECT_EQ(row(m, 2, 0)->text->text(), QString());
        } else {
            EXPECT_TRUE(m->dict().isEmpty());
        }
        EXPECT_EQ(m->messageLabel()->text(), QString());
    }
    // A time-out ends in the fallback.
    dbl::Reply held = dbl::Reply::json("{}");
    held.hang = true;
    primary.on("GET", "/v5/Member/GetMyInfo", held);
    auto* slow = new MineViewController();
    nav->setViewControllers({slow}, false);
    settle();
    // The request must have arrived before the clock is moved, or there would be nothing yet to
    // time out.
    ASSERT_TRUE(waitFor([&] { return count("/Member/GetMyInfo") > 0 && primary.requestCount() > 0; }));
    EXPECT_FALSE(slow->ownDataLoaded());
    clock.advance(15001);
    waitFor([slow] { return slow->ownDataLoaded(); });
    EXPECT_EQ(slow->dict(), MineViewController::fallbackDictionary());
    // The held answer is let go only after the fallback has been checked.
    primary.releaseHung();
    // A refused connection ends in the fallback as well.
    primary.stop();
    // Both hosts have to be down, since the client is given a backup beside the primary. This
    // comes last, as nothing is answered after it.
    backup.stop();
    MineViewController* m = open();
    EXPECT_EQ(m->dict(), MineViewController::fallbackDictionary());
}

// A name too long for its row shows the lines that fit, the last ending in "…", each
// within the row's width; a short one shows whole.
TEST_F(MineTabTest, ALongNameEndsInAnEllipsisInItsRow)
{
    struct Case {
        const char* name;
        bool cut;
    };
    const Case cases[] = {{"林晓", false}, {"非常非常非常非常长的名字非常非常非常非常长的名字非常非常长", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral(R"({"Status":true,"MyInfo":{"displayName":"%1"}})").arg(QString::fromUtf8(c.name)).toStdString());
        MineViewController* m = open();
        auto* label = qobject_cast<WrappedLabel*>(m->messageLabel());
        ASSERT_TRUE(label);
        // text() keeps the whole name; the cut is made only in the lines that are drawn.
        ASSERT_EQ(label->text(), QString::fromUtf8(c.name));
        const QStringList lines = label->shownLines();
        ASSERT_FALSE(lines.isEmpty());
        const QFontMetricsF fm(label->font());
        // Three lines of 20 need 60, which passes from a height of 59 on; the 1 here and the 0.5
        // for the width allow for rounding.
        EXPECT_LE(lines.size() * fm.lineSpacing(), label->contentsRect().height() + 1) << "every line shown fits the row";
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), label->contentsRect().width() + 0.5) << line.toStdString();
        // 0x2026 is the character "…". A name that fits must show as a single line equal to
        // itself.
        if (c.cut) EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.join('|').toStdString();
        else EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.name)});
    }
}

// Markup in a server's text has to show as typed. The format is checked besides the text because a
// QLabel's default, Qt::AutoText, can render such a string as rich text while text() still returns
// it unchanged.
TEST_F(MineTabTest, ServerTextsShowAsPlainText)
{
    script(R"({"Status":true,"MyInfo":{"displayName":"<b>粗体</b>","LatestActivities":"<i>派对</i>"}})");
    MineViewController* m = open();
    EXPECT_EQ(m->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(m->messageLabel()->text(), QStringLiteral("<b>粗体</b>"));
    EXPECT_EQ(row(m, 2, 0)->text->textFormat(), Qt::PlainText);
    EXPECT_EQ(row(m, 2, 0)->text->text(), QStringLiteral("“<i>派对</i>” 火热报名中"));
}
