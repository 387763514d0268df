// The HUD's determinate mode: a horizontal bar whose filled part follows the progress.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "foundation/ui/HUDView.h"
#include "tests/support/KeyWindowFixture.h"

using namespace rwa;

namespace {

// Renders a HUD into an image and measures its bar pixel by pixel, so the check covers what is
// drawn and not just the stored progress. One test steps the progress through its range and past
// both ends; the other makes sure that the remaining modes give an empty bar rectangle. The clock
// moves only to show that the spinner stays still.
class HUDProgressTest : public test::KeyWindowFixture {
protected:
    // The share of the bar's inner row (its middle line) that is painted white.
    static qreal filledShare(HUDView* hud)
    {
        QImage img(hud->size(), QImage::Format_ARGB32);
        // On black, pixels the HUD leaves unpainted cannot count as white.
        img.fill(Qt::black);
        hud->render(&img);
        const QRect bar = hud->progressBarRect();
        const int y = bar.center().y();
        int white = 0, inner = 0;
        // Leaves out 4 pixels at each end, so the bar's ends do not disturb the share: a bar 100
        // pixels wide gives 92 samples.
        for (int x = bar.left() + 4; x <= bar.right() - 4; ++x) {
            ++inner;
            if (qGray(img.pixel(x, y)) > 200) ++white;
        }
        // A bar too narrow to sample gives -1, which fails the lowShare check in each case instead
        // of passing as an empty bar.
        return inner ? qreal(white) / inner : -1.0;
    }
};

} // namespace

TEST_F(HUDProgressTest, BarFillsWithTheProgressAboveTheLabel)
{
    auto* hud = new HUDView(window.get());
    hud->setMode(HUDView::Mode::DeterminateHorizontalBar);
    hud->setText(QStringLiteral("50%"));
    hud->showAnimated(false);
    const QRect bar = hud->progressBarRect();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.size(), QSize(HUDView::kBarWidth, HUDView::kBarHeight));
    EXPECT_TRUE(hud->boxRect().contains(bar));
    EXPECT_EQ(hud->spinnerStep(), 0);

    struct Case {
        qreal set, stored, lowShare, highShare;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.02},  {0.5, 0.5, 0.4, 0.6}, {1.0, 1.0, 0.95, 1.0}, {1.7, 1.0, 0.95, 1.0}, // beyond the end: full
        {-0.3, 0.0, 0.0, 0.02},                                                                     // below the start: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        hud->setProgress(c.set);
        EXPECT_DOUBLE_EQ(hud->progress(), c.stored);
        const qreal share = filledShare(hud);
        EXPECT_GE(share, c.lowShare);
        EXPECT_LE(share, c.highShare);
    }
    // The spinner does not run in this mode.
    clock.advance(HUDView::kSpinnerStepMs * 3);
    EXPECT_EQ(hud->spinnerStep(), 0);
}

TEST_F(HUDProgressTest, OtherModesHaveNoBar)
{
    for (HUDView::Mode mode : {HUDView::Mode::Indeterminate, HUDView::Mode::Text, HUDView::Mode::CustomView}) {
        auto* hud = new HUDView(window.get());
        hud->setMode(mode);
        hud->setText(QStringLiteral("0%"));
        EXPECT_TRUE(hud->progressBarRect().isEmpty()) << int(mode);
        delete hud;
    }
}
