// Sheets, pop-ups, menus and alerts over a tab screen cover the whole window, the
// tab and navigation bars included: their cancel rows take the member's clicks, the
// tabs under them do not, and Escape closes them as their cancel or close item does.
// The signed-in tab bar runs against the service double's sample world.
#include "tests/support/AccountFixture.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/common/RWAlretView.h"
#include "features/common/VerificationGates.h"
#include "features/dating/DatingController.h"
#include "foundation/ui/Alert.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/TabBarControllerBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <functional>

#include <optional>

using namespace rwa;
using namespace rwa::test;

class OverlaysOverTabsTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        signInSample();
        // A member with photos and a verified identity: no prompt covers the proposals after their load.
        UserDefaults::standard().setObject(QStringLiteral("user"),
                                           QVariantMap{{"PhotoNo", 2}, {"AppVersionCode", 5}, {"validateSatus", 1}});
        AppState* app = AppState::shared();
        app->PhoneVerifyStatus = QStringLiteral("1");
        app->AFNetWork = true;
        app->MatchmakerCount = 2;
        tabs = new TabBarController();
        window->setRootViewController(tabs);
        nav = nullptr;
        tabs->setSelectedIndex(0);
        settle();
        ASSERT_TRUE(waitFor([&] {
            settle(2);
            QWidget* invite = shownNamed(window.get(), QStringLiteral("inviteView"));
            QWidget* cover = shownNamed(window.get(), QStringLiteral("loadingCover"));
            return invite && !cover;
        }));
        dating = window->findChild<DatingController*>();
        ASSERT_TRUE(dating);
        QApplication::setActiveWindow(window.get());
    }

    // The overlays a member meets over the proposals tab: how each opens, what it is,
    // and its cancel or close item.
    struct Overlay {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> find;
        std::function<QAbstractButton*(QWidget*)> cancelItem; // null: closed by a click beside it
    };
    std::vector<Overlay> overlays()
    {
        return {
            {"invitation sheet", [&] { userClick(shownNamed(window.get(), QStringLiteral("inviteView"))); },
             [&] { return shownNamed(window.get(), QStringLiteral("inviteSheet")); },
             [](QWidget* o) {
                 auto* sheet = static_cast<ActionSheet*>(o);
                 return static_cast<QAbstractButton*>(sheet->button(sheet->cancelButtonIndex()));
             }},
            {"menu", [&] { userClick(shownNamed(window.get(), QStringLiteral("menuButton"))); },
             [] { return static_cast<QWidget*>(PopupMenu::shownMenu()); }, nullptr},
            {"report alert", [&] { dating->showReport(); },
             [&] { return shownNamed(window.get(), QStringLiteral("reportAlert")); },
             [](QWidget* o) { return shownButton(o, QStringLiteral("取消")); }},
            {"verification pop-up",
             [&] { showVerificationPopup(dating, QStringLiteral("4008123456"), RWAlretView::CallService); },
             [&]() -> QWidget* {
                 for (RWAlretView* p : window->findChildren<RWAlretView*>())
                     if (p->isVisible()) return p;
                 return nullptr;
             },
             [](QWidget* o) -> QAbstractButton* {
                 for (QAbstractButton* b : o->findChildren<QAbstractButton*>())
                     if (b->isVisible() && b->property("rwaCloseItem").toBool()) return b;
                 return nullptr;
             }},
        };
    }

    QWidget* openOverlay(const Overlay& o)
    {
        o.open();
        clock.advance(1000);
        settle(3);
        return o.find();
    }

    TabBarController* tabs = nullptr;
    DatingController* dating = nullptr;
};

TEST_F(OverlaysOverTabsTest, OverlaysCoverTheBarsAndTheirCancelItemTakesTheClick)
{
    for (const Overlay& o : overlays()) {
        SCOPED_TRACE(o.name);
        QWidget* overlay = openOverlay(o);
        ASSERT_TRUE(overlay);
        // Every tab item and the bar around the tabs lie under the overlay.
        for (int tab = 0; tab < 4; ++tab) {
            TabBarItem* item = tabs->tabBarItem(tab);
            if (!item) continue;
            QWidget* under = widgetUnder(item);
            EXPECT_TRUE(under && (under == overlay || overlay->isAncestorOf(under)))
                << "tab " << tab << " is reached: " << (under ? under->objectName().toStdString() : "nothing");
        }
        const int selected = tabs->selectedIndex();
        if (o.cancelItem) {
            QAbstractButton* cancel = o.cancelItem(overlay);
            ASSERT_TRUE(cancel);
            EXPECT_EQ(widgetUnder(cancel), cancel) << "the cancel item is covered";
            userClick(cancel);
        } else {
            // A click beside the menu, on the tab bar's place, closes the menu and selects nothing.
            userClick(tabs->tabBarItem(2));
        }
        clock.advance(1000);
        settle(3);
        EXPECT_FALSE(o.find()) << "still open";
        EXPECT_EQ(tabs->selectedIndex(), selected);
    }
    EXPECT_TRUE(primary.requestsTo("/v5/Dating/SendDating").empty());
}

