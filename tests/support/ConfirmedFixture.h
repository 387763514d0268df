#pragma once
// Fixture for the confirmed-date and restaurant screens: the API fixture with a
// signed-in member (id 10000), the network up, phone calls caught by the external
// URL kit's driver, and helpers to host a screen in a tab bar or a navigation stack.
#include "tests/support/ApiTestFixture.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace rwa::test {

inline std::string jsonText(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
inline std::string jsonText(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

// The usual failures of a request, as the member meets them.
struct FailureCase {
    const char* name;
    rwa::dbl::Reply reply;
    QString hud;       // the error HUD the member sees ("" for none)
    bool timesOut = false;
};

inline std::vector<FailureCase> failureCases(const std::string& refusedBody, const QString& refusedHud = QStringLiteral("网络异常"))
{
    rwa::dbl::Reply hang = rwa::dbl::Reply::json("{}");
    hang.hang = true;
    return {
        {"refused", rwa::dbl::Reply::json(refusedBody), refusedHud},
        {"refused by the host", rwa::dbl::Reply::json(R"({"Status":true})", 500), QStringLiteral("网络异常")},
        {"timed out", hang, QStringLiteral("请求超时"), true},
        {"malformed", rwa::dbl::Reply::text("<html>502 Bad Gateway</html>", "text/html"), QStringLiteral("网络异常")},
        {"json of another shape", rwa::dbl::Reply::json("[1,2,3]"), QStringLiteral("网络异常")},
        {"empty body", rwa::dbl::Reply::text("", "text/plain"), QStringLiteral("网络异常")},
    };
}

class ConfirmedFixture : public ApiFixture {
protected:
    static constexpr long long kMe = 10000;

    void SetUp() override
    {
        ApiFixture::SetUp();
        ExternalUrlKit::install(&urls);
        UserDefaults& d = UserDefaults::standard();
        d.setObject(QStringLiteral("MemberID"), kMe);
        d.setObject(QStringLiteral("rwaToken"), QStringLiteral("token-10000"));
        CKHttpCommunicate::applySessionHeaders();
        AppState* app = AppState::shared();
        app->AFNetWork = true;
        app->imgdomain = ServiceConfig::imageRoot();
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Alert*>(w)) w->close();
        tabs = nullptr;
        ApiFixture::TearDown();
        ExternalUrlKit::install(nullptr);
    }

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
        for (int i = 0; i < 5; ++i) tabs->setItemTitle(i, QStringLiteral("tab%1").arg(i));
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

    // Waits until `n` requests reached `path` (under "/v5").
    bool waitRequests(const std::string& path, size_t n, int ms = 5000)
    {
        return waitFor([&] { return primary.requestsTo(v5(path)).size() >= n; }, ms);
    }

    // Lets replies that arrived be handled (the network works in real time).
    void drain(int rounds = 10)
    {
        for (int i = 0; i < rounds; ++i) {
            processEvents(2);
            clock.flush();
        }
    }

    // The visible toasts' texts.
    QStringList toastTexts() const
    {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("toastView")))
                if (w->isVisible())
                    if (auto* label = w->findChild<QLabel*>(QStringLiteral("toastLabel"))) out << label->text();
        return out;
    }

    // The call confirmation on view: checks it names `number` and taps "呼叫".
    bool confirmCallTo(const QString& number)
    {
        clock.flush();
        processEvents(2);
        Alert* ask = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("phoneCallConfirm") && w->isVisible()) ask = qobject_cast<Alert*>(w);
        if (!ask || !ask->messageText() || !ask->messageText()->contains(number) || ask->buttons().size() < 2) return false;
        if (!urls.calls().isEmpty()) return false; // nothing went out before the member confirmed
        ask->buttons().at(1)->click();
        clock.flush();
        processEvents(2);
        return true;
    }

    ExternalUrlKitDriver urls;
    TabBarControllerBase* tabs = nullptr;
};

} // namespace rwa::test
