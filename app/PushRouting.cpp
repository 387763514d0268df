/*
 * Registers the device for pushes and turns incoming ones into tab changes, opened screens,
 * banners or notifications. System pushes reach the delegate that fits the application's state;
 * in-app messages come through networkDidReceiveMessage33 and are routed on road D without a tab
 * bar. The type of a push selects its case in noticePushRouting, while chat messages go through
 * chatPushRouting. One push can come over both channels, so flags in the shared AppState let the
 * first arrival tell the second what has been done. A registration goes out once both the
 * registration id and the device token are there, whichever comes last.
 */
#include "app/PushRouting.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/models/AppState.h"
#include "foundation/models/PushPayload.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/PushKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QSysInfo>

namespace rwa {

namespace {

const QString kRegisterDevicePath = QStringLiteral("/Member/RegisterDevice");

void post(const QString& name, const QVariantMap& userInfo = {})
{
    NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
}

// Does nothing without a tab bar. Road D passes null, and the tab helpers here all accept that, so
// the routing below can call them without a test of its own.
void selectTab(TabBarController* tab, int index)
{
    if (tab) tab->setSelectedIndex(index);
}

// The selected tab's stack back to its first screen, not animated.
void popSelectedToRoot(TabBarController* tab)
{
    if (!tab) return;
    if (NavigationController* nav = tab->formNav(tab->selectedIndex())) nav->popToRootViewControllerAnimated(false);
}

// The selected tab's stack one screen back, not animated.
void popSelectedOne(TabBarController* tab)
{
    if (!tab) return;
    if (NavigationController* nav = tab->formNav(tab->selectedIndex())) nav->popViewControllerAnimated(false);
}

// Roads A and C store the push's sender in AppState before they call this; keep that order when
// adding a caller.
void openChat(TabBarController* tab)
{
    if (tab) tab->goChaingControler();
}

// Type 11 on roads A and B: the follow-up is presented unless the other channel has
// just done so, in which case the guard is taken down instead.
void dateFollowUp(TabBarController* tab, const PushPayload& push)
{
    // The guard pairs two arrivals: with safetyBool false the first presents and sets it, the
    // second only clears it, and a third would present again. Road D uses the same flag in
    // noticePushRouting.
    AppState* app = AppState::shared();
    if (app->safetyBool) {
        app->safetyBool = false;
        return;
    }
    if (tab) tab->presentDateFollowUp(push.datingNoText());
    app->safetyBool = true;
}

// Type 17: every second one reloads the message list.
void toggleMessageList()
{
    // Roads A and D share this flag, so when both channels bring the same push, the list is
    // reloaded by the first and left alone by the second.
    AppState* app = AppState::shared();
    if (!app->liaotianBool) {
        app->liaotianBool = true;
        post(notify::kMessagesReload);
    } else {
        app->liaotianBool = false;
    }
}

// Clears the tab bar's once-guard after `ms`, whether or not this push found it clear.
void clearGodataLater(TabBarController* tab, qint64 ms)
{
    if (!tab) return;
    // The timer holds the tab bar weakly, so one deleted before the delay ends is not written to.
    // Each push starts its own timer, and the first to fire lifts the guard.
    QPointer<TabBarController> guarded(tab);
    Scheduler::shared().after(
        ms,
        [guarded] {
            if (guarded) guarded->isGodata = false;
        },
        tab);
}

} // namespace

PushRouting& PushRouting::shared()
{
    // Made on first use and never deleted, so the reference stays valid even while static objects
    // are destroyed at exit.
    static PushRouting* instance = new PushRouting();
    return *instance;
}

PushRouting::PushRouting() = default;

QString PushRouting::appIdentifier()
{
    return QStringLiteral("com.rwa.matchmaking");
}

QString PushRouting::deviceModel()
{
    // Where Qt cannot name the system, productType() gives "unknown"; the kernel's name, such as
    // "linux", is sent instead.
    const QString type = QSysInfo::productType();
    return type.isEmpty() || type == QLatin1String("unknown") ? QSysInfo::kernelType() : type;
}

QString PushRouting::deviceTokenText(const QByteArray& deviceToken)
{
    // Two lower-case hex digits a byte without separators: the bytes 0x0A 0xFF become "0aff". An
    // empty token gives an empty text.
    return QString::fromLatin1(deviceToken.toHex());
}

void PushRouting::connectSystemCallbacks(AppDelegate* app)
{
    // Connected once a process, as a second connection would deliver each push twice. A call with
    // a null app leaves the flag down, so a later call can still connect.
    static bool connected = false;
    if (connected || !app) return;
    connected = true;
    PushKit& kit = PushKit::shared();
    QObject::connect(&kit, &PushKit::didRegisterForRemoteNotifications, app,
                     [app](const QByteArray& token) { app->didRegisterForRemoteNotificationsWithDeviceToken(token); });
    QObject::connect(&kit, &PushKit::remoteNotification, app,
                     [app](const QVariantMap& userInfo) { app->didReceiveRemoteNotification(userInfo, {}); });
}

// ---- device registration --------------------------------------------------------------

void PushRouting::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    // The token is stored first because sendPendingRegistration reads it from AppState, not from
    // an argument.
    AppState::shared()->deviceToken11 = deviceToken;
    PushKit::shared().registerDeviceToken(deviceToken);
    sendPendingRegistration();
}

