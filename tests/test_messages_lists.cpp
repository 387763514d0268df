// The likes and visitors lists and the system notices end to end: the real screens on
// an offscreen navigation stack, the real API client against the sample service on
// loopback, clicks through the window.
#include "tests/support/MessagesFixture.h"

#include "features/account/AuthentiController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/messages/RuntimeViewController.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/systemTableViewCell.h"
#include "features/messages/wellElseTableViewCell.h"
#include "features/messages/wellElseViewController.h"
#include "features/messages/wellMiTableViewCell.h"
#include "features/messages/wellMiViewController.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HyperlinksButton.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/kits/UsageStatsDriver.h"
#include "platform/views/RefreshControl.h"
#include "servicedouble/SampleWorld.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// All three lists ask this one path and differ only in the ShowType they send, so a reply set on
// it serves whichever list a test opens.
const std::string kZan = "/Message/GetMemberJsonForZanMessage";
const std::string kNotices = "/Message/GetSystemMessage";

// Ids and names run on from first, so pages can follow one another without repeating a member:
// zanPage(3, 10) gives MemberID 133 to 135, named 会员10 to 会员12. With n 0 the reply still says
// success 1 but carries an empty array, which the lists treat differently from success 0.
std::string zanPage(int n, int first = 0)
{
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        QJsonObject r;
        r["MemberID"] = QString::number(123 + first + i);
        r["DisplayName"] = QStringLiteral("会员%1").arg(first + i);
        // Day and hour are left unpadded on purpose of the format: the row must show this as
        // 2016-05-03 09:05.
        r["VisitTime"] = "2016/05/3 9:05:07";
        r["MainPhoto"] = "/photos/m1_1.png";
        r["MyPhoto"] = "/photos/me_1.png";
        rows.append(r);
    }
    QJsonObject o;
    o["success"] = 1;
    o["message"] = rows;
    return messagesJson(o);
}

} // namespace

// open() has to be public: the lambdas in the case table call it through a MessagesListsTest
// pointer from inside a derived test class, and C++ refuses protected access by that route.
class MessagesListsTest : public MessagesFixture {
public:
    // Title and notReader are set before the push, so the screen already has them when it goes on
    // the stack. Each call replaces nav, so a test pops the list it opened last.
    template <class T>
    T* open(const QString& title, const QString& notReader = QStringLiteral("3"))
    {
        auto* list = new T();
        list->setTitle(title);
        list->notReader = notReader;
        nav = pushOnStack(list);
        return list;
    }

protected:
    NavigationController* nav = nullptr;
};

