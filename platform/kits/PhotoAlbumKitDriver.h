#pragma once
// The saved-photos album's test driver: keeps the pictures it is given.
#include "platform/kits/PhotoAlbumKit.h"

#include <QList>

namespace rwa {

class PhotoAlbumKitDriver : public PhotoAlbumKit {
    Q_OBJECT
public:
    bool saveImage(const QImage& image) override
    {
        if (image.isNull()) return false;
        m_saved << image;
        return true;
    }
    QList<QImage> saved() const { return m_saved; }
    void clear() { m_saved.clear(); }

private:
    QList<QImage> m_saved;
};

} // namespace rwa
