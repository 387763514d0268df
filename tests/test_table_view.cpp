// The table view on real widgets offscreen: cell reuse over 10,000 rows, section
// geometry, selection, deletion with its animation on the virtual clock, reload of
// one row, scrolling to a row, drag and wheel.
#include "platform/views/TableView.h"
#include "platform/views/ViewTags.h"
#include "platform/core/Scheduler.h"
#include "tests/support/ShowsAndHides.h"
#include "tests/support/UserInput.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace rwa;

namespace {

class TextCell : public TableViewCell {
public:
    explicit TextCell(const QString& id) : TableViewCell(id)
    {
        label = new QLabel(contentView());
        label->setObjectName(QStringLiteral("titleLabel"));
        label->setGeometry(10, 0, 300, 20);
        ++created;
    }
    void prepareForReuse() override
    {
        label->clear();
        ++reused;
    }
    QLabel* label;
    static inline int created = 0;
    static inline int reused = 0;
};

// Rows are texts; a row's height is worked out from its text, sections may have
// header and footer views; deletions and selections are recorded.
struct Model : TableViewDataSource, TableViewDelegate {
    QList<QStringList> sections;
    std::function<double(const IndexPath&)> height; // unset: the table's default
    // Unset: the table asks for every row's height.
    std::function<std::optional<std::vector<int>>(int section)> heightChanges;
    int heightQueries = 0;
    double headerHeight = -1, footerHeight = -1;
    bool editable = false;
    bool twoKinds = false;
    QList<IndexPath> selected, deselected, deleteRequests;

    int numberOfSections(TableView&) override { return int(sections.size()); }
    int numberOfRows(TableView&, int s) override { return int(sections[s].size()); }
    TableViewCell* cellForRow(TableView& t, const IndexPath& p) override
    {
        const QString id = twoKinds && p.row % 2 ? QStringLiteral("odd") : QStringLiteral("even");
        auto* cell = static_cast<TextCell*>(t.dequeueReusableCell(id));
        cell->label->setText(sections[p.section][p.row]);
        return cell;
    }
    bool canEditRow(TableView&, const IndexPath&) override { return editable; }
    void commitDelete(TableView& t, const IndexPath& p) override
    {
        deleteRequests.append(p);
        sections[p.section].removeAt(p.row);
        t.deleteRows({p});
    }
    double heightForRow(TableView&, const IndexPath& p) override
    {
        ++heightQueries;
        return height ? height(p) : -1;
    }
    std::optional<std::vector<int>> rowHeightChanges(TableView&, int s) override
    {
        return heightChanges ? heightChanges(s) : std::nullopt;
    }
    double heightForHeader(TableView&, int) override { return headerHeight; }
    double heightForFooter(TableView&, int) override { return footerHeight; }
    QWidget* viewForHeader(TableView&, int s) override
    {
        if (headerHeight <= 0) return nullptr;
        auto* l = new QLabel(QStringLiteral("section %1").arg(s));
        l->setObjectName(QStringLiteral("header%1").arg(s));
        return l;
    }
    QWidget* viewForFooter(TableView&, int s) override
    {
        if (footerHeight <= 0) return nullptr;
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("footer%1").arg(s));
        return l;
    }
    void didSelectRow(TableView&, const IndexPath& p) override { selected.append(p); }
    void didDeselectRow(TableView&, const IndexPath& p) override { deselected.append(p); }
};