void PushRouting::loadView11()
{
    // Two orders are possible. With the token already there, the registration is sent from here;
    // without it, only the pending mark is set, and
    // didRegisterForRemoteNotificationsWithDeviceToken sends it later.
    const QString registrationId = PushKit::shared().registrationID();
    UserDefaults& defaults = UserDefaults::standard();
    // Stored before the checks below, so an empty id replaces an earlier one too.
    defaults.setObject(QStringLiteral("JPushID"), registrationId);
    defaults.synchronize();

    // Without a registration id the registration ends here; the next sign-in registers again.
    m_registrationPending = false;
    if (registrationId.isEmpty()) return;
    const QByteArray token = AppState::shared()->deviceToken11;
    if (token.isEmpty()) {
        // The device token has not come yet: the registration goes out when it does.
        m_registrationPending = true;
        return;
    }
    m_registrationPending = false;
    sendRegistration(registrationId, token);
}

void PushRouting::sendPendingRegistration()
{
    if (!m_registrationPending) return;
    const QString registrationId = PushKit::shared().registrationID();
    const QByteArray token = AppState::shared()->deviceToken11;
    // Returning here keeps the pending mark, so the next token tries again. Past this point the
    // mark is down, and a missing id or member drops the registration for good.
    if (token.isEmpty()) return;
    m_registrationPending = false;
    if (registrationId.isEmpty()) return;
    // The member who signed in may have left in the meantime.
    if (!AppDelegate::hasStoredMember()) return;
    // The id is read anew when the token comes and may differ from the one loadView11 stored, so
    // it is stored again to match what is sent.
    UserDefaults::standard().setObject(QStringLiteral("JPushID"), registrationId);
    UserDefaults::standard().synchronize();
    sendRegistration(registrationId, token);
}

void PushRouting::sendRegistration(const QString& registrationId, const QByteArray& deviceToken)
{
    QVariantMap params;
    // The member is read at the moment of sending, so a delayed registration names whoever is
    // signed in then.
    params.insert(QStringLiteral("memberID"), memberIdText());
    params.insert(QStringLiteral("token"), deviceTokenText(deviceToken));
    params.insert(QStringLiteral("deviceType"), deviceModel());
    params.insert(QStringLiteral("registrationID"), registrationId);
    params.insert(QStringLiteral("appID"), appIdentifier());
    // The answer does not matter: a failed registration is made again at the next sign-in.
    CKHttpCommunicate::createRequest(kRegisterDevicePath, params, 0, {}, CKHttpCommunicate::clientMessageOnly(), nullptr);
}

// ---- entries --------------------------------------------------------------------------

