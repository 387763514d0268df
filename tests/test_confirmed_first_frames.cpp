// The confirmed dates' first showing and the first date detail opened from it keep their
// turns short without changing what they show: the first page's rows were made ahead, on
// the scheduler's clock, one a frame, from a while after the screen was made with the
// tab bar; the detail's placeholders come smoothed to the sizes the card draws them by a
// worker, asked for when the list loaded, so the card's first frame scales none of them.
#include "tests/support/SpareRowsProbe.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/ConfirmedFixture.h"
#include "tests/support/UserInput.h"

#include "features/dating/DatingConfirmController.h"
#include "features/dating/DeterCell.h"
#include "features/dating/DeterDetailCell.h"
#include "features/dating/DeterDetailViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QSet>

#include <utility>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

const std::string kList = "/Dating/GetConfirmDating";
const std::string kDetail = "/Dating/GetConfirmDatingDtl";

// Dates in the given statuses, one each (2: arranged, a tap opens the detail); their
// pictures are not to be had.
std::string dates(const QList<int>& statuses)
{
    QJsonArray a;
    for (int i = 0; i < statuses.size(); ++i) {
        QJsonObject o;
        o["DatingStatus"] = statuses[i];
        o["DatingType"] = "1";
        o["FromIDNo"] = "10000";
        o["ToIDNo"] = QString::number(20000 + i);
        o["FromDisplayName"] = QStringLiteral("发起人%1").arg(i);
        o["ToDisplayName"] = QStringLiteral("受邀人%1").arg(i);
        o["ToChop_path_414X310"] = QStringLiteral("/none/to%1.png").arg(i);
        o["MerchantName"] = QStringLiteral("玫瑰花园");
        o["ConfirmDate"] = QStringLiteral("2026年12月20日 19:00");
        o["Modi_Date"] = QStringLiteral("2026-12-01");
        o["RWDatingNo"] = QStringLiteral("RW%1").arg(7000 + i);
        o["DatingNo"] = QString::number(7000 + i);
        a.append(o);
    }
    return jsonText(a);
}

std::string arranged(int count)
{
    return dates(QList<int>(count, 2));
}

std::string detailReply()
{
    QJsonObject d;
    d["displayName"] = "小雨";
    d["Modi_Date"] = "2026-12-01 10:00";
    d["ConfirmDate"] = "2026年12月20日 19:00";
    d["Address"] = "衡山路 88 号";
    d["birthday"] = "1996-05-02";
    d["MinMainPhoto"] = "/none/photo.png";
    d["DatingNo"] = "7000";
    d["MerchantID"] = "0"; // the card alone
    d["ServiceImgInfo"] = "/none/a.png,/none/b.png";
    d["MemberID"] = "20000";
    d["MerchantName"] = "玫瑰花园";
    d["Picture"] = "/none/logo.png";
    return jsonText(QJsonObject{{"Status", true}, {"ConfirmDatingDtl", d}});
}

class ConfirmedFirstFramesTest : public ConfirmedFixture {
protected:
    void TearDown() override
    {
        RWImageView::setPaintScaleWatch({});
        ConfirmedFixture::TearDown();
    }

    // The screen made as the tab bar makes it at sign-in: in its tab, not on view.
    void makeScreenOffView()
    {
        screen = new DatingConfirmController();
        tabs = new TabBarControllerBase();
        QList<ViewController*> stacks;
        for (int i = 0; i < 5; ++i) stacks << new NavigationController(i == TabConfirmed ? screen : new ViewController());
        tabs->setViewControllers(stacks);
        window->setRootViewController(tabs);
        tabs->setSelectedIndex(TabProposals);
        processEvents(2);
    }
    // Selects the confirmed tab and lets the first page land.
    void selectTab(int rows)
    {
        tabs->setSelectedIndex(TabConfirmed);
        ASSERT_TRUE(waitFor([&] {
            drain(1);
            return screen->data().size() == rows;
        })) << screen->data().size();
        drain();
    }
    QSet<QWidget*> rowsWaiting() const { return test::rowsWaiting<DeterCell>(); }
    QList<TableViewCell*> rowsShown() const
    {
        const QList<DeterCell*> rows = test::rowsShown<DeterCell>(screen->tableview());
        return {rows.begin(), rows.end()};
    }

    DatingConfirmController* screen = nullptr;
};

} // namespace

