#pragma once
// What every successful sign-in ends with, and the client fields every sign-in
// request carries.
//
//     // a sign-in reply whose "Status" means signed in:
//     rwa::setupLoginSession(reply);          // session stored, tab bar is the root
//     // then the road's own additions (event, flags, "AppDelegate" notification)
//
//     QVariantMap params{{"username", phone}, {"password", password}};
//     params.insert(rwa::signInDeviceFields(false));   // phone and stored-session roads
//     params.insert(rwa::signInDeviceFields(true));    // social roads
#include "platform/kits/SocialKit.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;
class QWidget;

namespace rwa {

// The session set-up after a reply that the caller has read as "signed in":
//  1. the user defaults "user" (the reply, without its token), "displayName",
//     "MemberID", "rwaToken" (kept by the credential store) and "Progress" (from the
//     reply's "progress"); an absent key removes the stored value;
//  2. the application delegate's Photo1 = "mainPhoto";
//  3. its dic = {"validateSatus": value}, empty when the reply has none;
//  4. the client's session headers from the stored member id and token;
//  5. its MatchmakerCount = "MatchmakerCount" as an integer;
//  6. a new TabBarController becomes the root of the application delegate's window.
// The roads add their own steps ("SocialType", events, flags, "AppDelegate").
void setupLoginSession(const QVariantMap& reply);

// The client fields of a sign-in request: "loginMethod" 1, "JPushID" (only when a
// push registration id is known), "AppVersion" (the short version) and
// "signupDevice" ("iOS <system version>" on the phone and stored-session roads,
// "ios <system version>" on the social roads). On the phone and stored-session
// roads the registration id is the stored user default "JPushID"; on the social
// roads it is the one the push service holds now.
QVariantMap signInDeviceFields(bool socialRoad);

// The push service's current registration id (empty when there is none yet).
QString currentPushRegistrationId();

// The operating system's version, as "signupDevice" carries it.
QString systemVersionText();

// The social profile (dataLoatDict) of a platform sign-in: eight texts under
// "SocialType" ("wx", "qq" or "wb"), "OpenID", "Token", "UserName", "Sex" ("false"
// a man, "true" a woman), "Province", "City" and "MainPhoto".
QVariantMap socialSignInProfile(const QString& socialType, const SocialKit::Account& account);

// A sign-in with the social kit on `platform`, its own screens over `over`. When the kit
// reports success, `signedIn` gets the account the kit keeps for the platform (the one
// it reported when it keeps none), and then the application delegate's dataLoatDict
// becomes that account's social profile for `socialType`. Cancelled or refused: nothing;
// nothing either once `context` is gone.
void signInWithSocialKit(SocialKit::Platform platform, QWidget* over, const QString& socialType, QObject* context,
                         std::function<void(const SocialKit::Account&)> signedIn);

} // namespace rwa
