// Pull-to-refresh header and footer on a real table view offscreen: states and their
// texts, drag, wheel and code as triggers, the last refresh time in the user defaults.
#include "platform/views/RefreshControl.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewTags.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// Puts drags, wheel turns and direct calls into a table and reads back states, label texts, scroll
// offsets and run counters. The fixture owns the window, the table is its child and takes its
// cells from this row source, whose count a test may change before a reload. Time is virtual:
// gestures and calls change the state at once, while glides and bounces need the clock advanced,
// so tests do that before reading a resting offset. A started refresh runs until the test or the
// action ends it.
struct Rows : TableViewDataSource {
    int count = 30;
    int numberOfRows(TableView&, int) override { return count; }
    TableViewCell* cellForRow(TableView& t, const IndexPath&) override { return t.dequeueReusableCell(QStringLiteral("cell")); }
};

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        table = new TableView(window.get());
        table->setGeometry(0, 0, 375, 667);
        // The row source dequeues under this name, so the class is registered before reloadData
        // asks for cells.
        table->registerClass<TableViewCell>(QStringLiteral("cell"));
        table->setDataSource(&rows);
        table->reloadData();
        window->show();
    }
    void TearDown() override
    {
        // Takes the table along; deletions still queued are then run here, so that none is left
        // for the next test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Moves in even steps of 50 ms, the last one landing on the end point before the release: from
    // y 200 to 300 in ten steps the pointer visits 210, 220 and so on, half a second in all.
    void drag(QPoint from, QPoint to, int steps = 10)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) {
            clock.advance(50);
            QTest::mouseMove(window.get(), from + (to - from) * i / steps);
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
    }
    // A notch is 120 units of angle delta, and a positive count scrolls towards the top. The event
    // carries no scroll phase, so nothing in it says when the turning is over; tests wait
    // kWheelSettleMs for that.
    void wheel(int notches)
    {
        QWheelEvent e(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, 120 * notches), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(table, &e);
    }
    QString label(QWidget* control, const char* name) { return findView<QLabel>(control, QString::fromLatin1(name))->text(); }

    VirtualClock clock;
    Rows rows;
    std::unique_ptr<QWidget> window;
    TableView* table = nullptr;
};

TEST_F(RefreshTest, PullingDownPastTheHeaderRefreshesAndKeepsTheTime)
{
    int runs = 0;
    RefreshHeader* header = RefreshHeader::add(
        table, [&] { ++runs; }, QStringLiteral("table"));
    ASSERT_EQ(RefreshHeader::of(table), header);
    EXPECT_EQ(label(header, "refreshStateLabel"), QStringLiteral("下拉可以刷新"));
    EXPECT_EQ(label(header, "refreshTimeLabel"), QStringLiteral("最后更新：无记录"));

    // Not far enough: nothing happens.
    drag({200, 200}, {200, 300});
    EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
    clock.advance(ScrollView::kBounceMs);
    EXPECT_EQ(runs, 0);

    // Far enough: armed while held, refreshing once let go.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, {200, 100});
    for (int y = 120; y <= 400; y += 20) {
        clock.advance(40);
        QTest::mouseMove(window.get(), {200, y});
    }
    EXPECT_EQ(header->state(), RefreshHeader::State::Pulling);
    EXPECT_EQ(label(header, "refreshStateLabel"), QStringLiteral("松开立即刷新"));
    EXPECT_EQ(runs, 0);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, {200, 400});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(label(header, "refreshStateLabel"), QStringLiteral("正在刷新数据中..."));
    clock.advance(ScrollView::kBounceMs);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), -RefreshHeader::kHeight) << "the header stays in view";
    EXPECT_EQ(header->geometry().top(), 0);
    EXPECT_FALSE(UserDefaults::standard().hasKey(QStringLiteral("table")));

    // QDateTime reads the real clock, not the virtual one, so real readings bracket the stored
    // time, with a second of slack at the lower end.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
    const QDateTime stored = UserDefaults::standard().objectForKey(QStringLiteral("table")).toDateTime();
    ASSERT_TRUE(stored.isValid());
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentDateTime());
    // Built from the stored time, so a minute that turns over in between does not matter.
    EXPECT_EQ(label(header, "refreshTimeLabel"), QStringLiteral("最后更新：今天 ") + stored.toString(QStringLiteral("HH:mm")));
    clock.advance(ScrollView::kBounceMs);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    header->endRefreshing(); // a second end is harmless
    EXPECT_EQ(runs, 1);
}

