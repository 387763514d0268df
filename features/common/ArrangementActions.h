#pragma once
// What the arrangement screens and the member profile share: the stored member id
// sent with every request, the HUD of a reply of the wrong shape, the
// identity-verification screen and the call to the service's telephone. The phone
// check before an acceptance or invitation is the account's phoneVerificationGate.
#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace rwa {

class ViewController;

// A reply of a shape the screen can not read counts as a failed request: the
// error HUD "网络异常".
void showWrongShape();
// A reply the screen reads as a dictionary: none for a missing reply (nothing to
// do), none with the error HUD for one of another shape.
std::optional<QVariantMap> replyDictionary(const QVariant& reply);
// A reply value as text: a text unchanged, a number in decimals, anything else empty.
QString replyText(const QVariant& value);
// Pushes the identity verification on the screen's navigation stack.
void openIdentityVerification(ViewController* screen);
// The app's text face at `size` falling back on the icon font, for texts that mix
// words and glyphs.
QFont iconTextFont(qreal size);
// The call confirmation naming `number`; "呼叫" hands it to the desktop's dialler.
void placeServiceCall(ViewController* screen, const QString& number);

} // namespace rwa
