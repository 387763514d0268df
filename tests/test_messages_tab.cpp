// The messages tab end to end: the real screen on an offscreen tab bar, the real API
// client against the sample service on loopback, the real cache file, the virtual clock.
#include "tests/support/MessagesFixture.h"

#include "features/messages/ChattingViewController.h"
#include "features/messages/RuntimeViewController.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/apportmentCell.h"
#include "features/messages/wellElseViewController.h"
#include "features/messages/wellMiViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "platform/core/ValueReading.h"
#include "platform/views/LabelEliding.h"
#include "platform/views/RefreshControl.h"
#include "tests/support/HeldPool.h"
#include "tests/support/OnScreen.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QThread>

#include <mutex>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The likes, the picture likes and the visits are all given their replies on this one path, so a
// reply set here serves whichever of the three lists a test opens.
const std::string kZan = "/Message/GetMemberJsonForZanMessage";

// The counts as the service writes them: a list of one object, each count a text. The arguments
// after `message` follow the fixed rows from top to bottom, so countsReply(4, 1, 2, 3, 5) gives
// those rows 1, 2, 3 and 5 and the badge the sum, 15.
std::string countsReply(int message, int profile, int photo, int visits, int system)
{
    QJsonObject c;
    c["MessageCount"] = QString::number(message);
    c["profileSayGoodCount"] = QString::number(profile);
    c["PhotoComment"] = QString::number(photo);
    c["profileReadCount"] = QString::number(visits);
    c["SystemMessageCount"] = QString::number(system);
    return messagesJson(QJsonArray{c});
}

// The counts reply with every one of the five counts written as `value` (raw JSON).
std::string countsReplyOf(const std::string& value)
{
    // Put together as text, because a QJsonObject cannot hold a number such as
    // 18446744073709551615 exactly. A caller who wants the counts written as texts passes the
    // quotes inside `value`.
    std::string o;
    for (const char* key : {"MessageCount", "profileSayGoodCount", "PhotoComment", "profileReadCount", "SystemMessageCount"})
        o += std::string(o.empty() ? "" : ",") + "\"" + key + "\":" + value;
    return "[{" + o + "}]";
}

// One conversation of a list reply. An empty `date` is allowed and sorts the row to the top; the
// row's other fields are made up from `id` and `name` in listReply().
struct Conv {
    QString id, name, date;
    int unread = 0;
    QString unreadText = {}; // when set, the unread count as the reply writes it
};

// A page of the list: the four dates of the fixed rows, the last notice, and one row for each
// conversation in the order given. The four fixed rows share `fixedDate`; its default is the
// placeholder date that the screen shows blank and sorts first.
std::string listReply(const QList<Conv>& convs, const QString& fixedDate = QStringLiteral("1900/01/01 00:00:00"),
                      const QString& lastSystem = QString())
{
    QJsonObject o;
    o["LastSystemMessage"] = lastSystem;
    for (const char* k : {"LastProfileDateTime", "LastPhotoNumDateTime", "LastVisitNumDateTime", "LastSystemDateTime"})
        o[k] = fixedDate;
    QJsonArray rows;
    for (const Conv& c : convs) {
        QJsonObject r;
        r["MemberID"] = c.id;
        r["displayname"] = c.name;
        r["mainPhoto"] = "/photos/" + c.id + ".png";
        r["date"] = c.date;
        r["message"] = "hello " + c.name;
        r["MemberType"] = "1";
        // The text wins over the number when it is set, which lets a case send a count that no int
        // can hold, or one below the 64-bit range.
        r["NoReadFlag"] = c.unreadText.isEmpty() ? QString::number(c.unread) : c.unreadText;
        // Made to differ from the MemberID (31 gives 931), so a screen that mixed the two up would
        // show it.
        r["MCID"] = "9" + c.id;
        rows.append(r);
    }
    o["message"] = rows;
    return messagesJson(o);
}

// The names in row order. Tests that care only about which rows are there sort the result before
// comparing it.
QStringList titles(const QList<RWAChatModel>& rows)
{
    QStringList out;
    for (const RWAChatModel& r : rows) out << r.displayname;
    return out;
}

} // namespace

// Opens the messages tab on a tab bar and works it as a member does. open() comes first in each
// test, since the other helpers go through `screen`. A test that opens the tab several times puts
// another root on the window at the end of each case and calls open() again, which points `screen`
// and `nav` at the new pair.
class MessagesTabTest : public MessagesFixture {
protected:
    MessageViewController* open()
    {
        screen = new MessageViewController();
        nav = hostInTabs(screen);
        return screen;
    }
    // Waits for the n-th list reply to be placed (rows present and no request pending).
    bool waitList(size_t n)
    {
        // `n` is the total since the requests were last cleared, not the number still to come. A
        // test that waits for one more load takes count(kList) first and adds 1.
        if (!waitRequests(kList, n)) return false;
        // Rows being present is a sign of the first load only: on a screen that already has rows
        // it holds before the new reply is placed. Later loads are therefore waited for by the
        // number of rows, a title or listReplies().
        const bool placed = settle([&] { return !screen->rows().isEmpty(); });
        clock.advance(1000); // the refresh control has closed
        processEvents(2);
        return placed;
    }
    // Scrolls the row to the middle before asking for its cell, so the list's offset has moved
    // when this returns. The result is null when the row has no cell or one of another class;
    // callers check it before use.
    apportmentCell* cellAt(int row)
    {
        screen->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle);
        processEvents(2);
        return qobject_cast<apportmentCell*>(screen->tableView()->cellForRow(IndexPath{0, row}));
    }
    // The first row with that title, or -1. Loads sort the rows anew, so an index is good only
    // until the next one, and tests look the title up again after each reload.
    int rowOf(const QString& title)
    {
        for (int i = 0; i < screen->rows().size(); ++i)
            if (screen->rows()[i].displayname == title) return i;
        return -1;
    }
    // Clicks the row's cell after making sure that nothing else lies over it. An ASSERT that fails
    // in here ends this helper but not the test that called it, so callers check afterwards that
    // another screen is on top.
    void tapRow(int row)
    {
        apportmentCell* cell = cellAt(row);
        ASSERT_NE(cell, nullptr);
        QWidget* under = widgetUnder(cell);
        ASSERT_TRUE(under == cell || cell->isAncestorOf(under))
            << (under ? under->objectName().toStdString() + " " + under->metaObject()->className() : std::string("none"))
            << " row " << row << " offset " << screen->tableView()->contentOffset().y() << " cell y " << cell->geometry().y();
        userClick(cell);
        processEvents(3);
    }

    MessageViewController* screen = nullptr;
    NavigationController* nav = nullptr;
};

