// The screen on top of the window, as the desktop keys, the state dump and the demo
// roads find it: one walk (topScreenOf) over presentations, navigation stacks and tab
// bars, so the three name the same screen in every arrangement of the window.
#include "app/StateDump.h"

#include "foundation/ui/Alert.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace rwa;

// Screens of their own classes, so the state dump's class name tells them apart.
class HomeScreen : public ViewController {
    Q_OBJECT
};
class ListScreen : public ViewController {
    Q_OBJECT
};
class PushedScreen : public ViewController {
    Q_OBJECT
};
class DeeperScreen : public ViewController {
    Q_OBJECT
};
class ModalScreen : public ViewController {
    Q_OBJECT
};
class SecondModalScreen : public ViewController {
    Q_OBJECT
};

// The parts of a window arrangement a case builds and the screen it expects on top.
struct Arrangement {
    ViewController* root = nullptr;
    ViewController* top = nullptr;
};

// Two tabs, each a stack; the second selected, with two screens pushed on it (and one
// pushed on the first tab, which is not on view).
TabBarControllerBase* tabsWithPushes(ViewController** deepest)
{
    auto* first = new NavigationController(new HomeScreen());
    auto* second = new NavigationController(new ListScreen());
    auto* tabs = new TabBarControllerBase();
    tabs->setViewControllers({first, second});
    tabs->setSelectedIndex(1);
    first->pushViewController(new PushedScreen(), false);
    second->pushViewController(new PushedScreen(), false);
    *deepest = new DeeperScreen();
    second->pushViewController(*deepest, false);
    return tabs;
}

// The tab bar above, its deepest pushed screen on top.
Arrangement tabsArrangement()
{
    ViewController* deepest = nullptr;
    auto* tabs = tabsWithPushes(&deepest);
    return Arrangement{tabs, deepest};
}

// A stack presented over the root; its screen is on top.
void presentModalStack(Arrangement& a)
{
    auto* modal = new ModalScreen();
    a.root->presentViewController(new NavigationController(modal), false);
    a.top = modal;
}

void showAlert()
{
    auto* alert = new Alert(QStringLiteral("提示"), QStringLiteral("确定退出登录?"), nullptr, QStringLiteral("取消"),
                            {QStringLiteral("确定")});
    alert->show();
}

TEST(TopScreen, TheKeysAndTheStateDumpNameTheSameScreenInEveryArrangement)
{
    struct Case {
        const char* name;
        // Builds the arrangement; `window` already shows `root` when `after` runs.
        std::function<Arrangement()> make;
        std::function<void(Arrangement&)> after;
    };
    const Case cases[] = {
        {"no root", [] { return Arrangement{}; }, {}},
        {"one plain screen",
         [] {
             auto* home = new HomeScreen();
             return Arrangement{home, home};
         },
         {}},
        {"a stack with two screens pushed",
         [] {
             auto* nav = new NavigationController(new HomeScreen());
             nav->pushViewController(new PushedScreen(), false);
             auto* deeper = new DeeperScreen();
             nav->pushViewController(deeper, false);
             return Arrangement{nav, deeper};
         },
         {}},
        {"a tab bar with screens pushed on the selected tab", tabsArrangement, {}},
        {"a tab bar with no tabs",
         [] {
             auto* tabs = new TabBarControllerBase();
             return Arrangement{tabs, tabs};
         },
         {}},
        {"a modal stack presented over the tab bar", tabsArrangement, presentModalStack},
        {"a modal presented from a pushed screen", tabsArrangement,
         [](Arrangement& a) {
             auto* modal = new ModalScreen();
             a.top->presentViewController(modal, false); // the pushed screen presents it
             a.top = modal;
         }},
        {"a modal over a modal", tabsArrangement,
         [](Arrangement& a) {
             presentModalStack(a);
             auto* second = new SecondModalScreen();
             a.top->navigationController()->presentViewController(second, false);
             a.top = second;
         }},
        {"an alert over a pushed screen (the alert is no screen)", tabsArrangement, [](Arrangement&) { showAlert(); }},
        {"an alert over a modal", tabsArrangement,
         [](Arrangement& a) {
             presentModalStack(a);
             showAlert();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rwa::test::resetSharedState();
        auto window = std::make_unique<Window>();
        Arrangement a = c.make();
        if (a.root) window->setRootViewController(a.root);
        window->makeKeyAndVisible();
        rwa::test::processEvents();
        if (c.after) c.after(a);
        rwa::test::processEvents();

        const QString expected = a.top ? QString::fromUtf8(a.top->metaObject()->className()) : QString();
        EXPECT_EQ(topScreenOf(a.root), a.top);
        EXPECT_EQ(desktop::topScreen(window.get()), a.top);
        EXPECT_EQ(stateDump(window.get()).value("top").toString(), expected);
        const QList<ViewController*> chain = screensOnView(a.root);
        if (a.root) {
            ASSERT_FALSE(chain.isEmpty());
            EXPECT_EQ(chain.first(), a.root);
            EXPECT_EQ(chain.last(), a.top);
        } else {
            EXPECT_TRUE(chain.isEmpty());
        }
    }
}

} // namespace

#include "test_app_state_top_screen.moc"
