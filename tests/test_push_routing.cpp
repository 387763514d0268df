// Push registration and routing end to end: the push kit's channels (remote
// notifications in each application state and the in-app message channel) into
// the application delegate and the tab bar on an offscreen key window, the device
// registration and the badge requests through the real API client against the
// service double on loopback, and the time guards on the virtual clock.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/UserInput.h"

#include "foundation/ui/ATNavigationController.h"
#include "foundation/models/PushPayload.h"
#include "app/PushRouting.h"
#include "app/TabBarController.h"
#include "foundation/models/TabIndex.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "foundation/ui/Alert.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/PushKit.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <optional>
#include <set>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;
using Delivery = rwa::PushKit::Delivery;

namespace {

const std::string kBadgePath = "/v5/Member/GetMemberDigitalAngleJson";
const std::string kRegisterPath = "/v5/Member/RegisterDevice";
const std::string kZeroCounts = R"([{"ActivityCount":0}])";

AppDelegate& app()
{
    return *AppDelegate::shared();
}
AppState& state()
{
    return *AppState::shared();
}
NotificationCenter& nc()
{
    return NotificationCenter::defaultCenter();
}
PushKitDriver& kit()
{
    return rwa::test::kits().push;
}
UserDefaults& defaults()
{
    return UserDefaults::standard();
}

// A push of the remote channel.
QVariantMap remotePush(qint64 type, qint64 messageType = PushMessageNotice, const QVariantMap& more = {})
{
    QVariantMap p{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("通知 %1").arg(type)}}},
                  {QStringLiteral("PushType"), type},
                  {QStringLiteral("MessageType"), messageType}};
    for (auto it = more.begin(); it != more.end(); ++it) p.insert(it.key(), it.value());
    return p;
}

QVariantMap chatPush(qint64 sender, const QString& text)
{
    return {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), text}}},
            {QStringLiteral("PushType"), 0},
            {QStringLiteral("MessageType"), PushMessageChat},
            {QStringLiteral("SendPushMemberID"), sender},
            {QStringLiteral("MainPhoto"), QStringLiteral("/p/a.jpg")}};
}

// The same push's keys as the in-app channel carries them.
QVariantMap extrasOf(const QVariantMap& remote)
{
    QVariantMap e = remote;
    e.remove(QStringLiteral("aps"));
    return e;
}

QString alertOf(const QVariantMap& remote)
{
    return remote.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
}

// The notifications the routing may post.
const QStringList kRoutingNames{
    QStringLiteral("networkViewcontroller"),
    QStringLiteral("buyfresh"),
    QStringLiteral("passCallView"),
    QStringLiteral("usercheck"),
    QStringLiteral("activitiControll"),
    QStringLiteral("messageViewcontroller"),
    QStringLiteral("notiChatMessage"),
    QStringLiteral("notiChatMessage2"),
    QStringLiteral("safetyHome"),
    QStringLiteral("pushtypetabcontroll"),
    QStringLiteral("loginOut"),
};

// Which routing notifications were posted (each at most once expected).
std::set<QString> postedRouting()
{
    std::set<QString> out;
    for (const QString& n : kRoutingNames)
        if (nc().countPosted(n) > 0) out.insert(n);
    return out;
}

std::set<QString> names(std::initializer_list<const char*> list)
{
    std::set<QString> out;
    for (const char* n : list) out.insert(QString::fromLatin1(n));
    return out;
}

// Stands in for the identity-verification screen when its own class is not in the app yet.
class IdentityStandIn : public ViewController {
protected:
    void viewDidAppear(bool) override { AppState::shared()->AFNetWorkNumber = ScreenCodeIdentityVerification; }
    void viewDidDisappear(bool) override { AppState::shared()->AFNetWorkNumber = ScreenCodeNone; }
};

class PushRoutingTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        kit().reset();
        kit().withholdRegistration(true);
        Application::shared().setApplicationState(Application::Active);
        defaults().setObject(QStringLiteral("MemberID"), QStringLiteral("1001"));
        defaults().setObject(QStringLiteral("rwaToken"), QStringLiteral("tok-secret"));
        defaults().setObject(QStringLiteral("user"), QVariantMap{{QStringLiteral("MemberID"), 1001}});
        primary.on("GET", kBadgePath, Reply::json(kZeroCounts));
        primary.on("POST", kRegisterPath, Reply::json(R"({"Status":true})"));
        // The application delegate hears the in-app channel from launch on.
        nc().addObserver(&m_inApp, PushKit::inAppMessageNotification(),
                         [](const Notification& n) { AppDelegate::shared()->networkDidReceiveMessage33(n); });
        if (!ScreenRegistry::knows(QStringLiteral("AuthentiController")))
            ScreenRegistry::registerScreen(QStringLiteral("AuthentiController"), [] { return new IdentityStandIn(); });
    }

    void TearDown() override
    {
        nc().removeObserver(&m_inApp);
        // Requests still under way are answered before the doubles go.
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 2000);
        if (window) window->setRootViewController(nullptr);
        processEvents();
        Application::shared().setApplicationState(Application::Active);
        kit().reset();
        ApiFixture::TearDown();
        AppDelegate::shared()->resetToLaunchValues();
    }

    // A new tab bar as the window's root, as a sign-in makes it; `selected` >= 0 picks a tab.
    TabBarController* newTabBar(int selected = -1)
    {
        const size_t before = badgeRequests();
        const int replies = nc().countPosted(QStringLiteral("ActivityCount"));
        auto* tab = new TabBarController();
        window->setRootViewController(tab);
        if (selected >= 0) tab->setSelectedIndex(selected);
        // The tab bar's own first badge reply is in before a test counts requests.
        waitFor([&] { return badgeRequests() > before && nc().countPosted(QStringLiteral("ActivityCount")) > replies; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents(2);
        nc().clearHistory();
        return tab;
    }

    void inApp(const QVariantMap& remote) { kit().deliverInApp(alertOf(remote), extrasOf(remote)); }

    // The tab bar's badge loads: the messages tab, once on view, loads its own counts
    // from the same path; those are left out once they have been answered.
    size_t badgeRequests() const
    {
        waitFor([] { return MessageViewController::countsRequestsDone() == MessageViewController::countsRequestsSent(); }, 5000);
        return primary.requestsTo(kBadgePath).size() - size_t(MessageViewController::countsRequestsDone() - m_messagesCounts);
    }
    int m_messagesCounts = MessageViewController::countsRequestsDone();
    size_t registrations() const { return primary.requestsTo(kRegisterPath).size(); }

    // The in-app push banner now on the window.
    QWidget* banner() const
    {
        QWidget* last = nullptr;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("showview")))
            if (w->parent()) last = w;
        return last;
    }
    QPushButton* bannerButton() const
    {
        QWidget* b = banner();
        return b ? b->findChild<QPushButton*>(QStringLiteral("pushTapButton")) : nullptr;
    }

    // The loads of the screen on view end, and a HUD they showed goes on the clock, as
    // it has before a member taps anything.
    void letLoadsEnd()
    {
        const auto hudUp = [&] {
            for (HUDView* hud : HUDView::allIn(window.get()))
                if (hud->isVisible()) return true;
            return false;
        };
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 5000);
        processEvents(2);
        for (int i = 0; i < 500 && hudUp(); ++i) {
            clock.advance(HUDView::kFrameMs);
            processEvents(1);
        }
        ASSERT_FALSE(hudUp()) << "a HUD still covers the window";
    }

    // The banner slides down from above the window's top edge on the scheduler's clock,
    // and a HUD that a load it set off showed may lie over it for a moment: the clock
    // moves on until the banner is in place with nothing over it, as the member sees it,
    // then the tap goes to the window at the button's point.
    void tapBanner()
    {
        QPointer<QWidget> shown(banner());
        ASSERT_FALSE(shown.isNull());
        const auto tappable = [&] {
            QPushButton* button = shown ? shown->findChild<QPushButton*>(QStringLiteral("pushTapButton")) : nullptr;
            return button && shown->y() == 0 && rwa::test::widgetUnder(button) == button;
        };
        for (int i = 0; i < 300 && shown && !tappable(); ++i) {
            clock.advance(Animation::kFrameMs);
            processEvents(1);
        }
        ASSERT_FALSE(shown.isNull()) << "the banner went before the member could tap it";
        ASSERT_TRUE(tappable()) << "the banner is in place and on top where the member taps";
        rwa::test::userClick(shown->findChild<QPushButton*>(QStringLiteral("pushTapButton")));
    }

    QList<Alert*> shownDialogs() const
    {
        QList<Alert*> out;
        for (Alert* a : window->findChildren<Alert*>())
            if (a->isVisible() && !a->titleText().isEmpty()) out << a;
        return out;
    }

    ViewController* topOf(int tabIndex, TabBarController* tab) const
    {
        NavigationController* nav = tab->formNav(tabIndex);
        return nav ? nav->topViewController() : nullptr;
    }

    QObject m_inApp;
};

} // namespace

// ---- device registration --------------------------------------------------------------

TEST_F(PushRoutingTest, RegistrationCarriesTheDeviceFields)
{
    kit().simulateDeviceToken(QByteArray::fromHex("0a1b2c3d4e5f"));
    kit().simulateRegistrationId(QStringLiteral("reg-19-chars-000001"));
    app().loadView11();
    ASSERT_TRUE(waitFor([&] { return registrations() == 1; }));
    const auto r = primary.requestsTo(kRegisterPath)[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.param("memberID"), "1001");
    EXPECT_EQ(r.param("token"), "0a1b2c3d4e5f");
    EXPECT_EQ(r.param("registrationID"), "reg-19-chars-000001");
    EXPECT_EQ(r.param("appID"), PushRouting::appIdentifier().toStdString());
    EXPECT_FALSE(r.param("deviceType").empty());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("JPushID")), QStringLiteral("reg-19-chars-000001"));
    EXPECT_EQ(state().deviceToken11, QByteArray::fromHex("0a1b2c3d4e5f"));
    EXPECT_EQ(kit().deviceToken(), QByteArray::fromHex("0a1b2c3d4e5f"));
    EXPECT_FALSE(PushRouting::shared().registrationPending());
}

