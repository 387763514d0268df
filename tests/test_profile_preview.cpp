// The own profile preview on real widgets offscreen, against the service double on
// loopback with the virtual clock: its two openers clicked through the window (the
// basic data editor's first row, the own avatar in a chat), the request it sends, the
// name line and badge, the remark's expansion, the interest and sports grids, the
// photo pager opening the viewer on the plain list of paths (or the album without
// photos), the flags it resets when it leaves, and replies it cannot read.
#include "tests/support/MessagesFixture.h"
#include "tests/support/MineFixture.h"
#include "tests/support/UserInput.h"

#include "features/common/BasicInfoView.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/SportCollectionViewCell.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MyTableViewCell.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/PreviewCollectionViewController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/IconAndColor.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/WrappedLabel.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/CollectionView.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace rwa::test {

namespace {

// Requests are counted and read back under this bare path, while a scripted reply has to be
// registered under "/v5" plus the path. A reply registered without the prefix would not match what
// the client asks for.
const std::string kPath = "/Member/ViewMember";

std::string compactJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// A whole own-profile reply; cases change what they test.
QJsonObject profile()
{
    QJsonObject o;
    o["Status"] = true;
    o["Message"] = QString();
    o["MemberID"] = 10000;
    o["displayName"] = QStringLiteral("小林");
    // Despite its key this holds the age itself, not a date: 31 comes out as "31岁" in the name
    // line.
    o["birthday"] = 31;
    o["Professional"] = QStringLiteral("设计");
    o["validateStatus"] = true;
    o["Sex"] = false;
    // Lists travel as one string with commas between the entries. Interests and sports carry a
    // second level: in "旅游|icon-travel" the part before the bar is the cell's text and the part
    // after it names the icon.
    o["MemberPhotoPaths"] = QStringLiteral("/photos/me_1.png,/photos/me_2.png,/photos/me_3.png");
    o["Remarks"] = QStringLiteral("喜欢旅行。");
    o["Interest"] = QStringLiteral("旅游|icon-travel,音乐|icon-music");
    o["LikeSports"] = QStringLiteral("游泳|icon-swimming");
    o["Height"] = QStringLiteral("176cm");
    o["Education"] = QStringLiteral("本科");
    o["ResidenceProvince"] = QStringLiteral("上海");
    o["ResidenceCity"] = QStringLiteral("徐汇");
    return o;
}

// Joins n copies with no trailing comma, so 2 gives "x,x" and 0 gives an empty string, which the
// grid cases use for a section that must not appear. The copies are identical, and the grid is
// still expected to show n items, so duplicates are not merged.
QString entries(int n, const char* entry)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(entry);
    return out.join(QLatin1Char(','));
}

} // namespace

// The order inside the helpers matters: openWith registers the reply first, because pushing the
// controller is what sends the request, and open then waits until that request has been handled. A
// case that opens the preview several times pops it at the end of each round so that the next push
// starts from the same stack.
class PreviewTest : public MineFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the image host is built from the double's root
        // address. Photo paths are appended to that host, so "/p/b.png" is asked for at
        // "/img/p/b.png". AppState is shared by the whole process, so the look flag is put back
        // here and a case sees just its own changes to it.
        MineFixture::SetUp();
        AppState::shared()->imgdomain = qs(primary.root() + "/img");
        AppState::shared()->notiLookBool = false;
    }

    // The preview pushed on the fixture's stack, its reply answered and shown.
    PreviewCollectionViewController* openWith(const QJsonObject& reply)
    {
        primary.on("GET", "/v5" + kPath, dbl::Reply::json(compactJson(reply)));
        return open();
    }
    PreviewCollectionViewController* open()
    {
        // Counted before the push, since the push itself may send the request. Waiting for one
        // more than this number, not for a fixed 1, lets a case open the preview repeatedly
        // without clearing the request log.
        const size_t before = count(kPath);
        preview = push(new PreviewCollectionViewController());
        // Under load the reply can take longer than a few turns: wait for it to be handled.
        waitRequests(kPath, before + 1);
        return preview;
    }
    // The grid of the tag (10 interests, 11 sports) in its container, if built.
    CollectionView* grid(int tag) const
    {
        // Any tag other than 10 selects the sports container. The box is null when the section was
        // not built.
        QWidget* box = tag == 10 ? preview->interestView() : preview->sportsView();
        if (!box) return nullptr;
        for (CollectionView* v : box->findChildren<CollectionView*>())
            if (tagOf(v) == tag && v->isVisibleTo(box)) return v;
        return nullptr;
    }
    ViewController* top() const { return nav->topViewController(); }
    // The texts the member sees: toasts and the client's HUDs.
    QStringList shown() const
    {
        // HUDs are searched under all top-level widgets because they need not sit inside the
        // preview. One that is fading out is still visible to Qt, so isHiding() keeps it from
        // being counted as a current message.
        QStringList out = toastTexts();
        for (QWidget* top : QApplication::topLevelWidgets())
            for (HUDView* hud : top->findChildren<HUDView*>())
                if (hud->isVisible() && !hud->isHiding()) out << hud->text();
        return out;
    }

    // Set by open() and not cleared when a case pops the controller, so use it only between
    // opening and popping.
    PreviewCollectionViewController* preview = nullptr;
};

