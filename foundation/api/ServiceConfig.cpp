#include "foundation/api/ServiceConfig.h"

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

void ServiceConfig::setApiRoot(const QString& root) { overrides().api = root; }
void ServiceConfig::setBackupRoot(const QString& root) { overrides().backup = root; }
void ServiceConfig::setImageRoot(const QString& root) { overrides().image = root; }

} // namespace rwa