// The first page shows without waiting for the cache's file: the rows are written on a
// worker (here held until the rows are on screen), and only then.
TEST_F(MessagesTabTest, TheFirstPageShowsBeforeItsRowsReachTheCacheOnAWorker)
{
    // Filled by the watch on whichever thread writes and read by the test's own thread, so each
    // access takes the lock.
    QList<QThread*> writers;
    std::mutex writersLock;
    RWADataBase::setWriteWatch([&](bool, qsizetype) {
        std::lock_guard lock(writersLock);
        writers << QThread::currentThread();
    });
    Scheduler::shared().setVirtual(false);
    {
        // The workers are held while this object lives, and leaving the block lets them go. The
        // checks that nothing has been written must therefore stand inside the block, and the wait
        // for the writes after it.
        HeldPool pool;
        open();
        ASSERT_TRUE(waitRequests(kList, 1));
        // The four fixed rows and one full page of conversations.
        ASSERT_TRUE(waitFor([&] { return screen->rows().size() == 4 + dbl::kMessagesListPageSize; }));
        EXPECT_TRUE(cachedNames().isEmpty()) << "the rows were written before a worker came";
        std::lock_guard lock(writersLock);
        EXPECT_TRUE(writers.isEmpty());
    }
    // The rows' writes are queued on these workers; once they are done the file can be read
    // without racing them.
    Scheduler::workers()->waitForDone();
    QStringList cached = cachedNames();
    QStringList shown = titles(screen->rows());
    // Both lists are sorted because the cache is compared for the rows it holds, not for their
    // order.
    cached.sort();
    shown.sort();
    EXPECT_EQ(cached, shown);
    {
        std::lock_guard lock(writersLock);
        // Without a recorded write the loop below would check nothing and pass.
        ASSERT_FALSE(writers.isEmpty());
        for (QThread* t : writers) EXPECT_NE(t, QCoreApplication::instance()->thread());
    }
    // The watch refers to this test's local variables, so it is taken off before they go out of
    // scope.
    RWADataBase::setWriteWatch({});
}

