// The action sheet and the pop-up menu on real widgets offscreen, their motion on
// the virtual clock: button indices, callbacks, dismissal by tap outside.
#include "platform/views/ActionSheet.h"
#include "platform/views/PopupMenu.h"
#include "platform/core/Scheduler.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QLabel>
#include <QPushButton>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {
// Runs the deferred deletes that deleteLater() queued.
void sendDeferredDeletes()
{
    // A null receiver covers every object with a queued deferred delete. Naming the event type
    // makes Qt run these deletes now, outside an event loop, and leaves other posted events in the
    // queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

namespace {

// Serves the sheet tests and the menu tests alike. Each test gets a fresh 375 by 667 window, whose
// size the position checks below count on.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
    }
    void TearDown() override
    {
        // Closes a menu that a failed test may have left open, while its window still exists, so
        // the next test starts with none shown.
        PopupMenu::hideMenu();
        window.reset();
        sendDeferredDeletes();
    }
    // Time stands still between calls to advance(), so a test can look at the first frame, the
    // middle and the end of a slide.
    VirtualClock clock;
    std::unique_ptr<QWidget> window;
};

TEST_F(SheetTest, ButtonIndicesRunDestructiveOthersCancel)
{
    // The order is destructive, others, cancel, and -1 stands for a button that is absent. With
    // one destructive and one other button the indices are 0 and 1, so cancel gets 2. Empty titles
    // make no button.
    struct Case {
        QString cancel, destructive;
        QStringList others;
        QStringList order;
        int cancelIndex, destructiveIndex;
    };
    const Case cases[] = {
        {"取消", "我来邀请", {"专员邀约(2)"}, {"我来邀请", "专员邀约(2)", "取消"}, 2, 0},
        {"取消", "", {"照片图库", "拍照上传"}, {"照片图库", "拍照上传", "取消"}, 2, -1},
        {"", "", {"拍照"}, {"拍照"}, -1, -1},
    };
    for (const Case& c : cases) {
        ActionSheet sheet(QString(), c.cancel, c.destructive, c.others, {});
        // Fatal on a mismatch, because the loop below reads titles and buttons by these indices.
        ASSERT_EQ(sheet.numberOfButtons(), c.order.size());
        for (int i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(sheet.buttonTitleAtIndex(i), c.order[i]);
            EXPECT_EQ(sheet.button(i)->text(), c.order[i]);
        }
        EXPECT_EQ(sheet.cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet.destructiveButtonIndex(), c.destructiveIndex);
    }
}

TEST_F(SheetTest, SlidesUpThenATapReportsTheIndexOnceAndGoes)
{
    QList<int> got;
    // The QPointer turns null when the sheet is deleted, which is how the end of the test sees
    // that it is gone.
    QPointer<ActionSheet> sheet = new ActionSheet(QStringLiteral("邀请方式"), QStringLiteral("取消"), QStringLiteral("我来邀请"),
                                                  {QStringLiteral("专员邀约")}, [&](ActionSheet&, int i) { got << i; });
    sheet->showInView(window.get(), true);
    // The clock has not moved since the call, so this is the first frame: the panel's top is at
    // 667 or lower and the dim is still clear.
    EXPECT_GE(sheet->panel()->y(), window->height()) << "starts below the bottom edge";
    EXPECT_LT(opacityOf(sheet->dimView()), 0.01);
    clock.advance(ActionSheet::kAnimationMs);
    // QRect::bottom() is the last row inside the rectangle, so in a window 667 high a panel
    // touching the edge gives 666.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), window->height() - 1) << "rests on the bottom edge";
    EXPECT_DOUBLE_EQ(opacityOf(sheet->dimView()), 1.0);
    ASSERT_NE(sheet->findChild<QLabel*>(QStringLiteral("actionSheet.title")), nullptr);
    EXPECT_EQ(ActionSheet::visibleSheets(), QList<ActionSheet*>{sheet.data()});

    // Index 0 is the destructive button here, which makes the single other button number 1.
    QPushButton* other = sheet->findChild<QPushButton*>(QStringLiteral("actionSheet.button.1"));
    ASSERT_NE(other, nullptr);
    rwa::test::userClick(other);
    rwa::test::userClick(other); // a second tap while it leaves counts for nothing
    // Checked before the clock moves: the callback runs at the tap and the sheet leaves the
    // visible list at once, although its widget stays for the slide down.
    EXPECT_EQ(got, QList<int>{1});
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
    clock.advance(ActionSheet::kAnimationMs / 2);
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->panel()->y(), window->height() - sheet->panel()->height()) << "on its way down";
    // Together with the half above this makes one and a half durations, so the slide has ended and
    // the delete is queued for the next line.
    clock.advance(ActionSheet::kAnimationMs);
    sendDeferredDeletes();
    EXPECT_FALSE(sheet) << "deleted once gone";
}

