#pragma once
// The saved-photos album: pictures the member took are kept on the device.
// The caller hands over only the picture; the file's name is always made here.
//
// Local form: JPEG files in the folder "RWA" under the user's Pictures folder, named
// "RWA_<date>_<time>_<n>.jpg"; an existing file is never overwritten. The folder is
// the owner's alone (0700) and so is each file (0600).
// Tests install PhotoAlbumKitDriver (or a local form on a folder of their own).
#include <QImage>
#include <QObject>
#include <QString>

namespace rwa {

class PhotoAlbumKit : public QObject {
    Q_OBJECT
public:
    static PhotoAlbumKit& shared();
    static void install(PhotoAlbumKit* impl);

    // Writes `image` to the album (no completion to wait for); false for a null
    // picture or when it could not be written.
    virtual bool saveImage(const QImage& image) = 0;
};

class LocalPhotoAlbumKit : public PhotoAlbumKit {
    Q_OBJECT
public:
    // `picturesDir` empty: the user's Pictures folder.
    explicit LocalPhotoAlbumKit(const QString& picturesDir = QString());

    bool saveImage(const QImage& image) override;

    // The album folder: <pictures>/RWA (empty when the system names no Pictures folder).
    QString albumDir() const;
    // The file the last successful save wrote.
    QString lastSavedPath() const { return m_lastSaved; }

private:
    QString m_picturesDir;
    QString m_lastSaved;
    int m_counter = 0;
};

} // namespace rwa
