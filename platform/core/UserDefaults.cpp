#include "platform/core/UserDefaults.h"

#include "platform/core/AppPaths.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/ValueReading.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace rwa {

namespace {
const quint32 kMagic = 0x52574144; // "RWAD"
const quint32 kVersion = 1;
} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* d = new UserDefaults();
    return *d;
}

UserDefaults::UserDefaults() = default;

bool UserDefaults::isSecretKey(const QString& key) { return key == QLatin1String("rwaToken"); }

QString UserDefaults::filePath() const
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = QStringLiteral("default");
    user.remove(QLatin1Char('/'));
    user.remove(QLatin1Char('\\'));
    const QString dir = AppPaths::dataDir() + QStringLiteral("/Preferences");
    AppPaths::ensurePrivateDir(dir);
    return dir + QStringLiteral("/") + user + QStringLiteral(".defaults");
}

void UserDefaults::ensureLoaded() const
{
    if (m_loaded) return;
    m_loaded = true;
    m_values.clear();
    QFile f(filePath());
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) return;
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    QVariantMap values;
    in >> magic >> version;
    if (magic == kMagic && version == kVersion) in >> values;
    if (magic != kMagic || version != kVersion || in.status() != QDataStream::Ok) {
        // A damaged file is kept aside rather than overwritten, and the store starts empty.
        f.close();
        QFile::rename(filePath(), filePath() + QStringLiteral(".damaged-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
        return;
    }
    values.remove(QStringLiteral("rwaToken"));
    m_values = values;
}

bool UserDefaults::write()
{
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << m_values;
    const bool ok = f.commit();
    QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    if (isSecretKey(key)) {
        const QString s = CredentialStore::shared().secret(key);
        return s.isNull() ? QVariant() : QVariant(s);
    }
    ensureLoaded();
    return m_values.value(key);
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (isAbsent(value)) { removeObjectForKey(key); return; }
    if (isSecretKey(key)) {
        CredentialStore::shared().setSecret(key, describe(value));
        return;
    }
    ensureLoaded();
    m_values.insert(key, value);
    write();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    if (isSecretKey(key)) {
        CredentialStore::shared().removeSecret(key);
        return;
    }
    ensureLoaded();
    if (m_values.remove(key) > 0) write();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (isText(v)) return v.toString();
    if (isNumber(v)) return describe(v);
    return QString();
}

QString UserDefaults::formattedForKey(const QString& key) const
{
    return describe(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString& key) const { return readInteger(objectForKey(key)); }

bool UserDefaults::boolForKey(const QString& key) const { return readBool(objectForKey(key)); }

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return isDictionary(v) ? v.toMap() : QVariantMap();
}

bool UserDefaults::synchronize()
{
    ensureLoaded();
    return write();
}

void UserDefaults::reload() { m_loaded = false; }

void UserDefaults::resetForTesting()
{
    m_values.clear();
    m_loaded = true;
    QFile::remove(filePath());
    CredentialStore::shared().reset();
}

} // namespace rwa