void PushRouting::didReceiveRemoteNotification(const QVariantMap& userInfo,
                                               const std::function<void(BackgroundFetchResult)>& completionHandler)
{
    PushKit::shared().handleRemoteNotification(userInfo);
    // The handler can be empty, as connectSystemCallbacks passes it, and calling an empty
    // std::function throws. The result is reported before any routing and does not depend on it.
    if (completionHandler) completionHandler(BackgroundFetchResult::NewData);

    const PushPayload push(userInfo);
    // The forced log-out is acted on only when it comes through networkDidReceiveMessage33; here
    // it goes no further than the push kit.
    if (push.pushType() == PushTypeSignedInElsewhere) return;

    AppState* app = AppState::shared();
    switch (Application::shared().applicationState()) {
    case Application::Active:
        if (AppJumeDelegate* d = app->delegate()) d->networkDidReceiveMessage111(userInfo);
        // Set after the delegate has run, so a routing made during that call still sees the former
        // value, such as the 2 that road A of chatPushRouting takes as a launch by push.
        app->stateBackground = 0;
        break;
    case Application::Inactive:
        // Set before the delegate runs, unlike above: a routing made during that call already sees
        // 1, and road D's follow-up and chat handling stay out while the value is not 0.
        app->stateBackground = 1;
        if (AppJumeDelegate* d = app->delegate()) d->networkDidReceiveMessage222(userInfo);
        break;
    case Application::Background:
        break;
    }
}

void PushRouting::networkDidReceiveMessage33(const QVariantMap& userInfo)
{
    AppState* app = AppState::shared();
    // Must be stored before routing: road D of chatPushRouting hands app->extras to the chat
    // delegate, not its own argument.
    app->extras = PushPayload::workingCopyFromCustom(userInfo);
    const PushPayload push(app->extras);
    if (push.pushType() == PushTypeSignedInElsewhere) {
        forcedOfflineLogout(userInfo);
    } else {
        noticePushRouting(PushRoad::D, app->extras, nullptr);
    }
    // Tested apart from the push type, so a chat message passes through one of the branches above
    // as well.
    if (push.messageType() == PushMessageChat) chatPushRouting(PushRoad::D, app->extras, nullptr);
}

void PushRouting::forcedOfflineLogout(const QVariantMap& userInfo)
{
    // A launch by this very push has already signed the member out.
    if (AppState::shared()->pushtypebool2) return;
    // The session is cleared before the notification goes out, so its observers run with the
    // session already gone.
    CKHttpCommunicate::clearStoredSession();
    post(notify::kSignedInElsewhere, userInfo);
}

bool PushRouting::takeForcedOfflineOnce()
{
    // True only for a caller that finds the guard down. A refused call sets the guard again and
    // starts a timer too, but the earlier timer still lifts it when it fires.
    const bool wasClear = !m_forcedOfflineOnce;
    m_forcedOfflineOnce = true;
    const quint64 generation = m_onceGeneration;
    Scheduler::shared().after(
        kForcedOfflineGuardMs,
        [this, generation] {
            if (generation == m_onceGeneration) m_forcedOfflineOnce = false;
        },
        this);
    return wasClear;
}

void PushRouting::resetToLaunchValues()
{
    m_registrationPending = false;
    m_launchPushRouted = false;
    m_forcedOfflineOnce = false;
    // Outdates the timers already running. If one started at generation 3 and the guard is taken
    // again after this reset, at 4, the old timer finds 3 != 4 and leaves the new guard up.
    ++m_onceGeneration;
}

// ---- notice pushes --------------------------------------------------------------------