TEST_F(SheetTest, TapOnTheDimIsTheCancelButtonOnlyWhenThereIsOne)
{
    for (bool withCancel : {true, false}) {
        QList<int> got;
        QPointer<ActionSheet> sheet =
            new ActionSheet(QString(), withCancel ? QStringLiteral("取消") : QString(), QString(),
                            {QStringLiteral("拍照"), QStringLiteral("选取现有的")}, [&](ActionSheet&, int i) { got << i; });
        sheet->showInView(window.get(), false);
        // Near the top of the window, well away from the panel at the bottom edge. With a cancel
        // button the tap reports index 2, after the two others at 0 and 1.
        rwa::test::userClick(sheet->dimView(), QPoint(100, 50));
        clock.advance(ActionSheet::kAnimationMs);
        sendDeferredDeletes();
        if (withCancel) {
            EXPECT_EQ(got, QList<int>{2});
            EXPECT_FALSE(sheet);
        } else {
            EXPECT_TRUE(got.isEmpty());
            ASSERT_TRUE(sheet);
            EXPECT_TRUE(sheet->isVisibleSheet());
            // An index of -1 closes the sheet without running the callback, so the list stays
            // empty.
            sheet->dismissWithClickedButtonIndex(-1, false); // closed from code without a button
            sendDeferredDeletes();
            EXPECT_TRUE(got.isEmpty());
            EXPECT_FALSE(sheet);
        }
    }
}

TEST_F(SheetTest, ClosingFromCodeWithTheCancelIndex)
{
    QList<int> got;
    auto* sheet =
        new ActionSheet(QStringLiteral("请选择文件"), QStringLiteral("取消"), QString(),
                        {QStringLiteral("照片图库"), QStringLiteral("拍照上传")}, [&](ActionSheet&, int i) { got << i; });
    sheet->showInView(window.get());
    // Unlike -1, the cancel button's own index does run the callback, and without animation it has
    // run by the time the call returns. The raw pointer is not used after this.
    for (ActionSheet* s : ActionSheet::visibleSheets()) s->dismissWithClickedButtonIndex(s->cancelButtonIndex(), false);
    EXPECT_EQ(got, QList<int>{2});
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
}

std::vector<MenuItem> menuItems()
{
    QPixmap icon(24, 24);
    icon.fill(QColor(87, 187, 217));
    return {{QStringLiteral("咨询专员"), icon}, {QStringLiteral("改变择偶条件"), QPixmap()}, {QStringLiteral("举报"), QPixmap()}};
}

TEST_F(SheetTest, MenuReportsTheChosenRowAndHides)
{
    auto* barButton = new QPushButton(window.get());
    barButton->setGeometry(330, 23, 38, 38);
    barButton->show();
    QList<int> got;
    QPointer<PopupMenu> menu = PopupMenu::showFromWidget(barButton, 160, menuItems(), [&](int i) { got << i; });
    ASSERT_TRUE(menu);
    EXPECT_EQ(PopupMenu::shownMenu(), menu.data());
    EXPECT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->row(1)->text(), QStringLiteral("改变择偶条件"));
    EXPECT_FALSE(menu->row(0)->icon().isNull());
    // Hangs under the button, kept inside the window.
    const QRect panel = menu->panel()->geometry();
    EXPECT_TRUE(menu->pointsUp());
    // The button spans y 23 to 60, so the panel starts at 61. Centred under x 349 a panel 160 wide
    // would pass the right edge at 375, hence the margin check.
    EXPECT_EQ(panel.top(), barButton->geometry().bottom() + 1);
    EXPECT_EQ(panel.width(), 160);
    EXPECT_LE(panel.right(), window->width() - PopupMenu::kMargin);

    rwa::test::userClick(menu->findChild<QPushButton*>(QStringLiteral("popupMenu.row.2")));
    EXPECT_EQ(got, QList<int>{2});
    EXPECT_EQ(PopupMenu::shownMenu(), nullptr);
    sendDeferredDeletes();
    EXPECT_FALSE(menu);
}

TEST_F(SheetTest, MenuGoesOnATapOutsideWithoutAChoice)
{
    QList<int> got;
    // Only 47 pixels lie below y 620, so the panel has to end at or above the point.
    QPointer<PopupMenu> menu =
        PopupMenu::showFromPoint(window.get(), QPoint(200, 620), 160, menuItems(), [&](int i) { got << i; });
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->pointsUp()) << "no room below: it opens upwards";
    EXPECT_LE(menu->panel()->geometry().bottom(), 620);
    // Set up before the tap, because the signal comes during it and a later spy would miss it.
    QSignalSpy hidden(menu.data(), &PopupMenu::hidden);
    // The tap goes to the menu widget itself, at a point away from the panel, and so counts as
    // outside.
    rwa::test::userClick(menu, QPoint(20, 20));
    EXPECT_EQ(hidden.size(), 1);
    EXPECT_TRUE(got.isEmpty());
    sendDeferredDeletes();
    EXPECT_FALSE(menu);
}

TEST_F(SheetTest, OneMenuAtATimeAndHideOnDemand)
{
    QPointer<PopupMenu> first = PopupMenu::showFromPoint(window.get(), QPoint(100, 100), 160, menuItems(), {});
    // Showing a second menu takes the first one away. Both have empty callbacks, so closing must
    // work without one.
    QPointer<PopupMenu> second = PopupMenu::showFromPoint(window.get(), QPoint(200, 100), 160, menuItems(), {});
    sendDeferredDeletes();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    PopupMenu::hideMenu();
    sendDeferredDeletes();
    EXPECT_FALSE(second);
    EXPECT_EQ(PopupMenu::showFromPoint(window.get(), QPoint(1, 1), 160, {}, {}), nullptr) << "no rows, no menu";
}

} // namespace