// The list's reply is read in one turn and placed (the rows laid out) in the next, so
// the turn that shows the tab for the first time does not lay out its rows as well.
TEST_F(MessagesTabTest, TheListReplyIsPlacedInATurnAfterTheOneThatReadIt)
{
    // Counts the list replies the network has finished with, while screen->listReplies() counts
    // those the screen has dealt with. The test is about the gap between the two.
    int listRead = 0;
    QObject::connect(CKHttpCommunicate::sharedInstance().HTTPManager()->network(), &QNetworkAccessManager::finished, window.get(),
                     [&listRead](QNetworkReply* reply) {
                         if (reply->url().path().endsWith(QString::fromStdString(kList))) ++listRead;
                     });
    // The reply comes a moment after the tab is shown (hosting it lets zero-delay work
    // run), so it is read with the scheduler's clock standing still.
    const QList<Conv> convs = {{QStringLiteral("31"), QStringLiteral("甲"), QStringLiteral("2026-12-15 09:00:00")},
                               {QStringLiteral("32"), QStringLiteral("乙"), QStringLiteral("2026-12-15 08:00:00")}};
    // Two conversations, so the list ends with 4 + 2 = 6 rows once it is placed.
    Reply late = Reply::json(listReply(convs));
    late.delayMs = 400;
    primary.on("GET", v5(kList), late);
    open();
    // If the reply had come in while the tab was being hosted, its placing could have run there
    // too, and the checks below would say nothing about the order.
    ASSERT_EQ(listRead, 0) << "the list reply came before the tab was shown";
    // The reply comes in and is read, the scheduler's clock standing still.
    QDeadlineTimer deadline(8000);
    while (listRead == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The loop above ends either on the reply or on its eight-second deadline; this tells the two
    // apart.
    ASSERT_EQ(listRead, 1);
    // A few more turns of Qt's own event loop, without touching the scheduler's clock. Rows placed
    // by anything but the scheduler would turn up here and fail the next two checks.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(screen->listReplies(), 0);
    EXPECT_TRUE(screen->rows().isEmpty());
    // Placed once the clock moves on (on a loaded machine the body may still be in reading).
    EXPECT_TRUE(waitFor(
        [&] {
            // Flushed on every try and not once before the wait: the placing may be queued only
            // after the wait has begun, when the reply's body is read late.
            clock.flush();
            return screen->listReplies() == 1;
        },
        8000));
    EXPECT_EQ(screen->listReplies(), 1);
    EXPECT_EQ(screen->rows().size(), 4 + convs.size());
}

TEST_F(MessagesTabTest, FirstShowLoadsCountsAndTheFirstPageSortedAndMirrored)
{
    // Five different counts, so that one landing in the wrong place shows. Their sum, 15, is the
    // badge expected further down.
    primary.on("GET", v5(kCounts), Reply::json(countsReply(4, 1, 2, 3, 5)));
    open();
    ASSERT_TRUE(waitList(1));
    const dbl::Request counts = primary.requestsTo(v5(kCounts)).front();
    EXPECT_EQ(counts.method, "GET");
    // The whole query is compared, so a parameter too many or one sent twice fails as well as a
    // missing one.
    EXPECT_EQ(counts.query, (std::multimap<std::string, std::string>{{"MemberID", "10000"}}));
    const dbl::Request list = primary.requestsTo(v5(kList)).front();
    EXPECT_EQ(list.method, "GET");
    EXPECT_EQ(list.query, (std::multimap<std::string, std::string>{{"MemberID", "10000"}, {"PageIndex", "1"}}));

    // Four fixed rows and a page of conversations, ascending by distance from now.
    ASSERT_TRUE(settle([&] { return screen->rows().size() == 4 + dbl::kMessagesListPageSize; }));
    const QList<RWAChatModel>& rows = screen->rows();
    // Below any key expected here, so the first row passes whatever its key. A blank date has the
    // key 0.
    qint64 last = -1;
    for (const RWAChatModel& r : rows) {
        // The same key the list is sorted by, worked out again from the date the row now holds.
        // Equal keys may follow one another, hence "not less than" below.
        const qint64 key = messageDates::formateDate(r.date);
        EXPECT_GE(key, last) << r.displayname.toStdString();
        last = key;
    }
    for (const char* fixed : {"谁赞过我", "谁赞过图片", "最近来访", "系统通知"})
        EXPECT_GE(rowOf(QString::fromUtf8(fixed)), 0) << fixed;
    // The placeholder date sorts to the top and is shown blank.
    const int photos = rowOf(QStringLiteral("谁赞过图片"));
    EXPECT_EQ(photos, 0);
    EXPECT_TRUE(rows[photos].date.isEmpty());
    // The badge: the five counts of the counts reply.
    ASSERT_TRUE(settle([&] { return badge() == QStringLiteral("15"); }));
    // The cache holds exactly the rows of page 1.
    QStringList cached = cachedNames();
    // `rows` is a reference to the screen's own list, so the titles are copied out here before the
    // next load changes it.
    QStringList shown = titles(rows);
    cached.sort();
    shown.sort();
    EXPECT_EQ(cached, shown);

    // The next load gives the fixed rows the counts in row order.
    const size_t n = count(kList);
    // The badge above has shown that the counts are in. The rows this load builds can take their
    // numbers from them, even if the load's own counts reply comes after its list.
    NotificationCenter::defaultCenter().post(QStringLiteral("messageViewcontroller"));
    ASSERT_TRUE(waitRequests(kList, n + 1));
    ASSERT_TRUE(settle([&] { return screen->rows().size() == 4 + dbl::kMessagesListPageSize; }));
    QStringList fixedCounts;
    for (const char* title : {"谁赞过我", "谁赞过图片", "最近来访", "系统通知"})
        fixedCounts << screen->rows()[rowOf(QString::fromUtf8(title))].NoReadFlag;
    // The 4 of MessageCount is on none of the fixed rows; it is found only in the badge's 15.
    EXPECT_EQ(fixedCounts, (QStringList{"1", "2", "3", "5"}));
}

TEST_F(MessagesTabTest, TheBadgeIsTheSumOfTheFiveCounts)
{
    // `badge` is the tab's text afterwards, empty when the sum is 0. A `rowCount` of -1 leaves the
    // fixed rows unchecked.
    struct Case {
        const char* name;
        std::string reply;
        QString badge;
        qint64 rowCount = -1; // each fixed row's count, when checked
    };
    // A sum of 100 is written in full on the tab, unlike a row's disc, which turns 150 into 99+.
    // Counts below 0 are raised to 0 one by one before the adding: -5 and 1 make 1, not -4.
    const std::vector<Case> cases{
        {"2+0+3+0+95", countsReply(2, 0, 3, 0, 95), "100"},
        {"all zero", countsReply(0, 0, 0, 0, 0), ""},
        {"counts below 0 count as none", countsReply(-5, -1, 0, 0, 0), ""},
        {"a count below 0 takes nothing from the others", countsReply(-5, 1, 0, 0, 0), "1"},
        // Each count is read as at most 99999: five of the largest add up to 499995.
        {"the largest 64-bit counts", countsReplyOf("9223372036854775807"), "499995", kMaxCount},
        {"the largest as texts", countsReplyOf("\"9223372036854775807\""), "499995", kMaxCount},
        {"past 64 bits", countsReplyOf("18446744073709551615"), "499995", kMaxCount},
        {"the smallest 64-bit counts", countsReplyOf("-9223372036854775808"), "", 0},
        {"an empty list changes nothing", "[]", "7"},
        {"no list changes nothing", R"({"Status":true})", "7"},
        {"a list of no object changes nothing", "[1]", "7"},
    };
    open();
    ASSERT_TRUE(waitList(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known badge before each case. Without it "changes nothing" could not be told from a
        // value left by the case before, nor an emptied badge from one that was never set.
        tabs->setBadgeValue(TabMessages, QStringLiteral("7"));
        primary.on("GET", v5(kCounts), Reply::json(c.reply));
        // The number of replies dealt with is the sign to wait for, since it goes up for a reply
        // that changes nothing too; the badge would give no sign in those cases.
        const int handled = screen->countsReplies();
        screen->tabarCountArray();
        ASSERT_TRUE(settle([&] { return screen->countsReplies() == handled + 1; }));
        EXPECT_EQ(badge(), c.badge);
        if (c.rowCount >= 0) EXPECT_EQ(screen->rowCounts(), QList<qint64>(4, c.rowCount));
    }
}

// The badge goes down by a conversation's unread count when it is opened, and up by
// what a list hands back: with counts and badges of any size, read into their range.
TEST_F(MessagesTabTest, HugeCountsAndBadgesKeepTheBadgeArithmeticInRange)
{
    // One trip into a conversation and back: the badge before, after opening and after coming
    // back, as texts, because several of them do not fit a 64-bit integer.
    struct Case {
        const char* name;
        QString badgeBefore; // the tab's badge as something else left it
        QString unread;      // the conversation's count
        QString afterOpening;
        QString handedBack; // what the list opened last hands back
        QString afterComingBack;
    };
    // The third case traced: the badge is read as 499995, the largest sum of five counts, and
    // opening takes 1 to leave 499994. The 99999 handed back would make 599993, so the badge stops
    // at 499995. In the fourth a count below 0 takes nothing, and the badge's text stays as it was
    // until something is added to it.
    const std::vector<Case> cases{
        {"a badge below 64 bits, the largest count", "-9223372036854775808", "9223372036854775807", "", "5", "5"},
        {"the largest badge of counts, the largest count", "499995", "9223372036854775807", "399996", "9223372036854775807",
         "499995"},
        {"the largest 64-bit badge", "9223372036854775807", "1", "499994", "9223372036854775807", "499995"},
        {"a badge past 64 bits", "99999999999999999999", "-9223372036854775808", "99999999999999999999", "3", "499995"},
        {"nothing handed back", "3", "2", "1", "12345678", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs = nullptr;
        // waitList(1) below counts from here; with the requests of the case before still on the
        // record it would not wait for this case's list.
        primary.clearRequests();
        primary.on("GET", v5(kList),
                   Reply::json(listReply({Conv{QStringLiteral("30001"), QStringLiteral("huge"),
                                               serviceDate(QDateTime::currentDateTime()), 0, c.unread}})));
        primary.on("GET", v5(kCounts), Reply::json(countsReply(1, 0, 0, 0, 0)));
        open();
        ASSERT_TRUE(waitList(1));
        // A counts reply writes the badge, so one is let in before the case puts its own value
        // there.
        ASSERT_TRUE(settle([&] { return screen->countsReplies() >= 1; }));
        tabs->setBadgeValue(TabMessages, c.badgeBefore);
        tapRow(rowOf(QStringLiteral("huge")));
        // Shows that the tap did open a chat; a tap that failed inside tapRow() would otherwise go
        // on to the badge checks.
        ASSERT_NE(nav->topViewController(), screen);
        EXPECT_EQ(badge(), c.afterOpening);
        // Stands in for the closing list. It has to be set before the pop, because the tab reads
        // it and adds it to the badge while it comes back on view.
        AppState::shared()->notReaderString = c.handedBack;
        nav->popViewControllerAnimated(false);
        processEvents(3);
        EXPECT_EQ(badge(), c.afterComingBack);
        clock.advance(3000);
        // Takes this case's tab bar off the window, so the next case starts with a screen that has
        // no rows and no counts yet.
        window->setRootViewController(new ViewController());
        processEvents(3);
    }
}

TEST_F(MessagesTabTest, HugeNoticeCountsAreReadIntoTheCountRange)
{
    open();
    ASSERT_TRUE(waitList(1));
    // Each value goes out as text in all four fields: too large ends at kMaxCount, below 0 at 0,
    // and 42 stays 42.
    const struct {
        const char* value;
        qint64 readAs;
    } cases[] = {
        {"9223372036854775807", kMaxCount}, {"-9223372036854775808", 0}, {"99999999999999999999", kMaxCount}, {"42", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QVariantMap info;
        for (const char* key : {"profileSayGoodCount", "profileReadCount", "PhotoComment", "SystemMessageCount"})
            info.insert(QString::fromLatin1(key), QString::fromLatin1(c.value));
        NotificationCenter::defaultCenter().post(QStringLiteral("AllSystemMessageCount"), nullptr, info);
        processEvents(2);
        // The counts come from the notice itself, so they are checked without waiting for the list
        // load that a count above 0 also sets off.
        EXPECT_EQ(screen->rowCounts(), QList<qint64>(4, c.readAs));
    }
}

TEST_F(MessagesTabTest, RowsSortByNearnessWithTheFixedRowsAmongThem)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The sort keys are distances from now. With now held still, dates made equal give equal keys,
    // and the time the test takes cannot move a row.
    messageDates::setNowOverride(now);
    const auto hours = [&](int h) { return serviceDate(now.addSecs(-3600LL * h)); };
    // `expectedFirst` may name only the leading rows: those after it are not checked, as with the
    // fixed rows a hundred days back in the first case.
    struct Case {
        const char* name;
        QList<Conv> convs;
        QString fixedDate;
        QStringList expectedFirst;
    };
    // The order of equal keys is part of what is pinned here: two-b comes before two-a although
    // the reply has them the other way round. A stable sort put in place of the present one would
    // fail this case and the third.
    const std::vector<Case> cases{
        {"keys [1, 2, 2, 0]: ascending, the two equal keys reversed",
         {{"1", "one", hours(1)}, {"2", "two-a", hours(2)}, {"3", "two-b", hours(2)}, {"4", "zero", ""}},
         serviceDate(now.addDays(-100)),
         {"zero", "one", "two-b", "two-a"}},
        {"fixed rows without a date come first in their order",
         {{"1", "one", hours(1)}},
         "1900/01/01 00:00:00",
         {"谁赞过我", "谁赞过图片", "最近来访", "系统通知", "one"}},
        {"fixed rows with real dates sort among the conversations",
         {{"1", "one", hours(1)}, {"2", "far", hours(30)}},
         hours(5),
         // Four equal keys after a smaller one: the first of them moves behind the others.
         {"one", "谁赞过图片", "最近来访", "系统通知", "谁赞过我", "far"}},
        {"an empty date sorts before every parsable one",
         {{"1", "one", hours(1)}, {"2", "blank", ""}, {"3", "garbled", "yesterday"}},
         hours(3),
         {"blank", "garbled", "one"}},
    };
    open();
    ASSERT_TRUE(waitList(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5(kList), Reply::json(listReply(c.convs, c.fixedDate)));
        const size_t before = count(kList);
        NotificationCenter::defaultCenter().post(QStringLiteral("messageViewcontroller"));
        ASSERT_TRUE(waitRequests(kList, before + 1));
        // The cases give 8, 5, 6 and 7 rows, each a different number from the case before, so the
        // size shows that the new reply is in place. A case added here should keep that up.
        ASSERT_TRUE(settle([&] { return screen->rows().size() == 4 + c.convs.size(); }));
        EXPECT_EQ(titles(screen->rows()).mid(0, c.expectedFirst.size()), c.expectedFirst);
    }
}

TEST_F(MessagesTabTest, CellsShowTheirBadgesAndDates)
{
    const QDateTime now = QDateTime::currentDateTime();
    messageDates::setNowOverride(now);
    // What a row shows for its unread count and its age; `red` says whether the label behind the
    // count has the badge's red.
    struct Case {
        int unread;
        QString text;
        int pixelSize;
        bool red;
        int hoursAgo;
        QString dateFormat;
    };
    // The text shrinks as it grows: 16 pixels for one digit, 15 for two, 12 for 99+. Rows 11 and
    // 13 hours old lie on either side of the change from the time to the day. It goes by the hours
    // gone by and not by midnight, as it must hold at whatever hour the test runs.
    const std::vector<Case> cases{
        {0, "0", 16, false, 11, "H:mm"},
        {7, "7", 16, true, 13, "M-dd"},
        {42, "42", 15, true, 1, "H:mm"},
        {150, "99+", 12, true, 48, "M-dd"},
    };
    QList<Conv> convs;
    // The titles c0 to c3 tie a row to its case, since the list sorts the rows by age and not by
    // the order of the cases.
    for (size_t i = 0; i < cases.size(); ++i)
        convs << Conv{QString::number(100 + i), QStringLiteral("c%1").arg(i),
                      serviceDate(now.addSecs(-3600LL * cases[i].hoursAgo)), cases[i].unread};
    primary.on("GET", v5(kList), Reply::json(listReply(convs)));
    open();
    ASSERT_TRUE(waitList(1));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text.toStdString());
        apportmentCell* cell = cellAt(rowOf(QStringLiteral("c%1").arg(i)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->goodNumberLabel()->text(), c.text);
        // drawn whole inside the disc, not cut to "9…"
        EXPECT_EQ(LabelEliding::shownText(cell->goodNumberLabel()), c.text);
        // Two pixels less than the disc's side, which leaves one free on each side of the count.
        EXPECT_LE(QFontMetricsF(cell->goodNumberLabel()->font()).horizontalAdvance(c.text), apportmentCell::kBadgeSide - 2)
            << "the count lies inside the disc";
        EXPECT_EQ(cell->goodNumberLabel()->font().pixelSize(), c.pixelSize);
        // A row with nothing unread keeps the text 0 in its label but loses the red. That nothing
        // of it can be seen is checked on the window's pixels in the next test.
        EXPECT_EQ(cell->goodNumberLabel()->palette().color(QPalette::Window) == QColor(Qt::red), c.red);
        EXPECT_EQ(cell->numberLabel()->text(), now.addSecs(-3600LL * c.hoursAgo).toString(c.dateFormat));
        EXPECT_EQ(cell->goodMiLabel()->text(), QStringLiteral("c%1").arg(i));
        // A name is what another member typed. As plain text a name with tags in it shows as
        // written; a QLabel left to choose could take it for rich text.
        EXPECT_EQ(cell->goodMiLabel()->textFormat(), Qt::PlainText);
    }
}

// What the member sees of a row's badge in the window: a red disc with its count when
// there are unread messages; nothing at all (the row's own background) when there are
// none, on a row loaded so and on a row the member has just read.
TEST_F(MessagesTabTest, ARowWithoutUnreadMessagesShowsNoBadge)
{
    const QDateTime now = QDateTime::currentDateTime();
    messageDates::setNowOverride(now);
    // `disc` is what should be seen in the end, after the visit to the chat when `tapped` is set.
    struct Case {
        const char* scene;
        int unread;
        bool tapped; // the member opened the row and came back
        bool disc;
    };
    const Case cases[] = {
        {"no unread message", 0, false, false},
        {"seven unread", 7, false, true},
        {"more than 99 unread", 150, false, true},
        {"three unread, then read", 3, true, false},
    };
    QList<Conv> convs;
    // The rows are one to four minutes old, so no two have the same key and their order is
    // settled.
    for (int i = 0; i < int(std::size(cases)); ++i)
        convs << Conv{QString::number(200 + i), QStringLiteral("b%1").arg(i), serviceDate(now.addSecs(-60LL * (i + 1))),
                      cases[i].unread};
    primary.on("GET", v5(kList), Reply::json(listReply(convs)));
    open();
    ASSERT_TRUE(waitList(1));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.scene);
        const int row = rowOf(QStringLiteral("b%1").arg(i));
        ASSERT_GE(row, 0);
        if (c.tapped) {
            // The member's own way to a read row: into the chat and back to the tab, and only then
            // is the row looked at.
            tapRow(row);
            settle([&] { return nav->topViewController() != screen; });
            nav->popToRootViewControllerAnimated(false);
            settle([&] { return nav->topViewController() == screen; });
        }
        // Fetched after the visit and not before, as the rows may have been loaded anew. It also
        // scrolls the row into view, which the picture taken below needs.
        apportmentCell* cell = cellAt(row);
        ASSERT_NE(cell, nullptr);
        const QRect badge = rectInWindow(cell->goodNumberView());
        // A badge partly outside the list would have its pixels compared with something that is
        // not the row.
        ASSERT_TRUE(rectInWindow(screen->tableView()).contains(badge));
        const QImage shown = onScreen(window.get());
        // The row's own background, just left of where the badge stands.
        const QRgb background = shown.pixel(badge.left() - 6, badge.center().y());
        const int unlike = pixelsUnlike(shown, badge, background, 2);
        if (c.disc) {
            // A disc fills about 79 percent of the square around it (pi / 4), so more than half of
            // the pixels must differ from the row. The corners are background and keep the number
            // below the whole.
            EXPECT_GT(unlike, badge.width() * badge.height() / 2) << "a red disc with its count";
            // Halfway down and near the left edge, where the disc is widest, to see that the shape
            // is red and not merely different.
            EXPECT_GT(qRed(shown.pixel(badge.left() + 4, badge.center().y())), 200);
        } else {
            // Not one pixel may differ: a pale disc or a leftover 0 would already be too much.
            EXPECT_EQ(unlike, 0) << "something is drawn where no badge should be";
        }
    }
}

