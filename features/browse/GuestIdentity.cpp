/*
 * Builds the values a guest is known by: the text form of a push token, a stored random key for an
 * installation without one, and a device description. deviceToken() prefers the push token and
 * falls back to installKey(), which writes to the user defaults the first time.
 */
#include "features/browse/GuestIdentity.h"

#include "features/common/LoginSession.h"
#include "foundation/models/AppState.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

namespace rwa::guestIdentity {

namespace {

bool isKeyShaped(const QString& key)
{
    // \z matches the very end of the text, while $ would also accept a key followed by a newline.
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{64}\\z"));
    return shape.match(key).hasMatch();
}

// The machine's model as the firmware names it, else the processor architecture.
QString machineModel()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (file.open(QIODevice::ReadOnly)) {
        // At most 128 bytes are read, and simplified() drops the trailing newline; a blank name
        // falls through to the architecture.
        const QString name = QString::fromUtf8(file.read(128)).simplified();
        if (!name.isEmpty()) return name;
    }
    return QSysInfo::currentCpuArchitecture();
}

} // namespace

QString tokenText(const QByteArray& deviceToken)
{
    return QString::fromLatin1(deviceToken.toHex());
}

QString installKey()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString stored = defaults.stringForKey(installKeyName());
    if (isKeyShaped(stored)) return stored;
    // 32 bytes are filled as eight 32-bit words and become 64 hex digits, the shape isKeyShaped()
    // demands on the next call.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString key = tokenText(bytes);
    defaults.setObject(installKeyName(), key);
    defaults.synchronize();
    return key;
}

QString deviceToken()
{
    const QByteArray token = AppState::shared()->deviceToken11;
    return token.isEmpty() ? installKey() : tokenText(token);
}

QString deviceInfo()
{
    return QStringLiteral("iOS %1 %2").arg(machineModel(), systemVersionText());
}

} // namespace rwa::guestIdentity
