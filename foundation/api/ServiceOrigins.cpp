/*
 * Reduces the configured roots to distinct origins, reading the configuration anew on each call.
 */
#include "foundation/api/ServiceOrigins.h"

#include "foundation/api/ServiceConfig.h"

namespace rwa {

QList<QUrl> serviceOrigins()
{
    QList<QUrl> origins;
    for (const QString& root : {ServiceConfig::apiRoot(), ServiceConfig::backupRoot(), ServiceConfig::imageRoot()}) {
        const QUrl url(root);
        if (!url.isValid() || url.host().isEmpty()) continue;
        QUrl origin;
        origin.setScheme(url.scheme());
        origin.setHost(url.host());
        origin.setPort(url.port());
        // Roots that differ only in path, such as an API root and its "/img", give one entry.
        if (!origins.contains(origin)) origins << origin;
    }
    return origins;
}

} // namespace rwa
