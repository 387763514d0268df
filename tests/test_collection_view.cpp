// The collection view on real widgets offscreen: the card pager on DWFlowLayout and
// the grid, with cell reuse, item geometry, snapping after a drag and item taps.
#include "platform/views/CollectionView.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/Window.h"
#include "platform/views/ViewController.h"
#include "platform/core/Scheduler.h"
#include "tests/support/ShowsAndHides.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// Drives a real collection view through long scrolls, a drag, taps, reloads and a pull-down
// refresh, all on a virtual clock. The fixture's one `Items` object is both data source and
// delegate, and it writes each item's number on its cell, so a recycled cell with the wrong
// content shows up in the text. After scrolls and reloads the tests compare the live cells with
// the layout's own frames. A count of constructed cells, shared by the tests and zeroed before
// each, shows whether cells are reused or made anew.
class CardCell : public CollectionViewCell {
public:
    explicit CardCell(const QString& id) : CollectionViewCell(id)
    {
        label = new QLabel(this);
        ++created;
    }
    // A reused cell that was not filled again would show an empty text, which matches no item
    // number.
    void prepareForReuse() override { label->clear(); }
    QLabel* label;
    static inline int created = 0;
};

struct Items : CollectionViewDataSource, CollectionViewDelegate {
    int count = 0;
    QList<int> tapped;
    int numberOfItems(CollectionView&) override { return count; }
    CollectionViewCell* cellForItem(CollectionView& v, int item) override
    {
        // The cast is unchecked: it holds because `make` registers `CardCell` under this
        // identifier before the first reload.
        auto* c = static_cast<CardCell*>(v.dequeueReusableCell(QStringLiteral("card")));
        c->label->setText(QString::number(item));
        return c;
    }
    void didSelectItem(CollectionView&, int item) override { tapped.append(item); }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        CardCell::created = 0;
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        // No event loop runs here, so objects waiting on `deleteLater` are flushed by hand before
        // the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window owns the returned view as its parent. The cell class and the data source are set
    // before `reloadData`, since filling the view dequeues cells by identifier.
    CollectionView* make(std::unique_ptr<CollectionViewLayout> layout, QRect geometry)
    {
        auto* v = new CollectionView(std::move(layout), window.get());
        v->setGeometry(geometry);
        v->registerClass<CardCell>(QStringLiteral("card"));
        v->setDataSource(&items);
        v->setDelegate(&items);
        v->show();
        v->reloadData();
        return v;
    }
    // Every cell on view shows its item at the layout's (scaled) frame.
    void expectCellsMatchLayout(CollectionView* v)
    {
        const QPointF off = v->contentOffset();
        // The visible rectangle is in content coordinates: the scroll offset with the size of the
        // view.
        const auto attrs = v->layout().attributesInRect(QRectF(off, QSizeF(v->size())), off);
        ASSERT_EQ(v->indexPathsForVisibleItems().size(), attrs.size());
        for (const LayoutAttributes& a : attrs) {
            auto* c = static_cast<CardCell*>(v->cellForItem(a.item));
            ASSERT_TRUE(c) << a.item;
            EXPECT_EQ(c->label->text(), QString::number(a.item));
            // Taking the offset away turns the content frame into view coordinates; the tolerance
            // of 1 allows for widgets sitting on whole pixels.
            const QRectF f = a.transformedFrame().translated(-off);
            EXPECT_NEAR(c->geometry().x(), f.x(), 1.0);
            EXPECT_NEAR(c->geometry().height(), f.height(), 1.0);
        }
    }

    VirtualClock clock;
    Items items;
    std::unique_ptr<QWidget> window;
};