TEST_F(OverlaysOverTabsTest, EscapeClosesTheOverlayAsItsCancelItemDoes)
{
    for (const Overlay& o : overlays()) {
        SCOPED_TRACE(o.name);
        QWidget* overlay = openOverlay(o);
        ASSERT_TRUE(overlay);
        const int selected = tabs->selectedIndex();
        QTest::keyClick(windowOf(overlay), Qt::Key_Escape);
        clock.advance(1000);
        settle(3);
        EXPECT_FALSE(o.find()) << "still open";
        EXPECT_EQ(tabs->selectedIndex(), selected);
        EXPECT_EQ(tabs->selectedViewController()->view()->isVisible(), true);
    }
    EXPECT_TRUE(primary.requestsTo("/v5/Dating/SendDating").empty());
    EXPECT_TRUE(primary.requestsTo("/v5/Member/ComplaintMember").empty());
}

// Escape over an alert without a cancel item: one whose way out is an ordinary button
// reading "取消" (the prompt of a date under arrangement) closes as that button does, its
// index the one reported, and a note's only button likewise; a choice without such a
// button stays, and the screen under it does not go back, until the member picks one.
TEST_F(OverlaysOverTabsTest, EscapePressesAnAlertsOwnCancelButtonOrItsOnlyOneAndLeavesAChoice)
{
    const struct {
        const char* name;
        QStringList buttons;
        std::optional<qint64> pressedByEscape; // none: the alert stays
    } cases[] = {
        {"ownCancelAlert", {QStringLiteral("联系专员"), QStringLiteral("查看档案"), QStringLiteral("取消")}, 2},
        {"noCancelAlert", {QStringLiteral("以后再做"), QStringLiteral("马上去身份认证")}, std::nullopt},
        {"noteAlert", {QStringLiteral("暂时不需要")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<qint64> pressed;
        auto* alert = new Alert(QStringLiteral("温馨提示"), QStringLiteral("x"), nullptr, std::nullopt, c.buttons);
        const QString name = QString::fromLatin1(c.name); // the alert goes once closed
        alert->setObjectName(name);
        alert->setClickBlock([&pressed](Alert*, qint64 index) { pressed = index; });
        alert->show();
        clock.advance(1000);
        settle(3);
        ASSERT_TRUE(shownNamed(window.get(), name));
        QTest::keyClick(windowOf(dating->view()), Qt::Key_Escape);
        clock.advance(1000);
        settle(3);
        EXPECT_EQ(pressed, c.pressedByEscape);
        EXPECT_EQ(shownNamed(window.get(), name) != nullptr, !c.pressedByEscape.has_value());
        if (!c.pressedByEscape) {
            userClick(shownButton(alert, c.buttons.first()));
            settle(3);
            EXPECT_FALSE(shownNamed(window.get(), name));
        }
    }
}

// Enter takes note of an alert with one button, as its button does; an alert that
// offers a choice stays, and the screen under it is not submitted either.
TEST_F(OverlaysOverTabsTest, EnterPressesTheOnlyButtonOfAnAlertAndLeavesAChoiceOpen)
{
    int pressed = 0;
    auto* note = new Alert(QStringLiteral("提示"), QStringLiteral("设备不可用"), nullptr, QStringLiteral("确定"), {});
    note->setObjectName(QStringLiteral("noteAlert"));
    note->setClickBlock([&pressed](Alert*, qint64) { ++pressed; });
    note->show();
    auto* choice = new Alert(QStringLiteral("温馨提示"), QStringLiteral("x"), nullptr, QStringLiteral("取消"),
                             {QStringLiteral("马上去身份认证")});
    choice->setObjectName(QStringLiteral("choiceAlert"));
    clock.advance(1000);
    settle(3);
    ASSERT_TRUE(shownNamed(window.get(), QStringLiteral("noteAlert")));
    QTest::keyClick(windowOf(dating->view()), Qt::Key_Return);
    clock.advance(1000);
    settle(3);
    EXPECT_FALSE(shownNamed(window.get(), QStringLiteral("noteAlert")));
    EXPECT_EQ(pressed, 1);

    choice->show();
    clock.advance(1000);
    settle(3);
    ASSERT_TRUE(shownNamed(window.get(), QStringLiteral("choiceAlert")));
    QTest::keyClick(windowOf(dating->view()), Qt::Key_Enter);
    clock.advance(1000);
    settle(3);
    EXPECT_TRUE(shownNamed(window.get(), QStringLiteral("choiceAlert"))) << "a choice is the member's to make";
    userClick(shownButton(choice, QStringLiteral("取消")));
    settle(3);
    EXPECT_FALSE(shownNamed(window.get(), QStringLiteral("choiceAlert")));
}