TEST_F(PushRoutingTest, ALateDeviceTokenIsWaitedForOnceButALateRegistrationIdIsNot)
{
    // The id known at sign-in: the registration waits for the token and goes out once.
    kit().simulateRegistrationId(QStringLiteral("reg-a"));
    state().deviceToken11.clear();
    app().loadView11();
    EXPECT_TRUE(PushRouting::shared().registrationPending());
    processEvents();
    EXPECT_EQ(registrations(), 0u);
    const QByteArray token = QByteArray::fromHex("beef01");
    kit().simulateDeviceToken(token);
    ASSERT_TRUE(waitFor([&] { return registrations() == 1; }));
    kit().simulateDeviceToken(token); // a second hand-over does not register again
    processEvents();
    EXPECT_EQ(registrations(), 1u);
    EXPECT_FALSE(PushRouting::shared().registrationPending());
    const auto first = primary.requestsTo(kRegisterPath)[0];
    EXPECT_EQ(first.param("token"), "beef01");
    EXPECT_EQ(first.param("registrationID"), "reg-a");

    // No id at sign-in: the registration stops there, whatever comes later; the next
    // interactive sign-in registers again.
    struct Case {
        const char* name;
        std::optional<QString> idAtSignIn; // nullopt: the kit has none
        bool tokenAtSignIn;
    };
    const Case cases[] = {
        {"no id, token known", std::nullopt, true},
        {"no id, no token", std::nullopt, false},
        {"empty id, token known", QString(QLatin1String("")), true},
        {"empty id, no token", QString(QLatin1String("")), false},
    };
    size_t sent = registrations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit().reset();
        kit().withholdRegistration(true);
        state().deviceToken11.clear();
        if (c.idAtSignIn) kit().simulateRegistrationId(*c.idAtSignIn);
        if (c.tokenAtSignIn) kit().simulateDeviceToken(QByteArray::fromHex("c0ffee"));

        app().loadView11();
        EXPECT_FALSE(PushRouting::shared().registrationPending());
        kit().simulateRegistrationId(QStringLiteral("reg-late"));
        kit().simulateDeviceToken(QByteArray::fromHex("c0ffee"));
        processEvents();
        EXPECT_EQ(registrations(), sent) << "a registration went out after the sign-in";

        app().loadView11();
        ++sent;
        ASSERT_TRUE(waitFor([&] { return registrations() == sent; }));
        const auto r = primary.requestsTo(kRegisterPath).back();
        EXPECT_EQ(r.param("registrationID"), "reg-late");
        EXPECT_EQ(r.param("token"), "c0ffee");
    }
}

TEST_F(PushRoutingTest, NoRegistrationWithoutTokenNorAfterTheMemberLeft)
{
    kit().simulateRegistrationId(QStringLiteral("reg-b"));
    app().loadView11();
    // Signed out before the token came: the waiting registration is dropped.
    defaults().removeObjectForKey(QStringLiteral("MemberID"));
    kit().simulateDeviceToken(QByteArray::fromHex("c0ffee"));
    EXPECT_FALSE(PushRouting::shared().registrationPending());

    // The next sign-in registers, with the token it now has.
    defaults().setObject(QStringLiteral("MemberID"), QStringLiteral("2002"));
    app().loadView11();
    ASSERT_TRUE(waitFor([&] { return registrations() >= 1; }));
    processEvents();
    ASSERT_EQ(registrations(), 1u);
    const auto r = primary.requestsTo(kRegisterPath)[0];
    EXPECT_EQ(r.param("memberID"), "2002");
    EXPECT_EQ(r.param("token"), "c0ffee");
    EXPECT_NE(r.param("token"), "(null)");
}

// ---- remote channel entry -------------------------------------------------------------

