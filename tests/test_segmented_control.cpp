// The segmented control on a real widget offscreen: clicks select and signal,
// code selection is silent, disabled segments and out-of-range indices, badges.
#include "platform/views/SegmentedControl.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// Three segments with the first one selected, on a shown window, so that mouse events take the
// normal route through the window to the control.
class SegmentedControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(375, 100);
        control =
            new SegmentedControl({QStringLiteral("考虑中"), QStringLiteral("待处理"), QStringLiteral("待付款")}, window.get());
        control->setGeometry(56, 20, 262, 30);
        // Selected before a test attaches its signal spy, so the spies start from zero.
        control->setSelectedSegmentIndex(0);
        window->show();
    }
    // Clicks the middle of a segment, using the control's own rectangle so that the tests do not
    // depend on segment widths.
    void click(int segment) { rwa::test::userClick(control, control->segmentRect(segment).center()); }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt parent; do not delete it separately.
    SegmentedControl* control = nullptr;
};

TEST_F(SegmentedControlTest, ClicksSelectAndSignalOnlyOnChange)
{
    QSignalSpy changed(control, &SegmentedControl::valueChanged);
    click(2);
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);

    click(2); // the selected one again: nothing new
    EXPECT_EQ(changed.size(), 1);

    // A press on one segment released over another selects nothing.
    QWindow* handle = rwa::test::windowOf(control);
    const QPoint first = rwa::test::pointInWindow(control, control->segmentRect(0).center());
    const QPoint second = rwa::test::pointInWindow(control, control->segmentRect(1).center());
    QTest::mousePress(handle, Qt::LeftButton, {}, first);
    QTest::mouseMove(handle, second);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, second);
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(changed.size(), 1);

    // A normal click afterwards shows that the abandoned press left no state behind that blocks
    // the next one.
    click(1);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(SegmentedControlTest, CodeSelectionIsSilentAndOutOfRangeSelectsNothing)
{
    QSignalSpy changed(control, &SegmentedControl::valueChanged);
    control->setSelectedSegmentIndex(1);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // Valid indices are 0 to 2, so 3 is the first one past the end. An index out of range clears
    // the selection instead of keeping the old one or clamping to the nearest.
    for (int bad : {3, -2, 99}) {
        control->setSelectedSegmentIndex(bad);
        EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment) << bad;
    }
    // Covers both the valid selection and the cleared ones: neither may signal when made from
    // code.
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(control->titleForSegment(7), QString());
}

TEST_F(SegmentedControlTest, DisabledSegmentIgnoresClicks)
{
    QSignalSpy changed(control, &SegmentedControl::valueChanged);
    control->setEnabledForSegment(false, 1);
    click(1);
    // The selection stays on the first segment, as SetUp() left it.
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_TRUE(changed.isEmpty());
    // Enabling it again and repeating the same click proves that the disabled state was what held
    // the first click back.
    control->setEnabledForSegment(true, 1);
    click(1);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
}

TEST_F(SegmentedControlTest, SelectedSegmentIsFilledWithTheTint)
{
    const QColor tint(0, 122, 255);
    control->setTintColor(tint);
    control->setSelectedSegmentIndex(1);
    // grab() captures the control alone, so segment rectangles serve directly as picture
    // coordinates.
    const QImage img = control->grab().toImage();
    // Sample a corner of each segment, away from the title text.
    auto corner = [&](int i) {
        const QRect r = control->segmentRect(i);
        return img.pixelColor(r.left() + 6, r.bottom() - 4);
    };
    // The comparison is exact, so the sampled point must lie in the flat fill, clear of border and
    // glyphs.
    EXPECT_EQ(corner(1), tint);
    EXPECT_NE(corner(0), tint);
    EXPECT_NE(corner(2), tint);
}

TEST_F(SegmentedControlTest, BadgesShowCountsOfOneOrMore)
{
    struct Case {
        QString text;
        bool shown;
    };
    // Zero, a negative number and a null string all hide the badge; 12 shows that more than one
    // digit works.
    const Case cases[] = {{QStringLiteral("3"), true},
                          {QStringLiteral("0"), false},
                          {QStringLiteral("-1"), false},
                          {QString(), false},
                          {QStringLiteral("12"), true}};
    for (const Case& c : cases) {
        control->setBadge(1, c.text);
        QLabel* b = control->badgeLabel(1);
        // The label must exist even when nothing is shown; a hidden badge is an invisible label,
        // not a missing one.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectName(), QStringLiteral("segment.badge.1"));
        EXPECT_EQ(b->isVisible(), c.shown) << c.text.toStdString();
        // The text is kept as given, even when it is not displayed: after "0" the badge is hidden
        // but still reads "0".
        EXPECT_EQ(control->badge(1), c.text);
    }
    control->setBadge(5, QStringLiteral("1")); // no such segment: ignored
    EXPECT_EQ(control->badgeLabel(5), nullptr);
    // The badge sits at the top right of its segment.
    control->setBadge(2, QStringLiteral("4"));
    // Comparing centres checks the side without fixing an exact offset.
    EXPECT_GT(control->badgeLabel(2)->geometry().center().x(), control->segmentRect(2).center().x());
}

} // namespace
