// The arrangement tab's first showing and the first profile opened from it keep their
// turns short without changing what they show: the first page's rows were made ahead,
// on the scheduler's clock, one a frame, and the profile's placeholder comes smoothed
// to the size it is drawn at by a worker, so its first paint scales nothing.
#include "tests/support/SpareRowsProbe.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "features/browse/LookFilesViewController.h"
#include "features/common/MemberCard.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QSet>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

class ArrangeFirstShowingTest : public ArrangeFixture {
protected:
    // The screen made as the tab bar makes it at sign-in: in its tab, not on view.
    void makeScreenOffView()
    {
        screen = new DatingArrangeController();
        nav = new NavigationController(screen);
        tab = new TabBarControllerBase();
        tab->setViewControllers({new ViewController(), nav});
        window->setRootViewController(tab);
        processEvents(2);
    }
    // Selects the arrangement tab and lets the first page land.
    void selectTab(int rows)
    {
        tab->setSelectedIndex(1);
        processEvents(3);
        ASSERT_TRUE(waitRows(0, rows));
        settle();
    }
    QSet<QWidget*> rowsWaiting() const { return test::rowsWaiting<DatingArrangeCell>(); }
    QList<TableViewCell*> rowsShown() const
    {
        const QList<DatingArrangeCell*> rows = test::rowsShown<DatingArrangeCell>(screen->tableView());
        return {rows.begin(), rows.end()};
    }
};

} // namespace

TEST_F(ArrangeFirstShowingTest, TheFirstPageShowsRowsMadeAheadOneAFrameAndLooksAsRowsMadeOnTheSpot)
{
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 12))));
    const int wanted = DatingArrangeController::spareRowsWanted();
    ASSERT_GE(wanted, 6) << "a screenful of 80-point rows";

    // Made ahead, one a frame, from a while after the screen is made, up to a screenful.
    makeScreenOffView();
    clock.advance(DatingArrangeController::kSpareRowsStartMs - 1);
    EXPECT_EQ(screen->spareRowCount(), 0);
    clock.advance(1);
    EXPECT_EQ(screen->spareRowCount(), 1);
    clock.advance(DatingArrangeController::kSpareRowGapMs - 1);
    EXPECT_EQ(screen->spareRowCount(), 1);
    clock.advance(1);
    EXPECT_EQ(screen->spareRowCount(), 2);
    clock.advance(DatingArrangeController::kSpareRowGapMs * (wanted + 3));
    ASSERT_EQ(screen->spareRowCount(), wanted);
    const QSet<QWidget*> ahead = rowsWaiting();
    ASSERT_EQ(ahead.size(), wanted);
    for (QWidget* row : ahead) EXPECT_FALSE(row->isVisible());

    // The first page takes them: every row it shows was made ahead.
    selectTab(12);
    const QList<TableViewCell*> shown = rowsShown();
    ASSERT_GE(shown.size(), wanted - 1);
    for (TableViewCell* row : shown) EXPECT_TRUE(ahead.contains(row)) << "a row made in the page's own turn";
    EXPECT_EQ(screen->spareRowCount(), wanted - int(shown.size()));
    // The empty-state panel, hidden behind the rows, is made a frame later.
    EXPECT_EQ(screen->view1(), nullptr);
    // None is made after the page has shown.
    clock.advance(DatingArrangeController::kSpareRowGapMs * (wanted + 3));
    EXPECT_EQ(screen->spareRowCount(), wanted - int(shown.size()));
    ASSERT_NE(screen->view1(), nullptr);
    EXPECT_FALSE(screen->view1()->isVisible());
    settle();
    const QImage withRowsAhead = screen->view()->grab().toImage();
    QStringList texts;
    for (TableViewCell* row : shown) texts << static_cast<DatingArrangeCell*>(row)->memberInfoLbl->text();

    // The same page on a screen whose first page came before any row was made ahead:
    // the same rows, the same pixels.
    dropRoot();
    makeScreenOffView();
    selectTab(12);
    EXPECT_EQ(screen->spareRowCount(), 0);
    settle();
    QStringList onTheSpot;
    for (TableViewCell* row : rowsShown()) onTheSpot << static_cast<DatingArrangeCell*>(row)->memberInfoLbl->text();
    EXPECT_EQ(onTheSpot, texts);
    EXPECT_EQ(screen->spareRowCount(), 0) << "no row is made ahead once the first page has shown";
    EXPECT_TRUE(screen->view()->grab().toImage() == withRowsAhead);
}