TEST_F(PushRoutingTest, RemoteEntryRoutesByApplicationState)
{
    TabBarController* tab = newTabBar();
    // Active: road B (banner, no tab change).
    size_t before = badgeRequests();
    kit().deliverRemote(remotePush(PushTypeMessages13), Delivery::Foreground);
    EXPECT_EQ(tab->selectedIndex(), TabProposals);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(state().stateBackground, 0);
    EXPECT_EQ(tab->extras.value(QStringLiteral("content")).toString(), QStringLiteral("通知 13"));
    ASSERT_TRUE(waitFor([&] { return badgeRequests() == before + 1; }));

    // Opened from outside: road A.
    kit().deliverRemote(remotePush(PushTypeMessages13), Delivery::OpenedFromOutside);
    EXPECT_EQ(tab->selectedIndex(), TabMessages);
    EXPECT_EQ(state().stateBackground, 1);
    EXPECT_EQ(state().pushNumber, PushTypeMessages13);
    ASSERT_TRUE(waitFor([&] { return badgeRequests() == before + 2; }));

    // In the background: nothing but the hand-over to the kit.
    tab->setSelectedIndex(TabProposals);
    nc().clearHistory();
    kit().deliverRemote(remotePush(PushTypeArrangement1), Delivery::Background);
    EXPECT_EQ(tab->selectedIndex(), TabProposals);
    EXPECT_TRUE(postedRouting().empty());
    EXPECT_EQ(kit().handledRemoteNotifications().size(), 3);

    // The completion hears of new data.
    BackgroundFetchResult result = BackgroundFetchResult::Failed;
    app().didReceiveRemoteNotification(remotePush(0), [&](BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(result, BackgroundFetchResult::NewData);
}

// ---- notice routing by road -----------------------------------------------------------

TEST_F(PushRoutingTest, RoadAOpenedPushesGoToTheirTab)
{
    struct Case {
        qint64 type;
        int startTab;
        int tab;
        std::set<QString> posts;
    };
    const std::vector<Case> cases = {
        {1, TabMine, TabArrangement, names({"networkViewcontroller"})},
        {2, TabMine, TabArrangement, names({"networkViewcontroller"})},
        {6, TabMine, TabArrangement, names({"networkViewcontroller"})},
        {10, TabMine, TabArrangement, names({"networkViewcontroller"})},
        {18, TabMine, TabArrangement, names({"networkViewcontroller"})},
        {3, TabMine, TabConfirmed, names({"buyfresh"})},
        {7, TabMine, TabProposals, {}},
        {9, TabMine, TabProposals, {}},
        {8, TabArrangement, TabArrangement, names({"passCallView"})},
        {12, TabProposals, TabMine, names({"activitiControll"})},
        {13, TabProposals, TabMessages, {}},
        {15, TabProposals, TabMessages, {}},
        {17, TabProposals, TabMessages, names({"messageViewcontroller"})},
        {0, TabArrangement, TabArrangement, {}},
        {99, TabArrangement, TabArrangement, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TabBarController* tab = newTabBar(c.startTab);
        const size_t before = badgeRequests();
        // A sheet the member left up goes: it would act on a screen no longer on view.
        QPointer<ActionSheet> sheet = new ActionSheet(QStringLiteral("邀请方式"), QStringLiteral("取消"),
                                                      QStringLiteral("我来邀请"), {}, [](ActionSheet&, int) {});
        sheet->showInView(window.get(), false);
        ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
        kit().deliverRemote(remotePush(c.type), Delivery::OpenedFromOutside);
        EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
        EXPECT_EQ(tab->selectedIndex(), c.tab);
        EXPECT_EQ(postedRouting(), c.posts);
        EXPECT_EQ(state().pushNumber, c.type);
        EXPECT_EQ(banner(), nullptr);
        ASSERT_TRUE(waitFor([&] { return badgeRequests() == before + 1; })) << "the badge counts reload";
        if (c.type == 12) {
            // The "我的" tab opens the activities list, which takes the flag down.
            auto* mine = qobject_cast<NavigationController*>(tab->selectedViewController());
            ASSERT_TRUE(mine);
            EXPECT_TRUE(
                waitFor([&] { return mine->topViewController()->className() == QStringLiteral("ActivityViewController"); }));
            EXPECT_FALSE(state().activitiChange);
        }
    }
}

TEST_F(PushRoutingTest, RoadBBannerAndRoadCTap)
{
    struct Case {
        qint64 type;
        std::set<QString> whileActive; // road B
        int tapTab;                    // road C
        std::set<QString> onTap;
    };
    const std::vector<Case> cases = {
        {1, {}, TabArrangement, names({"networkViewcontroller"})},
        {3, names({"buyfresh"}), TabConfirmed, {}},
        {7, {}, TabProposals, {}},
        {8, names({"passCallView"}), TabMessages, {}},
        {12, {}, TabMine, names({"activitiControll"})},
        {13, {}, TabMessages, {}},
        {15, {}, TabMessages, {}},
        {17, {}, TabMessages, {}},
        {19, {}, TabMine, {}},
        {0, {}, TabMine, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The date tabs forget the routed type when they go off screen: start elsewhere.
        // A type that selects no tab (0) stays where it starts.
        const int start = c.type == 0 ? c.tapTab : c.tapTab == TabMine ? TabMessages : TabMine;
        TabBarController* tab = newTabBar(start);
        ASSERT_NO_FATAL_FAILURE(letLoadsEnd());
        // A dialog is up when the push comes; its banner shows over it.
        auto* dialog = new Alert(QStringLiteral("提示"), QStringLiteral("x"), nullptr, QStringLiteral("确定"), {});
        dialog->show();
        processEvents();
        ASSERT_EQ(shownDialogs().size(), 1);

        const size_t before = badgeRequests();
        state().pushNumber = 88;
        const QVariantMap push = remotePush(c.type, PushMessageNotice, {{QStringLiteral("MainPhoto"), QStringLiteral("/m.jpg")}});
        kit().deliverRemote(push, Delivery::Foreground);
        EXPECT_EQ(tab->selectedIndex(), start);
        EXPECT_EQ(postedRouting(), c.whileActive);
        EXPECT_EQ(state().pushNumber, 88) << "road B leaves the last routed type";
        ASSERT_TRUE(waitFor([&] { return badgeRequests() == before + 1; }));
        QPushButton* button = bannerButton();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(tab->view1, nullptr);
        EXPECT_EQ(tab->view1->showview(), banner());

        // The dialog that is up goes when the banner opens the push.
        ASSERT_EQ(shownDialogs().size(), 1);
        nc().clearHistory();
        QPointer<QPushButton> tapped(button);
        ASSERT_NO_FATAL_FAILURE(tapBanner());
        ASSERT_FALSE(tapped.isNull());
        EXPECT_FALSE(tapped->isEnabled());
        EXPECT_EQ(nc().countPosted(QStringLiteral("hideViewtabar")), 1);
        EXPECT_TRUE(shownDialogs().isEmpty());
        EXPECT_EQ(tab->selectedIndex(), c.tapTab);
        EXPECT_EQ(postedRouting(), c.onTap);
        EXPECT_EQ(state().pushNumber, c.type);
        processEvents();
        EXPECT_EQ(badgeRequests(), before + 1) << "a banner tap does not reload the badges";
    }
}

TEST_F(PushRoutingTest, ForcedLogOutPushOnTheRemoteChannelDoesNothing)
{
    TabBarController* tab = newTabBar(TabArrangement);
    const size_t before = badgeRequests();
    for (Delivery d : {Delivery::Foreground, Delivery::OpenedFromOutside}) {
        kit().deliverRemote(remotePush(PushTypeSignedInElsewhere), d);
        EXPECT_EQ(banner(), nullptr);
        EXPECT_EQ(tab->selectedIndex(), TabArrangement);
    }
    processEvents();
    EXPECT_TRUE(postedRouting().empty());
    EXPECT_EQ(badgeRequests(), before);
    EXPECT_EQ(defaults().formattedForKey(QStringLiteral("MemberID")), QStringLiteral("1001"));
    EXPECT_EQ(kit().handledRemoteNotifications().size(), 2);
}

TEST_F(PushRoutingTest, RoadDInAppMessagesPostOnly)
{
    struct Case {
        qint64 type;
        qint64 screenCode;
        std::set<QString> posts;
    };
    const std::vector<Case> cases = {
        {13, 0, names({"passCallView"})},
        {19, 0, names({"passCallView"})},
        {14, 0, names({"passCallView"})},
        {14, ScreenCodeIdentityVerification, names({"usercheck", "passCallView"})},
        {17, 0, names({"messageViewcontroller"})},
        {1, 0, {}},
        {3, 0, {}},
        {8, 0, {}},
        {12, 0, {}},
        {4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TabBarController* tab = newTabBar(TabArrangement);
        state().liaotianBool = false;
        state().AFNetWorkNumber = c.screenCode;
        const size_t before = badgeRequests();
        const QVariantMap push = remotePush(c.type);
        inApp(push);
        EXPECT_EQ(postedRouting(), c.posts);
        EXPECT_EQ(tab->selectedIndex(), TabArrangement);
        EXPECT_EQ(state().extras.value(QStringLiteral("content")).toString(), alertOf(push));
        EXPECT_EQ(state().extras.value(QStringLiteral("PushType")).toLongLong(), c.type);
        processEvents();
        EXPECT_EQ(badgeRequests(), before);
    }
}

TEST_F(PushRoutingTest, MessageListPushesToggle)
{
    newTabBar();
    // Every second type-17 push reloads the list, whichever channel brings it.
    inApp(remotePush(PushTypeMessageList));
    EXPECT_TRUE(state().liaotianBool);
    kit().deliverRemote(remotePush(PushTypeMessageList), Delivery::OpenedFromOutside);
    EXPECT_FALSE(state().liaotianBool);
    EXPECT_EQ(nc().countPosted(QStringLiteral("messageViewcontroller")), 1);
    inApp(remotePush(PushTypeMessageList));
    EXPECT_EQ(nc().countPosted(QStringLiteral("messageViewcontroller")), 2);
}

// ---- dates and the guards -------------------------------------------------------------

TEST_F(PushRoutingTest, DatePushesOpenOneDetailWithinEightSeconds)
{
    TabBarController* tab = newTabBar(TabProposals);
    kit().deliverRemote(remotePush(4, PushMessageNotice, {{QStringLiteral("DatingNo"), 1234}}), Delivery::OpenedFromOutside);
    EXPECT_EQ(tab->selectedIndex(), TabConfirmed);
    EXPECT_TRUE(tab->isGodata);
    clock.advance(NavigationController::kTransitionMs + 50);
    auto* detail = qobject_cast<DeterDetailViewController*>(topOf(TabConfirmed, tab));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->DeterModel().DatingNo(), QStringLiteral("1234"));
    EXPECT_EQ(state().datingNoNumber, 1234);
    EXPECT_EQ(state().AFNetWorkNumber, ScreenCodeDateDetail);

    // Within 8 s: another date push and a "我的" push do nothing (they share the guard).
    clock.advance(3000);
    kit().deliverRemote(remotePush(5, PushMessageNotice, {{QStringLiteral("DatingNo"), "99"}}), Delivery::OpenedFromOutside);
    clock.advance(2000);
    kit().deliverRemote(remotePush(PushTypeMine), Delivery::OpenedFromOutside);
    EXPECT_EQ(state().datingNoNumber, 1234);
    EXPECT_EQ(tab->selectedIndex(), TabConfirmed);
    EXPECT_EQ(state().nav3->viewControllers().size(), 2);

    clock.advance(3100);
    EXPECT_FALSE(tab->isGodata) << "cleared 8 s after the first";
    // A date detail on view: a new date push opens nothing.
    kit().deliverRemote(remotePush(5, PushMessageNotice, {{QStringLiteral("DatingNo"), "99"}}), Delivery::OpenedFromOutside);
    clock.advance(NavigationController::kTransitionMs + 50);
    EXPECT_EQ(state().datingNoNumber, 99);
    EXPECT_EQ(state().nav3->viewControllers().size(), 2);
}

TEST_F(PushRoutingTest, DatePushOnTheConfirmedTabStaysThere)
{
    TabBarController* tab = newTabBar(TabConfirmed);
    ASSERT_EQ(state().AFNetWorkNumber, TabConfirmed);
    nc().clearHistory();
    kit().deliverRemote(remotePush(5, PushMessageNotice, {{QStringLiteral("DatingNo"), "42"}}), Delivery::OpenedFromOutside);
    clock.advance(NavigationController::kTransitionMs + 50);
    EXPECT_EQ(tab->selectedIndex(), TabConfirmed);
    auto* detail = qobject_cast<DeterDetailViewController*>(topOf(TabConfirmed, tab));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->DeterModel().DatingNo(), QStringLiteral("42"));

    // The banner road opens it too, unless a detail is on view.
    state().nav3->popToRootViewControllerAnimated(false);
    tab->setSelectedIndex(TabProposals);
    kit().deliverRemote(remotePush(4, PushMessageNotice, {{QStringLiteral("DatingNo"), "43"}}), Delivery::Foreground);
    ASSERT_NE(bannerButton(), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapBanner());
    clock.advance(NavigationController::kTransitionMs + 50);
    auto* fromBanner = qobject_cast<DeterDetailViewController*>(topOf(TabProposals, tab));
    ASSERT_NE(fromBanner, nullptr) << "opened on the selected tab";
    EXPECT_EQ(fromBanner->DeterModel().DatingNo(), QStringLiteral("43"));
    kit().deliverRemote(remotePush(4, PushMessageNotice, {{QStringLiteral("DatingNo"), "44"}}), Delivery::Foreground);
    ASSERT_NO_FATAL_FAILURE(tapBanner());
    clock.advance(NavigationController::kTransitionMs + 50);
    EXPECT_EQ(state().nav1->viewControllers().size(), 2);
}

TEST_F(PushRoutingTest, MinePushPopsToRootWithFiveSecondGuard)
{
    TabBarController* tab = newTabBar(TabArrangement);
    state().nav2->pushViewController(new LookFilesViewController(), false);
    kit().deliverRemote(remotePush(PushTypeMine), Delivery::OpenedFromOutside);
    EXPECT_EQ(state().nav2->viewControllers().size(), 1) << "the stack that was on view back to its root";
    EXPECT_EQ(tab->selectedIndex(), TabMine);

    tab->setSelectedIndex(TabProposals);
    clock.advance(4000);
    kit().deliverRemote(remotePush(PushTypeMine), Delivery::OpenedFromOutside);
    EXPECT_EQ(tab->selectedIndex(), TabProposals) << "guarded";
    EXPECT_TRUE(tab->isGodata);
    clock.advance(1100);
    EXPECT_FALSE(tab->isGodata) << "cleared 5 s after the first push";
    kit().deliverRemote(remotePush(PushTypeMine), Delivery::OpenedFromOutside);
    EXPECT_EQ(tab->selectedIndex(), TabMine);
}

TEST_F(PushRoutingTest, FollowUpIsPresentedOnceWhenBothChannelsCarryIt)
{
    for (bool remoteFirst : {true, false}) {
        SCOPED_TRACE(remoteFirst ? "remote first" : "in-app first");
        TabBarController* tab = newTabBar();
        state().safetyBool = false;
        const QVariantMap push = remotePush(PushTypeDateFollowUp, PushMessageNotice, {{QStringLiteral("DatingNo"), "55"}});
        if (remoteFirst) {
            kit().deliverRemote(push, Delivery::Foreground);
            inApp(push);
        } else {
            inApp(push);
            kit().deliverRemote(push, Delivery::Foreground);
        }
        auto* stack = qobject_cast<ATNavigationController*>(tab->presentedViewController());
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->presentedViewController(), nullptr) << "presented once";
        auto* followUp = qobject_cast<MemberViewController*>(stack->viewControllers().value(0));
        ASSERT_NE(followUp, nullptr);
        EXPECT_EQ(followUp->DatingNo(), QStringLiteral("55"));
        EXPECT_FALSE(state().safetyBool);
        EXPECT_EQ(nc().countPosted(QStringLiteral("safetyHome")), remoteFirst ? 0 : 1);
    }
}

// A follow-up or date push that names no date opens nothing; the tab a date push selects
// is still selected.
TEST_F(PushRoutingTest, DatePushesNamingNoDateOpenNothing)
{
    const QVariant bad[] = {QVariant(), QStringLiteral("abc"), -1, 0, QVariantMap{{QStringLiteral("a"), 1}}, QString()};
    for (const QVariant& no : bad) {
        SCOPED_TRACE(no.isValid() ? no.toString().toStdString() + " of type " + no.typeName() : std::string("missing"));
        TabBarController* tab = newTabBar(TabProposals);
        state().safetyBool = false;
        QVariantMap extra;
        if (no.isValid()) extra.insert(QStringLiteral("DatingNo"), no);
        kit().deliverRemote(remotePush(PushTypeDateFollowUp, PushMessageNotice, extra), Delivery::Foreground);
        EXPECT_EQ(tab->presentedViewController(), nullptr) << "a follow-up for no date";

        kit().deliverRemote(remotePush(4, PushMessageNotice, extra), Delivery::OpenedFromOutside);
        clock.advance(NavigationController::kTransitionMs + 50);
        EXPECT_EQ(tab->selectedIndex(), TabConfirmed);
        EXPECT_EQ(qobject_cast<DeterDetailViewController*>(topOf(TabConfirmed, tab)), nullptr) << "a detail of no date";
        clock.advance(10000);
    }
}

TEST_F(PushRoutingTest, FollowUpGuardsClearAfterTenSecondsAndInTheBackground)
{
    TabBarController* tab = newTabBar();
    const QVariantMap push = remotePush(PushTypeDateFollowUp, PushMessageNotice, {{QStringLiteral("DatingNo"), 8}});
    inApp(push);
    ASSERT_NE(tab->presentedViewController(), nullptr);
    EXPECT_TRUE(state().safetyBool);
    clock.advance(9900);
    EXPECT_TRUE(state().safetyBool);
    clock.advance(200);
    EXPECT_FALSE(state().safetyBool);

    // Not while a push was last opened from outside.
    state().stateBackground = 1;
    nc().clearHistory();
    inApp(push);
    EXPECT_EQ(nc().countPosted(QStringLiteral("safetyHome")), 0);
    EXPECT_FALSE(state().safetyBool);

    // Road A: presented, then the next one only clears the guard.
    TabBarController* fresh = newTabBar();
    kit().deliverRemote(push, Delivery::OpenedFromOutside);
    auto* first = fresh->presentedViewController();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(state().safetyBool);
    kit().deliverRemote(push, Delivery::OpenedFromOutside);
    EXPECT_FALSE(state().safetyBool);
    EXPECT_EQ(first->presentedViewController(), nullptr);
}

TEST_F(PushRoutingTest, IdentityResultOpensTheIdentityScreenAndRefreshesTheState)
{
    primary.on("GET", kBadgePath, Reply::json(R"([{"validateStatus":1,"ActivityCount":0}])"));
    TabBarController* tab = newTabBar(TabMessages);
    state().dic = {{QStringLiteral("validateSatus"), 0}};
    kit().deliverRemote(remotePush(PushTypeIdentityResult), Delivery::OpenedFromOutside);
    ViewController* top = topOf(TabMessages, tab);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(ScreenRegistry::knows(QStringLiteral("AuthentiController")));
    EXPECT_NE(top, state().nav4->viewControllers().first()) << "the identity screen is pushed";
    EXPECT_TRUE(tab->isValistaus);
    ASSERT_TRUE(waitFor([&] { return state().dic.value(QStringLiteral("validateSatus")) == QStringLiteral("1"); }));

    // While the identity screen is on view it is only told to reload.
    state().AFNetWorkNumber = ScreenCodeIdentityVerification;
    const int depth = state().nav4->viewControllers().size();
    nc().clearHistory();
    kit().deliverRemote(remotePush(PushTypeIdentityResult), Delivery::OpenedFromOutside);
    EXPECT_EQ(postedRouting(), names({"usercheck"}));
    EXPECT_EQ(state().nav4->viewControllers().size(), depth);

    // Another push takes the identity refresh of the badge replies away.
    kit().deliverRemote(remotePush(PushTypeProposals7), Delivery::Foreground);
    EXPECT_FALSE(tab->isValistaus);
}

// ---- chat pushes ----------------------------------------------------------------------

TEST_F(PushRoutingTest, LaunchByChatPushOpensTheChatOnTheMessagesTab)
{
    state().launchOptionsDic = chatPush(77, QStringLiteral("hi"));
    state().stateBackground = 2;
    TabBarController* tab = newTabBar();
    EXPECT_EQ(tab->selectedIndex(), TabMessages);
    auto* chat = qobject_cast<ChattingViewController*>(topOf(TabMessages, tab));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->number, 77);
    EXPECT_EQ(state().sendPushMemberNumber, 77);
    EXPECT_EQ(state().pushNumber, 88);
    EXPECT_TRUE(PushRouting::shared().launchPushRouted());
}

TEST_F(PushRoutingTest, LaunchPushIsRoutedOnceInARun)
{
    state().launchOptionsDic = remotePush(PushTypeArrangementPaid);
    state().stateBackground = 2;
    nc().clearHistory();
    auto* first = new TabBarController();
    window->setRootViewController(first);
    processEvents(2);
    EXPECT_EQ(first->selectedIndex(), TabConfirmed);
    EXPECT_EQ(nc().countPosted(QStringLiteral("buyfresh")), 1);

    // Log-out and a new sign-in in the same run: a new tab bar, the launch push stays put.
    auto* second = new TabBarController();
    window->setRootViewController(second);
    processEvents(2);
    EXPECT_EQ(second->selectedIndex(), TabProposals);
    EXPECT_EQ(nc().countPosted(QStringLiteral("buyfresh")), 1);
    EXPECT_FALSE(state().launchOptionsDic.isEmpty()) << "the launch options themselves stay";

    // A new run routes its own launch push again.
    app().resetToLaunchValues();
    state().launchOptionsDic = remotePush(PushTypeArrangementPaid);
    auto* third = new TabBarController();
    window->setRootViewController(third);
    processEvents(2);
    EXPECT_EQ(third->selectedIndex(), TabConfirmed);
}

TEST_F(PushRoutingTest, OpenedChatPushByWhatIsOnScreen)
{
    // Nothing of the messages on view: the chat opens on the selected tab.
    TabBarController* tab = newTabBar(TabArrangement);
    kit().deliverRemote(chatPush(77, QStringLiteral("a")), Delivery::OpenedFromOutside);
    auto* chat = qobject_cast<ChattingViewController*>(topOf(TabArrangement, tab));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->number, 77);
    EXPECT_TRUE(state().choozeBool);
    EXPECT_EQ(nc().countPosted(QStringLiteral("messageViewcontroller")), 1);
    ASSERT_TRUE(state().notiChatBool);

    // The chat with the sender open: it reloads, nothing new opens.
    nc().clearHistory();
    kit().deliverRemote(chatPush(77, QStringLiteral("b")), Delivery::OpenedFromOutside);
    EXPECT_EQ(nc().countPosted(QStringLiteral("notiChatMessage2")), 1);
    EXPECT_EQ(state().nav2->viewControllers().size(), 2);

    // A profile opened from that chat: it reloads the chat and goes back to it.
    state().nav2->pushViewController(new LookFilesViewController(), false);
    state().notiLookBool = true;
    nc().clearHistory();
    kit().deliverRemote(chatPush(77, QStringLiteral("c")), Delivery::OpenedFromOutside);
    EXPECT_EQ(nc().countPosted(QStringLiteral("notiChatMessage2")), 1);
    EXPECT_EQ(topOf(TabArrangement, tab), chat);
    EXPECT_FALSE(state().notiLookBool);

    // The messages tab on view: the chat opens there.
    tab->setSelectedIndex(TabMessages);
    ASSERT_TRUE(state().notiMessBool);
    kit().deliverRemote(chatPush(88, QStringLiteral("d")), Delivery::OpenedFromOutside);
    auto* other = qobject_cast<ChattingViewController*>(topOf(TabMessages, tab));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->number, 88);
}

