#pragma once
// The own photo album as "/Personal/GetEditPhotoJson" gives it: the cover photo's path
// and id, and the photos twice, in the same order (the grid's list and the viewer's).
// Each photo is a PhotoModel, its fields named as the reply keys.
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace rwa {

class PhotoModel {
    Q_GADGET
    Q_PROPERTY(QString ID READ ID WRITE setID)
    Q_PROPERTY(QString MainPhoto READ MainPhoto WRITE setMainPhoto)
    Q_PROPERTY(QString PhotoType READ PhotoType WRITE setPhotoType)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(QString photo READ photo WRITE setPhoto)
    Q_PROPERTY(qint64 ApproveStatus READ ApproveStatus WRITE setApproveStatus)
public:
    // Review states of `ApproveStatus`; any other value is a rejection.
    static constexpr qint64 kNotHandled = 0;
    static constexpr qint64 kApproved = 1;

    QString ID() const { return m_ID; }
    void setID(const QString& v) { m_ID = v; }
    QString MainPhoto() const { return m_MainPhoto; }
    void setMainPhoto(const QString& v) { m_MainPhoto = v; }
    QString PhotoType() const { return m_PhotoType; }
    void setPhotoType(const QString& v) { m_PhotoType = v; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }
    QString photo() const { return m_photo; }
    void setPhoto(const QString& v) { m_photo = v; }
    qint64 ApproveStatus() const { return m_ApproveStatus; }
    void setApproveStatus(qint64 v) { m_ApproveStatus = v; }

    // `MainPhoto` read as a boolean: this photo is the cover.
    bool isCover() const;
    // The record as the photo viewer's own-album list takes it ("ID", "photo", "ApproveStatus").
    QVariantMap toViewerEntry() const;

private:
    QString m_ID;
    QString m_MainPhoto;
    QString m_PhotoType;
    QString m_memberId;
    QString m_photo;
    qint64 m_ApproveStatus = 0;
};

class ChImaModel {
    Q_GADGET
    Q_PROPERTY(QString mainPhoto READ mainPhoto WRITE setMainPhoto)
    Q_PROPERTY(QString mainPhotoID READ mainPhotoID WRITE setMainPhotoID)
public:
    QString mainPhoto() const { return m_mainPhoto; }
    void setMainPhoto(const QString& v) { m_mainPhoto = v; }
    QString mainPhotoID() const { return m_mainPhotoID; }
    void setMainPhotoID(const QString& v) { m_mainPhotoID = v; }

    QList<PhotoModel> commonPhotoList;
    QList<PhotoModel> LookMaxImg;

    // The album from a reply; none when the reply is no object or either list is no
    // list (such a reply is a failed load). List entries that are no object are skipped.
    static std::optional<ChImaModel> fromReply(const QVariant& reply);

    // Removes the photo with that id from both lists, wherever it stands. Returns the
    // index it had in `commonPhotoList`, or -1 when that list did not hold it.
    int removePhoto(const QString& photoId);

private:
    QString m_mainPhoto;
    QString m_mainPhotoID;
};

} // namespace rwa

Q_DECLARE_METATYPE(rwa::PhotoModel)
Q_DECLARE_METATYPE(rwa::ChImaModel)
