// The application delegate's start-up: the kits, the launch advertisement, the
// three roads away from it, the stored-session check, reachability, the
// background and foreground changes and the URL hand-off.
#include "app/AppDelegate.h"
#include "foundation/models/AppState.h"

#include "features/messages/RWADataBase.h"

#include "app/PushRouting.h"
#include "app/RWAGuideViewController.h"
#include "features/account/GuideViewController.h"
#include "features/common/LoginSession.h"
#include "features/account/LoginViewController.h"
#include "features/activities/ActivityParViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/ui/Alert.h"
#include "platform/kits/KitSettings.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/kits/PaymentKit.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/kits/PushKit.h"
#include "platform/core/Reachability.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/SocialKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/MadeAhead.h"
#include "platform/views/Window.h"

#include <QPalette>

namespace rwa {

namespace {
constexpr qint64 kSignedInElsewhere = 16;
constexpr double kToastDivisor = 1.21;
constexpr qint64 kToastSeconds = 3;
} // namespace

bool AppDelegate::hasStoredMember()
{
    return memberIdText() != QLatin1String("(null)");
}

void AppDelegate::setRoot(ViewController* vc)
{
    Window* w = window();
    if (!w) {
        delete vc;
        return;
    }
    w->setRootViewController(vc);
}

// ---- launch ---------------------------------------------------------------------------

bool AppDelegate::application_willFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    // The platform's calls into the delegate: life cycle and the push kit's system callbacks.
    Application& app = Application::shared();
    connect(&app, &Application::didEnterBackground, this, &AppDelegate::applicationDidEnterBackground, Qt::UniqueConnection);
    connect(&app, &Application::willEnterForeground, this, &AppDelegate::applicationWillEnterForeground, Qt::UniqueConnection);
    PushRouting::connectSystemCallbacks(this);
    PushRouting::shared().resetToLaunchValues();

    // The kits' keys, ids and secrets, read once (two settings files), and the push
    // kit's set-up with them: once the launch screen's first frame is out, which needs
    // neither, and before the launch work that may use them.
    LaunchPhase::afterFirstFrame(
        [launchOptions] {
            KitSettings::reload();
            PushKit& push = PushKit::shared();
            push.registerForRemoteNotificationTypes(PushKit::TypeBadge | PushKit::TypeSound | PushKit::TypeAlert);
            push.setupWithOption(launchOptions,
                                 KitSettings::require(KitSettings::PushAppKey, QStringLiteral("Push notifications")),
                                 KitSettings::value(KitSettings::Channel), true);
        },
        this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(this, PushKit::inAppMessageNotification());
    center.addObserver(this, PushKit::inAppMessageNotification(),
                       [this](const Notification& n) { networkDidReceiveMessage33(n); });
    return true;
}

bool AppDelegate::application_didFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    // 0. once the launch screen's first frame is out: the client (unless a request made
    // it already); the session's secrets, read once and in the background (the
    // stored-session check waits for them)
    LaunchPhase::afterFirstFrame(
        [] {
            CKHttpCommunicate& client = CKHttpCommunicate::sharedInstance();
            // The conversation cache is emptied whenever a session ends.
            RWADataBase::watchSessionEnd();
            QPointer<CKHttpCommunicate> clientAlive(&client);
            CredentialStore::shared().load(CKHttpCommunicate::sessionSecretKeys(), [clientAlive] {
                if (clientAlive) clientAlive->sessionCredentialsLoaded();
            });
        },
        this);

    // 1. image prefix
    state()->imgdomain = ServiceConfig::imageRoot();
    state()->pushtypebool2 = false;

    // 2. launch by a push
    bool launchedByPush = false;
    const QVariant remote = launchOptions.value(PushKit::launchOptionsRemoteNotificationKey());
    if (isDictionary(remote)) {
        const QVariantMap notification = remote.toMap();
        if (readInteger(notification.value(QStringLiteral("PushType"))) == kSignedInElsewhere) {
            state()->pushtypebool2 = true;
            CKHttpCommunicate::clearStoredSession();
        }
        // The tab bar routes it (once) and clears it.
        state()->launchOptionsDic = notification;
        state()->stateBackground = 2;
        launchedByPush = true;
    } else {
        state()->launchOptionsDic.clear();
    }

