#pragma once
// The API fixture with the member 10000 signed in and the network up, phone calls
// caught by the external URL kit's driver, and helpers to host a screen in a tab bar
// or a navigation stack; the base of the confirmed-date and the messages fixtures.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/ShownToasts.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"

#include <QApplication>

namespace rwa::test {

class ScreenHostFixture : public ApiFixture {
protected:
    static constexpr long long kMe = 10000;

    void SetUp() override
    {
        ApiFixture::SetUp();
        ExternalUrlKit::install(&urls);
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Alert*>(w)) w->close();
        tabs = nullptr;
        ApiFixture::TearDown();
        ExternalUrlKit::install(nullptr);
    }

    // The member kMe signed in with `token` (its `more` defaults written before the
    // session's headers are set), the network up, the service's image host in use.
    void signIn(const QString& token, const QVariantMap& more = {})
    {
        UserDefaults& d = UserDefaults::standard();
        d.setObject(QStringLiteral("MemberID"), kMe);
        d.setObject(QStringLiteral("rwaToken"), token);
        for (auto it = more.begin(); it != more.end(); ++it) d.setObject(it.key(), it.value());
        CKHttpCommunicate::applySessionHeaders();
        AppState* app = AppState::shared();
        app->AFNetWork = true;
        app->imgdomain = ServiceConfig::imageRoot();
    }

    // The title of tab `index` in hostInTabs' tab bar.
    virtual QString tabTitle(int index) const { return QStringLiteral("tab%1").arg(index); }

    // A tab bar of five stacks with `screen` as the root of tab `index`, selected.
    NavigationController* hostInTabs(ViewController* screen, int index)
    {
        tabs = new TabBarControllerBase();
        QList<ViewController*> stacks;
        NavigationController* mine = nullptr;
        for (int i = 0; i < 5; ++i) {
            auto* nav = new NavigationController(i == index ? screen : new ViewController());
            if (i == index) mine = nav;
            stacks << nav;
        }
        tabs->setViewControllers(stacks);
        for (int i = 0; i < 5; ++i) tabs->setItemTitle(i, tabTitle(i));
        window->setRootViewController(tabs);
        tabs->setSelectedIndex(index);
        processEvents(3);
        return mine;
    }

    // A navigation stack over a plain root with `screen` pushed on it.
    NavigationController* pushOnStack(ViewController* screen)
    {
        auto* nav = new NavigationController(new ViewController());
        window->setRootViewController(nav);
        processEvents(2);
        nav->pushViewController(screen, false);
        processEvents(3);
        return nav;
    }

    // Lets replies that arrived be handled (the network works in real time).
    void drain(int rounds = 10)
    {
        for (int i = 0; i < rounds; ++i) {
            processEvents(2);
            clock.flush();
        }
    }

    // The texts of the toasts on view on any window.
    QStringList toastTexts() const
    {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets()) out << rwa::test::toastTexts(top);
        return out;
    }

    ExternalUrlKitDriver urls;
    TabBarControllerBase* tabs = nullptr;
};

} // namespace rwa::test