TEST_F(PushRoutingTest, ChatMessageOnBothChannelsIsAppendedOnce)
{
    for (bool remoteFirst : {true, false}) {
        SCOPED_TRACE(remoteFirst ? "remote first" : "in-app first");
        TabBarController* tab = newTabBar(TabMessages);
        state().sendPushMemberNumber = 77;
        tab->goChaingControler();
        auto* chat = qobject_cast<ChattingViewController*>(topOf(TabMessages, tab));
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(state().notiChatBool);
        ASSERT_FALSE(state().notiMessBool);

        const QVariantMap push = chatPush(77, QStringLiteral("你好"));
        if (remoteFirst) {
            kit().deliverRemote(push, Delivery::Foreground);
            inApp(push);
        } else {
            inApp(push);
            kit().deliverRemote(push, Delivery::Foreground);
        }
        EXPECT_EQ(chat->receivedMessages(), QStringList{QStringLiteral("你好")});
        EXPECT_FALSE(state().zidingyiBool);
        EXPECT_EQ(banner(), nullptr) << "no banner over the open chat";

        // A message of another sender is not appended.
        inApp(chatPush(12, QStringLiteral("x")));
        kit().deliverRemote(chatPush(12, QStringLiteral("x")), Delivery::Foreground);
        EXPECT_EQ(chat->receivedMessages().size(), 1);
        state().choozeBool = false;
        state().zidingyiBool = false;
    }
}

