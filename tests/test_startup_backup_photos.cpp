// The embedded service's backup host, as the app reaches it once its API host cannot be
// reached: the client turns to the backup and puts the backup host's root before photo
// paths, and the backup serves the member's photos there (the "我的" header, the
// proposals' cards, the conversations' avatars).
#include "app/EmbeddedService.h"
#include "features/profile/MineViewController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/ServiceReadiness.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "servicedouble/SampleData.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/LoadedPicture.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace rwa;
using namespace rwa::test;

namespace {

constexpr int kGet = 1;

class EmbeddedBackupHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        ImageLoader::shared().forgetAll();
        LaunchPhase::holdUntilFirstFrame();
        ASSERT_TRUE(startEmbeddedServiceInBackground([this](EmbeddedService* service, const std::string& error) {
            started = service;
            startError = error;
            ready = true;
        }));
        LaunchPhase::markFirstFrame();
        ASSERT_TRUE(waitFor([this] { return ready; }, 20000));
        ASSERT_NE(started, nullptr) << startError;

        // The API host is gone (nothing listens on its port); the backup is the
        // embedded service's own.
        backupRoot = ServiceConfig::backupRoot();
        const QString gone = QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort());
        ServiceConfig::setApiRoot(gone);
        ServiceConfig::setImageRoot(gone + QStringLiteral("/img"));
        AppState::shared()->imgdomain = ServiceConfig::imageRoot();
        CKHttpCommunicate::sharedInstance().resetToLaunchState();

        const dbl::SampleAccount& me = dbl::sampleAccount();
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), me.memberId);
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), qs(me.token));
        CKHttpCommunicate::applySessionHeaders();

        window = std::make_unique<Window>();
        nav = new NavigationController();
        nav->setViewControllers({new ViewController()}, false);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        AppDelegate::shared()->setWindow(window.get());
        processEvents(2);
    }
    void TearDown() override
    {
        window.reset();
        processEvents();
        finishEmbeddedService();
        ServiceReadiness::markReady();
        CKHttpCommunicate::sharedInstance().resetToLaunchState();
        ServiceConfig::setApiRoot(QString());
        ServiceConfig::setBackupRoot(QString());
        ServiceConfig::setImageRoot(QString());
    }

    void settle(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            processEvents(2);
            clock.flush();
        }
    }
    // A GET sent after the switch: the backup host answers it.
    QVariantMap get(const QString& path, const QVariantMap& params)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, kGet, r.success(), r.failure(), nullptr);
        EXPECT_TRUE(waitFor([&r] { return r.calls() >= 1; }));
        EXPECT_EQ(r.order, QStringList{QStringLiteral("success")}) << path.toStdString();
        return r.reply.toMap();
    }
    // Loads a photo path as the screens do (image domain + path); the picture, or a null one.
    QPixmap photo(const QString& path)
    {
        const std::optional<QPixmap> picture = loadedPicture(QUrl(AppState::shared()->imgdomain + path));
        EXPECT_TRUE(picture.has_value()) << path.toStdString();
        return picture.value_or(QPixmap());
    }

    VirtualClock clock;
    EmbeddedService* started = nullptr;
    std::string startError;
    bool ready = false;
    QString backupRoot;
    std::unique_ptr<Window> window;
    NavigationController* nav = nullptr;
};

} // namespace

TEST_F(EmbeddedBackupHost, AfterTheSwitchTheMembersPhotosLoadFromTheBackupHost)
{
    // The "我的" tab's summary fails on the API host; the client turns to the backup,
    // whose answer fills the header, and the header's photo comes from the backup host.
    auto* mine = new MineViewController();
    nav->setViewControllers({mine}, false);
    // (the failure's fallback comes first and has no photo)
    ASSERT_TRUE(waitFor(
        [this, mine] {
            clock.flush();
            return mine->dict().contains(QStringLiteral("MainPhoto"));
        },
        20000));
    settle();
    EXPECT_EQ(CKHttpCommunicate::sharedInstance().currentBase(), ServiceConfig::backupBase());
    EXPECT_EQ(AppState::shared()->imgdomain, backupRoot) << "photo paths go after the backup host's root";
    const QString mainPhoto = mine->dict().value(QStringLiteral("MainPhoto")).toString();
    ASSERT_FALSE(mainPhoto.isEmpty());
    const QUrl headerUrl(backupRoot + mainPhoto);
    QPixmap shown;
    EXPECT_TRUE(waitFor([&] {
        settle(2);
        shown = ImageLoader::shared().cachedImage(headerUrl, mine->avatarView()->displaySize());
        return !shown.isNull();
    })) << "the header's photo did not load from "
        << headerUrl.toString().toStdString();
    if (!shown.isNull()) EXPECT_EQ(mine->avatarView()->image().toImage(), shown.toImage());

    // The proposals' cards and the conversations' avatars, asked for after the switch.
    QStringList paths{mainPhoto};
    const QVariantMap proposals = get(QStringLiteral("/Dating/MemberDatingJson"), {{"MemberID", "10000"}});
    const QVariantList cards = proposals.value(QStringLiteral("dating")).toList();
    ASSERT_FALSE(cards.isEmpty());
    for (const QVariant& card : cards) {
        paths << card.toMap().value(QStringLiteral("mainPhoto")).toString();
        paths << card.toMap().value(QStringLiteral("MemberPhotoPaths")).toString().split(QLatin1Char(','));
    }
    const QVariantMap messages = get(QStringLiteral("/Message/GetMemberListForMessageJson"), {{"PageIndex", 1}});
    const QVariantList rows = messages.value(QStringLiteral("message")).toList();
    ASSERT_FALSE(rows.isEmpty());
    for (const QVariant& row : rows) paths << row.toMap().value(QStringLiteral("mainPhoto")).toString();
    paths.removeAll(QString());
    paths.removeDuplicates();
    ASSERT_GT(paths.size(), 3);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QPixmap picture = photo(path);
        EXPECT_FALSE(picture.isNull()) << "no picture at " << (AppState::shared()->imgdomain + path).toStdString();
        EXPECT_GT(picture.width(), 1);
    }
}
