// The first social sign-in's screens as a member walks them in a window: the choice,
// the profile form and their way back. Clicks and keys go to the window; the form sends
// to the service double.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "features/account/ChooseUserViewController.h"
#include "features/account/MeansViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

using namespace rwa;
using namespace rwa::test;

namespace {

QVariantMap socialProfile(const QVariant& userName)
{
    QVariantMap p{{"SocialType", "wx"}, {"OpenID", "oNew0001"}, {"Token", "wx-tok-1"},
                  {"Sex", "true"},      {"Province", "广东"},   {"City", "广州"}};
    if (userName.isValid()) p.insert(QStringLiteral("UserName"), userName);
    return p;
}

} // namespace

class AccountWalkTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        UserDefaults::standard().setObject(QStringLiteral("SocialType"), QStringLiteral("wx"));
        QApplication::setActiveWindow(window.get());
    }

    void settle()
    {
        processEvents(3);
        clock.advance(1000);
        processEvents(3);
    }

    // The back item on view in the window's navigation bar.
    QWidget* backItem() const { return shownNamed(window.get(), QStringLiteral("backBBI")); }

    // The choice presented as its opener presents it: the root of its own stack.
    ChooseUserViewController* presentChoice()
    {
        auto* choice = new ChooseUserViewController();
        root->presentViewController(ATNavigationController::createAppNavigationController(choice), false);
        settle();
        return choice;
    }
};

// The form takes the social account's user name; an account without one leaves the
// field empty (its placeholder shows), never a made-up text, and a click in the field
// lets the member type the name.
TEST_F(AccountWalkTest, TheFormsNameIsTheAccountsOrEmpty)
{
    const struct {
        const char* name;
        QVariant userName;
        const char* shown;
    } cases[] = {{"no user name", QVariant(), ""},
                 {"a null user name", QVariant::fromValue(nullptr), ""},
                 {"an empty user name", QString(), ""},
                 {"a user name", QStringLiteral("微信小王"), "微信小王"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState::shared()->dataLoatDict = socialProfile(c.userName);
        ChooseUserViewController* choice = presentChoice();
        auto* newUser = choice->view()->findChild<QWidget*>(QStringLiteral("newUserButton"));
        ASSERT_TRUE(newUser);
        userClick(newUser);
        settle();
        auto* form = qobject_cast<MeansViewController*>(choice->navigationController()->topViewController());
        ASSERT_TRUE(form);
        QLineEdit* field = form->username();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(field->placeholderText(), QStringLiteral("请输入用户名"));
        userClick(field);
        QTest::keyClick(windowOf(field), Qt::Key_End);
        for (char ch : std::string("Ming")) QTest::keyClick(windowOf(field), ch);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown) + QStringLiteral("Ming"));
        root->dismissViewControllerAnimated(false);
        settle();
    }
}

// The choice's back item leaves it, whether it heads a presented stack (as after a
// social sign-in) or was pushed on another one (as a screen opened by its name).
TEST_F(AccountWalkTest, TheChoicesBackItemLeavesIt)
{
    AppState::shared()->dataLoatDict = socialProfile(QStringLiteral("微信小王"));
    const struct {
        const char* name;
        bool pushed;
    } cases[] = {{"presented", false}, {"pushed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* under = new ViewController();
        under->setTitle(QStringLiteral("下面"));
        auto* nav = new NavigationController(under);
        window->setRootViewController(nav);
        settle();
        auto* choice = new ChooseUserViewController();
        if (c.pushed) nav->pushViewController(choice, false);
        else under->presentViewController(ATNavigationController::createAppNavigationController(choice), false);
        settle();
        QWidget* back = backItem();
        ASSERT_TRUE(back);
        userClick(back);
        settle();
        EXPECT_EQ(nav->topViewController(), under);
        EXPECT_FALSE(under->presentedViewController());
        root = new ViewController();
        window->setRootViewController(root);
        settle();
    }
}
