#pragma once
// A picture loaded as the screens load one (ImageLoader), waited for in real time.
#include "platform/core/ImageLoader.h"
#include "tests/support/TestEnv.h"

#include <QPixmap>
#include <QUrl>

#include <optional>

namespace rwa::test {

// The answer to a load of `url`: the picture (null when the load failed), or nothing
// when no answer came within `ms`.
inline std::optional<QPixmap> loadedPicture(const QUrl& url, int ms = 15000)
{
    std::optional<QPixmap> got;
    ImageLoader::shared().load(url, nullptr, [&got](const QPixmap& p) { got = p; });
    waitFor([&got] { return got.has_value(); }, ms);
    return got;
}

} // namespace rwa::test