TEST_F(MessagesListsTest, EachListAsksByItsShowTypeAndShowsItsRows)
{
    struct Case {
        const char* title;
        // Each case builds a different screen class, and the function hands it back as the common
        // base, so one loop body can check all three.
        std::function<ZanListViewController*(MessagesListsTest*)> make;
        const char* showType;
        QString action; // the action line of the first row
    };
    const std::vector<Case> cases{
        {"谁赞过我",
         [](MessagesListsTest* t) -> ZanListViewController* { return t->open<wellMiViewController>(QStringLiteral("谁赞过我")); },
         "0", QStringLiteral("林晓雯 赞了你")},
        {"谁赞过图片",
         [](MessagesListsTest* t) -> ZanListViewController* {
             return t->open<wellElseViewController>(QStringLiteral("谁赞过图片"));
         },
         "1", wellElseTableViewCell::actionText()},
        {"最近来访",
         [](MessagesListsTest* t) -> ZanListViewController* {
             return t->open<RuntimeViewController>(QStringLiteral("最近来访"));
         },
         "2", QStringLiteral("林晓雯 访问过你")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Requests of the earlier cases would otherwise satisfy the wait for one request below,
        // and the query check could read a stale one.
        primary.clearRequests();
        ZanListViewController* list = c.make(this);
        ASSERT_TRUE(waitRequests(kZan, 1));
        // The whole query map is compared, so an extra parameter fails the test just as a missing
        // or wrong one does.
        EXPECT_EQ(lastRequest(kZan).query,
                  (std::multimap<std::string, std::string>{{"MemberID", "10000"}, {"PageIndex", "1"}, {"ShowType", c.showType}}));
        // An arrived request does not mean its reply has been handled, so the rows are waited for
        // separately before any cell is read.
        ASSERT_TRUE(settle([&] { return !list->rows().isEmpty(); }));
        EXPECT_TRUE(list->tableView()->isVisible());
        EXPECT_NE(RefreshHeader::of(list->tableView()), nullptr);
        // The cast has to succeed for all three lists, so the cells of the photo list, whose
        // action line comes from wellElseTableViewCell, must be wellMiTableViewCell objects as
        // well.
        auto* cell = qobject_cast<wellMiTableViewCell*>(list->tableView()->cellForRow(IndexPath{0, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->wellMiNameLabel()->text(), list->rows()[0].DisplayName);
        EXPECT_EQ(cell->wellMiIdLabel()->text(), c.action);
        EXPECT_EQ(cell->wellMiTimeLabel()->text(), wellMiTableViewCell::visitTimeText(list->rows()[0].VisitTime));
        // visitTimeText gives an empty string for a date it cannot read, so the comparison above
        // would also hold between two blanks; this rules that out.
        EXPECT_FALSE(cell->wellMiTimeLabel()->text().isEmpty());
        nav->popViewControllerAnimated(false);
        processEvents(2);
        // The list was opened with "3", and once its rows have loaded and it is popped the shared
        // string must read "0". An unverified member's list keeps its value instead.
        EXPECT_EQ(AppState::shared()->notReaderString, QStringLiteral("0"));
    }
}

TEST_F(MessagesListsTest, ModelsAndTimeLines)
{
    // "MainPhoto" fills mainPhoto and wins over "mainPhoto".
    const auto both =
        messageModel::fromObject(QVariantMap{{"mainPhoto", "/a.png"}, {"MainPhoto", "/b.png"}, {"DisplayName", "x"}});
    // The next line dereferences the result, so an empty one has to stop the test here.
    ASSERT_TRUE(both);
    EXPECT_EQ(both->mainPhoto, QStringLiteral("/b.png"));
    EXPECT_EQ(messageModel::fromObject(QVariantMap{{"mainPhoto", "/a.png"}})->mainPhoto, QStringLiteral("/a.png"));
    // A value that is not a map gives no model at all, rather than one with blank fields.
    EXPECT_FALSE(messageModel::fromObject(QVariant(3)));
    struct Case {
        QString visit, shown;
    };
    // Month, day and hour come out padded to two digits and the seconds are dropped. Only the form
    // with slashes is read: an empty string, a word and a date with dashes each give an empty
    // text.
    for (const Case& c : {Case{"2016/05/3 9:05:07", "2016-05-03 09:05"}, Case{"2016/12/25 23:59:00", "2016-12-25 23:59"},
                          Case{"", ""}, Case{"yesterday", ""}, Case{"2016-05-03 09:05:07", ""}})
        EXPECT_EQ(wellMiTableViewCell::visitTimeText(c.visit), c.shown) << c.visit.toStdString();
}

TEST_F(MessagesListsTest, PagesEmptyStatesAndPullDowns)
{
    // The replies are used up in this order, one a request, so each step below depends on the ones
    // before it: ten rows, three more, an empty page, two more, then a refusal.
    primary.onSequence("GET", v5(kZan),
                       {Reply::json(zanPage(10)), Reply::json(zanPage(3, 10)), Reply::json(zanPage(0)),
                        Reply::json(zanPage(2, 13)), Reply::json(R"({"success":0,"info":"忙"})")});
    auto* list = open<wellMiViewController>(QStringLiteral("谁赞过我"));
    ASSERT_TRUE(settle([&] { return list->rows().size() == 10; }));
    list->footerRereshing();
    ASSERT_TRUE(settle([&] { return list->rows().size() == 13; }));
    EXPECT_EQ(list->currentPage(), 2);
    RefreshFooter* footer = RefreshFooter::of(list->tableView());
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isEndShown());
    list->footerRereshing(); // page 3 brings nothing
    ASSERT_TRUE(waitRequests(kZan, 3));
    // The row count stays at 13 whether or not the empty page has landed, so the page number is
    // waited on instead.
    ASSERT_TRUE(settle([&] { return list->currentPage() == 3; }));
    EXPECT_EQ(list->rows().size(), 13);
    // The greeting belongs to an empty list only; an empty later page leaves it hidden because 13
    // rows are still there.
    EXPECT_FALSE(list->view1()->isVisible());
    // A page that brings nothing is the last: the footer says everything is loaded.
    EXPECT_TRUE(footer->isEndShown());
    EXPECT_EQ(footer->stateText(), QStringLiteral("已经全部加载完毕"));
    // The end text does not block further loading: another call asks for page 4, and its two rows
    // bring the list from 13 to 15.
    list->footerRereshing();
    ASSERT_TRUE(waitRequests(kZan, 4));
    EXPECT_EQ(lastRequest(kZan).param("PageIndex"), "4");
    ASSERT_TRUE(settle([&] { return list->rows().size() == 15; }));
    // A pull-down answered with "success" 0: the rows vanish and nothing else shows.
    RefreshHeader::of(list->tableView())->beginRefreshing();
    // A pull-down starts over at page 1, whatever page the footer had reached.
    ASSERT_TRUE(waitRequests(kZan, 5));
    EXPECT_EQ(lastRequest(kZan).param("PageIndex"), "1");
    ASSERT_TRUE(settle([&] { return list->rows().isEmpty(); }));
    EXPECT_FALSE(list->view1()->isVisible());
}

TEST_F(MessagesListsTest, AnEmptyFirstPageGreetsTheMember)
{
    primary.on("GET", v5(kZan), Reply::json(zanPage(0)));
    auto* list = open<RuntimeViewController>(QStringLiteral("最近来访"));
    ASSERT_TRUE(waitRequests(kZan, 1));
    // The panel may not exist yet while the reply is on its way, so the pointer is tested before
    // its visibility.
    ASSERT_TRUE(settle([&] { return list->view1() && list->view1()->isVisible(); }));
    EXPECT_EQ(list->view1()->textLabel()->text(), QStringLiteral("Hi，测试会员"));
    EXPECT_EQ(list->view1()->hintLabel()->text(), EmptyStatePanel::hintVisitors());
    // No footer under the empty state.
    RefreshFooter* footer = RefreshFooter::of(list->tableView());
    // The footer is still attached to the table and merely hidden, so it must be found before its
    // visibility means anything.
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isVisible());
    nav->popViewControllerAnimated(false);
    processEvents(2);
    EXPECT_EQ(AppState::shared()->notReaderString, QStringLiteral("0"));
}

TEST_F(MessagesListsTest, AnUnverifiedMemberSeesTheNoticeWithItsLink)
{
    // The record is changed before the list opens because the list asks the service straight away.
    // No canned reply is set here, so the sample service answers from this record.
    world().accounts().update(kMe, [](dbl::SampleAccountRecord& a) { a.fields["validateStatus"] = "0"; });
    auto* list = open<wellMiViewController>(QStringLiteral("谁赞过我"), QStringLiteral("5"));
    ASSERT_TRUE(waitRequests(kZan, 1));
    // The button is null until the notice has been built, which makes it the sign that the reply
    // was handled.
    ASSERT_TRUE(settle([&] { return list->infoBtn() != nullptr; }));
    EXPECT_EQ(list->infoStr()->text(), ZanListViewController::noticeText());
    EXPECT_EQ(list->infoBtn()->text(), ZanListViewController::linkTitle());
    EXPECT_FALSE(list->tableView()->isVisible());
    {
        // As the window shows it: the red line runs across the title under its glyphs,
        // every row of the red title's ink above it.
        HyperlinksButton* link = list->infoBtn();
        // The grab is taken from the window, in window coordinates, so it holds what is really
        // seen at the link's place and not just what the button paints by itself.
        const QImage shot = window->grab(QRect(link->mapTo(window.get(), QPoint(0, 0)), link->size())).toImage();
        const QRectF title = link->titleRect();
        int lineTop = -1, inkTop = -1, inkBottom = -1;
        for (int row = 0; row < shot.height(); ++row) {
            int red = 0;
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, row);
                // Softened glyph edges count as red up to a limit: (255, 120, 120) is red, (255,
                // 160, 160) is not.
                if (c.red() > 200 && c.green() < 140 && c.blue() < 140) ++red;
            }
            // A pixel row that is red over at least nine tenths of the title's width is the
            // underline; for a title 100 wide that means 90 red pixels. Any other row with some
            // red is glyph ink. inkBottom keeps moving to the last such row, so ink below the line
            // is caught too.
            if (red >= title.width() * 0.9) {
                if (lineTop < 0) lineTop = row;
            } else if (red > 0) {
                if (inkTop < 0) inkTop = row;
                inkBottom = row;
            }
        }
        // Both positions start at -1, meaning not found. Without these two stops a missing title
        // would pass the comparisons below, since -1 is less than any line position.
        ASSERT_GE(lineTop, 0) << "no underline across the title";
        ASSERT_GE(inkTop, 0) << "no title drawn";
        EXPECT_LT(inkTop, lineTop);
        EXPECT_LT(inkBottom, lineTop) << "the underline at row " << lineTop << " crosses the glyphs down to row " << inkBottom;
    }
    userClick(list->infoBtn());
    processEvents(3);
    EXPECT_NE(qobject_cast<AuthentiController*>(nav->topViewController()), nullptr);
    EXPECT_EQ(AppState::shared()->notReaderString, QStringLiteral("5"));
    nav->popViewControllerAnimated(false);
    processEvents(3);
    EXPECT_EQ(count(kZan), 1u); // nothing reloads on coming back
    nav->popViewControllerAnimated(false);
    processEvents(2);
    EXPECT_EQ(AppState::shared()->notReaderString, QStringLiteral("5"));
}