TEST_F(PushRoutingTest, ChatPushWhileActiveShowsTheBannerWhoseTapOpensTheChat)
{
    TabBarController* tab = newTabBar(TabProposals);
    state().sendPushMemberNumber = 5;
    kit().deliverRemote(chatPush(66, QStringLiteral("hey")), Delivery::Foreground);
    ASSERT_NE(bannerButton(), nullptr);
    EXPECT_EQ(state().sendPushMemberNumber, 5) << "road B leaves the sender";
    EXPECT_EQ(topOf(TabProposals, tab), state().nav1->viewControllers().first());

    ASSERT_NO_FATAL_FAILURE(tapBanner());
    auto* chat = qobject_cast<ChattingViewController*>(topOf(TabProposals, tab));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->number, 66);
    EXPECT_EQ(state().sendPushMemberNumber, 66);

    // The in-app copy of a push the remote road routed is dropped once.
    ASSERT_TRUE(state().choozeBool);
    nc().clearHistory();
    inApp(chatPush(66, QStringLiteral("hey")));
    EXPECT_FALSE(state().choozeBool);
    EXPECT_TRUE(postedRouting().empty());

    // Not in the foreground since a push was opened from outside: the in-app channel leaves chats alone.
    state().stateBackground = 1;
    inApp(chatPush(66, QStringLiteral("later")));
    EXPECT_FALSE(state().zidingyiBool);
    EXPECT_TRUE(chat->receivedMessages().isEmpty());
}

