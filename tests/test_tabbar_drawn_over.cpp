// The "我的" tab in the app's own tab bar as the member sees it in the window (the picture
// the window's backing store holds): every screen pushed from it shows its back item and
// Escape leaves it, the tab's title comes back with the tab, and each kind of alert dims
// the whole window, the tab bar included. Real tab bar, real screens, clicks at window points.
#include "tests/support/OnScreen.h"
#include "tests/support/SignedInTabsFixture.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/profile/MineHeaderCell.h"
#include "features/profile/MineViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PopupCardPresentation.h"
#include "foundation/ui/RWImageView.h"
#include "platform/kits/SocialKitDriver.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace rwa;
using namespace rwa::test;

class TabBarDrawnOverTest : public SignedInTabsFixture {
protected:
    // The tab bar on the window with "我的" chosen by a tap on its item.
    MineViewController* openMine()
    {
        tabs = new TabBarController();
        window->setRootViewController(tabs);
        settle();
        auto* item = tabs->view()->findChild<QWidget*>(QStringLiteral("tabItem%1").arg(TabMine));
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        userClick(item);
        settle();
        mineNav = qobject_cast<NavigationController*>(tabs->selectedViewController());
        EXPECT_TRUE(mineNav);
        return mineNav ? qobject_cast<MineViewController*>(mineNav->viewControllers().value(0)) : nullptr;
    }
    // A menu row, brought on view by scrolling the menu and tapped where it stands.
    void tapMenu(MineViewController* mine, const IndexPath& path)
    {
        mine->tableview()->scrollToRow(path, TableView::ScrollPosition::Middle, false);
        settle();
        TableViewCell* cell = mine->tableview()->cellForRow(path);
        ASSERT_NE(cell, nullptr);
        userClick(cell);
        settle();
    }
    // The pixels of a widget's frame that differ from the navigation bar's own colour.
    int drawnOnBar(QWidget* w)
    {
        NavigationBar* bar = mineNav->navigationBar();
        return pixelsUnlike(onScreen(window.get()), rectInWindow(w), bar->barTintColor().rgb());
    }
    void escape()
    {
        QTest::keyClick(windowOf(window.get()), Qt::Key_Escape);
        settle();
    }

    TabBarController* tabs = nullptr;
    NavigationController* mineNav = nullptr;
};