TEST_F(RefreshTest, WheelAndCodeStartTheHeaderOnce)
{
    int runs = 0;
    RefreshHeader* header = RefreshHeader::add(
        table, [&] { ++runs; }, QStringLiteral("table"));
    wheel(+1); // one notch past the top: not far enough
    // Wheel input has no release: the pull first has to settle and then bounce, so both times are
    // added up.
    clock.advance(ScrollView::kWheelSettleMs + ScrollView::kBounceMs);
    EXPECT_EQ(runs, 0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    // Three notches in one event arm the header at once, but the action waits for the wheel to
    // settle.
    wheel(+3);
    EXPECT_EQ(header->state(), RefreshHeader::State::Pulling);
    clock.advance(ScrollView::kWheelSettleMs);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(header->isRefreshing());

    header->endRefreshing();
    clock.advance(ScrollView::kBounceMs);
    // From the middle of the list, beginRefreshing has to bring the header into view by itself.
    // The second call finds a refresh running and is ignored, so runs goes from 1 to 2, not 3.
    table->setContentOffset(QPointF(0, 300));
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_EQ(runs, 2);
    clock.advance(ScrollView::kBounceMs);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), -RefreshHeader::kHeight);
    // The action may end the refresh at once.
    header->endRefreshing();
    RefreshHeader* again = RefreshHeader::add(
        table,
        [&] {
            ++runs;
            // Looked up through the table, because again has no value yet when this action is
            // built.
            RefreshHeader::of(table)->endRefreshing();
        },
        QStringLiteral("table"));
    EXPECT_NE(again, nullptr);
    // Counted with no event loop turn after add, so the earlier header has to be out of the
    // viewport when add returns.
    EXPECT_EQ(table->viewport()->findChildren<RefreshHeader*>().size(), 1) << "a second header replaces the first";
    again->beginRefreshing();
    EXPECT_EQ(runs, 3);
    // Idle shows that beginRefreshing does not mark the header as running again after the action
    // has ended it.
    EXPECT_EQ(again->state(), RefreshHeader::State::Idle);
}

TEST_F(RefreshTest, SomethingElseUnderTheDateKeyCountsAsNoRecord)
{
    UserDefaults::standard().setObject(QStringLiteral("table"), QStringLiteral("not a time"));
    RefreshHeader* header = RefreshHeader::add(table, {}, QStringLiteral("table"));
    EXPECT_FALSE(header->lastUpdatedTime().isValid());
    EXPECT_EQ(header->lastUpdatedText(), QStringLiteral("最后更新：无记录"));
    header->beginRefreshing(); // no action: still refreshes and ends
    header->endRefreshing();
    EXPECT_TRUE(header->lastUpdatedTime().isValid());
    // Without a key nothing is kept.
    UserDefaults::standard().resetForTesting();
    RefreshHeader* keyless = RefreshHeader::add(table, {});
    keyless->beginRefreshing();
    keyless->endRefreshing();
    EXPECT_FALSE(UserDefaults::standard().hasKey(QStringLiteral("table")));
}

TEST_F(RefreshTest, FooterLoadsMoreUntilToldThereIsNoMore)
{
    int runs = 0;
    RefreshFooter* footer = RefreshFooter::add(table, [&] { ++runs; });
    ASSERT_EQ(RefreshFooter::of(table), footer);
    EXPECT_EQ(label(footer, "refreshStateLabel"), QStringLiteral("点击或上拉加载更多"));
    // 30 rows of 44 make 1320; with the footer added and the view's 667 taken off, the largest
    // offset is 653 plus kHeight.
    EXPECT_DOUBLE_EQ(table->maximumOffset(), 30 * 44 + RefreshFooter::kHeight - 667);

    // Scrolled to the end the footer shows under the last row; pulling past it loads.
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    // QRect::bottom() is top + height - 1, hence the added one.
    EXPECT_EQ(footer->geometry().bottom() + 1, table->height());
    drag({200, 500}, {200, 300});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(label(footer, "refreshStateLabel"), QStringLiteral("正在加载更多的数据..."));
    drag({200, 500}, {200, 300});
    EXPECT_EQ(runs, 1) << "no second load while one runs";
    footer->endRefreshing();
    EXPECT_EQ(footer->state(), RefreshFooter::State::Idle);
    clock.advance(ScrollView::kBounceMs);

    // A tap loads as well.
    rwa::test::userClick(footer);
    EXPECT_EQ(runs, 2);
    // This end also closes the footer: neither the pull nor the call below starts a load, and runs
    // stays 2 until resetNoMoreData opens it again.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(label(footer, "refreshStateLabel"), QStringLiteral("已经全部加载完毕"));
    drag({200, 500}, {200, 300});
    footer->beginRefreshing();
    EXPECT_EQ(runs, 2);
    footer->resetNoMoreData();
    footer->beginRefreshing();
    EXPECT_EQ(runs, 3);

    // An empty list has no footer and gives its room back; pulling down does not load more.
    footer->endRefreshing();
    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(footer->isHidden());
    EXPECT_DOUBLE_EQ(table->controlInsetAfter(), 0);
    drag({200, 200}, {200, 400});
    EXPECT_EQ(runs, 3);
}