// ---- forced log-out -------------------------------------------------------------------

TEST_F(PushRoutingTest, SignedInElsewhereShowsTheOfflineAlertOnce)
{
    newTabBar();
    const QVariantMap push = remotePush(PushTypeSignedInElsewhere);
    inApp(push);
    processEvents();
    EXPECT_EQ(defaults().formattedForKey(QStringLiteral("MemberID")), QStringLiteral("(null)"));
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("rwaToken")));
    EXPECT_FALSE(defaults().hasKey(QStringLiteral("user")));
    EXPECT_EQ(nc().countPosted(QStringLiteral("pushtypetabcontroll")), 1);
    const QVariantMap info = [] {
        for (const auto& n : nc().history())
            if (n.name == QLatin1String("pushtypetabcontroll")) return n.userInfo;
        return QVariantMap();
    }();
    EXPECT_EQ(info.value(QStringLiteral("content")).toString(), alertOf(push));
    EXPECT_EQ(info.value(QStringLiteral("extras")).toMap(), extrasOf(push));

    QList<Alert*> dialogs = shownDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    Alert* alert = dialogs.first();
    EXPECT_EQ(alert->titleText(), QStringLiteral("下线通知"));
    EXPECT_EQ(alert->messageText().value_or(QString()), QStringLiteral("您的帐号在另一个设备上登录，您被迫下线。"));
    EXPECT_EQ(alert->argsArray(), QStringList{QStringLiteral("确认")});
    EXPECT_EQ(alert->contentAlignment(), 1);
    EXPECT_TRUE(state().changebtn);

    // Again within 8 s: nothing more shows.
    clock.advance(3000);
    inApp(push);
    processEvents();
    EXPECT_EQ(shownDialogs().size(), 1);

    // The button: the session goes and the login screen is asked for.
    defaults().setObject(QStringLiteral("MemberID"), QStringLiteral("1001"));
    nc().clearHistory();
    ASSERT_EQ(alert->buttons().size(), 1);
    rwa::test::userClick(alert->buttons().first());
    processEvents();
    EXPECT_EQ(nc().countPosted(QStringLiteral("loginOut")), 1);
    EXPECT_EQ(defaults().formattedForKey(QStringLiteral("MemberID")), QStringLiteral("(null)"));
    EXPECT_TRUE(shownDialogs().isEmpty());

    // Later pushes show nothing until a sign-in takes the alert flag down.
    clock.advance(8000);
    inApp(push);
    processEvents();
    EXPECT_TRUE(shownDialogs().isEmpty());
    state().changebtn = false;
    clock.advance(8000);
    inApp(push);
    processEvents();
    EXPECT_EQ(shownDialogs().size(), 1);
}

