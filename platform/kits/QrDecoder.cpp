#include "platform/kits/QrDecoder.h"

#include "platform/core/ModuleLoader.h"

#include <QDebug>

namespace rwa {

namespace {
QrReadEntry entry()
{
    QString error;
    auto read = reinterpret_cast<QrReadEntry>(ModuleLoader::resolve(QLatin1String(kQrModule), kQrReadEntry, &error));
    static bool reported = false;
    if (!read && !reported) {
        reported = true;
        qWarning("QR codes cannot be read: %s", qPrintable(error));
    }
    return read;
}
} // namespace

bool QrDecoder::isAvailable() { return entry() != nullptr; }

QStringList QrDecoder::read(const QImage& picture)
{
    if (picture.isNull()) return {};
    const QrReadEntry read = entry();
    return read ? read(picture) : QStringList();
}

} // namespace rwa