TEST_F(CollectionViewTest, CardPagerReusesCellsAndComesToRestOnACard)
{
    items.count = 500;
    const double W = Application::mainScreenSize().width();
    auto* v = make(std::make_unique<FlowPagerLayout>(QSizeF(W / 1.4, 300)), QRect(0, 100, int(W), 400));
    EXPECT_EQ(v->scrollAxis(), Qt::Horizontal);
    for (double x = 0; x <= v->maximumOffset(); x += 53) {
        v->setContentOffset(QPointF(x, 0));
        // The view is 1.4 cards wide, so the bound stays small however many of the 500 items have
        // gone by.
        ASSERT_LE(v->liveCellCount(), 4 + CollectionView::kPoolLimit);
    }
    // A low live count alone would also pass if cells were destroyed and remade; the number
    // constructed rules that out.
    EXPECT_LE(CardCell::created, 4 + CollectionView::kPoolLimit);
    expectCellsMatchLayout(v);

    // A drag comes to rest with the nearest card's centre in the middle of the view.
    v->setContentOffset(QPointF(1000, 0));
    QTest::mousePress(window.get(), Qt::LeftButton, {}, {300, 300});
    // The pointer goes 80 pixels left in eight moves over 400 virtual milliseconds.
    for (int i = 1; i <= 8; ++i) {
        clock.advance(50);
        QTest::mouseMove(window.get(), {300 - 10 * i, 300});
    }
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, {220, 300});
    clock.advance(ScrollView::kBounceMs);
    const double middle = v->contentOffset().x() + W / 2;
    bool centred = false;
    for (int i = 0; i < items.count && !centred; ++i) centred = std::abs(v->layout().frameForItem(i).center().x() - middle) < 0.5;
    EXPECT_TRUE(centred) << v->contentOffset().x();
    expectCellsMatchLayout(v);

    // A tap on a card tells the delegate which.
    v->scrollToItem(7);
    ASSERT_TRUE(v->cellForItem(7));
    rwa::test::userClick(v->cellForItem(7));
    EXPECT_EQ(items.tapped, QList<int>{7});
    // Fewer items than before: cells of items that are gone are dropped.
    items.count = 2;
    v->reloadData();
    EXPECT_LE(v->contentOffset().x(), v->maximumOffset());
    for (int i : v->indexPathsForVisibleItems()) EXPECT_LT(i, 2);
    expectCellsMatchLayout(v);
}

TEST_F(CollectionViewTest, GridFillsRowsAndTakesARefreshHeader)
{
    items.count = 1000;
    auto* v = make(std::make_unique<GridLayout>(QSizeF(110, 140), 5, 10, QMarginsF(10, 10, 10, 10)), QRect(0, 0, 375, 667));
    auto& grid = static_cast<GridLayout&>(v->layout());
    // Three columns need 3 * 110 + 2 * 5 = 340 of the 355 between the insets; four would need 455.
    EXPECT_EQ(grid.columns(), 3);
    // Rounds up: 999 items fill 333 rows and the last item takes a 334th.
    const int rowsOfItems = (1000 + 2) / 3;
    EXPECT_DOUBLE_EQ(v->contentSize().height(), 10 + rowsOfItems * 140.0 + (rowsOfItems - 1) * 10 + 10);
    // Items of one row share its top; the last one ends at the right inset.
    EXPECT_DOUBLE_EQ(grid.frameForItem(4).top(), grid.frameForItem(3).top());
    EXPECT_DOUBLE_EQ(grid.frameForItem(2).right(), 375 - 10);
    for (double y = 0; y <= v->maximumOffset(); y += 97) {
        v->setContentOffset(QPointF(0, y));
        // Rows repeat every 150, so a view 667 high touches six at most, or 18 cells, besides the
        // pooled ones.
        ASSERT_LE(v->liveCellCount(), 3 * 6 + CollectionView::kPoolLimit);
    }
    expectCellsMatchLayout(v);
    // A reload of the same items keeps every cell on view where it is, and makes none.
    {
        const int made = CardCell::created;
        test::ShowsAndHides<CollectionViewCell> seen;
        v->reloadData();
        EXPECT_EQ(seen.shows + seen.hides, 0);
        EXPECT_EQ(CardCell::created, made);
        expectCellsMatchLayout(v);
        // Pooled cells remain children of the view, hidden and with a negative item.
        for (CollectionViewCell* c : v->findChildren<CollectionViewCell*>())
            EXPECT_EQ(c->isVisible(), c->item() >= 0) << c->item();
    }

    int refreshes = 0;
    RefreshHeader* header = RefreshHeader::add(
        v, [&] { ++refreshes; }, QStringLiteral("table"));
    ASSERT_TRUE(header);
    v->setContentOffset(QPointF(0, 0));
    header->beginRefreshing();
    clock.advance(ScrollView::kBounceMs);
    EXPECT_EQ(refreshes, 1);
    // The negative offset holds the content down by the header's height until `endRefreshing`.
    EXPECT_DOUBLE_EQ(v->contentOffset().y(), -RefreshHeader::kHeight);
    header->endRefreshing();
    clock.advance(ScrollView::kBounceMs);
    EXPECT_DOUBLE_EQ(v->contentOffset().y(), 0);
    // The card pager scrolls sideways: no pull-down header on it.
    EXPECT_EQ(RefreshHeader::add(make(std::make_unique<FlowPagerLayout>(QSizeF(200, 200)), QRect(0, 0, 375, 300)), {}), nullptr);
}

} // namespace
