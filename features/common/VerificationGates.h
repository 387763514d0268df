#pragma once
// The checks a screen runs before an action that needs a verified member. When a
// check fails the action is not carried out and the verification pop-up opens over
// the screen, so the member can finish the missing step in place.
//
//   if (!phoneVerificationGate(this, csTelephone)) return;    // pop-up type 0 or 1
//   if (!identityVerificationGate(this)) return;              // pop-up type 2
//   ... the action ...
//
// The phone check reads AppState's PhoneVerifyStatus ("1": verified) and mobile (a
// bound number unless empty or "(null)"); the identity check reads "validateSatus"
// of AppState's dic.
#include <QString>
#include <QVariantMap>

namespace rwa {

class RWAlretView;
class ViewController;

// Whether the phone is verified: PhoneVerifyStatus reads as the integer 1.
bool isPhoneVerified();
// The pop-up type for an unverified phone: 1 when a number is bound, else 0.
qint64 phoneGateType();
// Whether the identity is verified: "validateSatus" of `dic` reads as the integer 1.
bool isIdentityVerified(const QVariantMap& dic);
bool isIdentityVerified(); // of AppState's dic

// Opens the verification pop-up (the key window owns it).
RWAlretView* showVerificationPopup(ViewController* controller, const QString& tell, qint64 type);

// True when the phone is verified; otherwise opens the pop-up of type 0 or 1 with
// `controller` and `tell` and returns false.
bool phoneVerificationGate(ViewController* controller, const QString& tell);
// True when the identity is verified; otherwise opens the pop-up of type 2 with
// `controller` and returns false.
bool identityVerificationGate(ViewController* controller);
// The phone item of the "我的" tab: the phone check, and type 3 when it passes.
void phoneItemGate(ViewController* controller, const QString& tell);

} // namespace rwa