// ---- the openers --------------------------------------------------------------------------

TEST_F(PreviewTest, TheBasicDataEditorsFirstRowOpensTheOwnCard)
{
    auto* files = push(new FilesViewController());
    // The own profile as the service gives it (scripted: the sample world's answer
    // follows the photo album).
    QJsonObject sample = profile();
    sample["displayName"] = qs(dbl::sampleAccount().displayName);
    primary.on("GET", "/v5" + kPath, dbl::Reply::json(compactJson(sample)));
    ASSERT_TRUE(files->hasRecord());
    // Hidden beforehand so that the check for a visible bar further down proves that opening the
    // preview brought it back.
    nav->setNavigationBarHidden(true);
    tapRow(files->tableview(), IndexPath{0, 0});
    waitIdle();
    settle();
    auto* shown = qobject_cast<PreviewCollectionViewController*>(top());
    ASSERT_NE(shown, nullptr) << "the first row opens the preview";
    // Stored in the fixture's member so that its helpers work on the controller the tap created.
    // In this test the local variable hides the fixture's shown() method.
    preview = shown;
    EXPECT_EQ(shown->title(), QStringLiteral("档案预览"));
    EXPECT_FALSE(nav->isNavigationBarHidden());
    const NavigationItem& item = NavigationController::itemFor(shown);
    EXPECT_TRUE(item.hidesBackButton);
    EXPECT_EQ(item.leftItem.data(), shown->backBBI());
    EXPECT_EQ(item.rightItem.data(), nullptr);
    EXPECT_FALSE(AppState::shared()->notiLookBool) << "the editor sets no flag";

    // One GET with the own id only, and no loading cover.
    ASSERT_EQ(count(kPath), 1u);
    const dbl::Request r = last(kPath);
    EXPECT_EQ(r.method, "GET");
    // The whole query map is compared, so an additional parameter fails the test just as a missing
    // id does.
    EXPECT_EQ(r.query, (std::multimap<std::string, std::string>{{"MemberID", std::to_string(me)}}));
    EXPECT_TRUE(r.form.empty());

    // The card shows the reply.
    ASSERT_TRUE(shown->member().has_value());
    // The reply's name, its age (31) and its profession (设计), as the line shows them.
    EXPECT_EQ(shown->nameLabel()->text(), qs(dbl::sampleAccount().displayName) + QStringLiteral(" · 31岁 · 设计"));
    EXPECT_FALSE(sample.value("Professional").toString().isEmpty());
    EXPECT_TRUE(shown->validateBadge()->isVisibleTo(shown->nicknameView()));
    EXPECT_EQ(shown->imageData().join(u','), sample.value("MemberPhotoPaths").toString());
    EXPECT_EQ(shown->imageData().size(), 3);
    EXPECT_EQ(shown->interestArr().join(u','), sample.value("Interest").toString());
    EXPECT_EQ(shown->sportsArr().join(u','), sample.value("LikeSports").toString());
    EXPECT_EQ(shown->remarkText(), sample.value("Remarks").toString());
    // The first photo is asked for at the image host.
    EXPECT_TRUE(waitFor([&] { return !primary.requestsTo("/img" + shown->imageData().value(0).toStdString()).empty(); }));

    // Back, where the member taps it.
    userClick(shown->backBBI());
    settle();
    EXPECT_EQ(top(), files);
}

TEST_F(PreviewTest, TheServiceShowsWhatWasSavedAndOnlyToTheMemberItself)
{
    // A new introduction saved through the client shows on the next preview.
    CallRecord save;
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/UpdateMemberRemark"),
        {{QStringLiteral("MemberID"), QString::number(me)}, {QStringLiteral("Remark"), QStringLiteral("新的自我介绍。")}}, 0,
        save.success(), save.failure());
    // The wait ends with the call, and the success is checked apart from it, so a failed save
    // shows as a failed check and not as a wait that ran out.
    ASSERT_TRUE(waitFor([&] { return save.calls() == 1; }));
    ASSERT_EQ(save.successes, 1);
    // Uses open() without scripting a reply: the double has to answer from its own state, which is
    // what makes the saved introduction visible here. openWith would hide that by supplying a
    // fixed record.
    open();
    ASSERT_TRUE(preview->member().has_value());
    EXPECT_EQ(preview->remarkText(), QStringLiteral("新的自我介绍。"));

    // The own profile is the member's own: another id is refused.
    struct Case {
        const char* name;
        QString memberId;
        bool shown;
    };
    const Case cases[] = {
        {"the own id", QString::number(me), true},
        {"another member", QStringLiteral("20001"), false},
        {"no id", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallRecord view;
        QVariantMap params;
        // A null string leaves the parameter out altogether. An empty but non-null one would still
        // be sent, as an empty id, which is a different request from the "no id" case.
        if (!c.memberId.isNull()) params.insert(QStringLiteral("MemberID"), c.memberId);
        CKHttpCommunicate::createRequest(QString::fromStdString(kPath), params, 1, view.success(), view.failure());
        ASSERT_TRUE(waitFor([&] { return view.calls() == 1; }));
        // A refusal also arrives through the success callback: all three cases expect a success,
        // and the reply's "Status" tells them apart. A refused reply must carry a message and no
        // "displayName".
        ASSERT_EQ(view.successes, 1);
        const QVariantMap reply = view.reply.toMap();
        EXPECT_EQ(reply.value(QStringLiteral("Status")).toBool(), c.shown);
        EXPECT_EQ(reply.contains(QStringLiteral("displayName")), c.shown);
        if (!c.shown) EXPECT_FALSE(reply.value(QStringLiteral("Message")).toString().isEmpty());
        if (c.shown) EXPECT_EQ(reply.value(QStringLiteral("MemberID")).toLongLong(), me);
    }
}

