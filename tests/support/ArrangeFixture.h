#pragma once
// Fixture of the arrangement tests: the signed-in member 10000, the arrangement
// screen as the root of its navigation stack inside a tab bar on the key window,
// and builders of reply-shaped records and pages.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/ShownToasts.h"

#include "features/dating/DatingArrangeController.h"
#include "foundation/models/AppState.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/Animation.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QLabel>

namespace rwa::test {

// A record as the service lists it.
inline QJsonObject datingRecord(int no, int datingType, int status, const QJsonObject& extra = {})
{
    QJsonObject o{{"DatingNo", no},
                  {"ID", no},
                  {"DatingType", datingType},
                  {"Status", status},
                  {"FromIDNo", datingType == 2 ? 20000 + no : 10000},
                  {"ToIDNo", datingType == 2 ? 10000 : 20000 + no},
                  {"FromDisplayName", datingType == 2 ? QStringLiteral("发起者%1").arg(no) : QStringLiteral("我")},
                  {"ToDisplayName", datingType == 2 ? QStringLiteral("我") : QStringLiteral("对方%1").arg(no)},
                  {"FromBirthday", 28},
                  {"ToBirthday", 27},
                  {"FromProfessional", "工程师"},
                  {"ToProfessional", "教师"},
                  {"SendMemberFlag", true},
                  {"ReceiveMemberFlag", true},
                  {"RemainingTime", "剩余2天"},
                  {"csTelephone", "400-812-3456"},
                  {"MatchID", QStringLiteral("C%1").arg(no)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return o;
}

inline std::string pageReply(const char* key, const QJsonArray& rows)
{
    QJsonObject o{{"Status", true}};
    o[QString::fromLatin1(key)] = rows;
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

inline QJsonArray recordsFrom(int first, int count, int datingType = 1, int status = 2)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) rows.append(datingRecord(first + i, datingType, status));
    return rows;
}

class ArrangeFixture : public ApiFixture {
protected:
    static constexpr const char* kConsider = "/v5/Dating/GetConsiderDatingList";
    static constexpr const char* kPending = "/v5/Dating/GetPendingDating";
    static constexpr const char* kReach = "/v5/Dating/GetReachDating";

    void SetUp() override
    {
        ApiFixture::SetUp();
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
        AppState* app = AppState::shared();
        app->AFNetWork = true;
        app->PhoneVerifyStatus = QStringLiteral("1");
        app->mobile = QStringLiteral("138****0000");
        app->dic = {{QStringLiteral("validateSatus"), 1}};
        app->change1 = QStringLiteral("0");
        app->change2 = QStringLiteral("0");
        NotificationCenter::defaultCenter().clearHistory();
        for (const char* p : {kConsider, kPending, kReach}) primary.on("GET", p, dbl::Reply::json(pageReply(keyOf(p), {})));
    }

    static const char* keyOf(const std::string& path)
    {
        if (path == kConsider) return "ConsiderDating";
        if (path == kPending) return "Pending";
        return "Reach";
    }

    // The arrangement tab on view: a tab bar whose item 1 is its navigation stack.
    DatingArrangeController* showArrange()
    {
        if (screen) dropRoot();
        screen = new DatingArrangeController();
        nav = new NavigationController(screen);
        tab = new TabBarControllerBase();
        tab->setViewControllers({new ViewController(), nav});
        tab->setSelectedIndex(1);
        window->setRootViewController(tab);
        processEvents(3);
        return screen;
    }

    // Replaces the window's root by a plain screen; the old one is gone afterwards.
    void dropRoot()
    {
        window->setRootViewController(new ViewController());
        processEvents(2);
        awaitRetiredRoots();
    }

    // A replaced root is deleted a moment later, once the member pauses and nothing moves
    // (a toast on view counts): the clock moves on until it is gone, or on a real clock
    // the test waits for it.
    void awaitRetiredRoots()
    {
        const auto gone = [&] { return window->retiredRootCount() == 0; };
        if (Scheduler::shared().isVirtual()) {
            clock.advance(Window::kRetiredRootGraceMs + Window::kRetiredRootQuietMs);
            for (int i = 0; i < 400 && !gone(); ++i) {
                processEvents(1);
                clock.advance(Animation::kFrameMs);
            }
        } else {
            waitFor(gone, 10000);
        }
        ASSERT_TRUE(gone()) << "animations " << Animation::runningCount() << ", quiet for " << MemberIdle::quietMs() << " ms";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents(2);
    }

    size_t requestsTo(const char* path) const { return primary.requestsTo(path).size(); }
    bool waitRequests(const char* path, size_t n)
    {
        return waitFor([&] { return requestsTo(path) >= n; });
    }
    // Waits until the list of a segment has n rows.
    bool waitRows(qint64 segment, int n)
    {
        return waitFor([&] { return screen->listOf(segment).size() == n; });
    }
    // Lets replies and zero-delay work land.
    void settle(int rounds = 5)
    {
        processEvents(rounds);
        clock.flush();
        processEvents(rounds);
    }
    std::string param(const char* path, size_t i, const char* key) const { return primary.requestsTo(path).at(i).param(key); }

    QStringList toastTexts() const { return rwa::test::toastTexts(window.get()); }

    DatingArrangeController* screen = nullptr;
    NavigationController* nav = nullptr;
    TabBarControllerBase* tab = nullptr;
};

} // namespace rwa::test