void PushRouting::noticePushRouting(PushRoad road, const QVariantMap& working, TabBarController* tab)
{
    AppState* app = AppState::shared();
    const PushPayload push(working);
    const qint64 type = push.pushType();

    // Arrangement types are a group and are settled here for every road: B and D drop them without
    // reaching the switch.
    if (isArrangementPush(type)) {
        if (road == PushRoad::A || road == PushRoad::C) {
            post(notify::kArrangementPushReload);
            selectTab(tab, TabArrangement);
        }
        return;
    }

    switch (type) {
    case PushTypeArrangementPaid:
        if (road == PushRoad::A) {
            post(notify::kArrangementPaidReload);
            selectTab(tab, TabConfirmed);
        } else if (road == PushRoad::B) {
            post(notify::kArrangementPaidReload);
        } else if (road == PushRoad::C) {
            selectTab(tab, TabConfirmed);
        }
        break;

    case PushTypeConfirmedDate4:
    case PushTypeConfirmedDate5:
        if (road == PushRoad::A) {
            // The guard lets one push in a burst open the detail; the others only start another
            // timer below. Road C has no such guard.
            if (tab && !tab->isGodata) {
                tab->isGodata = true;
                app->datingNoNumber = push.datingNoNumber();
                if (app->AFNetWorkNumber == ScreenCodeDateDetail) {
                    // A date detail is on view already.
                } else if (app->AFNetWorkNumber == TabConfirmed) {
                    tab->DatingCounfontroll();
                } else {
                    // From another screen the tab is selected first, then the detail opened; on
                    // the confirmed tab already, the branch above opens the detail directly.
                    tab->setSelectedIndex(TabConfirmed);
                    tab->DatingCounfontroll();
                }
            }
            clearGodataLater(tab, kDateGuardMs);
        } else if (road == PushRoad::C) {
            app->datingNoNumber = push.datingNoNumber();
            if (tab && app->AFNetWorkNumber != ScreenCodeDateDetail) tab->DatingCounfontroll();
        }
        break;

    case PushTypeProposals7:
    case PushTypeProposals9:
        if (road == PushRoad::A || road == PushRoad::C) selectTab(tab, TabProposals);
        break;

    case PushTypeOwnDataChanged:
        if (road == PushRoad::A || road == PushRoad::B) post(notify::kMineReload);
        else if (road == PushRoad::C) selectTab(tab, TabMessages);
        break;

    case PushTypeDateFollowUp:
        if (road == PushRoad::A || road == PushRoad::B) {
            dateFollowUp(tab, push);
        } else if (road == PushRoad::D) {
            // Checked before the guard, so a push that comes while stateBackground is not 0 leaves
            // safetyBool as it was for the other channel. Having no tab bar, this road posts the
            // date number instead of presenting the follow-up.
            if (app->stateBackground != 0) break;
            if (app->safetyBool) {
                app->safetyBool = false;
            } else {
                QVariantMap info;
                info.insert(PushPayload::DatingNo(), push.datingNo());
                post(notify::kPushDateFollowUp, info);
                app->safetyBool = true;
            }
        }
        break;

    case PushTypeActivities:
        if (road == PushRoad::A || road == PushRoad::C) {
            app->activitiChange = true;
            post(notify::kMineOpenActivities);
            selectTab(tab, TabMine);
        }
        break;

    case PushTypeMessages13:
        if (road == PushRoad::A || road == PushRoad::C) selectTab(tab, TabMessages);
        else if (road == PushRoad::D) post(notify::kMineReload);
        break;

    case PushTypeIdentityResult:
        if (road == PushRoad::A) {
            // With the verification screen on view it is only told to refresh, since pushing would
            // stack a second one on it.
            if (app->AFNetWorkNumber == ScreenCodeIdentityVerification) post(notify::kIdentityCheckChanged);
            else if (tab) tab->push();
        } else if (road == PushRoad::C) {
            if (tab && app->AFNetWorkNumber != ScreenCodeIdentityVerification) tab->push();
        } else if (road == PushRoad::D) {
            if (app->AFNetWorkNumber == ScreenCodeIdentityVerification) post(notify::kIdentityCheckChanged);
            post(notify::kMineReload);
        }
        break;

    case PushTypeMessages15:
        if (road == PushRoad::A || road == PushRoad::C) selectTab(tab, TabMessages);
        break;

    case PushTypeMessageList:
        if (road == PushRoad::A) {
            toggleMessageList();
            selectTab(tab, TabMessages);
        } else if (road == PushRoad::C) {
            selectTab(tab, TabMessages);
        } else if (road == PushRoad::D) {
            toggleMessageList();
        }
        break;

    case PushTypeMine:
        if (road == PushRoad::A) {
            if (tab && !tab->isGodata) {
                tab->isGodata = true;
                if (app->AFNetWorkNumber != TabMine) {
                    // Must come before the tab change: it works on the selected tab, so it unwinds
                    // the stack being left, not the one about to show.
                    popSelectedToRoot(tab);
                    tab->setSelectedIndex(TabMine);
                }
            }
            clearGodataLater(tab, kMineGuardMs);
        } else if (road == PushRoad::C) {
            if (app->AFNetWorkNumber != TabMine) {
                popSelectedToRoot(tab);
                selectTab(tab, TabMine);
            }
        } else if (road == PushRoad::D) {
            post(notify::kMineReload);
        }
        break;

    default:
        // Type 16 is the in-app channel's forced log-out; anything else has no destination.
        break;
    }
}

// ---- chat pushes ----------------------------------------------------------------------