TEST_F(MessagesTabTest, BadRepliesChangeNothingAndMissingTextsReadEmpty)
{
    open();
    ASSERT_TRUE(waitList(1));
    const QStringList before = titles(screen->rows());
    // Valid JSON, but none of it an object: a list, a text and null.
    for (const char* body : {"[1,2]", "\"text\"", "null"}) {
        SCOPED_TRACE(body);
        primary.on("GET", v5(kList), Reply::json(body));
        const int handled = screen->listReplies();
        screen->footerRereshing();
        // The rows stay the same here, so only the count of replies shows that this one has been
        // dealt with.
        ASSERT_TRUE(settle([&] { return screen->listReplies() == handled + 1; }));
        EXPECT_EQ(titles(screen->rows()), before);
    }
    // Missing texts, a null "message" and a null last notice.
    primary.on("GET", v5(kList), Reply::json(R"({"LastSystemMessage":null,"message":null})"));
    const size_t n = count(kList);
    // Loads page 1 again, which replaces the rows; the pull-ups above would only have added to
    // them.
    NotificationCenter::defaultCenter().post(QStringLiteral("messageViewcontroller"));
    ASSERT_TRUE(waitRequests(kList, n + 1));
    // Only the fixed rows are left: a null "message" is read as no conversations, not as a broken
    // reply.
    ASSERT_TRUE(settle([&] { return screen->rows().size() == 4; }));
    const RWAChatModel& system = screen->rows()[rowOf(QStringLiteral("系统通知"))];
    // A null last notice falls back to the default text, so the notices' row is never without one.
    EXPECT_EQ(system.message, MessageViewController::defaultSystemMessage());
    EXPECT_TRUE(system.date.isEmpty());
}

