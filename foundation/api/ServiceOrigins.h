#pragma once
// The service's own origins (scheme, host and port of the API, backup and image roots):
// where the app's web pages may move besides their own content.
#include <QList>
#include <QUrl>

namespace rwa {

QList<QUrl> serviceOrigins();

} // namespace rwa
