#include "platform/core/UserDefaults.h"

#include "platform/core/AppPaths.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/ValueReading.h"

#include "platform/core/Scheduler.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

bool UserDefaults::isSecretKey(const QString& key)
{
    return key == QLatin1String("rwaToken");
}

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
    m_unwritten = false;
    m_values.clear();
    QFile f(filePath());
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) return;
    std::optional<QVariantMap> values = readFileContents(f.readAll());
    f.close();
    if (!values) {
        // A damaged file is kept aside rather than overwritten, and the store starts empty.
        QFile::rename(filePath(),
                      filePath() + QStringLiteral(".damaged-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
        return;
    }
    values->remove(QStringLiteral("rwaToken"));
    m_values = std::move(*values);
}

QByteArray UserDefaults::fileContents(const QVariantMap& values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << values;
    return bytes;
}

namespace {

// Walks the values of a defaults file before Qt's stream reads them: only the plain kinds
// the store holds may stand in it, every count and length must fit in the bytes that are
// left and values nest at most kMaxNesting deep. Qt's stream trusts what the file says: a
// list that claims four billion elements is made room for before its first one is read
// (the app then ended at every start), a picture is decoded, and a deep enough nesting
// exhausts the stack.
class DefaultsFileCheck {
public:
    // Deeper than any reply the app stores (the reply reader takes 512 levels) can make it.
    static constexpr int kMaxNesting = 600;

    explicit DefaultsFileCheck(const QByteArray& bytes) : m_at(bytes.constData()), m_end(m_at + bytes.size()) {}

    // After the magic and the version: one dictionary of values, whatever follows it.
    bool dictionaryAt(qsizetype offset)
    {
        if (offset > m_end - m_at) return false;
        m_at += offset;
        return dictionary(0);
    }

private:
    bool take(qsizetype n)
    {
        if (n < 0 || n > m_end - m_at) return false;
        m_at += n;
        return true;
    }

    bool count(quint32& n)
    {
        if (m_end - m_at < 4) return false;
        const auto* b = reinterpret_cast<const uchar*>(m_at);
        n = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
        m_at += 4;
        return true;
    }

    // A text or a byte array: its length (all ones for a null one), then its bytes.
    bool block(bool text)
    {
        quint32 n = 0;
        if (!count(n)) return false;
        if (n == 0xFFFFFFFFu) return true;
        if (text && n % 2 != 0) return false;
        return take(qsizetype(n));
    }

    bool dictionary(int depth)
    {
        quint32 n = 0;
        if (depth > kMaxNesting || !count(n)) return false;
        for (quint32 i = 0; i < n; ++i)
            if (!block(true) || !value(depth + 1)) return false;
        return true;
    }

    bool list(int depth, bool texts)
    {
        quint32 n = 0;
        if (depth > kMaxNesting || !count(n)) return false;
        for (quint32 i = 0; i < n; ++i)
            if (!(texts ? block(true) : value(depth + 1))) return false;
        return true;
    }

    // A variant: its type, its null mark, then the value of its type.
    bool value(int depth)
    {
        quint32 type = 0;
        if (!count(type) || !take(1)) return false;
        switch (type) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return true;
        case QMetaType::Bool:
            return take(1);
        case QMetaType::QChar:
            return take(2);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime:
            return take(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::QDate:
            return take(8);
        case QMetaType::QString:
            return block(true);
        case QMetaType::QByteArray:
            return block(false);
        case QMetaType::QStringList:
            return list(depth, true);
        case QMetaType::QVariantList:
            return list(depth, false);
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return dictionary(depth);
        case QMetaType::QDateTime: {
            // Date, time and how the time is meant: local, UTC, or at an offset from UTC.
            if (!take(8 + 4) || m_at >= m_end) return false;
            const qint8 spec = qint8(*m_at++);
            if (spec == Qt::LocalTime || spec == Qt::UTC) return true;
            quint32 offset = 0;
            return spec == Qt::OffsetFromUTC && count(offset) && std::abs(qint64(qint32(offset))) <= 14 * 3600;
        }
        default:
            return false;
        }
    }

    const char* m_at;
    const char* const m_end;
};

} // namespace

std::optional<QVariantMap> UserDefaults::readFileContents(const QByteArray& bytes)
{
    if (!DefaultsFileCheck(bytes).dictionaryAt(2 * sizeof(quint32))) return std::nullopt;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    in >> magic >> version;
    if (magic != kMagic || version != kVersion) return std::nullopt;
    QVariantMap values;
    in >> values;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return values;
}

namespace {

// Puts the defaults file on the disk, on a worker of the scheduler's global queue: the
// main thread writes the contents and renames them into place, which no crash of the
// process can undo; the wait for the disk (power loss) happens here.
class DiskSync {
public:
    static DiskSync& shared()
    {
        static DiskSync* s = new DiskSync();
        return *s;
    }

    void fileReplaced(const QString& path)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_written;
            m_path = path;
            if (m_running) return; // the running pass syncs this one too
            m_running = true;
        }
        Scheduler::shared().global([this] { run(); });
    }

private:
    void run()
    {
        for (;;) {
            quint64 target = 0;
            QByteArray path;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_synced >= m_written) {
                    m_running = false;
                    return;
                }
                target = m_written;
                path = QFile::encodeName(m_path);
            }
            syncPath(path, /*directory=*/false);
            const qsizetype slash = path.lastIndexOf('/');
            if (slash > 0) syncPath(path.left(slash), /*directory=*/true);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_synced = target;
        }
    }

    static void syncPath(const QByteArray& path, bool directory)
    {
        const int fd = ::open(path.constData(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
        if (fd < 0) return;
        if (directory) ::fsync(fd);
        else ::fdatasync(fd);
        ::close(fd);
    }

    std::mutex m_mutex;
    quint64 m_written = 0;
    quint64 m_synced = 0;
    bool m_running = false;
    QString m_path;
};

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

// When this returns true, the file holds the new contents for every reader and for a
// restart after a crash of the app: they were written to a file of their own, which
// was renamed over the old one. The wait until they are on the disk runs on a worker.
bool UserDefaults::write()
{
    m_unwritten = !writeFile();
    return !m_unwritten;
}

bool UserDefaults::writeFile()
{
    const QByteArray bytes = fileContents(m_values);
    const QString path = filePath();
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".writing";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    DiskSync::shared().fileReplaced(path);
    return true;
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

bool UserDefaults::change(const QString& key, const QVariant& value)
{
    if (isSecretKey(key)) {
        if (isAbsent(value)) CredentialStore::shared().removeSecret(key);
        else CredentialStore::shared().setSecret(key, describe(value));
        return false;
    }
    ensureLoaded();
    if (isAbsent(value)) return m_values.remove(key) > 0;
    const auto held = m_values.constFind(key);
    // The same value of the same type: the file holds it already.
    if (held != m_values.constEnd() && held->metaType() == value.metaType() && *held == value) return false;
    m_values.insert(key, value);
    return true;
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (change(key, value) || m_unwritten) write();
}

void UserDefaults::setObjects(const QList<std::pair<QString, QVariant>>& values)
{
    bool changed = false;
    for (const auto& [key, value] : values) changed = change(key, value) || changed;
    if (changed || m_unwritten) write();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    setObject(key, QVariant());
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

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return readInteger(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return readBool(objectForKey(key));
}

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
    // Every change was written through; only one whose write failed is left to write.
    return m_unwritten ? write() : true;
}

void UserDefaults::reload()
{
    m_loaded = false;
}

void UserDefaults::resetForTesting()
{
    m_values.clear();
    m_loaded = true;
    m_unwritten = false;
    QFile::remove(filePath());
    CredentialStore::shared().reset();
}

} // namespace rwa
