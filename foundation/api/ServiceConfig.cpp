#include "foundation/api/ServiceConfig.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>

namespace rwa {

namespace {
struct Overrides {
    QString api, backup, image;
};
Overrides& overrides()
{
    static Overrides o;
    return o;
}
QString pick(const QString& set, const char* env, const char* built)
{
    if (!set.isEmpty()) return set;
    const QString fromEnv = qEnvironmentVariable(env);
    if (!fromEnv.isEmpty()) return fromEnv;
    return QString::fromUtf8(built);
}
QString trimmed(QString root)
{
    while (root.endsWith(QLatin1Char('/'))) root.chop(1);
    return root;
}
bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
bool isLoopbackRoot(const QString& root)
{
    const QUrl url(root, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && isLoopbackHost(url.host());
}
// Whether the API root is named, by code or the environment (not the build's default).
bool apiRootNamed()
{
    return !overrides().api.isEmpty() || !qEnvironmentVariable("RWA_API_ROOT").isEmpty();
}
// The backup or image root named by code or the environment. One left unnamed follows a
// named API root (`suffix` appended), wherever that is: nothing meant for the named
// service, the session headers least of all, goes to a port the user did not name. The
// build's defaults hold only when no root is named at all.
QString rootBeside(const QString& set, const char* env, const char* built, const QString& apiRoot, const QString& suffix)
{
    if (!set.isEmpty()) return set;
    const QString fromEnv = qEnvironmentVariable(env);
    if (!fromEnv.isEmpty()) return fromEnv;
    if (apiRootNamed()) return apiRoot + suffix;
    return QString::fromUtf8(built);
}
} // namespace

QString ServiceConfig::apiRoot()
{
    return trimmed(pick(overrides().api, "RWA_API_ROOT", RWA_API_ROOT));
}
QString ServiceConfig::backupRoot()
{
    return trimmed(rootBeside(overrides().backup, "RWA_BACKUP_ROOT", RWA_BACKUP_ROOT, apiRoot(), QString()));
}
QString ServiceConfig::imageRoot()
{
    return rootBeside(overrides().image, "RWA_IMAGE_ROOT", RWA_IMAGE_ROOT, apiRoot(), QStringLiteral("/img"));
}
QString ServiceConfig::primaryBase()
{
    return apiRoot() + QStringLiteral("/v5");
}
QString ServiceConfig::backupBase()
{
    return backupRoot() + QStringLiteral("/v5");
}
QString ServiceConfig::shortVersion()
{
    return QStringLiteral(RWA_SHORT_VERSION);
}

QString ServiceConfig::problemWithRoot(const QString& root, const QString& name)
{
    const QUrl url(root, QUrl::StrictMode);
    if (root.isEmpty() || !url.isValid() || url.host().isEmpty())
        return QStringLiteral("The %1 root \"%2\" is no valid address.").arg(name, root);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return QString();
    if (scheme == QLatin1String("http")) {
        if (isLoopbackHost(url.host())) return QString();
        return QStringLiteral("The %1 root \"%2\" uses plain http; a host that is not on this machine must be https.")
            .arg(name, root);
    }
    return QStringLiteral("The %1 root \"%2\" uses the scheme \"%3\"; only https (or http on this machine) is allowed.")
        .arg(name, root, url.scheme());
}

QString ServiceConfig::problem()
{
    const QString roots[][2] = {
        {apiRoot(), QStringLiteral("service")},
        {backupRoot(), QStringLiteral("backup")},
        {imageRoot(), QStringLiteral("image")},
    };
    QStringList problems;
    for (const auto& [root, name] : roots)
        if (QString p = problemWithRoot(root, name); !p.isNull()) problems << p;
    if (!problems.isEmpty()) return problems.join(QLatin1Char('\n'));
    // Plain http on this machine serves a service that runs here as a whole (the embedded
    // one). Beside a remote root it would send the credentials meant for that service to
    // a port that any local user may take: in a mixed set every root is https.
    bool allLoopback = true;
    for (const auto& [root, name] : roots) allLoopback = allLoopback && isLoopbackRoot(root);
    if (allLoopback) return QString();
    for (const auto& [root, name] : roots) {
        if (QUrl(root).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) continue;
        problems << QStringLiteral("The %1 root \"%2\" uses plain http on this machine beside a root elsewhere; "
                                   "with a remote service every root must be https.")
                        .arg(name, root);
    }
    return problems.isEmpty() ? QString() : problems.join(QLatin1Char('\n'));
}

void ServiceConfig::setApiRoot(const QString& root)
{
    overrides().api = root;
}
void ServiceConfig::setBackupRoot(const QString& root)
{
    overrides().backup = root;
}
void ServiceConfig::setImageRoot(const QString& root)
{
    overrides().image = root;
}

} // namespace rwa
