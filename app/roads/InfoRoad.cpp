// The information road ("info"): from the "我的" tab the usage flow page, the success
// stories with their picture strip and the viewer, an article and its share sheet, the
// FAQ with an answer open, and the about list (which no menu opens: the road pushes it).
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/activities/ASTableController.h"
#include "features/activities/ASViewController.h"
#include "features/activities/AboutViewController.h"
#include "features/activities/AskAnswerViewController.h"
#include "features/activities/PVScrollCell.h"
#include "platform/views/PagedScrollView.h"
#include "features/common/ImageBrowserController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/RWImageView.h"
#include "platform/kits/SocialKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

namespace {

// Each part starts from a row of the mine tab and goes back to it, because the next tapRow() needs
// that table on top again. A new part has to keep to this.
bool infoRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 6000, 500, loaded);
    // openMineTab() reports through two channels: the returned screen and the loaded flag. The
    // road needs both, since its rows are tapped right away.
    if (!mine || !loaded) return road.fail(QStringLiteral("the 我的 tab did not load"));

    // "使用流程"
    tapRow(mine->tableview(), IndexPath{3, 0});
    auto* usage = road.waitForTop<ASViewController>();
    if (!usage || !pageLoaded(usage)) return road.fail(QStringLiteral("the usage flow page did not load"));
    road.shoot(QStringLiteral("usage-flow"));
    back(usage);

    // "成功故事": the strip, the viewer, an article and its share.
    tapRow(mine->tableview(), IndexPath{4, 1});
    auto* stories = road.waitForTop<ASTableController>();
    // Being on top is not enough: the screen can be up before its stories have arrived, so loading
    // has its own wait of up to 10 seconds.
    if (!stories || !DemoRoad::waitUntil([stories] { return stories->isLoaded(); }, 10000))
        return road.fail(QStringLiteral("the success stories did not load"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("stories"));
    PVScrollCell* strip = stories->strip();
    // The second picture is read below with at(1), which needs a list of at least two.
    if (!strip || strip->pictureViews().size() < 2) return road.fail(QStringLiteral("the strip has no second picture"));
    // One strip width further is the second page: with a width of 375 the offset becomes 375. The
    // picture has to be scrolled into place first, because tap() hits whatever is at that point of
    // the window.
    strip->scrollview->setContentOffset(QPointF(strip->width, 0));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("stories-strip-second"));
    DemoRoad::tap(strip->pictureViews().at(1));
    auto* viewer = road.waitForTop<ImageBrowserController>();
    if (!viewer) return road.fail(QStringLiteral("the strip's picture opened no viewer"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("story-viewer"));
    back(viewer);
    tapRow(stories->tableview(), IndexPath{0, 0});
    auto* article = road.waitForTop<ASViewController>();
    if (!article || !pageLoaded(article)) return road.fail(QStringLiteral("the article did not load"));
    road.shoot(QStringLiteral("story-article"));
    if (!article->shareItem()) return road.fail(QStringLiteral("the article has no share button"));
    DemoRoad::tap(article->shareItem());
    QWidget* sheet = nullptr;
    // The predicate stores what it finds in sheet, so the wait's own result can be dropped and the
    // pointer tested instead.
    DemoRoad::waitUntil([&sheet] { return (sheet = LocalSocialKit::instance().shareSheet()) != nullptr; }, 3000);
    if (!sheet) return road.fail(QStringLiteral("the share sheet did not open"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("story-article-share"));
    // The button is found by its object name at any depth in the sheet. Without one the road
    // simply goes on.
    if (auto* cancel = sheet->findChild<QPushButton*>(QStringLiteral("shareCancel"))) DemoRoad::tap(cancel);
    DemoRoad::settle(400);
    // Two screens are stacked here, so they are left in turn, the article first and then the
    // stories.
    back(article);
    back(stories);

    // "问与答" with an answer open.
    tapRow(mine->tableview(), IndexPath{5, 1});
    auto* faq = road.waitForTop<AskAnswerViewController>();
    if (!faq || !DemoRoad::waitUntil([faq] { return faq->isLoaded(); }, 10000))
        return road.fail(QStringLiteral("the FAQ did not load"));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("faq"));
    // Section 0, row 2, both counted from 0: the third question.
    tapRow(faq->tableview(), IndexPath{0, 2});
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("faq-answer"));
    back(faq);

    // The about list.
    auto* about = new AboutViewController();
    about->setTitle(QStringLiteral("关于珂维•约会"));
    // Pushed without animation and by pointer, so there is no waitForTop() here; the answered
    // share settings tell that the list can be shown.
    mine->navigationController()->pushViewController(about, false);
    if (!DemoRoad::waitUntil([about] { return about->shareSettingsAnswered(); }, 6000))
        return road.fail(QStringLiteral("the about list did not load"));
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("about"));
    back(about);
    // This last picture decides the road's result, unlike the earlier ones, whose write errors are
    // ignored.
    return road.shoot(QStringLiteral("mine-again"));
}

} // namespace

void registerInfoRoads()
{
    // With false this road stays out of the plain run and has to be asked for by name.
    addDemoRoad({QStringLiteral("info"),
                 QStringLiteral("我的: 使用流程, 成功故事 with strip, viewer, an article and its share, 问与答, the about list"),
                 infoRoad, false});
}

} // namespace rwa