QStringList rows(int n, const QString& prefix = QStringLiteral("row"))
{
    QStringList out;
    for (int i = 0; i < n; ++i) out << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return out;
}

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        TextCell::created = TextCell::reused = 0;
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        table = new TableView(window.get());
        table->setGeometry(0, 0, 375, 667);
        table->registerClass<TextCell>(QStringLiteral("even"));
        table->registerClass<TextCell>(QStringLiteral("odd"));
        table->setDataSource(&model);
        table->setDelegate(&model);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Cell widgets that exist (deferred deletions carried out first).
    int cellWidgets()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(table->findChildren<TableViewCell*>().size());
    }

    // Every visible cell shows its own row, where that row is.
    void expectCellsMatchRows()
    {
        for (const IndexPath& p : table->indexPathsForVisibleRows()) {
            auto* cell = static_cast<TextCell*>(table->cellForRow(p));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->label->text(), model.sections[p.section][p.row]);
            EXPECT_EQ(cell->indexPath(), p);
            const QRectF r = table->rectForRow(p).translated(0, -table->contentOffset().y());
            EXPECT_NEAR(cell->geometry().top(), r.top(), 1.0);
            EXPECT_NEAR(cell->geometry().height(), r.height(), 1.0);
        }
    }

    void drag(QPoint from, QPoint to, int steps = 10, int stepMs = 20)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) {
            clock.advance(stepMs);
            QTest::mouseMove(window.get(), from + (to - from) * i / steps);
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
    }

    VirtualClock clock;
    Model model;
    std::unique_ptr<QWidget> window;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, ScrollingTenThousandRowsKeepsOnlyTheVisibleCellsAndAPool)
{
    model.twoKinds = true;
    model.sections = {rows(10000)};
    table->reloadData();
    const int onScreen = int(std::ceil(667.0 / 44)) + 1;
    const int bound = onScreen + 2 * TableView::kPoolLimit;
    int steps = 0;
    for (double y = 0; y <= table->maximumOffset(); y += 137) {
        table->setContentOffset(QPointF(0, y));
        ASSERT_LE(int(table->visibleCells().size()), onScreen);
        ASSERT_LE(table->liveCellCount(), bound);
        ++steps;
    }
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    EXPECT_GT(steps, 3000);
    EXPECT_LE(cellWidgets(), bound);
    EXPECT_LE(TextCell::created, bound);
    EXPECT_GT(TextCell::reused, 9000); // cells went back and came out again as rows scrolled by
    expectCellsMatchRows();
    // Reused by identifier: an odd row always gets an "odd" cell.
    for (TableViewCell* c : table->visibleCells())
        EXPECT_EQ(c->reuseIdentifier(), c->indexPath().row % 2 ? QStringLiteral("odd") : QStringLiteral("even"));
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(IndexPath{0, 9999}));
    EXPECT_EQ(table->dequeueReusableCell(QStringLiteral("never registered")), nullptr);
}

TEST_F(TableViewTest, AReloadOrAScrollShowsAndHidesOnlyTheCellsThatComeOrGo)
{
    model.sections = {rows(100)};
    table->reloadData();
    const int onScreen = int(table->visibleCells().size());
    ASSERT_GT(onScreen, TableView::kPoolLimit); // more rows on view than the pool keeps
    const int made = TextCell::created;
    test::ShowsAndHides<TableViewCell> seen;

    // The same rows again: every cell stays where it is, none is made anew.
    table->reloadData();
    EXPECT_EQ(seen.shows, 0);
    EXPECT_EQ(seen.hides, 0);
    EXPECT_EQ(TextCell::created, made);
    expectCellsMatchRows();

    // One row up: the row that leaves gives its cell to the row that comes.
    table->setContentOffset(QPointF(0, 44));
    EXPECT_EQ(seen.shows, 0);
    EXPECT_EQ(seen.hides, 0);
    expectCellsMatchRows();

    // Fewer rows: the cells no row takes are hidden, and the pool keeps no more than its limit.
    model.sections = {rows(3)};
    table->reloadData();
    EXPECT_EQ(seen.shows, 0);
    EXPECT_EQ(seen.hides, onScreen - 3);
    ASSERT_EQ(table->visibleCells().size(), 3u);
    expectCellsMatchRows();
    EXPECT_EQ(table->pooledCellCount(), TableView::kPoolLimit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (TableViewCell* c : table->findChildren<TableViewCell*>())
        EXPECT_EQ(c->isVisible(), table->visibleCells().contains(c)) << c->indexPath().row;
    EXPECT_EQ(cellWidgets(), 3 + TableView::kPoolLimit);

    // And back: the pooled cells come out again, the rest are made; they come on screen
    // together (with the three that stayed, in one show of the list's viewport).
    model.sections = {rows(100)};
    table->reloadData();
    EXPECT_EQ(seen.shows, onScreen);
    EXPECT_EQ(seen.hides, (onScreen - 3) + 3); // the three that stayed, hidden with the viewport
    expectCellsMatchRows();
    for (TableViewCell* c : table->visibleCells()) EXPECT_TRUE(c->isVisible());
}

// The viewport's shows and hides, and whether each cell came on screen within the
// viewport's show (between its hide and its show) or on its own.
struct ViewportShows : QObject {
    QWidget* viewport;
    int viewportShows = 0, viewportHides = 0, cellsWithin = 0, cellsAlone = 0;
    bool viewportHidden = false;
    explicit ViewportShows(QWidget* v) : viewport(v) { QCoreApplication::instance()->installEventFilter(this); }
    ~ViewportShows() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == viewport && e->type() == QEvent::Hide) {
            ++viewportHides;
            viewportHidden = true;
        } else if (o == viewport && e->type() == QEvent::Show) {
            ++viewportShows;
            viewportHidden = false;
        } else if (e->type() == QEvent::Show && qobject_cast<TableViewCell*>(o)) {
            ++(viewportHidden ? cellsWithin : cellsAlone);
        }
        return false;
    }
};

