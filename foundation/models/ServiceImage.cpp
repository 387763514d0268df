/*
 * Turns a picture path from the service into an address and lets it through if the parsed result
 * lies on the image root. The check runs on the joined address, since the path can change its
 * host.
 */
#include "foundation/models/ServiceImage.h"

#include "foundation/models/AppState.h"

namespace rwa {

bool isOnImageRoot(const QUrl& url)
{
    const QUrl root(AppState::shared()->imgdomain);
    // QUrl::port() gives -1 when no port is written, so ":443" on one side alone counts as a
    // different origin.
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && url.scheme() == root.scheme()
           && url.host() == root.host() && url.port() == root.port();
}

QUrl serviceImageUrl(const QString& path)
{
    if (path.isEmpty()) return QUrl();
    const bool whole = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                       || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QUrl url(whole ? path : AppState::shared()->imgdomain + path);
    return isOnImageRoot(url) ? url : QUrl();
}

} // namespace rwa