// Googletest requires one fixture class per suite, so the case that needs the chat world gets a
// suite of its own instead of joining PreviewTest.
class PreviewFromChatTest : public MessagesFixture {};

TEST_F(PreviewFromChatTest, TheOwnAvatarOpensThePreviewAndLeavingClearsTheLookFlag)
{
    auto* chat = new ChattingViewController();
    chat->number = 20001;
    chat->MemberNumber = 1;
    chat->setTitle(QStringLiteral("林晓雯"));
    NavigationController* nav = pushOnStack(chat);
    // The rows arrive after the push. Searching before they are there would find no sent message
    // and fail for the wrong reason.
    ASSERT_TRUE(settle([&] { return !chat->rows().isEmpty(); }));
    drain();
    int row = -1;
    // Walks from the last row upwards and stops at the first sent one. With no sent message row
    // stays -1, which the next assertion reports before the value is used as an index.
    for (int i = int(chat->rows().size()) - 1; i >= 0 && row < 0; --i)
        if (chat->rows()[i].isSent()) row = i;
    ASSERT_GE(row, 0) << "the sample history has a sent message";
    // The row is brought into view and laid out before its cell is fetched, because the click
    // below is a real one and needs the avatar on screen.
    chat->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle);
    processEvents(3);
    auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, row}));
    ASSERT_NE(cell, nullptr);
    // Bar and flag are both set to the opposite of what is expected after the tap, so the checks
    // below show that the tap changed them.
    nav->setNavigationBarHidden(true);
    AppState::shared()->notiLookBool = false;
    userClick(cell->headImageView());
    processEvents(3);
    auto* preview = qobject_cast<PreviewCollectionViewController*>(nav->topViewController());
    ASSERT_NE(preview, nullptr) << "the own avatar opens the preview";
    EXPECT_TRUE(AppState::shared()->notiLookBool);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(NavigationController::itemFor(preview).hidesBackButton);
    // The controller is on top of the stack before its reply has come. Waiting for the record
    // makes the second look at the flag cover the loaded state as well as the moment of opening.
    ASSERT_TRUE(settle([&] { return preview->member().has_value(); }));
    EXPECT_EQ(preview->title(), QStringLiteral("档案预览"));
    EXPECT_TRUE(AppState::shared()->notiLookBool) << "set while the preview is on view";

    userClick(preview->backBBI());
    processEvents(3);
    EXPECT_EQ(nav->topViewController(), chat);
    EXPECT_FALSE(AppState::shared()->notiLookBool);
}

// ---- the name bar -------------------------------------------------------------------------