TEST_F(MessagesListsTest, ARowOpensTheMembersProfile)
{
    primary.on("GET", v5(kZan), Reply::json(zanPage(3)));
    auto* list = open<wellElseViewController>(QStringLiteral("谁赞过图片"));
    ASSERT_TRUE(settle([&] { return list->rows().size() == 3; }));
    auto* cell = qobject_cast<wellElseTableViewCell*>(list->tableView()->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    // Emptied so that the label found further down can only come from this click.
    kits().stats.clear();
    userClick(cell->wellElse2ImageView()); // the photo too opens the profile
    processEvents(3);
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    // The reply carries the id as the string "123"; the profile gets it as a number.
    EXPECT_EQ(profile->ToMemberID, 123);
    EXPECT_TRUE(profile->isOther);
    EXPECT_EQ(profile->Page, QStringLiteral("undefined"));
    EXPECT_EQ(profile->title(), QStringLiteral("会员0"));
    // The label counts rows from 1, so the row at index 0 is reported as 第1行.
    EXPECT_TRUE(kits().stats.eventLabels().contains(QStringLiteral("Onclick 第1行的会员0")));
    // Back from the profile a pull-down that brings nothing shows a blank list without the greeting.
    primary.on("GET", v5(kZan), Reply::json(zanPage(0)));
    nav->popViewControllerAnimated(false);
    processEvents(3);
    RefreshHeader::of(list->tableView())->beginRefreshing();
    // The first load was request 1, so the pull-down's own is request 2.
    ASSERT_TRUE(waitRequests(kZan, 2));
    ASSERT_TRUE(settle([&] { return list->rows().isEmpty(); }));
    // Both outcomes are right here: the panel was never made, or it was made and stays hidden.
    EXPECT_TRUE(list->view1() == nullptr || !list->view1()->isVisible());
}

class MessagesNoticesTest : public MessagesFixture {
protected:
    // Replaces screen and nav, so cell() and the checks read the newest screen when a test opens
    // several in turn.
    SystemViewController* open()
    {
        screen = new SystemViewController();
        screen->setTitle(QStringLiteral("系统通知"));
        nav = pushOnStack(screen);
        return screen;
    }
    // The cell is looked up afresh on each call. qobject_cast passes null through and callers use
    // the result unchecked, so ask only for rows the table currently has a cell for.
    systemTableViewCell* cell(int row)
    {
        return qobject_cast<systemTableViewCell*>(screen->tableView()->cellForRow(IndexPath{0, row}));
    }
    SystemViewController* screen = nullptr;
    NavigationController* nav = nullptr;
};

TEST_F(MessagesNoticesTest, NoticesLoadOnceAndExpandInPlace)
{
    // One instant serves both the override and the push dates, so the expected labels cannot drift
    // while the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    messageDates::setNowOverride(now);
    QJsonArray notices;
    const QString longText = QString(40, QChar(0x597D)) + QStringLiteral("，通知全文。");
    for (int i = 0; i < 4; ++i) {
        QJsonObject n;
        n["MainPhoto"] = "/photos/m9_1.png";
        n["displayName"] = "珂维约会";
        n["Message"] = i == 1 ? QStringLiteral("短通知") : longText;
        // Row 0 is five hours old and shows a time; the others are two days old and show a date.
        // Five hours back can fall on the previous day: at 03:00 the label is still expected to
        // read 22:00.
        n["PushDate"] = now.addSecs(i == 0 ? -5 * 3600 : -2 * 86400).toString("yyyy-MM-dd HH:mm:ss");
        notices.append(n);
    }
    primary.on("GET", v5(kNotices), Reply::json(messagesJson(notices)));
    open();
    ASSERT_TRUE(waitRequests(kNotices, 1));
    // No page index is sent, since the notices come as one list in a single request.
    EXPECT_EQ(lastRequest(kNotices).query, (std::multimap<std::string, std::string>{{"MemberID", "10000"}}));
    ASSERT_TRUE(settle([&] { return screen->notices().size() == 4; }));
    EXPECT_EQ(cell(0)->systemDateLabel()->text(), now.addSecs(-5 * 3600).toString("HH:mm"));
    EXPECT_EQ(cell(2)->systemDateLabel()->text(), now.addSecs(-2 * 86400).toString("M月dd日"));
    EXPECT_TRUE(cell(1)->systemContentLabel()->wordWrap());  // short: wraps by character
    EXPECT_FALSE(cell(2)->systemContentLabel()->wordWrap()); // long: cut at the tail
    // While collapsed the label's own text is the shortened one, ending in an ellipsis, so it
    // cannot be compared with the notice's full message.
    EXPECT_TRUE(cell(2)->systemContentLabel()->text().endsWith(QChar(0x2026)));

    // Heights are read from the models, not the cells, so rows scrolled out of view can be checked
    // too.
    const auto heights = [&] {
        QList<double> out;
        for (const systemModel& m : screen->notices()) out << m.height;
        return out;
    };
    // The first tap on the first row expands it.
    userClick(cell(0));
    processEvents(2);
    EXPECT_GT(heights()[0], 75);
    EXPECT_TRUE(cell(0)->arrowTurned());
    // Tap row 2, tap it again, then rows 0 and 3.
    userClick(cell(2));
    processEvents(2);
    const double expanded = heights()[2];
    // An expanded row is its label's height plus 72.5; the tolerance of 1 allows for rounding to
    // whole pixels.
    EXPECT_NEAR(expanded, cell(2)->systemContentLabel()->height() + 72.5, 1);
    // Row 0 was open until this tap and is back at 75: opening one row closes the other.
    EXPECT_EQ(heights(), (QList<double>{75, 75, expanded, 75}));
    userClick(cell(2));
    processEvents(2);
    EXPECT_EQ(heights(), (QList<double>{75, 75, 75, 75}));
    userClick(cell(0));
    processEvents(2);
    // The click goes through the window, so row 3 must be on view first; with row 0 expanded it
    // may lie below the edge.
    screen->tableView()->scrollToRow(IndexPath{0, 3}, TableView::ScrollPosition::Bottom);
    processEvents(2);
    userClick(cell(3));
    processEvents(2);
    EXPECT_EQ(heights()[0], 75);
    EXPECT_GT(heights()[3], 75);
    EXPECT_EQ(count(kNotices), 1u);
}

// Expanded, a notice of long words (a link, a run of letters) and line breaks shows all of
// its text: the label breaks its lines as they were measured for the row's height, so
// nothing is cut at its foot.
TEST_F(MessagesNoticesTest, AnExpandedNoticeShowsTheLinesItWasMeasuredFor)
{
    QJsonObject n;
    n["MainPhoto"] = "/photos/m9_1.png";
    n["displayName"] = "珂维约会";
    n["Message"] = QStringLiteral("Notice:\nhttps://example.org/a/very/long/path/that/does/not/fit/on/one/line/at/all\n"
                                  "words and more words that wrap at their ends across the width of the row\n"
                                  "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA END");
    n["PushDate"] = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    primary.on("GET", v5(kNotices), Reply::json(messagesJson(QJsonArray{n})));
    open();
    ASSERT_TRUE(settle([&] { return screen->notices().size() == 1; }));
    userClick(cell(0));
    processEvents(2);
    // Fetched after the tap, so it is the label the table shows now, even if expanding replaced
    // the cell.
    QLabel* text = cell(0)->systemContentLabel();
    ASSERT_TRUE(text->wordWrap());
    // The height limit of 1e6 is in effect no limit, so the result is the full height of the text
    // at the row's content width.
    const double measured = sizeWithFont(text->text(), text->font(), QSizeF(systemTableViewCell::contentWidth(), 1e6)).height();
    // Rounded up, never down: a measured 80.2 needs a label of 81, or the last line would lose its
    // foot.
    EXPECT_EQ(text->height(), int(std::ceil(measured)));
    EXPECT_NEAR(screen->notices()[0].height, text->height() + 72.5, 1);
    // What the label draws is the measured lines, line for line.
    QImage shown(text->size(), QImage::Format_ARGB32_Premultiplied);
    // Both images get the same size, format and white ground, because QImage equality compares
    // them pixel for pixel.
    shown.fill(Qt::white);
    text->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren); // the text alone, not the row's background
    QImage expected(text->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QTextLayout layout;
        layOutWrapped(layout, text->text(), text->font(), text->width());
        QPainter p(&expected);
        // The label's own text colour is used, so the images can differ only in how the lines are
        // laid out and drawn.
        p.setPen(text->palette().color(text->foregroundRole()));
        layout.draw(&p, QPointF(0, 0));
    }
    EXPECT_EQ(shown, expected) << "the label breaks its lines otherwise than they were measured";
}