TEST_F(MessagesTabTest, PagesMoveOnOnlyWhenTheyArrive)
{
    open();
    ASSERT_TRUE(waitList(1));
    ASSERT_EQ(screen->currentPage(), 1);
    // Page 2 fails: the next pull-up asks for page 2 again.
    Reply broken = Reply::json("{}", 500);
    primary.on("GET", v5(kList), broken);
    size_t n = count(kList);
    screen->footerRereshing();
    ASSERT_TRUE(waitRequests(kList, n + 1));
    // The error shown to the member is the sign that the failure has been dealt with; the page
    // number is looked at only after it.
    ASSERT_TRUE(settle([&] { return hudTexts().contains(QStringLiteral("网络异常")); }));
    EXPECT_EQ(screen->currentPage(), 1);
    // Takes the failing reply away and loads the sample again, so the same pull-up now gets a real
    // page 2.
    primary.remove("GET", v5(kList));
    primary.loadSampleData(primary.root() + "/img");
    // Counted afresh, because the failed request is on the record too.
    n = count(kList);
    screen->footerRereshing();
    ASSERT_TRUE(waitRequests(kList, n + 1));
    EXPECT_EQ(lastRequest(kList).param("PageIndex"), "2");
    ASSERT_TRUE(settle([&] { return screen->currentPage() == 2; }));
    // Page 2 adds the rest of the conversations, and the cache keeps page 1's rows and these.
    const auto all = dbl::sampleMessagesCounterparts(world(), kMe);
    // With both pages in, each conversation of the sample is there once, next to the four fixed
    // rows.
    EXPECT_EQ(screen->rows().size(), 4 + qsizetype(all.size()));
    // The cached names include the fixed rows, so the two numbers are the same.
    EXPECT_EQ(cachedNames().size(), screen->rows().size());
}

