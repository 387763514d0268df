#pragma once
// Fixture for the confirmed-date and restaurant screens: the screen host fixture
// (the member 10000 signed in, the network up, phone calls caught, a screen hosted in
// a tab bar or a navigation stack) and the call confirmation's answer.
#include "tests/support/ScreenHostFixture.h"
#include "tests/support/UserInput.h"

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

inline std::string jsonText(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
inline std::string jsonText(const QJsonArray& a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

// The usual failures of a request, as the member meets them.
struct FailureCase {
    const char* name;
    rwa::dbl::Reply reply;
    QString hud; // the error HUD the member sees ("" for none)
    bool timesOut = false;
};

inline std::vector<FailureCase> failureCases(const std::string& refusedBody,
                                             const QString& refusedHud = QStringLiteral("网络异常"))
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

class ConfirmedFixture : public ScreenHostFixture {
protected:
    void SetUp() override
    {
        ScreenHostFixture::SetUp();
        signIn(QStringLiteral("token-10000"));
    }

    // Waits until `n` requests reached `path` (under "/v5").
    bool waitRequests(const std::string& path, size_t n, int ms = 5000)
    {
        return waitFor([&] { return primary.requestsTo(v5(path)).size() >= n; }, ms);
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
        clock.advance(Alert::kPresentationMs);     // the member taps once it has come up
        rwa::test::userClick(ask->buttons().at(1));
        clock.flush();
        processEvents(2);
        return true;
    }
};

} // namespace rwa::test