TEST_F(TabBarDrawnOverTest, EveryScreenPushedFromMineShowsItsBackItemAndEscapeLeavesIt)
{
    MineViewController* mine = openMine();
    ASSERT_TRUE(mine);
    struct Case {
        const char* scene;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"账户情况, the menu at its top",
         [&] {
             tapMenu(mine, IndexPath{1, 0});
         }},
        {"约会小技巧, the menu scrolled",
         [&] {
             tapMenu(mine, IndexPath{3, 2});
         }},
        {"隐私设定",
         [&] {
             tapMenu(mine, IndexPath{3, 3});
         }},
        {"成功故事",
         [&] {
             tapMenu(mine, IndexPath{4, 1});
         }},
        {"用户意见, the menu at its end",
         [&] {
             tapMenu(mine, IndexPath{5, 0});
         }},
        {"账户情况 again, after the menu was scrolled",
         [&] {
             tapMenu(mine, IndexPath{1, 0});
         }},
        {"the profile shortcut",
         [&] {
             mine->tableview()->setContentOffset(QPointF(0, 0));
             settle();
             userClick(mine->headerItem(101));
             settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        c.open();
        ViewController* top = mineNav->topViewController();
        ASSERT_NE(top, mine);
        ASSERT_FALSE(mineNav->isNavigationBarHidden());
        const QList<QWidget*> left = mineNav->navigationBar()->leftItems();
        ASSERT_FALSE(left.isEmpty());
        QWidget* back = left.first();
        ASSERT_TRUE(back->isVisibleTo(window.get()));
        // The item's glyph stands out of the bar's colour.
        EXPECT_GT(drawnOnBar(back), 8) << "the back item is not drawn";
        escape();
        EXPECT_EQ(mineNav->topViewController(), mine) << "Escape did not leave " << top->title().toStdString();
    }
}

// The member scrolls the menu down, so the bar shows, opens one of the information lists
// and comes back: the bar shows again as the menu's offset gives it, with the tab's title
// drawn on it when the bar is (nearly) opaque.
TEST_F(TabBarDrawnOverTest, MinesTitleIsDrawnWhenTheTabComesBack)
{
    MineViewController* mine = openMine();
    ASSERT_TRUE(mine);
    QLabel* title = mineNav->navigationBar()->titleLabel();
    struct Case {
        const char* scene;
        IndexPath row;
    };
    const Case cases[] = {
        {"如何使用APP", {4, 0}}, {"成功故事", {4, 1}}, {"媒体报道", {4, 2}}, {"约会小技巧", {3, 2}}, {"问与答", {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        tapMenu(mine, c.row);
        ASSERT_NE(mineNav->topViewController(), mine);
        const double alpha = MineViewController::barAlphaFor(mine->tableview()->contentOffset().y());
        ASSERT_GT(alpha, 0.8) << "the menu was not scrolled far enough for the case";
        // Back by the back item, as the member goes back.
        userClick(mineNav->navigationBar()->leftItems().value(0));
        settle();
        ASSERT_EQ(mineNav->topViewController(), mine);
        ASSERT_FALSE(mineNav->isNavigationBarHidden());
        EXPECT_EQ(mineNav->navigationBar()->title(), QStringLiteral("我的"));
        EXPECT_GT(drawnOnBar(title), 8) << "the title is not drawn";
    }
}

// Each kind of pop-up over the "我的" tab dims what it does not cover: the screen and the
// tab bar alike.
TEST_F(TabBarDrawnOverTest, EveryAlertDimsTheWholeWindowTheTabBarIncluded)
{
    MineViewController* mine = openMine();
    ASSERT_TRUE(mine);
    kits().social.reset();
    kits().social.setShowsShareSheet(true);
    struct Case {
        const char* scene;
        std::function<void()> show;
        std::function<QWidget*()> cover; // the part that covers instead of dimming
    };
    const Case cases[] = {
        {"a dialog",
         [] {
             auto* a = new Alert(QStringLiteral("提示"), QStringLiteral("确定退出登录?"), nullptr, QStringLiteral("取消"),
                                 {QStringLiteral("确定")});
             a->show();
         },
         [this] { return window->findChild<QWidget*>(QStringLiteral("alertView")); }},
        {"an action sheet",
         [mine] {
             auto* s = new ActionSheet(QStringLiteral("请选择文件"), QStringLiteral("取消"), QString(),
                                       {QStringLiteral("照片图库"), QStringLiteral("拍照上传")}, {});
             s->showInView(mine->view());
         },
         [] {
             const QList<ActionSheet*> shown = ActionSheet::visibleSheets();
             return shown.isEmpty() ? nullptr : shown.first()->panel();
         }},
        {"the share sheet",
         [this, mine] {
             tapMenu(mine, IndexPath{5, 3});
         },
         [this]() -> QWidget* {
             auto* s = qobject_cast<ActionSheet*>(kits().social.shareSheet());
             return s ? s->panel() : kits().social.shareSheet();
         }},
        {"the phone pop-up",
         [this, mine] {
             mine->tableview()->setContentOffset(QPointF(0, 0));
             settle();
             userClick(mine->headerItem(105));
         },
         [this]() -> QWidget* {
             for (auto* popup : window->findChildren<PopupCardPresentation*>())
                 if (popup->isVisible()) return popup->card();
             return nullptr;
         }},
    };
    QWidget* tabBar = tabs->view()->findChild<QWidget*>(QStringLiteral("tabBar"));
    ASSERT_TRUE(tabBar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        c.show();
        clock.advance(2000);
        settle();
        QPointer<QWidget> cover = c.cover();
        ASSERT_TRUE(cover);
        const QRect hole = rectInWindow(cover);
        const QImage dimmed = onScreen(window.get());
        // What lies under the pop-up, once it has gone by Escape.
        escape();
        clock.advance(2000);
        settle();
        ASSERT_TRUE(!cover || !cover->isVisibleTo(window.get())) << "Escape did not close it";
        const QImage undimmed = onScreen(window.get());
        const QRect bar = rectInWindow(tabBar);
        const QRect screen(0, 0, window->width(), bar.top());
        // The parts the pop-up does not cover are darker by about the backdrop's alpha.
        EXPECT_LT(brightness(dimmed, screen, hole), 0.8 * brightness(undimmed, screen, hole)) << "the screen is not dimmed";
        if (!hole.contains(bar))
            EXPECT_LT(brightness(dimmed, bar, hole), 0.8 * brightness(undimmed, bar, hole)) << "the tab bar is not dimmed";
    }
}

// The share sheet looks as the app's other action sheets do: a panel of full-width white
// buttons on the window's bottom edge, the cancel button last, set apart by its gap.
TEST_F(TabBarDrawnOverTest, TheShareSheetHasTheLookOfTheAppsActionSheets)
{
    MineViewController* mine = openMine();
    ASSERT_TRUE(mine);
    kits().social.reset();
    kits().social.setShowsShareSheet(true);
    const QStringList targets{"shareTarget_wxsession", "shareTarget_wxtimeline", "shareTarget_qq", "shareTarget_qzone",
                              "shareTarget_sina"};

    // An action sheet of the app with as many buttons: what a button and its gap look like.
    auto* reference =
        new ActionSheet(QStringLiteral("珂维约会分享"), QStringLiteral("取消"), QString(), {"1", "2", "3", "4", "5"}, {});
    reference->showInView(mine->view(), false);
    settle();
    QImage shown = onScreen(window.get());
    const QRgb buttonLook = shown.pixel(rectInWindow(reference->button(0)).topLeft() + QPoint(4, 4));
    const QRect referenceButtons =
        rectInWindow(reference->button(0)).united(rectInWindow(reference->button(reference->cancelButtonIndex())));
    reference->dismissWithClickedButtonIndex(reference->cancelButtonIndex(), false);
    settle();

    struct Case {
        const char* scene;
        std::function<void()> share;
    };
    const Case cases[] = {
        {"the menu row of 我的",
         [&] {
             tapMenu(mine, IndexPath{5, 3});
         }},
        {"the menu row again, the menu scrolled to its top first",
         [&] {
             mine->tableview()->setContentOffset(QPointF(0, 0));
             settle();
             tapMenu(mine, IndexPath{5, 3});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        c.share();
        clock.advance(1000);
        settle();
        QWidget* sheet = kits().social.shareSheet();
        ASSERT_TRUE(sheet);
        shown = onScreen(window.get());
        QRect panel;
        for (const QString& name : targets + QStringList{QStringLiteral("shareCancel")}) {
            SCOPED_TRACE(name.toStdString());
            auto* b = sheet->findChild<QPushButton*>(name);
            ASSERT_TRUE(b);
            const QRect r = rectInWindow(b);
            panel = panel.united(r);
            EXPECT_EQ(r.left(), 0);
            EXPECT_EQ(r.width(), window->width()) << "not a full-width button";
            EXPECT_EQ(r.height(), ActionSheet::kButtonHeight);
            EXPECT_LE(colourDistance(shown.pixel(r.topLeft() + QPoint(4, 4)), buttonLook), 4) << "not the sheets' button";
        }
        EXPECT_GE(panel.bottom(), window->height() - 2) << "not on the bottom edge";
        EXPECT_EQ(panel, referenceButtons) << "not laid out as the sheets are";
        escape();
        clock.advance(1000);
        settle();
        EXPECT_EQ(kits().social.shareSheet(), nullptr);
    }
}
