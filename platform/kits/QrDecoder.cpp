/*
 * Reads QR codes through an entry looked up in an optional module; a null picture returns empty
 * before any lookup, and a missing entry gives an empty list too.
 */
#include "platform/kits/QrDecoder.h"

#include "platform/core/ModuleLoader.h"

namespace rwa {

namespace {
QrReadEntry entry()
{
    return reinterpret_cast<QrReadEntry>(
        ModuleLoader::resolveOptional(QLatin1String(kQrModule), kQrReadEntry, "QR codes cannot be read"));
}
} // namespace

bool QrDecoder::isAvailable()
{
    return entry() != nullptr;
}

QStringList QrDecoder::read(const QImage& picture)
{
    if (picture.isNull()) return {};
    const QrReadEntry read = entry();
    return read ? read(picture) : QStringList();
}

} // namespace rwa