TEST_F(TableViewTest, RowsThatComeTogetherAreShownWithinOneShowOfTheList)
{
    model.sections = {rows(100)};
    {
        ViewportShows seen(table->viewport());
        table->reloadData();
        const int onScreen = int(table->visibleCells().size());
        ASSERT_GT(onScreen, 10);
        EXPECT_EQ(seen.viewportShows, 1);
        EXPECT_EQ(seen.viewportHides, 1);
        EXPECT_EQ(seen.cellsWithin, onScreen);
        EXPECT_EQ(seen.cellsAlone, 0);
        expectCellsMatchRows();
    }
    // While a button is held on the list (a drag under way), its viewport stays shown:
    // the rows that come are shown one by one.
    ViewportShows dragging(table->viewport());
    const QPoint from(180, 600);
    QTest::mousePress(test::windowOf(table), Qt::LeftButton, {}, from);
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
    model.sections = {rows(2)};
    table->reloadData();
    model.sections = {rows(100)};
    table->reloadData();
    QTest::mouseRelease(test::windowOf(table), Qt::LeftButton, {}, from);
    EXPECT_EQ(dragging.viewportHides, 0);
    EXPECT_EQ(dragging.viewportShows, 0);
    EXPECT_GT(dragging.cellsAlone, 10);
    expectCellsMatchRows();
}