void PushRouting::chatPushRouting(PushRoad road, const QVariantMap& working, TabBarController* tab)
{
    AppState* app = AppState::shared();
    const PushPayload push(working);
    const qint64 sender = push.sendPushMemberID();
    // Compared before roads A and C overwrite the stored sender, or it would hold for every push.
    // With 7 stored and a push from 9 it is false, and 9 is stored afterwards.
    const bool sameSender = app->sendPushMemberNumber == sender;
    // What is on screen as the push comes in; screens opened by this routing change the
    // flags only afterwards.
    const bool messOn = app->notiMessBool;
    const bool chatOn = app->notiChatBool;
    const bool lookOn = app->notiLookBool;
    const bool anyOn = messOn || chatOn || lookOn;

    switch (road) {
    case PushRoad::A: {
        // Tells road D that this push has been routed. The reverse mark is zidingyiBool, which D
        // sets when it comes first, and which roads A and B take down instead of repeating D's
        // work.
        app->choozeBool = true;
        app->sendPushMemberNumber = sender;
        if (app->stateBackground == 2) {
            // The app was launched by this push.
            selectTab(tab, TabMessages);
            openChat(tab);
            return;
        }
        post(notify::kMessagesReload);
        if (anyOn) {
            // Separate tests, not alternatives: with messOn and chatOn both true and zidingyiBool
            // set, the first takes the flag down and the second then acts as if D had not come.
            if (messOn) {
                if (app->zidingyiBool) app->zidingyiBool = false;
                else openChat(tab);
            }
            if (chatOn) {
                if (app->zidingyiBool) app->zidingyiBool = false;
                else if (sameSender) post(notify::kChatReload);
            }
            if (lookOn) {
                if (app->zidingyiBool) {
                    app->zidingyiBool = false;
                    // D has already delivered the message, so only the step back remains. For a
                    // different sender nothing more happens here, while without D's mark that
                    // sender's chat is opened below.
                    if (sameSender) popSelectedOne(tab);
                } else if (sameSender) {
                    post(notify::kChatReload);
                    popSelectedOne(tab);
                } else {
                    openChat(tab);
                }
            }
        } else {
            if (app->zidingyiBool) app->zidingyiBool = false;
            openChat(tab);
        }
        return;
    }

    case PushRoad::B: {
        post(notify::kMessagesReload);
        app->choozeBool = true;
        // The tab bar's own copy of the push is preferred; the argument serves only when there is
        // no tab bar.
        const QVariantMap extras = tab ? tab->extras : working;
        if (anyOn) {
            if (lookOn) {
                // Shown whether or not D came first; D's mark only stops the message from being
                // posted to the chat a second time.
                if (tab) tab->showPushBanner();
                if (app->zidingyiBool) app->zidingyiBool = false;
                else post(notify::kChatMessage, extras);
            }
            if (messOn && app->zidingyiBool) app->zidingyiBool = false;
            if (chatOn) {
                if (app->zidingyiBool) app->zidingyiBool = false;
                else if (sameSender) post(notify::kChatMessage, extras);
            }
        } else {
            if (sameSender && app->zidingyiBool) app->zidingyiBool = false;
            if (tab) tab->showPushBanner();
        }
        return;
    }

    case PushRoad::C:
        app->sendPushMemberNumber = sender;
        // sameSender still refers to the sender stored before the line above. For that sender the
        // screen below is returned to instead of opening another chat.
        if (sameSender && lookOn) popSelectedOne(tab);
        else openChat(tab);
        return;

    case PushRoad::D: {
        if (app->choozeBool) {
            // The remote channel has routed this chat push already.
            app->choozeBool = false;
            return;
        }
        // Leaves zidingyiBool untouched, so a later road A or B does the whole work itself.
        if (app->stateBackground != 0) return;
        app->zidingyiBool = true;
        if (lookOn) {
            if (sameSender)
                if (AppJumeDelegate2* chat = app->delegate2()) chat->notiChatMessage(app->extras);
            post(notify::kMessagesReload);
        }
        if (messOn) post(notify::kMessagesReload);
        // A chat open with someone else is not given the message; nothing on this road changes the
        // screen.
        if (chatOn && sameSender)
            if (AppJumeDelegate2* chat = app->delegate2()) chat->notiChatMessage(app->extras);
        return;
    }
    }
}

} // namespace rwa