TEST_F(MessagesNoticesTest, NoNoticesGreetTheMemberAndBadRepliesChangeNothing)
{
    struct Case {
        const char* name;
        Reply reply;
        bool panel;
    };
    // Only an empty array counts as having no notices. An object in place of the list and a status
    // of 500 must both leave the greeting hidden.
    const std::vector<Case> cases{
        {"no notices", Reply::json("[]"), true},
        {"no list", Reply::json(R"({"Status":false})"), false},
        {"a failure", Reply::json("{}", 500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kNotices), c.reply);
        // Requests add up over the cases, so each one waits for one more than it found.
        const size_t before = count(kNotices);
        open();
        ASSERT_TRUE(waitRequests(kNotices, before + 1));
        if (c.panel) ASSERT_TRUE(settle([&] { return screen->replies() == 1; }));
        else ASSERT_TRUE(settle([&] { return screen->replies() == 1 || hudTexts().contains(QStringLiteral("网络异常")); }));
        // Lets remaining work finish, so a panel that came up late would still be noticed.
        drain();
        ASSERT_NE(screen->view1(), nullptr);
        EXPECT_EQ(screen->view1()->isVisible(), c.panel);
        // The panel exists with its texts in every case; the reply decides only whether it is
        // visible.
        EXPECT_EQ(screen->view1()->textLabel()->text(), QStringLiteral("Hi，测试会员"));
        EXPECT_EQ(screen->view1()->hintLabel()->text(), EmptyStatePanel::hintNotices());
        EXPECT_TRUE(screen->notices().isEmpty());
    }
}

TEST_F(MessagesNoticesTest, TheSampleServiceHasNoticesForItsMemberOnly)
{
    open();
    ASSERT_TRUE(settle([&] { return !screen->notices().isEmpty(); }));
    for (const systemModel& n : screen->notices()) EXPECT_FALSE(n.Message.isEmpty());
    // Another member signed in finds none.
    const dbl::SampleAccountRecord other = world().accounts().create({});
    // Id and token are stored before the headers are applied, so the next request goes out as the
    // new member.
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), other.memberId);
    UserDefaults::standard().setObject(QStringLiteral("rwaToken"), qs(other.token));
    CKHttpCommunicate::applySessionHeaders();
    const size_t before = count(kNotices);
    open();
    ASSERT_TRUE(waitRequests(kNotices, before + 1));
    // The list is empty before any reply too, so the visible greeting is what proves the answer
    // has arrived.
    ASSERT_TRUE(settle([&] { return screen->view1()->isVisible(); }));
    EXPECT_TRUE(screen->notices().isEmpty());
}