    // 3.
    state()->miaoyimiao = false;
    state()->onTapchange = false;
    state()->activitiChange = false;

    // 4. the launch advertisement
    auto* guide = new RWAGuideViewController();
    m_rwaguide = guide;
    setRoot(guide);

    // 5.
    state()->AFNetWorkNumber = 5;

    // 6. the advertisement's two notifications
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(this, notify::kLaunchAdTapped);
    center.removeObserver(this, notify::kLaunchAdLeft);
    center.addObserver(this, notify::kLaunchAdTapped, [this](const Notification&) { onTap1change(); });
    center.addObserver(this, notify::kLaunchAdLeft, [this](const Notification&) { onTap2change(); });

    // 7. the latest moment the roads start by themselves
    if (m_launchTimeoutTask) Scheduler::shared().cancel(m_launchTimeoutTask);
    m_launchTimeoutTask = Scheduler::shared().after(
        kLaunchGuideTimeoutMs,
        [this] {
            m_launchTimeoutTask = 0;
            launchGuideTimeout();
        },
        this);

    // 8. start values
    state()->pushNumber = 88;
    state()->datingNoNumber = 88;
    state()->xieyiBool = false;
    state()->toiuxiangBool = false;
    state()->payOnclick = false;
    state()->changebtn = false;
    state()->zeOutiaojianbool = false;
    state()->notiMessBool = false;
    state()->notiChatBool = false;
    state()->notiLookBool = false;
    if (!launchedByPush) state()->stateBackground = 0;

    // 9.
    if (Window* w = window()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::white);
        w->setPalette(p);
    }

    // 10. the kits
    PaymentKit::shared().setDebugMode(false);
    PhotoEditKit::shared().start();
    PushKit::shared().setBadge(0);
    // Those that take the kits' settings, after the settings are read (see above).
    LaunchPhase::afterFirstFrame(
        [] {
            UsageStats::shared().start(KitSettings::require(KitSettings::StatsAppKey, QStringLiteral("Usage statistics")),
                                       KitSettings::value(KitSettings::Channel), ServiceConfig::shortVersion(), false);
            SocialKit::shared().registerFromSettings();
        },
        this);

    // 11. sign-ins and log-outs
    center.removeObserver(this, notify::kSignedIn);
    center.removeObserver(this, notify::kLoggedOut);
    center.addObserver(this, notify::kSignedIn, [this](const Notification&) { loadView11(); });
    center.addObserver(this, notify::kLoggedOut, [this](const Notification&) { showWindowHome(); });
    return true;
}

// ---- leaving the advertisement --------------------------------------------------------

void AppDelegate::onTap1change()
{
    state()->onTapchange = true;
    isConnectionAvailable();
    if (hasStoredMember()) {
        state()->activitiChange = true; // the events list opens after the sign-in
        checkLogin();
    } else {
        setRoot(MadeAhead<LoginViewController>::take());
    }
}

void AppDelegate::onTap2change()
{
    state()->onTapchange = true;
    leaveAdvertisement();
}

void AppDelegate::launchGuideTimeout()
{
    // Only when the member has not left the advertisement yet; it marks nothing.
    if (state()->onTapchange) return;
    leaveAdvertisement();
}

void AppDelegate::leaveAdvertisement()
{
    isConnectionAvailable();
    if (hasStoredMember()) {
        checkLogin();
    } else if (state()->pushtypebool2) {
        setRoot(MadeAhead<LoginViewController>::take());
    } else {
        setRoot(MadeAhead<GuideViewController>::take());
    }
}

// ---- reachability ---------------------------------------------------------------------

void AppDelegate::isConnectionAvailable()
{
    Reachability& reachability = Reachability::shared();
    QPointer<AppDelegate> self(this);
    // The status arrives on the main queue, the current one first.
    reachability.setStatusChangeHandler({});
    reachability.startMonitoring();
    reachability.setStatusChangeHandler([self](Reachability::Status s) {
        if (self) self->reachabilityStatusChanged(s);
    });
    Scheduler::shared().async(
        [self] {
            if (self) self->reachabilityStatusChanged(Reachability::shared().status());
        },
        this);
}