TEST_F(TableViewTest, SectionsHeadersFootersAndComputedHeights)
{
    model.sections = {rows(3, QStringLiteral("a")), rows(0), rows(40, QStringLiteral("c"))};
    model.height = [](const IndexPath& p) { return 20.0 + 10 * (p.row % 3) + p.section; };
    model.headerHeight = 30;
    model.footerHeight = 12;
    auto* tableHeader = new QLabel(QStringLiteral("以下约会有3天考虑时间"));
    tableHeader->setObjectName(QStringLiteral("tipCell"));
    tableHeader->resize(375, 50);
    table->setTableHeaderView(tableHeader);
    auto* tableFooter = new QWidget;
    tableFooter->resize(375, 40);
    table->setTableFooterView(tableFooter);
    table->reloadData();

    // Walk the content top to bottom with the model's own heights.
    double y = 50;
    for (int s = 0; s < 3; ++s) {
        EXPECT_DOUBLE_EQ(table->rectForHeader(s).top(), y) << s;
        y += model.headerHeight;
        for (int r = 0; r < model.sections[s].size(); ++r) {
            const QRectF rect = table->rectForRow({s, r});
            ASSERT_DOUBLE_EQ(rect.top(), y) << s << "," << r;
            ASSERT_DOUBLE_EQ(rect.height(), model.height({s, r}));
            y += rect.height();
        }
        EXPECT_DOUBLE_EQ(table->rectForFooter(s).top(), y);
        y += model.footerHeight;
    }
    EXPECT_DOUBLE_EQ(table->contentSize().height(), y + 40);
    EXPECT_EQ(findView<QLabel>(table, QStringLiteral("tipCell"))->geometry().top(), 0);

    // Header and footer views sit where the geometry says, and only those on view exist.
    table->setContentOffset(QPointF(0, 100));
    auto* header2 = findView<QLabel>(table, QStringLiteral("header2"));
    ASSERT_TRUE(header2);
    EXPECT_EQ(header2->geometry().top(), qRound(table->rectForHeader(2).top() - 100));
    EXPECT_EQ(header2->height(), 30);
    EXPECT_TRUE(findView<QWidget>(table, QStringLiteral("footer1")));
    expectCellsMatchRows();
    // A point inside each visible row maps back to it; a point on a header to none.
    for (const IndexPath& p : table->indexPathsForVisibleRows())
        EXPECT_EQ(table->indexPathForRowAt(table->rectForRow(p).center() - QPointF(0, 100)), p);
    EXPECT_FALSE(table->indexPathForRowAt(table->rectForHeader(2).center() - QPointF(0, 100)).isValid());

    table->setContentOffset(QPointF(0, table->maximumOffset()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(findView<QWidget>(table, QStringLiteral("header0"))) << "headers off view are dropped";
    EXPECT_EQ(tableFooter->geometry().bottom() + 1, table->height());
}

TEST_F(TableViewTest, TappingSelectsAndDeselects)
{
    model.sections = {rows(30)};
    table->reloadData();
    QSignalSpy spy(table, &TableView::rowSelected);
    rwa::test::userClick(table->cellForRow({0, 2}));
    ASSERT_EQ(model.selected, (QList<IndexPath>{{0, 2}}));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    rwa::test::userClick(table->cellForRow({0, 5}));
    EXPECT_EQ(model.deselected, (QList<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());
    EXPECT_TRUE(table->cellForRow({0, 5})->isSelected());

    // Deselecting with animation: the highlight fades after its delay on the clock.
    table->deselectRow({0, 5}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    EXPECT_TRUE(table->cellForRow({0, 5})->isSelected());
    clock.advance(TableView::kDeselectMs);
    EXPECT_FALSE(table->cellForRow({0, 5})->isSelected());

    // A selected row scrolled away and back comes back selected; a drag selects nothing.
    table->selectRow({0, 1});
    table->setContentOffset(QPointF(0, 800));
    table->setContentOffset(QPointF(0, 0));
    EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());
    drag({100, 300}, {100, 200});
    EXPECT_EQ(model.selected.size(), 2);
    table->setAllowsSelection(false);
    rwa::test::userClick(table->cellForRow({0, 3}));
    EXPECT_EQ(model.selected.size(), 2);
}

TEST_F(TableViewTest, SlideLeftRevealsDeleteAndTheRowSlidesOut)
{
    model.sections = {rows(20)};
    model.editable = true;
    table->reloadData();
    const QRectF row3 = table->rectForRow({0, 3});
    const QPoint start(300, int(row3.center().y()));
    drag(start, start - QPoint(120, 0));
    clock.advance(TableView::kRowAnimationMs);
    ASSERT_EQ(table->swipedRow(), (IndexPath{0, 3}));
    TableViewCell* cell = table->cellForRow({0, 3});
    EXPECT_DOUBLE_EQ(cell->swipeOffset(), TableView::kDeleteButtonWidth);
    ASSERT_TRUE(cell->deleteButton()->isVisible());
    EXPECT_EQ(cell->deleteButton()->text(), QStringLiteral("删除"));

    const QString below = model.sections[0][4];
    rwa::test::userClick(cell->deleteButton());
    ASSERT_EQ(model.deleteRequests, (QList<IndexPath>{{0, 3}}));
    EXPECT_EQ(table->numberOfRows(0), 19);
    // Mid-animation the row still takes part of its room; afterwards the next row is in its place.
    clock.advance(TableView::kRowAnimationMs / 2);
    EXPECT_GT(table->rectForRow({0, 3}).top(), row3.top());
    clock.advance(TableView::kRowAnimationMs);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 3}).top(), row3.top());
    EXPECT_EQ(static_cast<TextCell*>(table->cellForRow({0, 3}))->label->text(), below);
    expectCellsMatchRows();
    EXPECT_EQ(table->liveCellCount(), int(table->visibleCells().size()) + table->pooledCellCount());
    EXPECT_FALSE(table->swipedRow().isValid());

    // A short slide springs back; rows that may not be edited do not slide.
    drag(start, start - QPoint(30, 0), 3, 100);
    clock.advance(TableView::kRowAnimationMs);
    EXPECT_FALSE(table->swipedRow().isValid());
    model.editable = false;
    drag(start, start - QPoint(150, 0));
    clock.advance(TableView::kRowAnimationMs);
    EXPECT_FALSE(table->swipedRow().isValid());
    EXPECT_DOUBLE_EQ(table->cellForRow({0, 3})->swipeOffset(), 0);
}

