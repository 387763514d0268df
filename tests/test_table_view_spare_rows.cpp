// Rows made ahead of a list's first page, on real widgets offscreen and the virtual
// clock: one a frame, lists taking turns, each laid out and polished at the size it will
// be shown at; a table takes them before it makes rows of its own.
#include "platform/views/SpareRows.h"
#include "platform/core/Scheduler.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace rwa;

namespace {

// A row that lays its label out when it is resized, and says which list made it.
class LaidOutCell : public TableViewCell {
public:
    LaidOutCell(const QString& id, char list) : TableViewCell(id), list(list)
    {
        label = new QLabel(contentView());
        label->setObjectName(QStringLiteral("titleLabel"));
    }
    QLabel* label;
    char list;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        TableViewCell::resizeEvent(e);
        label->setGeometry(10, 0, width() - 20, height());
    }
};

struct Rows : TableViewDataSource, TableViewDelegate {
    int count = 0;
    int numberOfRows(TableView&, int) override { return count; }
    TableViewCell* cellForRow(TableView& t, const IndexPath& p) override
    {
        auto* cell = static_cast<LaidOutCell*>(t.dequeueReusableCell(QStringLiteral("row")));
        cell->label->setText(QStringLiteral("row %1").arg(p.row));
        return cell;
    }
    double heightForRow(TableView&, const IndexPath&) override { return 60; }
};

class SpareRowsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetSharedState(); }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A list's maker: records when each row is made, and by which list.
    SpareRows::Make maker(char list)
    {
        return [this, list]() -> TableViewCell* {
            made.push_back({clock.now(), list});
            return new LaidOutCell(QStringLiteral("row"), list);
        };
    }

    struct Made {
        qint64 at;
        char list;
    };
    VirtualClock clock;
    std::vector<Made> made;
};

} // namespace

TEST_F(SpareRowsTest, ListsMakeTheirRowsOneAFrameTakingTurnsLaidOutAndPolishedAtTheirSize)
{
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    // Two lists made at once (the tabs of a tab bar), starting at the same moment.
    auto* a = new SpareRows(first.get(), maker('a'), QSize(375, 60), 4, 300);
    auto* b = new SpareRows(second.get(), maker('b'), QSize(320, 75), 3, 300);
    clock.advance(299);
    EXPECT_TRUE(made.empty());
    clock.advance(1);
    ASSERT_EQ(made.size(), 1u) << "two rows in one frame";
    for (int ms = 0; ms < 1000; ++ms) clock.advance(1);
    EXPECT_EQ(a->count(), 4);
    EXPECT_EQ(b->count(), 3);
    ASSERT_EQ(made.size(), 7u);
    // A frame apart, back to back: one list waited for the other's row, not for more.
    int madeByA = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].at, 300 + qint64(i) * SpareRows::kGapMs) << "row " << i;
        madeByA += made[i].list == 'a';
    }
    EXPECT_EQ(madeByA, 4);

    // Each waits hidden, without a parent, laid out at its list's size and polished.
    std::vector<QPointer<TableViewCell>> waiting;
    for (SpareRows* list : {a, b}) {
        const QSize size = list == a ? QSize(375, 60) : QSize(320, 75);
        std::vector<TableViewCell*> rows;
        while (TableViewCell* row = list->take()) rows.push_back(row);
        EXPECT_EQ(int(rows.size()), list == a ? 4 : 3);
        for (TableViewCell* row : rows) {
            auto* cell = static_cast<LaidOutCell*>(row);
            EXPECT_EQ(cell->list, list == a ? 'a' : 'b');
            EXPECT_EQ(cell->parentWidget(), nullptr);
            EXPECT_FALSE(cell->isVisible());
            EXPECT_EQ(cell->size(), size);
            EXPECT_FALSE(cell->testAttribute(Qt::WA_PendingResizeEvent));
            EXPECT_EQ(cell->label->geometry(), QRect(10, 0, size.width() - 20, size.height())) << "not laid out";
            EXPECT_EQ(cell->contentView()->size(), size);
            EXPECT_TRUE(cell->testAttribute(Qt::WA_WState_Polished));
            EXPECT_TRUE(cell->label->testAttribute(Qt::WA_WState_Polished));
            delete cell;
        }
    }

    // A row deleted elsewhere no longer counts; rows still waiting go with the list's owner.
    auto third = std::make_unique<QObject>();
    auto* c = new SpareRows(third.get(), maker('c'), QSize(375, 60), 2, 0);
    clock.advance(100);
    ASSERT_EQ(c->count(), 2);
    std::vector<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* cell = dynamic_cast<LaidOutCell*>(w); cell && cell->list == 'c') left.emplace_back(cell);
    ASSERT_EQ(left.size(), 2u);
    delete left[0].data();
    EXPECT_EQ(c->count(), 1);
    ASSERT_TRUE(left[1]);
    third.reset();
    EXPECT_FALSE(left[1]) << "a row made ahead outlived its list";
}

TEST_F(SpareRowsTest, ATableTakesRowsMadeAheadFirstAndNoneIsMadeOnceItTookOne)
{
    QWidget window;
    window.resize(375, 300);
    auto* table = new TableView(&window);
    table->setGeometry(0, 0, 375, 300);
    Rows rows;
    auto* spare = new SpareRows(&window, maker('a'), QSize(375, 60), 5, 300);
    table->registerFactory(QStringLiteral("row"), SpareRows::takeOr(spare, [](const QString& id) -> TableViewCell* {
                               return new LaidOutCell(id, 'n');
                           }));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.show();

    clock.advance(300 + 2 * SpareRows::kGapMs);
    ASSERT_EQ(spare->count(), 3);
    std::vector<QWidget*> ahead;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<LaidOutCell*>(w)) ahead.push_back(w);
    ASSERT_EQ(ahead.size(), 3u);

    // The first page: five rows on view, three of them made ahead, two made on the spot.
    rows.count = 12;
    table->reloadData();
    const QList<TableViewCell*> shown = table->visibleCells();
    ASSERT_EQ(shown.size(), 5);
    int fromAhead = 0;
    for (TableViewCell* cell : shown) {
        const bool wasAhead = std::find(ahead.begin(), ahead.end(), cell) != ahead.end();
        fromAhead += wasAhead;
        EXPECT_EQ(static_cast<LaidOutCell*>(cell)->list, wasAhead ? 'a' : 'n');
        EXPECT_EQ(cell->parentWidget(), table->viewport());
        EXPECT_TRUE(cell->isVisible());
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("row"));
        EXPECT_EQ(cell->size(), QSize(375, 60));
        EXPECT_EQ(static_cast<LaidOutCell*>(cell)->label->geometry(), QRect(10, 0, 355, 60));
    }
    EXPECT_EQ(fromAhead, 3);
    EXPECT_EQ(spare->count(), 0);
    // None is made after the table took one.
    clock.advance(1000);
    EXPECT_EQ(spare->count(), 0);
    EXPECT_EQ(made.size(), 3u);
    window.hide();
}
