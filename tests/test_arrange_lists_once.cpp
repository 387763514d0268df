// The arrangement lists show each record once, however the member moves between the
// lists and pulls them, and in whatever order the pages come back: clicks and drags go
// to the window, the pages come from the service double.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "app/StateDump.h"
#include "features/dating/DatingArrangeCell.h"
#include "features/dating/DatingCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/DatingPage.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"

#include <QApplication>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The considered records of each page: `first(page)` and on, `count(page)` of them.
struct Pages {
    std::function<int(int)> first;
    std::function<int(int)> count;
};

// The processor time this thread has used, in ms.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

class ArrangeListsOnceTest : public ArrangeFixture {
protected:
    void SetUp() override
    {
        ArrangeFixture::SetUp();
        QApplication::setActiveWindow(window.get());
    }

    // Serves the list under consideration by pages; the first answer to `holdPage` waits
    // until released.
    void servePages(const Pages& pages, int holdPage = 0)
    {
        auto held = std::make_shared<std::atomic<bool>>(false);
        primary.onHandler("GET", kConsider, [pages, holdPage, held](const dbl::Request& r) {
            const int page = std::stoi(r.param("PageIndex"));
            Reply reply = Reply::json(pageReply("ConsiderDating", recordsFrom(pages.first(page), pages.count(page))));
            if (page == holdPage && !held->exchange(true)) reply.hang = true;
            return reply;
        });
    }

    void settleAll()
    {
        settle();
        clock.advance(3000);
        settle();
    }

    // A click on "点击或上拉加载更多" below the rows, the list scrolled to its end firs
    void loadMore()
    {
        TableView* table = screen->tableView();
        table->setContentOffset(QPointF(0, table->maximumOffset()));
        settle();
        RefreshFooter* footer = RefreshFooter::of(table);
        ASSERT_TRUE(footer && footer->isVisible());
        userClick(footer, QPoint(footer->width() / 2, 10));
        settle();
    }

    // A drag down from the top of the list, past the header, and the release.
    void pullDown()
    {
        TableView* table = screen->tableView();
        table->setContentOffset(QPointF(0, table->minimumOffset()));
        QWidget* vp = table->viewport();
        const QPoint from = vp->mapTo(window.get(), QPoint(vp->width() / 2, 40));
        QTest::mousePress(windowOf(vp), Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 200; dy += 10) {
            clock.advance(16);
            QTest::mouseMove(windowOf(vp), from + QPoint(0, dy));
        }
        QTest::mouseRelease(windowOf(vp), Qt::LeftButton, {}, from + QPoint(0, 200));
        settle();
    }

    // A click on the segment `index` ("考虑中", "待处理", "待付款").
    void switchTo(int index)
    {
        SegmentedControl* segment = screen->segmentTitle();
        const int w = segment->width() / 3;
        userClick(segment, QPoint(w * index + w / 2, segment->height() / 2));
        settleAll();
    }

    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> out;
        for (const auto& r : primary.requestsTo(kConsider)) out.push_back(r.param("PageIndex"));
        return out;
    }

    // The record numbers of the list under consideration as the table shows them.
    QList<qint64> shownRecords()
    {
        QList<qint64> out;
        for (int row = 0; row < screen->tableView()->numberOfRows(1); ++row)
            if (const DatingRecord r = screen->listOf(0).value(row)) out << r->DatingNo;
        return out;
    }
};