TEST_F(ConfirmedFirstFramesTest, TheFirstPageShowsRowsMadeAheadOneAFrameAndLooksAsRowsMadeOnTheSpot)
{
    primary.on("GET", v5(kList), Reply::json(arranged(6)));
    const int wanted = DatingConfirmController::spareRowsWanted();
    ASSERT_GE(wanted, 2) << "a screenful of rows";

    // Made ahead, one a frame, from a while after the screen is made, up to a screenful.
    makeScreenOffView();
    ASSERT_FALSE(screen->isViewLoaded());
    clock.advance(DatingConfirmController::kSpareRowsStartMs - 1);
    EXPECT_EQ(screen->spareRowCount(), 0);
    clock.advance(1);
    EXPECT_EQ(screen->spareRowCount(), 1);
    clock.advance(DatingConfirmController::kSpareRowGapMs - 1);
    EXPECT_EQ(screen->spareRowCount(), 1);
    clock.advance(1);
    EXPECT_EQ(screen->spareRowCount(), std::min(2, wanted));
    clock.advance(DatingConfirmController::kSpareRowGapMs * (wanted + 3));
    ASSERT_EQ(screen->spareRowCount(), wanted);
    const QSet<QWidget*> ahead = rowsWaiting();
    ASSERT_EQ(ahead.size(), wanted);
    for (QWidget* row : ahead) EXPECT_FALSE(row->isVisible());

    // The first page takes them: every row it shows was made ahead.
    selectTab(6);
    const QList<TableViewCell*> shown = rowsShown();
    ASSERT_GE(shown.size(), wanted - 1);
    for (TableViewCell* row : shown) EXPECT_TRUE(ahead.contains(row)) << "a row made in the page's own turn";
    EXPECT_EQ(screen->spareRowCount(), wanted - int(shown.size()));
    clock.advance(DatingConfirmController::kSpareRowGapMs * (wanted + 3));
    EXPECT_EQ(screen->spareRowCount(), wanted - int(shown.size())) << "none is made after the page has shown";
    drain();
    const QImage withRowsAhead = screen->tableview()->grab().toImage();
    QStringList texts;
    for (TableViewCell* row : shown) texts << static_cast<DeterCell*>(row)->name()->text();

    // The same page on a screen whose first page came before any row was made ahead:
    // the same rows, the same pixels.
    window->setRootViewController(nullptr);
    processEvents(2);
    makeScreenOffView();
    selectTab(6);
    EXPECT_EQ(screen->spareRowCount(), 0);
    clock.advance(DatingConfirmController::kSpareRowsStartMs + DatingConfirmController::kSpareRowGapMs * 3);
    EXPECT_EQ(screen->spareRowCount(), 0) << "no row is made ahead once the first page has shown";
    drain();
    QStringList onTheSpot;
    for (TableViewCell* row : rowsShown()) onTheSpot << static_cast<DeterCell*>(row)->name()->text();
    EXPECT_EQ(onTheSpot, texts);
    EXPECT_TRUE(screen->tableview()->grab().toImage() == withRowsAhead);
}

TEST_F(ConfirmedFirstFramesTest, TheFirstPagesTextsAreDrawnInTheRowsFontsBeforeAnyRowShows)
{
    // Being arranged, met and arranged: each shows texts of its own (a screen shows two).
    primary.on("GET", v5(kList), Reply::json(dates({1, 3, 2})));
    makeScreenOffView();
    DrawnTexts drawn([this] { return screen->isViewLoaded() ? int(rowsShown().size()) : 0; });

    selectTab(3);
    const QList<TableViewCell*> shown = rowsShown();
    ASSERT_GE(shown.size(), 2);
    drawn.expectDrawnAheadOf(shown);
}

TEST_F(ConfirmedFirstFramesTest, ADetailOpenedFromTheListDrawsItsPlaceholdersMadeAheadWithTheSamePixels)
{
    primary.on("GET", v5(kList), Reply::json(arranged(2)));
    primary.on("GET", v5(kDetail), Reply::json(detailReply()));
    makeScreenOffView();
    selectTab(2);
    // The list asked a worker for the card's placeholders at the sizes the card draws them:
    // the logo's, the partner's photo's and a page's.
    const qreal ratio = window->devicePixelRatioF();
    const double page = int(Application::mainScreenSize().width() - 16);
    for (const auto& [side, mode] : {std::pair{40.0, RWImageView::ScaleAspectFill}, std::pair{64.0, RWImageView::ScaleAspectFill},
                                     std::pair{page, RWImageView::ScaleAspectFit}})
        EXPECT_TRUE(Bundle::hasImageDrawnIn(QStringLiteral("noavatar_middle"),
                                            RWImageView::displaySizeFor(QSizeF(side, side), ratio, mode)))
            << side;
    QStringList scaled;
    RWImageView::setPaintScaleWatch([&](const RWImageView* view, const QSize& from, const QSize& to) {
        scaled << QStringLiteral("%1 %2x%3 to %4x%5")
                      .arg(view->objectName())
                      .arg(from.width())
                      .arg(from.height())
                      .arg(to.width())
                      .arg(to.height());
    });

    // The member taps the first date: its detail opens and its card comes.
    TableViewCell* row = screen->tableview()->cellForRow({0, 0});
    ASSERT_NE(row, nullptr);
    userClick(row);
    auto* detail = qobject_cast<DeterDetailViewController*>(screen->navigationController()->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] {
        drain(1);
        return detail->deter() != nullptr;
    }));
    processEvents(3);
    window->grab();

    // Its first frame scaled no picture on the main thread.
    EXPECT_TRUE(scaled.isEmpty()) << scaled.join(QStringLiteral(", ")).toStdString();

    // Each placeholder is the picture the view used to scale as it painted.
    DeterDetailCell* card = detail->deter();
    QList<RWImageView*> views{card->chantHeardImage(), card->imageview()};
    for (RWImageView* page : card->visibleImageViews()) views << page;
    ASSERT_GE(views.size(), 3);
    const QImage noPhoto = Bundle::image(QStringLiteral("noavatar_middle")).toImage();
    for (RWImageView* v : views) {
        SCOPED_TRACE(v->objectName().toStdString());
        ASSERT_TRUE(v->isVisible());
        const QRectF drawn = v->imageRect();
        const QSize pixels(qRound(drawn.width() * v->devicePixelRatioF()), qRound(drawn.height() * v->devicePixelRatioF()));
        EXPECT_EQ(v->image().size(), pixels);
        EXPECT_EQ(v->image().toImage(), noPhoto.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}