TEST_F(PushRoutingTest, WithNoMemberSignedInPushesOpenNothingAndAskNothing)
{
    // Sent off line: the session is gone while the tabs stay under the login screen.
    TabBarController* tab = newTabBar(TabProposals);
    badgeRequests(); // the tabs' own first loads are answered
    defaults().removeObjectForKey(QStringLiteral("MemberID"));
    primary.clearRequests();
    kit().deliverRemote(remotePush(PushTypeArrangement1), Delivery::Foreground);
    kit().deliverRemote(remotePush(PushTypeMessages13), Delivery::OpenedFromOutside);
    processEvents(5);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(tab->selectedIndex(), int(TabProposals));
    EXPECT_TRUE(primary.requests().empty()) << "nothing is asked for a member who is not there";
}

TEST_F(PushRoutingTest, SignedInElsewhereAfterSuchALaunchOrWithoutTabBar)
{
    // Launched by such a push: the session was cleared at launch; the in-app copy does nothing.
    newTabBar();
    state().pushtypebool2 = true;
    inApp(remotePush(PushTypeSignedInElsewhere));
    processEvents();
    EXPECT_EQ(defaults().formattedForKey(QStringLiteral("MemberID")), QStringLiteral("1001"));
    EXPECT_EQ(nc().countPosted(QStringLiteral("pushtypetabcontroll")), 0);
    EXPECT_TRUE(shownDialogs().isEmpty());

    // No member signed in (no tab bar): only the session goes.
    state().pushtypebool2 = false;
    window->setRootViewController(new ViewController());
    processEvents();
    inApp(remotePush(PushTypeSignedInElsewhere));
    processEvents();
    EXPECT_EQ(defaults().formattedForKey(QStringLiteral("MemberID")), QStringLiteral("(null)"));
    EXPECT_EQ(nc().countPosted(QStringLiteral("pushtypetabcontroll")), 1);
    EXPECT_TRUE(shownDialogs().isEmpty());
    EXPECT_FALSE(state().changebtn);
}