TEST_F(TableViewTest, DeletionsThatDoNotMatchTheDataReloadInstead)
{
    model.sections = {rows(10)};
    table->reloadData();
    // The data source says nothing changed but a row is deleted: the table shows the data.
    table->deleteRows({{0, 2}, {0, 7}});
    EXPECT_EQ(table->numberOfRows(0), 10);
    expectCellsMatchRows();
    // Several rows at once, one off view, the selection below them moves up.
    model.sections = {rows(40)};
    table->reloadData();
    table->selectRow({0, 30});
    for (int r : {35, 5, 4}) model.sections[0].removeAt(r);
    table->deleteRows({{0, 4}, {0, 5}, {0, 35}}, TableView::RowAnimation::Fade);
    clock.advance(TableView::kRowAnimationMs);
    EXPECT_EQ(table->numberOfRows(0), 37);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 28}));
    expectCellsMatchRows();
}

TEST_F(TableViewTest, ReloadOfOneRowAsksForItsCellAndHeightAgain)
{
    model.sections = {rows(10)};
    model.height = [this](const IndexPath& p) { return model.sections[p.section][p.row].startsWith("tall") ? 90.0 : 44.0; };
    table->reloadData();
    TableViewCell* other = table->cellForRow({0, 1});
    model.sections[0][2] = QStringLiteral("tall row");
    table->reloadRows({{0, 2}});
    EXPECT_EQ(static_cast<TextCell*>(table->cellForRow({0, 2}))->label->text(), QStringLiteral("tall row"));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 2}).height(), 90);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 3}).top(), 44 * 2 + 90);
    EXPECT_EQ(table->cellForRow({0, 1}), other) << "other rows keep their cells";
    expectCellsMatchRows();
    table->reloadRows({{0, 99}, {3, 0}}); // not rows of the table: nothing happens
    expectCellsMatchRows();
}

TEST_F(TableViewTest, ScrollToRowHonoursTheContentInset)
{
    model.sections = {rows(200)};
    table->setContentInset(QMarginsF(0, 64, 0, 49));
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->minimumOffset(), -64);
    const double visibleTop = 64, visibleBottom = 667 - 49;
    struct Case {
        IndexPath row;
        TableView::ScrollPosition at;
        const char* name;
    };
    const Case cases[] = {
        {{0, 100}, TableView::ScrollPosition::Top, "top"},
        {{0, 120}, TableView::ScrollPosition::Middle, "middle"},
        {{0, 50}, TableView::ScrollPosition::Bottom, "bottom"},
        {{0, 199}, TableView::ScrollPosition::Top, "last row: clamped to the end"},
        {{0, 0}, TableView::ScrollPosition::Bottom, "first row: clamped to the start"},
    };
    for (const Case& c : cases) {
        table->scrollToRow(c.row, c.at);
        const double off = table->contentOffset().y();
        const QRectF r = table->rectForRow(c.row).translated(0, -off);
        ASSERT_TRUE(table->cellForRow(c.row)) << c.name;
        EXPECT_GE(off, table->minimumOffset()) << c.name;
        EXPECT_LE(off, table->maximumOffset()) << c.name;
        if (off > table->minimumOffset() && off < table->maximumOffset()) {
            if (c.at == TableView::ScrollPosition::Top) EXPECT_DOUBLE_EQ(r.top(), visibleTop) << c.name;
            if (c.at == TableView::ScrollPosition::Bottom) EXPECT_DOUBLE_EQ(r.bottom(), visibleBottom) << c.name;
            if (c.at == TableView::ScrollPosition::Middle)
                EXPECT_DOUBLE_EQ(r.center().y(), (visibleTop + visibleBottom) / 2) << c.name;
        }
    }
    // None: a row already in view does not move the table; one below comes up to the bottom edge.
    table->scrollToRow({0, 60}, TableView::ScrollPosition::Top);
    const double before = table->contentOffset().y();
    table->scrollToRow({0, 62}, TableView::ScrollPosition::None);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), before);
    table->scrollToRow({0, 90}, TableView::ScrollPosition::None, true);
    clock.advance(ScrollView::kBounceMs);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 90}).bottom() - table->contentOffset().y(), visibleBottom);
}

