/*
 * Encodes a picture as JPEG in memory and writes it to a new file in an album folder private to
 * the owner. The file name joins the current second with a counter kept by the kit, and a taken
 * name moves on to the next number.
 */
#include "platform/kits/PhotoAlbumKit.h"

#include "platform/core/AppPaths.h"
#include "platform/kits/KitSlot.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace rwa {

namespace {
constexpr int kMaxNameTries = 1000;
} // namespace

PhotoAlbumKit& PhotoAlbumKit::shared()
{
    return KitSlot<PhotoAlbumKit, LocalPhotoAlbumKit>::shared();
}

void PhotoAlbumKit::install(PhotoAlbumKit* impl)
{
    KitSlot<PhotoAlbumKit, LocalPhotoAlbumKit>::install(impl);
}

LocalPhotoAlbumKit::LocalPhotoAlbumKit(const QString& picturesDir) : m_picturesDir(picturesDir)
{}

QString LocalPhotoAlbumKit::albumDir() const
{
    const QString pictures =
        m_picturesDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : m_picturesDir;
    if (pictures.isEmpty()) return {};
    return QDir(pictures).filePath(QStringLiteral("RWA"));
}

bool LocalPhotoAlbumKit::saveImage(const QImage& image)
{
    if (image.isNull()) return false;
    const QString dir = albumDir();
    // The member's pictures are theirs alone, in a home others may read.
    if (dir.isEmpty() || !AppPaths::ensurePrivateDir(dir)) return false;

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Encoding comes before any file is opened, so a failure here leaves nothing on disk.
    if (!image.save(&buffer, "JPG", 92)) return false;

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        // The counter rises on every try and is not reset between saves, so two pictures in the
        // same second end in _1.jpg and _2.jpg.
        const QString name = QStringLiteral("RWA_%1_%2.jpg").arg(stamp).arg(++m_counter);
        const QString path = QDir(dir).filePath(name);
        QFile file(path);
        // NewOnly: a name already taken (by this run or another) is skipped, never
        // overwritten. The file is made readable by its owner only.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            // Only a taken name is worth another try; other failures, such as a folder that cannot
            // be written, would repeat.
            if (file.exists()) continue;
            return false;
        }
        // A short write would leave a broken picture in the album, so the file is removed.
        if (file.write(data) != data.size()) {
            file.close();
            file.remove();
            return false;
        }
        file.close();
        m_lastSaved = path;
        return true;
    }
    return false;
}

} // namespace rwa
