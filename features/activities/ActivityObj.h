#pragma once
// One activity of the activities list, filled from a reply dictionary under the
// reply's own keys. ActivityType "0" means the activity is over; any other value
// that it is open for joining. objHeight is kept for the row layout and never read.
#include <QMetaType>
#include <QObject>
#include <QString>

namespace rwa {

class ActivityObj {
    Q_GADGET
    Q_PROPERTY(qint64 ID MEMBER ID)
    Q_PROPERTY(QString ActivityType MEMBER ActivityType)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString EndTime MEMBER EndTime)
    Q_PROPERTY(QString CoverImgUrl MEMBER CoverImgUrl)
    Q_PROPERTY(QString BreifRemark MEMBER BreifRemark)
    Q_PROPERTY(QString Content MEMBER Content)
    Q_PROPERTY(QString ActivityPlace MEMBER ActivityPlace)
    Q_PROPERTY(QString BeginTime MEMBER BeginTime)
    Q_PROPERTY(QString Price MEMBER Price)
    Q_PROPERTY(QString LimitNum MEMBER LimitNum)
    Q_PROPERTY(QString DressReq MEMBER DressReq)
    Q_PROPERTY(QString Sort MEMBER Sort)
    Q_PROPERTY(QString Actived MEMBER Actived)
    Q_PROPERTY(double objHeight MEMBER objHeight)
public:
    qint64 ID = 0;
    QString ActivityType;
    QString Title;
    QString EndTime;
    QString CoverImgUrl;
    QString BreifRemark;
    QString Content;
    QString ActivityPlace;
    QString BeginTime;
    QString Price;
    QString LimitNum;
    QString DressReq;
    QString Sort;
    QString Actived;
    double objHeight = 0;
};

} // namespace rwa

Q_DECLARE_METATYPE(rwa::ActivityObj)