TEST_F(TableViewTest, DragAndWheelScrollAndSpringBackFromTheEdges)
{
    model.sections = {rows(100)};
    table->reloadData();
    QSignalSpy scrolled(table, &ScrollView::didScroll);
    drag({200, 500}, {200, 300}, 10, 50); // slow: little coasting
    EXPECT_GT(scrolled.count(), 5);
    EXPECT_NEAR(table->contentOffset().y(), 200, 30);
    clock.advance(ScrollView::kBounceMs);
    expectCellsMatchRows();

    const double before = table->contentOffset().y();
    QWheelEvent down(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(table, &down);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), before + 2 * ScrollView::kWheelStep);

    // Pulled down past the top the content follows at half speed and springs back.
    table->setContentOffset(QPointF(0, 0));
    drag({200, 200}, {200, 400}, 10, 50);
    EXPECT_LT(table->contentOffset().y(), -50);
    EXPECT_GT(table->contentOffset().y(), -150);
    clock.advance(ScrollView::kBounceMs);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    // The wheel past the bottom edge pulls, then settles back at the end.
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    QWheelEvent further(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(table, &further);
    EXPECT_GT(table->contentOffset().y(), table->maximumOffset());
    EXPECT_TRUE(table->isDragging());
    clock.advance(ScrollView::kWheelSettleMs + ScrollView::kBounceMs);
    EXPECT_FALSE(table->isDragging());
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->maximumOffset());
}

} // namespace

namespace {

// A list of a few kinds of rows, told to the table by the rows where the height
// changes; the same list asked row by row is the yardstick.
struct HeightRunCase {
    const char* name;
    QList<int> rows; // per section
    std::function<double(const IndexPath&)> height;
    std::function<std::optional<std::vector<int>>(int)> changes;
};

const HeightRunCase kHeightRunCases[] = {
    {"pending list of 100,000: a banded first row, received rows, a banded first sent row, sent rows",
     {1, 100000, 1},
     [](const IndexPath& p) {
         if (p.section != 1) return p.section == 0 ? 0.0 : 60.0;
         return p.row == 0 ? 162.0 : p.row < 5000 ? 122.0 : p.row == 5000 ? 120.0 : 80.0;
     },
     [](int s) {
         return s == 1 ? std::vector<int>{1, 5000, 5001} : std::vector<int>{};
     }},
    {"fractional, zero and uneven heights",
     {3000},
     [](const IndexPath& p) {
         return p.row < 1000 ? 44.5 : p.row < 1500 ? 0.0 : p.row < 2999 ? 100.0 / 3 : 12.25;
     },
     [](int) {
         return std::vector<int>{1000, 1500, 2999};
     }},
    {"changes out of order or range are passed over",
     {400},
     [](const IndexPath& p) { return p.row < 150 ? 30.0 : 50.0; },
     [](int) {
         return std::vector<int>{150, 150, 20, 400, 9000};
     }},
};

} // namespace

