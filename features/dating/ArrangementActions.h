#pragma once
// What the arrangement screens and the member profile share: the stored member id
// sent with every request, the HUD of a reply of the wrong shape, the phone check
// before an acceptance or invitation, the identity-verification screen and the
// call to the service's telephone.
#include <QString>
#include <QVariant>

namespace rwa {

class ViewController;

// "%@" of the stored "MemberID".
QString memberIdText();
// A reply of a shape the screen can not read counts as a failed request: the
// error HUD "网络异常".
void showWrongShape();
// A reply value as text: a text unchanged, a number in decimals, anything else empty.
QString replyText(const QVariant& value);
// The phone check: true when the member's phone is verified; otherwise the
// verification pop-up (type 1 with a phone number on record, else 0; its call
// button dials `tell`) over `screen`, and false.
bool phoneVerificationGate(ViewController* screen, const QString& tell);
// The verification pop-up of `type` (0 no phone on record, 1 phone not verified,
// 2 identity) over `screen`; its call button dials `tell`.
void showVerificationPopup(ViewController* screen, int type, const QString& tell);
// Pushes the identity verification on the screen's navigation stack.
void openIdentityVerification(ViewController* screen);
// Asks the member to confirm a call to `number`, then hands "tel:" to the desktop.
void placeServiceCall(ViewController* screen, const QString& number);

} // namespace rwa
