#pragma once
// Every name posted or observed on the default NotificationCenter, in one place.
// The strings are the app's own (byte for byte what it has always posted); code
// posts and observes through these constants, never through a literal.
//
// Who posts and who observes each name is listed in docs/architecture.md
// ("The app state and the notifications"); keep that list in step with this one.
#include <QString>

namespace rwa::notify {

// ---- platform ----------------------------------------------------------------------
// The keyboard is about to show or hide (Keyboard::postWillShow / postWillHide).
inline const QString kKeyboardWillShow = QStringLiteral("UIKeyboardWillShowNotification");
inline const QString kKeyboardWillHide = QStringLiteral("UIKeyboardWillHideNotification");
// An in-app message of the push kit, user info {"content", "extras"} (PushKit).
inline const QString kPushKitMessage = QStringLiteral("RWAPushKitDidReceiveMessageNotification");
// The status-bar orientation changed; a shown Alert lays itself out again. Nothing on
// the desktop posts it (the window never turns); kept for the alert's observer.
inline const QString kStatusBarOrientation = QStringLiteral("UIApplicationDidChangeStatusBarOrientationNotification");

// ---- start-up, session, tab bar ------------------------------------------------------
// The launch advertisement was tapped / left: the delegate moves on.
inline const QString kLaunchAdTapped = QStringLiteral("onTap1change");
inline const QString kLaunchAdLeft = QStringLiteral("onTap2change");
// An interactive sign-in or account creation finished: the delegate runs its sign-in steps.
inline const QString kSignedIn = QStringLiteral("AppDelegate");
// The member logged out: the delegate shows the landing screen.
inline const QString kLoggedOut = QStringLiteral("loginOut");
// The app came to the foreground with a badge: the tab bar reloads its counts.
inline const QString kReloadBadges = QStringLiteral("getData");
// A push said the account signed in on another device: the tab bar shows "下线通知".
inline const QString kSignedInElsewhere = QStringLiteral("pushtypetabcontroll");
// A push asks for the date follow-up, user info the push's extras: the tab bar presents it.
inline const QString kPushDateFollowUp = QStringLiteral("safetyHome");
// The push banner was tapped: the banner (an Alert) takes itself away.
inline const QString kPushBannerTapped = QStringLiteral("hideViewtabar");

// Reachability came back, sent to the screen whose code is AppState::AFNetWorkNumber
// (0 proposals, 1 arrangements, 2 confirmed dates, 3 messages): it reloads.
inline const QString kReachableOnProposals = QStringLiteral("AFNetworkisConnectionAvailableZero");
inline const QString kReachableOnArrangements = QStringLiteral("AFNetworkisConnectionAvailableOne");
inline const QString kReachableOnConfirmed = QStringLiteral("AFNetworkisConnectionAvailableTwo");
inline const QString kReachableOnMessages = QStringLiteral("AFNetworkisConnectionAvailableThree");
// The name of the screen with that code; empty for every other code.
inline QString reachableOnScreen(qint64 screenCode)
{
    switch (screenCode) {
    case 0:
        return kReachableOnProposals;
    case 1:
        return kReachableOnArrangements;
    case 2:
        return kReachableOnConfirmed;
    case 3:
        return kReachableOnMessages;
    default:
        return {};
    }
}

// ---- badge counts (posted with each badge reply of the tab bar) ---------------------------
inline const QString kConfirmedBadgeChanged = QStringLiteral("networkFreshbage");
inline const QString kArrangementBadgeChanged = QStringLiteral("networkDidReceiveMessagechange");
inline const QString kConfirmedCountChanged = QStringLiteral("ConfirmViewcontroller");
// The four notice counts of the messages tab, as user info.
inline const QString kNoticeCounts = QStringLiteral("AllSystemMessageCount");
// The activities count, user info {"ActivityCount": text}. Nothing in the app observes it.
inline const QString kActivityCount = QStringLiteral("ActivityCount");

// ---- proposals, arrangements, guests ---------------------------------------------------
// A chat was opened from a member's page: the proposals screen selects the messages tab.
inline const QString kChatOpenedFromMember = QStringLiteral("select1");
// The photo upload screen went away without its prompt: the proposals screen asks again.
inline const QString kProposalsPrompt = QStringLiteral("iSAlertShow");
// The arrangement lists reload: the expired dates were left after a re-activation / a
// profile opened from them closed after a change / a push said a date was paid.
inline const QString kArrangementReload = QStringLiteral("LoData");
inline const QString kArrangementReloadAfterProfile = QStringLiteral("freshCo");
inline const QString kArrangementPaidReload = QStringLiteral("buyfresh");
// A proposal was put under consideration: the arrangement lists show that list.
inline const QString kArrangementShowConsidered = QStringLiteral("considerController");
// A date push (types 1, 6, 18 select the pending list): the arrangement lists reload.
inline const QString kArrangementPushReload = QStringLiteral("networkViewcontroller");
// Guest browsing's "立即登录": the guest screens close.
inline const QString kGuestBrowsingClose = QStringLiteral("takeaimViewcontroller");
// A restaurant detail cell changed its height: the date detail lays out again.
inline const QString kDateDetailHeightChanged = QStringLiteral("freshHeight");

// ---- the "我的" tab, account and activities ---------------------------------------------
// Own data changed: the "我的" tab asks for its data again / redraws its rows (an
// invitation through the adviser used one up).
inline const QString kMineReload = QStringLiteral("passCallView");
inline const QString kMineRedraw = QStringLiteral("passNextCallView");
// An activity push: the "我的" tab opens the activities.
inline const QString kMineOpenActivities = QStringLiteral("activitiControll");
// The display name was changed in the settings. Nothing in the app observes it.
inline const QString kDisplayNameChanged = QStringLiteral("displayName");
// The identity check's state changed: the verification screens reload.
inline const QString kIdentityCheckChanged = QStringLiteral("usercheck");
// A paid activity's payment was confirmed, user info {"SystemMessageCount": 1}: the
// activity's detail shows it joined.
inline const QString kActivityPaid = QStringLiteral("SystemMessageCount");

// ---- messages ---------------------------------------------------------------------------
inline const QString kMessagesReload = QStringLiteral("messageViewcontroller");
// A chat push: with the message as user info, or "reload the open conversation".
inline const QString kChatMessage = QStringLiteral("notiChatMessage");
inline const QString kChatReload = QStringLiteral("notiChatMessage2");
// A bubble's avatar was tapped: own (right) or the counterpart's (left).
inline const QString kChatOwnAvatar = QStringLiteral("messageRight");
inline const QString kChatCounterpartAvatar = QStringLiteral("messageLeft");

} // namespace rwa::notify
