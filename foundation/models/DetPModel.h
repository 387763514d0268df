#pragma once
// One photo of a member as the photo viewer loads it ("photoArr" of
// "/GetPhotoBrowserJson"): whether the signed-in member likes it, whose it is,
// its id and its path under the image host.
#include <QMetaObject>
#include <QString>

namespace rwa {

class DetPModel {
    Q_GADGET
    Q_PROPERTY(bool isZan READ isZan WRITE setIsZan)
    Q_PROPERTY(qint64 memberID READ memberID WRITE setMemberID)
    Q_PROPERTY(QString photoID READ photoID WRITE setPhotoID)
    Q_PROPERTY(QString photoPath READ photoPath WRITE setPhotoPath)
public:
    bool isZan() const { return m_isZan; }
    void setIsZan(bool v) { m_isZan = v; }
    qint64 memberID() const { return m_memberID; }
    void setMemberID(qint64 v) { m_memberID = v; }
    QString photoID() const { return m_photoID; }
    void setPhotoID(const QString& v) { m_photoID = v; }
    QString photoPath() const { return m_photoPath; }
    void setPhotoPath(const QString& v) { m_photoPath = v; }

private:
    bool m_isZan = false;
    qint64 m_memberID = 0;
    QString m_photoID;
    QString m_photoPath;
};

} // namespace rwa