// "点击或上拉加载更多": the next page lands below the rows on view, which keep their
// places (a row tapped next opens its own chat), no conversation without a message shows,
// and once a page brings nothing the footer says everything is loaded.
TEST_F(MessagesTabTest, TheNextPageLandsBelowAndTheFooterTellsTheEnd)
{
    open();
    ASSERT_TRUE(waitList(1));
    const auto all = dbl::sampleMessagesCounterparts(world(), kMe);
    // With a single page in the sample the pull-up would bring nothing, and the test would pass
    // without having tried anything.
    ASSERT_GT(all.size(), size_t(dbl::kMessagesListPageSize)) << "the sample has a second page";
    ASSERT_EQ(screen->rows().size(), 4 + dbl::kMessagesListPageSize);
    const QStringList firstPage = titles(screen->rows());
    TableView* table = screen->tableView();
    RefreshFooter* footer = RefreshFooter::of(table);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->stateText(), QStringLiteral("点击或上拉加载更多"));

    // Scrolled to the end, the member clicks the footer.
    for (int i = 0; i < 20 && table->contentOffset().y() < table->maximumOffset(); ++i) {
        // A member's wheel, notch by notch, and not a jump to the end. The loop gives up after 20
        // notches, and the footer's visibility below shows whether the end was reached.
        userWheel(table->viewport(), QPoint(0, -120));
        processEvents(1);
    }
    // Lets the spring back from the end run out, so the footer stands still when it is clicked.
    clock.advance(ScrollView::kBounceMs);
    ASSERT_TRUE(footer->isVisible());
    // The base for both footer clicks: the first makes the list requests lists + 1, the second
    // lists + 2.
    const size_t lists = count(kList);
    userClick(footer, QPoint(footer->width() / 2, footer->height() / 2));
    ASSERT_TRUE(waitRequests(kList, lists + 1));
    EXPECT_EQ(lastRequest(kList).param("PageIndex"), "2");
    ASSERT_TRUE(settle([&] { return screen->rows().size() == 4 + qsizetype(all.size()); }));
    drain();

    const QStringList now = titles(screen->rows());
    // Only the leading rows are compared. A sort over both pages together could move a row of page
    // 2 in among them.
    EXPECT_EQ(now.mid(0, firstPage.size()), firstPage) << "the rows on view moved: " << now.join('|').toStdString();
    // An empty pkey marks a conversation. The fixed rows have one, and are left out because they
    // may have no message to show.
    for (const RWAChatModel& r : screen->rows())
        if (r.pkey.isEmpty())
            EXPECT_FALSE(r.message.isEmpty()) << "a conversation without a message: " << r.displayname.toStdString();
    // Page 2 was the last one with rows, yet the footer still offers more: the end is known only
    // once a page comes back with nothing.
    EXPECT_EQ(footer->stateText(), QStringLiteral("点击或上拉加载更多"));
    // The next page brings nothing: the end is reached, the rows stay, and the footer says so.
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    processEvents(2);
    userClick(footer, QPoint(footer->width() / 2, footer->height() / 2));
    ASSERT_TRUE(waitRequests(kList, lists + 2));
    EXPECT_EQ(lastRequest(kList).param("PageIndex"), "3");
    ASSERT_TRUE(settle([&] { return footer->isEndShown(); }));
    EXPECT_EQ(footer->stateText(), QStringLiteral("已经全部加载完毕"));
    // The empty page neither adds a row nor takes one away.
    EXPECT_EQ(titles(screen->rows()), now);

    // The first conversation opens its own chat.
    int first = -1;
    for (int i = 0; i < screen->rows().size() && first < 0; ++i)
        if (screen->rows()[i].pkey.isEmpty()) first = i;
    ASSERT_GE(first, 0);
    const qint64 expected = readInteger(screen->rows()[first].MemberID);
    tapRow(first);
    auto* chat = qobject_cast<ChattingViewController*>(nav->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->number, expected);
    // The title comes from the list as it stood before page 2, so this also shows that the row
    // kept its place.
    EXPECT_EQ(chat->title(), firstPage.at(first));
}

// A message that comes while its chat is open is read there: back on the tab, its row and
// the tab's badge do not count it.
TEST_F(MessagesTabTest, AMessageThatComesWhileItsChatIsOpenIsRead)
{
    open();
    ASSERT_TRUE(waitList(1));
    // The first show asks for the counts twice, for the view and for the pull-down. A reply still
    // on its way would set the badge again after it is read below.
    ASSERT_TRUE(settle([&] { return screen->countsReplies() >= 2; }));
    int row = -1;
    for (int i = 0; i < screen->rows().size() && row < 0; ++i)
        if (screen->rows()[i].pkey.isEmpty()) row = i;
    ASSERT_GE(row, 0);
    // Kept because the index will not do after the reload: a new message changes the row's age and
    // so its place.
    const QString name = screen->rows()[row].displayname;
    const long long writer = readInteger(screen->rows()[row].MemberID);
    tapRow(row);
    auto* chat = qobject_cast<ChattingViewController*>(nav->topViewController());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(settle([&] { return !chat->rows().isEmpty(); }));
    // Read after the tap, when the row's own unread count has already been taken off. It is what
    // the badge must come back to.
    const qint64 badgeInChat = readInteger(badge());

    // The counterpart writes; the push reaches the open chat, as the shell hands it over.
    const std::string payload = dbl::messagesCounterpartWrites(world(), kMe, writer, "我已经到餐厅了");
    ASSERT_FALSE(payload.empty());
    const QVariantMap inApp =
        QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object().toVariantMap().value("inApp").toMap();
    QVariantMap info = inApp.value("extras").toMap();
    // The handler takes one flat map: the push's extras with the message text added as "content".
    info.insert(QStringLiteral("content"), inApp.value("content"));
    // The open chat has to be the one registered for chat pushes; otherwise the call below would
    // not reach it.
    ASSERT_EQ(AppState::shared()->delegate2(), static_cast<AppJumeDelegate2*>(chat));
    AppState::shared()->delegate2()->notiChatMessage(info);
    ASSERT_EQ(chat->rows().last().message, QStringLiteral("我已经到餐厅了"));

    // Back on the tab: the list and the counts are asked for again.
    const size_t lists = count(kList), counts = count(kCounts);
    QPushButton* back = nullptr;
    // Several screens of the stack may have a button of this name, so the one on view is taken.
    for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("backBBI")))
        if (b->isVisible()) back = b;
    ASSERT_NE(back, nullptr);
    userClick(back);
    processEvents(3);
    ASSERT_EQ(nav->topViewController(), screen);
    ASSERT_TRUE(waitRequests(kList, lists + 1));
    ASSERT_TRUE(waitRequests(kCounts, counts + 1));
    // Waits for the row to show the new text, so the count checked next comes from a list written
    // after the message and not from the rows of before.
    ASSERT_TRUE(settle([&] {
        const int at = rowOf(name);
        return at >= 0 && screen->rows()[at].message == QStringLiteral("我已经到餐厅了");
    }));
    drain();
    EXPECT_EQ(readInteger(screen->rows()[rowOf(name)].NoReadFlag), 0) << "the row counts the message read in the chat";
    // The same as on entering the chat: the message read there has added nothing to the badge.
    EXPECT_EQ(readInteger(badge()), badgeInChat);

    // Written once the member has left the chat, the next message counts as unread.
    dbl::messagesCounterpartWrites(world(), kMe, writer, "你在哪里？");
    NotificationCenter::defaultCenter().post(QStringLiteral("messageViewcontroller"));
    // The row comes with the list and the badge with the counts, two replies in no fixed order, so
    // both are waited for together.
    ASSERT_TRUE(settle([&] {
        const int at = rowOf(name);
        return at >= 0 && screen->rows()[at].message == QStringLiteral("你在哪里？") && readInteger(badge()) == badgeInChat + 1;
    }));
    EXPECT_EQ(readInteger(screen->rows()[rowOf(name)].NoReadFlag), 1);
}

