/*
 * Resolves the app's folders afresh on each call, creating them as it goes; the subfolders hang
 * off dataDir(), so one override moves them all.
 */
#include "platform/core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace rwa {

namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

void AppPaths::setDataDirOverride(const QString& dir)
{
    overrideDir() = dir;
}

bool AppPaths::ensurePrivateDir(const QString& path)
{
    QDir d;
    if (!d.mkpath(path)) return false;
    // mkpath also succeeds for an existing folder, so its mode is reset on each call; the execute
    // bit lets the owner enter it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString AppPaths::dataDir()
{
    QString dir = overrideDir();
    if (dir.isEmpty()) dir = qEnvironmentVariable("RWA_DATA_DIR");
    // A variable set to empty text counts as unset.
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.rwa");
    }
    ensurePrivateDir(dir);
    return dir;
}

QString AppPaths::documentsDir()
{
    const QString dir = dataDir() + QStringLiteral("/Documents");
    ensurePrivateDir(dir);
    return dir;
}

QString AppPaths::cacheDir()
{
    const QString dir = dataDir() + QStringLiteral("/Caches");
    ensurePrivateDir(dir);
    return dir;
}

} // namespace rwa
