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
} // namespace

QString ServiceConfig::apiRoot() { return trimmed(pick(overrides().api, "RWA_API_ROOT", RWA_API_ROOT)); }
QString ServiceConfig::backupRoot() { return trimmed(pick(overrides().backup, "RWA_BACKUP_ROOT", RWA_BACKUP_ROOT)); }
QString ServiceConfig::imageRoot() { return pick(overrides().image, "RWA_IMAGE_ROOT", RWA_IMAGE_ROOT); }
QString ServiceConfig::primaryBase() { return apiRoot() + QStringLiteral("/v5"); }
QString ServiceConfig::backupBase() { return backupRoot() + QStringLiteral("/v5"); }
QString ServiceConfig::shortVersion() { return QStringLiteral(RWA_SHORT_VERSION); }

namespace {
bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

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
    return problems.isEmpty() ? QString() : problems.join(QLatin1Char('\n'));
}

void ServiceConfig::setApiRoot(const QString& root) { overrides().api = root; }
void ServiceConfig::setBackupRoot(const QString& root) { overrides().backup = root; }
void ServiceConfig::setImageRoot(const QString& root) { overrides().image = root; }

} // namespace rwa