// Pages as they come in: one that brings nothing is the last, and the footer then says
// everything is loaded (a pull past the end still asks, as the lists page on); a shorter
// page does not end the list, and a reload from the top starts over.
TEST_F(RefreshTest, AnEmptyPageTellsTheEnd)
{
    // Page numbers start at 1, rows is what the page brought, and ended is what isEndShown()
    // should say afterwards.
    struct Page {
        qint64 page;
        int rows;
        bool ended;
    };
    const struct {
        const char* name;
        std::vector<Page> pages;
    } cases[] = {
        {"full pages, a short one, then nothing", {{1, 10, false}, {2, 10, false}, {3, 3, false}, {4, 0, true}}},
        {"an empty first page", {{1, 0, true}}},
        {"an empty second page", {{1, 10, false}, {2, 0, true}}},
        {"a reload starts over", {{1, 10, false}, {2, 0, true}, {1, 10, false}, {2, 4, false}}},
        {"uneven pages", {{1, 3, false}, {2, 5, false}, {3, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // The action refers to the counter of this pass of the loop, which is gone when the pass
        // ends, so a footer is added per case.
        RefreshFooter* footer = RefreshFooter::add(table, [&] { ++runs; });
        table->setContentOffset(QPointF(0, table->maximumOffset()));
        for (size_t i = 0; i < c.pages.size(); ++i) {
            const Page& p = c.pages[i];
            const bool ended = p.ended;
            // Starts even while the end is shown, unlike after endRefreshingWithNoMoreData(): in
            // the reload case page 2 brings 0 rows and shows the end, then page 1 is loaded and
            // its 10 rows take the end away.
            footer->beginRefreshing();
            EXPECT_EQ(label(footer, "refreshStateLabel"), QStringLiteral("正在加载更多的数据..."));
            // The arrival ends the refresh by itself. It goes by the numbers given, for the table
            // keeps its 30 rows throughout: 3 rows on page 3 leave the list open, 0 on page 4 end
            // it.
            footer->pageArrived(p.page, p.rows);
            EXPECT_EQ(footer->state(), RefreshFooter::State::Idle) << "page " << i;
            EXPECT_EQ(footer->isEndShown(), ended);
            EXPECT_EQ(label(footer, "refreshStateLabel"),
                      ended ? QStringLiteral("已经全部加载完毕") : QStringLiteral("点击或上拉加载更多"));
        }
        const int before = runs;
        table->setContentOffset(QPointF(0, table->maximumOffset()));
        drag({200, 500}, {200, 300});
        EXPECT_EQ(runs, before + 1) << "a pull past the end";
        footer->endRefreshing();
        clock.advance(ScrollView::kBounceMs);
    }
}

TEST_F(RefreshTest, HeaderAndFooterTogetherOnAShortList)
{
    rows.count = 3;
    // Three rows of 44 make 132 in a view of 667, so the rows alone leave nothing to scroll in
    // either direction.
    table->reloadData();
    int down = 0, up = 0;
    RefreshHeader::add(
        table, [&] { ++down; }, QStringLiteral("table"));
    RefreshFooter::add(table, [&] { ++up; });
    drag({200, 100}, {200, 400});
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 0);
    RefreshHeader::of(table)->endRefreshing();
    clock.advance(ScrollView::kBounceMs);
    drag({200, 400}, {200, 250});
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);
}


// A refresh that ends while the header is still gliding into view (its load came back
// fast, even before the glide's first frame) leaves the header out of view: the glide
// stops and the content goes back to its top.
TEST_F(RefreshTest, AnEndedRefreshLeavesTheHeaderOutOfView)
{
    const struct {
        const char* name;
        qint64 endAfterMs; // time from the start of the refresh to its end
    } cases[] = {{"before the glide's first frame", 0},
                 {"halfway through the glide", ScrollView::kBounceMs / 2},
                 {"after the glide", ScrollView::kBounceMs * 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshHeader* header = RefreshHeader::add(
            table, [] {}, QStringLiteral("table"));
        table->setContentOffset(QPointF(0, 0));
        header->beginRefreshing();
        clock.advance(c.endAfterMs);
        header->endRefreshing();
        // Three bounce times outlast both the rest of the glide and the way back, so a glide that
        // was not stopped would show here.
        clock.advance(ScrollView::kBounceMs * 3);
        EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->minimumOffset());
        // bottom() is the last row of pixels covered: a header resting right above the view's top
        // has -1.
        EXPECT_LE(header->geometry().bottom(), 0) << "the header stays in view at " << header->geometry().y();
    }
}

} // namespace
