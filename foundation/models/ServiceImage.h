#pragma once
// The service names its pictures by a path under the image root ("/photos/a.jpg"),
// which the app puts after AppState::imgdomain. A path that would take the address to
// another host ("@elsewhere.example/x.png" after a root without a path) names no
// picture, and nor does a whole address off the image root's origin.
#include <QString>
#include <QUrl>

namespace rwa {

// The picture's address: the image root followed by `path`, or `path` itself when it is
// a whole address on the image root's origin. Null when empty or leading elsewhere.
QUrl serviceImageUrl(const QString& path);

// Whether `url` lies on the origin (scheme, host, port) of the image root, with no user part.
bool isOnImageRoot(const QUrl& url);

} // namespace rwa