TEST_F(ArrangeFirstShowingTest, TheFirstPagesTextsAreDrawnInTheRowsFontsBeforeAnyRowShows)
{
    // Rows in each state that shows a text of its own: waiting for a reply, to answer,
    // with the agent, to pay.
    QJsonArray rows;
    for (const QJsonArray& part :
         {recordsFrom(1, 2, 1, 2), recordsFrom(3, 2, 2, 2), recordsFrom(5, 1, 1, 3), recordsFrom(6, 1, 1, 4)})
        for (const QJsonValue& row : part) rows.append(row);
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", rows)));
    makeScreenOffView();
    DrawnTexts drawn([this] { return screen->isViewLoaded() ? int(rowsShown().size()) : 0; });

    selectTab(6);
    const QList<TableViewCell*> shown = rowsShown();
    ASSERT_EQ(shown.size(), 6);
    drawn.expectDrawnAheadOf(shown);
}

TEST_F(ArrangeFirstShowingTest, ARowsProfileDrawsItsPlaceholderAtTheSizeMadeAheadWithTheSamePixels)
{
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 3))));
    primary.on("GET", "/v5/Member/ViewToMember",
               Reply::json(R"({"MemberID":20001,"displayName":"林","MatchID":"M1","OperationFlag":"1","MemberPhotoPaths":""})"));
    showArrange();
    ASSERT_TRUE(waitRows(0, 3));
    settle();
    // The screen asked for the profile's square placeholder smoothed to the card's width
    // on a worker: taking it decodes nothing on the main thread.
    const QString name = MemberCard::Config::forHost(MemberCard::Host::Profile).placeholder;
    ASSERT_EQ(Bundle::image(name).width(), Bundle::image(name).height());
    const DisplaySize box =
        RWImageView::displaySizeFor(QSizeF(Application::mainScreenSize().width(), Application::mainScreenSize().width()),
                                    qApp->devicePixelRatio(), RWImageView::ScaleAspectFill);
    const int decodes = Bundle::decodesOnCall();
    const QPixmap ahead = Bundle::imageDrawnIn(name, box);
    EXPECT_EQ(Bundle::decodesOnCall(), decodes) << "it was not made ahead";

    // A click on a row opens the member's profile.
    userClick(screen->tableView()->cellForRow({1, 0}));
    settle();
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_TRUE(profile);
    auto* placeholder = profile->view()->findChild<RWImageView*>(QStringLiteral("photoPlaceholder"));
    ASSERT_TRUE(placeholder);
    ASSERT_TRUE(placeholder->isVisible());
    const QRectF drawn = placeholder->imageRect();
    const qreal ratio = placeholder->devicePixelRatioF();
    EXPECT_EQ(placeholder->image().size(), QSize(qRound(drawn.width() * ratio), qRound(drawn.height() * ratio)))
        << "the paint would scale it";
    EXPECT_EQ(placeholder->image().cacheKey(), ahead.cacheKey());

    // The same pixels as the whole picture scaled by a view beside it as it paints.
    auto* whole = new RWImageView(placeholder->geometry(), placeholder->parentWidget());
    whole->setImage(Bundle::image(name));
    whole->setContentMode(RWImageView::ScaleAspectFill);
    whole->setClipsToBounds(true);
    ASSERT_NE(whole->image().size(), placeholder->image().size());
    EXPECT_TRUE(placeholder->grab().toImage() == whole->grab().toImage());
    delete whole;
}
