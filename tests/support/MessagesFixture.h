#pragma once
// Fixture for the messages screens: the API fixture with the sample service loaded on
// the primary double, the sample member (id 10000) signed in with its token, the
// network up, the conversation cache's file removed, phone calls caught by the
// external URL kit's driver, and helpers to host a screen on the messages tab.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/UserInput.h"

#include "features/messages/MessageDates.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/RWADataBase.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SqliteDatabase.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMessages.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace rwa::test {

inline std::string messagesJson(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
inline std::string messagesJson(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

class MessagesFixture : public ApiFixture {
protected:
    static constexpr long long kMe = 10000;

    void SetUp() override
    {
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        ExternalUrlKit::install(&urls);
        UserDefaults& d = UserDefaults::standard();
        d.setObject(QStringLiteral("MemberID"), kMe);
        d.setObject(QStringLiteral("rwaToken"), qs(dbl::sampleToken(kMe)));
        d.setObject(QStringLiteral("displayName"), QStringLiteral("测试会员"));
        CKHttpCommunicate::applySessionHeaders();
        AppState* app = AppState::shared();
        app->AFNetWork = true;
        app->imgdomain = ServiceConfig::imageRoot();
        app->Photo1 = QStringLiteral("/photos/me_1.png");
        QFile::remove(RWADataBase::databasePath());
        RWADataBase::sharedDataBase()->forgetCheck();
        MessageViewController::resetReachabilityChecks();
        messageDates::setNowOverride(QDateTime());
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Alert*>(w)) w->close();
        tabs = nullptr;
        ApiFixture::TearDown();
        ExternalUrlKit::install(nullptr);
        messageDates::setNowOverride(QDateTime());
    }

    dbl::SampleWorld& world() { return *primary.sampleWorld(); }

    // A tab bar of five stacks with `screen` as the root of tab `index`, selected.
    NavigationController* hostInTabs(ViewController* screen, int index = TabMessages)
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
        for (int i = 0; i < 5; ++i) tabs->setItemTitle(i, i == TabMessages ? QStringLiteral("消息") : QStringLiteral("tab%1").arg(i));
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

    size_t count(const std::string& path) { return primary.requestsTo(v5(path)).size(); }
    bool waitRequests(const std::string& path, size_t n, int ms = 8000)
    {
        return waitFor([&] { return count(path) >= n; }, ms);
    }
    dbl::Request lastRequest(const std::string& path) { return primary.requestsTo(v5(path)).back(); }

    // Lets replies that arrived be handled (the network works in real time).
    void drain(int rounds = 10)
    {
        for (int i = 0; i < rounds; ++i) {
            processEvents(2);
            clock.flush();
        }
    }
    // Waits until `done` holds, handling replies and zero-delay work meanwhile.
    bool settle(const std::function<bool()>& done, int ms = 8000)
    {
        return waitFor([&] {
            clock.flush();
            return done();
        }, ms);
    }

    QStringList toastTexts() const
    {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("toastView")))
                if (w->isVisible())
                    if (auto* label = w->findChild<QLabel*>(QStringLiteral("toastLabel"))) out << label->text();
        return out;
    }

    // The rows of the cache's file, "displayname" of each.
    static QStringList cachedNames()
    {
        QStringList names;
        SqliteDatabase db;
        if (!db.open(RWADataBase::databasePath())) return names;
        SqliteResultSet set = db.executeQuery(QStringLiteral("select * from RWAMemberID2"));
        while (set.next()) names << set.stringForColumn(QStringLiteral("displayname"));
        return names;
    }

    QString badge() const { return tabs ? tabs->badgeValue(TabMessages) : QString(); }

    ExternalUrlKitDriver urls;
    TabBarControllerBase* tabs = nullptr;
};

} // namespace rwa::test
