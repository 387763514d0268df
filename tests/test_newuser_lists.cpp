// The arrangement lists as a member meets them: each record once, the pull-to-refresh
// header on view only while pulled or refreshing, and no "load more" footer over the
// empty-state panel. Real screens against the service double, clicks through the window.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "features/dating/DatingArrangeCell.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"

#include <QApplication>
#include <QSet>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The part of `w` inside `clip`'s rectangle, in `clip`'s coordinates.
QRect visiblePart(QWidget* w, QWidget* clip)
{
    if (!w || !w->isVisible()) return {};
    return QRect(w->mapTo(clip, QPoint(0, 0)), w->size()).intersected(clip->rect());
}

} // namespace

class ArrangementListsTest : public ArrangeFixture {
protected:
    void SetUp() override
    {
        ArrangeFixture::SetUp();
        QApplication::setActiveWindow(window.get());
    }

    // The names the rows of list 1 show now, top to bottom.
    QStringList shownNames()
    {
        QStringList names;
        TableView* table = screen->tableView();
        for (int row = 0; row < table->numberOfRows(1); ++row) {
            table->scrollToRow(IndexPath{1, row}, TableView::ScrollPosition::None);
            settle();
            auto* cell = qobject_cast<DatingArrangeCell*>(table->cellForRow(IndexPath{1, row}));
            names << (cell && cell->memberInfoLbl ? cell->memberInfoLbl->text() : QString());
        }
        // Rows drawn in the table that show a record, counted by what a member sees.
        return names;
    }
    int visibleRecordCells()
    {
        int n = 0;
        for (TableViewCell* c : screen->tableView()->visibleCells())
            if (qobject_cast<DatingArrangeCell*>(c) && c->isVisible()
                && !visiblePart(c, screen->tableView()->viewport()).isEmpty())
                ++n;
        return n;
    }
};

// The list under consideration, loaded on the first view, by a pull, and by the member's
// moving to it and back: every record once, the header out of view once the load is in.
TEST_F(ArrangementListsTest, EachRecordOnceAndTheHeaderOnlyWhileRefreshing)
{
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 3))));
    showArrange();
    ASSERT_TRUE(waitRows(0, 3));
    settle();
    clock.advance(3000);
    settle();
    TableView* table = screen->tableView();
    RefreshHeader* header = RefreshHeader::of(table);
    ASSERT_TRUE(header);

    const struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"first view", [] {}},
        {"pull down",
         [&] {
             QWidget* vp = table->viewport();
             const QPoint from(vp->width() / 2, 40);
             QTest::mousePress(windowOf(vp), Qt::LeftButton, {}, vp->mapTo(window.get(), from));
             for (int dy = 10; dy <= 160; dy += 10) {
                 clock.advance(16);
                 QTest::mouseMove(windowOf(vp), vp->mapTo(window.get(), from + QPoint(0, dy)));
             }
             EXPECT_FALSE(visiblePart(header, vp).isEmpty()) << "the header shows while pulled";
             QTest::mouseRelease(windowOf(vp), Qt::LeftButton, {}, vp->mapTo(window.get(), from + QPoint(0, 160)));
             waitFor([&] { return primary.requestsTo(kConsider).size() >= 2; });
         }},
        {"to the pending list and back",
         [&] {
             auto* segment = screen->view()->findChild<SegmentedControl*>(QStringLiteral("segmentTitle"));
             const int w = segment->width() / 3;
             userClick(segment, QPoint(w + w / 2, segment->height() / 2));
             settle();
             clock.advance(1000);
             settle();
             userClick(segment, QPoint(w / 2, segment->height() / 2));
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        settle();
        waitFor([&] { return !header->isRefreshing(); });
        settle();
        clock.advance(2000);
        settle();
        EXPECT_EQ(screen->listOf(0).size(), 3);
        const QStringList names = shownNames();
        EXPECT_EQ(names.size(), 3);
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(u'|').toStdString();
        table->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::Top);
        settle();
        EXPECT_LE(visibleRecordCells(), 3);
        EXPECT_TRUE(visiblePart(header, table->viewport()).isEmpty())
            << "the header stays at " << header->geometry().y() << " after the load";
    }
}

// With nothing in the list the empty-state panel stands alone: no footer over it, and
// its button takes the click; with rows the footer is back below them.
TEST_F(ArrangementListsTest, NoFooterOverTheEmptyPanel)
{
    showArrange();
    ASSERT_TRUE(waitRequests(kConsider, 1));
    settle();
    clock.advance(3000);
    settle();
    TableView* table = screen->tableView();
    RefreshFooter* footer = RefreshFooter::of(table);
    ASSERT_TRUE(footer);
    QWidget* panel = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            panel = table->findChild<QWidget*>(QStringLiteral("view1"));
            return panel && panel->isVisible();
        },
        5000));
    clock.advance(1000);
    settle();
    EXPECT_TRUE(visiblePart(footer, table->viewport()).isEmpty()) << "the footer is drawn over the empty panel";
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
        QWidget* under = widgetUnder(b);
        EXPECT_TRUE(under == b || b->isAncestorOf(under));
    }

    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 2))));
    NotificationCenter::defaultCenter().post(QStringLiteral("freshCo"));
    ASSERT_TRUE(waitRows(0, 2));
    settle();
    clock.advance(2000);
    settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(footer->isHidden()) << "the footer comes back under rows";
}