TEST_F(PreviewTest, TheNameLineAndBadgeFollowTheRecord)
{
    // The inputs are JSON values, not strings or numbers, so that one table can hold the same
    // field as a number, as text or as missing.
    struct Case {
        const char* name;
        QJsonValue displayName, birthday, professional, validated;
        QString line;
        bool badge;
    };
    const QJsonValue absent = QJsonValue::Undefined;
    // The line is the name, " · ", the age and "岁 ", then "· " and the profession if there is one.
    // Without a profession the blank after "岁" stays, giving "小林 · 31岁 ". A missing age counts as
    // 0, and text is accepted for both age and verification, as "40" and "1" show.
    const Case cases[] = {
        {"profession and verified", "小林", 31, "设计", true, QStringLiteral("小林 · 31岁 · 设计"), true},
        {"no profession: one trailing blank", "小林", 31, "", true, QStringLiteral("小林 · 31岁 "), true},
        {"absent profession and not verified", "阿杰", 28, absent, false, QStringLiteral("阿杰 · 28岁 "), false},
        {"the age as text", "小周", "40", "教师", "1", QStringLiteral("小周 · 40岁 · 教师"), true},
        {"no name at all", absent, absent, absent, absent, QStringLiteral(" · 0岁 "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject reply = profile();
        // An undefined value takes the key out of the reply, so "absent" and "empty" remain
        // separate inputs.
        auto put = [&](const char* key, const QJsonValue& v) {
            if (v.isUndefined()) reply.remove(QLatin1String(key));
            else reply[QLatin1String(key)] = v;
        };
        put("displayName", c.displayName);
        put("birthday", c.birthday);
        put("Professional", c.professional);
        put("validateStatus", c.validated);
        openWith(reply);
        ASSERT_TRUE(preview->member().has_value());
        QLabel* name = preview->nameLabel();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), c.line);
        EXPECT_EQ(name->geometry(), QRectF(10, 5, screenWidth() - 10, 21).toRect());
        QLabel* badge = preview->validateBadge();
        EXPECT_EQ(badge->text(), QStringLiteral("已认证"));
        EXPECT_EQ(tagOf(badge), 2);
        EXPECT_EQ(badge->isVisibleTo(preview->nicknameView()), c.badge);
        EXPECT_EQ(badge->geometry(), QRect(12, 31, 60, 20));
        // The badge starts at 31 and is 20 high, and the bar ends 7 below it, at 58. Without the
        // badge the bar ends at 31, where the badge would have started, so the remark and what
        // follows move up by 27.
        EXPECT_EQ(preview->nicknameHeight(), c.badge ? 58 : 31);
        EXPECT_EQ(preview->remarkLbl()->y(), preview->scrollView()->height() + (c.badge ? 58 : 31));
        // The own card has nothing to act on.
        MemberCard* card = preview->card();
        // These are pointers that stay null when the part is not built. The two searches by object
        // name below also rule out that such a widget exists elsewhere in the view.
        EXPECT_FALSE(card->likeButton || card->datingView || card->goview || card->recommendview || card->vipBadge);
        EXPECT_EQ(preview->view()->findChild<QWidget*>(QStringLiteral("likeButton")), nullptr);
        EXPECT_EQ(preview->view()->findChild<QWidget*>(QStringLiteral("datingView")), nullptr);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// ---- the remark ---------------------------------------------------------------------------

TEST_F(PreviewTest, TheRemarkExpandsAndCollapsesOnTaps)
{
    const QString longText =
        QStringLiteral("周末喜欢去郊外徒步，也常在家做饭、读书。希望遇见一个真诚、爱笑、愿意一起慢慢生活的人，"
                       "一起去看海，一起去爬山，一起把平常的日子过得有滋有味。");
    struct Case {
        const char* name;
        QJsonValue remarks;
        QString shown; // the whole text
        bool arrow;    // the text is 40 or more high
    };
    // A missing and an empty remark must both show the placeholder text "未填写". The placeholder
    // then behaves like any short remark: no arrow, and a tap does not expand it.
    const Case cases[] = {
        {"absent", QJsonValue::Undefined, QStringLiteral("未填写"), false},
        {"empty", QString(), QStringLiteral("未填写"), false},
        {"short", QStringLiteral("爱笑。"), QStringLiteral("爱笑。"), false},
        {"long", longText, longText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject reply = profile();
        if (c.remarks.isUndefined()) reply.remove("Remarks");
        else reply["Remarks"] = c.remarks;
        openWith(reply);
        QLabel* remark = preview->remarkLbl();
        QLabel* arrow = preview->remarkImage();
        ASSERT_TRUE(remark && arrow);
        EXPECT_EQ(preview->remarkText(), c.shown);
        // Measures the whole text in the label's own font at the remark's width, with a height
        // limit too large to matter. The assertion that follows guards the table: if another font
        // moved a text across the limit of 40, the case would silently test the other branch.
        const double h = sizeWithFont(c.shown, remark->font(), QSizeF(screenWidth() - 30, 1e7)).height();
        ASSERT_EQ(h >= 40, c.arrow) << "the case's text is " << h << " high";
        // Until the first tap the remark keeps its built height; a long one is cut with "…".
        EXPECT_EQ(remark->height(), qRound((screenHeight() - 8) / 14));
        EXPECT_EQ(arrow->isVisibleTo(preview->webView()), c.arrow);
        ASSERT_TRUE(qobject_cast<WrappedLabel*>(remark));
        // The last line drawn ends with "…" exactly when the text is long, so this catches both a
        // missing cut and a needless one.
        EXPECT_EQ(qobject_cast<WrappedLabel*>(remark)->shownLines().last().endsWith(QStringLiteral("…")), c.arrow);
        EXPECT_EQ(tagOf(remark), 0);

        userClick(remark);
        settle(3);
        // The label's tag holds the state: 0 collapsed, 1 expanded. A long text grows to its
        // measured height plus 1 and turns the arrow to -90. A short one is set to 40 by the tap
        // and its tag stays 0, so no later tap can take it for expanded.
        if (c.arrow) {
            EXPECT_EQ(remark->height(), qRound(h + 1));
            EXPECT_EQ(tagOf(remark), 1);
            EXPECT_EQ(arrow->property("rotation").toInt(), -90);
            EXPECT_EQ(remark->text(), c.shown) << "expanded, the whole text shows";
        } else {
            EXPECT_EQ(remark->height(), 40);
            EXPECT_EQ(tagOf(remark), 0);
        }
        EXPECT_EQ(arrow->isVisibleTo(preview->webView()), c.arrow);

        // Collapsing goes to 40, not back to the height the label was built with. On a screen 667
        // high that was (667 - 8) / 14, rounded to 47, so the first state is not reached again by
        // tapping.
        userClick(remark);
        settle(3);
        EXPECT_EQ(remark->height(), 40);
        EXPECT_EQ(tagOf(remark), 0);
        EXPECT_EQ(arrow->isVisibleTo(preview->webView()), c.arrow);
        if (c.arrow) EXPECT_EQ(arrow->property("rotation").toInt(), 90);
        // As the window shows them: the line right under the remark, the arrow at the
        // page's right edge standing on that line, the basic data right under it.
        QWidget* line = preview->card()->remarkLine;
        ASSERT_TRUE(line);
        // Compared in window coordinates, so the result does not depend on which parent holds the
        // line, the arrow and the remark.
        const QRect lineShown = rectInWindow(line), arrowShown = rectInWindow(arrow);
        // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first row
        // below the line and top() - 1 the last one above it. Asking the window which child is at
        // those points also reveals a gap or a widget lying on top, which comparing geometries
        // would miss.
        const QPoint aboveLine(lineShown.center().x(), lineShown.top() - 1),
            belowLine(lineShown.center().x(), lineShown.bottom() + 1);
        EXPECT_EQ(window->childAt(aboveLine), remark);
        QWidget* under = window->childAt(belowLine);
        // childAt returns the deepest widget at the point, which may be a label inside the basic
        // data view, so descendants count too.
        EXPECT_TRUE(under && (under == preview->basicInfoView() || preview->basicInfoView()->isAncestorOf(under)))
            << (under ? under->objectName().toStdString() : "nothing");
        // The arrow's last row coincides with the line's row: it stands on the line with no gap
        // between them.
        EXPECT_EQ(arrowShown.bottom(), lineShown.top());
        EXPECT_EQ(arrowShown.right(), lineShown.right());
        const QRect remarkShown = rectInWindow(remark);
        EXPECT_GT(arrowShown.left(), remarkShown.right());
        EXPECT_GE(arrowShown.top(), remarkShown.top()) << "beside the remark's last line";
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// ---- the grids ----------------------------------------------------------------------------

TEST_F(PreviewTest, TheGridsAndWhereTheContentEnds)
{
    // The item counts and heights in the table depend on this width. On another screen they would
    // fail without the layout being wrong.
    ASSERT_EQ(screenWidth(), 375) << "the cases are for a 375-point-wide screen";
    struct Case {
        const char* name;
        int interests, sports;
        int interestHeight, sportsHeight; // 0: no such section
    };
    // Four items fit in a row and a row is 90 high. 9 items need 3 rows, so 270; 5 and 8 both need
    // 2, so 180; 4 exactly fill one, so 90. The 4 and 5 cases sit on either side of the row break.
    const Case cases[] = {
        {"9 interests: 4 a row, 3 rows", 9, 0, 270, 0},
        {"4 interests fill one row", 4, 2, 90, 90},
        {"5 interests take a second row", 5, 8, 180, 180},
        {"only sports: right under the basic data", 0, 3, 0, 90},
        {"neither", 0, 0, 0, 0},
    };
    const double title = (screenHeight() - 8) / 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject reply = profile();
        reply["Interest"] = entries(c.interests, "旅游|icon-travel");
        reply["LikeSports"] = entries(c.sports, "游泳|icon-swimming");
        openWith(reply);
        const int basicBottom = preview->basicInfoView()->geometry().bottom() + 1;
        // y is the running lower edge that the next title must touch. The end of the content
        // follows it, except when there is no section at all: then it lies 20 below the basic
        // data.
        int y = basicBottom;
        double end = basicBottom + 20;
        const struct {
            int tag, count, height;
            QLabel* label;
            QWidget* box;
            QStringList list;
            const char* text;
        } sections[] = {
            {10, c.interests, c.interestHeight, preview->interestLbl(), preview->interestView(), preview->interestArr(),
             "   业余爱好"},
            {11, c.sports, c.sportsHeight, preview->sportsLbl(), preview->sportsView(), preview->sportsArr(),
             "   喜欢的体育运动"},
        };
        for (const auto& s : sections) {
            // An empty section may be left unbuilt or be hidden; both pass. Skipping it leaves y
            // unchanged, which is how the case with only sports demands that its title moves up
            // under the basic data.
            if (s.height == 0) {
                EXPECT_TRUE(!s.label || !s.label->isVisibleTo(preview->webView())) << s.text;
                continue;
            }
            ASSERT_TRUE(s.label && s.box) << s.text;
            EXPECT_EQ(s.label->text(), QString::fromUtf8(s.text));
            // Title heights are fractions of the screen height, so positions may be off by one
            // through rounding. The tolerance covers that and nothing larger.
            EXPECT_NEAR(s.label->y(), y, 1) << "directly under what comes before";
            EXPECT_NEAR(s.label->height(), title, 1);
            EXPECT_EQ(s.label->width(), int(screenWidth()));
            EXPECT_NEAR(s.box->y(), s.label->geometry().bottom() + 1, 1);
            EXPECT_EQ(s.list.size(), s.count);
            CollectionView* g = grid(s.tag);
            ASSERT_NE(g, nullptr) << s.text;
            EXPECT_EQ(g->geometry(), QRect(0, 0, int(screenWidth()), s.height));
            EXPECT_EQ(s.box->height(), s.height);
            EXPECT_EQ(g->numberOfItems(), s.count);
            auto* cell = qobject_cast<SportCollectionViewCell*>(g->cellForItem(0));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->textLbl->text(), s.tag == 10 ? QStringLiteral("旅游") : QStringLiteral("游泳"));
            // The icon is itself text in a label. The expected text is looked up by the icon name
            // from the reply, so the check follows the shared table and needs no copied glyph.
            IconAndColor& icon = IconAndColor::sharedManager().getIconAndColor(s.tag == 10 ? QStringLiteral("icon-travel")
                                                                                           : QStringLiteral("icon-swimming"));
            EXPECT_EQ(cell->iconLbl->text(), icon.iconText());
            y = s.box->geometry().bottom() + 1;
            end = y;
        }
        // With both sections present this is the basic data's lower edge plus two titles and two
        // grids; for 4 interests and 2 sports the grids add 90 each.
        EXPECT_NEAR(preview->contentEnd(), end, 1);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// ---- the photos ---------------------------------------------------------------------------

TEST_F(PreviewTest, APhotoOpensTheViewerOnThePathsAtItsPosition)
{
    struct Case {
        const char* name;
        QString paths;
        int page;             // the page scrolled to and tapped
        QStringList expected; // imageData
        std::string asked;    // the image address asked for that page, under the double's root
    };
    // Splitting keeps empty parts: "/p/a.png,/p/b.png," makes three pages, and the third asks for
    // the bare image host. It can still be tapped and is handed to the viewer, so positions agree
    // between the two screens.
    const Case cases[] = {
        {"the second of three",
         QStringLiteral("/p/a.png,/p/b.png,/p/c.png"),
         1,
         {QStringLiteral("/p/a.png"), QStringLiteral("/p/b.png"), QStringLiteral("/p/c.png")},
         "/img/p/b.png"},
        {"a trailing comma keeps an empty last page",
         QStringLiteral("/p/a.png,/p/b.png,"),
         2,
         {QStringLiteral("/p/a.png"), QStringLiteral("/p/b.png"), QString()},
         "/img"},
        {"a name that needs escaping",
         QStringLiteral("/p/我的 照片.png"),
         0,
         {QStringLiteral("/p/我的 照片.png")},
         "/img/p/我的 照片.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject reply = profile();
        reply["MemberPhotoPaths"] = c.paths;
        openWith(reply);
        EXPECT_EQ(preview->imageData(), c.expected);
        PagedScrollView* pager = preview->scrollView();
        EXPECT_EQ(pager->contentSize().width(), c.expected.size() * pager->width());
        EXPECT_TRUE(preview->noPhotoView() == nullptr || !preview->noPhotoView()->isVisibleTo(pager));
        pager->scrollToPage(c.page, false);
        settle(3);
        RWImageView* page = nullptr;
        // Image views are recycled between pages, so their place in the list says nothing about
        // the page. The tag does: 101 for page 0, 102 for page 1.
        for (RWImageView* v : preview->visibleImageViews())
            if (tagOf(v) == 101 + c.page) page = v;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->geometry(), QRectF(c.page * screenWidth(), 0, screenWidth(), screenWidth()).toRect());
        // Views on screen and views waiting for reuse together must not exceed two, however many
        // photos there are. Jumping straight to the last page is where a leak in the recycling
        // would show.
        EXPECT_LE(preview->visibleImageViews().size() + preview->reusedImageViews().size(), 2);
        EXPECT_TRUE(waitFor([&] { return !primary.requestsTo(c.asked).empty(); })) << c.asked;

        userClick(page);
        settle();
        auto* viewer = qobject_cast<ImageBrowserController*>(top());
        ASSERT_NE(viewer, nullptr) << "a photo opens the viewer";
        EXPECT_EQ(viewer->index1, 2);
        // The viewer counts from 1, the pager from 0, so tapping page 1 must hand over 2.
        EXPECT_EQ(viewer->index, c.page + 1);
        QStringList handed;
        for (const QVariant& v : viewer->mutarray) handed << v.toString();
        EXPECT_EQ(handed, c.expected);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PreviewTest, ASwipeTurnsThePageAndOpensNothing)
{
    // The stack is replaced before the preview is opened, and nav is redirected with it, because
    // open() pushes on nav and top() reads it. Otherwise the preview would land on a stack that is
    // no longer in the window.
    NavigationController* at = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(at);
    nav = at;
    processEvents(3);
    openWith(profile());
    PagedScrollView* pager = preview->scrollView();
    ASSERT_EQ(preview->imageData().size(), 3);
    QWindow* w = windowOf(pager);
    // The events go to the native window, so the start is converted to window coordinates. It lies
    // 40 from the right edge, which leaves room for the 240 of leftward travel on the same page.
    const QPoint start = pager->mapTo(pager->window(), QPoint(int(screenWidth()) - 40, pager->height() / 2));
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    // Twelve steps of 20 make 240, well over half of a 375-wide page. The virtual clock moves 16
    // ms before each step, since it does not run by itself and moves without time between them
    // would have no meaningful speed.
    for (int i = 1; i <= 12; ++i) {
        clock.advance(16);
        QTest::mouseMove(w, start + QPoint(-20 * i, 2));
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(-240, 2));
    // The glide to the page runs on the virtual clock, so it finishes only when time is moved past
    // its duration.
    clock.advance(PagedScrollView::kGlideMs + 100);
    settle();
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_EQ(top(), preview) << "a swipe is no tap";
    bool second = false;
    for (RWImageView* v : preview->visibleImageViews()) second = second || tagOf(v) == 102;
    EXPECT_TRUE(second);
}

TEST_F(PreviewTest, WithoutPhotosThePictureOpensTheAlbum)
{
    // In ",/p/b.png" the first entry is empty, and that alone makes the whole list count as no
    // photos, although a usable path follows. An empty entry at the end, by contrast, stays as a
    // page.
    for (const QString& paths : {QString(), QStringLiteral(",/p/b.png")}) {
        SCOPED_TRACE(paths.toStdString());
        QJsonObject reply = profile();
        reply["MemberPhotoPaths"] = paths;
        openWith(reply);
        EXPECT_TRUE(preview->imageData().isEmpty()) << "only the first path is tested";
        EXPECT_TRUE(preview->visibleImageViews().isEmpty());
        RWImageView* picture = preview->noPhotoView();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisibleTo(preview->scrollView()));
        EXPECT_EQ(picture->geometry(), QRectF(0, 0, screenWidth(), screenWidth()).toRect());
        EXPECT_EQ(picture->contentMode(), RWImageView::ScaleAspectFill);
        userClick(picture);
        settle();
        ASSERT_NE(top(), preview);
        // Identified by its meta-object name, so its header is not needed here. The std::string on
        // one side makes this a comparison of the text and not of two pointers.
        EXPECT_EQ(top()->metaObject()->className(), std::string("rwa::ChangeImageController"));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// ---- leaving ------------------------------------------------------------------------------

TEST_F(PreviewTest, EveryDepartureShowsTheTabBarAndClearsTheLookFlag)
{
    // The way of leaving is a function, so that both departures run through the same checks. It is
    // called after the reply has been shown, when the photo it may click exists.
    struct Case {
        const char* name;
        std::function<void(PreviewCollectionViewController*)> leave;
        bool toViewer; // the preview stays under the photo viewer
    };
    const Case cases[] = {
        {"back", [](PreviewCollectionViewController* p) { userClick(p->backBBI()); }, false},
        {"the viewer over it", [](PreviewCollectionViewController* p) { userClick(p->visibleImageViews().value(0)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preview on the stack of a tab.
        auto* tabs = new TabBarControllerBase();
        QList<ViewController*> stacks;
        // The preview is pushed on this tab's own stack and not through the fixture's push(),
        // because the tab bar can be hidden and shown again only when the stack sits inside a tab
        // controller.
        auto* stack = new NavigationController(new ViewController());
        stacks << stack << new NavigationController(new ViewController());
        tabs->setViewControllers(stacks);
        window->setRootViewController(tabs);
        processEvents(2);
        primary.on("GET", "/v5" + kPath, dbl::Reply::json(compactJson(profile())));
        auto* shown = new PreviewCollectionViewController();
        // Set by hand, as the chat does when it opens the preview. With the flag already false,
        // the check after leaving would prove nothing.
        AppState::shared()->notiLookBool = true;
        stack->pushViewController(shown, false);
        waitIdle();
        settle();
        ASSERT_TRUE(shown->member().has_value());
        EXPECT_TRUE(tabs->isTabBarHidden());
        EXPECT_TRUE(kits().stats.isPageOpen(QStringLiteral("档案预览")));
        c.leave(shown);
        settle();
        EXPECT_NE(stack->topViewController(), shown);
        EXPECT_FALSE(AppState::shared()->notiLookBool);
        EXPECT_FALSE(kits().stats.isPageOpen(QStringLiteral("档案预览")));
        if (!c.toViewer) {
            EXPECT_EQ(stack->topViewController(), stack->viewControllers().first());
        } else {
            // Left for the viewer, the preview comes back as it was.
            ASSERT_NE(qobject_cast<ImageBrowserController*>(stack->topViewController()), nullptr);
            // The root, the preview and the viewer: the preview was covered, not replaced, so
            // popping the viewer must reveal the same object with its tab bar hidden again.
            EXPECT_EQ(stack->viewControllers().size(), 3);
            stack->popViewControllerAnimated(false);
            settle();
            EXPECT_EQ(stack->topViewController(), shown);
            EXPECT_TRUE(tabs->isTabBarHidden());
            // Coming back must not send a second request. The count can be an exact 1 because the
            // log is cleared at the end of each round.
            EXPECT_EQ(count(kPath), 1u) << "the data is loaded once";
            stack->popViewControllerAnimated(false);
            settle();
        }
        EXPECT_FALSE(tabs->isTabBarHidden());
        primary.clearRequests();
    }
}

// ---- replies it cannot show ---------------------------------------------------------------

TEST_F(PreviewTest, RepliesWithoutAnObjectAndTimeOutsLeaveTheCardAsBuilt)
{
    struct Case {
        const char* name;
        dbl::Reply reply;
        QString toast; // the client's own, if any
    };
    // The double takes the request but withholds the answer until releaseHung(), so the client's
    // own timeout has to end the call.
    dbl::Reply hung = dbl::Reply::json("{}");
    hung.hang = true;
    // The first five replies arrive with a normal HTTP status but hold no JSON object, and they
    // must pass without a message. The HTTP error and the timeout are the two that bring up a
    // text.
    const Case cases[] = {
        {"bare text", dbl::Reply::text("OK"), QString()},
        {"a list", dbl::Reply::json("[{\"displayName\":\"小林\"}]"), QString()},
        {"truncated", dbl::Reply::json("{\"displayName\":\"小"), QString()},
        {"empty body", dbl::Reply::json(""), QString()},
        {"null", dbl::Reply::json("null"), QString()},
        {"HTTP 500", dbl::Reply::json("{}", 500), QStringLiteral("网络异常")},
        {"no answer", hung, QStringLiteral("请求超时")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        primary.on("GET", "/v5" + kPath, c.reply);
        const size_t before = count(kPath);
        // Does not use open(), which waits for the request to be handled: a withheld answer is not
        // handled until the clock is moved below. Here it is enough first that the request has
        // arrived.
        preview = new PreviewCollectionViewController();
        nav->pushViewController(preview, false);
        ASSERT_TRUE(waitFor([&] { return count(kPath) > before; }));
        // Time is moved only after the request is known to be out, so that its timeout is already
        // running. One millisecond past the limit is enough, as the clock is virtual.
        if (c.reply.hang) {
            processEvents(3);
            clock.advance(CKHttpCommunicate::sharedInstance().HTTPManager()->requestSerializer().timeoutIntervalMs + 1);
        }
        // The withheld answer is let go only after the client has gone idle. Released earlier, it
        // could arrive in place of the timeout.
        waitIdle();
        primary.releaseHung();
        EXPECT_FALSE(preview->member().has_value());
        // The name label is created from a record, so without one it does not exist, and the name
        // bar keeps its built height, a tenth of the screen height less 8. The remark label is
        // built up front and shows its placeholder.
        EXPECT_EQ(preview->nameLabel(), nullptr);
        EXPECT_EQ(preview->nicknameHeight(), QRectF(0, 0, 1, (screenHeight() - 8) / 10).toRect().height());
        EXPECT_EQ(preview->remarkLbl()->text(), QStringLiteral("未填写"));
        EXPECT_TRUE(preview->imageData().isEmpty());
        int pictures = 0;
        for (RWImageView* v : preview->scrollView()->findChildren<RWImageView*>())
            pictures += v->isVisibleTo(preview->scrollView());
        EXPECT_EQ(pictures, 0) << "an empty pager: no photo, no placeholder, no no-photo picture";
        EXPECT_EQ(preview->interestLbl(), nullptr);
        EXPECT_EQ(preview->sportsLbl(), nullptr);
        // Checked in both directions: an expected message must be there, and any text on view must
        // equal it. Where none is expected, a single text of any kind fails the case.
        const QStringList texts = shown();
        if (!c.toast.isEmpty()) EXPECT_TRUE(texts.contains(c.toast)) << texts.join(u'|').toStdString();
        for (const QString& t : texts) EXPECT_EQ(t, c.toast) << "the screen adds nothing of its own";
        // Moves the clock past the fade and the time messages stay up, so that none is left over
        // when the next case reads shown().
        clock.advance(HUDView::kFadeMs + 2000);
        settle(3);
        // The way back still works.
        userClick(preview->backBBI());
        settle();
        EXPECT_EQ(top(), base);
    }

    // A refusal is still a record: it is shown whatever its "Status".
    QJsonObject refused = profile();
    // What counts is that the reply is an object. The name line is filled in despite the false
    // "Status", and the message is not shown. Without photo paths the no-photo picture appears,
    // whereas the unreadable replies above leave the pager empty.
    refused["Status"] = false;
    refused["Message"] = QStringLiteral("会员不存在");
    refused.remove("MemberPhotoPaths");
    openWith(refused);
    ASSERT_TRUE(preview->member().has_value());
    EXPECT_EQ(preview->nameLabel()->text(), QStringLiteral("小林 · 31岁 · 设计"));
    ASSERT_NE(preview->noPhotoView(), nullptr);
    EXPECT_TRUE(preview->noPhotoView()->isVisibleTo(preview->scrollView()));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
}

} // namespace rwa::test