TEST_F(TableViewTest, RowsOfAFewHeightsLaidOutFromWhereTheyChangeAsRowByRow)
{
    for (const HeightRunCase& c : kHeightRunCases) {
        SCOPED_TRACE(c.name);
        std::map<IndexPath, double> reloaded; // heights changed by reloadRows
        auto heightOf = [&](const IndexPath& p) {
            const auto it = reloaded.find(p);
            return it != reloaded.end() ? it->second : c.height(p);
        };
        model = Model{};
        Model plainModel;
        for (Model* m : {&model, &plainModel}) {
            m->sections.clear();
            for (int n : c.rows) m->sections.append(rows(n));
            m->height = heightOf;
            m->headerHeight = 24;
        }
        // A row given another height is a change of height before and after it.
        model.heightChanges = [&](int s) {
            std::optional<std::vector<int>> changes = c.changes(s);
            if (reloaded.empty() || !changes) return changes;
            for (const auto& [p, h] : reloaded)
                if (p.section == s) changes->insert(changes->end(), {p.row, p.row + 1});
            std::sort(changes->begin(), changes->end());
            return changes;
        };
        auto* plain = new TableView(window.get());
        plain->setGeometry(0, 0, 375, 667);
        plain->registerClass<TextCell>(QStringLiteral("even"));
        plain->setDataSource(&plainModel);
        plain->setDelegate(&plainModel);
        plain->show();
        table->reloadData();
        plain->reloadData();

        // The row-by-row table keeps the tops a running sum gives (each row's top is its
        // section's rows' top plus the heights above it); the other is within rounding of them.
        auto expectRowByRowLayout = [&](TableView* t, bool exact) {
            double sectionTop = 0;
            for (int s = 0; s < int(c.rows.size()); ++s) {
                const double rowsTop = sectionTop + 24;
                double above = 0;
                ASSERT_EQ(t->numberOfRows(s), model.sections[s].size());
                for (int r = 0; r < t->numberOfRows(s); ++r) {
                    const QRectF rect = t->rectForRow({s, r});
                    if (exact) ASSERT_EQ(rect.top(), rowsTop + above) << s << "," << r;
                    else ASSERT_NEAR(rect.top(), rowsTop + above, 1e-6) << s << "," << r;
                    ASSERT_EQ(rect.height(), heightOf({s, r})) << s << "," << r;
                    // A point in a row maps back to it: near its top, its middle (rows at a change
                    // of height and every fifth).
                    const bool edge = r == 0 || r + 1 == t->numberOfRows(s) || heightOf({s, r - 1}) != rect.height()
                                      || heightOf({s, r + 1}) != rect.height();
                    if (rect.height() > 0 && (edge || r % 5 == 0))
                        for (const double dy : {std::min(0.01, rect.height() / 4), rect.height() / 2})
                            ASSERT_EQ(t->indexPathForRowAt(QPointF(5, rect.top() + dy) - t->contentOffset()), (IndexPath{s, r}))
                                << s << "," << r << " +" << dy;
                    above += heightOf({s, r});
                }
                sectionTop += 24 + above;
            }
            EXPECT_NEAR(t->contentSize().height(), sectionTop, 1e-6);
        };
        auto expectSameVisibleRows = [&] {
            for (double at : {0.0, 37.0 * 1000, 122.0 * 4990, table->maximumOffset() / 2, table->maximumOffset()}) {
                table->setContentOffset(QPointF(0, std::min(at, table->maximumOffset())));
                plain->setContentOffset(table->contentOffset());
                EXPECT_EQ(table->indexPathsForVisibleRows(), plain->indexPathsForVisibleRows()) << at;
                for (const IndexPath& p : table->indexPathsForVisibleRows())
                    EXPECT_EQ(table->cellForRow(p)->geometry(), plain->cellForRow(p)->geometry());
            }
        };

        int total = 0;
        for (int n : c.rows) total += n;
        EXPECT_GE(plainModel.heightQueries, total);
        EXPECT_LE(model.heightQueries, 4 * int(c.rows.size())) << "heights asked where they change only";
        expectRowByRowLayout(plain, true);
        expectRowByRowLayout(table, false);
        expectSameVisibleRows();

        // One row inside a run gets another height.
        const IndexPath middle{int(c.rows.size()) / 2, 2};
        reloaded[middle] = 99;
        table->reloadRows({middle});
        plain->reloadRows({middle});
        expectRowByRowLayout(table, false);
        expectSameVisibleRows();

        // A row on view slides out: halfway the rows below stand where they do row by row.
        table->setContentOffset(QPointF(0, 0));
        plain->setContentOffset(QPointF(0, 0));
        const IndexPath gone{middle.section, 1};
        const double below = table->rectForRow({gone.section, 2}).top();
        for (Model* m : {&model, &plainModel}) m->sections[gone.section].removeAt(gone.row);
        reloaded = {{IndexPath{middle.section, 1}, 99}};
        table->deleteRows({gone});
        plain->deleteRows({gone});
        clock.advance(TableView::kRowAnimationMs / 2);
        const double after = table->rectForRow(gone).top();
        EXPECT_GT(after, table->rectForRow({gone.section, 0}).bottom()) << "the row sliding out keeps room";
        EXPECT_LT(after, below);
        for (int r = 0; r < 30 && r < table->numberOfRows(gone.section); ++r)
            EXPECT_NEAR(table->rectForRow({gone.section, r}).top(), plain->rectForRow({gone.section, r}).top(), 1e-6) << r;
        EXPECT_EQ(table->indexPathForRowAt({5, after - 1}), plain->indexPathForRowAt({5, after - 1}));
        clock.advance(TableView::kRowAnimationMs);
        expectRowByRowLayout(table, false);
        expectRowByRowLayout(plain, true);
        delete plain;
    }
}
