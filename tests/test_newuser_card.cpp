// The member card of the member profile as a member uses it: the basic rows show the
// keys they are named for, a sideways drag on the photos turns the page while an
// upright one scrolls the card, and a vertical wheel over a horizontal strip scrolls
// the page around it. Real widgets, input sent to the window, the service double.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "features/common/BasicInfoView.h"
#include "features/browse/LookFilesViewController.h"
#include "features/common/MemberCard.h"
#include "features/dating/ConfirmedPieces.h"
#include "platform/views/PagedScrollView.h"

#include <QApplication>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {
constexpr const char* kProfile = "/v5/Member/ViewToMember";

// A profile whose every basic key holds a value of its own.
QJsonObject profileJson()
{
    return QJsonObject{{"MemberID", 20011},
                       {"ToIDNo", 20011},
                       {"displayName", "林晓雯"},
                       {"birthday", 26},
                       {"Sex", true},
                       {"Professional", "平面设计师"},
                       {"Height", "165cm"},
                       {"OriginProvince", "江苏"},
                       {"OriginCity", "南京"},
                       {"ResidenceProvince", "上海"},
                       {"ResidenceCity", "浦东"},
                       {"JobProvince", "浙江"},
                       {"JobCity", "杭州"},
                       {"Income", "8000-12000元"},
                       {"Education", "本科"},
                       {"Religion", "无宗教信仰"},
                       {"Mstatus", "未婚"},
                       {"HasHouse", "已购房"},
                       {"HasCar", "暂未购车"},
                       {"RelationshipSearch", "以结婚为目的的恋爱"},
                       {"BodySize", "匀称"},
                       {"Smoking", "不吸烟"},
                       {"Drink", "偶尔喝"},
                       {"HasChild", "无"},
                       {"ChildIntention", "想要孩子"},
                       {"OperationFlag", "1"},
                       {"MemberPhotoPaths", "/photos/a.png,/photos/b.png,/photos/c.png"}};
}

void drag(QWidget* on, QPoint from, QPoint by, VirtualClock& clock)
{
    QWindow* w = windowOf(on);
    const QPoint start = on->mapTo(on->window(), from);
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        clock.advance(16);
        QTest::mouseMove(w, start + by * i / steps);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, start + by);
    clock.advance(1000);
}

} // namespace

class MemberCardUseTest : public ArrangeFixture {
protected:
    void SetUp() override
    {
        ArrangeFixture::SetUp();
        // The client may be on either host when the profile loads: both know the member.
        for (dbl::ServiceDouble* host : {&primary, &backup})
            host->on("GET", kProfile, Reply::json(QJsonDocument(profileJson()).toJson(QJsonDocument::Compact).toStdString()));
        auto* root = new ViewController();
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        processEvents(2);
        profile = new LookFilesViewController();
        profile->ToMemberID = 20011;
        profile->isOther = true;
        nav->pushViewController(profile, false);
        ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kProfile).empty() || !backup.requestsTo(kProfile).empty(); }));
        ASSERT_TRUE(waitFor([&] {
            settle();
            auto* card = profile->view()->findChild<CardScrollView*>();
            return card && card->maximumOffset() > 0;
        }));
        clock.advance(1000);
        settle();
        card = profile->view()->findChild<CardScrollView*>();
        photos = profile->view()->findChild<PagedScrollView*>();
        QApplication::setActiveWindow(window.get());
    }
    LookFilesViewController* profile = nullptr;
    CardScrollView* card = nullptr;
    PagedScrollView* photos = nullptr;
};

// Each basic row of the profile's card shows the keys it is named for.
TEST_F(MemberCardUseTest, EveryBasicRowShowsItsOwnKeys)
{
    auto* info = profile->view()->findChild<BasicInfoView*>();
    ASSERT_TRUE(info);
    const struct {
        int tag;
        const char* caption;
        const char* shown;
    } rows[] = {
        {10, "性别", "女"},          {11, "身高", "165cm"},    {12, "籍贯", "江苏 南京"},
        {13, "居住地", "上海 浦东"}, {14, "会员号", "20011"},  {15, "月收入", "8000-12000元"},
        {16, "学历", "本科"},        {18, "婚姻状况", "未婚"}, {22, "体型", "匀称"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption);
        QLabel* value = info->valueLabel(r.tag);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), QString::fromUtf8(r.shown));
        bool captionInRow = false;
        for (QLabel* l : info->rowView(r.tag)->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(r.caption)) captionInRow = true;
        EXPECT_TRUE(captionInRow);
    }
}

// A drag that starts mostly sideways on the photos turns the page and leaves the card
// where it is; a mostly upright one scrolls the card and leaves the page.
struct DragCase {
    const char* name;
    QPoint by;
    int page;      // the page after the drag
    bool scrolled; // the card moved
};

class MemberCardDragTest : public MemberCardUseTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(MemberCardDragTest, SidewaysDragsTurnThePhotosUprightOnesScrollTheCard)
{
    const DragCase& c = GetParam();
    ASSERT_TRUE(card && photos);
    ASSERT_GT(photos->pageCount(), 1);
    const double before = card->axisOffset();
    drag(photos, photos->rect().center(), c.by, clock);
    settle();
    EXPECT_EQ(photos->currentPage(), c.page);
    EXPECT_EQ(card->axisOffset() != before, c.scrolled) << before << " -> " << card->axisOffset();
}

INSTANTIATE_TEST_SUITE_P(Drags, MemberCardDragTest,
                         ::testing::Values(DragCase{"sideways", QPoint(-160, 20), 1, false},
                                           DragCase{"sideways and a little up", QPoint(-150, -40), 1, false},
                                           DragCase{"upright", QPoint(15, -150), 0, true},
                                           DragCase{"upright and a little sideways", QPoint(-40, -150), 0, true}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return "case" + std::to_string(info.index); });

// A vertical wheel over a horizontal strip scrolls the page around it; a sideways wheel
// moves the strip.
TEST_F(MemberCardUseTest, AVerticalWheelOverAStripScrollsThePage)
{
    auto* page = new DocumentScrollView(profile->view());
    page->setGeometry(0, NavigationBar::kHeight, 375, 400);
    page->setContentSize(QSizeF(375, 1200));
    auto* strip = new DocumentScrollView(page->contentView(), Qt::Horizontal);
    strip->setObjectName(QStringLiteral("strip"));
    strip->setGeometry(0, 100, 375, 120);
    strip->setContentSize(QSizeF(1500, 120));
    page->show();
    strip->show();
    page->raise();
    settle();
    userWheel(strip, QPoint(0, -120));
    settle();
    EXPECT_GT(page->axisOffset(), 0) << "the page did not scroll";
    EXPECT_EQ(strip->axisOffset(), 0);
    const double pageAt = page->axisOffset();
    userWheel(strip, QPoint(-120, 0));
    settle();
    EXPECT_GT(strip->axisOffset(), 0);
    EXPECT_EQ(page->axisOffset(), pageAt);
    // Over the photos too: the card scrolls.
    const double cardAt = card->axisOffset();
    page->hide();
    userWheel(photos, QPoint(0, -120));
    settle();
    EXPECT_GT(card->axisOffset(), cardAt);
}