TEST_F(MessagesTabTest, ARequestMadeBeforeAReloadIsDropped)
{
    open();
    ASSERT_TRUE(waitList(1));
    // Recognised by its title: a row called "stale" can come only from the reply held back here.
    Reply held = Reply::json(listReply({{"77", "stale", ""}}));
    held.hang = true;
    primary.on("GET", v5(kList), held);
    size_t n = count(kList);
    screen->footerRereshing(); // page 2, held
    ASSERT_TRUE(waitRequests(kList, n + 1));
    // Serves the requests made from now on; the one already held keeps its own reply until it is
    // released.
    primary.on("GET", v5(kList), Reply::json(listReply({{"88", "fresh", ""}})));
    NotificationCenter::defaultCenter().post(QStringLiteral("messageViewcontroller"));
    ASSERT_TRUE(waitRequests(kList, n + 2));
    ASSERT_TRUE(settle([&] { return rowOf(QStringLiteral("fresh")) >= 0; }));
    // The reply that is dropped still counts as handled. That tells "came and was ignored" from
    // "has not come yet", in which case a missing "stale" would prove nothing.
    const int handled = screen->listReplies();
    primary.releaseHung();
    ASSERT_TRUE(settle([&] { return screen->listReplies() == handled + 1; }));
    EXPECT_EQ(rowOf(QStringLiteral("stale")), -1);
    // The four fixed rows and "fresh".
    EXPECT_EQ(screen->rows().size(), 5);
}