void AppDelegate::reachabilityStatusChanged(int status)
{
    state()->AFNetWork = status == Reachability::ReachableViaWWAN || status == Reachability::ReachableViaWiFi;
    const QString name = notify::reachableOnScreen(state()->AFNetWorkNumber);
    if (!name.isEmpty()) NotificationCenter::defaultCenter().post(name);
}

// ---- stored-session check -------------------------------------------------------------

QVariantMap AppDelegate::checkLoginParameters()
{
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap params = signInDeviceFields(false); // loginMethod, JPushID when stored, AppVersion, "iOS <version>"
    QString socialType = defaults.formattedForKey(QStringLiteral("SocialType"));
    if (socialType.isEmpty()) socialType = QStringLiteral("mobile");
    params.insert(QStringLiteral("SocialType"), socialType);
    params.insert(QStringLiteral("MemberID"), defaults.formattedForKey(QStringLiteral("MemberID")));
    return params;
}

void AppDelegate::checkLogin()
{
    QPointer<AppDelegate> self(this);
    // The check carries the stored token: it goes out once the launch has read it.
    CredentialStore::shared().whenLoaded([self] {
        if (self) self->sendCheckLogin();
    });
}

void AppDelegate::sendCheckLogin()
{
    QPointer<AppDelegate> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/CheckLogin"), checkLoginParameters(), 0,
        [self](const QVariant& reply) {
            if (self) self->checkLoginSucceeded(reply);
        },
        [self](const NetworkError&) {
            if (self) self->checkLoginFailed();
        },
        nullptr);
}

void AppDelegate::checkLoginSucceeded(const QVariant& reply)
{
    if (isAbsent(reply)) return;
    if (!isDictionary(reply)) {
        // A body that was no JSON object: a refused check, with nothing to show.
        state()->activitiChange = false;
        setRoot(MadeAhead<LoginViewController>::take());
        return;
    }
    const QVariantMap dict = reply.toMap();
    if (readInteger(dict.value(QStringLiteral("Status"))) == 2) {
        // The plain session set-up: no "AppDelegate" notification, activitiChange kept.
        setupLoginSession(dict);
        return;
    }
    const QVariant message = dict.value(QStringLiteral("Message"));
    if (!isAbsent(message))
        Alert::showMessage(describe(message), Application::mainScreenSize().height() / kToastDivisor, kToastSeconds);
    state()->activitiChange = false;
    setRoot(MadeAhead<LoginViewController>::take());
}

void AppDelegate::checkLoginFailed()
{
    // The client has shown its own HUD.
    state()->activitiChange = false;
    setRoot(MadeAhead<LoginViewController>::take());
}

// ---- background and foreground --------------------------------------------------------

void AppDelegate::applicationDidEnterBackground()
{
    state()->zidingyiBool = false;
    state()->choozeBool = false;
    state()->liaotianBool = false;
    PushKit::shared().resetBadge();
    Application::shared().setApplicationIconBadgeNumber(0);
    PushKit::shared().cancelAllLocalNotifications();
}

void AppDelegate::applicationWillEnterForeground()
{
    PushKit& push = PushKit::shared();
    push.cancelAllLocalNotifications();
    state()->zidingyiBool = false;
    state()->choozeBool = false;
    state()->liaotianBool = false;
    state()->safetyBool = false;
    state()->stateBackground = 0;
    if (Application::shared().applicationIconBadgeNumber() >= 1) NotificationCenter::defaultCenter().post(notify::kReloadBadges);
    push.resetBadge();
    Application::shared().setApplicationIconBadgeNumber(0);
    push.cancelAllLocalNotifications();
}

// ---- URLs from other apps -------------------------------------------------------------

bool AppDelegate::application_openURL(const QUrl& url, const QString& sourceApplication, const QVariant& annotation)
{
    Q_UNUSED(sourceApplication);
    Q_UNUSED(annotation);
    if (SocialKit::shared().handleOpenURL(url)) return true;
    if (state()->payOnclick) {
        PaymentKit::shared().handleOpenURL(url, [](const QString& result, const PaymentError& error) {
            // A new payment screen, never shown, takes the result.
            auto* screen = new ActivityParViewController();
            screen->handleResult(result, error.toVariant(), screen);
            screen->deleteLater();
        });
    }
    return false;
}

} // namespace rwa
