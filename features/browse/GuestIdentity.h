#pragma once
// Who a guest is to the service: a sex code and a device key. The key is the push
// token when the system gave one (lowercase hex, two digits a byte), else a random
// key of the same shape made once for this installation and kept in the user
// defaults, so two devices without a token never share one guest and its passes.
#include <QByteArray>
#include <QString>

namespace rwa::guestIdentity {

// The user-defaults key of the installation's own guest key.
inline QString installKeyName()
{
    return QStringLiteral("GuestDeviceKey");
}

// The push token as text; empty for an empty token.
QString tokenText(const QByteArray& deviceToken);
// The installation's guest key: 64 lowercase hex digits, made on first use and kept.
QString installKey();
// The key a guest request sends as "DeviceToken": the application delegate's push
// token when it holds one, else the installation's key.
QString deviceToken();
// "iOS <machine model> <system version>".
QString deviceInfo();
// The sex code of a choice: "false" a man, "true" a woman.
inline QString sexCode(bool woman)
{
    return woman ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace rwa::guestIdentity
