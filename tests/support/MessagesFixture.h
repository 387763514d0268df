#pragma once
// Fixture for the messages screens: the API fixture with the sample service loaded on
// the primary double, the sample member (id 10000) signed in with its token, the
// network up, the conversation cache's file removed, phone calls caught by the
// external URL kit's driver, and helpers to host a screen on the messages tab.
#include "tests/support/ScreenHostFixture.h"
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
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace rwa::test {

inline std::string messagesJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
inline std::string messagesJson(const QJsonArray& a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

// The messages tab's two lists: the unread counts and the conversations.
inline const std::string kCounts = "/Member/GetMemberDigitalAngleJson";
inline const std::string kList = "/Message/GetMemberListForMessageJson";

// A date as the service writes it in the lists.
inline QString serviceDate(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class MessagesFixture : public ScreenHostFixture {
protected:
    void SetUp() override
    {
        ScreenHostFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        signIn(qs(dbl::sampleToken(kMe)), {{QStringLiteral("displayName"), QStringLiteral("测试会员")}});
        AppState::shared()->Photo1 = QStringLiteral("/photos/me_1.png");
        QFile::remove(RWADataBase::databasePath());
        RWADataBase::sharedDataBase()->forgetCheck();
        MessageViewController::resetReachabilityChecks();
        messageDates::setNowOverride(QDateTime());
    }

    void TearDown() override
    {
        ScreenHostFixture::TearDown();
        messageDates::setNowOverride(QDateTime());
    }

    dbl::SampleWorld& world() { return *primary.sampleWorld(); }

    QString tabTitle(int index) const override
    {
        return index == TabMessages ? QStringLiteral("消息") : ScreenHostFixture::tabTitle(index);
    }
    // The screen hosted on the messages tab unless said otherwise.
    NavigationController* hostInTabs(ViewController* screen, int index = TabMessages)
    {
        return ScreenHostFixture::hostInTabs(screen, index);
    }

    size_t count(const std::string& path) { return primary.requestsTo(v5(path)).size(); }
    bool waitRequests(const std::string& path, size_t n, int ms = 8000)
    {
        return waitFor([&] { return count(path) >= n; }, ms);
    }
    dbl::Request lastRequest(const std::string& path) { return primary.requestsTo(v5(path)).back(); }

    // Waits until `done` holds, handling replies and zero-delay work meanwhile.
    bool settle(const std::function<bool()>& done, int ms = 8000)
    {
        return waitFor(
            [&] {
                clock.flush();
                return done();
            },
            ms);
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
};

} // namespace rwa::test