TEST_F(MessagesTabTest, ReloadTriggers)
{
    open();
    ASSERT_TRUE(waitList(1));
    auto& nc = NotificationCenter::defaultCenter();
    // What sets a load off, and which of the two requests it makes: `counts` for the badge, `list`
    // for the rows.
    struct Case {
        const char* name;
        std::function<void()> trigger;
        bool counts;
        bool list;
    };
    // A notice with counts loads the list only when one of them is not 0, and never asks for the
    // counts, which it brings itself. That case stays last: the checks after the loop read the
    // counts 1 to 4 it leaves on the rows.
    const std::vector<Case> cases{
        {"messageViewcontroller", [&] { nc.post(QStringLiteral("messageViewcontroller")); }, true, true},
        {"counts of zeros",
         [&] {
             nc.post(
                 QStringLiteral("AllSystemMessageCount"), nullptr,
                 {{"profileSayGoodCount", "0"}, {"profileReadCount", "0"}, {"PhotoComment", "0"}, {"SystemMessageCount", "0"}});
         },
         false, false},
        {"pull down", [&] { RefreshHeader::of(screen->tableView())->beginRefreshing(); }, true, true},
        {"a non-zero count",
         [&] {
             nc.post(
                 QStringLiteral("AllSystemMessageCount"), nullptr,
                 {{"profileSayGoodCount", "1"}, {"profileReadCount", "2"}, {"PhotoComment", "3"}, {"SystemMessageCount", "4"}});
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are read before the trigger, since it may make its requests while it is still
        // running.
        const size_t counts = count(kCounts), lists = count(kList);
        const int countReplies = screen->countsReplies(), listReplies = screen->listReplies();
        c.trigger();
        processEvents(5);
        if (c.list) {
            ASSERT_TRUE(waitRequests(kList, lists + 1));
            EXPECT_EQ(lastRequest(kList).param("PageIndex"), "1");
        }
        if (c.counts) ASSERT_TRUE(waitRequests(kCounts, counts + 1));
        // Everything under way is let finish before the exact comparison, so a request too many
        // shows up as surely as one missing.
        drain();
        EXPECT_EQ(count(kCounts), counts + (c.counts ? 1 : 0));
        EXPECT_EQ(count(kList), lists + (c.list ? 1 : 0));
        EXPECT_FALSE(RefreshHeader::of(screen->tableView())->isRefreshing());
        // Each reply must also have been handled before the next case reads its starting numbers.
        ASSERT_TRUE(settle([&] {
            return screen->countsReplies() == countReplies + (c.counts ? 1 : 0)
                   && screen->listReplies() == listReplies + (c.list ? 1 : 0);
        }));
    }
    // The counts handed over by the tab bar land on the fixed rows in row order.
    EXPECT_EQ(screen->rowCounts(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(screen->rows()[rowOf(QStringLiteral("谁赞过图片"))].NoReadFlag, QStringLiteral("2"));
}

TEST_F(MessagesTabTest, OfflineFirstShowOffersAReloadAndTheBannerStandsOverRows)
{
    // Set before the screen opens, because the first show decides by it whether to load or to put
    // up the panel.
    AppState::shared()->AFNetWork = false;
    open();
    clock.flush();
    QWidget* panel = screen->notDataView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->property("tag").toInt(), 1);
    // Offline, the screen does not even try; the request awaited after the click is therefore the
    // very first.
    EXPECT_EQ(count(kList), 0u);
    // Back online, "重新加载" starts the pull-down refresh and the panel goes.
    AppState::shared()->AFNetWork = true;
    auto* reload = panel->findChild<QPushButton*>(QStringLiteral("reloadButton"));
    ASSERT_NE(reload, nullptr);
    // Taken before the click: the reload must not run the check at once, only when the delay below
    // has passed.
    const int checks = MessageViewController::reachabilityChecks();
    userClick(reload);
    processEvents(3);
    ASSERT_TRUE(waitRequests(kList, 1));
    ASSERT_TRUE(settle([&] { return !screen->rows().isEmpty(); }));
    EXPECT_EQ(screen->notDataView(), nullptr);
    EXPECT_EQ(MessageViewController::reachabilityChecks(), checks);
    clock.advance(MessageViewController::kRecheckMs); // the check again, 1 s later
    EXPECT_EQ(MessageViewController::reachabilityChecks(), checks + 1);

    // Offline with rows on view: the banner stands as the table's header; its close removes it.
    AppState::shared()->AFNetWork = false;
    // With rows on view the same loss of network leaves them in place and adds a banner, where the
    // empty list got a panel.
    NotificationCenter::defaultCenter().post(QStringLiteral("AFNetworkisConnectionAvailableThree"));
    ASSERT_NE(screen->tableView()->tableHeaderView(), nullptr);
    EXPECT_FALSE(screen->rows().isEmpty());
    screen->onTap2(nullptr);
    EXPECT_EQ(screen->tableView()->tableHeaderView(), nullptr);
    // The network returns while the panel shows: the check removes it and loads without the animation.
    AppState::shared()->AFNetWork = true;
}

TEST_F(MessagesTabTest, RowsOpenTheirScreensAndListsHandTheirCountsBack)
{
    enum Opened { Profile, Photos, Visits, System, Chat };
    // One visit to a row's screen. `zanReply` is the body of the list's reply, with two
    // exceptions: "hang" holds the reply back, and "" makes the visits' list fail with a 500.
    struct Case {
        const char* name;
        QString row;
        Opened opened;
        std::string zanReply; // the list's reply ("" when no list opens)
        bool leaveEarly;
        bool handedBack; // the row's count and the badge come back
    };
    // A row's count is used up only by a list that was shown. With 3 on the row and 15 on the
    // badge, opening makes them 0 and 12. A list that fails, is refused or is left early gives the
    // 3 back, for 3 and 15 again; one that was shown leaves 0 and 12.
    const std::vector<Case> cases{
        {"a list shown", "谁赞过我", Profile, R"({"success":1,"message":[]})", false, false},
        {"an unverified member", "谁赞过图片", Photos, R"({"success":2,"message":[]})", false, true},
        {"a failed list", "最近来访", Visits, "", false, true},
        {"left before any reply", "谁赞过我", Profile, "hang", true, true},
        {"the notices", "系统通知", System, "", false, false},
        {"a conversation", "", Chat, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs = nullptr;
        primary.loadSampleData(primary.root() + "/img");
        primary.clearRequests();
        if (c.zanReply == "hang") {
            Reply h = Reply::json("{}");
            h.hang = true;
            primary.on("GET", v5(kZan), h);
        } else if (!c.zanReply.empty()) {
            primary.on("GET", v5(kZan), Reply::json(c.zanReply));
        } else if (c.opened == Visits) {
            primary.on("GET", v5(kZan), Reply::json("{}", 500));
        }
        open();
        ASSERT_TRUE(waitList(1));
        // A badge is needed before the tap, or there would be nothing to take the row's count
        // from.
        ASSERT_TRUE(settle([&] { return !badge().isEmpty(); }));
        int row = c.row.isEmpty() ? -1 : rowOf(c.row);
        // Looks for a conversation with something unread, so that opening it has a count to take
        // off the badge.
        if (c.opened == Chat)
            for (int i = 0; i < screen->rows().size() && row < 0; ++i)
                if (readInteger(screen->rows()[i].NoReadFlag) > 0 && screen->rows()[i].pkey.isNull()) row = i;
        ASSERT_GE(row, 0);
        // A copy on purpose: opening the row sets the count in the screen's own list to 0, and the
        // old values are compared later.
        const RWAChatModel before = screen->rows()[row];
        const qint64 unread = readInteger(before.NoReadFlag);
        const qint64 badgeBefore = readInteger(badge());
        tapRow(row);
        ViewController* top = nav->topViewController();
        ASSERT_NE(top, screen);
        EXPECT_EQ(top->title(), before.displayname);
        EXPECT_EQ(screen->rows()[row].NoReadFlag, QStringLiteral("0"));
        // The badge stops at 0 when the row counts more than the tab showed.
        EXPECT_EQ(readInteger(badge()), std::max<qint64>(0, badgeBefore - unread));
        switch (c.opened) {
        case Profile:
            EXPECT_NE(qobject_cast<wellMiViewController*>(top), nullptr);
            break;
        case Photos:
            EXPECT_NE(qobject_cast<wellElseViewController*>(top), nullptr);
            break;
        case Visits:
            EXPECT_NE(qobject_cast<RuntimeViewController*>(top), nullptr);
            break;
        case System:
            EXPECT_NE(qobject_cast<SystemViewController*>(top), nullptr);
            break;
        case Chat: {
            // The chat is handed the row's own numbers and picture, the texts read as integers.
            auto* chat = qobject_cast<ChattingViewController*>(top);
            ASSERT_NE(chat, nullptr);
            EXPECT_EQ(chat->number, readInteger(before.MemberID));
            EXPECT_EQ(chat->MCIDNumber, readInteger(before.MCID));
            EXPECT_EQ(chat->MemberNumber, readInteger(before.MemberType));
            EXPECT_EQ(chat->imageStr, before.mainPhoto);
            break;
        }
        }
        // Null for the notices and the chat, which have no count to hand back and skip this part.
        if (auto* list = qobject_cast<ZanListViewController*>(top)) {
            // The list carries the count the row had, as text, to hand it back if it is never
            // shown.
            EXPECT_EQ(list->notReader, before.NoReadFlag);
            if (!c.leaveEarly) {
                ASSERT_TRUE(waitRequests(kZan, 1));
                // A refused or failed list gives no sign to wait for, so its work is run to the
                // end; a list that was shown says so through isNotReader(). The case left early
                // waits for nothing and goes back with the reply still held.
                if (c.handedBack) drain(30);
                else ASSERT_TRUE(settle([&] { return list->isNotReader(); }));
            }
        }
        nav->popViewControllerAnimated(false);
        processEvents(3);
        const qint64 back = c.handedBack ? unread : 0;
        EXPECT_EQ(readInteger(screen->rows()[rowOf(before.displayname)].NoReadFlag), back);
        // Stopped at 0 first and added to afterwards, the order in which the screen does it: on
        // opening, then on coming back.
        EXPECT_EQ(readInteger(badge()), std::max<qint64>(0, badgeBefore - unread) + back);
        // Lets the held reply go after its list has been left, so it does not stay open into the
        // next case.
        primary.releaseHung();
        clock.advance(3000); // error HUDs and toasts have gone
        window->setRootViewController(new ViewController());
        processEvents(3);
    }
}

TEST_F(MessagesTabTest, AChatPushReloadsTheRowsAndTheCache)
{
    open();
    ASSERT_TRUE(waitList(1));
    ASSERT_TRUE(settle([&] { return screen->countsReplies() >= 2; })); // the view's and the pull-down's
    const qint64 badgeBefore = readInteger(badge());
    // The last of the sample's counterparts, whose conversation the new message has to bring into
    // the rows.
    const long long writer = dbl::sampleMessagesCounterparts(world(), kMe).back();
    const std::string payload = dbl::messagesCounterpartWrites(world(), kMe, writer, "在吗？周末有空吗");
    ASSERT_FALSE(payload.empty());
    const QVariantMap inApp =
        QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object().toVariantMap().value("inApp").toMap();
    const size_t lists = count(kList), counts = count(kCounts);
    // The shell's routing posts "messageViewcontroller" for a chat push while the tab is on view.
    NotificationCenter::defaultCenter().post(QStringLiteral("messageViewcontroller"));
    ASSERT_TRUE(waitRequests(kList, lists + 1));
    ASSERT_TRUE(waitRequests(kCounts, counts + 1));
    // Looks through the rows for the text and not at a fixed index, because the new message gives
    // its row a new place.
    ASSERT_TRUE(settle([&] {
        for (const RWAChatModel& r : screen->rows())
            if (r.message == QStringLiteral("在吗？周末有空吗")) return true;
        return false;
    }));
    EXPECT_EQ(inApp.value("content").toString(), QStringLiteral("在吗？周末有空吗"));
    // The counts follow: one more unread message on the badge.
    ASSERT_TRUE(settle([&] { return readInteger(badge()) == badgeBefore + 1; }));
    bool cached = false;
    SqliteDatabase db;
    // Opens the cache file on its own, so what is read is what was written to it and not the rows
    // the screen holds.
    ASSERT_TRUE(db.open(RWADataBase::databasePath()));
    // The table is asked by the writer's MemberID, so another conversation with the same text
    // would not do.
    SqliteResultSet set =
        db.executeQuery(QStringLiteral("select message from RWAMemberID2 where MemberID = ?"), {QString::number(writer)});
    while (set.next()) cached = set.stringForColumn(QStringLiteral("message")) == QStringLiteral("在吗？周末有空吗");
    EXPECT_TRUE(cached);
}