// Each case walks the list under consideration as a member does; at the end every record
// shows once, and the pages asked for are the ones that follow each other.
TEST_F(ArrangeListsOnceTest, EachRecordOnceWhateverTheWalk)
{
    struct Case {
        const char* name;
        Pages pages;
        int holdPage;
        std::function<void()> walk;
        std::vector<std::string> asked;
        int rows;
    };
    const Pages tenAPage{[](int page) { return page * 100; }, [](int page) { return page <= 2 ? 10 : page == 3 ? 3 : 0; }};
    // The second page gains a record after it was first sent.
    auto secondPageAsks = std::make_shared<std::atomic<int>>(0);
    const Pages growing{[](int page) { return page * 100; },
                        [secondPageAsks](int page) {
                            return page == 1 ? 10 : page == 2 ? (++*secondPageAsks == 1 ? 10 : 11) : 0;
                        }};
    // Between the first two pages a new record came on top: the second page starts with
    // the last record of the firs
    const Pages shifted{[](int page) { return page == 1 ? 1 : 10; }, [](int page) { return page <= 2 ? 10 : 0; }};
    const Case cases[] = {
        {"a pull-up after a visit to the pending list",
         tenAPage,
         0,
         [this] {
             loadMore();
             ASSERT_TRUE(waitRows(0, 20));
             switchTo(1);
             ASSERT_TRUE(waitRequests(kPending, 1));
             switchTo(0);
             loadMore();
             ASSERT_TRUE(waitRows(0, 23));
         },
         {"1", "2", "3"},
         23},
        {"a second page that comes back after the list was pulled down again",
         growing,
         2,
         [this] {
             loadMore();
             ASSERT_TRUE(waitRequests(kConsider, 2));
             pullDown();
             ASSERT_TRUE(waitRequests(kConsider, 3));
             // The reload is in (its header back at rest) before the held page comes.
             ASSERT_TRUE(waitFor([&] { return !RefreshHeader::of(screen->tableView())->isRefreshing(); }));
             settleAll();
             primary.releaseHung();
             ASSERT_TRUE(waitRows(0, 20));
             settleAll();
             loadMore();
             ASSERT_TRUE(waitRows(0, 21)) << "the second page again adds only its new record";
         },
         {"1", "2", "1", "2"},
         21},
        {"a second page that starts with the last record of the first",
         shifted,
         0,
         [this] {
             loadMore();
             ASSERT_TRUE(waitRequests(kConsider, 2));
             waitFor([&] { return screen->listOf(0).size() > 10; });
             settleAll();
         },
         {"1", "2"},
         19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        servePages(c.pages, c.holdPage);
        showArrange();
        ASSERT_TRUE(waitRows(0, 10));
        settleAll();
        c.walk();
        settleAll();
        EXPECT_EQ(pagesAsked(), c.asked);
        const QList<qint64> shown = shownRecords();
        EXPECT_EQ(shown.size(), c.rows);
        EXPECT_EQ(QSet<qint64>(shown.begin(), shown.end()).size(), shown.size()) << "a record shows twice";
    }
}

// What the app's state dump says of the refresh header, as a check from outside reads
// the window: on view while the list is pulled, out of view (parked above the list's
// top, which clips it) once the load is in.
TEST_F(ArrangeListsOnceTest, TheDumpShowsTheHeaderOnlyWhilePulled)
{
    servePages({[](int page) { return page * 100; }, [](int page) { return page == 1 ? 10 : 0; }});
    showArrange();
    ASSERT_TRUE(waitRows(0, 10));
    settleAll();
    // The largest share of the header's texts that the dump reports shown.
    auto headerShown = [&] {
        double most = 0;
        for (const QJsonValue& v : stateDump(window.get()).value("widgets").toArray()) {
            const QJsonObject w = v.toObject();
            if (w.value("in").toArray().contains(QStringLiteral("refreshHeader")) && w.value("text").toString().size() > 1)
                most = std::max(most, w.value("shown").toDouble());
        }
        return most;
    };
    EXPECT_EQ(headerShown(), 0) << "the header counts as on view after the first load";

    TableView* table = screen->tableView();
    QWidget* vp = table->viewport();
    const QPoint from = vp->mapTo(window.get(), QPoint(vp->width() / 2, 40));
    QTest::mousePress(windowOf(vp), Qt::LeftButton, {}, from);
    for (int dy = 10; dy <= 200; dy += 10) {
        clock.advance(16);
        QTest::mouseMove(windowOf(vp), from + QPoint(0, dy));
    }
    EXPECT_GT(headerShown(), 0.5) << "the pulled header is not on view";
    QTest::mouseRelease(windowOf(vp), Qt::LeftButton, {}, from + QPoint(0, 200));
    ASSERT_TRUE(waitRequests(kConsider, 2));
    ASSERT_TRUE(waitFor([&] { return !RefreshHeader::of(table)->isRefreshing(); }));
    settleAll();
    EXPECT_EQ(headerShown(), 0) << "the header counts as on view after the pull's load";
}

// The member moves to the pending list, whose first load starts the pull-to-refresh, and
// back before that load is in: when it comes, answered or failed, the header goes out of
// view over the list on view instead of staying pulled down with its spinner.
TEST_F(ArrangeListsOnceTest, ARefreshEndsWithItsAnswerAfterAMoveBack)
{
    const struct {
        const char* name;
        Reply answer;
    } cases[] = {{"answered", Reply::json(pageReply("Pending", recordsFrom(70, 3, 1, 2)))}, {"failed", Reply::json("{}", 500)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        servePages({[](int page) { return page * 100; }, [](int page) { return page == 1 ? 10 : 0; }});
        Reply held = c.answer;
        held.hang = true;
        primary.on("GET", kPending, held);
        showArrange();
        ASSERT_TRUE(waitRows(0, 10));
        settleAll();
        RefreshHeader* header = RefreshHeader::of(screen->tableView());
        switchTo(1);
        ASSERT_TRUE(waitRequests(kPending, 1));
        EXPECT_TRUE(header->isRefreshing());
        switchTo(0);
        primary.releaseHung();
        EXPECT_TRUE(waitFor([&] { return !header->isRefreshing(); }, 5000)) << "the header still refreshes";
        settleAll();
        TableView* table = screen->tableView();
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->minimumOffset());
        EXPECT_LE(header->geometry().bottom(), 0) << "the header stays at " << header->geometry().y();
        EXPECT_EQ(screen->selectedSegment(), 0);
        EXPECT_EQ(table->numberOfRows(1), 10);
    }
}

// The pending list paged on, with records it shows already among the later pages and
// received invitations at its head: it ends with each record once, in the order it first
// came, and the rows the screen lays out (the received invitations apart, the first
// other record under its title band) follow the received invitations that lead it.
TEST_F(ArrangeListsOnceTest, PendingPagesKeepEachRecordOnceAndTheReceivedAtTheHead)
{
    constexpr int kReceived = 2, kSent = 1;
    struct Row {
        int no;
        int type;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Row>> pages;
    };
    const Case cases[] = {
        {"received invitations over three pages, then a sent one",
         {{{1, kReceived}, {2, kReceived}, {3, kReceived}, {4, kReceived}},
          {{5, kReceived}, {2, kReceived}, {6, kReceived}, {6, kReceived}},
          {{7, kReceived}, {8, kSent}, {9, kReceived}},
          {{10, kReceived}, {3, kReceived}}}},
        {"a sent invitation on the first page",
         {{{1, kReceived}, {2, kSent}}, {{3, kReceived}, {1, kReceived}}, {{2, kSent}, {4, kSent}}}},
        {"pages of records shown already add nothing",
         {{{1, kReceived}, {2, kReceived}}, {{1, kReceived}, {2, kReceived}}, {{2, kReceived}}, {{3, kReceived}}}},
        {"records without a number always show",
         {{{1, kReceived}, {0, kReceived}}, {{0, kReceived}, {2, kReceived}}, {{0, kSent}, {1, kReceived}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        std::vector<std::string> bodies;
        for (const std::vector<Row>& page : c.pages) {
            QJsonArray rows;
            for (const Row& r : page) rows.append(datingRecord(r.no, r.type, 2));
            bodies.push_back(pageReply("Pending", rows));
        }
        primary.onHandler("GET", kPending, [bodies](const dbl::Request& r) {
            const size_t page = size_t(std::stoi(r.param("id")));
            return Reply::json(page >= 1 && page <= bodies.size() ? bodies[page - 1] : pageReply("Pending", {}));
        });
        // What the list shows: the first page as it comes, then each record whose number it
        // shows no record of yet.
        std::vector<Row> expected;
        QSet<int> seen;
        for (const std::vector<Row>& page : c.pages)
            for (const Row& r : page)
                if (r.no == 0 || !seen.contains(r.no)) expected.push_back(r), seen.insert(r.no);
        int leading = 0;
        while (leading < int(expected.size()) && expected[size_t(leading)].type == kReceived) ++leading;

        showArrange();
        settleAll();
        switchTo(1);
        ASSERT_TRUE(waitRows(1, int(c.pages.front().size())));
        for (size_t page = 2; page <= c.pages.size(); ++page) {
            loadMore();
            ASSERT_TRUE(waitRequests(kPending, page));
            ASSERT_TRUE(waitFor([] { return CKHttpCommunicate::sharedInstance().callsUnderWay() == 0; }));
            settleAll();
        }
        std::vector<std::string> asked;
        for (const auto& r : primary.requestsTo(kPending)) asked.push_back(r.param("id"));
        ASSERT_EQ(asked.size(), c.pages.size());
        EXPECT_EQ(asked.back(), std::to_string(c.pages.size()));

        TableView* table = screen->tableView();
        ASSERT_EQ(table->numberOfRows(1), int(expected.size()));
        EXPECT_EQ(screen->index(), leading);
        for (int row = 0; row < int(expected.size()); ++row) {
            SCOPED_TRACE(row);
            const DatingRecord record = screen->pendingArr().value(row);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->DatingNo, expected[size_t(row)].no);
            EXPECT_EQ(record->DatingType, expected[size_t(row)].type);
            // The received invitations at the head, the first of them under its band; then
            // the first other record under its band; then the rest.
            const double height =
                row < leading ? DatingCell::kRowHeight + (row == 0 ? DatingCell::kTitleBandHeight : 0)
                              : DatingArrangeCell::kRowHeight + (row == leading ? DatingArrangeCell::kTitleBandHeight : 0);
            EXPECT_DOUBLE_EQ(table->rectForRow(IndexPath{1, row}).height(), height);
        }
        // The rows on view from the top are drawn by the cells of their kind.
        table->setContentOffset(QPointF(0, table->minimumOffset()));
        settle();
        int onView = 0;
        for (int row = 0; row < int(expected.size()); ++row)
            if (TableViewCell* cell = table->cellForRow(IndexPath{1, row})) {
                ++onView;
                EXPECT_EQ(qobject_cast<DatingCell*>(cell) != nullptr, row < leading) << "row " << row;
                EXPECT_EQ(qobject_cast<DatingArrangeCell*>(cell) != nullptr, row >= leading) << "row " << row;
            }
        EXPECT_GT(onView, 0);
    }
}

// A later page of a list is taken in the time of the page, whatever the list's length:
// the main thread's processor time to add a page of 200 records to a list of 100,000
// received invitations stays near the time at 1,000. (A pass over the list to find the
// records it shows already, or to count the received invitations at its head, takes
// many times as long at 100,000.) The page comes for the pending list while the member
// looks at another list, so the time is the page's alone, not the table's.
TEST_F(ArrangeListsOnceTest, ALaterPageTakesThePagesTimeNotTheLists)
{
    constexpr int kPage = 200, kPages = 7;
    showArrange();
    settleAll();
    ASSERT_EQ(screen->selectedSegment(), ArrangementConsider);
    // Received invitations numbered from `first`, read as the worker reads a reply.
    auto readPage = [](int first, int count) {
        QVariantList rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append(QVariantMap{
                {QStringLiteral("DatingNo"), first + i}, {QStringLiteral("DatingType"), 2}, {QStringLiteral("Status"), 2}});
        return datingPageFrom(QVariantMap{{QStringLiteral("Pending"), rows}}, QStringLiteral("Pending"));
    };
    // The least processor time of adding a page to a list of `length` records.
    auto leastPageMs = [&](int length) {
        DatingPage first = readPage(1, length);
        screen->applyPage(ArrangementPending, 1, first);
        settle();
        std::vector<double> times;
        for (int k = 0; k < kPages; ++k) {
            // Each page: new records, and one shown already, which stays out.
            DatingPage page = readPage(length + 1 + k * kPage, kPage);
            page.rows.append(readPage(length / 2, 1).rows);
            const double start = threadCpuMs();
            screen->applyPage(ArrangementPending, 2 + k, page);
            times.push_back(threadCpuMs() - start);
        }
        settle();
        EXPECT_EQ(screen->pendingArr().size(), length + kPages * kPage);
        EXPECT_EQ(screen->index(), length + kPages * kPage) << "the received invitations at the head";
        return *std::min_element(times.begin(), times.end());
    };
    const double small = leastPageMs(1000);
    const double large = leastPageMs(100000);
    EXPECT_LT(large, 3 * small + 0.3) << "a page took " << large << " ms at 100,000 rows against " << small << " ms at 1,000";
}
