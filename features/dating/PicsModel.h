#pragma once
// One picture of a partner restaurant: PicPath is the thumbnail's path under the
// image host ("100×100" in it names the size; the viewer asks for "414×310"),
// PicType "room" for a picture of the place, anything else for the menu.
#include <QMetaObject>
#include <QString>

namespace rwa {

class PicsModel {
    Q_GADGET
    Q_PROPERTY(QString PicPath MEMBER PicPath)
    Q_PROPERTY(QString PicType MEMBER PicType)
    Q_PROPERTY(QString MerchantID MEMBER MerchantID)
    Q_PROPERTY(QString Actived MEMBER Actived)
    Q_PROPERTY(QString PicSize MEMBER PicSize)
    Q_PROPERTY(QString ID MEMBER ID)
    Q_PROPERTY(QString Sort MEMBER Sort)

public:
    QString PicPath;
    QString PicType;
    QString MerchantID;
    QString Actived;
    QString PicSize;
    QString ID;
    QString Sort;
};

} // namespace rwa
